// Graphics start-up: the text-mode prompt for 16 or 256 colours, the start
// of the chosen 640 x 480 mode, and the display state every floor reads.
#pragma once

#include <cstdint>

extern int8_t TIPOVGA;    // 0 = 16-colour VGA, 1 = 256-colour SuperVGA
extern int16_t COLORES;   // 16 or 256 once started

void inicializa_graficos();
// The same start for a run that shows nothing: the mode of
// colores_pedidos (16 or 256, else 256), no prompt, no message, no key.
void inicializa_graficos_callado();
void initVGA();
void initSVGA256();
void initSVGA320();
int detectSVGA256();
int detectSVGA320();
void checkerrors();

// The answer to the display prompt given beforehand (--colores, for
// scripts): 16 or 256; 0 asks at the keyboard.
extern int16_t colores_pedidos;
