// Picture files (VEV, TGA, LBM) and the picture display.
#pragma once

#include <cstdint>

#include "palette/fadeing.h"

void leerVEV(const char* fichero, uint8_t* buffer);
void writeVEV(const char* fichero, const uint8_t* buffer);
void takeVEV(int posx, int posy, uint8_t* buffer);
void showVEV(int posx, int posy, const uint8_t* buffer);
void showTFEasm1(int posx, int posy, const uint8_t* buffer);
void showTFEasm(int posx, int posy, const uint8_t* buffer);

int8_t es_TGA(const char* name, char* comment);
void leerTGA(const char* nombre, uint8_t* buffer, DACcolor* paleta);
// True when leerTGA reads the file (es_TGA only recognises the plainest
// header); false when it would leave buffer and palette untouched.
bool tga_legible(const char* nombre);
void leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta);
