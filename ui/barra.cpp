#include "ui/barra.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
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

// The progress window is held, not drawn, while nothing looks at the
// screen: an operation draws nothing else while it runs, so a bar that
// comes and goes unseen need never reach the screen, and the window puts
// back what was under it without a look. Held are the window as first
// drawn (its pixels, the same for the same title and colours) and the band
// of its track, rows 450..465 of its columns, as the steps leave it: a step
// is two bars and a sunken box, drawn here as the library draws them. A run
// of steps forwards, each erasing the block of the one before, comes to one
// groove from the first step's start and the last step's block. Whatever
// looks at or draws on the screen first draws what is held.
constexpr int kIzquierda = 100, kDerecha = 500, kArriba = 430, kAbajo = 475;
constexpr int kAncho = kDerecha - kIzquierda + 1, kAlto = kAbajo - kArriba + 1;
constexpr int kBanda = 450, kBandaFin = 465, kFilas = kBandaFin - kBanda + 1;

// The window as drawn for a title in some colours.
struct Ventana {
    std::string titulo;
    uint8_t colores[5];
    textsettingstype texto;
    std::vector<uint8_t> pixeles = std::vector<uint8_t>(static_cast<size_t>(kAncho) * kAlto);
};

struct Retenida {
    bool ventana = false;                 // the window itself too, not yet drawn
    const Ventana* dibujo = nullptr;
    uint8_t banda[kFilas][kAncho];        // the track's rows as they will be
    bool cadena = false;                  // steps forwards not yet in `banda`
    int xp = 0, xq = 0, xr = 0;
    uint8_t claro = 0, oscuro = 0, negro = 0, blanco = 0;
    // Steps not yet drawn into `banda`, in order (a run forwards as one):
    // a window taken down unseen never draws them.
    static constexpr int kPasos = 256;
    int16_t pasos[kPasos][3];
    int n_pasos = 0;
};
Retenida retenida;

void colores_de(uint8_t c[5]) {
    c[0] = NEGRO;
    c[1] = BLANCO;
    c[2] = CLARO;
    c[3] = OSCURO;
    c[4] = static_cast<uint8_t>(getmaxcolor());
}

// What dibuja_paso draws, into the band (every column met lies in it).
void paso_en_banda(Retenida& r, int xp, int xq, int xr) {
    auto pon = [&](int x, int y, uint8_t c) { r.banda[y - kBanda][x - kIzquierda] = c; };
    auto caja = [&](int a, int b, int y0, int y1, uint8_t c) {
        if (a > b) std::swap(a, b);
        for (int y = y0; y <= y1; ++y) std::memset(&r.banda[y - kBanda][a - kIzquierda], c, static_cast<size_t>(b - a + 1));
    };
    auto fila = [&](int y, int a, int b, uint8_t c) { caja(a, b, y, y, c); };
    auto columna = [&](int x, int y0, int y1, uint8_t c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) pon(x, y, c);
    };
    caja(xp, xq, kBanda, kBandaFin, r.claro);
    caja(xp, xq, 455, 460, r.oscuro);
    // recuadro2(xq, 450, xr, 465): a light bar, a black outline, a dark
    // top-left inner edge and a white bottom-right one.
    const int x1 = xq, x2 = xr, y1 = kBanda, y2 = kBandaFin;
    caja(x1, x2, y1, y2, r.claro);
    fila(y1, x1, x2, r.negro);
    columna(x2, y1, y2, r.negro);
    fila(y2, x2, x1, r.negro);
    columna(x1, y2, y1, r.negro);
    columna(x1 + 1, y1 + 1, y2 - 1, r.oscuro);
    fila(y1 + 1, x1 + 1, x2 - 1, r.oscuro);
    fila(y2 - 1, x2 - 1, x1 + 1, r.blanco);
    columna(x2 - 1, y2 - 1, y1 + 1, r.blanco);
}

void pasos_en_banda(Retenida& r) {
    for (int i = 0; i < r.n_pasos; ++i) paso_en_banda(r, r.pasos[i][0], r.pasos[i][1], r.pasos[i][2]);
    r.n_pasos = 0;
}

// Every position lies on the window's columns: 16 bits hold it.
void apunta_paso(Retenida& r, int xp, int xq, int xr) {
    if (r.n_pasos == Retenida::kPasos) pasos_en_banda(r);
    int16_t* p = r.pasos[r.n_pasos++];
    p[0] = static_cast<int16_t>(xp);
    p[1] = static_cast<int16_t>(xq);
    p[2] = static_cast<int16_t>(xr);
}

void cierra_cadena(Retenida& r) {
    if (r.cadena) apunta_paso(r, r.xp, r.xq, r.xr);
    r.cadena = false;
}

void pinta_retenida() {
    Retenida& r = retenida;
    cierra_cadena(r);
    pasos_en_banda(r);
    if (r.ventana) {
        static std::vector<uint8_t> todo;
        todo = r.dibujo->pixeles;
        for (int i = 0; i < kFilas; ++i)
            std::memcpy(todo.data() + static_cast<size_t>(kBanda - kArriba + i) * kAncho, r.banda[i], kAncho);
        putpixels(kIzquierda, kArriba, kDerecha, kAbajo, todo.data());
    } else {
        putpixels(kIzquierda, kBanda, kDerecha, kBandaFin, &r.banda[0][0]);
    }
    r.ventana = false;
}

// The step held (true), or to be drawn by the caller: one whose drawing
// reaches past the window's columns (a fraction off the track), or on a
// screen without the window's rows.
bool paso_retenido(int xp, int xq, int xr) {
    const int menor = std::min({xp, xq, xr}), mayor = std::max({xp, xq, xr});
    if (menor - 1 < kIzquierda || mayor + 1 > kDerecha || getmaxx() < kDerecha || getmaxy() < kAbajo) return false;
    Retenida& r = retenida;
    uint8_t c[5];
    colores_de(c);
    const bool sigue = drawingheld(&pinta_retenida) && r.negro == c[0] && r.blanco == c[1] && r.claro == c[2] &&
                       r.oscuro == c[3];
    if (!sigue) {
        // Whatever was held drawn first, then the band as the screen shows it.
        (void)getpixel(kIzquierda, kBanda);
        r = Retenida{false, nullptr, {}, false, 0, 0, 0, c[2], c[3], c[0], c[1]};
        getpixels(kIzquierda, kBanda, kDerecha, kBandaFin, &r.banda[0][0]);
        if (!holddrawing(&pinta_retenida)) return false;
    }
    if (xp <= xq && xq < xr && r.cadena && r.xq == xp && r.xr == xq) {
        // Its groove joins the one held; its block replaces the one held.
        r.xq = xq;
        r.xr = xr;
    } else if (xp <= xq && xq < xr) {
        cierra_cadena(r);
        r.cadena = true;
        r.xp = xp;
        r.xq = xq;
        r.xr = xr;
    } else {
        cierra_cadena(r);
        apunta_paso(r, xp, xq, xr);
    }
    // The drawing's settings, as the steps leave them.
    setfillstyle(SOLID_FILL, CLARO);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(BLANCO);
    return true;
}

// The window drawn for real, or held when it was drawn before as it would
// be now.
void dibuja_ventana() {
    static std::vector<Ventana> vistas;
    uint8_t c[5];
    colores_de(c);
    textsettingstype t;
    gettextsettings(&t);
    auto es = [&](const Ventana& v) {
        return v.titulo == ventana_barra.titulo && std::memcmp(v.colores, c, sizeof c) == 0 && v.texto.font == t.font &&
               v.texto.direction == t.direction && v.texto.charsize == t.charsize && v.texto.horiz == t.horiz &&
               v.texto.vert == t.vert;
    };
    const auto v = std::find_if(vistas.begin(), vistas.end(), es);
    const bool cabe = getmaxx() >= kDerecha && getmaxy() >= kAbajo;
    if (v != vistas.end() && cabe && t.font == DEFAULT_FONT && holddrawing(&pinta_retenida)) {
        Retenida& r = retenida;
        r = Retenida{true, &*v, {}, false, 0, 0, 0, c[2], c[3], c[0], c[1]};
        for (int i = 0; i < kFilas; ++i)
            std::memcpy(r.banda[i], v->pixeles.data() + static_cast<size_t>(kBanda - kArriba + i) * kAncho, kAncho);
        // The settings as the drawing leaves them.
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        setcolor(OSCURO);
        setfillstyle(SOLID_FILL, OSCURO);
        return;
    }
    ventana_dibuja(ventana_barra);
    recuadro(110, 445, 490, 470);
    setfillstyle(SOLID_FILL, OSCURO);
    bar(115, 455, 485, 460);
    if (!cabe || t.font != DEFAULT_FONT) return;
    if (vistas.size() >= 4) vistas.erase(vistas.begin());
    Ventana nueva{ventana_barra.titulo, {}, t};
    std::memcpy(nueva.colores, c, sizeof c);
    getpixels(kIzquierda, kArriba, kDerecha, kAbajo, nueva.pixeles.data());
    vistas.push_back(std::move(nueva));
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
    ventana_guarda(ventana_barra);
    {
        RelojGuard guarda;
        dibuja_ventana();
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
    // A window never drawn leaves the screen as it was under it.
    if (retenida.ventana && dropdrawing(&pinta_retenida)) ventana_suelta(ventana_barra);
    else ventana_quita(ventana_barra);
    final = dos::time(nullptr);
    float transcurrido = static_cast<float>(dos::difftime(final, principio));
    char texto[80];
    std::snprintf(texto, sizeof texto, _("Tiempo = %f"), static_cast<double>(transcurrido));
    mensaje(texto, 1);
    fija_raton(1);
    GRaton::MuestraCursor();
}
