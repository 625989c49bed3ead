#include "geometry/zoom.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "geometry/comun.h"
#include "geometry/muestreo.h"
#include "input/graton.h"
#include "levels/histogr1.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/cpu.h"
#include "screen/buffer.h"
#include "screen/idioma.h"
#include "ui/barra.h"
#include "ui/ventana.h"

namespace {

using L = long double;

// 3.14 / 180 as the double the barrel profile is built with.
constexpr double kGrado = 3.14 / 180;

// [SECTION] choosing the destination

bool seleccion_vacia(const imagenes& i) {
    if (!rectangulo_trabajo(i).vacio()) return false;
    mensaje(_("La selección está vacía"), 1);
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
    limpiar(i2->buffer, kTamImagen, CLARO);
    imagen_selec(i2);
}

// [SECTION] sample points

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

// The bilinear zoom's columns: sample, what is left, one less that; and
// for each four of them where the zoom enlarges, the first sample and the
// byte shuffle that spreads m(a) .. m(a + 3) over the four.
struct columnas_bilineal {
    alignas(16) std::array<int, 336> a{};
    alignas(16) std::array<float, 336> e{}, ue{};
    alignas(16) std::array<uint8_t, 336 * 4> reparto{};
    bool agrupadas = false;
    // The same eight columns at a time: each one's m(c) as a lane of the
    // eight from its group's first sample.
    alignas(32) std::array<int32_t, 336> de_ocho{};
    bool ocho = false;
};

// [SECTION] processor paths
// Four lanes of single precision (the same rounding as one at a time), and
// byte shuffles where the processor has them (checked at run time).

#ifdef __SSE2__
// m(c) = arriba(c) (1 - e) + abajo(c) e for every c below `n` (and up to
// the next 16).
void mezcla_vertical(const uint8_t* arriba, const uint8_t* abajo, float ue, float e, float* m, int n) {
    const __m128 u4 = _mm_set1_ps(ue), e4 = _mm_set1_ps(e);
    const __m128i cero = _mm_setzero_si128();
    auto mezcla = [&](__m128i x, __m128i y) {
        return _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(x), u4), _mm_mul_ps(_mm_cvtepi32_ps(y), e4));
    };
    for (int c = 0; c < n; c += 16) {
        const __m128i b0 = _mm_load_si128(reinterpret_cast<const __m128i*>(arriba + c));
        const __m128i b1 = _mm_load_si128(reinterpret_cast<const __m128i*>(abajo + c));
        const __m128i bajo0 = _mm_unpacklo_epi8(b0, cero), alto0 = _mm_unpackhi_epi8(b0, cero);
        const __m128i bajo1 = _mm_unpacklo_epi8(b1, cero), alto1 = _mm_unpackhi_epi8(b1, cero);
        _mm_store_ps(m + c, mezcla(_mm_unpacklo_epi16(bajo0, cero), _mm_unpacklo_epi16(bajo1, cero)));
        _mm_store_ps(m + c + 4, mezcla(_mm_unpackhi_epi16(bajo0, cero), _mm_unpackhi_epi16(bajo1, cero)));
        _mm_store_ps(m + c + 8, mezcla(_mm_unpacklo_epi16(alto0, cero), _mm_unpacklo_epi16(alto1, cero)));
        _mm_store_ps(m + c + 12, mezcla(_mm_unpackhi_epi16(alto0, cero), _mm_unpackhi_epi16(alto1, cero)));
    }
}

// (1 - e) m1 + m2 e for the four columns from j, truncated.
inline __m128i mezcla4(const columnas_bilineal& k, int j, __m128 m1, __m128 m2) {
    const __m128 r = _mm_add_ps(_mm_mul_ps(_mm_load_ps(&k.ue[j]), m1), _mm_mul_ps(m2, _mm_load_ps(&k.e[j])));
    return _mm_cvttps_epi32(r);
}

inline void guarda16(uint8_t* out, __m128i v0, __m128i v1, __m128i v2, __m128i v3) {
    const __m128i o = _mm_packus_epi16(_mm_packs_epi32(v0, v1), _mm_packs_epi32(v2, v3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), o);
}

// The across mix of `n` columns (a multiple of 16), m(a) and m(a + 1)
// fetched one at a time.
void mezcla_horizontal(const columnas_bilineal& k, const float* m, uint8_t* out, int n) {
    auto cuatro = [&](int j) {
        const int* a = &k.a[j];
        const __m128 m1 = _mm_set_ps(m[a[3]], m[a[2]], m[a[1]], m[a[0]]);
        const __m128 m2 = _mm_set_ps(m[a[3] + 1], m[a[2] + 1], m[a[1] + 1], m[a[0] + 1]);
        return mezcla4(k, j, m1, m2);
    };
    for (int j = 0; j < n; j += 16) guarda16(out + j, cuatro(j), cuatro(j + 4), cuatro(j + 8), cuatro(j + 12));
}

// The same where the columns come four by four from m(a) .. m(a + 4).
[[gnu::target("ssse3")]] inline __m128i cuatro_agrupadas(const columnas_bilineal& k, const float* m, int j) {
    const __m128i r = _mm_load_si128(reinterpret_cast<const __m128i*>(&k.reparto[4 * j]));
    const float* p = m + k.a[j];
    const __m128 m1 = _mm_castsi128_ps(_mm_shuffle_epi8(_mm_castps_si128(_mm_loadu_ps(p)), r));
    const __m128 m2 = _mm_castsi128_ps(_mm_shuffle_epi8(_mm_castps_si128(_mm_loadu_ps(p + 1)), r));
    return mezcla4(k, j, m1, m2);
}

[[gnu::target("ssse3")]] void mezcla_horizontal_agrupada(const columnas_bilineal& k, const float* m, uint8_t* out,
                                                         int n) {
    for (int j = 0; j < n; j += 16)
        guarda16(out + j, cuatro_agrupadas(k, m, j), cuatro_agrupadas(k, m, j + 4), cuatro_agrupadas(k, m, j + 8),
                 cuatro_agrupadas(k, m, j + 12));
}

// Eight columns, m(a) .. m(a + 8) read twice and each lane's own picked.
[[gnu::target("avx2")]] inline __m256i ocho_agrupadas(const columnas_bilineal& k, const float* m, int j) {
    const __m256i i = _mm256_load_si256(reinterpret_cast<const __m256i*>(&k.de_ocho[j]));
    const float* p = m + k.a[j];
    const __m256 m1 = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p), i);
    const __m256 m2 = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p + 1), i);
    const __m256 r =
        _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(&k.ue[j]), m1), _mm256_mul_ps(m2, _mm256_loadu_ps(&k.e[j])));
    return _mm256_cvttps_epi32(r);
}

[[gnu::target("avx2")]] void mezcla_horizontal_ocho(const columnas_bilineal& k, const float* m, uint8_t* out, int n) {
    const __m256i orden = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
    for (int j = 0; j < n; j += 16) {
        // Narrowed lane by lane as guarda16 does, the quarters put back in order.
        const __m256i p = _mm256_packs_epi32(ocho_agrupadas(k, m, j), ocho_agrupadas(k, m, j + 8));
        const __m256i b = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(p, p), orden);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(b));
    }
}
#endif

}  // namespace

float factor_zoom(int s, int d) {
    // The 8087 divided at extended precision and rounded once, when the
    // factor was stored: 100 -> 40 gives the float just above 0.4.
    if (d == s) return 1.0f;
    const L q = static_cast<L>(std::abs(s - d)) / static_cast<L>(s);
    return static_cast<float>(d < s ? 1.0L - q : 1.0L + q);
}

// [SECTION] the scalings

void escala_vecino(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d, avance_zoom avance) {
    if (s.vacio() || d.vacio()) return;
    const int wd = d.ancho(), hd = d.alto();
    const float porcx = factor_zoom(s.ancho(), wd), porcy = factor_zoom(s.alto(), hd);
    // The quotients are truncated from extended precision, so a column
    // stands where 0.4 would put it only a hair away: k / porc is worked
    // once a column and once a row.
    std::array<int, 320> px;
    for (int k = 0; k < wd; ++k) px[k] = trunca(static_cast<L>(k) / porcx);
    const muestreo_fila columnas(px.data(), wd);
    const int base = s.x1 + s.y1 * 320;
    int py_antes = -1;
    for (int m = 0; m < hd; ++m) {
        if (avance != nullptr) avance(static_cast<float>(m) / static_cast<float>(hd));
        const int py = trunca(static_cast<L>(m) / porcy);
        const int fila = base + py * 320;
        uint8_t* out = destino + (d.y1 + m) * 320 + d.x1;
        // A source row drawn twice is the row above once more.
        if (py == py_antes) {
            std::memcpy(out, out - 320, static_cast<size_t>(wd));
            continue;
        }
        py_antes = py;
        if (fila + px[wd - 1] < kTamImagen) {
            columnas.aplica(fuente + fila, kTamImagen - fila, out);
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
    columnas_bilineal k;
    for (int j = 0; j < wd; ++j) {
        const muestra c = muestra_en(j, porx);
        k.a[j] = c.a;
        k.e[j] = c.e;
        k.ue[j] = c.uno_menos_e;
    }
#ifdef __SSE2__
    // Enlarging, four neighbouring columns sample at most four neighbouring
    // m(c): each lane picks its own out of one read.
    bool agrupadas = wd >= s.ancho() && hay_ssse3();
    for (int g = 0; agrupadas && g + 4 <= wd; g += 4)
        for (int q = 0; q < 4; ++q) {
            const int o = k.a[g + q] - k.a[g];
            agrupadas = agrupadas && o <= 3;
            for (int b = 0; b < 4; ++b) k.reparto[4 * (g + q) + b] = static_cast<uint8_t>(4 * o + b);
        }
    k.agrupadas = agrupadas;
    bool ocho = wd >= s.ancho() && pc::vector_path(pc::VectorPath::Samples);
    for (int g = 0; ocho && g + 8 <= wd; g += 8)
        for (int q = 0; q < 8; ++q) {
            k.de_ocho[g + q] = k.a[g + q] - k.a[g];
            ocho = ocho && k.de_ocho[g + q] <= 7;
        }
    k.ocho = ocho;
#endif
    // Where every column falls on a source column (halving, say), e = 0
    // and 1 - e = 1 make each mix the sample itself, exactly: a row that
    // falls on a source row too is a sampled row.
    bool enteras = true;
    for (int j = 0; j < wd; ++j) enteras = enteras && k.e[j] == 0.0f;
    const muestreo_fila muestras(k.a.data(), enteras ? wd : 0);
    // Each row is mixed down first, m(c) for every source column c it
    // needs, then across: the same single-precision steps as pixel by pixel.
    const int columnas = k.a[wd - 1] + 2;
    alignas(16) std::array<float, 336> m{};
    alignas(16) std::array<uint8_t, 336> arriba{}, abajo{};
    for (int i = 0; i < hd; ++i) {
        if (avance != nullptr) avance(static_cast<float>(i) / static_cast<float>(hd));
        const muestra my = muestra_en(i, pory);
        const int y = s.y1 + my.a;
        if ((y + 1) * 320 + s.x1 + columnas <= kTamImagen) {
            std::memcpy(arriba.data(), fuente + y * 320 + s.x1, static_cast<size_t>(columnas));
            std::memcpy(abajo.data(), fuente + (y + 1) * 320 + s.x1, static_cast<size_t>(columnas));
        } else {
            for (int c = 0; c < columnas; ++c) {
                arriba[c] = static_cast<uint8_t>(lee_xy(s.x1 + c, y, fuente));
                abajo[c] = static_cast<uint8_t>(lee_xy(s.x1 + c, y + 1, fuente));
            }
        }
        uint8_t* out = destino + (d.y1 + i) * 320 + d.x1;
        if (enteras && my.e == 0.0f) {
            muestras.aplica(arriba.data(), columnas, out);
            continue;
        }
        int j = 0;
#ifdef __SSE2__
        mezcla_vertical(arriba.data(), abajo.data(), my.uno_menos_e, my.e, m.data(), columnas);
        j = wd / 16 * 16;
        if (k.ocho) {
            mezcla_horizontal_ocho(k, m.data(), out, j);
        } else if (k.agrupadas) {
            mezcla_horizontal_agrupada(k, m.data(), out, j);
        } else {
            mezcla_horizontal(k, m.data(), out, j);
        }
#else
        for (int c = 0; c < columnas; ++c)
            m[c] = static_cast<float>(arriba[c]) * my.uno_menos_e + static_cast<float>(abajo[c]) * my.e;
#endif
        for (; j < wd; ++j)
            out[j] = static_cast<uint8_t>(static_cast<int>(k.ue[j] * m[k.a[j]] + m[k.a[j] + 1] * k.e[j]));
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
        const int py = trunca(static_cast<L>(m) / porcy);
        const L den = static_cast<L>(perfil[m]) + porcx;
        const double den_d = static_cast<double>(den);
        uint8_t* out = destino + (d.y1 + m) * 320 + d.x1;
        for (int k = 0; k < wd; ++k) {
            // The double quotient is within 1e-12 of the extended one: only
            // one that close to a whole number is divided again.
            const double cociente = k / den_d;
            const int px = lejos_de_entero(cociente) ? static_cast<int>(cociente) : trunca(static_cast<L>(k) / den);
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
    return trunca(std::cos(valor * static_cast<L>(3.14) / 180.0f) * radio + despl);
}

int seno(int valor, int radio, int despl) {
    return trunca(std::sin(valor * static_cast<L>(3.14) / 180.0f) * radio + despl);
}

bool zoom_vecino(imagenes* i1, imagenes* i2) {
    if (seleccion_vacia(*i1)) return false;
    elige_destino_claro(i2);
    pon_barra(_("Realizando zoom"));
    escala_vecino(i1->buffer, rectangulo_trabajo(*i1), i2->buffer, rectangulo_trabajo(*i2), fija_barra);
    quita_barra();
    return true;
}

bool zoom_raro(imagenes* i1, imagenes* i2) {
    if (seleccion_vacia(*i1)) return false;
    elige_destino_claro(i2);
    escala_raro(i1->buffer, rectangulo_trabajo(*i1), i2->buffer, rectangulo_trabajo(*i2));
    return true;
}

bool zoom_bilineal(imagenes* ima1, imagenes* ima2) {
    if (seleccion_vacia(*ima1)) return false;
    // The destination is not cleared: what lies outside the drawn
    // rectangle keeps its pixels.
    espera_clic(*ima2, 5, true);
    imagen_selec(ima2);
    pon_barra(_("Realzando zoom bilineal"));
    escala_bilineal(ima1->buffer, rectangulo_trabajo(*ima1), ima2->buffer, rectangulo_trabajo(*ima2), fija_barra);
    quita_barra();
    return true;
}

bool zoom_bilineal2(imagenes* ima1, imagenes* ima2) {
    if (seleccion_vacia(*ima1)) return false;
    espera_clic(*ima2, 5, false);
    imagen_selec(ima2);
    escala_bilineal2(ima1->buffer, rectangulo_trabajo(*ima1), ima2->buffer, rectangulo_trabajo(*ima2));
    return true;
}
