// Test pictures and slot records over them.
#pragma once

#include <cstdint>
#include <vector>

#include "image/imagen.h"
#include "image/leerform.h"
#include "palette/colores.h"
#include "tests/support/ficheros.h"

namespace prueba {

// A picture whose every pixel tells where it is (values wrap at 256).
inline std::vector<uint8_t> patron(int semilla = 0) {
    std::vector<uint8_t> b(64000);
    for (int i = 0; i < 64000; ++i) b[i] = static_cast<uint8_t>((i / 320) * 7 + (i % 320) * 3 + semilla);
    return b;
}

// The bundled landscape reduced to the active palette, as the converter
// does (its own palette left in paletaimagen).
inline std::vector<uint8_t> paisaje() {
    std::vector<uint8_t> pic(64000, 0);
    leerTGA((datos() / "samples" / "paisaje.tga").string().c_str(), pic.data(), paletaimagen);
    convertColores(pic.data());
    return pic;
}

// The selection of a slot record from picture coordinates, right and
// bottom exclusive.
inline void selecciona(imagenes* r, int x1, int y1, int x2, int y2) {
    r->x11 = static_cast<int16_t>(r->x1 + x1);
    r->y11 = static_cast<int16_t>(r->y1 + y1);
    r->x22 = static_cast<int16_t>(r->x1 + x2);
    r->y22 = static_cast<int16_t>(r->y1 + y2);
}

// A record of slot n (1 upper at (16, 26), 2 lower at (16, 253)) over a
// picture of the caller's, the whole picture selected.
inline imagenes ranura(std::vector<uint8_t>& pic, int n) {
    imagenes r{};
    r.x1 = 16;
    r.y1 = static_cast<int16_t>(n == 1 ? 26 : 253);
    r.x2 = static_cast<int16_t>(r.x1 + 320);
    r.y2 = static_cast<int16_t>(r.y1 + 200);
    selecciona(&r, 0, 0, 320, 200);
    r.buffer = pic.data();
    return r;
}

}  // namespace prueba
