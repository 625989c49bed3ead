#include "geometry/muestreo.h"

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {

#ifdef __SSE2__
bool hay_ssse3() {
    static const bool si = __builtin_cpu_supports("ssse3");
    return si;
}

[[gnu::target("ssse3")]] void baraja(const uint8_t* in, const uint8_t* mascara, uint8_t* out) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mascara));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, m));
}
#endif

}  // namespace

void muestreo_fila::prepara() {
    barajar_ = false;
#ifdef __SSE2__
    barajar_ = hay_ssse3();
#endif
    for (int c = 0; c < n_ / 16; ++c) {
        trozo& t = trozos_[c];
        t.desde = px_[16 * c];
        t.junto = px_[16 * c + 15] - t.desde < 16;
        for (int k = 0; k < 16; ++k) t.mascara[k] = static_cast<uint8_t>(px_[16 * c + k] - t.desde);
    }
}

void muestreo_fila::aplica(const uint8_t* in, int legibles, uint8_t* out) const {
    int k = 0;
#ifdef __SSE2__
    if (barajar_) {
        for (; k + 16 <= n_; k += 16) {
            const trozo& t = trozos_[k / 16];
            if (t.junto && t.desde + 16 <= legibles) {
                baraja(in + t.desde, t.mascara, out + k);
            } else {
                for (int q = k; q < k + 16; ++q) out[q] = in[px_[q]];
            }
        }
    }
#else
    (void)legibles;
#endif
    for (; k < n_; ++k) out[k] = in[px_[k]];
}
