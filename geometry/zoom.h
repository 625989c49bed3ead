// Zooms: the source's selection scaled into a rectangle the user draws in
// the destination, nearest-neighbour, bilinear or barrel-shaped; and two
// small trigonometric helpers taking degrees.
#pragma once

#include <cstdint>

#include "image/imagen.h"

// The source is the first record, the destination the second. An empty
// source selection is refused on the message line: false, the destination
// untouched.
bool zoom_vecino(imagenes* i1, imagenes* i2);
bool zoom_bilineal(imagenes* ima1, imagenes* ima2);
bool zoom_raro(imagenes* i1, imagenes* i2);
bool zoom_bilineal2(imagenes* ima1, imagenes* ima2);

// The ordinate at `val` of the line through (temp1, temp2) and (temp3, temp4).
float recta2(float temp1, float temp2, float temp3, float temp4, float val);
// A point on a circle of radius `radio` around `despl`, the angle in degrees.
int coseno(int valor, int radio, int despl);
int seno(int valor, int radio, int despl);

// The scalings alone, between two rectangles already chosen (buffer
// coordinates). `avance`, when given, hears the fraction done before each
// destination row. An empty rectangle copies nothing.
using avance_zoom = void (*)(float);
void escala_vecino(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d, avance_zoom avance = nullptr);
void escala_bilineal(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d,
                     avance_zoom avance = nullptr);
void escala_raro(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d);
void escala_bilineal2(const uint8_t* fuente, rectangulo s, uint8_t* destino, rectangulo d);

// The nearest and barrel zooms' factor for a side of `s` pixels drawn `d`
// long: d / s, reached through the difference of the two.
float factor_zoom(int s, int d);
