// The keyboard class over the console calls.
#include "input/gteclado.h"

#include "platform/dos.h"

GTeclado teclado;

uint16_t GTeclado::Explora() {
    if (kbhit()) return Recoge();
    return 0;
}

uint16_t GTeclado::Recoge() {
    int c = getch();
    if (c != 0) return static_cast<uint16_t>(c & 0xFF);
    return static_cast<uint16_t>(256 + (getch() & 0xFF));
}

void GTeclado::Limpia() {
    while (Explora() != 0) {
    }
}
