// Shared set-up of the filter tests: a headless machine in graphics mode
// (the filters show the progress window), records over test pictures,
// random pictures and selections.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "filters/filtros.h"
#include "filters/vectorial.h"
#include "image/imagen.h"
#include "palette/colores.h"
#include "tests/support/arranque.h"
#include "tests/support/golden.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"
#include "ui/barra.h"

namespace filtros_test {

using namespace prueba;
using Imagen = std::vector<uint8_t>;

// Working rectangle in buffer coordinates, right and bottom exclusive.
struct Rect {
    int X1, Y1, X2, Y2;
};
constexpr Rect kTodo{0, 0, 320, 200};

// A lower-slot record over `pic` with `r` selected.
inline imagenes registro(Imagen& pic, Rect r = kTodo) {
    imagenes i = ranura(pic, 2);
    selecciona(&i, r.X1, r.Y1, r.X2, r.Y2);
    return i;
}

// Runs `llamada` over two fresh pictures on a machine with `heap` bytes of
// far heap, the text screen on standard error (for death tests).
template <class Llamada>
void con_heap(unsigned long heap, Llamada llamada) {
    Carpeta carpeta;
    Arranque a = en_dialogo(Modo::C16);
    a.heap = heap;
    arranca(a);
    dup2(2, 1);
    Imagen src(64000);
    Imagen dst(64000);
    imagenes i2 = registro(dst);
    llamada(registro(src), &i2);
}

// Runs prueba(g, modo, i) for `pruebas` random cases in each mode with the
// vector forms on or off, stopping at the first fatal failure.
template <class Prueba>
void en_modos(int pruebas, bool vectores, unsigned semilla, Prueba prueba) {
    for (Modo modo : {Modo::C16, Modo::C256}) {
        arranca(en_dialogo(modo));
        filtros_vectoriales = vectores && vectorial::disponible();
        std::mt19937 g(semilla + (modo == Modo::C16 ? 1 : 2));
        for (int i = 0; i < pruebas && !::testing::Test::HasFatalFailure(); ++i) prueba(g, modo, i);
    }
    filtros_vectoriales = vectorial::disponible();
}

inline int tope() { return COLORES == 16 ? 15 : 255; }

// Random pictures of three kinds, values below `niveles`: uniform noise, a
// few levels (ties everywhere), smooth ramps with a little noise.
inline Imagen aleatoria(std::mt19937& g, int niveles) {
    Imagen p(64000);
    const int clase = static_cast<int>(g() % 3);
    const int pocos = 2 + static_cast<int>(g() % 4);
    const int base = static_cast<int>(g() % static_cast<unsigned>(niveles));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            int v;
            if (clase == 0) v = static_cast<int>(g() % static_cast<unsigned>(niveles));
            else if (clase == 1) v = (base + static_cast<int>(g() % static_cast<unsigned>(pocos)) * 3) % niveles;
            else v = ((x + 2 * y) * niveles / 960 + static_cast<int>(g() % 3)) % niveles;
            p[y * 320 + x] = static_cast<uint8_t>(v);
        }
    return p;
}

// A random selection: now and then the whole picture, else a band, a
// column or a small block somewhere (the narrow ones computing nothing).
inline Rect seleccion(std::mt19937& g) {
    auto entre = [&](int a, int b) { return a + static_cast<int>(g() % static_cast<unsigned>(b - a + 1)); };
    switch (g() % 6) {
        case 0: return kTodo;
        case 1: {
            const int y = entre(0, 170), h = entre(1, 30);
            return {entre(0, 20), y, entre(290, 320), std::min(200, y + h)};
        }
        case 2: {
            const int x = entre(0, 290), w = entre(1, 30);
            return {x, entre(0, 20), std::min(320, x + w), entre(150, 200)};
        }
        default: {
            const int x = entre(0, 250), y = entre(0, 150);
            return {x, y, std::min(320, x + entre(1, 70)), std::min(200, y + entre(1, 50))};
        }
    }
}

}  // namespace filtros_test
