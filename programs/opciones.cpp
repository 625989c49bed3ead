#include "programs/opciones.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cpu.h"
#include "screen/graficos.h"

#ifndef PIC_VERSION
#define PIC_VERSION "unknown"
#endif

namespace {

const char kEntorno[] =
    "Environment:\n"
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
    "  PIC_NO_SHOW   1: as --no-show, for the programs that take it\n";

const char kEstados[] =
    "Exit status: 0 done, 1 a file could not be read or written, 2 a wrong\n"
    "command line or event script line, 3 the input ran out (headless),\n"
    "255 out of memory, 128 + N ended by signal N (Ctrl-C: 130).\n";

[[noreturn]] void uso(const programa& p, const char* por_que)
{
    std::printf("Error en la linea de parámetros\n");
    std::printf("%s", p.uso);
    std::fflush(stdout);
    if (por_que != nullptr)
        std::fprintf(stderr, "\n%s: %s (see %s --help)\n", p.nombre, por_que, p.nombre);
    std::exit(kSalidaUso);
}

[[noreturn]] void ayuda(const programa& p)
{
    std::printf("%s\n\nUsage: %s [--colores 16|256]%s%s%s%s [--] %s", p.que_hace, p.nombre,
                p.extras & kSinMostrar ? " [--no-show]" : "", p.propia ? " [" : "", p.propia ? p.propia : "",
                p.propia ? "]" : "", p.forma);
    std::printf("\n       %s --help | --version\n\n", p.nombre);
    std::printf("%s", p.argumentos);
    if (p.propia_ayuda != nullptr)
        std::printf("%s", p.propia_ayuda);
    if (p.extras & kSinMostrar)
        std::printf("  --no-show     show nothing and wait for no key (256 colours unless\n"
                    "                --colores says otherwise); the status tells the outcome\n");

    std::printf("  --colores N   answer the display prompt: 16 (VGA) or 256 (SuperVGA);\n"
                "                without it the program asks (256 colours take a second\n"
                "                key after the prompt)\n"
                "  --help        show this text\n"
                "  --version     show the version\n\n");
    std::printf("%s\n%s", kEntorno, kEstados);
    std::fflush(stdout);
    std::exit(kSalidaBien);
}

// 16 or 256; 0 for anything else.
int16_t colores_de(const char* texto)
{
    if (std::strcmp(texto, "16") == 0)
        return 16;
    if (std::strcmp(texto, "256") == 0)
        return 256;
    return 0;
}

// The machine is built by static constructors, before main: a program
// asked only for its help or version, or to show nothing, must not open a
// window for it. glibc hands the command line to constructors.
__attribute__((constructor(101))) void sin_ventana_si_no_hace_falta(int argc, char** argv, char**)
{
    if (argc < 1 || argv == nullptr || argv[0] == nullptr)
        return;
    const char* barra = std::strrchr(argv[0], '/');
    const std::string programa = barra != nullptr ? barra + 1 : argv[0];
    // PIC_NO_SHOW concerns the converter and the workbench's apply only.
    bool sin_ventana = false;
    if (sin_mostrar_por_entorno())
        sin_ventana = programa == "picconv" || (programa == "pictool" && argc > 1 && std::strcmp(argv[1], "apply") == 0);
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0)
            break;
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "--version") == 0 || std::strcmp(a, "--no-show") == 0 ||
            std::strcmp(a, "--list") == 0)
            sin_ventana = true;
    }
    if (sin_ventana)
        setenv("PIC_DISPLAY", "none", 1);
}

}  // namespace

bool sin_mostrar_por_entorno()
{
    const char* e = std::getenv("PIC_NO_SHOW");
    return e != nullptr && std::strcmp(e, "1") == 0;
}

void arranca_sin_mostrar()
{
    if (colores_pedidos == 0)
        colores_pedidos = 256;
    inicializa_graficos_callado();
}

int lee_argumentos(const programa& p, int argc, char* argv[], const char* ficheros[], Pedidos* pedidos)
{
    Pedidos leidos;
    if ((p.extras & kSinMostrar) && sin_mostrar_por_entorno())
        leidos.sin_mostrar = true;
    int16_t colores = 0;
    if (const char* e = std::getenv("PIC_COLORES"); e != nullptr && *e != '\0') {
        colores = colores_de(e);
        if (colores == 0) {
            std::fprintf(stderr, "%s: PIC_COLORES=\"%s\": expected 16 or 256\n", p.nombre, e);
            std::exit(kSalidaUso);
        }
    }
    int n = 0;
    bool opciones = true;
    // Everything is looked at before anything runs: a --help after the files
    // is still help, never a file to write.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (opciones && std::strncmp(a, "--", 2) == 0) {
            if (std::strcmp(a, "--") == 0) {
                opciones = false;
            } else if (std::strcmp(a, "--help") == 0) {
                ayuda(p);
            } else if (p.propia != nullptr && std::strcmp(a, p.propia) == 0) {
                leidos.propia = true;
            } else if ((p.extras & kSinMostrar) && std::strcmp(a, "--no-show") == 0) {
                leidos.sin_mostrar = true;
            } else if (std::strcmp(a, "--version") == 0) {
                std::printf("%s %s\nvector paths: %s\n", p.nombre, PIC_VERSION, pc::vector_report().c_str());
                std::exit(kSalidaBien);
            } else if (std::strncmp(a, "--colores", 9) == 0 && (a[9] == '\0' || a[9] == '=')) {
                const char* valor = a[9] == '=' ? a + 10 : (i + 1 < argc ? argv[++i] : "");
                colores = colores_de(valor);
                if (colores == 0)
                    uso(p, "--colores takes 16 or 256");
            } else {
                char por_que[200];
                std::snprintf(por_que, sizeof por_que, "unknown option %s", a);
                uso(p, por_que);
            }
            continue;
        }
        if (n < p.ficheros)
            ficheros[n] = a;
        ++n;
    }
    if (n > p.ficheros || n < p.ficheros - p.opcionales)
        uso(p, nullptr);
    colores_pedidos = colores;
    if (pedidos != nullptr)
        *pedidos = leidos;
    return n;
}
