// The stock palettes, the interface colours, colour reduction and level
// tables applied to buffers.
#pragma once

#include <cstdint>

#include "palette/fadeing.h"

extern int8_t TIPOPALETA;   // 0 grey, 1 colour, 2 image, 3 gradation

struct disteuclidea {
    float dist;
    int16_t indice;
};

void guardarPaletas();
void poner(int indice, int en_indice);
void Grises();
void Color();
void ColorImage();
void ColorGradacion();
void eligecolores();
void convertColores(uint8_t* pant);
int sort_function(const void* a, const void* b);
void limpiar(uint8_t* pant, unsigned int numbytes, int valor);
void cambioNiveles(const int8_t* transf, const uint8_t* fuente, int x1, int y1, int x2, int y2, uint8_t* destino);
