// Mirrors, transpose and quarter turns of the source's working rectangle
// into the destination. They draw nothing; destination pixels that receive
// nothing keep what the caller left there.
#pragma once

#include "image/imagen.h"

// Source pixel (j, i) of the working rectangle (X1, Y1)-(X2, Y2) goes to:
void espejo_vertical(imagenes* ima1, imagenes* ima2);     // (j, Y2 - 1 - i)
void espejo_horizontal(imagenes* ima1, imagenes* ima2);   // (X2 - 1 - j, i)
void rota_180(imagenes* ima1, imagenes* ima2);            // (X2 - 1 - j, Y2 - 1 - i)
// Source columns become destination rows, so only columns below 200 are
// placed: E = min(X2, 200).
void traspuesta(imagenes* ima1, imagenes* ima2);          // (i, j)
void rota_90(imagenes* ima1, imagenes* ima2);             // (i, E - 1 - j)
void rota_270(imagenes* ima1, imagenes* ima2);            // (Y2 - 1 - i, j)
