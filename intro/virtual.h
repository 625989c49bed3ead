// The 320 x 200 x 256 screen of the introduction: whole-row copies to video
// memory and between buffers, partial-palette fades, the two BIOS modes.
#pragma once

#include <cstdint>

#include "palette/fadeing.h"
#include "screen/buffer.h"

// Rows of 320 bytes from `pant` to the screen at A000h:0, interrupts masked.
void show(const uint8_t* pant, int num_lineas);
// The same from one buffer into another.
void showdest(const uint8_t* pant, int num_lineas, uint8_t* dest);
// The rectangle (x1..x2 - 1, y1..y2 - 1) of one 320-wide buffer into the
// same place of another, interrupts masked; clipped to 320 columns and to
// the `tam` bytes both buffers hold.
void showBOX(const uint8_t* pant, int x1, int y1, int x2, int y2, uint8_t* dest, unsigned tam = kTamImagen);

// The 32-step fades restricted to entries colinicial..colfinal - 1.
void fadeout1(const DACcolor* paletaCOL, int colinicial, int colfinal, int retardo);
void fadein1(const DACcolor* paletaCOL, int colinicial, int colfinal, int retardo);

void modografico();   // BIOS mode 13h, 320 x 200 x 256
void modotexto();     // BIOS mode 3
