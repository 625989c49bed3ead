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
