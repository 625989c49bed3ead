// A headless machine in graphics mode with the grey palette active, and
// small screen helpers for the histogram tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/imagen.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "support/maquina.h"

namespace histo_test {

using maquina_test::Modo;
using maquina_test::nombre;

// Starts graphics as the programs do, the grey palette shown.
inline void arranca(Modo modo, const std::string& guion = "") { maquina_test::arranca_en_grises(modo, guion); }

// An upper-slot record over a picture of the caller's.
inline imagenes registro(std::vector<uint8_t>& pic) {
    imagenes r{};
    r.x1 = 16;
    r.y1 = 26;
    r.x2 = 336;
    r.y2 = 226;
    r.x11 = r.x1;
    r.y11 = r.y1;
    r.x22 = r.x2;
    r.y22 = r.y2;
    r.buffer = pic.data();
    return r;
}

inline std::vector<uint8_t> captura(int x1, int y1, int x2, int y2) {
    std::vector<uint8_t> v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.push_back(static_cast<uint8_t>(getpixel(x, y)));
    return v;
}

inline void llena_pantalla(int color) {
    setfillstyle(SOLID_FILL, color);
    bar(0, 0, getmaxx(), getmaxy());
}

}  // namespace histo_test
