/*
 * Keeps a bounded number and shows it as a labelled gauge. leevalor_lee polls the two buttons and
 * passes a press to leevalor_quita or leevalor_pon, which move the value one step, apply the
 * caller's limit, then the record's own range, and redraw. Setup draws too, so the graphics screen
 * must be ready by then.
 */
#include "ui/leeval.h"

#include <cstdio>
#include <cstring>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "ui/ventana.h"

void leevalor_leevalor(valores* v, int posx, int posy, int valormax, int valormin, int valorinc, int incvalor,
                       const char* titulo) {
    size_t n = std::strlen(titulo);
    // The terminator takes a byte of tit, so the longest title has 49 characters.
    if (n >= sizeof v->tit) error(N_("Título del selector demasiado largo"), 0);
    v->x1 = static_cast<int16_t>(posx);
    v->y1 = static_cast<int16_t>(posy);
    v->max = static_cast<int16_t>(valormax);
    v->min = static_cast<int16_t>(valormin);
    v->inc = static_cast<int16_t>(valorinc);
    v->valor = static_cast<int16_t>(incvalor);
    std::memcpy(v->tit, titulo, n + 1);
    leevalor_dibuja(*v);
}

int leevalor_lee(valores* v, botones menor, botones mayor, int down, int top) {
    if (boton_testea(menor)) leevalor_quita(v, down);
    if (boton_testea(mayor)) leevalor_pon(v, top);
    return v->valor;
}

void leevalor_quita(valores* v, int tope) {
    v->valor = static_cast<int16_t>(v->valor - v->inc);
    // With valor 12, inc 5 and tope 10, the 7 is raised to 10. leevalor_testea runs afterwards, so
    // min and max win over tope.
    if (v->valor < tope) v->valor = static_cast<int16_t>(tope);
    leevalor_testea(v);
    leevalor_dibuja(*v);
}

void leevalor_pon(valores* v, int tope) {
    v->valor = static_cast<int16_t>(v->valor + v->inc);
    if (v->valor > tope) v->valor = static_cast<int16_t>(tope);
    leevalor_testea(v);
    leevalor_dibuja(*v);
}

void leevalor_testea(valores* v) {
    if (v->valor > v->max) v->valor = v->max;
    if (v->valor < v->min) v->valor = v->min;
}

void leevalor_dibuja(valores v) {
    GRaton::OcultaCursor();
    {
        RelojGuard guarda;
        // 16-bit product, as the gauge always computed it; a zero range
        // draws an empty bar instead of dividing by zero.
        int16_t producto = static_cast<int16_t>(v.valor * 100);
        // A valor of 50 with max 200 gives 5000 / 200 = 25, a quarter of the 100-pixel frame.
        int w = v.max == 0 ? 0 : static_cast<int16_t>(producto / v.max);
        recuadro(v.x1 + 25, v.y1, v.x1 + 125, v.y1 + 15);
        recuadro2(v.x1 + 26, v.y1 + 3, v.x1 + 24 + w, v.y1 + 12);
        char texto[60];
        std::snprintf(texto, sizeof texto, "%s= %d", v.tit, v.valor);
        setfillstyle(SOLID_FILL, CLARO);
        // Blanks the old label, since a shorter number would leave digits behind.
        bar(v.x1, v.y1 - 12, v.x1 + 120, v.y1 - 1);
        myouttextxy(v.x1, v.y1 - 10, texto);
    }
    GRaton::MuestraCursor();
}
