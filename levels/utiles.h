// Grey-level transformation curves: the chooser, the dialogs that shape a
// curve with its live preview in the other slot, the free curve of 16
// columns, the curve graphs, and the quit question.
#pragma once

#include <cstdint>
#include <functional>

#include "image/imagen.h"

// 1 .. 6 for the six drawn curves, 7 for the free one, 0 for "Cancel".
int elige_grafica();

// Dialogs at (x1, y1) over the destination's histogram panel; on "Ok" the
// curve goes to tabla, on "Cancel" tabla stays as it was. i2 shows the
// curve applied to the selection of i1 after every click.
void leeparam3(int x1, int y1, imagenes* i1, imagenes* i2);   // threshold T, L, H
void leeparam4(int x1, int y1, imagenes* i1, imagenes* i2);   // S, T, U, L, H
void leeparam5(int x1, int y1, imagenes* i1, imagenes* i2);   // stretch S, U
void leeparam6(int x1, int y1, imagenes* i1, imagenes* i2);   // three segments S, U, L, H

// The free curve: one output level for each of 16 columns, edited in
// tabla itself, which keeps the edit however the dialog ends. With 256
// levels column i sets the band of levels 16 i .. 16 i + 15, and an output
// step is 17 levels (column value 15 is level 255).
void leeparam7(int x1, int y1);

// The curves' tables as "Ok" leaves them: levels 0 .. COLORES - 1 of
// `destino` take nivel(v) within 0 .. 255; nivel3 .. nivel6 are the level
// of v under each parametric curve (Imax = COLORES - 1).
void curva_en_tabla(int8_t* destino, const std::function<int(int)>& nivel);
int nivel3(int v, int t, int l, int h);
int nivel4(int v, int s, int t, int u, int l, int h);
int nivel5(int v, int s, int u);
int nivel6(int v, int s, int u, int l, int h);
// tabla from the free curve's 16 columns, 0 .. 15 each.
void tabla_libre(const int columna[16]);

// The curve graphs at origin (x1, y1), scale inc.
void haz_grafica3(int x1, int y1, int inc, int h, int l, int t);
void haz_grafica4(int x1, int y1, int inc, int h, int l, int s, int t, int u);
void haz_grafica5(int x1, int y1, int inc, int s, int u);
void haz_grafica6(int x1, int y1, int inc, int h, int l, int s, int u);

// "Are you sure to quit?": 0 for "Yes", 1 for "No".
int salir();
