// Transformation curves: chooser, parametric dialogs with live preview,
// the free curve, the curve graphs and the quit question.
#include "levels/utiles.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>

#include "input/graton.h"
#include "input/reloj.h"
#include "levels/histogr1.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "screen/puntero.h"
#include "ui/boton.h"
#include "ui/leeval.h"
#include "ui/ventana.h"

namespace {

// Shows the pointer again and again until the left button is pressed.
void espera_click() {
    while (!GRaton::EstadoBoton(GRaton::Izquierdo)) GRaton::MuestraCursor();
}

// Windows of the dialogs here, opened and closed with the pointer hidden.
ventanas abre(int x1, int y1, int x2, int y2, const char* titulo, const char* fichero) {
    // The window record goes back to the caller, which must keep it and hand the same one to
    // cierra.
    ventanas w;
    ventana_ventana(&w, x1, y1, x2, y2, titulo, fichero);
    GRaton::OcultaCursor();
    ventana_pon(w);
    return w;
}

// Hides the pointer and does not show it again here: dialogo and leeparam7 call MuestraCursor
// afterwards, elige_grafica and salir return without doing so.
void cierra(const ventanas& w) {
    GRaton::OcultaCursor();
    ventana_quita(w);
}

// Ends the confinement that elige_grafica and salir set with FijaLimites. The limits become the
// whole screen, not whatever was in force before the dialog.
void quita_limites() {
    GRaton::FijaLimites(0, 0, static_cast<unsigned>(getmaxx()), static_cast<unsigned>(getmaxy()));
}

using Punto = std::pair<int, int>;

// Lines from each point to the next, in the current colour and style.
void trazo(std::initializer_list<Punto> puntos) {
    // The first point draws nothing, so n points give n - 1 lines. The pointer into the list stays
    // valid because the list's array outlives the call.
    const Punto* antes = nullptr;
    for (const Punto& p : puntos) {
        if (antes != nullptr) line(antes->first, antes->second, p.first, p.second);
        antes = &p;
    }
}

void texto(int x, int y, const char* t) { outtextxy(x, y, t); }

// [SECTION] the chooser's pictures

struct Ejes {
    int x, arriba, base, derecha;   // vertical axis at x, horizontal at base
};

// The two lists refer to arrays they do not own. pinta_dibujos builds each picture inside the call
// to pinta, which keeps the arrays alive for as long as they are read; a copy kept for later would
// point at dead storage.
struct Dibujo {
    int caja_x, caja_y;   // top-left of the sunken panel, 120 x 105
    Ejes ejes;
    std::initializer_list<Punto> curva;   // one polyline
    std::initializer_list<std::pair<Punto, const char*>> etiquetas;
};

// The axes are in black, the curve in white over them, and the texts last in the dark grey. The
// axis names and both Imax marks are placed from the axes, so a picture lists just its own break
// points.
void pinta(const Dibujo& d) {
    recuadro2(d.caja_x, d.caja_y, d.caja_x + 120, d.caja_y + 105);
    const Ejes& e = d.ejes;
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(NEGRO);
    line(e.x, e.arriba, e.x, e.base);
    line(e.x, e.base, e.derecha, e.base);
    setcolor(BLANCO);
    trazo(d.curva);
    setcolor(OSCURO);
    texto(e.x - 8, e.arriba, "R");
    texto(e.x + 4, e.arriba, _("Imax"));
    texto(e.derecha - 25, e.base + 3, _("Imax"));
    texto(e.derecha + 3, e.base - 10, "I");
    for (const auto& [p, t] : d.etiquetas) texto(p.first, p.second, t);
}

// Each panel starts 20 pixels below the button of the same choice in elige_grafica, for example
// the panel at (250, 270) under the button at (250, 250). Moving a button there means moving its
// picture here.
void pinta_dibujos() {
    // clang-format off
    pinta({120, 140, {131, 145, 230, 230}, {{132, 229}, {230, 145}}, {{{130, 233}, "0"}}});
    pinta({250, 140, {261, 145, 230, 360}, {{261, 145}, {360, 230}}, {{{260, 233}, "0"}}});
    pinta({380, 140, {391, 145, 230, 490}, {{391, 200}, {445, 200}, {445, 165}, {490, 165}},
           {{{390, 233}, "0"}, {{383, 165}, "H"}, {{383, 200}, "L"}, {{445, 233}, "T"}}});
    // The upright stretch at x = 172 is the jump from L to H at T. Screen y grows downward, so a
    // higher output level has a smaller y.
    pinta({120, 270, {131, 275, 360, 230}, {{132, 360}, {152, 340}, {172, 340}, {172, 295}, {202, 295}, {230, 275}},
           {{{130, 363}, "0 S  T  U"}, {{123, 295}, "H"}, {{123, 335}, "L"}}});
    pinta({250, 270, {261, 275, 360, 360}, {{261, 360}, {291, 360}, {330, 275}, {360, 275}}, {{{260, 363}, "0  S    U"}}});
    pinta({380, 270, {391, 275, 360, 490}, {{391, 360}, {430, 340}, {460, 300}, {490, 275}},
           {{{390, 363}, "0    S  U"}, {{383, 290}, "H"}, {{383, 340}, "L"}}});
    // clang-format on
}

// [SECTION] the parametric dialogs

struct Parametro {
    const char* nombre;
    int fila;   // below the origin
    int inicial;
    int minimo;
};

// One parameter on screen: its value and the two buttons that step it. The bounds are given at
// each reading, not stored here, because they depend on the other parameters' current values.
struct Selector {
    valores v;
    botones menor, mayor;
    int lee(int down, int top) { return leevalor_lee(&v, menor, mayor, down, top); }
    int valor() const { return v.valor; }
};

// What sets one parametric dialog apart from another; dialogo supplies the rest. The three
// functions index the selectors by position, so the enum in each leeparam function must follow the
// order of `parametros`.
struct Curva {
    int alto;
    const char* titulo;
    const char* fichero;
    int fila_botones;
    std::initializer_list<Parametro> parametros;       // in screen order
    std::function<void(Selector*)> lee;                // each selector within its bounds
    std::function<int(const Selector*, int)> nivel;    // the level table
    std::function<void(int, int, const Selector*)> grafica;
};

int imax() { return COLORES - 1; }

// Each pass tests the buttons, reads the selectors, redraws the graph, builds a private table and
// shows it applied in i2; then it either leaves or waits for a click. The first pass comes before
// any wait, so the preview is there as soon as the dialog opens.
void dialogo(const Curva& c, int x1, int y1, imagenes* i1, imagenes* i2) {
    const ventanas w = abre(x1, y1, x1 + 300, y1 + c.alto, c.titulo, c.fichero);
    botones cancel, ok;
    boton_boton(&cancel, x1 + 200, y1 + c.fila_botones, _("Cancel"));
    boton_boton(&ok, x1 + 150, y1 + c.fila_botones, _("Ok"));
    // Room for the five parameters of leeparam4, the largest set. Nothing checks the length of the
    // list, so a curve with more needs a larger array.
    Selector s[5];
    int k = 0;
    for (const Parametro& p : c.parametros) {
        const int fila = y1 + p.fila;
        boton_boton(&s[k].menor, x1 + 130, fila, "<");
        boton_boton(&s[k].mayor, x1 + 260, fila, ">");
        leevalor_leevalor(&s[k].v, x1 + 130, fila, imax(), p.minimo, 1, p.inicial, p.nombre);
        ++k;
    }
    c.lee(s);
    c.grafica(x1 + 20, y1 + 130, s);

    // Levels beyond the mode's keep tabla's entries, as the final apply will.
    int8_t local[256];
    std::memcpy(local, tabla, sizeof local);
    int hecho = 0;
    for (;;) {
        GRaton::OcultaCursor();
        if (boton_testea(cancel)) hecho = 1;
        // Tested after Cancel, so Ok prevails should both report a press.
        if (boton_testea(ok)) hecho = 2;
        c.lee(s);
        c.grafica(x1 + 20, y1 + 130, s);
        curva_en_tabla(local, [&](int v) { return c.nivel(s, v); });
        escribe_resultado(*i1, i2, local);
        imagen_pon(*i2, 1);
        // Leaving is decided after the table is rebuilt, so `local` and the picture in i2 match
        // the selectors as read in this same pass.
        if (hecho != 0) break;
        espera_click();
    }
    // The one write to tabla in this dialog. It copies COLORES entries, 16 or 256, and after
    // Cancel i2 still shows the last preview although tabla is unchanged.
    if (hecho == 2) std::memcpy(tabla, local, static_cast<size_t>(imax() + 1));
    cierra(w);
    GRaton::MuestraCursor();
}

// [SECTION] the curve graphs

// A parameter as a pixel offset of the graph.
int offset(int p, int inc) {
    // Brings both modes to the same 16-step graph: with inc = 6, level 128 of 256 gives 768 / 16 =
    // 48 pixels, and level 8 of 16 gives 48 too. The product passes through 16 bits, which holds
    // level 255 for any inc up to 128.
    const auto escala = static_cast<float>(16.0L / COLORES);
    return trunca(static_cast<int16_t>(p * inc) * static_cast<long double>(escala));
}

// Clears the graph, draws the axes and sets the curve's colour and width.
void empieza_grafica(int x, int y, int inc) {
    // The pointer stays hidden from here until termina_grafica shows it, so the two must be called
    // as a pair around the drawing of the curve.
    GRaton::OcultaCursor();
    setfillstyle(SOLID_FILL, CLARO);
    // The box reaches 10 pixels left of the origin and 15 below, to take away the old labels at x
    // - 8 and y + 5. It is one step wider than the axes, which also covers level 255 of 256: with
    // inc = 6 that lies at about 95 pixels, past the axis end at 90 but inside 96.
    bar(x - 10, y - 16 * inc, x + 16 * inc, y + 15);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(NEGRO);
    line(x, y, x, y - 15 * inc);
    line(x, y, x + 15 * inc, y);
    setcolor(BLANCO);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
}

// Back to normal width and the labels: input break points below the axis
// at their offset, output levels left of it at their height.
void termina_grafica(int x, int y, std::initializer_list<std::pair<const char*, int>> entradas,
                     std::initializer_list<std::pair<const char*, int>> salidas) {
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(NEGRO);
    for (const auto& [t, p] : entradas) texto(x + p, y + 5, t);
    for (const auto& [t, p] : salidas) texto(x - 8, y - p, t);
    GRaton::MuestraCursor();
}

}  // namespace

void curva_en_tabla(int8_t* destino, const std::function<int(int)>& nivel) {
    // The entries are signed bytes holding unsigned levels: a result of 300 is clamped to 255 and
    // stored as -1, which cambioNiveles reads back as 255. Entries from COLORES up are not
    // touched.
    for (int v = 0; v < COLORES; ++v)
        destino[v] = static_cast<int8_t>(static_cast<uint8_t>(std::clamp(nivel(v), 0, 255)));
}

// The threshold itself belongs to the lower side: with t = 7, l = 0 and h = 15, level 7 gives 0
// and level 8 gives 15.
int nivel3(int v, int t, int l, int h) { return v <= t ? l : h; }

// Expects s <= t <= u, which the selector bounds in leeparam4 maintain. The jump from l to h falls
// just after t, and with u at Imax the last segment is never reached.
int nivel4(int v, int s, int t, int u, int l, int h) {
    if (v <= s) return recta(0, 0, s, l, v);
    if (v <= t) return recta(s, l, t, l, v);
    if (v <= u) return recta(t, h, u, h, v);
    return recta(u, h, imax(), imax(), v);
}

// With s equal to u no level is left for the middle segment, so the curve becomes a plain step and
// recta is not asked for a line of zero width.
int nivel5(int v, int s, int u) {
    if (v <= s) return 0;
    if (v <= u) return recta(s, 0, u, imax(), v);
    return imax();
}

// Expects s <= u. A level on a break point is taken by the segment to its left; with s equal to u
// the middle segment drops out, and with u at Imax the last one does.
int nivel6(int v, int s, int u, int l, int h) {
    if (v <= s) return recta(0, 0, s, l, v);
    if (v <= u) return recta(s, l, u, h, v);
    return recta(u, h, imax(), imax(), v);
}

void tabla_libre(const int columna[16]) {
    // One output step of a column: 1 level with 16, 17 with 256 (0 .. 15
    // then reach 0 .. 255); a column covers COLORES / 16 input levels.
    const int paso = imax() / 15, banda = COLORES / 16;
    // With 256 levels, column 2 at value 10 sets entries 32 .. 47 to 170; with 16 levels it sets
    // entry 2 alone to 10. The values must already be within 0 .. 15, since 15 * 17 = 255 just
    // fits a byte.
    for (int i = 0; i < 16; ++i)
        for (int v = i * banda; v < (i + 1) * banda; ++v)
            tabla[v] = static_cast<int8_t>(static_cast<uint8_t>(columna[i] * paso));
}

// reloj is 1 only while waiting for a click and 0 while the window is drawn or the buttons are
// tested; the caller's value is put back at the end.
int elige_grafica() {
    const uint8_t guardado = reloj;
    reloj = 0;
    const ventanas w = abre(100, 100, 520, 400, _("                Select Transformation"), "graficas.dat");
    struct Boton {
        int x, y;
        const char* texto;
    };
    // The position in this table decides the result: entry i returns i + 1, so the undefined graph
    // is 7, and Cancel, the eighth, is turned into 0 on return. Reordering the buttons changes
    // what callers receive.
    static constexpr Boton kBotones[8] = {{120, 120, N_("Graf. One  ")}, {250, 120, N_("Graf. Two  ")},
                                          {380, 120, N_("Graf. Three")}, {120, 250, N_("Graf. Four ")},
                                          {250, 250, N_("Graf. Five ")}, {380, 250, N_("Graf. Six  ")},
                                          {180, 380, N_("Undef. Graf")}, {330, 380, N_("Cancel     ")}};
    botones b[8];
    for (int i = 0; i < 8; ++i) boton_boton(&b[i], kBotones[i].x, kBotones[i].y, _(kBotones[i].texto));
    pinta_dibujos();
    GRaton::FijaLimites(100, 100, 520, 400);
    int elegido = 0;
    while (elegido == 0) {
        reloj = 1;
        espera_click();
        reloj = 0;
        // Stops at the first button that reports a press; a click on none of them leaves `elegido`
        // at 0 and the outer loop waits again.
        for (int i = 0; i < 8 && elegido == 0; ++i)
            if (boton_testea(b[i])) elegido = i + 1;
    }
    cierra(w);
    quita_limites();
    reloj = guardado;
    return elegido == 8 ? 0 : elegido;
}

void leeparam3(int x1, int y1, imagenes* i1, imagenes* i2) {
    enum { H, L, T };
    const int im = imax();
    dialogo({150, _("Transformation of graphic Tree"), "param3.dat", 130,
             {{"H", 40, im, 0}, {"L", 75, 0, 0}, {"T", 110, im / 2, 0}},
             [im](Selector* s) {
                 // T is free over the whole range. L may rise only as far as H, and H may fall
                 // only as far as L as just read, so L <= H holds after each reading.
                 s[T].lee(0, im);
                 s[L].lee(0, s[H].valor());
                 s[H].lee(s[L].valor(), im);
             },
             [](const Selector* s, int v) { return nivel3(v, s[T].valor(), s[L].valor(), s[H].valor()); },
             [](int x, int y, const Selector* s) { haz_grafica3(x, y, 6, s[H].valor(), s[L].valor(), s[T].valor()); }},
            x1, y1, i1, i2);
}

void leeparam4(int x1, int y1, imagenes* i1, imagenes* i2) {
    enum { H, L, S, T, U };
    const int im = imax();
    // A fraction of the number of levels: 0.75 gives 192 of 256 or 12 of 16. These fractions are
    // exact in binary, so the product carries no rounding error.
    const auto parte = [](float f) { return trunca(f * static_cast<long double>(COLORES)); };
    dialogo({200, _("Transformation of graphic Four"), "param4.dat", 170,
             {{"H", 30, parte(0.75f), 0},
              {"L", 60, parte(0.25f), 0},
              {"S", 90, std::max(parte(0.25f), 1), 1},
              {"T", 120, parte(0.5f), 0},
              {"U", 150, std::max(parte(0.75f), 1), 1}},
             [im](Selector* s) {
                 // Each break point is bounded by its neighbours' current values, which keeps S <=
                 // T <= U as nivel4 needs. To move one past another, the other has to be moved
                 // first.
                 s[U].lee(s[T].valor(), im);
                 s[T].lee(s[S].valor(), s[U].valor());
                 s[S].lee(0, s[T].valor());
                 s[L].lee(0, s[H].valor());
                 s[H].lee(s[L].valor(), im);
             },
             [](const Selector* s, int v) {
                 // nivel4 takes the break points first and then L and H, whereas haz_grafica4
                 // below takes H and L first. All are plain ints, so a swapped pair would compile
                 // unnoticed.
                 return nivel4(v, s[S].valor(), s[T].valor(), s[U].valor(), s[L].valor(), s[H].valor());
             },
             [](int x, int y, const Selector* s) {
                 haz_grafica4(x, y, 6, s[H].valor(), s[L].valor(), s[S].valor(), s[T].valor(), s[U].valor());
             }},
            x1, y1, i1, i2);
}

void leeparam5(int x1, int y1, imagenes* i1, imagenes* i2) {
    enum { S, U };
    const int im = imax();
    // The starting stretch trims about a quarter at each end: S = 63 and U = 193 with 256 levels,
    // S = 3 and U = 13 with 16.
    dialogo({150, _("Transformation of graphic Five"), "param5.dat", 130,
             {{"S", 30, im / 4, 0}, {"U", 60, COLORES - im / 4, 0}},
             [im](Selector* s) {
                 s[U].lee(s[S].valor(), im);
                 s[S].lee(0, s[U].valor());
             },
             [](const Selector* s, int v) { return nivel5(v, s[S].valor(), s[U].valor()); },
             [](int x, int y, const Selector* s) { haz_grafica5(x, y, 6, s[S].valor(), s[U].valor()); }},
            x1, y1, i1, i2);
}

void leeparam6(int x1, int y1, imagenes* i1, imagenes* i2) {
    enum { H, L, S, U };
    const int im = imax();
    // With 256 levels the curve starts at H = 193, L = 42, S = 63 and U = 127, that is, through
    // (63, 42) and (127, 193): darker shadows and a steep middle.
    dialogo({200, _("Transformation of graphic Six"), "param6.dat", 170,
             {{"H", 30, COLORES - im / 4, 0}, {"L", 60, im / 6, 0}, {"S", 90, im / 4, 0}, {"U", 120, im / 2, 0}},
             [im](Selector* s) {
                 s[U].lee(s[S].valor(), im);
                 s[S].lee(0, s[U].valor());
                 s[L].lee(0, s[H].valor());
                 s[H].lee(s[L].valor(), im);
             },
             [](const Selector* s, int v) {
                 // As in leeparam4, the argument order here differs from that of the graph
                 // function below.
                 return nivel6(v, s[S].valor(), s[U].valor(), s[L].valor(), s[H].valor());
             },
             [](int x, int y, const Selector* s) {
                 haz_grafica6(x, y, 6, s[H].valor(), s[L].valor(), s[S].valor(), s[U].valor());
             }},
            x1, y1, i1, i2);
}

void haz_grafica3(int x1, int y1, int inc, int h, int l, int t) {
    const int hp = offset(h, inc), lp = offset(l, inc), tp = offset(t, inc);
    empieza_grafica(x1, y1, inc);
    // The second and third points share the same x, which draws the jump at T as an upright line.
    // Heights are subtracted from y1 because screen y grows downward.
    trazo({{x1, y1 - lp}, {x1 + tp, y1 - lp}, {x1 + tp, y1 - hp}, {x1 + 15 * inc, y1 - hp}});
    termina_grafica(x1, y1, {{"T", tp}}, {{"L", lp}, {"H", hp}});
}

void haz_grafica4(int x1, int y1, int inc, int h, int l, int s, int t, int u) {
    const int hp = offset(h, inc), lp = offset(l, inc), sp = offset(s, inc), tp = offset(t, inc), up = offset(u, inc);
    empieza_grafica(x1, y1, inc);
    trazo({{x1, y1}, {x1 + sp, y1 - lp}, {x1 + tp, y1 - lp}, {x1 + tp, y1 - hp}, {x1 + up, y1 - hp},
           {x1 + 15 * inc, y1 - 15 * inc}});
    termina_grafica(x1, y1, {{"S", sp}, {"T", tp}, {"U", up}}, {{"L", lp}, {"H", hp}});
}

void haz_grafica5(int x1, int y1, int inc, int s, int u) {
    const int sp = offset(s, inc), up = offset(u, inc);
    empieza_grafica(x1, y1, inc);
    trazo({{x1, y1}, {x1 + sp, y1}, {x1 + up, y1 - 15 * inc}, {x1 + 15 * inc, y1 - 15 * inc}});
    // No output labels: this curve's two flat parts lie on the axis and at the top of the graph,
    // not at levels that can be chosen.
    termina_grafica(x1, y1, {{"S", sp}, {"U", up}}, {});
}

void haz_grafica6(int x1, int y1, int inc, int h, int l, int s, int u) {
    const int hp = offset(h, inc), lp = offset(l, inc), sp = offset(s, inc), up = offset(u, inc);
    empieza_grafica(x1, y1, inc);
    trazo({{x1, y1}, {x1 + sp, y1 - lp}, {x1 + up, y1 - hp}, {x1 + 15 * inc, y1 - 15 * inc}});
    termina_grafica(x1, y1, {{"S", sp}, {"U", up}}, {{"L", lp}, {"H", hp}});
}

// Unlike the parametric dialogs it works straight on tabla and shows no picture preview; the bars
// are the only feedback.
void leeparam7(int x1, int y1) {
    const uint8_t guardado = reloj;
    reloj = 0;
    const int paso = imax() / 15;   // a column's output step, as tabla_libre's
    // Matches the columns, which all start at 0. The previous curve is therefore gone as soon as
    // the dialog opens, even if Cancel is the first click.
    for (int v = 0; v < COLORES; ++v) tabla[v] = 0;
    int columna[16] = {};

    const ventanas w = abre(x1, y1, x1 + 500, y1 + 250, _("Auto Transformation"), "param3.dat");
    botones baja[16], sube[16], cancel, ok;
    for (int i = 0; i < 16; ++i) {
        // 0x1F and 0x1E: the down and up triangles of the screen font.
        boton_boton(&baja[i], x1 + 20 * i + 20, y1 + 230, "\x1F");
        boton_boton(&sube[i], x1 + 20 * i + 20, y1 + 210, "\x1E");
    }
    boton_boton(&cancel, x1 + 370, y1 + 230, _("Cancel"));
    boton_boton(&ok, x1 + 450, y1 + 230, _("Ok"));
    GRaton::MuestraCursor();
    // A strip of the 16 input levels between the buttons and the bars, each swatch in the level
    // its column stands for: 0, 17, 34 .. 255 with 256 levels. It is drawn once, outside the loop.
    for (int i = 0; i < 16; ++i) {
        setfillstyle(EMPTY_FILL, NEGRO);
        bar(x1 + 20 * i + 20, y1 + 195, x1 + 20 * i + 40, y1 + 205);
        setfillstyle(SOLID_FILL, i * paso);
        bar(x1 + 20 * i + 21, y1 + 196, x1 + 20 * i + 39, y1 + 204);
    }

    for (bool fin = false; !fin;) {
        GRaton::OcultaCursor();
        setfillstyle(SOLID_FILL, CLARO);
        // Clears down to y1 + 194 only, which spares the strip beginning at y1 + 195. A column is
        // 10 pixels high per step, so the tallest, 150 pixels, reaches y1 + 40 and stays inside
        // this area.
        bar(x1 + 5, y1 + 20, x1 + 360, y1 + 194);
        for (int i = 0; i < 16; ++i) {
            const int t = columna[i];
            setfillstyle(EMPTY_FILL, NEGRO);
            bar(x1 + 20 * i + 20, y1 + 190 - 10 * t, x1 + 20 * i + 40, y1 + 190);
            setfillstyle(SOLID_FILL, t * paso);
            bar(x1 + 20 * i + 21, y1 + 191 - 10 * t, x1 + 20 * i + 39, y1 + 189);
        }
        reloj = 1;
        espera_click();
        reloj = 0;
        for (int i = 0; i < 16; ++i) {
            if (boton_testea(baja[i])) --columna[i];
            if (boton_testea(sube[i])) ++columna[i];
            // A step below 0 or above 15 is undone at once, so the bars and tabla_libre see values
            // in range.
            columna[i] = std::clamp(columna[i], 0, 15);
        }
        // Done before the exit test, so tabla agrees with the columns however the loop ends; Ok
        // and Cancel both just close the window.
        tabla_libre(columna);
        fin = boton_testea(cancel) || boton_testea(ok);
    }
    cierra(w);
    GRaton::MuestraCursor();
    reloj = guardado;
}

int salir() {
    const uint8_t guardado = reloj;
    reloj = 0;
    const ventanas w = abre(200, 200, 420, 300, _("    Are you sure to quit?"), "salida.dat");
    recuadro2(220, 220, 400, 280);
    fija_raton(1);
    botones si, no;
    boton_boton(&si, 230, 230, _("Yes"));
    boton_boton(&no, 340, 230, _("No "));
    GRaton::FijaLimites(200, 200, 420, 300);
    int eleccion = 0;
    // Clicks that hit neither button leave `eleccion` at 0 and the question stays open.
    while (eleccion == 0) {
        espera_click();
        reloj = 0;
        if (boton_testea(si))
            eleccion = 1;
        else if (boton_testea(no))
            eleccion = 2;
    }
    cierra(w);
    quita_limites();
    reloj = guardado;
    // Turns 1 for Yes and 2 for No into the 0 and 1 that callers get; 0 is kept inside the loop
    // for "no answer yet".
    return eleccion - 1;
}
