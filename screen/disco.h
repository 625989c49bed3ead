// Graphics start-up with the mode prompt, bevelled boxes, the workbench
// background, the pointer-bitmap loader, the heap panel and record files.
#pragma once

#include <cstdint>

extern int8_t TIPOVGA;    // 0 = 16-colour VGA, 1 = 256-colour SuperVGA
extern int16_t COLORES;   // 16 or 256 once started

void inicializa_graficos();
void initVGA();
void initSVGA256();
void initSVGA320();
int detectSVGA256();
int detectSVGA320();
void checkerrors();

void recuadro(int x1, int y1, int x2, int y2);
void recuadro2(int x1, int y1, int x2, int y2);
void fondo_pon();
void fondo_quita();
void fija_raton(int op);
int recta(int x1, int y1, int x2, int y2, int val);
void control();

// Record n of size tam at offset n * tam; only the low 16 bits of tam move.
int escribe_en_disco(const char* nombre, const void* datos, int32_t tam, int16_t numero);
int lee_de_disco(const char* nombre, void* datos, int32_t tam, int16_t numero);
