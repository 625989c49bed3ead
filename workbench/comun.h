// What every branch of the workbench menus shares: the numbers asked at
// the pointer, storing a result in the other slot, clearing it.
//
// The clicked slot is the source (i1), the other the destination (i2).
#pragma once

#include "image/imagen.h"

// Where the fields of one operation open: the pointer position, read once
// after the operation's last menu closed.
struct Puntero {
    int x, y;
};
Puntero puntero_actual();

// One number typed on the keypad in a field of capacity 30 at p. A cancel
// frees the field and returns false with *valor untouched, unless the
// answer is not tested (probar false): then what was typed so far is
// converted anyway and the result is true.
bool pide_entero(Puntero p, const char* titulo, int* valor, bool probar = true);
bool pide_real(Puntero p, const char* titulo, float* valor, bool probar = true);

// The destination takes the source's file name, on its label too, and
// holds a picture now.
void copia_nombre(const imagenes* i1, imagenes* i2);
// The destination takes the source's selection, moved to its own slot.
void copia_seleccion(const imagenes* i1, imagenes* i2);
// Shows a slot's picture and draws its histogram as 2-D bars.
void muestra_con_histograma(const imagenes* i);
// The same for a slot that holds a picture; an empty one is left as it
// is drawn, since its buffer holds none.
void muestra_si_activa(const imagenes* i);
// After an operation filled the destination's buffer: its name, its
// selection, shown with its histogram.
void guarda_resultado(const imagenes* i1, imagenes* i2);
// A far-heap block of `bytes` can be had now.
bool cabe_en_memoria(unsigned long bytes);

// Pixels an operation does not write stay light grey.
void limpia_destino(imagenes* i2);

// A slot's file read into its buffer (unless `lee` is false: already
// read), reduced to the active palette (imagen_convierte), shown, and
// wholly selected.
void lee_y_muestra(imagenes* i, bool lee = true);
