// A headless machine in graphics mode with the grey palette active, and
// small screen helpers for the histogram tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/imagen.h"
#include "platform/bgi.h"
#include "tests/support/arranque.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"

namespace histo_test {

using namespace prueba;

inline void llena_pantalla(int color) {
    setfillstyle(SOLID_FILL, color);
    bar(0, 0, getmaxx(), getmaxy());
}

}  // namespace histo_test
