// The main module's program-wide variables that no module reads or writes,
// kept under their names. The shared state lives with its owners: palettes,
// interface colours and `tabla` in palette/colores.h, the clock flag in
// input/reloj.h, the mouse object and click globals in input/graton.h,
// the keyboard object in input/gteclado.h, the slot labels in
// image/imagen.h.
#pragma once

#include <cstdint>

extern int16_t bi, bc, bd;
