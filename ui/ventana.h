// Windows that save the screen under them to a file of five strips, the
// message line and the fatal exit.
#pragma once

#include <cstdint>

// fichero names the window's save file; it is kept in the run's own
// scratch folder (dos::scratch_path), removed when the program ends.
struct ventanas {
    int16_t x1, y1, x2, y2;
    char titulo[100];
    char fichero[20];
};

// One vertical strip of a window's save file: columns x1..x2 inclusive.
struct ventana_tira {
    int x1, x2;
};
// The five strips of columns x1..x2 (x1 <= x2): a = (x2 - x1) / 5, strip 0
// is a + 1 wide, strips 1 to 3 are a wide, the last takes the remainder.
void ventana_tiras(int x1, int x2, ventana_tira tiras[5]);

// Watches windows (tests): called as a window is about to save the screen
// under it (abre true) and once it has put it back (false).
using ventana_vigia_t = void (*)(const ventanas& v, bool abre);
extern ventana_vigia_t ventana_vigia;

void ventana_ventana(ventanas* v, int _x1, int _y1, int _x2, int _y2, const char* cad, const char* cad2);
void ventana_pon(ventanas v);
void ventana_quita(ventanas v);
// The message line; para 0 waits for one key (both codes of an extended
// key), taken from the keys pressed after the call.
void mensaje(const char* texto, int para);
// The message line without the bell and without a wait: what a step waits
// for. The pointer is left as it was.
void aviso(const char* texto);
// The fatal exit; texto is marked N_ and printed in the chosen language.
void error(const char* texto, int para);
