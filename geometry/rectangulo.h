// What the geometric operations share: the working rectangle of a record,
// the pixel read that may land past the picture, and truncation.
#pragma once

#include <algorithm>
#include <cstdint>

#include "filters/filtros.h"   // rectangulo, rectangulo_trabajo
#include "image/imagen.h"

// Pixel (x, y) by its linear index y * 320 + x, so that a column past 319
// runs on into the next row; where the index leaves the 64000 bytes, the
// pixel on the picture's edge (column 319 at most, row 199 at most).
inline int lee_xy(int x, int y, const uint8_t* buff) {
    const int i = y * 320 + x;
    if (i >= 0 && i < 64000) return buff[i];
    return buff[std::clamp(y, 0, 199) * 320 + std::clamp(x, 0, 319)];
}

// Truncation toward zero of an extended-precision value, without the
// 8087's rounding-mode switch that a plain cast costs (more than the rest
// of a table entry): through the nearest double, then one step back where
// that double crossed the integer.
inline int trunca(long double x) {
    int t = static_cast<int>(static_cast<double>(x));
    if (x >= 0) {
        if (t > x) --t;
    } else if (t < x) {
        ++t;
    }
    return t;
}

// A value of 0 or more whose truncation a rounding error of up to 1e-9
// cannot change.
inline bool lejos_de_entero(double v) {
    const double f = v - static_cast<int>(v);
    return f > 1e-9 && f < 1 - 1e-9;
}
