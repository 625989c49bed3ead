// The stock palettes, the interface colours, colour reduction and level
// tables applied to buffers.
#pragma once

#include <cstdint>

#include "palette/fadeing.h"

extern DACcolor paletagris[256];
extern DACcolor paletacolor[256];
extern DACcolor paletaimagen[256];
extern DACcolor paletaactiva[256];
extern DACcolor paletagradac[256];
extern int8_t TIPOPALETA;   // 0 grey, 1 colour, 2 image, 3 gradation
extern int8_t activa_paleta_imagen;

// Interface colours: the nearest entries of the active palette to white,
// black, light and dark grey (15, 0, 7, 8 in 16 colours).
extern uint8_t BLANCO, NEGRO, CLARO, OSCURO;

// Level table: entry v is the new value of level v.
extern int8_t tabla[256];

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
// The colour each of the 256 pixel values shows in now: the active
// palette's entry, in 16 colours the one its attribute register names
// (low four bits only). Pictures are exported in these colours.
void paleta_mostrada(DACcolor* paleta);
int sort_function(const void* a, const void* b);
void limpiar(uint8_t* pant, unsigned int numbytes, int valor);
void cambioNiveles(const int8_t* transf, const uint8_t* fuente, int x1, int y1, int x2, int y2, uint8_t* destino);
