// Picture files (VEV, TGA, LBM) and the picture display.
#pragma once

#include <cstdint>

#include "image/ajuste.h"
#include "palette/fadeing.h"

void writeVEV(const char* fichero, const uint8_t* buffer);
void takeVEV(int posx, int posy, uint8_t* buffer);
void showVEV(int posx, int posy, const uint8_t* buffer);
void showTFEasm1(int posx, int posy, const uint8_t* buffer);
void showTFEasm(int posx, int posy, const uint8_t* buffer);

// What a reader made of a file: the picture loaded, or why not; buffer and
// palette are then untouched.
enum class Lectura : int8_t {
    Leida,          // loaded
    NoExiste,       // no such file
    NoEsFichero,    // a folder, a device, a pipe
    SinPermiso,     // not readable by us
    ErrorDisco,     // could not be read for another reason
    NoReconocida,   // not a picture of this format
    Tamano,         // not 320 x 200, and not to be fitted
    NoSoportada,    // a kind, depth or compression not read
    Danada,         // truncated or damaged
    Vacia,          // a file of no bytes
    Texto,          // a short file of text, not a picture
    Grande,         // too many pixels to be fitted
};
// The reason in words, for "No se puede leer el fichero NAME: <reason>"; a
// size refused says the size of the picture it was about (and how to fit
// it).
const char* lectura_texto(Lectura r);

// A short file fills only the start of the buffer and is still read.
Lectura leerVEV(const char* fichero, uint8_t* buffer);
// Whether a file no other reader claims is worth showing as a VEV picture:
// leida, unless it cannot be opened, is empty, or is a short file of
// printable text (a VEV of 64000 bytes or more is a picture whatever it
// holds).
Lectura mira_VEV(const char* fichero);

// Every reader takes a 320 x 200 picture as it stands, and one of another
// size only when `ajuste` says how to bring it to 320 x 200: fitted in 8-bit
// colour, then reduced to a palette of 256 entries (entry 0, black, for the
// border).
//
// TGA: colour-mapped (15, 16, 24 or 32-bit map entries), grey (the levels
// become the palette) and true colour (reduced to 256 entries), each plain
// or run-length encoded, in any of the four row orders.
int8_t es_TGA(const char* name, char* comment);
Lectura leerTGA(const char* nombre, uint8_t* buffer, DACcolor* paleta);
Lectura leerTGA(const char* nombre, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste);
// True when leerTGA reads the file; false when it would leave buffer and
// palette untouched.
bool tga_legible(const char* nombre);
// ILBM of 1 to 8 planes (a mask plane skipped), plain or ByteRun1.
Lectura leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta);
Lectura leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste);
// PNG: indexed as they are, grey and colour as TGA.
Lectura leerPNG(const char* nombre, uint8_t* buffer, DACcolor* paleta);
Lectura leerPNG(const char* nombre, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste);
// Writes the picture as an indexed PNG with the 256 entries of `paleta`;
// false when the file could not be written whole.
bool escribe_png(const char* nombre, const uint8_t* buffer, const DACcolor* paleta);
// The format by content, as imagenes.tipo counts them: 0 VEV (64000 bytes
// or more, no other header), 1 TGA, 2 LBM, 3 PNG; -1 none of them.
int8_t tipo_imagen(const char* nombre);
// True when the reader of `tipo` loads the file (a VEV: when it opens).
bool imagen_legible(const char* nombre, int tipo);
// True when the reader of `tipo` refuses the file only for its size, which
// it then gives.
bool otra_medida(const char* nombre, int tipo, unsigned* ancho, unsigned* alto);

// Reduces n pixels of 8-bit red, green, blue to at most `maximo` (1..256)
// colours: the DAC entries into `paleta`, one index a pixel into `indices`;
// returns the entries used. Pictures of that many colours or fewer (at 6
// bits) keep them all.
int cuantiza(const uint8_t* rgb, unsigned n, uint8_t* indices, DACcolor* paleta, int maximo = 256);
