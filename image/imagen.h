// The image record: a 320 x 200 picture of one byte a pixel in one of the
// two workbench slots, with its file, format and selected rectangle; the
// working rectangle that operations take from it, and the pixel accessors
// of its buffer.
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

// [SECTION] the working rectangle and the pixels of a buffer
// Operations read the source's working rectangle and write the same
// rectangle of the destination.

// A rectangle in buffer coordinates: columns x1..x2-1, rows y1..y2-1.
struct rectangulo {
    int x1, y1, x2, y2;
    int ancho() const { return x2 - x1; }
    int alto() const { return y2 - y1; }
    bool vacio() const { return x2 <= x1 || y2 <= y1; }
};

// The record's selection less its screen origin, kept inside the picture
// (a record whose selection lies outside it, or an inverted one, has an
// empty one).
rectangulo rectangulo_trabajo(const imagenes& i);

// Pixel (x, y) of a 320-wide picture. Neither checks its coordinates:
// every caller keeps them inside the picture.
inline int get_xy(int x, int y, const uint8_t* buff) { return buff[y * 320 + x]; }
inline void push_xy(int x, int y, uint8_t* buff, uint8_t val) { buff[y * 320 + x] = val; }

// [SECTION] the record's operations

// The labels above the two slots, showing each picture's file name.
extern botones nombre1, nombre2;

void imagen_imagen(imagenes* i1, int n, const char* fichero, int tipo);
void imagen_pon(imagenes i1, int mostrar);
// Loads `fichero` as imagen_pon(i1, 0) loads i1.file (a name longer than
// the record holds included) and says whether its reader took it; a
// picture of another size is fitted as `ajuste` says (a VEV never is).
Lectura imagen_lee(imagenes i1, const char* fichero, Ajuste ajuste = Ajuste::Ninguno);
// The reader of `tipo` (0 VEV, 1 TGA, 2 LBM, 3 PNG) alone, into `buffer`
// and `paleta`; NoReconocida for any other kind.
Lectura lee_segun_tipo(int tipo, const char* fichero, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste);
// A picture just read reduced to the active palette (convertColores),
// unless it is a VEV picture, or a PNG in the colours this mode shows its
// pictures in (as the programs write them): its values then stand as they
// are, so that such a file reads back the same picture.
void imagen_convierte(imagenes i1);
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
