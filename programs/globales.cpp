// Program-wide variables of the main module.
#include "programs/globales.h"

int16_t bi = 0, bc = 0, bd = 0;
