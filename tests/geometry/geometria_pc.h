// A headless workbench screen for the geometry tests: the grey palette
// shown, two slot records, scripted pointer input and a scratch folder for
// the windows' save files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/comun.h"
#include "image/imagen.h"
#include "image/leerform.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"

namespace geo_test {

using namespace prueba;

// A slot record (1 upper, 2 lower) that owns its buffer for the test.
class Registro {
public:
    explicit Registro(int n) { imagen_imagen(&r, n, "FOTO.VEV", 0); }
    ~Registro() { imagen_libera(&r); }
    Registro(const Registro&) = delete;
    Registro& operator=(const Registro&) = delete;

    // The selection as a working rectangle (buffer coordinates).
    void selecciona(int x1, int y1, int x2, int y2) { prueba::selecciona(&r, x1, y1, x2, y2); }
    void llena(const std::vector<uint8_t>& pic) { std::memcpy(r.buffer, pic.data(), 64000); }
    std::vector<uint8_t> pixeles() const { return {r.buffer, r.buffer + 64000}; }
    int px(int x, int y) const { return r.buffer[y * 320 + x]; }

    imagenes r;
};

// Pointer events that draw the rectangle (x1, y1)-(x2, y2) in the lower
// slot: the click that starts it, the drag and the accepting press.
inline std::string dibuja_abajo(int x1, int y1, int x2, int y2) {
    return "click " + std::to_string(16 + x1) + " " + std::to_string(253 + y1) + "\nmove " + std::to_string(16 + x2) +
           " " + std::to_string(253 + y2) + "\npress left\n";
}

// Screen position of picture pixel (x, y) of the upper slot.
inline std::string sobre_arriba(int x, int y) { return std::to_string(16 + x) + " " + std::to_string(26 + y); }

// Empty when the two pictures are equal; otherwise how many pixels differ
// and the box that holds them.
inline std::string diferencias(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != 64000 || b.size() != 64000) return "not two pictures";
    int n = 0, x1 = 320, y1 = 200, x2 = -1, y2 = -1;
    for (int i = 0; i < 64000; ++i) {
        if (a[i] == b[i]) continue;
        ++n;
        x1 = std::min(x1, i % 320);
        x2 = std::max(x2, i % 320);
        y1 = std::min(y1, i / 320);
        y2 = std::max(y2, i / 320);
    }
    if (n == 0) return "";
    return std::to_string(n) + " pixels differ in (" + std::to_string(x1) + ", " + std::to_string(y1) + ")-(" +
           std::to_string(x2) + ", " + std::to_string(y2) + ")";
}

}  // namespace geo_test
