// Neighbourhood filters driven by a kernel and the kernel dialogs.
//
// Every filter reads the working rectangle of its source record (the
// selection less the picture's screen origin) and writes the same rectangle
// of the destination buffer.
#pragma once

#include <cstdint>

#include "image/imagen.h"

// Offset table of a k x k window: entry r*k + c = (r - h)*320 + (c - h),
// h = k / 2, rows first.
void tabla_desplazamientos(int16_t* tabla, int k);

// The kernel dialogs. They return 1 on OK and 0 on cancel; *k holds the
// final size (the grow and shrink buttons keep it within 3..11). A size
// outside 3..11 is refused with a message and changes nothing. `kernel`
// holds at least 121 floats, `kernelh` and `kernelv` at least 11.
int8_t pideKernel(float* kernel, int* k);
int8_t pideKernel_sep(float* kernelh, float* kernelv, int* k);

// Weighted mean through a k x k kernel (a correlation), rounded and kept
// within the picture's levels. The destination is cleared to CLARO first.
void filtro_media(imagenes i1, imagenes* i2, const float* kernel, int k);
// The same in two passes: kernelh along the rows into whole bytes, then
// kernelv down the columns.
void filtro_media_separada(imagenes i1, imagenes* i2, const float* kernelh, const float* kernelv, int k);
// 3 x 3 mean through the first nine weights of `kernel` (k is ignored),
// used where the pixel differs from it by more than `umbral` (tipo 1) or
// by no more than it (tipo 2).
void filtro_media_umbral(imagenes i1, imagenes* i2, int tipo, int umbral, const float* kernel, int k);

// Sampled Gaussian of deviation `desvi`: tipo 1 writes *tam weights, tipo 2
// *tam x *tam (row order); any other tipo writes nothing. A kernel wider
// than the picture is refused with a message and changes nothing.
void rellena_gauss(float* arr, int* tam, float desvi, int tipo);
// The size rellena_gauss picks, so that a caller can size the array; 0 for
// a refused kernel or another tipo.
int tam_gauss(float desvi, int tipo);
// Two-dimensional Gaussian density centred at 0 (`media` is not used).
float normal3d(float media, float desvia, float valx, float valy);

// The filters use the processor's vector units (AVX2 with FMA) when
// platform/cpu.h chooses them; false forces the per-pixel forms, which give
// the same pixels.
extern bool filtros_vectoriales;

// [SECTION] shared by the filters of this folder

namespace filtros_comun {

// The highest level of the current mode: 15 in 16 colours, else 255.
int nivel_maximo();
// Fraction hecho / total as the progress bar takes it.
float fraccion(long double hecho, long double total);
// Closes graphics, prints `texto` and ends the program with status 255.
[[noreturn]] void sin_memoria(const char* texto);
// farmalloc, fatal with `texto` on failure.
void* reserva(unsigned long bytes, const char* texto);

// What a filter through a k x k window starts with: the destination
// cleared to CLARO and marked active, and the pixels whose whole window
// lies inside the working rectangle, rows ya..yb-1 and columns xa..xb-1 (a
// size below 1 has no window at all).
struct Marco {
    int ya, yb, xa, xb;
    bool calcula;   // some pixel to compute
};
Marco prepara(const imagenes& i1, imagenes* i2, int k);
// The same rows and columns, the destination left alone.
Marco marco(const imagenes& i1, int k);

}  // namespace filtros_comun
