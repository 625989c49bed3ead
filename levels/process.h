// The remaining point operations and two mouse-driven loops: logarithmic
// and exponential level tables, block sampling, playback of recorded
// frames, the exact equalisation that moves single pixels between levels,
// the wait for a button that animates the selections, and two icons.
#pragma once

#include <cstdint>

#include "image/imagen.h"

// Fill entries 0 .. COLORES - 1 of `tab`.
void func_log(int8_t* tab);
void func_exp(int8_t* tab);

// Each k x k cell of `fuente` (k = `tipo`, 1 .. 8) becomes one value in
// `destino`: the cell's mean with the grey palette, else the cell's own
// value nearest to it. Other sizes write nothing.
void Muestreo(const uint8_t* fuente, uint8_t* destino, int tipo);
// The first of col[0 .. num_col - 1] nearest to `dato`, differences
// truncated toward zero; 0 for an empty array.
uint8_t mas_cercano(const uint8_t* col, float dato, int num_col);

// The frame file, eight pictures of 64000 bytes one after the other.
extern const char* const kFotogramas;
// Plays the frame file at the picture's place: tipo 1 cycles until a right
// press, 2 plays one cycle a press; a left press pauses.
void Anima_Regs(imagenes i1, int tipo);
// Bit 0: a left press since the last reading; bit 1: a right one.
int8_t boton_raton();

// Equalises as ecualizar1, then moves pixels out of every level holding
// more than 4000 until none does.
void ecualizar(imagenes* i1, imagenes* i2);
// Moves the excess of level i over 4000 to the levels nearest below, then
// above, keeping hist up to date.
void redistribuye(uint8_t* fuente, uint16_t* hist, int i);
// Changes up to `cuantos` pixels of level `colinic` into `coldest`, those
// with most neighbours of `coldest` first; returns how many changed.
int convierte(uint8_t* fuente, int colinic, int coldest, int cuantos);

// Waits for a button while the dashes of the two selections run; stores
// each button's reading.
void lee_boton_raton(imagenes i1, imagenes i2, int* bi, int* bc, int* bd);
// Seeds the random numbers with the calendar time.
void randomize();

void dib_brillo(int x, int y);
void dib_contraste(int x, int y);
