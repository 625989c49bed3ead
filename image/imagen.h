// The image record: a 320 x 200 picture of one byte a pixel in one of the
// two workbench slots, with its file, format and selected rectangle.
#pragma once

#include <cstdint>

#include "image/leerform.h"
#include "ui/boton.h"

struct imagenes {
    char file[100];
    int16_t x1, y1, x2, y2;       // right and bottom exclusive
    int16_t x11, y11, x22, y22;   // selection, screen coordinates
    int16_t tipo;                 // 0 VEV, 1 TGA, 2 LBM, 3 PNG
    int8_t activa;
    float media;
    float desvi;
    uint8_t* buffer;
    // The whole path of the file, for everything done with it (reading it,
    // writing beside it): `file` bounds only what the label shows and the
    // dialogs type. Null when `file` is the path.
    const char* ruta;
};

// The labels above the two slots, showing each picture's file name.
extern botones nombre1, nombre2;

void imagen_imagen(imagenes* i1, int n, const char* fichero, int tipo);
void imagen_pon(imagenes i1, int mostrar);
// Loads `fichero` as imagen_pon(i1, 0) loads the record's file and says
// whether its reader took it.
Lectura imagen_lee(imagenes i1, const char* fichero);
void imagen_selec(imagenes* i1);
void imagen_cambia(imagenes* i1, const char* fichero, int tipo);
void imagen_quita(imagenes i1);
void imagen_libera(imagenes* i1);
uint8_t* imagen_puntero(imagenes i1);
// A file name fits the record: not null and at most 99 characters.
bool imagen_nombre_valido(const char* fichero);
// Names the record's file: the path kept whole, `file` the name when it
// fits, else its start and "...".
void imagen_nombra(imagenes* i1, const char* fichero);
// The path the record's picture is read from.
const char* imagen_ruta(const imagenes& i1);
