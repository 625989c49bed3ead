// The graphics library: drivers, start and end, state, lines and bars.
#include "platform/bgi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bgi_internal.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/planar.h"

// The linked driver images: a tag the registration recognises.
const unsigned char EGAVGA_driver_far[] = {'p', 'k', 'B', 'G', 'I', 0x1A, 'E', 'G', 'A', 'V', 'G', 'A', 0};
const unsigned char SVGA256_driver_far[] = {'p', 'k', 'B', 'G', 'I', 0x1A, 'S', 'V', 'G', 'A', '2', '5', '6', 0};

namespace bgi {

namespace {

// User driver i is known to callers as 10 + i, so with at most ten of them the numbers run from 10
// to 19. initgraph and both registration calls rely on this mapping.
constexpr int kFirstUserDriver = 10;
constexpr int kMaxUserDrivers = 10;

Drivers& drivers() { return library().drivers; }

// Compares without regard to case. The casts to unsigned char matter because tolower is undefined
// for negative char values.
bool same_name(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}


// Turns a line style into a 16-bit mask that walk reads from bit 15 downwards, one bit a step:
// 0xF8F8 gives five pixels on and three off. Solid and unknown styles give 0xFFFF, the value
// draw_line tests for its fast paths.
uint16_t style_pattern(int style, unsigned user) {
    switch (style) {
        case DOTTED_LINE: return 0xCCCC;
        case CENTER_LINE: return 0xFC78;
        case DASHED_LINE: return 0xF8F8;
        case USERBIT_LINE: return static_cast<uint16_t>(user);
        default: return 0xFFFF;
    }
}

// Reads s.maxcolor for both drawing colours, so the caller must have set it for the new mode
// first.
void reset_state(State& s) {
    s.color = s.maxcolor;
    s.linestyle = SOLID_LINE;
    s.pattern = 0xFFFF;
    s.thickness = NORM_WIDTH;
    s.fillstyle = SOLID_FILL;
    s.fillcolor = s.maxcolor;
    s.bkcolor = 0;
    s.cpx = s.cpy = 0;
    s.text = {DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};
    s.multx = s.divx = s.multy = s.divy = 1;
}

// Switches the screen through the video BIOS; true when the card is then
// in the wanted mode.
bool bios_mode(uint16_t ax, uint16_t bx, pc::VideoMode want) {
    REGS r{};
    r.x.ax = ax;
    r.x.bx = bx;
    int86(0x10, &r, &r);
    // The mode is read back from the card instead of from the returned registers, so plain and
    // VESA mode sets are judged by the same test.
    return pc::machine().vga().mode() == want;
}

// Asks the BIOS for the current VESA mode. AL comes back as 0x4F only where the VESA functions
// exist.
bool vesa_present() {
    REGS r{};
    r.x.ax = 0x4F03;
    int86(0x10, &r, &r);
    return r.h.al == 0x4F;
}

// Ends a failed initgraph: drawing stays off, and the code goes both to graphresult and into the
// caller's driver variable. The pointer must not be null; initgraph checks it beforehand.
void fail(int* graphdriver, int code) {
    State& s = state();
    s.active = false;
    s.result = code;
    *graphdriver = code;
}

}  // namespace

namespace {
Library* g_library = nullptr;
}

Library::Library() { g_library = this; }
// Clears the pointer only if it still names this object, so destroying an older library does not
// unhook a newer one.
Library::~Library() {
    if (g_library == this) g_library = nullptr;
}

Library& library() {
    if (g_library == nullptr) pc::machine();   // the machine makes one
    return *g_library;
}

// The gate for the public drawing calls: null when graphics are not started, or when the card has
// since been put in another mode. In the second case the width and height kept in the state would
// no longer fit video memory.
pc::Vga* surface() {
    State& s = state();
    if (!s.active) return nullptr;
    pc::Vga& v = pc::machine().vga();
    if (v.mode() != s.mode) return nullptr;
    return &v;
}

// A thick point is the 3 by 3 block centred on x, y; any other thickness plots a single pixel.
void plot_thick(pc::Vga& v, int64_t x, int64_t y, uint8_t c, int thickness) {
    if (thickness != THICK_WIDTH) {
        plot(v, x, y, c);
        return;
    }
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) plot(v, x + dx, y + dy, c);
}

// Puts x0..x1 in order and cuts it to the screen; false when nothing is left.
static bool clip_row(const State& s, int64_t& x0, int64_t& x1, int64_t y) {
    if (y < 0 || y >= s.height) return false;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, s.width - 1);
    // A run wholly off one side ends up reversed by the two cuts: -20..-5 becomes 0..-5 and is
    // refused.
    return x0 <= x1;
}

// Coordinates are 64-bit so that callers can pass sums such as y + 1 without overflow. Once
// clip_row accepts them they lie on the screen, and the narrowing casts lose nothing.
void span(pc::Vga& v, int64_t x0, int64_t x1, int64_t y, uint8_t c) {
    const State& s = state();
    if (!clip_row(s, x0, x1, y)) return;
    v.fill_span(static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y), c);
}

// Indexed by the fill style, then by y & 7. The order of the rows must follow the fill style
// constants, since setfillstyle stores the constant itself as the index.
const uint8_t kFillPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},   // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},   // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},   // lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},   // light slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},   // slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},   // back slashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},   // light back slashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},   // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},   // cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},   // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},   // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},   // close dots
};

namespace {

// A run of one pattern row: set bits in fg, clear bits in colour 0.
void pattern_span(pc::Vga& v, int x0, int x1, int y, uint8_t bits, uint8_t fg) {
    // The pattern is anchored to the screen, so a row of it is the same
    // whatever part is drawn: the rows of the last pattern are kept, a
    // slot for each of its eight rows, and runs are copied from them.
    struct Row {
        // bits and fg are the key the cached row was built for. px holds nothing usable until made
        // is set, and its 640 bytes limit the screen width this cache can serve.
        uint8_t bits = 0, fg = 0;
        bool made = false;
        uint8_t px[640];
    };
    // Rows with the same y & 7 share a slot, so a tall bar in one style and colour builds each
    // slot at most once. A change of style or colour rebuilds a slot when it is next used.
    static Row rows[8];
    Row& r = rows[y & 7];
    if (!r.made || r.bits != bits || r.fg != fg) {
        // Multiplying spreads the colour over all eight pixels at once. It relies on each byte of
        // the table entry being 0 or 1: the product is then fg or 0 in that byte, with no carry
        // into the next.
        const uint64_t cell = pc::kPlaneSpread.v[bits] * fg;   // pixel k in byte k
        for (int x = 0; x < 640; x += 8) std::memcpy(r.px + x, &cell, 8);
        r.bits = bits;
        r.fg = fg;
        r.made = true;
    }
    uint8_t* dst = v.linear_raw() + static_cast<size_t>(y) * static_cast<size_t>(v.width());
    // Source and destination use the same x offset, which is what anchors the pattern to the
    // screen: a run starting at x = 13 begins with pixel 5 of the eight-pixel cell.
    std::memcpy(dst + x0, r.px + x0, static_cast<size_t>(x1 - x0 + 1));
    v.mark_rows(y, y);
}

}  // namespace

// Copies n ready pixels without clipping: the caller must make sure that y and x0..x0 + n - 1 are
// on the screen. Only an empty or negative count is caught here.
void write_row(pc::Vga& v, int y, int x0, const uint8_t* px, int n) {
    if (n <= 0) return;
    std::memcpy(v.linear_raw() + static_cast<size_t>(y) * static_cast<size_t>(v.width()) + static_cast<size_t>(x0), px,
                static_cast<size_t>(n));
    v.mark_rows(y, y);
}

void fill_row(pc::Vga& v, int64_t x0, int64_t x1, int64_t y) {
    const State& s = state();
    if (!clip_row(s, x0, x1, y)) return;
    const uint8_t fg = colour_of(s.fillcolor);
    // Clipping has already ruled out a negative y. Row 19, for example, takes pattern row 3.
    const uint8_t bits = kFillPatterns[s.fillstyle][y & 7];
    // This is decided row by row, so the full and empty rows of a mixed pattern such as the line
    // fill also take the plain span, and only rows with both kinds of pixel reach pattern_span.
    if (bits == 0x00 || bits == 0xFF) {
        v.fill_span(static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y), bits ? fg : 0);
        return;
    }
    pattern_span(v, static_cast<int>(x0), static_cast<int>(x1), static_cast<int>(y), bits, fg);
}

// Fills a rectangle given by any two opposite corners, both included. Only y is cut here, which
// keeps the row loop short for far-off coordinates; x is cut by fill_row.
void fill_rect(pc::Vga& v, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const State& s = state();
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::max<int64_t>(y0, 0);
    y1 = std::min<int64_t>(y1, s.height - 1);
    const uint8_t bits = kFillPatterns[s.fillstyle][0];
    if (x0 <= 0 && x1 >= s.width - 1 && (bits == 0x00 || bits == 0xFF) && y0 <= y1) {
        bool uniform = true;
        // The first pattern row is not enough to call a style solid: the hatch also starts with
        // 0xFF but goes on with 0x88, so all eight rows are compared.
        for (int k = 1; k < 8; ++k) uniform = uniform && kFillPatterns[s.fillstyle][k] == bits;
        if (uniform) {
            // Screen-wide solid rows are one run of memory.
            v.fill_rows(static_cast<int>(y0), static_cast<int>(y1), bits ? colour_of(s.fillcolor) : 0);
            return;
        }
    }
    for (int64_t y = y0; y <= y1; ++y) fill_row(v, x0, x1, y);
}

namespace {

// The steps k0..k1 of a line: major axis a moves one pixel a step, minor
// axis b by the carries of rem += inc over den.
struct Walk {
    // k0 and k1 are both included and count from the line's true start, not from the first visible
    // pixel. m and rem are the minor offset and its remainder at step k0; sa and sb are the
    // directions, 1 or -1.
    int64_t k0, k1, m, rem, inc, den, a0, sa, b0, sb;
    uint16_t pattern;
};

// Axis and thickness are template parameters, so the choice is settled at compile time and not
// tested again for each pixel.
template <bool XMajor, bool Thick, class Put>
void walk(const Walk& w, Put put) {
    int64_t rem = w.rem;
    int64_t a = w.a0 + w.sa * w.k0, b = w.b0 + w.sb * w.m;
    for (int64_t k = w.k0; k <= w.k1; ++k, a += w.sa) {
        // As k counts from the line's true start, clipping does not shift the dashes: a line first
        // visible at step 20 starts with bit 11, just as if the hidden part had been drawn.
        if ((w.pattern >> (15 - (k & 15))) & 1) {
            const int64_t x = XMajor ? a : b, y = XMajor ? b : a;
            put(x, y);
            // A thick line gets one extra pixel on either side across the minor axis, three in
            // all, not the square block of plot_thick.
            if (Thick) {
                if (XMajor) {
                    put(x, y - 1);
                    put(x, y + 1);
                } else {
                    put(x - 1, y);
                    put(x + 1, y);
                }
            }
        }
        // inc is never larger than den because the minor distance does not exceed the major one,
        // so a single carry a step is enough to bring rem back below den.
        rem += w.inc;
        const bool carry = rem >= w.den;
        b += carry ? w.sb : 0;
        rem -= carry ? w.den : 0;
    }
}

// Picks one of the four compiled loops from the run-time flags.
template <class Put>
void walk(const Walk& w, bool xmajor, bool thick, Put put) {
    if (xmajor) thick ? walk<true, true>(w, put) : walk<true, false>(w, put);
    else thick ? walk<false, true>(w, put) : walk<false, false>(w, put);
}

}  // namespace

// Draws a line with both ends included, clipping it itself, so ends may lie far off the screen.
// Solid thin verticals and solid horizontals have their own paths; the rest is stepped along the
// longer axis. An all-clear pattern draws nothing.
void draw_line(pc::Vga& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, int thickness, uint8_t c) {
    const State& s = state();
    if (pattern == 0) return;
    const bool thick = thickness == THICK_WIDTH;
    if (pattern == 0xFFFF && x1 == x2 && !thick) {
        // Vertical: one bit (or byte) a row, the charts' bars.
        if (x1 < 0 || x1 >= s.width) return;
        // Cutting the rows before the start address is formed means the loop needs no test per
        // pixel.
        const int64_t ya = std::max<int64_t>(std::min(y1, y2), 0), yb = std::min<int64_t>(std::max(y1, y2), s.height - 1);
        if (ya > yb) return;
        uint8_t* q = v.linear_raw() + static_cast<size_t>(ya) * static_cast<size_t>(s.width) + static_cast<size_t>(x1);
        for (int64_t y = ya; y <= yb; ++y, q += s.width) *q = c;
        v.mark_rows(static_cast<int>(ya), static_cast<int>(yb));
        return;
    }
    if (pattern == 0xFFFF && y1 == y2) {
        span(v, x1, x2, y1, c);
        // Each of the three rows is clipped by itself, so a thick line on row 0 still shows rows 0
        // and 1.
        if (thick) {
            span(v, x1, x2, y1 - 1, c);
            span(v, x1, x2, y1 + 1, c);
        }
        return;
    }
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // Equal distances count as x-major. Either way the minor distance is at most the major one,
    // which the single carry a step depends on.
    const bool xmajor = adx >= ady;
    // Major axis a, minor axis b: a moves one pixel a step, b follows the
    // rounded slope, so the pixel of any step is known without walking the
    // steps before it and off-screen parts cost nothing.
    const int64_t a0 = xmajor ? x1 : y1, b0 = xmajor ? y1 : x1;
    const int64_t na = xmajor ? adx : ady, nb = xmajor ? ady : adx;
    const int64_t sa = (xmajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t sb = (xmajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t limit = (xmajor ? s.width : s.height) - 1;
    int64_t k0, k1;
    // Solves 0 <= a0 + sa * k <= limit for k, then cuts the result to the line's own steps 0..na.
    // From x = -100 to 700 on a 640-pixel screen this gives k0 = 100 and k1 = 739, that is x =
    // 0..639.
    if (sa > 0) {
        k0 = -a0;
        k1 = limit - a0;
    } else {
        k0 = a0 - limit;
        k1 = a0;
    }
    k0 = std::max<int64_t>(k0, 0);
    k1 = std::min<int64_t>(k1, na);
    if (k0 > k1) return;
    // Step k's minor offset is (2 k nb + na) / (2 na) rounded down, kept as
    // quotient and remainder from step to step.
    const int64_t den = 2 * (na == 0 ? 1 : na), inc = na == 0 ? 0 : 2 * nb;
    // With k0 near 2^31 and nb near 2^32 the doubled product nears 2^64, more than int64_t holds,
    // hence Wide. The quotient is at most nb and fits again.
    const Wide num0 = Wide{2} * k0 * nb + na;
    int64_t m = na == 0 ? 0 : static_cast<int64_t>(num0 / den);
    int64_t rem = na == 0 ? 0 : static_cast<int64_t>(num0 % den);
    const Walk w{k0, k1, m, rem, inc, den, a0, sa, b0, sb, pattern};
    // Pixels go straight into video memory, clipped one by one.
    const uint64_t W = static_cast<uint64_t>(s.width), H = static_cast<uint64_t>(s.height);
    // Guards the row marking at the end. For a line wholly above the screen, from row -9 to -5,
    // the cut range would be 0..-4, which is not a valid range.
    bool drew = false;
    if (pattern == 0xFFFF && !thick) {
        // Solid thin lines in the byte modes, the commonest: the major axis
        // is clipped already, so only the minor one is checked.
        uint8_t* lin = v.linear_raw();
        const int64_t iw = s.width, minor = xmajor ? s.height : s.width;
        // A step in x moves the index by one byte, a step in y by a whole row, so the index
        // follows the line by additions alone.
        const int64_t step_a = xmajor ? sa : sa * iw, step_b = xmajor ? sb * iw : sb;
        int64_t a = a0 + sa * k0, b = b0 + sb * m;
        int64_t idx = xmajor ? b * iw + a : a * iw + b;
        for (int64_t k = k0; k <= k1; ++k) {
            // The unsigned comparison rejects both ends at once, since a negative b turns into a
            // huge number. idx may run outside video memory while b is off the screen, so it is
            // used only after this test.
            if (static_cast<uint64_t>(b) < static_cast<uint64_t>(minor)) {
                lin[idx] = c;
                drew = true;
            }
            idx += step_a;
            rem += inc;
            if (rem >= den) {
                rem -= den;
                b += sb;
                idx += step_b;
            }
        }
    } else {
        uint8_t* lin = v.linear_raw();
        walk(w, xmajor, thick, [&](int64_t x, int64_t y) {
            // Both coordinates are tested because the side pixels of a thick line can leave the
            // screen even where its centre is on it.
            if (static_cast<uint64_t>(x) >= W || static_cast<uint64_t>(y) >= H) return;
            drew = true;
            lin[static_cast<size_t>(y) * W + static_cast<size_t>(x)] = c;
        });
    }
    // Every pixel lies between the ends' rows (and beside them when thick).
    if (drew)
        v.mark_rows(static_cast<int>(std::max<int64_t>(std::min(y1, y2) - 1, 0)),
                    static_cast<int>(std::min<int64_t>(std::max(y1, y2) + 1, s.height - 1)));
}

// Draws with the current colour, pattern and thickness. The public line, outline and polygon calls
// all come through here.
void styled_line(pc::Vga& v, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const State& s = state();
    draw_line(v, x1, y1, x2, y2, s.pattern, s.thickness, colour_of(s.color));
}

// Copies n pixels out without clipping; the whole run must lie on the screen and out must have
// room for n bytes.
void read_pixels(const pc::Vga& v, int y, int x0, int n, uint8_t* out) {
    std::memcpy(out, v.linear() + static_cast<size_t>(y) * static_cast<size_t>(v.width()) + static_cast<size_t>(x0),
                static_cast<size_t>(n));
}

// out must hold a full screen width. A row off the screen reads as colour 0 and is not an error.
void read_row(const pc::Vga& v, int y, uint8_t* out) {
    const int w = v.width();
    if (y < 0 || y >= v.height()) {
        std::memset(out, 0, static_cast<size_t>(w));
        return;
    }
    std::memcpy(out, v.linear() + static_cast<size_t>(y) * static_cast<size_t>(w), static_cast<size_t>(w));
}

}  // namespace bgi

using bgi::state;
using bgi::surface;

// [SECTION] drivers, start and end

int registerfarbgidriver(const void* driver) {
    bgi::Drivers& d = bgi::drivers();
    if (driver == nullptr) return grInvalidDriver;
    // The comparison covers the whole tag with its closing zero, so the pointer must lead to at
    // least that many readable bytes.
    if (std::memcmp(driver, EGAVGA_driver_far, sizeof EGAVGA_driver_far) == 0) {
        d.egavga = true;
        return VGA;
    }
    if (std::memcmp(driver, SVGA256_driver_far, sizeof SVGA256_driver_far) == 0) {
        // The 256-colour image is accepted only once installuserdriver has added a driver named
        // svga256, in any letter case; the number returned is that driver's. Registering the image
        // first fails.
        for (size_t i = 0; i < d.user.size(); ++i)
            if (bgi::same_name(d.user[i].name, "svga256")) return bgi::kFirstUserDriver + static_cast<int>(i);
        state().result = grInvalidDriver;
        return grInvalidDriver;
    }
    state().result = grInvalidDriver;
    return grInvalidDriver;
}

// Adds a driver and returns the number to pass to initgraph. An installed name keeps its number
// and only has its detect function replaced, so repeated calls do not use up the ten places.
int installuserdriver(const char* name, int (*detect)()) {
    bgi::Drivers& d = bgi::drivers();
    if (name == nullptr || *name == '\0') {
        state().result = grError;
        return grError;
    }
    for (size_t i = 0; i < d.user.size(); ++i) {
        if (bgi::same_name(d.user[i].name, name)) {
            d.user[i].detect = detect;
            return bgi::kFirstUserDriver + static_cast<int>(i);
        }
    }
    if (static_cast<int>(d.user.size()) >= bgi::kMaxUserDrivers) {
        state().result = grError;
        return grError;
    }
    d.user.push_back({name, detect});
    return bgi::kFirstUserDriver + static_cast<int>(d.user.size()) - 1;
}

// Reports the standard VGA mode without asking the hardware or the installed drivers; only
// initgraph with DETECT consults those.
void detectgraph(int* graphdriver, int* graphmode) {
    if (graphdriver) *graphdriver = VGA;
    if (graphmode) *graphmode = VGAHI;
}

// Settles driver and mode, switches the card, and only then fills in the state. Drawing is turned
// off at the start, so a failure on the way leaves it off. A null graphmode counts as mode 0.
void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
    bgi::State& s = state();
    if (graphdriver == nullptr) return;
    int mode_in = graphmode ? *graphmode : 0;
    int drv = *graphdriver;
    bgi::Drivers& d = bgi::drivers();
    s.active = false;

    if (drv == DETECT) {
        drv = VGA;
        mode_in = VGAHI;
        // Installed drivers are asked first; the first that accepts wins,
        // and when all of them refuse the hardware counts as not found.
        bool asked = false, accepted = false;
        for (size_t i = 0; i < d.user.size() && !accepted; ++i) {
            // A driver without a detect function is passed over and does not count as asked. If
            // none has one, the VGA default set above stands.
            if (d.user[i].detect == nullptr) continue;
            asked = true;
            const int m = d.user[i].detect();
            if (m < 0) continue;
            accepted = true;
            drv = bgi::kFirstUserDriver + static_cast<int>(i);
            // What detect returns is the mode number itself, a negative value meaning refusal. The
            // checks below accept only 2 and 0 for an installed driver.
            mode_in = m;
        }
        if (asked && !accepted) {
            bgi::fail(graphdriver, grNotDetected);
            return;
        }
    }

    pc::VideoMode want;
    int w, h, maxc;
    if (drv == VGA) {
        if (mode_in != VGAHI) {
            bgi::fail(graphdriver, grInvalidMode);
            return;
        }
        if (!bgi::bios_mode(0x0012, 0, pc::VideoMode::Planar640x480)) {
            bgi::fail(graphdriver, grNotDetected);
            return;
        }
        want = pc::VideoMode::Planar640x480;
        w = 640, h = 480, maxc = 15;
    } else if (drv >= bgi::kFirstUserDriver && drv < bgi::kFirstUserDriver + static_cast<int>(d.user.size())) {
        if (mode_in == 2) {
            // The presence test runs first, so the VESA mode call is not sent to a BIOS without
            // these functions.
            if (!bgi::vesa_present() || !bgi::bios_mode(0x4F02, 0x0101, pc::VideoMode::Vesa640x480)) {
                bgi::fail(graphdriver, grNotDetected);
                return;
            }
            want = pc::VideoMode::Vesa640x480;
            w = 640, h = 480, maxc = 255;
        } else if (mode_in == 0) {
            if (!bgi::bios_mode(0x0013, 0, pc::VideoMode::Linear320x200)) {
                bgi::fail(graphdriver, grNotDetected);
                return;
            }
            want = pc::VideoMode::Linear320x200;
            w = 320, h = 200, maxc = 255;
        } else {
            bgi::fail(graphdriver, grInvalidMode);
            return;
        }
    } else {
        bgi::fail(graphdriver, grInvalidDriver);
        return;
    }

    // The order counts: reset_state takes its colours from maxcolor, and cleardevice draws only if
    // surface() finds active set and the mode matching the card.
    s.active = true;
    s.mode = want;
    s.width = w;
    s.height = h;
    s.maxcolor = maxc;
    s.driver = drv;
    s.gmode = mode_in;
    s.result = grOk;
    bgi::reset_state(s);
    *graphdriver = drv;
    // Driver and mode are written back so that a caller who passed DETECT learns what was chosen.
    if (graphmode) *graphmode = mode_in;
    cleardevice();
}

// Reading the result also resets it to grOk, so a caller who needs the code twice must keep it.
int graphresult() {
    bgi::State& s = state();
    const int r = s.result;
    s.result = grOk;
    return r;
}

const char* grapherrormsg(int errorcode) {
    switch (errorcode) {
        case grOk: return "No error";
        case grNoInitGraph: return "Graphics not started (use initgraph)";
        case grNotDetected: return "Graphics hardware not found";
        case grFileNotFound: return "Graphics driver not found";
        case grInvalidDriver: return "Invalid graphics driver";
        case grNoLoadMem: return "Not enough memory to load the driver";
        case grInvalidMode: return "Invalid graphics mode for the selected driver";
        case grError: return "Graphics error";
        default: return "Unknown graphics error";
    }
}

// Returns to text mode 3. A second call, or one before initgraph, does nothing and so leaves the
// screen mode alone.
void closegraph() {
    bgi::State& s = state();
    if (!s.active) return;
    s.active = false;
    REGS r{};
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
}

// The largest valid coordinate, not the size: 639 on a 640-pixel screen. It is 0 while graphics
// are off.
int getmaxx() { return state().active ? state().width - 1 : 0; }
int getmaxy() { return state().active ? state().height - 1 : 0; }
int getmaxcolor() { return state().active ? state().maxcolor : 0; }

// [SECTION] state

void setcolor(int color) {
    if (state().active) state().color = bgi::colour_of(color);
}
int getcolor() { return state().color; }
void setbkcolor(int color) {
    if (state().active) state().bkcolor = bgi::colour_of(color);
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    bgi::State& s = state();
    if (!s.active) return;
    // A bad style or thickness leaves all three line settings as they were and shows up only
    // through graphresult.
    if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        s.result = grError;
        return;
    }
    s.linestyle = linestyle;
    // upattern counts only for USERBIT_LINE; the other styles ignore it.
    s.pattern = bgi::style_pattern(linestyle, upattern);
    s.thickness = thickness;
}

void setfillstyle(int pattern, int color) {
    bgi::State& s = state();
    if (!s.active) return;
    // This check keeps fillstyle usable as an index into kFillPatterns, which the fill routines
    // read without testing it.
    if (pattern < EMPTY_FILL || pattern > CLOSE_DOT_FILL) {
        s.result = grError;
        return;
    }
    s.fillstyle = pattern;
    s.fillcolor = bgi::colour_of(color);
}

// The position is stored as given, even off the screen; clipping happens when a line is drawn from
// it.
void moveto(int x, int y) {
    if (!state().active) return;
    state().cpx = x;
    state().cpy = y;
}
int getx() { return state().cpx; }
int gety() { return state().cpy; }

// [SECTION] drawing

void putpixel(int x, int y, int color) {
    if (pc::Vga* v = surface()) bgi::plot(*v, x, y, bgi::colour_of(color));
}

unsigned getpixel(int x, int y) {
    pc::Vga* v = surface();
    // A point off the screen returns 0, which cannot be told from a pixel of colour 0.
    if (v == nullptr || x < 0 || y < 0 || x >= state().width || y >= state().height) return 0;
    return v->get_pixel(x, y);
}

void line(int x1, int y1, int x2, int y2) {
    if (pc::Vga* v = surface()) bgi::styled_line(*v, x1, y1, x2, y2);
}

void lineto(int x, int y) {
    bgi::State& s = state();
    if (pc::Vga* v = surface()) {
        bgi::styled_line(*v, s.cpx, s.cpy, x, y);
        // The position moves to the end as given, not to the last visible pixel, so a chain of
        // lineto calls keeps its shape after leaving the screen. It stays put when nothing can be
        // drawn.
        s.cpx = x;
        s.cpy = y;
    }
}

void rectangle(int left, int top, int right, int bottom) {
    pc::Vga* v = surface();
    if (v == nullptr) return;
    // Each side is a line of its own, so a dash pattern starts afresh at every corner.
    bgi::styled_line(*v, left, top, right, top);
    bgi::styled_line(*v, right, top, right, bottom);
    bgi::styled_line(*v, right, bottom, left, bottom);
    bgi::styled_line(*v, left, bottom, left, top);
}

// polypoints holds x, y pairs, two ints for each point. The outline is not closed: to close it,
// the caller repeats the first point at the end.
void drawpoly(int numpoints, const int* polypoints) {
    pc::Vga* v = surface();
    if (v == nullptr || polypoints == nullptr || numpoints < 1) return;
    if (numpoints == 1) {
        bgi::styled_line(*v, polypoints[0], polypoints[1], polypoints[0], polypoints[1]);
        return;
    }
    for (int i = 0; i + 1 < numpoints; ++i)
        bgi::styled_line(*v, polypoints[2 * i], polypoints[2 * i + 1], polypoints[2 * i + 2], polypoints[2 * i + 3]);
}

void bar(int left, int top, int right, int bottom) {
    if (pc::Vga* v = surface()) bgi::fill_rect(*v, left, top, right, bottom);
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    pc::Vga* v = surface();
    if (v == nullptr) return;
    int64_t l = left, t = top, r = right, b = bottom;
    // The corners are put in order first because the depth is drawn from the right and top edges,
    // which must really be those.
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    bgi::fill_rect(*v, l, t, r, b);
    bgi::styled_line(*v, l, t, r, t);
    bgi::styled_line(*v, r, t, r, b);
    bgi::styled_line(*v, r, b, l, b);
    bgi::styled_line(*v, l, b, l, t);
    if (depth == 0) return;
    // The depth goes right by dx and up by three quarters of it, rounded towards zero: a depth of
    // 10 gives 10 across and 7 up. The 64-bit sums keep r + dx from overflowing.
    const int64_t dx = depth, dy = static_cast<int64_t>(depth) * 3 / 4;
    // The right face, and the top face when the bar is not to be stacked on.
    bgi::styled_line(*v, r, b, r + dx, b - dy);
    bgi::styled_line(*v, r + dx, b - dy, r + dx, t - dy);
    if (topflag) {
        bgi::styled_line(*v, r, t, r + dx, t - dy);
        bgi::styled_line(*v, l, t, l + dx, t - dy);
        bgi::styled_line(*v, l + dx, t - dy, r + dx, t - dy);
    }
}

// Sets the whole screen to colour 0 and moves the current position back to 0, 0.
void cleardevice() {
    pc::Vga* v = surface();
    if (v == nullptr) return;
    v->fill_rows(0, state().height - 1, 0);
    state().cpx = state().cpy = 0;
}
