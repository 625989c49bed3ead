// Histogram count and the ten chart kinds beside each picture.
#pragma once

#include <cstdint>

#include "image/imagen.h"

void cuantosCOLasm(const uint8_t* pant, uint16_t* histogr, uint16_t numbytes);
void cuantosCOL(const uint8_t* pant, uint16_t* histogr, uint16_t numbytes);
void histograma2(imagenes i1, int tipo);
void histograma(const uint8_t* fuente, int x1, int y1, int x2, int y2, int px1, int py1, int px2, int py2, int tipo);
void showHISTOGR(int x1, int y1, int x2, int y2, const uint16_t* histogr, int tipo);
void punto(int x, int y);
void flecha(int x, int y, int longy, int color);
void vaciarhistogr(const uint8_t* pant, int x, int y);

// Start angles of the n pie slices for the shares p[0..n-1] (n <= 256) into
// a[0..n]: floors of the running sums in degrees, a[n] closed at 360.
void angulos(const float* p, int n, float* a);
