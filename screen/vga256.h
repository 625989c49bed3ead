// 256-colour pixel access: SuperVGA banks, the banked picture display,
// blocks of 320-wide buffers and the 320 x 200 screen pixel routines.
#pragma once

#include <cstdint>

#include "platform/dos.h"

extern REGS registros;

void video(unsigned ax);
void setbank1(int bank);
int getbank();
void showVEV256(int posx, int posy, const uint8_t* buffer);

unsigned getpant(const uint8_t* fuente, int x1, int y1, int x2, int y2, uint8_t* destino);
void scroll(uint8_t* buffer, int8_t sentido, int8_t cuantos);

void putpixel256(int x, int y, uint8_t c);
uint8_t getpixel256(int x, int y);
unsigned imagesize256(int x1, int y1, int x2, int y2);
void getimage256(int x1, int y1, int x2, int y2, uint8_t* buffer);
void putimage256(int x, int y, const uint8_t* buffer);
void putallimage256(int x, int y, const uint8_t* buffer);
