// Statistics and histogram equalisation of a picture's selection, and the
// steps the level operations share.
#include "levels/histogr1.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "levels/histogr.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "screen/sin_memoria.h"
#include "screen/vga256.h"
#include "ui/ventana.h"

const char* const kSeleccionVacia = N_("La selección está vacía: no hay niveles que tratar");

void fallo_fatal(const char* texto) {
    rechaza_sin_memoria(texto);
    closegraph();
    std::printf("%s", _(texto));
    std::fflush(stdout);
    std::exit(255);
}

rectangulo seleccion(const imagenes& i1) {
    return {i1.x11 - i1.x1, i1.y11 - i1.y1, i1.x22 - i1.x1, i1.y22 - i1.y1};
}

uint16_t pixeles(const rectangulo& r) {
    if (r.x2 <= r.x1 || r.y2 <= r.y1) return 0;
    return static_cast<uint16_t>((r.x2 - r.x1) * (r.y2 - r.y1));
}

uint16_t cuenta_seleccion(const imagenes& i1, uint16_t* H, const char* sin_memoria) {
    const rectangulo r = seleccion(i1);
    const uint16_t N = pixeles(r);
    if (N == 0) {
        mensaje(_(kSeleccionVacia), 0);
        return 0;
    }
    auto* copia = static_cast<uint8_t*>(farmalloc(N));
    if (copia == nullptr) fallo_fatal(sin_memoria);
    // A selection reaching past the picture is copied and counted only
    // where it lies on it.
    const unsigned n = getpant(i1.buffer, r.x1, r.y1, r.x2, r.y2, copia);
    if (n != 0) cuantosCOLasm(copia, H, static_cast<uint16_t>(std::min<unsigned>(n, N)));
    farfree(copia);
    if (n == 0) mensaje(_(kSeleccionVacia), 0);
    return static_cast<uint16_t>(std::min<unsigned>(n, N));
}

void acumula(uint16_t* H) {
    // Works in place and in rising order, since each sum needs the finished one before it: 3, 0, 5
    // becomes 3, 3, 8.
    for (int i = 1; i < COLORES; ++i) H[i] = static_cast<uint16_t>(H[i] + H[i - 1]);
}

void iguala_acumulados(const uint16_t* H, const uint16_t* T, int8_t* t) {
    const int n = COLORES;
    const uint16_t* fin = T + n;
    // The binary searches below are valid only on targets that never fall.
    const bool creciente = std::is_sorted(T, fin);
    for (int i = 0; i < n; ++i) {
        const uint16_t h = H[i];
        int j = 0;
        if (creciente) {
            // Distances fall up to the first target at or above h and rise
            // after it: the best is that one or the first of the run just
            // below it, which wins a tie.
            const int k = static_cast<int>(std::lower_bound(T, fin, h) - T);
            if (k == n) {
                // h is above every target, so the last value is nearest; the search finds the
                // first level that holds it.
                j = static_cast<int>(std::lower_bound(T, fin, T[n - 1]) - T);
            } else if (k > 0 && h - T[k - 1] <= T[k] - h) {
                // With targets 2, 4, 4, 9 and h = 5, k is 3; 4 is at distance 1 and 9 at distance
                // 4, so the first level holding 4 wins, which is 1.
                j = static_cast<int>(std::lower_bound(T, T + k, T[k - 1]) - T);
            } else {
                j = k;
            }
        } else {
            // Targets that wrapped past 16 bits: every level is tried.
            uint16_t mejor = static_cast<uint16_t>(std::labs(static_cast<long>(T[0]) - h));
            for (int c = 1; c < n; ++c) {
                const auto d = static_cast<uint16_t>(std::labs(static_cast<long>(T[c]) - h));
                // The strict comparison keeps the lower level on a tie.
                if (d < mejor) {
                    mejor = d;
                    j = c;
                }
            }
        }
        // Levels above 127 are stored as negative bytes (200 becomes -56), so a reader has to take
        // the entry as unsigned.
        t[i] = static_cast<int8_t>(static_cast<uint8_t>(j));
    }
}

void tabla_ecualizada(uint16_t* H, uint16_t N, int8_t* t) {
    // The flat target gives each level q pixels and hands the remainder out one by one from level
    // 1. With N = 1000 and 16 levels, q is 62 and r is 8: levels 1 to 8 add 63, the others 62, and
    // the last sum is exactly 1000. The remainder is below COLORES, so the steps after level 0 can
    // absorb it.
    const ldiv_t qr = std::ldiv(N, COLORES);
    const auto q = static_cast<uint16_t>(qr.quot);
    long r = qr.rem;
    uint16_t T[256];
    T[0] = q;
    for (int i = 1; i < COLORES; ++i) {
        T[i] = static_cast<uint16_t>(T[i - 1] + q + (r > 0 ? 1 : 0));
        if (r > 0) --r;
    }
    acumula(H);
    iguala_acumulados(H, T, t);
}

void tabla_lineal(float g, float o, int8_t* t) {
    for (int v = 0; v < COLORES; ++v) {
        // Clamping comes after the truncation: with 16 levels, g = 2 and o = -10, level 4 gives -2
        // and is held at 0, level 7 gives 4, and level 13 gives 16 and is held at 15.
        const int32_t x = std::clamp<int32_t>(trunca(v * static_cast<long double>(g) + o), 0, COLORES - 1);
        t[v] = static_cast<int8_t>(static_cast<uint8_t>(x));
    }
}

void mueve_seleccion(const imagenes& i1, imagenes* i2) {
    i2->x11 = static_cast<int16_t>(i2->x1 + (i1.x11 - i1.x1));
    // The right and bottom edges are measured from the far side of the slot, so the selection
    // keeps its size only if both slots are equally large.
    i2->x22 = static_cast<int16_t>(i2->x2 - (i1.x2 - i1.x22));
    i2->y11 = static_cast<int16_t>(i2->y1 + (i1.y11 - i1.y1));
    i2->y22 = static_cast<int16_t>(i2->y2 - (i1.y2 - i1.y22));
}

void escribe_resultado(const imagenes& i1, imagenes* i2, const int8_t* t) {
    limpiar(i2->buffer, kTamImagen, CLARO);
    const rectangulo r = seleccion(i1);
    cambioNiveles(t, i1.buffer, r.x1, r.y1, r.x2, r.y2, i2->buffer);
    mueve_seleccion(i1, i2);
}

void muestra_resultado(const imagenes& i1, const imagenes& i2, int cuales) {
    imagen_pon(i2, 1);
    if (cuales >= 1) histograma2(i2, 0);
    if (cuales >= 2) histograma2(i1, 0);
}

void entropia(imagenes* i1) {
    uint16_t H[257];
    const uint16_t N = cuenta_seleccion(*i1, H, N_("Error, No hay memoria al reservar en ecualizar"));
    if (N == 0) return;
    float suma = 0.0f;
    const long double log10_2 = std::log10(static_cast<long double>(2.0f));
    for (int i = 0; i < COLORES; ++i) {
        const auto p = static_cast<float>(H[i] / static_cast<long double>(N));
        if (p > 0.0001) suma = static_cast<float>(suma + (std::log10(static_cast<long double>(p)) / log10_2) * p);
    }
    char texto[48];
    // + 0.0f: a uniform selection reads 0.000000, not -0.000000.
    std::snprintf(texto, sizeof texto, _("Entropia = %f"), static_cast<double>(-suma + 0.0f));
    mensaje(texto, 0);
}

namespace {

// The sum of d[level] over pixels in order, each partial sum rounded to a
// float, as the coprocessor formed it (the sum of two floats rounded once
// to a float is the same whether formed in the extended format or in
// single precision), without a float addition a pixel. While the sum s
// stays in one binade [2^(e-1), 2^e) it is m u, m a whole number below
// 2^24 and u = 2^(e-24); adding d rounds m + d / u to the nearest whole
// number, which is m plus a whole step that depends on d alone unless d / u
// ends in exactly one half (a tie, settled by m's parity). So whole blocks
// of pixels add their steps as integers, in any order; a block with a tie,
// or one that would leave the binade, is added pixel by pixel.
class SumaEnOrden {
public:
    SumaEnOrden(const float* d, int menor, int mayor) : d_(d), menor_(menor), mayor_(mayor) {}

    void fila(const uint8_t* p, int n) {
        int i = 0;
        while (i < n) {
            if (!(s_ >= std::numeric_limits<float>::min())) {
                s_ += d_[p[i++]];   // zero or subnormal: one at a time
                continue;
            }
            int e;
            std::frexp(s_, &e);
            if (e != binade_) pasos(e);
            int64_t m = static_cast<int64_t>(static_cast<double>(s_) / u_);
            for (;;) {
                const int b = std::min(kBloque, n - i);
                if (b == 0) break;
                // A tie's step is the top itself: its block never passes.
                int32_t suma[4] = {0, 0, 0, 0};
                int j = 0;
                for (; j + 4 <= b; j += 4)
                    for (int k = 0; k < 4; ++k) suma[k] += paso_[p[i + j + k]];
                for (; j < b; ++j) suma[0] += paso_[p[i + j]];
                const int64_t total = int64_t{suma[0]} + suma[1] + suma[2] + suma[3];
                if (m + total >= kTope) break;
                m += total;
                i += b;
            }
            s_ = static_cast<float>(static_cast<double>(m) * u_);
            for (const int fin = std::min(i + kBloque, n); i < fin; ++i) s_ += d_[p[i]];
        }
    }

    float total() const { return s_; }

private:
    static constexpr int kBloque = 32;
    static constexpr int32_t kTope = int32_t{1} << 24;

    // The steps of binade e: d / u is exact in a double (u a power of 2).
    void pasos(int e) {
        binade_ = e;
        u_ = std::ldexp(1.0, e - 24);
        for (int v = 0; v < 256; ++v) {
            paso_[v] = kTope;   // never met, or a tie: taken one at a time
            if (v < menor_ || v > mayor_) continue;
            const double f = static_cast<double>(d_[v]) / u_;
            if (!(f < static_cast<double>(kTope))) continue;
            const double entero = std::floor(f), resto = f - entero;
            if (resto != 0.5) paso_[v] = static_cast<int32_t>(entero) + (resto > 0.5 ? 1 : 0);
        }
    }

    const float* d_;
    int menor_, mayor_;
    float s_ = 0.0f;
    int binade_ = std::numeric_limits<int>::min();   // no steps yet
    double u_ = 0.0;
    int32_t paso_[256];
};

}  // namespace

void media(imagenes i1, float* med, float* desviacion) {
    rectangulo r = seleccion(i1);
    // Only the part of the selection on the picture is read.
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::min(r.x2, 320);
    r.y2 = std::min(r.y2, 200);
    if (r.x2 <= r.x1 || r.y2 <= r.y1) {
        *med = 0.0f;
        *desviacion = 0.0f;
        return;
    }
    // Every partial sum of the levels is a whole number below 2^24 (at most
    // 64000 times 255), which a float holds exactly: the integer sum is the
    // float one.
    uint32_t enteros = 0;
    uint8_t menor = 255, mayor = 0;
#ifdef __SSE2__
    {
        __m128i sumas = _mm_setzero_si128(), bajo = _mm_set1_epi8(-1), alto = _mm_setzero_si128();
        for (int y = r.y1; y < r.y2; ++y) {
            const uint8_t* fila = i1.buffer + y * 320;
            int x = r.x1;
            for (; x + 16 <= r.x2; x += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fila + x));
                sumas = _mm_add_epi64(sumas, _mm_sad_epu8(v, _mm_setzero_si128()));
                bajo = _mm_min_epu8(bajo, v);
                alto = _mm_max_epu8(alto, v);
            }
            for (; x < r.x2; ++x) {
                enteros += fila[x];
                menor = std::min(menor, fila[x]);
                mayor = std::max(mayor, fila[x]);
            }
        }
        enteros += static_cast<uint32_t>(_mm_cvtsi128_si32(sumas) + _mm_cvtsi128_si32(_mm_srli_si128(sumas, 8)));
        alignas(16) uint8_t b[16], a[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(b), bajo);
        _mm_store_si128(reinterpret_cast<__m128i*>(a), alto);
        for (int k = 0; k < 16; ++k) {
            menor = std::min(menor, b[k]);
            mayor = std::max(mayor, a[k]);
        }
    }
#else
    for (int y = r.y1; y < r.y2; ++y) {
        const uint8_t* fila = i1.buffer + y * 320;
        for (int x = r.x1; x < r.x2; ++x) {
            enteros += fila[x];
            menor = std::min(menor, fila[x]);
            mayor = std::max(mayor, fila[x]);
        }
    }
#endif
    const auto cuenta = static_cast<float>(static_cast<int32_t>(r.y2 - r.y1) * (r.x2 - r.x1));
    const auto m = static_cast<float>(static_cast<float>(enteros) / static_cast<long double>(cuenta));
    *med = m;
    // Every byte value gets its term, so that no pixel reads past the table.
    float d[256];
    for (int v = 0; v < 256; ++v) {
        const long double e = v - static_cast<long double>(m);
        d[v] = static_cast<float>(e * e / cuenta);
    }
    SumaEnOrden suma(d, menor, mayor);
    for (int y = r.y1; y < r.y2; ++y) suma.fila(i1.buffer + y * 320 + r.x1, r.x2 - r.x1);
    *desviacion = static_cast<float>(std::sqrt(static_cast<long double>(suma.total())));
}

bool ecualiza(imagenes* i1, imagenes* i2) {
    uint16_t H[257];
    const uint16_t N = cuenta_seleccion(*i1, H, N_("Error, No hay memoria al reservar en ecualizar"));
    if (N == 0) return false;
    tabla_ecualizada(H, N, tabla);
    escribe_resultado(*i1, i2, tabla);
    return true;
}

void ecualizar1(imagenes* i1, imagenes* i2) {
    if (ecualiza(i1, i2)) muestra_resultado(*i1, *i2, 2);
}
