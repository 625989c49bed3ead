// Bevelled boxes, the workbench background, the line interpolation and the
// heap panel.
#include "screen/primitivas.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"

namespace {

// A light box with a black outline; `arriba` for the top and left inner
// edges, `abajo` for the bottom and right ones (left as the colour).
void caja(int x1, int y1, int x2, int y2, uint8_t arriba, uint8_t abajo) {
    // Held until the box is complete: fill, outline and bevel all depend on the one current colour
    // and style, which other drawing in between could change.
    RelojGuard guarda;
    setcolor(NEGRO);
    setfillstyle(SOLID_FILL, CLARO);
    bar(x1, y1, x2, y2);
    // Lines take the style in force, so a thin solid one is set first; a thick one would run the
    // outline into the bevel one pixel inside it.
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    myrectangle(x1, y1, x2, y2);
    setcolor(arriba);
    line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
    // Drawn after the `arriba` pair, so the two corners where the pairs meet, bottom left and top
    // right, end up in `abajo`.
    setcolor(abajo);
    line(x2 - 1, y2 - 1, x1 + 1, y2 - 1);
    line(x2 - 1, y2 - 1, x2 - 1, y1 + 1);
}

}   // namespace

// Null while nobody watches; both box functions test it at each call, so it may be set or cleared
// between boxes.
recuadro_vigia_t recuadro_vigia = nullptr;

// Raised look: light above and left, dark below and right. The watcher hears of the box before any
// of it is drawn.
void recuadro(int x1, int y1, int x2, int y2) {
    if (recuadro_vigia != nullptr) recuadro_vigia(x1, y1, x2, y2);
    caja(x1, y1, x2, y2, BLANCO, OSCURO);
}

// Sunken look: the same box with the two edge colours exchanged.
void recuadro2(int x1, int y1, int x2, int y2) {
    if (recuadro_vigia != nullptr) recuadro_vigia(x1, y1, x2, y2);
    caja(x1, y1, x2, y2, OSCURO, BLANCO);
}

void fondo_pon() {
    RelojGuard guarda;
    GRaton::OcultaCursor();
    setfillstyle(SOLID_FILL, CLARO);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    // Each box fills its whole area, so the sunken one must follow the raised one around it.
    // Outline and bevel take two pixels a side, which leaves columns 16 to 336 and rows 26 to 226
    // here: 321 x 201, room for a 320 x 200 picture.
    recuadro(12, 22, 340, 230);   // upper slot
    recuadro2(14, 24, 338, 228);
    recuadro(12, 249, 340, 457);   // lower slot
    recuadro2(14, 251, 338, 455);
    recuadro(342, 22, 589, 230);   // histogram panels
    recuadro(342, 249, 589, 457);
    recuadro(10, 460, 630, 475);   // status strip
    GRaton::MuestraCursor();
}

void fondo_quita() {
    RelojGuard guarda;
    GRaton::OcultaCursor();
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 0, getmaxx(), getmaxy());
    GRaton::MuestraCursor();
}

// Finds the line's height b at abscissa 0, then its slope a. Through (10, 25) and (30, 65): b =
// (10 * 65 - 30 * 25) / (10 - 30) = 5, a = (25 - 5) / 10 = 2, so `val` 15 gives 35. With x1 == x2,
// b stays 0 and the line runs from the origin through the first point.
int recta(int x1, int y1, int x2, int y2, int val) {
    float b = 0.0f;
    if (x1 != x2)
        b = static_cast<float>((static_cast<long double>(x1) * y2 - static_cast<long double>(x2) * y1) / (x1 - x2));
    float a = 0.0f;
    // The slope comes from a point whose abscissa is not 0, as it is the divisor; with both at 0
    // the slope stays 0 and the result is b.
    if (x1 != 0) a = static_cast<float>((y1 - static_cast<long double>(b)) / x1);
    else if (x2 != 0) a = static_cast<float>((y2 - static_cast<long double>(b)) / x2);
    return static_cast<int>(static_cast<long double>(val) * a + b);
}

namespace {

// Graphics mode is left before printing, so that the message lands on the text screen. Callers
// pass texts marked with N_, which are translated here.
[[noreturn]] void heap_fatal(const char* texto) {
    closegraph();
    std::printf("%s", _(texto));
    std::fflush(stdout);
    std::exit(255);
}

}   // namespace

void control() {
    RelojGuard guarda;
    GRaton::OcultaCursor();
    char texto[32];
    setfillstyle(SOLID_FILL, BLANCO);
    bar(400, 450, 600, 479);
    std::snprintf(texto, sizeof texto, "%lu", farcoreleft());
    myouttextxy(400, 450, texto);
    std::snprintf(texto, sizeof texto, "%u", coreleft());
    myouttextxy(400, 460, texto);
    moveto(1, 1);

    if (farheapcheck() == _HEAPCORRUPT) {
        myouttextxy(400, 470, _("Heap is corrupted.\n"));
        std::exit(255);
    }
    myouttextxy(400, 470, _("Heap is OK.\n"));
    // Free blocks are filled with 1 and then checked for that same 1, so both calls must use one
    // value; any other content there means something wrote to freed memory.
    if (farheapfillfree(1) < 0) heap_fatal(N_("Heap corrupted.\n"));
    int libre = farheapcheckfree(1);
    if (libre == _HEAPCORRUPT) heap_fatal(N_("Heap corrupted.\n"));
    if (libre == _BADVALUE) heap_fatal(N_("Bad value in free space.\n"));
    // Catches the negative codes not named above, so it has to come after them.
    if (libre < 0) heap_fatal(N_("Unknown error.\n"));
    GRaton::MuestraCursor();
}
