// Distortions that follow the mouse over the source picture and are drawn
// in the destination: a turned disc, a lens and two cylinders. The left and
// right buttons change the strength; the middle button or a key ends.
#pragma once

#include <cstdint>

#include "image/imagen.h"

// A selection of zero width or height is refused on the message line, as
// is one 182 pixels wide or more for the disc and the lens. A change that
// would take the effect out of range (a radius of 0 or less, a square or
// band larger than the picture, a cylinder table of more than 320 entries)
// only sounds the tone. A refusal waits for a key; the effect then returns
// false, having drawn nothing in the destination.
bool anima_rotacion(imagenes* ima1, imagenes* ima2);
bool anima_esfera(imagenes* ima1, imagenes* ima2);
bool anima_cilindrov(imagenes* ima1, imagenes* ima2);
bool anima_cilindroh(imagenes* ima1, imagenes* ima2);

enum class Efecto { cilindro_vertical, cilindro_horizontal, esfera, giro };
// The frame an effect leaves with the pointer at (x, y) of the source
// picture once the buttons took it to radius r (the lens, the cylinders;
// r <= 0: the radius it starts with) or to `grados` (the disc). r must be
// one the buttons allow. Refused as the effect refuses; false also when no
// table could be had.
bool efecto_fijo(Efecto cual, imagenes* ima1, imagenes* ima2, int x, int y, float r, int grados);

// One frame: the whole source copied into the destination, then the table
// applied to the square or band (x1, y1)-(x2, y2), which must lie inside
// the picture (x2 and y2 exclusive).
void giro(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp);
void esfera(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp);
void cilindro_vertical(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp);
void cilindro_horizontal(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp);

// [SECTION] tables

// Half the chord of row j of the disc of radius r centred at (r, r).
float cuerda(float r, int j);
// Column i of row j lies inside that disc.
bool en_disco(float r, int j, int i);
// d x d entries, row by row: the position sy * d + sx in the square of the
// pixel shown at each place, the disc turned `grados` degrees.
void tabla_giro(uint16_t* temp, float r, int d, int grados);
// d x d entries: the source column shown at each place of the lens.
void tabla_esfera(uint16_t* temp, float r, int d);
// The source offset shown at each offset across a cylinder band; returns
// the entries written (t < 2r + 1, at most 320).
int tabla_cilindro(uint16_t* temp, float r);
