// Windows that save the screen under them to a file of five strips, the
// message line and the fatal exit.
#pragma once

#include <cstdint>

struct ventanas {
    int16_t x1, y1, x2, y2;
    char titulo[100];
    char fichero[20];
};

void ventana_ventana(ventanas* v, int _x1, int _y1, int _x2, int _y2, const char* cad, const char* cad2);
void ventana_pon(ventanas v);
void ventana_quita(ventanas v);
void mensaje(const char* texto, int para);
void error(const char* texto, int para);
