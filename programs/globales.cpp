// Program-wide variables of the main module.
#include "programs/globales.h"

DACcolor paletagris[256];
DACcolor paletacolor[256];
DACcolor paletaimagen[256];
DACcolor paletaactiva[256];
DACcolor paletagradac[256];

uint8_t BLANCO = 15, NEGRO = 0, CLARO = 7, OSCURO = 8;

int16_t raton_posx = 0, raton_posy = 0, raton_boton = 0;
int8_t tabla[256];

// Constructed before main: resets the mouse driver and shows its pointer.
GRaton raton;
GTeclado teclado;

int16_t bi = 0, bc = 0, bd = 0;
botones nombre1, nombre2;
int8_t activa_paleta_imagen = 0;
uint8_t* fondo_raton = nullptr;
