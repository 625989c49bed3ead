// The on-screen numeric keypad every number of the system is typed on, and
// the short tone the file dialogs refuse an action with.
#pragma once

#include <cstdint>

// Opens the keypad at (x, y) (moved to stay on a 640 x 480 screen), lets
// the user type up to 12 digits or points into nombre (at least 13 bytes,
// emptied first) and returns 1 for Ok / Enter, 2 for Cancel / Escape / the
// right button.
int8_t calculadora(int x, int y, char* nombre, const char* titulo_cal);

// 220 Hz for 100 ms.
void beep();

// One wait of the keypads: the pointer shown and the clock running until a
// left press, a right press or a key. The key, when there is one, has been
// read.
struct EsperaTeclado {
    bool derecho;     // a right press
    bool con_tecla;   // a key, in tecla
    int tecla;        // -1 without a key
};
EsperaTeclado espera_teclado();
