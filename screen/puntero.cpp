// The pointer bitmaps of icons.zph.
#include "screen/puntero.h"

#include <cstdint>

#include "input/graton.h"
#include "screen/disco.h"

// The cursor is hidden first, so that it is not shown from a half-read bitmap.
void fija_raton(int op) {
    GRaton::OcultaCursor();
    lee_datos("icons.zph", buff_raton, 1024, static_cast<int16_t>(op));
    GRaton::MuestraCursor();
}
