// The workbench program around imagen_menu: the background, the two slots
// with their labels, the click loop and the keys beyond the menus (undo,
// PNG export, help, quit).
#pragma once

#include "image/imagen.h"
#include "workbench/deshacer.h"

struct Mesa {
    imagenes superior, inferior;
    Deshacer deshacer;
};

// The background and two empty slots, each labelled with its name.
void mesa_arranca(Mesa* m);
// Once the graphics mode runs: the stock palettes, the grey one faded in,
// then mesa_arranca.
void mesa_inicia(Mesa* m);
// A picture named on the command line into a slot, its format told by
// its content (VEV, TGA, LBM, PNG): loaded, converted to the active
// palette unless it is a VEV picture, shown with its histogram.
void mesa_carga(imagenes* i, const char* fichero, Ajuste ajuste = Ajuste::Ninguno);

// What the loop does with one click: the slot band holding (x, y) becomes
// the source, the other slot the destination; the left button (boton 1)
// opens the menus, the right one (0) starts a selection.
void mesa_click(Mesa* m, int x, int y, int boton);
// What the loop does with a file dropped on row y: loaded into the slot
// whose band holds it, as the load dialog loads it; elsewhere refused.
void mesa_suelta(Mesa* m, int y, const char* fichero);
// The whole screen drawn again from the two slots.
void mesa_redibuja(Mesa* m);
// What the loop does with one key (as getch gives it, extended keys as
// 256 + their code); false when the user chose to quit.
bool mesa_tecla(Mesa* m, int tecla);

// Waits for clicks and keys until the user quits (Escape or the window's
// close button, confirmed).
void mesa_bucle(Mesa* m);

// Watches the loop (tests): called each time it is about to wait for the
// user, the pointer free and shown.
using mesa_vigia_t = void (*)(const Mesa& m);
extern mesa_vigia_t mesa_vigia;

// The window's title for the pointer at (x, y): the slot, the picture
// coordinates and the level there.
void mesa_titulo(const Mesa& m, int x, int y, char* titulo, int largo);
