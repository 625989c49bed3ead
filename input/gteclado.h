// The keyboard class: key waiting, one 16-bit code a key (256 + code for
// extended keys), emptying the buffer.
#pragma once

#include <cstdint>

class GTeclado {
public:
    static uint16_t Explora();
    static uint16_t Recoge();
    static void Limpia();
};

extern GTeclado teclado;
