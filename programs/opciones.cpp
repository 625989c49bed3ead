/*
 * Turns a program's description (`programa`) and its command line into file arguments, a `Pedidos`
 * and the global `colores_pedidos`, or ends the process with help, version or usage lines. An
 * early constructor first scans the raw arguments, so that the display is already set to none when
 * nothing will be shown. Later `lee_argumentos` chooses the language, reads the environment and
 * then walks the arguments, the command line overriding PIC_COLORES. `arranca_sin_mostrar` relies
 * on the `colores_pedidos` left by that walk, so it comes after it.
 */
#include "programs/opciones.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cpu.h"
#include "screen/graficos.h"
#include "screen/idioma.h"

#ifndef PIC_VERSION
#define PIC_VERSION "unknown"
#endif

namespace {

const char* const kEntorno =
    LN_("Environment:\n"
        "  PIC_COLORES   16 or 256, as --colores\n"
        "  PIC_DISPLAY   window or none (default: a window when there is a desktop)\n"
        "  PIC_SCALE     window scale 1..8 (default: the largest that fits)\n"
        "  PIC_INPUT     event script file (at most 64 MiB), the only input then\n"
        "  PIC_SNAPSHOT  PNG of the last graphics screen, written on leaving graphics\n"
        "  PIC_CLOCK     HH:MM:SS, the starting time of day (headless: 12:00:00)\n"
        "  PIC_DATE      YYYY-MM-DD, the calendar's day (headless: 2026-12-21)\n"
        "  PIC_VESA      0: no VESA BIOS (256 colours fall back to 16)\n"
        "  PIC_MOUSE     0: no mouse driver\n"
        "  PIC_HEAP      far-heap budget in bytes\n"
        "  PIC_DRIVES    drive letters and host folders, C:=/;D:=/mnt/data\n"
        "  PIC_SOUNDLOG  file that records the speaker, one \"ms hz\" a line\n"
        "  PIC_VECTORS   0: the plain code, no vector instructions chosen at run time\n"
        "                (the same results; --version says what is chosen)\n"
        "  PIC_NO_SHOW   1: as --no-show, for the programs that take it\n"
        "  PIC_LANG      language of the texts, as --lang\n");

const char* const kEstados =
    LN_("Exit status: 0 done, 1 a file could not be read or written, 2 a wrong\n"
        "command line or event script line, 3 the input ran out (headless),\n"
        "255 out of memory, 128 + N ended by signal N (Ctrl-C: 130).\n");

// `por_que` must already be translated; null prints the usage lines alone, as for a wrong number
// of files.
[[noreturn]] void uso(const programa& p, const char* por_que) {
    // The system's own lines, then ours.
    std::printf("%s", _("Error en la linea de parámetros\n"));
    std::printf("%s", _(p.uso));
    // Flushed before stderr is written, so the reason comes after the usage lines when both
    // streams go to the same place.
    std::fflush(stdout);
    if (por_que != nullptr) std::fprintf(stderr, L_("\n%s: %s (see %s --help)\n"), p.nombre, por_que, p.nombre);
    std::exit(kSalidaUso);
}

[[noreturn]] void ayuda(const programa& p) {
    // Stays empty when the program has no option of its own, so its %s prints nothing. The
    // brackets and the leading space leave room for 60 characters of option; a longer one is cut
    // by snprintf.
    char propia[64] = "";
    if (p.propia != nullptr) std::snprintf(propia, sizeof propia, " [%s]", p.propia);
    // The format itself is translated: a translation must keep the six %s in this order, or the
    // arguments land in the wrong places.
    std::printf(L_("%s\n\nUsage: %s [--colores 16|256] [--lang LANG]%s%s%s [--] %s"), L_(p.que_hace), p.nombre,
                p.extras & kSinMostrar ? " [--no-show]" : "", p.extras & kAjuste ? " [--ajustar|--recortar]" : "",
                propia, L_(p.forma));
    std::printf(L_("\n       %s --help | --version\n\n"), p.nombre);
    std::printf("%s", L_(p.argumentos));
    if (p.propia_ayuda != nullptr) std::printf("%s", L_(p.propia_ayuda));
    if (p.extras & kSinMostrar)
        std::printf("%s", L_("  --no-show     show nothing and wait for no key (256 colours unless\n"
                             "                --colores says otherwise); the status tells the outcome\n"));
    if (p.extras & kAjuste) std::printf("%s", L_(kAyudaAjuste));

    std::printf("%s", L_("  --colores N   answer the display prompt: 16 (VGA) or 256 (SuperVGA);\n"
                         "                without it the program asks (256 colours take a second\n"
                         "                key after the prompt)\n"
                         "  --lang LANG   the language of the texts: es (Spanish, the screen's own),\n"
                         "                en (English); without it, the locale's (LANGUAGE, LANG)\n"
                         "  --help        show this text\n"
                         "  --version     show the version\n\n"));
    std::printf("%s\n%s", L_(kEntorno), L_(kEstados));
    std::fflush(stdout);
    std::exit(kSalidaBien);
}

// 16 or 256; 0 for anything else.
int16_t colores_de(const char* texto) {
    if (std::strcmp(texto, "16") == 0) return 16;
    if (std::strcmp(texto, "256") == 0) return 256;
    return 0;
}

// The machine is built by static constructors, before main: a program
// asked only for its help or version, or to show nothing, must not open a
// window for it. glibc hands the command line to constructors (the page's
// C library does not, and the page always shows).
#ifndef __EMSCRIPTEN__
__attribute__((constructor(101))) void sin_ventana_si_no_hace_falta(int argc, char** argv, char**) {
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) return;
    const char* barra = std::strrchr(argv[0], '/');
    // Only the last part of the path counts: "/usr/bin/picconv" is compared as "picconv".
    const std::string programa = barra != nullptr ? barra + 1 : argv[0];
    // PIC_NO_SHOW concerns the converter and the workbench's apply only.
    bool sin_ventana = false;
    // Limited by name because `lee_argumentos` ignores PIC_NO_SHOW for a program without
    // kSinMostrar; that program would go on to show its picture with no window.
    if (sin_mostrar_por_entorno())
        sin_ventana =
            programa == "picconv" || (programa == "pictool" && argc > 1 && std::strcmp(argv[1], "apply") == 0);
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const char* a = argv[i];
        // What follows "--" is a file name, even one spelt "--help".
        if (std::strcmp(a, "--") == 0) break;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "--version") == 0 || std::strcmp(a, "--no-show") == 0 ||
            std::strcmp(a, "--list") == 0)
            sin_ventana = true;
    }
    // The final 1 overwrites a PIC_DISPLAY the user has set, so "window" gives way too.
    if (sin_ventana) setenv("PIC_DISPLAY", "none", 1);
}
#endif

}   // namespace

// Has external linkage through its extern declaration in the header, which also lets `ayuda` use
// it above this point.
const char* const kAyudaAjuste =
    LN_("  --ajustar     a picture that is not 320 x 200 is scaled to fit inside it,\n"
        "                keeping its shape, with a black border (without this or\n"
        "                --recortar it is refused)\n"
        "  --recortar    a picture that is not 320 x 200 is scaled to fill it,\n"
        "                keeping its shape, and its centre kept\n");

Ajuste ajuste_de(const char* opcion) {
    if (std::strcmp(opcion, "--ajustar") == 0) return Ajuste::Ajustar;
    if (std::strcmp(opcion, "--recortar") == 0) return Ajuste::Recortar;
    return Ajuste::Ninguno;
}

bool sin_mostrar_por_entorno() {
    const char* e = std::getenv("PIC_NO_SHOW");
    return e != nullptr && std::strcmp(e, "1") == 0;
}

void arranca_sin_mostrar() {
    // 0 means that neither --colores nor PIC_COLORES chose a mode; a choice of 16 is kept.
    if (colores_pedidos == 0) colores_pedidos = 256;
    inicializa_graficos_callado();
}

namespace {

// `a` is the option `nombre`, alone (its value next) or as nombre=VALUE.
bool es_opcion(const char* a, const char* nombre) {
    const size_t n = std::strlen(nombre);
    // a[n] is within the string, since the first n characters matched. The test on it keeps
    // "--language" from passing as "--lang".
    return std::strncmp(a, nombre, n) == 0 && (a[n] == '\0' || a[n] == '=');
}

// --lang VALUE or --lang=VALUE among the options (the last one given); ""
// when there is none, null for a --lang without its value.
const char* lengua_pedida(int argc, char* argv[]) {
    const char* lengua = "";
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!es_opcion(argv[i], "--lang")) continue;
        // "--lang=en" has '=' at index 6 and its value at 7. For "--lang en" the ++i steps over
        // the value, so it isn't examined as an option itself, even if it is "--".
        lengua = argv[i][6] == '=' ? argv[i] + 7 : (i + 1 < argc ? argv[++i] : "");
        // One empty value refuses the whole line, even if another --lang has a good one.
        if (*lengua == '\0') return nullptr;
    }
    return lengua;
}

}   // namespace

bool elige_idioma(int argc, char* argv[]) {
    const char* lengua = lengua_pedida(argc, argv);
    // Called even with the null of a missing value, which `idioma_elige` therefore has to accept;
    // the caller prints its refusal afterwards.
    idioma_elige(lengua);
    return lengua != nullptr;
}

const char* const kSinLengua = LN_("--lang takes a language, such as es or en");

// `ficheros` needs room for p.ficheros entries. Entries for optional files left out are not
// written, so the caller must go by the returned count.
int lee_argumentos(const programa& p, int argc, char* argv[], const char* ficheros[], Pedidos* pedidos) {
    // Comes first because the messages below, refusals included, are translated as they are
    // printed.
    if (!elige_idioma(argc, argv)) uso(p, L_(kSinLengua));
    Pedidos leidos;
    if ((p.extras & kSinMostrar) && sin_mostrar_por_entorno()) leidos.sin_mostrar = true;
    int16_t colores = 0;
    // An empty PIC_COLORES counts as unset. A bad one ends the program before the arguments are
    // walked, even beside a valid --colores.
    if (const char* e = std::getenv("PIC_COLORES"); e != nullptr && *e != '\0') {
        colores = colores_de(e);
        if (colores == 0) {
            std::fprintf(stderr, L_("%s: PIC_COLORES=\"%s\": expected 16 or 256\n"), p.nombre, e);
            std::exit(kSalidaUso);
        }
    }
    int n = 0;
    bool opciones = true;
    // Everything is looked at before anything runs: a --help after the files
    // is still help, never a file to write.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // A single dash is no option: "-x" is taken as a file name.
        if (opciones && std::strncmp(a, "--", 2) == 0) {
            if (std::strcmp(a, "--") == 0) {
                opciones = false;
            } else if (es_opcion(a, "--lang")) {
                // Must skip the value exactly as `lengua_pedida` does, or "en" in "--lang en"
                // would be counted as a file.
                if (a[6] == '\0') ++i;   // chosen above
            } else if (std::strcmp(a, "--help") == 0) {
                ayuda(p);
            } else if (p.propia != nullptr && std::strcmp(a, p.propia) == 0) {
                leidos.propia = true;
            } else if ((p.extras & kSinMostrar) && std::strcmp(a, "--no-show") == 0) {
                leidos.sin_mostrar = true;
            } else if ((p.extras & kAjuste) && ajuste_de(a) != Ajuste::Ninguno) {
                // Repeating the same fit is accepted; only two different ones are refused.
                if (leidos.ajuste != Ajuste::Ninguno && leidos.ajuste != ajuste_de(a))
                    uso(p, L_("--ajustar and --recortar exclude each other"));
                leidos.ajuste = ajuste_de(a);
            } else if (std::strcmp(a, "--version") == 0) {
                std::printf(L_("%s %s\nvector paths: %s\n"), p.nombre, PIC_VERSION, pc::vector_report().c_str());
                std::exit(kSalidaBien);
            } else if (es_opcion(a, "--colores")) {
                // "--colores=256" has '=' at index 9 and its value at 10. A last "--colores" with
                // nothing after it yields "", hence 0 and the refusal. When repeated, the last one
                // wins.
                const char* valor = a[9] == '=' ? a + 10 : (i + 1 < argc ? argv[++i] : "");
                colores = colores_de(valor);
                if (colores == 0) uso(p, L_("--colores takes 16 or 256"));
            } else {
                char por_que[200];
                std::snprintf(por_que, sizeof por_que, L_("unknown option %s"), a);
                uso(p, por_que);
            }
            continue;
        }
        // Surplus files are counted but not stored: the array isn't overrun and the check after
        // the loop still sees too many.
        if (n < p.ficheros) ficheros[n] = a;
        ++n;
    }
    // With ficheros 2 and opcionales 1, one or two files pass; with opcionales 0, exactly two.
    if (n > p.ficheros || n < p.ficheros - p.opcionales) uso(p, nullptr);
    // The global and *pedidos are written only once the whole line is accepted; 0 here leaves the
    // mode still to be chosen.
    colores_pedidos = colores;
    if (pedidos != nullptr) *pedidos = leidos;
    return n;
}
