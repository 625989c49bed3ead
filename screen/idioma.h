// The language of the texts, through the standard message catalogs. The
// screen's texts are written in Spanish and the command line's in English;
// each stands as written unless a catalog of the chosen language replaces
// it. Catalogs are looked up in locale/ beside the program (the build
// folder), in ../locale from it (the test programs) and in ../share/locale
// once installed.
#pragma once

// Catalog domains: the screen's and the command line's.
inline constexpr const char kDominioPantalla[] = "pictool";
inline constexpr const char kDominioOrdenes[] = "pictool-cli";

// A screen text in the chosen language; N_ marks one that is translated
// where it is used.
const char* texto_pantalla(const char* texto);
// A command-line text in the chosen language; LN_ marks one.
const char* texto_ordenes(const char* texto);

#define _(texto) texto_pantalla(texto)
#define N_(texto) texto
#define L_(texto) texto_ordenes(texto)
#define LN_(texto) texto

// Chooses the language: `pedido` (the --lang of the command line) when it
// names one, else PIC_LANG, else the locale's variables as gettext reads
// them (LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG), save
// that LANGUAGE counts without an installed locale too; C or POSIX (and
// C.UTF-8 without LANGUAGE) ask for no language. The first language of a list that the programs have
// (Spanish, English or one with a catalog) is taken; none leaves every text
// as written. Needs no locale installed on the system.
void idioma_elige(const char* pedido);

// What idioma_elige took ("es", "en_GB"...); "" when the texts stand as
// written.
const char* idioma_actual();
