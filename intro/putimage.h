// Sprites cut out of a 320-wide picture and put back with value 0 as
// transparent.
#pragma once

#include <cstdint>

struct sprites {
    int16_t tamx, tamy;   // width and height
    uint8_t* imagen;      // tamx * tamy bytes, row after row; 0 transparent
};

// Bytes of the introduction's work screen, putsprite's usual destination.
constexpr unsigned kTamPant = 38000;

// Cuts (posx1..posx2 - 1, posy1..posy2 - 1) out of a 320 x 200 picture into
// a new image; cuts nothing (imagen null) when the rectangle leaves the
// picture or the memory cannot be had.
void coge_sprite(const uint8_t* pant_fuente, int posx1, int posy1, int posx2, int posy2, sprites* sprite);
// Puts the non-zero bytes of the sprite into the 320-wide `pant_destino`,
// column x - tamx/2 + j + 1, row y - tamy/2 + i, interrupts masked. Pixels
// left or right of the 320 columns, above row 0 or past the `tam_destino`
// bytes of the destination are not written.
void putsprite(sprites sprite, int x, int y, uint8_t* pant_destino, unsigned tam_destino = kTamPant);
