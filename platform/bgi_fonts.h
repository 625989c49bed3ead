// Font data the graphics library draws text with, generated at build time
// by tools/fontgen next to the 8 x 8 set of font8x8.h.
#pragma once

#include <cstdint>

namespace pc {

// Code page 437 code -> Unicode scalar (0 for code 0).
extern const uint16_t kCp437Unicode[256];

// The stroked font, in its own design units: y grows downward, capitals
// stand on the baseline y = 9 and reach up to y = -12; x is relative to the
// glyph's own origin, the glyph advancing from `left` to `right`.
struct StrokePoint {
    int8_t x, y;
    uint8_t draw;   // 0: pen up, move here; 1: line from the previous point
};
struct StrokeGlyph {
    int8_t left, right;
    uint16_t first, count;   // into kStrokePoints
    uint8_t present;         // 0: the font has no glyph for this code
};
constexpr int kStrokeBaseline = 9;
constexpr int kStrokeCapTop = -12;
extern const StrokeGlyph kStrokeGlyphs[256];   // indexed by code page 437 code
extern const StrokePoint kStrokePoints[];
extern const int kStrokePointCount;

}  // namespace pc
