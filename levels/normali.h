// Reshaping a selection's levels toward a mean and a deviation the user
// asks for: three normalisations to a Gaussian, and the linear gain and
// offset tables. Each writes the other slot and shows it.
#pragma once

#include <cstdint>

#include "image/imagen.h"
#include "ui/cadena.h"

// Gaussian density at `val`; every intermediate is rounded to float.
float normal2(float media, float desvia, float val);

// Integral from x1 to x3 of the parabola through the three points.
float area_parabola(float x1, float x2, float x3, float y1, float y2, float y3);

// Gaussian normalisation of the selection of i1 into i2, with the share of
// each level from one trapezoid, two trapezoids or a parabola.
void normalizar(imagenes* i1, imagenes* i2);
void normalizar2(imagenes* i1, imagenes* i2);
void normalizar3(imagenes* i1, imagenes* i2);

// Gain and offset from the measured and the requested statistics.
void ajuste(imagenes* i1, imagenes* i2);
// The same four operations with the requested mean and deviation given
// (kind 1, 2, 3 as normalizar, normalizar2, normalizar3), as a script asks
// them: what the dialog would have read.
void normaliza_a(int kind, imagenes* i1, imagenes* i2, float media2, float desvi2);
void ajuste_a(imagenes* i1, imagenes* i2, float media2, float desvi2);
// From the record's stored `media` and `desvi` (the caller fills them, for
// instance with `media`).
void brillo(imagenes* i1, imagenes* i2, float media2);
void contrast(imagenes* i1, imagenes* i2, float desvi2);
void varia(imagenes* i1, imagenes* i2, float media1, float desvi2);
// As varia, without the histogram.
void varia2(imagenes* i1, imagenes* i2, float media1, float desvi2);

// [SECTION] parts of the operations, for their tests and benchmarks

// The target-statistics dialog: measures the selection of i1, shows it and
// reads the requested mean and deviation from two fields; the caller
// releases the fields when the operation ends.
struct Objetivo {
    float media1, desvi1;   // measured
    float media2, desvi2;   // requested
    cadenas media, desviacion;
};
void pide_objetivo(const char* titulo, const imagenes& i1, Objetivo* o);

// Cumulative target counts T of a Gaussian (mean m, deviation s) over N
// pixels; `kind` 1, 2 or 3 as normalizar, normalizar2, normalizar3. False
// when the Gaussian is not defined (s of 0).
bool objetivo_normal(int kind, float m, float s, uint16_t N, uint16_t* T);

// Refusals, as written (shown through _).
extern const char* const kDesviacionPedidaNula;
extern const char* const kDesviacionNula;
