// Statistics and histogram equalisation of a picture's selection, and the
// steps every level operation shares: copying and counting the selection,
// matching two cumulative histograms, and storing the remapped result in
// the other slot.
#pragma once

#include <cmath>
#include <cstdint>

#include "image/imagen.h"

// Shows "Entropia = ..." of the selection on the message line and waits
// for a key.
void entropia(imagenes* i1);
// Mean and population standard deviation of the selection; both 0 for an
// empty selection.
void media(imagenes i1, float* med, float* desviacion);
// Equalises the histogram of the selection of i1 into i2 and shows both.
void ecualizar1(imagenes* i1, imagenes* i2);
// ecualizar1 without its drawing: fills tabla and writes i2; false when
// the selection was refused.
bool ecualiza(imagenes* i1, imagenes* i2);

// [SECTION] shared steps

// The selection of a record in picture coordinates, right and bottom
// exclusive, as it stands (rectangulo_trabajo keeps it inside the picture).
rectangulo seleccion(const imagenes& i1);
// Its pixel count, a 16-bit unsigned number.
uint16_t pixeles(const rectangulo& r);

// Copies the selection of i1 to the far heap, counts it into H (257
// entries) and returns the number of pixels counted. An empty selection is
// refused on the message line (0); exhausted memory ends the program with
// `sin_memoria`.
uint16_t cuenta_seleccion(const imagenes& i1, uint16_t* H, const char* sin_memoria);

// Over levels 0 .. COLORES - 1: H[i] += H[i - 1].
void acumula(uint16_t* H);
// Fills t[i] with the level j whose cumulative target T[j] is nearest to
// the cumulative count H[i]; ties go to the lower level.
void iguala_acumulados(const uint16_t* H, const uint16_t* T, int8_t* t);
// The equalisation's table for the histogram H of N pixels (H is made
// cumulative).
void tabla_ecualizada(uint16_t* H, uint16_t N, int8_t* t);
// Linear table: t[v] = trunc(v * g + o), held inside 0 .. COLORES - 1.
void tabla_lineal(float g, float o, int8_t* t);

// Gives i2 the selection of i1 at the same place of its own slot.
void mueve_seleccion(const imagenes& i1, imagenes* i2);
// i2's buffer light grey, the selection of i1 written into it through t,
// and i2 given the same selection.
void escribe_resultado(const imagenes& i1, imagenes* i2, const int8_t* t);
// Shows i2 and then the histogram bars of `cuales`: 0 none, 1 i2's, 2 both.
void muestra_resultado(const imagenes& i1, const imagenes& i2, int cuales);

// Toward zero, as the 8087 stored a value to an integer; NaN gives 0 and
// values beyond 32 bits saturate (the tables clamp or wrap from there).
// The geometric tables take it too, once a pixel: inside the range it goes
// through the nearest double and steps back where that double crossed the
// integer, without the rounding-mode switch a plain cast of an extended
// value costs.
inline int32_t trunca(long double v) {
    const double d = static_cast<double>(v);
    if (std::fabs(d) < 2147483647.0) {   // NaN fails it
        int32_t t = static_cast<int32_t>(d);
        if (v >= 0) {
            if (t > v) --t;
        } else if (t < v) {
            ++t;
        }
        return t;
    }
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0L) return INT32_MAX;
    if (v <= -2147483648.0L) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The level operations' messages for the cases they refuse, as written
// (shown through _).
extern const char* const kSeleccionVacia;
// Ends the program after closing graphics, printing `texto` (marked N_) in
// the chosen language (status 255).
[[noreturn]] void fallo_fatal(const char* texto);
