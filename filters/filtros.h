// Neighbourhood filters driven by a kernel, the kernel dialogs, and the
// pixel accessors every filter and geometric operation shares.
#pragma once

#include <cstdint>

// Pixel (x, y) of a 320-wide picture. Neither checks its coordinates:
// every caller keeps them inside the picture.
inline int get_xy(int x, int y, const uint8_t* buff) { return buff[y * 320 + x]; }
inline void push_xy(int x, int y, uint8_t* buff, uint8_t val) { buff[y * 320 + x] = val; }
