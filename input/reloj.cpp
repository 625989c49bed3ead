/*
 * Defines the clock flag at 0, so drawing starts disabled.
 */
#include "input/reloj.h"

uint8_t reloj = 0;
