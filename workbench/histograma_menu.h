// The menu of a slot's histogram panel "Histograma": how the histogram is
// drawn, and the grey-level operations from the clicked slot into the other.
#pragma once

#include "image/imagen.h"

void histograma_menu(imagenes* i1, imagenes* i2);

// After `tabla` was filled: the source's selection mapped through it into
// the destination, light grey around it, shown with its histogram.
void aplica_tabla(imagenes* i1, imagenes* i2);
// `tabla` as the first two curves fill it: the levels as they are, and
// turned round.
void tabla_identidad();
void tabla_negativa();
// "Niveles de gris": a curve chosen and edited, then applied.
void niveles_de_gris(imagenes* i1, imagenes* i2);
