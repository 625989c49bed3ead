// Pictures of another size brought to 320 x 200: scaled to fit inside it
// (the rest black) or to fill it (the centre kept), resampled in linear
// light.
#pragma once

#include <cstdint>

enum class Ajuste : int8_t {
    Ninguno,    // other sizes are refused
    Ajustar,    // the whole picture inside 320 x 200, aspect kept, a black border
    Recortar,   // 320 x 200 filled, aspect kept, the centre cropped
};

// Where the scaled picture lies: `ancho` x `alto` pixels with their top
// left corner at (x, y) of the 320 x 200 frame (negative when cropped).
struct Encaje {
    int ancho, alto, x, y;
};
// Sizes rounded to the nearest pixel (at least one), centred with the odd
// pixel to the right and below, as other tools place them.
Encaje encaje(unsigned ancho, unsigned alto, Ajuste modo);
// The part of the frame it covers: columns x1..x2-1, rows y1..y2-1.
struct Cubierto {
    int x1, y1, x2, y2;
};
Cubierto cubierto(const Encaje& e);

// Scales `rgb` (8-bit red, green, blue, ancho x alto) into the 320 x 200
// `destino` (same layout), black where the picture does not reach: area
// averaging when it shrinks, Mitchell's cubic when it grows. False when
// there is no memory for it.
bool ajusta(const uint8_t* rgb, unsigned ancho, unsigned alto, Ajuste modo, uint8_t* destino);
