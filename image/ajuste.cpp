/*
 * Fits an RGB picture of any size into a 320 x 200 frame: encaje computes the scaled size and
 * centred position, cubierto clips that to the frame, and ajusta resamples just the clipped part
 * over a black background.
 */
#include "image/ajuste.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

namespace {

// The minimum of 1 also keeps ajusta from dividing by zero: 10000 x 1 fitted scales by 0.032, and
// its height of 0.032 becomes 1.
int redondea(long double v) { return std::max(1, static_cast<int>(std::floor(v + 0.5L))); }

}  // namespace

Encaje encaje(unsigned ancho, unsigned alto, Ajuste modo) {
    if (ancho == 0 || alto == 0) return Encaje{320, 200, 0, 0};
    const long double sx = 320.0L / ancho, sy = 200.0L / alto;
    // For 400 x 200 the scales are 0.8 and 1: fitting gives 320 x 160 at (0, 20), cropping 400 x
    // 200 at (-40, 0).
    const long double s = modo == Ajuste::Recortar ? std::max(sx, sy) : std::min(sx, sy);
    Encaje e{};
    e.ancho = redondea(s * ancho);
    e.alto = redondea(s * alto);
    e.x = 160 - e.ancho / 2;
    e.y = 100 - e.alto / 2;
    return e;
}

Cubierto cubierto(const Encaje& e) {
    return Cubierto{std::max(e.x, 0), std::max(e.y, 0), std::min(e.x + e.ancho, 320), std::min(e.y + e.alto, 200)};
}

bool ajusta(const uint8_t* rgb, unsigned ancho, unsigned alto, Ajuste modo, uint8_t* destino) {
    // Cleared before the checks, so a null or zero-sized picture yields a black frame and counts
    // as success.
    std::memset(destino, 0, 320 * 200 * 3);
    if (rgb == nullptr || ancho == 0 || alto == 0) return true;
    const Encaje e = encaje(ancho, alto, modo);
    // The part of the scaled picture that shows, in the frame and in the
    // picture's own coordinates (0..1).
    const auto [x1, y1, x2, y2] = cubierto(e);
    // Cropping 400 x 200, x1 - e.x = 40 gives s0 = 0.1 and s1 = 0.9.
    const float s0 = static_cast<float>(static_cast<long double>(x1 - e.x) / e.ancho);
    const float t0 = static_cast<float>(static_cast<long double>(y1 - e.y) / e.alto);
    const float s1 = static_cast<float>(static_cast<long double>(x2 - e.x) / e.ancho);
    const float t1 = static_cast<float>(static_cast<long double>(y2 - e.y) / e.alto);
    // The box is the identity at one to one; Mitchell's cubic is not.
    const stbir_filter fh = static_cast<unsigned>(e.ancho) <= ancho ? STBIR_FILTER_BOX : STBIR_FILTER_MITCHELL;
    const stbir_filter fv = static_cast<unsigned>(e.alto) <= alto ? STBIR_FILTER_BOX : STBIR_FILTER_MITCHELL;
    // Output starts at the covered corner but advances by whole frame rows, leaving the borders
    // untouched.
    return stbir_resize_region(rgb, static_cast<int>(ancho), static_cast<int>(alto), static_cast<int>(ancho) * 3,
                               destino + (y1 * 320 + x1) * 3, x2 - x1, y2 - y1, 320 * 3, STBIR_TYPE_UINT8, 3,
                               STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, fh, fv,
                               STBIR_COLORSPACE_SRGB, nullptr, s0, t0, s1, t1) != 0;
}
