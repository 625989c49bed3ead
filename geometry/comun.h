// What the geometric operations share: the pixel read that may land past
// the picture, and the test that a quotient worked in double truncates as
// the extended one would.
#pragma once

#include <algorithm>
#include <cstdint>

#include "screen/buffer.h"

// Pixel (x, y) by its linear index y * 320 + x, so that a column past 319
// runs on into the next row; where the index leaves the picture, the
// pixel on the picture's edge (column 319 at most, row 199 at most).
inline int lee_xy(int x, int y, const uint8_t* buff) {
    const int i = y * 320 + x;
    if (i >= 0 && i < kTamImagen) return buff[i];
    return buff[std::clamp(y, 0, 199) * 320 + std::clamp(x, 0, 319)];
}

// A value of 0 or more whose truncation a rounding error of up to 1e-9
// cannot change.
inline bool lejos_de_entero(double v) {
    const double f = v - static_cast<int>(v);
    return f > 1e-9 && f < 1 - 1e-9;
}
