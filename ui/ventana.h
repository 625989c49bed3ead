// Windows that save the screen under them to a file of five strips, the
// message line and the fatal exit.
#pragma once

#include <cstdint>
#include <vector>

// fichero names the window's save file; it is the run's own, kept in
// memory, gone when the program ends.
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
// ventana_pon's two halves: the screen under the window saved, then the
// window drawn.
void ventana_guarda(ventanas v);
void ventana_dibuja(ventanas v);
void ventana_quita(ventanas v);
// ventana_quita of a window whose drawing never reached the screen (it was
// held, and dropped): the screen already shows what was under it.
void ventana_suelta(ventanas v);
// The save file of that name as ventana_pon wrote it (five records, each of
// the widest strip's block size), nullptr when none was written; tests look
// at it or damage it. ventana_olvida removes it.
std::vector<uint8_t>* ventana_guardado(const char* fichero);
void ventana_olvida(const char* fichero);
// The message line; para 0 waits for one key (both codes of an extended
// key), taken from the keys pressed after the call.
void mensaje(const char* texto, int para);
// While set, a message that would wait for a key is handed to it and
// nothing waits: a run from the command line has nobody to press one.
extern void (*mensaje_sin_espera)(const char* texto);
// The message line without the bell and without a wait: what a step waits
// for. The pointer is left as it was.
void aviso(const char* texto);
// The fatal exit; texto is marked N_ and printed in the chosen language.
void error(const char* texto, int para);
