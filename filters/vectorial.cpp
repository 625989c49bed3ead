#include "filters/vectorial.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "platform/dos.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VECTORIAL_X86 1
#endif

namespace vectorial {

#if VECTORIAL_X86

#define AVX2 __attribute__((target("avx2,fma")))

bool disponible() { return pc::vector_path(pc::VectorPath::Filters); }

namespace {

AVX2 inline __m256i carga(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
AVX2 inline void guarda(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
AVX2 inline __m256i constante(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }

// Eight sums rounded and clamped, as floats. Clamped first: max returns its
// second operand, 0, for not a number. In 0..tope, c + 0.5 is exact or
// rounds to no other whole part, but for c just below 0.5, whose result is
// 0 anyway.
AVX2 inline __m256 redondea_r(__m256 v, __m256 tope) {
    const __m256 medio = _mm256_set1_ps(0.5f);
    const __m256 c = _mm256_min_ps(_mm256_max_ps(v, _mm256_setzero_ps()), tope);
    return _mm256_and_ps(_mm256_floor_ps(_mm256_add_ps(c, medio)), _mm256_cmp_ps(c, medio, _CMP_GE_OQ));
}
AVX2 inline __m256 redondea8(const float* s, __m256 tope) { return redondea_r(_mm256_loadu_ps(s), tope); }

// Thirty-two of them as bytes.
AVX2 inline __m256i bytes32(__m256 f0, __m256 f1, __m256 f2, __m256 f3) {
    const __m256i a = _mm256_packus_epi32(_mm256_cvttps_epi32(f0), _mm256_cvttps_epi32(f1));
    const __m256i b = _mm256_packus_epi32(_mm256_cvttps_epi32(f2), _mm256_cvttps_epi32(f3));
    return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// s div n for sixteen-bit s below 32768 and 2 <= n < 32768: the high half
// of s * m, m = 65536 div n + 1, is one too many at most.
struct Divisor {
    __m256i m, n;
};
AVX2 inline Divisor divisor(int n) {
    return {_mm256_set1_epi16(static_cast<short>(65536 / n + 1)), _mm256_set1_epi16(static_cast<short>(n))};
}
AVX2 inline __m256i divide(__m256i s, const Divisor& d) {
    const __m256i q = _mm256_mulhi_epu16(s, d.m);
    return _mm256_add_epi16(q, _mm256_cmpgt_epi16(_mm256_mullo_epi16(q, d.n), s));
}

}  // namespace

AVX2 void a_flotantes(const uint8_t* src, float* dst, int n) {
    for (int i = 0; i < n; i += 8) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
        _mm256_storeu_ps(dst + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b)));
    }
}

namespace {

// Sixty-four weighted sums from f + j on: eight in flight, since the
// multiply-adds of one sum wait on each other.
struct Sumas64 {
    __m256 a[8];
};

AVX2 inline Sumas64 suma64(const float* f, int j, const int* desp, const float* pesos, int n) {
    __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
    for (int i = 0; i < n; ++i) {
        const float* q = f + j + desp[i];
        const __m256 w = _mm256_broadcast_ss(pesos + i);
        a0 = _mm256_fmadd_ps(_mm256_loadu_ps(q), w, a0);
        a1 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 8), w, a1);
        a2 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 16), w, a2);
        a3 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 24), w, a3);
        a4 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 32), w, a4);
        a5 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 40), w, a5);
        a6 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 48), w, a6);
        a7 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 56), w, a7);
    }
    return {{a0, a1, a2, a3, a4, a5, a6, a7}};
}

}  // namespace

AVX2 void sumas(const float* f, int ancho, const int* desp, const float* pesos, int n, float* s) {
    for (int j = 0; j < ancho; j += 64) {
        const Sumas64 r = suma64(f, j, desp, pesos, n);
        for (int k = 0; k < 8; ++k) _mm256_storeu_ps(s + j + 8 * k, r.a[k]);
    }
}

namespace {

// Thirty-two rounded values to exactly `n` (up to 32) bytes or floats.
AVX2 inline void guarda_redondeados(__m256 f0, __m256 f1, __m256 f2, __m256 f3, int n, uint8_t* dst, float* dstf) {
    if (n >= 32) {
        if (dst != nullptr) guarda(dst, bytes32(f0, f1, f2, f3));
        if (dstf != nullptr) {
            _mm256_storeu_ps(dstf, f0);
            _mm256_storeu_ps(dstf + 8, f1);
            _mm256_storeu_ps(dstf + 16, f2);
            _mm256_storeu_ps(dstf + 24, f3);
        }
        return;
    }
    if (n <= 0) return;
    uint8_t bytes[32];
    float fl[32];
    guarda(bytes, bytes32(f0, f1, f2, f3));
    _mm256_storeu_ps(fl, f0);
    _mm256_storeu_ps(fl + 8, f1);
    _mm256_storeu_ps(fl + 16, f2);
    _mm256_storeu_ps(fl + 24, f3);
    if (dst != nullptr) std::memcpy(dst, bytes, static_cast<size_t>(n));
    if (dstf != nullptr) std::memcpy(dstf, fl, sizeof(float) * static_cast<size_t>(n));
}

}  // namespace

AVX2 void sumas_redondeadas(const float* f, int ancho, const int* desp, const float* pesos, int n, int tope, uint8_t* dst,
                            float* dstf) {
    const __m256 t = _mm256_set1_ps(static_cast<float>(tope));
    for (int j = 0; j < ancho; j += 64) {
        const Sumas64 r = suma64(f, j, desp, pesos, n);
        const __m256 a0 = r.a[0], a1 = r.a[1], a2 = r.a[2], a3 = r.a[3], a4 = r.a[4], a5 = r.a[5], a6 = r.a[6], a7 = r.a[7];
        guarda_redondeados(redondea_r(a0, t), redondea_r(a1, t), redondea_r(a2, t), redondea_r(a3, t), ancho - j,
                           dst != nullptr ? dst + j : nullptr, dstf != nullptr ? dstf + j : nullptr);
        guarda_redondeados(redondea_r(a4, t), redondea_r(a5, t), redondea_r(a6, t), redondea_r(a7, t), ancho - j - 32,
                           dst != nullptr ? dst + j + 32 : nullptr, dstf != nullptr ? dstf + j + 32 : nullptr);
    }
}

AVX2 void sumas2(const float* f, int ancho, int filas, int columnas, const float* pesos, float* s0, float* s1) {
    // Input row rho is kernel row rho for the upper output row and row
    // rho - 1 for the lower one: one load feeds both sums.
    for (int j = 0; j < ancho; j += 32) {
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, b0 = a0, b1 = a0, b2 = a0, b3 = a0;
        for (int rho = 0; rho <= filas; ++rho) {
            const float* fila = f + j + rho * 320;
            const float* wa = pesos + rho * columnas;
            const float* wb = wa - columnas;
            for (int c = 0; c < columnas; ++c) {
                const float* q = fila + c;
                const __m256 x0 = _mm256_loadu_ps(q), x1 = _mm256_loadu_ps(q + 8), x2 = _mm256_loadu_ps(q + 16),
                             x3 = _mm256_loadu_ps(q + 24);
                if (rho < filas) {
                    const __m256 w = _mm256_broadcast_ss(wa + c);
                    a0 = _mm256_fmadd_ps(x0, w, a0);
                    a1 = _mm256_fmadd_ps(x1, w, a1);
                    a2 = _mm256_fmadd_ps(x2, w, a2);
                    a3 = _mm256_fmadd_ps(x3, w, a3);
                }
                if (rho > 0) {
                    const __m256 w = _mm256_broadcast_ss(wb + c);
                    b0 = _mm256_fmadd_ps(x0, w, b0);
                    b1 = _mm256_fmadd_ps(x1, w, b1);
                    b2 = _mm256_fmadd_ps(x2, w, b2);
                    b3 = _mm256_fmadd_ps(x3, w, b3);
                }
            }
        }
        _mm256_storeu_ps(s0 + j, a0);
        _mm256_storeu_ps(s0 + j + 8, a1);
        _mm256_storeu_ps(s0 + j + 16, a2);
        _mm256_storeu_ps(s0 + j + 24, a3);
        _mm256_storeu_ps(s1 + j, b0);
        _mm256_storeu_ps(s1 + j + 8, b1);
        _mm256_storeu_ps(s1 + j + 16, b2);
        _mm256_storeu_ps(s1 + j + 24, b3);
    }
}

AVX2 void redondea(const float* s, int ancho, int tope, uint8_t* dst, float* dstf) {
    const __m256 t = _mm256_set1_ps(static_cast<float>(tope));
    for (int j = 0; j < ancho; j += 32)
        guarda_redondeados(redondea8(s + j, t), redondea8(s + j + 8, t), redondea8(s + j + 16, t),
                           redondea8(s + j + 24, t), ancho - j, dst != nullptr ? dst + j : nullptr,
                           dstf != nullptr ? dstf + j : nullptr);
}

namespace {

AVX2 inline void ordena2(__m256i& a, __m256i& b) {
    const __m256i t = _mm256_min_epu8(a, b);
    b = _mm256_max_epu8(a, b);
    a = t;
}
AVX2 inline __m256i med3(__m256i a, __m256i b, __m256i c) {
    return _mm256_max_epu8(_mm256_min_epu8(a, b), _mm256_min_epu8(_mm256_max_epu8(a, b), c));
}

}  // namespace

AVX2 void mediana3(const uint8_t* src, int ancho, uint8_t* out) {
    for (int j = 0; j < ancho; j += 32) {
        // Each column of three sorted; the median of the nine is the median
        // of the largest low, the middle middle and the smallest high.
        __m256i bajo[3], medio[3], alto[3];
        for (int c = 0; c < 3; ++c) {
            const uint8_t* q = src + j + c - 1;
            __m256i a = carga(q - 320), b = carga(q), d = carga(q + 320);
            ordena2(a, b);
            ordena2(b, d);
            ordena2(a, b);
            bajo[c] = a;
            medio[c] = b;
            alto[c] = d;
        }
        const __m256i b = _mm256_max_epu8(bajo[0], _mm256_max_epu8(bajo[1], bajo[2]));
        const __m256i a = _mm256_min_epu8(alto[0], _mm256_min_epu8(alto[1], alto[2]));
        guarda(out + j, med3(b, med3(medio[0], medio[1], medio[2]), a));
    }
}

namespace {

// Bytes as signed numbers in the same order, for the signed comparison.
AVX2 inline __m256i con_signo(__m256i v) { return _mm256_xor_si256(v, constante(0x80)); }

// Number of bits in which the 32 lanes' values between mn and mx may
// differ: above them all values between the two agree.
AVX2 inline int bits_variables(__m256i mn, __m256i mx) {
    alignas(32) uint8_t d[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(d), _mm256_xor_si256(mn, mx));
    unsigned o = 0;
    for (uint8_t b : d) o |= b;
    int r = 0;
    while (o >> r) ++r;
    return r;
}

// How many of the n values vs[] are above t, per lane (four counts in
// flight).
AVX2 inline __m256i cuenta_encima(const __m256i* vs, int n, __m256i t) {
    __m256i c0 = _mm256_setzero_si256(), c1 = c0, c2 = c0, c3 = c0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        c0 = _mm256_sub_epi8(c0, _mm256_cmpgt_epi8(vs[i], t));
        c1 = _mm256_sub_epi8(c1, _mm256_cmpgt_epi8(vs[i + 1], t));
        c2 = _mm256_sub_epi8(c2, _mm256_cmpgt_epi8(vs[i + 2], t));
        c3 = _mm256_sub_epi8(c3, _mm256_cmpgt_epi8(vs[i + 3], t));
    }
    for (; i < n; ++i) c0 = _mm256_sub_epi8(c0, _mm256_cmpgt_epi8(vs[i], t));
    return _mm256_add_epi8(_mm256_add_epi8(c0, c1), _mm256_add_epi8(c2, c3));
}

// Per pixel, the value at index `rango` of the sorted window: the largest
// t with at most `rango` of the n window values below it, built bit by bit
// from the top. vs[] holds the values con_signo, mn and mx bound them.
AVX2 inline __m256i selecciona(const __m256i* vs, int n, int rango, __m256i mn, __m256i mx) {
    const int r = bits_variables(mn, mx);
    const __m256i limite = constante(n - rango - 1);
    __m256i prefijo = _mm256_andnot_si256(constante((1 << r) - 1), mn);
    for (int b = r - 1; b >= 0; --b) {
        // Values above t = prefijo | (2^b - 1): more than n - rango - 1 of
        // them leave at most rango at or below t, so the bit is set.
        const __m256i t = con_signo(_mm256_or_si256(prefijo, constante((1 << b) - 1)));
        const __m256i pon = _mm256_cmpgt_epi8(cuenta_encima(vs, n, t), limite);
        prefijo = _mm256_or_si256(prefijo, _mm256_and_si256(pon, constante(1 << b)));
    }
    return prefijo;
}

}  // namespace

AVX2 void mediana(const uint8_t* src, int ancho, const int* desp, int n, uint8_t* out) {
    __m256i v[128];
    for (int j = 0; j < ancho; j += 32) {
        __m256i mn = constante(-1), mx = _mm256_setzero_si256();
        for (int i = 0; i < n; ++i) {
            const __m256i x = carga(src + j + desp[i]);
            mn = _mm256_min_epu8(mn, x);
            mx = _mm256_max_epu8(mx, x);
            v[i] = con_signo(x);
        }
        guarda(out + j, selecciona(v, n, n / 2, mn, mx));
    }
}

namespace {

// How many times v[i] has been seen once it is counted, against the best
// count so far: the first value to reach a count takes the lead.
AVX2 inline void cuenta_moda(const __m256i* v, int i, __m256i* mejor, __m256i* cuenta_mejor) {
    __m256i c = constante(1);
    for (int a = 0; a < i; ++a) c = _mm256_sub_epi8(c, _mm256_cmpeq_epi8(v[a], v[i]));
    *mejor = _mm256_blendv_epi8(*mejor, v[i], _mm256_cmpgt_epi8(c, *cuenta_mejor));
    *cuenta_mejor = _mm256_max_epi8(*cuenta_mejor, c);
}

AVX2 void moda9(const uint8_t* src, int ancho, const int* desp, uint8_t* out) {
    for (int j = 0; j < ancho; j += 32) {
        __m256i v[9];
#pragma GCC unroll 9
        for (int i = 0; i < 9; ++i) v[i] = carga(src + j + desp[i]);
        __m256i mejor = v[0], cuenta_mejor = constante(1);
#pragma GCC unroll 9
        for (int i = 1; i < 9; ++i) cuenta_moda(v, i, &mejor, &cuenta_mejor);
        guarda(out + j, mejor);
    }
}

}  // namespace

AVX2 void moda(const uint8_t* src, int ancho, const int* desp, int n, uint8_t* out) {
    if (n < 1) return;
    if (n == 9) return moda9(src, ancho, desp, out);
    __m256i v[128];
    for (int j = 0; j < ancho; j += 32) {
        for (int i = 0; i < n; ++i) v[i] = carga(src + j + desp[i]);
        __m256i mejor = v[0], cuenta_mejor = constante(1);
        for (int i = 1; i < n; ++i) cuenta_moda(v, i, &mejor, &cuenta_mejor);
        guarda(out + j, mejor);
    }
}

namespace {

// Sums of the values taken (all-ones bytes in toma) into 16-bit lanes.
AVX2 inline void suma_tomados(__m256i toma, __m256i v, __m256i* bajo, __m256i* alto) {
    const __m256i x = _mm256_and_si256(toma, v), cero = _mm256_setzero_si256();
    *bajo = _mm256_add_epi16(*bajo, _mm256_unpacklo_epi8(x, cero));
    *alto = _mm256_add_epi16(*alto, _mm256_unpackhi_epi8(x, cero));
}

}  // namespace

namespace {

// Sixteen-bit sums of the values taken to their truncated mean, as bytes.
AVX2 inline __m256i media_de(__m256i bajo, __m256i alto, int num, const Divisor& div) {
    if (num > 1) {
        bajo = divide(bajo, div);
        alto = divide(alto, div);
    }
    return _mm256_packus_epi16(bajo, alto);
}

// The 3 x 3 window: the place of each value in the order by distance
// (equal ones in window order) from its comparisons with the others; the
// first num are taken. desp[4] is the centre, at distance 0: no value
// after it is nearer. The sums are kept in 16-bit lanes of two pixels, the
// pair's sum and the odd one's.
AVX2 void vecinos9(const uint8_t* src, int ancho, const int* desp, int num, uint8_t* out) {
    const Divisor div = divisor(num > 1 ? num : 2);
    const __m256i cero = _mm256_setzero_si256(), limite = constante(num);
    for (int j = 0; j < ancho; j += 32) {
        const uint8_t* q = src + j;
        const __m256i c = carga(q);
        __m256i v[9], d[9], puesto[9];
#pragma GCC unroll 9
        for (int i = 0; i < 9; ++i) {
            v[i] = carga(q + desp[i]);
            d[i] = con_signo(_mm256_or_si256(_mm256_subs_epu8(v[i], c), _mm256_subs_epu8(c, v[i])));
            puesto[i] = constante(i);
        }
#pragma GCC unroll 9
        for (int i = 1; i < 9; ++i)
#pragma GCC unroll 9
            for (int a = 0; a < i; ++a) {
                if (a == 4) continue;
                const __m256i antes_lejos = _mm256_cmpgt_epi8(d[a], d[i]);
                puesto[i] = _mm256_add_epi8(puesto[i], antes_lejos);
                puesto[a] = _mm256_sub_epi8(puesto[a], antes_lejos);
            }
        __m256i pares = cero, impares = cero;
#pragma GCC unroll 9
        for (int i = 0; i < 9; ++i) {
            const __m256i x = _mm256_and_si256(_mm256_cmpgt_epi8(limite, puesto[i]), v[i]);
            pares = _mm256_add_epi16(pares, x);
            impares = _mm256_add_epi16(impares, _mm256_srli_epi16(x, 8));
        }
        // The even pixel's sum, below 2^16, is the pair's less the odd one's.
        __m256i par = _mm256_sub_epi16(pares, _mm256_slli_epi16(impares, 8));
        if (num > 1) {
            par = divide(par, div);
            impares = divide(impares, div);
        }
        guarda(out + j, _mm256_or_si256(par, _mm256_slli_epi16(impares, 8)));
    }
}

}  // namespace

AVX2 void k_vecinos(const uint8_t* src, int ancho, const int* desp, int n, int num, uint8_t* out) {
    if (n == 9) return vecinos9(src, ancho, desp, num, out);
    __m256i v[128], d[128];
    const Divisor div = divisor(num > 1 ? num : 2);
    const __m256i cero = _mm256_setzero_si256();
    for (int j = 0; j < ancho; j += 32) {
        const uint8_t* q = src + j;
        const __m256i c = carga(q);
        __m256i mx = cero;
        for (int i = 0; i < n; ++i) {
            v[i] = carga(q + desp[i]);
            const __m256i e = _mm256_or_si256(_mm256_subs_epu8(v[i], c), _mm256_subs_epu8(c, v[i]));
            mx = _mm256_max_epu8(mx, e);
            d[i] = con_signo(e);
        }
        // D, the distance of the last value taken: all nearer ones are
        // taken, and the first ones at D in window order make up num.
        const __m256i D = con_signo(selecciona(d, n, num - 1, cero, mx));
        __m256i faltan = constante(num), tomados = cero, s_bajo = cero, s_alto = cero;
        for (int i = 0; i < n; ++i) faltan = _mm256_add_epi8(faltan, _mm256_cmpgt_epi8(D, d[i]));
        for (int i = 0; i < n; ++i) {
            const __m256i igual = _mm256_cmpeq_epi8(d[i], D);
            const __m256i toma = _mm256_or_si256(_mm256_cmpgt_epi8(D, d[i]),
                                                 _mm256_and_si256(igual, _mm256_cmpgt_epi8(faltan, tomados)));
            tomados = _mm256_sub_epi8(tomados, igual);
            suma_tomados(toma, v[i], &s_bajo, &s_alto);
        }
        guarda(out + j, media_de(s_bajo, s_alto, num, div));
    }
}

AVX2 void columnas(uint16_t* cs, const uint8_t* entra, const uint8_t* sale, int n) {
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entra + j));
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cs + j));
        c = _mm256_add_epi16(c, _mm256_cvtepu8_epi16(e));
        if (sale != nullptr)
            c = _mm256_sub_epi16(c, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sale + j))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cs + j), c);
    }
    for (; j < n; ++j) cs[j] = static_cast<uint16_t>(cs[j] + entra[j] - (sale != nullptr ? sale[j] : 0));
}

AVX2 void media_caja(const uint16_t* cs, int ancho, int ventana, int n, uint8_t* out) {
    const Divisor div = divisor(n);
    for (int j = 0; j < ancho; j += 32) {
        __m256i a = _mm256_setzero_si256(), b = a;
        for (int t = 0; t < ventana; ++t) {
            a = _mm256_add_epi16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cs + j + t)));
            b = _mm256_add_epi16(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cs + j + t + 16)));
        }
        const __m256i p = _mm256_packus_epi16(divide(a, div), divide(b, div));
        guarda(out + j, _mm256_permute4x64_epi64(p, 0xD8));
    }
}

namespace {

// Per level v, a byte of 1 (or 0xFF) at v: a pixel as one count per level.
struct Unos {
    alignas(16) uint8_t uno[16][16], todo[16][16];
    constexpr Unos() : uno(), todo() {
        for (int v = 0; v < 16; ++v) {
            uno[v][v] = 1;
            todo[v][v] = 0xFF;
        }
    }
};
constexpr Unos kUnos{};

AVX2 inline __m128i carga16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

}  // namespace

AVX2 void moda16_atras(const uint8_t* fila, int n, uint8_t* atras) {
    __m128i d = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i uno = _mm_set1_epi8(1);
    for (int x = 0; x < n; ++x) {
        d = _mm_andnot_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(kUnos.todo[fila[x]])), _mm_adds_epu8(d, uno));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(atras + 16 * x), d);
    }
}

AVX2 void moda16_columnas(uint8_t* columnas, const uint8_t* entra, const uint8_t* sale, int n) {
    for (int x = 0; x < n; ++x) {
        __m128i c = _mm_add_epi8(carga16(columnas + 16 * x), _mm_load_si128(reinterpret_cast<const __m128i*>(kUnos.uno[entra[x]])));
        if (sale != nullptr) c = _mm_sub_epi8(c, _mm_load_si128(reinterpret_cast<const __m128i*>(kUnos.uno[sale[x]])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columnas + 16 * x), c);
    }
}

AVX2 void moda16_fila(const uint8_t* columnas, const uint8_t* const* atras, int k, int ancho, uint8_t* out) {
    __m128i cuenta = _mm_setzero_si128();
    for (int c = 0; c < k; ++c) cuenta = _mm_add_epi8(cuenta, carga16(columnas + 16 * c));
    const __m128i fuera = _mm_set1_epi8(static_cast<char>(k - 1)), todo = _mm_set1_epi8(static_cast<char>(0xFF));
    for (int j = 0; j < ancho; ++j) {
        if (j > 0)
            cuenta = _mm_add_epi8(_mm_sub_epi8(cuenta, carga16(columnas + 16 * (j - 1))), carga16(columnas + 16 * (j - 1 + k)));
        // One more than the window index of each level's last place: its
        // last row with it, and there the distance back from the window's
        // last column.
        const int e = 16 * (j + k - 1);
        __m128i ultima = _mm_setzero_si128();
        for (int f = 0; f < k; ++f) {
            const __m128i d = carga16(atras[f] + e);
            const __m128i dentro = _mm_cmpeq_epi8(_mm_subs_epu8(d, fuera), _mm_setzero_si128());
            const __m128i t = _mm_sub_epi8(_mm_set1_epi8(static_cast<char>((f + 1) * k)), d);
            ultima = _mm_max_epu8(ultima, _mm_and_si128(dentro, t));
        }
        // The highest count, and of those the earliest last place: the
        // smallest of 65535 - (count * 256 + 255 - ultima), first of two
        // halves of eight.
        const __m128i bajo = _mm_xor_si128(ultima, todo);   // 255 - ultima
        const __m128i c0 = _mm_unpacklo_epi8(bajo, cuenta), c1 = _mm_unpackhi_epi8(bajo, cuenta);
        const __m128i m0 = _mm_minpos_epu16(_mm_xor_si128(c0, todo)), m1 = _mm_minpos_epu16(_mm_xor_si128(c1, todo));
        const int v0 = _mm_extract_epi16(m0, 0), v1 = _mm_extract_epi16(m1, 0);
        out[j] = static_cast<uint8_t>(v1 < v0 ? 8 + _mm_extract_epi16(m1, 1) : _mm_extract_epi16(m0, 1));
    }
}

namespace {

// (2a + q) div 2q for eight of the sixteen sums, c where q is 0, in floats:
// both are exact, and a quotient that is not whole is 1/2q or more below the
// next whole number, far beyond the division's rounding.
AVX2 inline __m256i mitad(__m128i a16, __m128i q16, __m128i c16) {
    const __m256i a32 = _mm256_cvtepu16_epi32(a16), q32 = _mm256_cvtepu16_epi32(q16);
    const __m256 num = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_add_epi32(a32, a32), q32));
    const __m256 den = _mm256_cvtepi32_ps(_mm256_add_epi32(q32, q32));
    const __m256i v = _mm256_cvttps_epi32(_mm256_div_ps(num, den));
    return _mm256_blendv_epi8(v, _mm256_cvtepu16_epi32(c16), _mm256_cmpeq_epi32(q32, _mm256_setzero_si256()));
}

}  // namespace

AVX2 void sigma(const uint8_t* src, int ancho, const int* desp, int n, const int16_t* d, uint8_t* out) {
    const __m256i unos = _mm256_set1_epi16(1);
    for (int j = 0; j < ancho; j += 16) {
        const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j)));
        const __m256i dj = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
        __m256i a = _mm256_setzero_si256(), q = a;
        for (int i = 0; i < n; ++i) {
            const __m256i w = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j + desp[i])));
            const __m256i fuera = _mm256_cmpgt_epi16(_mm256_abs_epi16(_mm256_sub_epi16(w, c)), dj);
            a = _mm256_add_epi16(a, _mm256_andnot_si256(fuera, w));   // below 2^16, as unsigned
            q = _mm256_add_epi16(q, _mm256_andnot_si256(fuera, unos));
        }
        const __m256i lo = mitad(_mm256_castsi256_si128(a), _mm256_castsi256_si128(q), _mm256_castsi256_si128(c));
        const __m256i hi = mitad(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(q, 1), _mm256_extracti128_si256(c, 1));
        const __m256i bytes16 = _mm256_permute4x64_epi64(_mm256_packus_epi32(lo, hi), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i b = _mm_packus_epi16(_mm256_castsi256_si128(bytes16), _mm256_extracti128_si256(bytes16, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), b);
    }
}

namespace {

// The generator's state after k steps from s is A[k] s + C[k].
struct Saltos {
    uint32_t a[17], c[17];
    constexpr Saltos() : a(), c() {
        a[0] = 1;
        c[0] = 0;
        for (int k = 1; k <= 16; ++k) {
            a[k] = dos::rand_step(a[k - 1]) - dos::rand_step(0);   // a times a[k - 1]
            c[k] = dos::rand_step(c[k - 1]);
        }
    }
    uint32_t tras(uint32_t s, int k) const { return a[k] * s + c[k]; }
};
constexpr Saltos kSaltos{};

// Sixteen states (the first eight in e0) to the positions of the eight
// draws they make: values in even states give x = v * 320 div 32768 (the
// high half of v * 640), odd ones y likewise with 400, and x + 320 y. The
// lanes come as draws 0 1 4 5 2 3 6 7.
AVX2 inline __m256i posiciones(__m256i e0, __m256i e1) {
    const __m256i valor = _mm256_set1_epi32(0x7FFF0000);   // bits 16..30, the value, in the high halves
    const __m256i escala = _mm256_setr_epi16(0, 640, 0, 400, 0, 640, 0, 400, 0, 640, 0, 400, 0, 640, 0, 400);
    const __m256i fila = _mm256_setr_epi16(0, 1, 0, 320, 0, 1, 0, 320, 0, 1, 0, 320, 0, 1, 0, 320);
    const __m256i a = _mm256_madd_epi16(_mm256_mulhi_epu16(_mm256_and_si256(e0, valor), escala), fila);
    const __m256i b = _mm256_madd_epi16(_mm256_mulhi_epu16(_mm256_and_si256(e1, valor), escala), fila);
    return _mm256_hadd_epi32(a, b);
}
AVX2 inline __m256i en_orden(__m256i pos) { return _mm256_permute4x64_epi64(pos, _MM_SHUFFLE(3, 1, 2, 0)); }

// Free positions from which a draw takes one often enough for a branch on
// it to be a guess.
constexpr long kMuchasLibres = 3200;

}  // namespace

AVX2 long sorteo(uint32_t* estado, uint32_t* mapa, long libres, long cuantas, long limite, int32_t* halladas,
                 int* ultima) {
    if (cuantas <= 0) return 0;
    const Saltos& j = kSaltos;
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.a + 1));
    const __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.c + 1));
    const __m256i a9 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.a + 9));
    const __m256i c9 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.c + 9));
    const __m256i treinta_y_uno = _mm256_set1_epi32(31), unos = _mm256_set1_epi32(1);
    constexpr int kBloque = 256;
    alignas(32) int32_t pos[kBloque];
    uint32_t s = *estado;
    long hechas = 0, fallos = 0;
    // The state after draw k of those made from state t.
    auto tras = [&](uint32_t t, int k) {
        for (int b = 0; b < k / 8; ++b) t = j.tras(t, 16);
        return j.tras(t, 2 * (k % 8 + 1));
    };
    // The draws p[0..n), made from state t, looked at one by one in order;
    // true when one of them ends the search.
    auto una_a_una = [&](const int32_t* p, int n, uint32_t t) {
        for (int k = 0; k < n; ++k) {
            const uint32_t q = static_cast<uint32_t>(p[k]), b = 1u << (q & 31);
            uint32_t& w = mapa[q >> 5];
            if (!(w & b)) {
                w |= b;
                halladas[hechas++] = p[k];
                fallos = 0;
                if (hechas == cuantas) {
                    *estado = tras(t, k);
                    return true;
                }
            } else if (++fallos == limite) {
                *ultima = p[k];
                *estado = tras(t, k);
                return true;
            }
        }
        return false;
    };
    for (;;) {
        const long quedan = libres - hechas;
        // The draws are made a block ahead, then looked at in order.
        uint32_t t = s;
        for (int b = 0; b < kBloque; b += 8) {
            const __m256i base = _mm256_set1_epi32(static_cast<int>(t));
            const __m256i e0 = _mm256_add_epi32(_mm256_mullo_epi32(base, a1), c1);
            const __m256i e1 = _mm256_add_epi32(_mm256_mullo_epi32(base, a9), c9);
            _mm256_store_si256(reinterpret_cast<__m256i*>(pos + b), en_orden(posiciones(e0, e1)));
            t = j.tras(t, 16);
        }
        if (quedan >= kMuchasLibres) {
            // Many free: about every other draw takes one, and a branch on
            // it would be a guess; each draw is taken or not without one.
            // Neither end can come before the search has taken all it wants
            // or missed as often as it may: up to there no draw asks.
            const int seguras = static_cast<int>(std::min<long>({kBloque, cuantas - hechas, limite - fallos}));
            int ultima_tomada = -1;
            for (int d = 0; d < seguras; ++d) {
                const uint32_t q = static_cast<uint32_t>(pos[d]), b = 1u << (q & 31);
                const uint32_t w = mapa[q >> 5];
                const bool libre = (w & b) == 0;
                mapa[q >> 5] = w | b;
                halladas[hechas] = pos[d];
                hechas += libre;
                ultima_tomada = libre ? d : ultima_tomada;
            }
            if (hechas == cuantas) {
                // All taken: the search ended at the draw of the last.
                *estado = tras(s, ultima_tomada);
                return hechas;
            }
            fallos = ultima_tomada < 0 ? fallos + seguras : seguras - 1 - ultima_tomada;
            if (fallos == limite) {
                *ultima = pos[seguras - 1];
                *estado = tras(s, seguras - 1);
                return hechas;
            }
            if (seguras < kBloque && una_a_una(pos + seguras, kBloque - seguras, tras(s, seguras - 1))) return hechas;
        } else {
            // Few free: most runs of eight draws find none, told by one
            // gather; the others are taken one by one.
            for (int g = 0; g < kBloque; g += 8) {
                const __m256i q = _mm256_load_si256(reinterpret_cast<const __m256i*>(pos + g));
                const __m256i w = _mm256_i32gather_epi32(reinterpret_cast<const int*>(mapa), _mm256_srli_epi32(q, 5), 4);
                if (_mm256_testc_si256(_mm256_srlv_epi32(w, _mm256_and_si256(q, treinta_y_uno)), unos) &&
                    fallos + 8 < limite) {
                    fallos += 8;
                    continue;
                }
                uint32_t antes = s;   // the state before draw g
                for (int b = 0; b < g; b += 8) antes = j.tras(antes, 16);
                if (una_a_una(pos + g, 8, antes)) return hechas;
            }
        }
        s = t;
    }
}

#else

bool disponible() { return false; }
void a_flotantes(const uint8_t*, float*, int) { std::abort(); }
void sumas(const float*, int, const int*, const float*, int, float*) { std::abort(); }
void sumas2(const float*, int, int, int, const float*, float*, float*) { std::abort(); }
void redondea(const float*, int, int, uint8_t*, float*) { std::abort(); }
void sumas_redondeadas(const float*, int, const int*, const float*, int, int, uint8_t*, float*) { std::abort(); }
long sorteo(uint32_t*, uint32_t*, long, long, long, int32_t*, int*) { std::abort(); }
void sigma(const uint8_t*, int, const int*, int, const int16_t*, uint8_t*) { std::abort(); }
void moda16_atras(const uint8_t*, int, uint8_t*) { std::abort(); }
void moda16_columnas(uint8_t*, const uint8_t*, const uint8_t*, int) { std::abort(); }
void moda16_fila(const uint8_t*, const uint8_t* const*, int, int, uint8_t*) { std::abort(); }
void mediana3(const uint8_t*, int, uint8_t*) { std::abort(); }
void mediana(const uint8_t*, int, const int*, int, uint8_t*) { std::abort(); }
void moda(const uint8_t*, int, const int*, int, uint8_t*) { std::abort(); }
void k_vecinos(const uint8_t*, int, const int*, int, int, uint8_t*) { std::abort(); }
void columnas(uint16_t*, const uint8_t*, const uint8_t*, int) { std::abort(); }
void media_caja(const uint16_t*, int, int, int, uint8_t*) { std::abort(); }

#endif

}  // namespace vectorial
