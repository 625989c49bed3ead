// The branch "Transformar" of the picture menu: filters, noise, zooms,
// block sampling, mirrors and rotations.
#pragma once

#include "image/imagen.h"

void transformar_menu(imagenes* i1, imagenes* i2);

void filtros_menu(imagenes* i1, imagenes* i2);
void ruido_menu(imagenes* i1);
void zoom_menu(imagenes* i1, imagenes* i2);
void malla_menu(imagenes* i1, imagenes* i2);
void rotaciones_menu(imagenes* i1, imagenes* i2);

// The size checks of the filters: false, after the refusal on the message
// line (waiting for a key), for an even size or one below 1.
// `mensaje_impar` is the text of the even-size refusal.
bool tamano_impar(int tamano, const char* mensaje_impar);
// In 256 colours the statistical filters are refused at once, without a wait.
bool filtro_disponible();
