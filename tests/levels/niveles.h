// The two workbench slots for the level operations' tests: pictures of
// the test's own, the bundled sample, and a check of the message line.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "histogr_pantalla.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "tests/support/golden.h"
#include "tests/support/modos.h"

namespace niveles_test {

using namespace histo_test;

// Upper slot i1 at (16, 26), lower slot i2 at (16, 253), both showing the
// whole picture as their selection.
struct Ranuras {
    std::vector<uint8_t> arriba = std::vector<uint8_t>(64000), abajo = std::vector<uint8_t>(64000);
    imagenes i1 = ranura(arriba, 1);
    imagenes i2 = ranura(abajo, 2);

    // Selection of i1, picture coordinates, right and bottom exclusive.
    void selecciona(int x1, int y1, int x2, int y2) { prueba::selecciona(&i1, x1, y1, x2, y2); }
};

// Graphics as the programs start them (grey palette shown), the mouse
// driver reset with its pointer shown and parked away from every dialog.
inline void arranca_niveles(Modo modo, const std::string& guion = "") {
    Arranque a = en_grises(modo, guion);
    a.puntero = true;
    arranca(a);
    pc::machine().mouse().host_move(630, 10);
}

// Counts of the picture's rectangle, levels 0 .. 255.
inline std::vector<int> cuenta(const std::vector<uint8_t>& pic, int x1 = 0, int y1 = 0, int x2 = 320, int y2 = 200) {
    std::vector<int> h(256);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) ++h[pic[y * 320 + x]];
    return h;
}

// Whether the message line shows `texto`, drawn as mensaje draws it.
inline bool en_mensaje(const char* texto) {
    const auto antes = captura(15, 464, 566, 471);
    std::string linea;
    for (int i = 0; i < 69; ++i) linea += "\u2588";
    setcolor(CLARO);
    outtextxy(15, 464, linea.c_str());
    setcolor(BLANCO);
    outtextxy(15, 464, texto);
    return captura(15, 464, 566, 471) == antes;
}

// For the fatal paths, inside a death test: a machine whose far heap holds
// `bytes`, driven by `guion`, the slots over pictures of level 1, and `op`
// on them. The message goes to the text screen, here standard error.
template <class Op>
void con_poca_memoria(unsigned long bytes, const std::string& guion, Op op) {
    Carpeta carpeta;
    arranca({.modo = Modo::C16, .guion = guion, .heap = bytes});
    dup2(2, 1);
    std::vector<uint8_t> a(64000, 1);
    std::vector<uint8_t> b(64000);
    imagenes i1 = ranura(a, 1);
    imagenes i2 = ranura(b, 2);
    op(&i1, &i2);
}

}  // namespace niveles_test
