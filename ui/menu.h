// Pop-up menus: a window of option buttons that returns the one clicked.
#pragma once

#include <cstdint>

#include "ui/boton.h"

struct menus {
    int16_t num_opciones;
    int16_t posx, posy;
    char opciones[15][50];
    char tit[50];
};

extern botones opc[15];

void menu_cambia(menus* m1, int x, int y, const char* titulo, int num_op, ...);
void menu_menu(menus* m1, int x, int y, const char* titulo, int num_op, ...);
int menu_pon(menus* m1);
