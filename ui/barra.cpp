#include "ui/barra.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <vector>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/primitivas.h"
#include "screen/puntero.h"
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

// A step that moves the block forwards covers columns min(xp, xq)..xr of
// rows 450..465 with its two bars and draws its lines inside them, so what
// it leaves there depends on nothing but the three columns' distances: the
// same step elsewhere is the same block of pixels, shifted. The blocks met
// are kept and put back in one go.
struct Paso {
    int antes, ancho;              // xp - xq, xr - xq
    int colores[5];                // the interface colours and the mode's last
    std::vector<uint8_t> imagen;   // getimage of columns min(xp, xq)..xr
};
constexpr int kAnchoMayor = 24;
constexpr size_t kPasos = 8;

bool paso_guardado(int xp, int xq, int xr) {
    static std::vector<Paso> pasos;
    const int izquierda = std::min(xp, xq);
    if (xr <= xq || izquierda < 0 || xr > getmaxx() || getmaxy() < 465 || xr - izquierda >= kAnchoMayor) return false;
    const int colores[5] = {NEGRO, BLANCO, CLARO, OSCURO, getmaxcolor()};
    for (const Paso& p : pasos)
        if (p.antes == xp - xq && p.ancho == xr - xq && std::equal(colores, colores + 5, p.colores)) {
            disable();   // the clock must not land in the middle
            putimage(izquierda, 450, p.imagen.data(), COPY_PUT);
            enable();
            // The drawing's settings, as the steps leave them.
            setfillstyle(SOLID_FILL, CLARO);
            setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
            setcolor(BLANCO);
            return true;
        }
    dibuja_paso(xp, xq, xr);
    if (pasos.size() >= kPasos) pasos.erase(pasos.begin());
    Paso p{xp - xq, xr - xq, {}, std::vector<uint8_t>(imagesize(izquierda, 450, xr, 465))};
    std::copy(colores, colores + 5, p.colores);
    getimage(izquierda, 450, xr, 465, p.imagen.data());
    pasos.push_back(std::move(p));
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
    int xp = barra_x(porctantant), xq = barra_x(porctant), xr = barra_x(porct);
    if (!paso_guardado(xp, xq, xr)) dibuja_paso(xp, xq, xr);
    porctantant = porctant;
    porctant = porct;
}

void quita_barra() {
    GRaton::OcultaCursor();
    ventana_quita(ventana_barra);
    final = dos::time(nullptr);
    float transcurrido = static_cast<float>(dos::difftime(final, principio));
    char texto[80];
    std::snprintf(texto, sizeof texto, _("Tiempo = %f"), static_cast<double>(transcurrido));
    mensaje(texto, 1);
    fija_raton(1);
    GRaton::MuestraCursor();
}
