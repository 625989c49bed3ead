// Graphics start-up: the display prompt and the two drivers' modes.
#include "screen/graficos.h"

#include <cstdio>
#include <cstdlib>

#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"

int8_t TIPOVGA = 0;
// Stays 0 until a mode is started, which is how pictool's main sees that none was chosen.
int16_t COLORES = 0;
int16_t colores_pedidos = 0;

namespace {

// After the card's message, unless the answer was given beforehand.
void espera_tecla(bool pedido) {
    if (!pedido) std::printf("%s", _("Pulse una tecla\n"));
    std::fflush(stdout);
    if (!pedido) getch();
}

}   // namespace

// Any key but 1 or 2 starts nothing and leaves TIPOVGA and COLORES as they were.
void inicializa_graficos() {
    std::printf("%s", _("\nIntroducir el tipo de pantalla a usar:\n"));
    std::printf("%s", _("           1) 16 colores:\n"));
    std::printf("%s", _("           2) 256 Colores:\n"));
    std::printf("%s", _("     Elegir la opción (1-2): "));
    std::fflush(stdout);

    // An answer given beforehand takes the keys the prompt would wait for.
    const bool pedido = colores_pedidos == 16 || colores_pedidos == 256;
    int tecla = pedido ? (colores_pedidos == 16 ? '1' : '2') : getch();
    if (tecla == '1') {
        initVGA();
        TIPOVGA = 0;
        COLORES = 16;
    } else if (tecla == '2') {
        REGS r{};
        // VESA function 4F03h asks for the current mode and changes nothing; AL comes back as 4Fh
        // when the BIOS supports it, so it serves as a probe.
        r.x.ax = 0x4F03;
        int86(0x10, &r, &r);
        if (r.h.al == 0x4F) {
            std::printf("%s", _("\n\nInicializando tarjeta VGA 640x480x256\n"));
            espera_tecla(pedido);
            initSVGA256();
            TIPOVGA = 1;
            COLORES = 256;
        } else {
            // Without VESA a request for 256 colours ends in 16, so callers must go by COLORES,
            // not by what was asked.
            std::printf("%s", _("\n\nInicializando tarjeta VGA 640x480x16\n"));
            espera_tecla(pedido);
            initVGA();
            TIPOVGA = 0;
            COLORES = 16;
        }
    }
}

void inicializa_graficos_callado() {
    REGS r{};
    r.x.ax = 0x4F03;
    int86(0x10, &r, &r);
    // With VESA present, 0 and 256 both give 256 colours; 16 gives plain VGA on any card.
    if (colores_pedidos != 16 && r.h.al == 0x4F) {
        initSVGA256();
        TIPOVGA = 1;
        COLORES = 256;
    } else {
        initVGA();
        TIPOVGA = 0;
        COLORES = 16;
    }
}

void initVGA() {
    int gd = VGA, gm = VGAHI;
    // The driver is linked into the program and must be registered before initgraph, whose empty
    // path then needs no driver file.
    registerfarbgidriver(EGAVGA_driver_far);
    initgraph(&gd, &gm, "");
}

void initSVGA256() {
    installuserdriver("svga256", detectSVGA256);
    registerfarbgidriver(SVGA256_driver_far);
    // DETECT makes initgraph call the installed detection function, whose result becomes the mode:
    // 2 here, 0 for initSVGA320.
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
}

void initSVGA320() {
    installuserdriver("svga256", detectSVGA320);
    registerfarbgidriver(SVGA256_driver_far);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
}

int detectSVGA256() {
    int gd = 0, gm = 0;
    detectgraph(&gd, &gm);
    return gd == CGA ? grError : 2;
}

int detectSVGA320() {
    int gd = 0, gm = 0;
    detectgraph(&gd, &gm);
    return gd == CGA ? grError : 0;
}

void checkerrors() {
    // graphresult resets the error as it returns it, so the code is kept for both the test and the
    // message.
    int codigo = graphresult();
    if (codigo != grOk) {
        std::printf(_("Graphics error: %s\n"), grapherrormsg(codigo));
        std::printf("%s", _("Press any key to halt:"));
        std::fflush(stdout);
        getch();
        std::exit(1);
    }
}
