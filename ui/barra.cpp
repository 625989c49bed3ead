#include "ui/barra.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "input/graton.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/disco.h"
#include "ui/ventana.h"

long principio = 0;
long final = 0;
float porctant = 0;
float porctantant = 0;

namespace {

ventanas ventana_barra;

// What a step of the bar draws: the groove back from the block
// before last to the last, the block from the last to the new fraction.
void dibuja_paso(int xp, int xq, int xr) {
    setfillstyle(SOLID_FILL, CLARO);
    bar(xp, 450, xq, 465);
    setfillstyle(SOLID_FILL, OSCURO);
    bar(xp, 455, xq, 460);
    recuadro2(xq, 450, xr, 465);
}

// A step that moves the block forwards covers columns xp..xr of rows
// 450..465 and leaves there what depends on nothing but the step: the
// groove from xp to xq (the two bars, the same in every column) and the
// block from xq to xr, whose pixels depend only on its width. Of a run of
// such steps, each erasing the block of the one before, only the last block
// shows: the steps are held, as one groove from the first step's xp and the
// last step's block, and drawn once anything looks at the screen or draws
// on it.
constexpr int kArriba = 450, kAbajo = 465, kFilas = kAbajo - kArriba + 1;
constexpr int kAnchoMayor = 24;

// The block of each width, for the colours it was drawn in.
struct Caja {
    bool hay = false;
    uint8_t colores[5];            // the interface colours and the mode's last
    std::vector<uint8_t> pixeles;  // columns xq..xr, kFilas rows
};
Caja cajas[kAnchoMayor];

struct Pendiente {
    int xp, xq, xr;
    uint8_t claro, oscuro;
};
Pendiente pendiente;

void pinta_pendiente() {
    const Pendiente& p = pendiente;
    const int ancho = p.xr - p.xp + 1, caja = p.xr - p.xq + 1;
    const uint8_t* bloque = cajas[p.xr - p.xq].pixeles.data();
    static std::vector<uint8_t> filas;
    filas.resize(static_cast<size_t>(ancho) * kFilas);
    for (int i = 0; i < kFilas; ++i) {
        uint8_t* fila = filas.data() + static_cast<size_t>(i) * static_cast<size_t>(ancho);
        const int y = kArriba + i;
        std::memset(fila, y >= 455 && y <= 460 ? p.oscuro : p.claro, static_cast<size_t>(ancho - caja));
        std::memcpy(fila + (ancho - caja), bloque + static_cast<size_t>(i) * static_cast<size_t>(caja), static_cast<size_t>(caja));
    }
    putpixels(p.xp, kArriba, p.xr, kAbajo, filas.data());
}

// The step held (true), or to be drawn by the caller.
bool paso_retenido(int xp, int xq, int xr) {
    if (xp > xq || xr <= xq || xr - xq >= kAnchoMayor || xp < 0) return false;
    const int ancho = xr - xq;
    Caja& c = cajas[ancho];
    const uint8_t colores[5] = {NEGRO, BLANCO, CLARO, OSCURO, static_cast<uint8_t>(getmaxcolor())};
    if (!c.hay || std::memcmp(colores, c.colores, sizeof colores) != 0) {
        if (xr > getmaxx() || getmaxy() < kAbajo) return false;
        // Drawn once for real: its block is what the drawing leaves. (The
        // drawing runs what was held first.)
        dibuja_paso(xp, xq, xr);
        c.hay = true;
        std::memcpy(c.colores, colores, sizeof colores);
        c.pixeles.resize(static_cast<size_t>(ancho + 1) * kFilas);
        getpixels(xq, kArriba, xr, kAbajo, c.pixeles.data());
        return true;
    }
    if (pendiente.xq == xp && pendiente.xr == xq && pendiente.claro == CLARO && pendiente.oscuro == OSCURO &&
        drawingheld(&pinta_pendiente)) {
        // Its groove joins the one held; its block replaces the one held.
        // A block met on this screen lies on it.
        pendiente.xq = xq;
        pendiente.xr = xr;
    } else {
        if (xr > getmaxx() || getmaxy() < kAbajo) return false;
        pendiente = {xp, xq, xr, CLARO, OSCURO};
        if (!holddrawing(&pinta_pendiente)) return false;
    }
    // The drawing's settings, as the steps leave them.
    setfillstyle(SOLID_FILL, CLARO);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(BLANCO);
    return true;
}

}  // namespace

int barra_x(float f) {
    // 370 times a float needs 33 bits: exact in a double, as it was in the
    // coprocessor's extended format, so the truncation is the same.
    double p = 370.0 * static_cast<double>(f);
    // Fractions come from the operations (0..1); keep a stray one from
    // overflowing the conversion. The library clips what is off screen.
    if (!(p > -100000.0)) p = p != p ? 0.0 : -100000.0;
    if (p > 100000.0) p = 100000.0;
    return 115 + static_cast<int>(p);
}

void pon_barra(const char* titulo) {
    ventana_ventana(&ventana_barra, 100, 430, 500, 475, titulo, "barra.dat");
    GRaton::OcultaCursor();
    ventana_pon(ventana_barra);
    {
        RelojGuard guarda;
        recuadro(110, 445, 490, 470);
        setfillstyle(SOLID_FILL, OSCURO);
        bar(115, 455, 485, 460);
    }
    principio = dos::time(nullptr);
    fija_raton(3);
    GRaton::MuestraCursor();
}

void fija_barra(float porct) {
    RelojGuard guarda;
    const int xp = barra_x(porctantant), xq = barra_x(porctant), xr = barra_x(porct);
    if (!paso_retenido(xp, xq, xr)) dibuja_paso(xp, xq, xr);
    porctantant = porctant;
    porctant = porct;
}

void quita_barra() {
    GRaton::OcultaCursor();
    ventana_quita(ventana_barra);
    final = dos::time(nullptr);
    float transcurrido = static_cast<float>(dos::difftime(final, principio));
    char texto[80];
    std::snprintf(texto, sizeof texto, "Tiempo = %f", static_cast<double>(transcurrido));
    mensaje(texto, 1);
    fija_raton(1);
    GRaton::MuestraCursor();
}
