/*
 * Builds a row of pixels in which output k is the input byte at offset px_[k]. The offsets are
 * studied once, in blocks of 16, and the result serves each row sampled afterwards, so prepara
 * must run again if they change. Blocks whose offsets lie close together are done with byte
 * shuffles; the others, and the tail, go pixel by pixel with the same result.
 */
#include "geometry/muestreo.h"

#include <algorithm>

#include "platform/cpu.h"

#ifdef __SSE2__
#include <immintrin.h>

bool hay_ssse3() { return pc::vector_path(pc::VectorPath::Shuffles); }
#endif

void muestreo_fila::prepara() {
    barajar_ = false;
#ifdef __SSE2__
    barajar_ = hay_ssse3();
#endif
    for (int c = 0; c < n_ / 16; ++c) {
        trozo& t = trozos_[c];
        const int* p = &px_[16 * c];
        t.desde = *std::min_element(p, p + 16);
        // Offsets 10 to 30 give a span of 20, so two reads: offset 30 is 20 past the start, 0x80
        // in the first mask and 4 in the second, byte 10 + 16 + 4.
        const int tramo = *std::max_element(p, p + 16) - t.desde;
        t.junto = tramo < 16;
        t.doble = !t.junto && tramo < 32;
        // Bit 7 set: a zero from that read's shuffle.
        for (int k = 0; k < 16; ++k) {
            const int o = p[k] - t.desde;
            t.mascara[k] = static_cast<uint8_t>(t.doble && o >= 16 ? 0x80 : o);
            t.mascara2[k] = static_cast<uint8_t>(o >= 16 ? o - 16 : 0x80);
        }
    }
}

#ifdef __SSE2__
[[gnu::target("ssse3")]] void muestreo_fila::aplica_barajando(const uint8_t* in, int legibles, uint8_t* out) const {
    for (int c = 0; c < n_ / 16; ++c) {
        const trozo& t = trozos_[c];
        uint8_t* o = out + 16 * c;
        // The load takes 16 bytes even if fewer are needed, so a block starting at 300 with 310
        // readable goes pixel by pixel.
        if (t.junto && t.desde + 16 <= legibles) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + t.desde));
            // An aligned load: the masks must sit on 16-byte boundaries.
            const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(t.mascara));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, m));
        } else if (t.doble && t.desde + 32 <= legibles) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + t.desde));
            const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + t.desde + 16));
            const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(t.mascara));
            const __m128i m2 = _mm_load_si128(reinterpret_cast<const __m128i*>(t.mascara2));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(_mm_shuffle_epi8(v, m), _mm_shuffle_epi8(v2, m2)));
        } else {
            for (int k = 0; k < 16; ++k) o[k] = in[px_[16 * c + k]];
        }
    }
}
#endif

void muestreo_fila::aplica(const uint8_t* in, int legibles, uint8_t* out) const {
    int k = 0;
#ifdef __SSE2__
    if (barajar_) {
        aplica_barajando(in, legibles, out);
        // With 37 pixels the blocks cover 32 and the loop below does 5.
        k = n_ / 16 * 16;
    }
#else
    (void)legibles;
#endif
    for (; k < n_; ++k) out[k] = in[px_[k]];
}
