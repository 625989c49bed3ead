// Shared state and raster helpers of the graphics library's source files.
// Not for the system: it draws through platform/bgi.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/font8x8.h"
#include "platform/vga.h"

namespace bgi {

__extension__ typedef __int128 Wide;

struct State {
    bool active = false;
    pc::VideoMode mode = pc::VideoMode::Text80x25;
    int width = 0, height = 0, maxcolor = 0;
    int driver = 0, gmode = 0;
    int result = grOk;

    int color = 0;
    int linestyle = SOLID_LINE;
    uint16_t pattern = 0xFFFF;
    int thickness = NORM_WIDTH;
    int fillstyle = SOLID_FILL;
    int fillcolor = 0;
    int bkcolor = 0;
    int cpx = 0, cpy = 0;

    textsettingstype text{DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};
    int multx = 1, divx = 1, multy = 1, divy = 1;
};

struct UserDriver {
    std::string name;
    int (*detect)() = nullptr;
};

// The drivers registered and installed so far.
struct Drivers {
    bool egavga = false;
    std::vector<UserDriver> user;
};

// The library's state as one object, owned by the machine (machine.h):
// a new machine starts with no driver registered and nothing started.
struct Library {
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    State state;
    Drivers drivers;
};

// The library of the current machine.
Library& library();
inline State& state() { return library().state; }

// The card to draw on, or nullptr when nothing may be drawn: no graphics
// started, or the screen was switched to another mode behind our back.
pc::Vga* surface();

inline uint8_t colour_of(int c) { return static_cast<uint8_t>(c & state().maxcolor); }

// One pixel, clipped.
inline void plot(pc::Vga& v, int64_t x, int64_t y, uint8_t c) {
    const State& s = state();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
    v.put_pixel(static_cast<int>(x), static_cast<int>(y), c);
}
// A square of thickness pixels centred on (x, y) (1 or 3).
void plot_thick(pc::Vga& v, int64_t x, int64_t y, uint8_t c, int thickness);

// Clipped horizontal run in one colour.
void span(pc::Vga& v, int64_t x0, int64_t x1, int64_t y, uint8_t c);
// Clipped horizontal run in the current fill style and colour.
void fill_row(pc::Vga& v, int64_t x0, int64_t x1, int64_t y);
// Filled rectangle in the current fill style, corners in any order.
void fill_rect(pc::Vga& v, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// A line with both end points, the pattern walking from (x1, y1) most
// significant bit first. thickness 3 widens it across its major axis.
void draw_line(pc::Vga& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, int thickness, uint8_t c);
// The same in the current colour and line style.
void styled_line(pc::Vga& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// Fill patterns, one byte a row, bit 7 the leftmost pixel; anchored to the
// screen so that adjacent fills line up.
extern const uint8_t kFillPatterns[12][8];

// Watches horizontal text (tests): each string drawn, with the top-left
// corner and the size of the rectangle of pixels it inks.
using TextWatch = void (*)(int64_t x, int64_t y, int64_t width, int64_t height, const char* text);
extern TextWatch text_watch;

// Reads row y of the screen as pixel values (width() bytes).
void read_row(const pc::Vga& v, int y, uint8_t* out);
// Reads n pixel values from (x0, y), x0 and n multiples of 8, on the screen.
void read_pixels(const pc::Vga& v, int y, int x0, int n, uint8_t* out);
// Writes n pixel values at (x0, y); the run must lie on the screen.
void write_row(pc::Vga& v, int y, int x0, const uint8_t* px, int n);

}  // namespace bgi
