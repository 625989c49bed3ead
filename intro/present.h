// The animated introduction in mode 13h: a background picture with two
// creatures that hop in and roll their eyes, a star field and a dot
// scroller on a sine wave below them, driven by the timer tick; a key ends
// it with a white flash and a fade to black.
//
//   pres();   // unless ZEPHO is "G&I_KSIU"; back in text mode afterwards
#pragma once

#include <cstdint>

#include "intro/putimage.h"
#include "palette/fadeing.h"
#include "platform/dos.h"

struct puntos {
    int16_t x, y;
    int8_t dx;       // a star's speed
    uint8_t color;   // a star: the pixel found under it; a dot: its glyph row
};

// The module's state, kept apart from the library's other globals (x1, y1,
// fondo... would collide).
namespace present {

constexpr int kSprites = 19;
constexpr int kDots = 740;
constexpr int kEstrellas = 200;

extern InterruptHandler oldhandler;
extern char texto[92];   // code page 437
extern puntos dot[kDots];
extern puntos punto[kEstrellas];
extern sprites sprite[20];
extern int16_t seno[360];
extern int16_t indice, ndot, tics, LONGITUD;
extern DACcolor paleta[256];
extern uint8_t* fondo;
extern uint8_t* pant;
extern uint8_t* tmp1;
extern int16_t x1, y1, x2, y2;
extern volatile int16_t theend, init, siguiente, barra, cambiar_paleta;

// Where each creature image lies in the sprite sheet: x1, y1, x2, y2.
extern const int16_t rectangulo[kSprites][4];

// Frames of the creatures are held this long, in milliseconds, while they
// hop: the pace the hop is seen at.
constexpr unsigned kPausaSalto = 25;

}  // namespace present

void pres();
// False when the pictures or the memory could not be had: nothing was shown.
bool presentacion();
void final();
int c_break();

int random(int n);   // 0..n - 1
void initsen(float periodo, int radio);
void initdot();
void p_ojos(int x1, int y1, int imagen1, int x2, int y2, int imagen2);
void saltando_desde_izq(int cual, int16_t* posx, int16_t* posy);
void mover_ojos_aleator();
void mover_ojo_der();
void ojo_izq_negando();
void sincron_aleat();
void sincron_leer();

// The timer-tick routine while the introduction plays, and its parts.
void mostrar_scroll();
void mover_espacio(int maxy);
void scroll();
void nextchar();
