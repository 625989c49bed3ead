#include "programs/opciones.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/disco.h"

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
    "  PIC_SOUNDLOG  file that records the speaker, one \"ms hz\" a line\n";

const char kEstados[] =
    "Exit status: 0 done, 1 a file could not be read or written, 2 a wrong\n"
    "command line, 3 the input ran out (headless), 255 out of memory, 128 + N\n"
    "ended by signal N (Ctrl-C: 130).\n";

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
    std::printf("%s\n\nUsage: %s [--colores 16|256]%s%s%s [--] %s", p.que_hace, p.nombre, p.propia ? " [" : "",
                p.propia ? p.propia : "", p.propia ? "]" : "", p.forma);
    std::printf("\n       %s --help | --version\n\n", p.nombre);
    std::printf("%s", p.argumentos);
    if (p.propia_ayuda != nullptr)
        std::printf("%s", p.propia_ayuda);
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

}  // namespace

int lee_argumentos(const programa& p, int argc, char* argv[], const char* ficheros[], bool* propia)
{
    if (propia != nullptr)
        *propia = false;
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
                if (propia != nullptr)
                    *propia = true;
            } else if (std::strcmp(a, "--version") == 0) {
                std::printf("%s %s\n", p.nombre, PIC_VERSION);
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
    return n;
}
