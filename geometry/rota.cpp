#include "geometry/rota.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Each operation is the double loop over the working rectangle, rows
// i = Y1 .. Y2 - 1 and columns j = X1 .. X2 - 1 (E - 1 for those that turn
// columns into rows), copying source (j, i) to its place; written a row or
// a block at a time, with the same result.

namespace {

// A picture has 200 rows: source columns from 200 on have nowhere to go.
int hasta_200(const rectangulo& r) { return std::min(r.x2, 200); }

// n bytes of `in` written backwards from `fin` down (fin[-1] = in[0]).
void invierte(const uint8_t* in, uint8_t* fin, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t v;
        std::memcpy(&v, in + k, 8);
        v = __builtin_bswap64(v);
        std::memcpy(fin - k - 8, &v, 8);
    }
    for (; k < n; ++k) fin[-k - 1] = in[k];
}

#ifdef __SSE2__
// The 16 x 16 bytes at `in` (rows 320 apart) turned about the diagonal:
// row t of the result is column t of the block. Four rounds of
// interleaving, bytes, then pairs, quads and halves.
void traspone16(const uint8_t* in, __m128i r[16]) {
    __m128i u[16];
    for (int t = 0; t < 16; ++t) r[t] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + t * 320));
    for (int t = 0; t < 8; ++t) {
        u[2 * t] = _mm_unpacklo_epi8(r[2 * t], r[2 * t + 1]);
        u[2 * t + 1] = _mm_unpackhi_epi8(r[2 * t], r[2 * t + 1]);
    }
    for (int t = 0; t < 4; ++t)
        for (int q = 0; q < 2; ++q) {
            r[4 * t + 2 * q] = _mm_unpacklo_epi16(u[4 * t + q], u[4 * t + q + 2]);
            r[4 * t + 2 * q + 1] = _mm_unpackhi_epi16(u[4 * t + q], u[4 * t + q + 2]);
        }
    for (int t = 0; t < 2; ++t)
        for (int q = 0; q < 4; ++q) {
            u[8 * t + 2 * q] = _mm_unpacklo_epi32(r[8 * t + q], r[8 * t + q + 4]);
            u[8 * t + 2 * q + 1] = _mm_unpackhi_epi32(r[8 * t + q], r[8 * t + q + 4]);
        }
    for (int q = 0; q < 8; ++q) {
        r[2 * q] = _mm_unpacklo_epi64(u[q], u[q + 8]);
        r[2 * q + 1] = _mm_unpackhi_epi64(u[q], u[q + 8]);
    }
}

// The 16 bytes in reverse order.
__m128i invierte16(__m128i x) {
    x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
    x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}
#endif

// Source columns j = x1 .. e - 1 of rows y1 .. y2 - 1 land one a row of the
// destination: source (j, i) goes to row fila(j), column col(i), starting
// at fila0 and col0 and going up (the `Baja` flags) or down from there.
template <bool FilaBaja, bool ColBaja>
void a_columnas(const uint8_t* src, uint8_t* dst, const rectangulo r, int e, int fila0, int col0) {
    const int x1 = r.x1, y1 = r.y1, y2 = r.y2;
    auto fila = [=](int j) { return FilaBaja ? fila0 - (j - x1) : fila0 + (j - x1); };
    auto col = [=](int i) { return ColBaja ? col0 - (i - y1) : col0 + (i - y1); };
    auto pixel = [&](int j, int i) { dst[fila(j) * 320 + col(i)] = src[i * 320 + j]; };
    int i = y1;
#ifdef __SSE2__
    // Blocks of 16 x 16 turned in registers.
    for (; i + 16 <= y2; i += 16) {
        const int c = ColBaja ? col(i + 15) : col(i);
        int j = x1;
        for (; j + 16 <= e; j += 16) {
            __m128i b[16];
            traspone16(src + i * 320 + j, b);
            for (int t = 0; t < 16; ++t) {
                const __m128i v = ColBaja ? invierte16(b[t]) : b[t];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + fila(j + t) * 320 + c), v);
            }
        }
        for (; j < e; ++j)
            for (int s = 0; s < 16; ++s) pixel(j, i + s);
    }
#endif
    for (; i < y2; ++i)
        for (int j = x1; j < e; ++j) pixel(j, i);
}

}  // namespace

void espejo_vertical(imagenes* ima1, imagenes* ima2) {
    const rectangulo r = rectangulo_trabajo(*ima1);
    for (int i = r.y1; i < r.y2; ++i)
        std::memmove(ima2->buffer + (r.y2 - 1 - i) * 320 + r.x1, ima1->buffer + i * 320 + r.x1,
                     static_cast<size_t>(r.ancho()));
}

void espejo_horizontal(imagenes* ima1, imagenes* ima2) {
    const rectangulo r = rectangulo_trabajo(*ima1);
    for (int i = r.y1; i < r.y2; ++i)
        invierte(ima1->buffer + i * 320 + r.x1, ima2->buffer + i * 320 + r.ancho(), r.ancho());
}

void rota_180(imagenes* ima1, imagenes* ima2) {
    const rectangulo r = rectangulo_trabajo(*ima1);
    for (int i = r.y1; i < r.y2; ++i)
        invierte(ima1->buffer + i * 320 + r.x1, ima2->buffer + (r.y2 - 1 - i) * 320 + r.ancho(), r.ancho());
}

void traspuesta(imagenes* ima1, imagenes* ima2) {
    const rectangulo r = rectangulo_trabajo(*ima1);
    a_columnas<false, false>(ima1->buffer, ima2->buffer, r, hasta_200(r), r.x1, r.y1);
}

void rota_90(imagenes* ima1, imagenes* ima2) {
    const rectangulo r = rectangulo_trabajo(*ima1);
    const int e = hasta_200(r);
    a_columnas<true, false>(ima1->buffer, ima2->buffer, r, e, e - 1 - r.x1, r.y1);
}

void rota_270(imagenes* ima1, imagenes* ima2) {
    const rectangulo r = rectangulo_trabajo(*ima1);
    a_columnas<false, true>(ima1->buffer, ima2->buffer, r, hasta_200(r), r.x1, r.y2 - 1 - r.y1);
}
