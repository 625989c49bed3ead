// The on-screen numeric keypad every number of the system is typed on, and
// the short tone the file dialogs refuse an action with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "ui/boton.h"

// Opens the keypad at (x, y) (moved to stay on a 640 x 480 screen), lets
// the user type up to 12 digits or points into nombre (at least 13 bytes,
// emptied first) and returns 1 for Ok / Enter, 2 for Cancel / Escape / the
// right button.
int8_t calculadora(int x, int y, char* nombre, const char* titulo_cal);

// 220 Hz for 100 ms.
void beep();

// The cycle the numeric keypad and the file-name keyboard share: b holds
// `teclas` character keys (each types the first character of its caption)
// and then Del, Ok and Cancel. Mouse clicks and the keyboard alike: a right
// press or Esc cancels (2); Ok or Enter accepts (1) when `acepta` (if any)
// takes the text, else beeps; Del or Backspace removes the last character;
// typed keys play their button's animation; a full or empty text beeps.
struct TecladoPantalla {
    botones* b;
    int teclas;
    size_t max_largo;
    std::function<void(const char*)> muestra;   // redraws the display
    bool (*acepta)(char* texto);
};
int8_t teclado_en_pantalla(const TecladoPantalla& t, char* nombre);
