// PNG coding for the page, where libpng is not at hand: Debian's header-only
// stb does the compression and the filters, this the chunks and the
// palette. The snapshots (display.h) go through it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

struct PngPixels {
    int width = 0, height = 0;
    bool indexed = false, grey = false;   // else colour
    // One byte a pixel when indexed (the entry) or grey, else R, G, B;
    // 16-bit samples keep their high byte, alpha is dropped.
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;   // R, G, B of each entry of an indexed one
};

enum class PngResult { Ok, NotPng, Damaged };

// The header alone (pixels empty) when `header_only`.
PngResult decode_png(const uint8_t* data, size_t n, PngPixels* out, bool header_only = false);

// An 8-bit indexed PNG of w x h pixels with the 256 entries of palette_rgb.
bool encode_png_indexed(const uint8_t* pixels, int w, int h, const uint8_t* palette_rgb, std::vector<uint8_t>* out);

}  // namespace pc
