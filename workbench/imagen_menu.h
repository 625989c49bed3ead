// The workbench's entry: a click in a slot band becomes a chain of menus,
// an operation and its result.
//
// The caller sets raton_boton (1: the menus, 0: a selection), raton_posx
// and raton_posy, passes the clicked slot as i1 and the other as i2, and
// shows the cursor afterwards (the menus may leave it hidden).
#pragma once

#include "image/imagen.h"

// Columns left of it belong to a slot's picture, right of it to its
// histogram panel; a click on it belongs to neither.
constexpr int kColumnaPanel = 330;

void imagen_menu(imagenes* i1, imagenes* i2);

// The branches of the picture menu "Imagen".
// The other slot, i2, is drawn again when the read drew the background.
void leer_fichero(imagenes* i1, imagenes* i2);
// What the load dialog does with the file it chose, read as `formato` (0
// VEV, 1 TGA, 2 LBM, 3 PNG): loaded, converted and shown, or refused on
// the message line with the slot left as it was. A picture that is not
// 320 x 200 is asked about there first: fitted, cropped or left.
void carga_fichero(imagenes* i1, imagenes* i2, const char* nombre, int formato);
// A file dropped on slot i1: its kind told by content, then loaded as the
// dialog loads it.
void suelta_fichero(imagenes* i1, imagenes* i2, const char* nombre);
void paleta_menu(imagenes* i1, imagenes* i2);
void animar_menu(imagenes* i1);
void efectos_menu(imagenes* i1, imagenes* i2);
