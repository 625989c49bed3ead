// Program-wide variables of the main module that no module below the
// entry points uses. The shared state lives with its owners: palettes,
// interface colours and `tabla` in palette/colores.h, the clock flag in
// input/reloj.h, the mouse object and click globals in input/graton.h,
// the keyboard object in input/gteclado.h, the slot labels in
// image/imagen.h.
#pragma once

#include <cstdint>

#include "image/imagen.h"
#include "input/graton.h"
#include "input/gteclado.h"
#include "input/reloj.h"
#include "palette/colores.h"

extern int16_t bi, bc, bd;   // kept; nothing uses them
