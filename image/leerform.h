// Picture files (VEV, TGA, LBM) and the picture display.
#pragma once

#include <cstdint>

#include "palette/fadeing.h"

// What a reader made of a file: Leida, or why it left the buffer and the
// palette as they were.
enum class Lectura : uint8_t {
    Leida,
    NoExiste,
    NoEsFichero,      // a folder, a device, a pipe
    SinPermiso,
    ErrorDisco,
    Comprimida,       // run-length packets
    ColorVerdadero,   // no colour map
    OtroTamano,       // not 320 x 200 with 8 bits a pixel
    Truncada,         // pixels or colour map missing
    NoReconocida,     // anything else it cannot read
};
// The reason in words, for "No se puede leer el fichero NAME: <reason>".
const char* lectura_texto(Lectura r);

Lectura leerVEV(const char* fichero, uint8_t* buffer);
void writeVEV(const char* fichero, const uint8_t* buffer);
void takeVEV(int posx, int posy, uint8_t* buffer);
void showVEV(int posx, int posy, const uint8_t* buffer);
void showTFEasm1(int posx, int posy, const uint8_t* buffer);
void showTFEasm(int posx, int posy, const uint8_t* buffer);

int8_t es_TGA(const char* name, char* comment);
// A null buffer reads the palette alone (the pixels are then not needed).
Lectura leerTGA(const char* nombre, uint8_t* buffer, DACcolor* paleta);
// True when the header and colour map are ones leerTGA reads (es_TGA only
// recognises the plainest header).
bool tga_legible(const char* nombre);
Lectura leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta);
