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
void leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta);
