// The drawing vocabulary of the screens: raised and sunken bevelled boxes,
// the workbench background, the ordinate on a straight line and the heap
// panel of the fatal exit.
#pragma once

// Watches boxes (tests): called with the corners of each raised or sunken
// box as it is drawn.
using recuadro_vigia_t = void (*)(int x1, int y1, int x2, int y2);
extern recuadro_vigia_t recuadro_vigia;

void recuadro(int x1, int y1, int x2, int y2);
void recuadro2(int x1, int y1, int x2, int y2);
void fondo_pon();
void fondo_quita();
// The ordinate at `val` of the line through (x1, y1) and (x2, y2), truncated.
int recta(int x1, int y1, int x2, int y2, int val);
// The free heap sizes and the heap check at the foot of the screen; a
// damaged heap ends the program (status 255).
void control();
