// The command line every program shares: options (--help, --version,
// --colores, --lang) anywhere before a "--", and exactly the files the
// program names. The texts we add are English (LN_), the usage lines are
// the system's (N_); each is shown in the chosen language.
#pragma once

#include <cstdint>

#include "image/ajuste.h"

struct programa {
    const char* nombre;       // "picconv"
    const char* uso;          // the system's usage line
    const char* que_hace;     // what the program does, for --help
    const char* forma;        // the file arguments, "file.tga file.vev"
    const char* argumentos;   // one "  NAME  meaning" line each, for --help
    int ficheros;             // how many file arguments it takes
    int opcionales = 0;       // of those, how many (the last ones) may be left out
    const char* propia = nullptr;         // an option of the program's own ("--no-intro")
    const char* propia_ayuda = nullptr;   // its --help line
    unsigned extras = 0;                  // the shared options it takes beyond --colores (Extra)
};

// Shared options a program may take.
enum Extra : unsigned {
    kSinMostrar = 1,   // --no-show (or PIC_NO_SHOW=1)
    kAjuste = 2,       // --ajustar, --recortar: pictures of another size brought to 320 x 200
};

// What the options asked for, beyond the display mode.
struct Pedidos {
    bool propia = false;        // the program's own option
    bool sin_mostrar = false;   // nothing shown, no key waited for
    Ajuste ajuste = Ajuste::Ninguno;
};

// Exit statuses of the programs.
constexpr int kSalidaBien = 0;
constexpr int kSalidaFallo = 1;   // a file could not be read or written
constexpr int kSalidaUso = 2;     // a wrong command line

// Reads the command line, first choosing the language of the texts from
// --lang or the environment (idioma_elige). --help and --version print their text and end
// the program (status 0); an unknown option, a bad --colores or
// PIC_COLORES value, or a number of files outside p.ficheros - p.opcionales
// .. p.ficheros prints the usage lines and ends it with status 2.
// --colores (or PIC_COLORES) answers the display prompt; with --no-show
// nothing asks it and 256 colours are taken unless told otherwise. Fills
// `ficheros` with the file arguments, in order, and returns how many there
// are; *pedidos tells what else was asked.
int lee_argumentos(const programa& p, int argc, char* argv[], const char* ficheros[], Pedidos* pedidos = nullptr);

// The language of the texts, before anything is said: --lang among the
// options (before a "--"), else PIC_LANG or the locale (idioma_elige).
// False for a --lang without its value, which kSinLengua refuses.
bool elige_idioma(int argc, char* argv[]);
extern const char* const kSinLengua;

// --ajustar or --recortar as the fit it asks for; Ninguno for anything else.
Ajuste ajuste_de(const char* opcion);
// Their lines of --help.
extern const char* const kAyudaAjuste;

// PIC_NO_SHOW: 1 is --no-show for every program that takes it.
bool sin_mostrar_por_entorno();
// The display mode for a run that shows nothing: the one asked for, else
// 256 colours; started without the prompt.
void arranca_sin_mostrar();
