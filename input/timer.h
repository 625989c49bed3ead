// The on-screen clock driven by the timer tick, and the clock flag that
// every drawing and disk routine clears for its duration.
#pragma once

#include <cstdint>

#include "input/reloj.h"

extern int8_t analog;    // 1 = dial, 0 = text
extern int8_t oldtipo;
extern float coseno1[60], seno1[60];
extern uint16_t contador;

void intercepta();
void restaura();
void INT_1C();
void ponhora();
void concat(char* dst, const char* src);
void formato(char* s);
void int2ascii(int n, char* s);

