// Buttons: a labelled raised box that dialogs test against the pointer.
#pragma once

#include <cstdint>

struct botones {
    int16_t xini, yini, xfin, yfin;
    char texto[50];
};

extern int16_t desfaseY;   // 0: 10-pixel caption characters; else 7 and shifted

// Characters a text shows: its UTF-8 sequences each count once, as each
// is drawn as one character of the screen font.
int caracteres(const char* texto);

void boton_boton(botones* b1, int x1, int y1, const char* cadena);
void boton_fija(botones* b1, int x1, int y1, const char* cadena);
void boton_dibuja(botones b1);
void boton_pulsa(botones b1);
int boton_testea(botones b1);
void boton_limpia(botones b1);
