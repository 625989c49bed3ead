#include "filters/vectorial.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VECTORIAL_X86 1
#endif

namespace vectorial {

#if VECTORIAL_X86

#define AVX2 __attribute__((target("avx2,fma")))

bool disponible() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

namespace {

AVX2 inline __m256i carga(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
AVX2 inline void guarda(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
AVX2 inline __m256i constante(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }

// Unsigned a <= b, as all-ones bytes.
AVX2 inline __m256i menor_igual(__m256i a, __m256i b) { return _mm256_cmpeq_epi8(_mm256_max_epu8(a, b), b); }

// Bytes of the rounded, clamped sums of 32 pixels.
AVX2 inline __m256i redondea32(const float* s, __m256 tope, __m256* f) {
    const __m256 medio = _mm256_set1_ps(0.5f), uno = _mm256_set1_ps(1.0f), cero = _mm256_setzero_ps();
    __m256i e[4];
    for (int i = 0; i < 4; ++i) {
        const __m256 v = _mm256_loadu_ps(s + 8 * i);
        // floor(v + 0.5) without rounding v + 0.5: one more than floor(v)
        // when v is at least floor(v) + 0.5.
        const __m256 piso = _mm256_floor_ps(v);
        const __m256 arriba = _mm256_and_ps(_mm256_cmp_ps(v, _mm256_add_ps(piso, medio), _CMP_GE_OQ), uno);
        // max returns its second operand for not a number.
        __m256 r = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(piso, arriba), cero), tope);
        f[i] = r;
        e[i] = _mm256_cvttps_epi32(r);
    }
    const __m256i a = _mm256_packus_epi32(e[0], e[1]), b = _mm256_packus_epi32(e[2], e[3]);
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

AVX2 void sumas(const float* f, int ancho, const int* desp, const float* pesos, int n, float* s) {
    for (int j = 0; j < ancho; j += 32) {
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (int i = 0; i < n; ++i) {
            const float* q = f + j + desp[i];
            const __m256 w = _mm256_broadcast_ss(pesos + i);
            a0 = _mm256_fmadd_ps(_mm256_loadu_ps(q), w, a0);
            a1 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 8), w, a1);
            a2 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 16), w, a2);
            a3 = _mm256_fmadd_ps(_mm256_loadu_ps(q + 24), w, a3);
        }
        _mm256_storeu_ps(s + j, a0);
        _mm256_storeu_ps(s + j + 8, a1);
        _mm256_storeu_ps(s + j + 16, a2);
        _mm256_storeu_ps(s + j + 24, a3);
    }
}

AVX2 void redondea(const float* s, int ancho, int tope, uint8_t* dst, float* dstf) {
    const __m256 t = _mm256_set1_ps(static_cast<float>(tope));
    for (int j = 0; j < ancho; j += 32) {
        __m256 f[4];
        uint8_t bytes[32];
        guarda(bytes, redondea32(s + j, t, f));
        const int n = ancho - j < 32 ? ancho - j : 32;
        std::memcpy(dst + j, bytes, static_cast<size_t>(n));
        if (dstf == nullptr) continue;
        float fl[32];
        for (int i = 0; i < 4; ++i) _mm256_storeu_ps(fl + 8 * i, f[i]);
        std::memcpy(dstf + j, fl, sizeof(float) * static_cast<size_t>(n));
    }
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

// Per pixel, the largest t below 2^bits with at most `rango` of the n
// window values v[] below it: the value at index `rango` of the sorted
// window.
AVX2 inline __m256i selecciona(const __m256i* v, int n, int rango, int bits) {
    const __m256i limite = constante(rango);
    __m256i prefijo = _mm256_setzero_si256();
    for (int b = bits - 1; b >= 0; --b) {
        const __m256i t = _mm256_or_si256(prefijo, constante((1 << b) - 1));
        __m256i cuenta = _mm256_setzero_si256();
        for (int i = 0; i < n; ++i) cuenta = _mm256_sub_epi8(cuenta, menor_igual(v[i], t));
        const __m256i sobra = _mm256_cmpgt_epi8(cuenta, limite);
        prefijo = _mm256_or_si256(prefijo, _mm256_andnot_si256(sobra, constante(1 << b)));
    }
    return prefijo;
}

}  // namespace

AVX2 void mediana(const uint8_t* src, int ancho, const int* desp, int n, int bits, uint8_t* out) {
    __m256i v[128];
    for (int j = 0; j < ancho; j += 32) {
        for (int i = 0; i < n; ++i) v[i] = carga(src + j + desp[i]);
        guarda(out + j, selecciona(v, n, n / 2, bits));
    }
}

AVX2 void moda(const uint8_t* src, int ancho, const int* desp, int n, uint8_t* out) {
    if (n < 1) return;
    __m256i v[128];
    const __m256i uno = constante(1);
    for (int j = 0; j < ancho; j += 32) {
        for (int i = 0; i < n; ++i) v[i] = carga(src + j + desp[i]);
        __m256i mejor = v[0], cuenta_mejor = uno;
        for (int i = 1; i < n; ++i) {
            // How many times v[i] has been seen once it is counted.
            __m256i c = uno;
            for (int a = 0; a < i; ++a) c = _mm256_sub_epi8(c, _mm256_cmpeq_epi8(v[a], v[i]));
            const __m256i supera = _mm256_cmpgt_epi8(c, cuenta_mejor);
            mejor = _mm256_blendv_epi8(mejor, v[i], supera);
            cuenta_mejor = _mm256_max_epi8(cuenta_mejor, c);
        }
        guarda(out + j, mejor);
    }
}

AVX2 void k_vecinos(const uint8_t* src, int ancho, const int* desp, int n, int num, int bits, uint8_t* out) {
    __m256i d[128];
    const Divisor div = divisor(num > 1 ? num : 2);
    const __m256i cero = _mm256_setzero_si256(), necesarios = constante(num);
    for (int j = 0; j < ancho; j += 32) {
        const uint8_t* q = src + j;
        const __m256i c = carga(q);
        for (int i = 0; i < n; ++i) {
            const __m256i v = carga(q + desp[i]);
            d[i] = _mm256_or_si256(_mm256_subs_epu8(v, c), _mm256_subs_epu8(c, v));
        }
        // D, the distance of the last value taken; all nearer values are
        // taken, and the first ones at D in window order make up the count.
        const __m256i D = selecciona(d, n, num - 1, bits);
        __m256i faltan = necesarios;
        for (int i = 0; i < n; ++i)
            faltan = _mm256_add_epi8(faltan, _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(d[i], D), d[i]),
                                                              constante(-1)));
        __m256i tomados = cero, s_bajo = cero, s_alto = cero;
        for (int i = 0; i < n; ++i) {
            const __m256i cerca = _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(d[i], D), d[i]), constante(-1));
            const __m256i igual = _mm256_cmpeq_epi8(d[i], D);
            const __m256i toma_igual = _mm256_and_si256(igual, _mm256_cmpgt_epi8(faltan, tomados));
            tomados = _mm256_sub_epi8(tomados, igual);
            const __m256i v = _mm256_and_si256(_mm256_or_si256(cerca, toma_igual), carga(q + desp[i]));
            s_bajo = _mm256_add_epi16(s_bajo, _mm256_unpacklo_epi8(v, cero));
            s_alto = _mm256_add_epi16(s_alto, _mm256_unpackhi_epi8(v, cero));
        }
        if (num > 1) {
            s_bajo = divide(s_bajo, div);
            s_alto = divide(s_alto, div);
        }
        guarda(out + j, _mm256_packus_epi16(s_bajo, s_alto));
    }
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

#else

bool disponible() { return false; }
void a_flotantes(const uint8_t*, float*, int) { std::abort(); }
void sumas(const float*, int, const int*, const float*, int, float*) { std::abort(); }
void redondea(const float*, int, int, uint8_t*, float*) { std::abort(); }
void mediana3(const uint8_t*, int, uint8_t*) { std::abort(); }
void mediana(const uint8_t*, int, const int*, int, int, uint8_t*) { std::abort(); }
void moda(const uint8_t*, int, const int*, int, uint8_t*) { std::abort(); }
void k_vecinos(const uint8_t*, int, const int*, int, int, int, uint8_t*) { std::abort(); }
void media_caja(const uint16_t*, int, int, int, uint8_t*) { std::abort(); }

#endif

}  // namespace vectorial
