#include "geometry/zoom.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "filters/filtros.h"
#include "input/graton.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "ui/barra.h"
#include "ui/ventana.h"

namespace {

using L = long double;

// 3.14 / 180 as the double the barrel profile is built with.
constexpr double kGrado = 3.14 / 180;

bool seleccion_vacia(const imagenes& i) {
    if (!rectangulo_trabajo(i).vacio()) return false;
    mensaje("La selección está vacía", 1);
    return true;
}

// Waits for the left click that starts the rectangle, the pointer kept on
// the destination picture (less `margen` on the right and bottom).
void espera_clic(const imagenes& i2, int margen, bool muestra) {
    GRaton::FijaLimites(static_cast<unsigned>(i2.x1), static_cast<unsigned>(i2.y1),
                        static_cast<unsigned>(i2.x2 - margen), static_cast<unsigned>(i2.y2 - margen));
    do {
        if (muestra) GRaton::MuestraCursor();
    } while (!GRaton::EstadoBoton(GRaton::Izquierdo));
}

// The nearest and barrel zooms clear the destination before it is drawn.
void elige_destino_claro(imagenes* i2) {
    espera_clic(*i2, 0, true);
    GRaton::FijaLimites(0, 0, static_cast<unsigned>(getmaxx()), static_cast<unsigned>(getmaxy()));
    GRaton::OcultaCursor();
    limpiar(i2->buffer, 64000, CLARO);
    imagen_selec(i2);
}

// Sample positions of the bilinear zooms along one side: the whole part of
// n / porc and what is left, all floats.
struct muestra {
    int a;
    float e, uno_menos_e;
};
muestra muestra_en(int n, float porc) {
    const float f = static_cast<float>(n) / porc;
    const int a = static_cast<int>(std::floor(f));
    const float e = f - static_cast<float>(a);
    return {a, e, 1.0f - e};
}

}  // namespace

float factor_zoom(int s, int d) {
    // The 8087 divided at extended precision and rounded once, when the
    // factor was stored: 100 -> 40 gives the float just above 0.4.
    if (d == s) return 1.0f;
    const L q = static_cast<L>(std::abs(s - d)) / static_cast<L>(s);
    return static_cast<float>(d < s ? 1.0L - q : 1.0L + q);
}

void escala_vecino(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d, avance_zoom avance) {
    if (s.vacio() || d.vacio()) return;
    const int wd = d.ancho(), hd = d.alto();
    const float porcx = factor_zoom(s.ancho(), wd), porcy = factor_zoom(s.alto(), hd);
    // The quotients are truncated from extended precision, so a column
    // stands where 0.4 would put it only a hair away: k / porc is worked
    // once a column and once a row.
    std::array<int, 320> px;
    for (int k = 0; k < wd; ++k) px[k] = static_cast<int>(static_cast<L>(k) / porcx);
    const int base = s.x1 + s.y1 * 320;
    for (int m = 0; m < hd; ++m) {
        if (avance != nullptr) avance(static_cast<float>(m) / static_cast<float>(hd));
        const int py = static_cast<int>(static_cast<L>(m) / porcy);
        const int fila = base + py * 320;
        uint8_t* out = destino + (d.y1 + m) * 320 + d.x1;
        if (fila + px[wd - 1] < 64000) {
            const uint8_t* in = fuente + fila;
            for (int k = 0; k < wd; ++k) out[k] = in[px[k]];
        } else {
            for (int k = 0; k < wd; ++k) out[k] = static_cast<uint8_t>(lee_xy(s.x1 + px[k], s.y1 + py, fuente));
        }
    }
}

void escala_bilineal(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d, avance_zoom avance) {
    if (s.vacio() || d.vacio()) return;
    const int wd = d.ancho(), hd = d.alto();
    const float porx = static_cast<float>(wd) / static_cast<float>(s.ancho());
    const float pory = static_cast<float>(hd) / static_cast<float>(s.alto());
    std::array<muestra, 320> mx;
    for (int j = 0; j < wd; ++j) mx[j] = muestra_en(j, porx);
    // Each row is mixed down first, m(c) for every source column c it
    // needs, then across: the same float steps as pixel by pixel.
    const int columnas = mx[wd - 1].a + 2;
    std::array<float, 322> m;
    std::array<uint8_t, 322> arriba, abajo;
    for (int i = 0; i < hd; ++i) {
        if (avance != nullptr) avance(static_cast<float>(i) / static_cast<float>(hd));
        const muestra my = muestra_en(i, pory);
        const int y = s.y1 + my.a;
        const uint8_t* f0 = fuente + y * 320 + s.x1;
        const uint8_t* f1 = f0 + 320;
        if ((y + 1) * 320 + s.x1 + columnas > 64000) {
            for (int c = 0; c < columnas; ++c) {
                arriba[c] = static_cast<uint8_t>(lee_xy(s.x1 + c, y, fuente));
                abajo[c] = static_cast<uint8_t>(lee_xy(s.x1 + c, y + 1, fuente));
            }
            f0 = arriba.data();
            f1 = abajo.data();
        }
        for (int c = 0; c < columnas; ++c)
            m[c] = static_cast<float>(f0[c]) * my.uno_menos_e + static_cast<float>(f1[c]) * my.e;
        uint8_t* out = destino + (d.y1 + i) * 320 + d.x1;
        for (int j = 0; j < wd; ++j) {
            const muestra& c = mx[j];
            out[j] = static_cast<uint8_t>(static_cast<int>(c.uno_menos_e * m[c.a] + m[c.a + 1] * c.e));
        }
    }
}

void escala_raro(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d) {
    if (s.vacio() || d.vacio()) return;
    const int wd = d.ancho(), hd = d.alto();
    float porcx = factor_zoom(s.ancho(), wd);
    const float porcy = factor_zoom(s.alto(), hd);
    const float q = static_cast<float>(porcx / 3.0L);
    porcx = static_cast<float>(porcx - static_cast<L>(q));
    // Rows where the profile is 0 show one and a half times the source
    // width; where it reaches q, the whole ratio.
    const int a = 180 / hd;
    std::array<float, 200> perfil;
    for (int i = 0; i < hd; ++i)
        perfil[i] = static_cast<float>(std::sin(static_cast<L>(a) * kGrado * i) * static_cast<L>(q));
    for (int m = 0; m < hd; ++m) {
        const int py = static_cast<int>(static_cast<L>(m) / porcy);
        const L den = static_cast<L>(perfil[m]) + porcx;
        uint8_t* out = destino + (d.y1 + m) * 320 + d.x1;
        for (int k = 0; k < wd; ++k) {
            const int px = static_cast<int>(static_cast<L>(k) / den);
            out[k] = static_cast<uint8_t>(lee_xy(s.x1 + px, s.y1 + py, fuente));
        }
    }
}

void escala_bilineal2(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d) {
    if (s.vacio() || d.vacio()) return;
    const float porx = static_cast<float>(d.ancho()) / static_cast<float>(s.ancho());
    const float pory = static_cast<float>(d.alto()) / static_cast<float>(s.alto());
    auto sm = [&](int a, int b) { return static_cast<float>(lee_xy(s.x1 + a, s.y1 + b, fuente)); };
    for (int i = 0; i < d.alto(); ++i) {
        const float fy = static_cast<float>(i) / pory;
        const int ay = static_cast<int>(std::floor(fy));
        for (int j = 0; j < d.ancho(); ++j) {
            const float fx = static_cast<float>(j) / porx;
            const int ax = static_cast<int>(std::floor(fx));
            const float x0 = static_cast<float>(ax), x1 = static_cast<float>(ax + 1);
            const float arriba = recta2(x0, sm(ax, ay), x1, sm(ax + 1, ay), fx);
            const float abajo = recta2(x0, sm(ax, ay + 1), x1, sm(ax + 1, ay + 1), fx);
            const float v = recta2(static_cast<float>(ay), arriba, static_cast<float>(ay + 1), abajo, fy);
            push_xy(d.x1 + j, d.y1 + i, destino, static_cast<uint8_t>(static_cast<int>(v)));
        }
    }
}

float recta2(float temp1, float temp2, float temp3, float temp4, float val) {
    // Every step is stored as a float.
    const float b = temp1 == temp3 ? 0.0f : (temp4 * temp1 - temp2 * temp3) / (temp1 - temp3);
    float a = 0.0f;
    if (temp1 != 0.0f) {
        a = (temp2 - b) / temp1;
    } else if (temp3 != 0.0f) {
        a = (temp4 - b) / temp3;
    }
    return a * val + b;
}

int coseno(int valor, int radio, int despl) {
    return static_cast<int>(std::cos(valor * static_cast<L>(3.14) / 180.0f) * radio + despl);
}

int seno(int valor, int radio, int despl) {
    return static_cast<int>(std::sin(valor * static_cast<L>(3.14) / 180.0f) * radio + despl);
}

void zoom_vecino(imagenes* i1, imagenes* i2) {
    if (seleccion_vacia(*i1)) return;
    elige_destino_claro(i2);
    pon_barra("Realizando zoom");
    escala_vecino(i1->buffer, rectangulo_trabajo(*i1), i2->buffer, rectangulo_trabajo(*i2), fija_barra);
    quita_barra();
}

void zoom_raro(imagenes* i1, imagenes* i2) {
    if (seleccion_vacia(*i1)) return;
    elige_destino_claro(i2);
    escala_raro(i1->buffer, rectangulo_trabajo(*i1), i2->buffer, rectangulo_trabajo(*i2));
}

void zoom_bilineal(imagenes* ima1, imagenes* ima2) {
    if (seleccion_vacia(*ima1)) return;
    // The destination is not cleared: what lies outside the drawn
    // rectangle keeps its pixels.
    espera_clic(*ima2, 5, true);
    imagen_selec(ima2);
    pon_barra("Realzando zoom bilineal");
    escala_bilineal(ima1->buffer, rectangulo_trabajo(*ima1), ima2->buffer, rectangulo_trabajo(*ima2), fija_barra);
    quita_barra();
}

void zoom_bilineal2(imagenes* ima1, imagenes* ima2) {
    if (seleccion_vacia(*ima1)) return;
    espera_clic(*ima2, 5, false);
    imagen_selec(ima2);
    escala_bilineal2(ima1->buffer, rectangulo_trabajo(*ima1), ima2->buffer, rectangulo_trabajo(*ima2));
}
