// What the picture benchmarks share: a photo-like picture and a headless
// machine started as the programs start it.
#pragma once

#include <cstdint>
#include <vector>

#include "input/reloj.h"
#include "palette/colores.h"
#include "tests/support/maquina.h"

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
inline void arranca(bool c256) {
    maquina_test::arranca(c256 ? maquina_test::Modo::C256 : maquina_test::Modo::C16, maquina_test::config());
    reloj = 0;
    guardarPaletas();
    Grises();
}

}  // namespace banco
