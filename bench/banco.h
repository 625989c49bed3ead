// What the picture benchmarks share: a photo-like picture.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/arranque.h"

namespace banco {

// Smooth, every level present over `niveles`, uneven counts.
inline std::vector<uint8_t> foto(int niveles = 256) {
    std::vector<uint8_t> p(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[y * 320 + x] = static_cast<uint8_t>((x * x / 400 + y * 3 / 2 + (x ^ y) % 7) % niveles);
    return p;
}

// Graphics in 16 or 256 colours with the grey palette.
inline prueba::Arranque en_grises(bool c256) {
    return prueba::en_grises(c256 ? prueba::Modo::C256 : prueba::Modo::C16);
}

}  // namespace banco
