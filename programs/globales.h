// Program-wide variables of the main module, shared by both programs and
// the library (tests and tools link them too).
#pragma once

#include <cstdint>

#include "input/graton.h"
#include "input/gteclado.h"
#include "palette/fadeing.h"
#include "ui/boton.h"

extern DACcolor paletagris[256];
extern DACcolor paletacolor[256];
extern DACcolor paletaimagen[256];
extern DACcolor paletaactiva[256];
extern DACcolor paletagradac[256];

extern uint8_t BLANCO, NEGRO, CLARO, OSCURO;   // 15, 0, 7, 8

extern int16_t raton_posx, raton_posy, raton_boton;
extern int8_t tabla[256];

extern GRaton raton;
extern GTeclado teclado;

extern int16_t bi, bc, bd;   // kept; nothing uses them
extern botones nombre1, nombre2;
extern int8_t activa_paleta_imagen;
extern uint8_t* fondo_raton;
