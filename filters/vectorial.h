// The filters' inner loops across 32 pixels at a time (AVX2 with FMA),
// each giving the pixels of the per-pixel form. Call them only when
// disponible() holds (the processor has them and PIC_VECTORS does not
// force the plain code, platform/cpu.h).
//
// A row is given by a pointer to its first pixel and a width; the loops run
// in steps of 32 pixels, so they read up to 32 + the window's reach past the
// row's last pixel (the pictures they read have that much room after them)
// (64 for the sums) and those that write into `out` fill it up to the next
// multiple of 32.
#pragma once

#include <cstdint>

namespace vectorial {

bool disponible();

// dst[i] = src[i] for i < n, n a multiple of 8.
void a_flotantes(const uint8_t* src, float* dst, int n);

// s[j] = the sum over i < n of f[j + desp[i]] * pesos[i], in that order,
// each step rounded to float (one fused multiply-add a step).
void sumas(const float* f, int ancho, const int* desp, const float* pesos, int n, float* s);

// The same for two rows at once through a block of filas x columnas taps,
// tap (r, c) at f[j + r * 320 + c] for the upper row (s0) and one row down
// for the lower (s1), in row order.
void sumas2(const float* f, int ancho, int filas, int columnas, const float* pesos, float* s0, float* s1);

// sumas and redondea in one: the rounded sums straight to dst (bytes) or
// dstf (floats), exactly `ancho` of them.
void sumas_redondeadas(const float* f, int ancho, const int* desp, const float* pesos, int n, int tope, uint8_t* dst,
                       float* dstf);

// dst[j] = floor(s[j] + 0.5) kept within 0..tope (0 for not a number), and
// the same as a float in dstf when not null; exactly `ancho` of each.
void redondea(const float* s, int ancho, int tope, uint8_t* dst, float* dstf);

// Median of the 3 x 3 window around each pixel.
void mediana3(const uint8_t* src, int ancho, uint8_t* out);
// Value at index n / 2 of each sorted window of n offsets (n < 128).
void mediana(const uint8_t* src, int ancho, const int* desp, int n, uint8_t* out);
// The value that first reaches the highest count in window order (n < 128).
void moda(const uint8_t* src, int ancho, const int* desp, int n, uint8_t* out);
// The mode of windows of pictures of 16 levels (every value below 16),
// a level a byte of a 16-byte cell: for a row of n pixels, atras cell x
// holds, per level, how far back from x its last place in the row lies
// (255 and more: none); columnas cell x, per level, how many of the k rows
// of the windows hold it at x (add a row's pixels with `entra`, take one
// off with `sale`). moda16_fila gives the mode of the k x k windows
// ending at columns k - 1 .. k - 2 + ancho from the column counts and the
// k rows' atras in window order.
void moda16_atras(const uint8_t* fila, int n, uint8_t* atras);
void moda16_columnas(uint8_t* columnas, const uint8_t* entra, const uint8_t* sale, int n);
void moda16_fila(const uint8_t* columnas, const uint8_t* const* atras, int k, int ancho, uint8_t* out);
// Truncated mean of the `num` window values nearest to the centre value,
// ties in window order (n < 128, 1 <= num <= n).
void k_vecinos(const uint8_t* src, int ancho, const int* desp, int n, int num, uint8_t* out);
// cs[j] += entra[j] - sale[j] (sale may be null) for j < n, reading no
// further.
void columnas(uint16_t* cs, const uint8_t* entra, const uint8_t* sale, int n);
// out[j] = (cs[j] + ... + cs[j + ventana - 1]) div n, each sum below 32768
// and n >= 2.
void media_caja(const uint16_t* cs, int ancho, int ventana, int n, uint8_t* out);

// The sigma filter's rounded mean of the n window values (offsets desp)
// whose distance to the centre is at most d[j] (none when negative; d
// holds 16 past ancho), the centre when there are none.
void sigma(const uint8_t* src, int ancho, const int* desp, int n, const int16_t* d, uint8_t* out);

// Noise positions: pairs of the generator's values (state *estado, stepped
// as rand() steps it) give x = v * 320 div 32768, then y = v * 200 div
// 32768, drawn again while position 320 y + x is set in the bit map (with
// `libres` positions clear); each free one found is set and stored in
// halladas (room for cuantas + 1), until there are cuantas. Returns how
// many were found: fewer when `limite` draws in a row found none, *ultima
// then the last drawn. *estado is left after the last draw.
long sorteo(uint32_t* estado, uint32_t* mapa, long libres, long cuantas, long limite, int32_t* halladas, int* ultima);

}  // namespace vectorial
