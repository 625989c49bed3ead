// Value selectors: a "<" and a ">" button around a gauge, one step a click,
// kept inside the caller's limit and then inside the range.
#pragma once

#include <cstdint>

#include "ui/boton.h"

struct valores {
    int16_t x1, y1;   // left edge, top of the gauge
    int16_t max, min, inc;
    char tit[50];
    int16_t valor;
};

void leevalor_leevalor(valores* v, int posx, int posy, int valormax, int valormin, int valorinc, int incvalor,
                       const char* titulo);
int leevalor_lee(valores* v, botones menor, botones mayor, int down, int top);
void leevalor_quita(valores* v, int tope);
void leevalor_pon(valores* v, int tope);
void leevalor_testea(valores* v);
void leevalor_dibuja(valores v);
