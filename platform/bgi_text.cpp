// Text: the 8 x 8 bitmap font magnified by the character size, and the
// stroked font scaled by the user size. Strings are UTF-8; every character
// is drawn as its code page 437 glyph.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/bgi.h"
#include "platform/bgi_fonts.h"
#include "platform/bgi_internal.h"
#include "platform/font8x8.h"
#include "platform/planar.h"

namespace bgi {
namespace {

// Top of the stroked font's cell in design units: room for accents above
// the capitals, so that text placed by its top edge lines up with the
// bitmap font's capitals three pixels lower at 1:1.
constexpr int kStrokeTop = -20;

const std::unordered_map<uint32_t, uint8_t>& unicode_to_cp437() {
    static const std::unordered_map<uint32_t, uint8_t> m = [] {
        std::unordered_map<uint32_t, uint8_t> r;
        for (int c = 255; c >= 1; --c) r[pc::kCp437Unicode[c]] = static_cast<uint8_t>(c);
        // Other code points for the same shapes.
        r.emplace(0x03B2, 0xE1);   // beta for sharp s
        r.emplace(0x03BC, 0xE6);   // mu for micro
        r.emplace(0x2126, 0xEA);   // ohm for omega
        r.emplace(0x2211, 0xE4);   // n-ary sum for sigma
        r.emplace(0x2205, 0xED);   // empty set for phi
        r.emplace(0x2208, 0xEE);   // element of for epsilon
        r.emplace(0x25B6, 0x10);
        r.emplace(0x25C0, 0x11);
        return r;
    }();
    return m;
}

}  // namespace

TextWatch text_watch = nullptr;

// UTF-8 to code page 437 codes; a byte that does not start a valid UTF-8
// character is taken as a code page 437 code itself.
std::vector<uint8_t> to_cp437(const char* text) {
    std::vector<uint8_t> out;
    if (text == nullptr) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto& map = unicode_to_cp437();
    while (*p) {
        const unsigned char b = *p;
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[k] & 0x3Fu);
        }
        // Overlong forms and surrogates are not characters either.
        if (ok && ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (extra == 0) {
            out.push_back(b);
            ++p;
        } else if (!ok) {
            out.push_back(b);
            ++p;
        } else {
            auto it = map.find(cp);
            out.push_back(it != map.end() ? it->second : static_cast<uint8_t>('?'));
            p += extra + 1;
        }
    }
    return out;
}

namespace {

bool stroked() { return state().text.font != DEFAULT_FONT; }

int bitmap_size() { return std::max(1, state().text.charsize); }

// Pixels a design unit at 1:1: capitals 7 pixels high, and a little
// narrower than high so that twelve digits at 2:1 fit the keypad display.
constexpr long double kUnitX = 0.3L, kUnitY = 1.0L / 3.0L;

void stroke_scale(long double* sx, long double* sy) {
    const State& s = state();
    if (s.text.charsize == USER_CHAR_SIZE) {
        *sx = kUnitX * s.multx / s.divx;
        *sy = kUnitY * s.multy / s.divy;
    } else {
        // Size 4 is the font's own size.
        *sx = kUnitX * s.text.charsize / 4;
        *sy = kUnitY * s.text.charsize / 4;
    }
}

// A code the stroked font lacks is drawn as an empty box.
constexpr int kBoxLeft = -7, kBoxRight = 7;

int advance_units(uint8_t code) {
    const pc::StrokeGlyph& g = pc::kStrokeGlyphs[code];
    return g.present ? g.right - g.left : kBoxRight - kBoxLeft;
}

// Text extent along the writing direction and across it, in pixels.
int64_t extent_along(const std::vector<uint8_t>& codes) {
    if (!stroked()) return int64_t{8} * bitmap_size() * static_cast<int64_t>(codes.size());
    long double sx, sy;
    stroke_scale(&sx, &sy);
    int64_t units = 0;
    for (uint8_t c : codes) units += advance_units(c);
    return std::llround(static_cast<long double>(units) * sx);
}

int64_t extent_across() {
    if (!stroked()) return int64_t{8} * bitmap_size();
    long double sx, sy;
    stroke_scale(&sx, &sy);
    return std::llround(static_cast<long double>(pc::kStrokeBaseline - kStrokeTop) * sy);
}

// Maps text coordinates (u along, w across, from the text's top-left) to
// the screen for either direction.
struct Placement {
    int64_t ox, oy;
    bool vertical;
    void to_screen(int64_t u, int64_t w, int64_t* x, int64_t* y) const {
        if (!vertical) {
            *x = ox + u;
            *y = oy + w;
        } else {
            *x = ox + w;
            *y = oy - u;
        }
    }
};

Placement place(int x, int y, int64_t along, int64_t across) {
    const State& s = state();
    const bool vertical = s.text.direction == VERT_DIR;
    // Offsets of the justification point from the text's start corner.
    const int64_t j_along = s.text.horiz == CENTER_TEXT ? along / 2 : s.text.horiz == RIGHT_TEXT ? along : 0;
    int64_t j_across = 0;
    if (s.text.vert == CENTER_TEXT) j_across = across / 2;
    else if (s.text.vert == BOTTOM_TEXT) j_across = stroked() ? across : across - 1;
    Placement p{0, 0, vertical};
    if (!vertical) {
        p.ox = x - j_along;
        p.oy = y - j_across;
    } else {
        // Reads upward; the top of the characters faces left.
        p.ox = x - j_across;
        p.oy = y + j_along;
    }
    return p;
}

// Horizontal text: each run of set bits of a glyph row is one run of pixels
// n rows high, cut to the screen, written straight into video memory.
void draw_bitmap_rows(pc::Vga& v, const std::vector<uint8_t>& codes, const Placement& p, uint8_t colour) {
    const State& s = state();
    const int64_t n = bitmap_size();
    const int64_t w = std::min<int64_t>(s.width, v.width()), h = std::min<int64_t>(s.height, v.height());
    uint8_t* mem = v.linear_raw();
    const size_t stride = static_cast<size_t>(v.width());
    bool drawn = false;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int64_t x0 = p.ox + static_cast<int64_t>(i) * 8 * n;
        if (x0 >= w) break;   // the rest lies further right
        if (x0 + 8 * n <= 0 || p.oy >= h || p.oy + 8 * n <= 0) continue;
        const uint8_t* rows = pc::kFont8x8[codes[i]];
        if (n == 1 && x0 >= 0 && x0 + 8 <= w) {
            // The usual case: a glyph row is eight pixels, blended in at once.
            const uint64_t ink = pc::kPlaneBit0 * colour;
            for (int64_t r = std::max<int64_t>(0, -p.oy); r < 8 && p.oy + r < h; ++r) {
                if (rows[r] == 0) continue;
                uint8_t* d = mem + static_cast<size_t>(p.oy + r) * stride + static_cast<size_t>(x0);
                const uint64_t m = pc::kPlaneSpread.v[rows[r]] * 0xFF;
                uint64_t px;
                std::memcpy(&px, d, 8);
                px = (px & ~m) | (ink & m);
                std::memcpy(d, &px, 8);
                drawn = true;
            }
            continue;
        }
        for (int64_t r = 0; r < 8; ++r) {
            unsigned bits = rows[r];
            for (int64_t col = 0; bits != 0;) {
                // The next run of set bits, leftmost pixel first.
                while (!(bits & 0x80u)) bits <<= 1, ++col;
                int64_t len = 0;
                while (bits & 0x80u) bits = (bits << 1) & 0xFFu, ++len;
                const int64_t a = std::max<int64_t>(x0 + col * n, 0), b = std::min<int64_t>(x0 + (col + len) * n, w) - 1;
                col += len;
                if (a > b) continue;
                for (int64_t y = std::max<int64_t>(p.oy + r * n, 0), y1 = std::min<int64_t>(p.oy + (r + 1) * n, h); y < y1; ++y) {
                    std::memset(mem + static_cast<size_t>(y) * stride + static_cast<size_t>(a), colour, static_cast<size_t>(b - a + 1));
                    drawn = true;
                }
            }
        }
    }
    if (drawn)
        v.mark_rows(static_cast<int>(std::max<int64_t>(p.oy, 0)), static_cast<int>(std::min<int64_t>(p.oy + 8 * n, h) - 1));
}

void draw_bitmap(pc::Vga& v, const std::vector<uint8_t>& codes, const Placement& p, uint8_t colour) {
    if (!p.vertical) {
        draw_bitmap_rows(v, codes, p, colour);
        return;
    }
    const State& s = state();
    const int n = bitmap_size();
    for (size_t i = 0; i < codes.size(); ++i) {
        const int64_t u0 = static_cast<int64_t>(i) * 8 * n;
        // Skip characters wholly off the screen.
        int64_t ax, ay, bx, by;
        p.to_screen(u0, 0, &ax, &ay);
        p.to_screen(u0 + int64_t{8} * n - 1, int64_t{8} * n - 1, &bx, &by);
        if (std::max(ax, bx) < 0 || std::min(ax, bx) >= s.width || std::max(ay, by) < 0 || std::min(ay, by) >= s.height) continue;
        const uint8_t* rows = pc::kFont8x8[codes[i]];
        for (int r = 0; r < 8; ++r) {
            const uint8_t bits = rows[r];
            if (!bits) continue;
            for (int col = 0; col < 8; ++col) {
                if (!(bits & (0x80 >> col))) continue;
                for (int dy = 0; dy < n; ++dy) {
                    int64_t x0, y0, x1, y1;
                    p.to_screen(u0 + int64_t{col} * n, int64_t{r} * n + dy, &x0, &y0);
                    p.to_screen(u0 + int64_t{col} * n + n - 1, int64_t{r} * n + dy, &x1, &y1);
                    if (y0 == y1) span(v, x0, x1, y0, colour);
                    else draw_line(v, x0, y0, x1, y1, 0xFFFF, NORM_WIDTH, colour);
                }
            }
        }
    }
}

// The smallest rectangle holding what a text inks, for text_watch.
struct Ink {
    int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    void add(int64_t x, int64_t y) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
};

void bitmap_ink(const std::vector<uint8_t>& codes, const Placement& p, Ink* ink) {
    const int64_t n = bitmap_size();
    for (size_t i = 0; i < codes.size(); ++i)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (pc::kFont8x8[codes[i]][r] & (0x80 >> c)) {
                    const int64_t x = p.ox + (static_cast<int64_t>(i) * 8 + c) * n, y = p.oy + r * n;
                    ink->add(x, y);
                    ink->add(x + n - 1, y + n - 1);
                }
}

void draw_strokes(pc::Vga& v, const std::vector<uint8_t>& codes, const Placement& p, uint8_t colour, Ink* ink) {
    long double sx, sy;
    stroke_scale(&sx, &sy);
    int64_t pen = 0;   // design units from the text's start
    for (uint8_t code : codes) {
        const pc::StrokeGlyph& g = pc::kStrokeGlyphs[code];
        auto at = [&](int gx, int gy, int left, int64_t* x, int64_t* y) {
            const int64_t u = std::llround(static_cast<long double>(pen + gx - left) * sx);
            const int64_t w = std::llround(static_cast<long double>(gy - kStrokeTop) * sy);
            p.to_screen(u, w, x, y);
            if (ink != nullptr) ink->add(*x, *y);
        };
        if (!g.present) {
            static const int box[5][2] = {{-5, -12}, {5, -12}, {5, 9}, {-5, 9}, {-5, -12}};
            for (int k = 0; k + 1 < 5; ++k) {
                int64_t x0, y0, x1, y1;
                at(box[k][0], box[k][1], kBoxLeft, &x0, &y0);
                at(box[k + 1][0], box[k + 1][1], kBoxLeft, &x1, &y1);
                draw_line(v, x0, y0, x1, y1, 0xFFFF, NORM_WIDTH, colour);
            }
        } else {
            int64_t lx = 0, ly = 0;
            for (uint16_t k = 0; k < g.count; ++k) {
                const pc::StrokePoint& pt = pc::kStrokePoints[g.first + k];
                int64_t x, y;
                at(pt.x, pt.y, g.left, &x, &y);
                if (pt.draw) draw_line(v, lx, ly, x, y, 0xFFFF, NORM_WIDTH, colour);
                lx = x;
                ly = y;
            }
        }
        pen += advance_units(code);
    }
}

void draw_text(int x, int y, const char* text) {
    pc::Vga* v = surface();
    if (v == nullptr || text == nullptr) return;
    const std::vector<uint8_t> codes = to_cp437(text);
    const Placement p = place(x, y, extent_along(codes), extent_across());
    const uint8_t colour = colour_of(state().color);
    Ink ink;
    const bool watched = text_watch != nullptr && !p.vertical;
    if (stroked()) {
        draw_strokes(*v, codes, p, colour, watched ? &ink : nullptr);
    } else {
        draw_bitmap(*v, codes, p, colour);
        if (watched) bitmap_ink(codes, p, &ink);
    }
    if (watched && ink.x1 <= ink.x2) text_watch(ink.x1, ink.y1, ink.x2 - ink.x1 + 1, ink.y2 - ink.y1 + 1, text);
}

}  // namespace
}  // namespace bgi

void outtextxy(int x, int y, const char* textstring) { bgi::draw_text(x, y, textstring); }

void outtext(const char* textstring) {
    bgi::State& s = bgi::state();
    if (bgi::surface() == nullptr || textstring == nullptr) return;
    bgi::draw_text(s.cpx, s.cpy, textstring);
    if (s.text.horiz == LEFT_TEXT) {
        const int64_t w = bgi::extent_along(bgi::to_cp437(textstring));
        if (s.text.direction == HORIZ_DIR) s.cpx = static_cast<int>(std::clamp<int64_t>(s.cpx + w, INT32_MIN, INT32_MAX));
        else s.cpy = static_cast<int>(std::clamp<int64_t>(s.cpy - w, INT32_MIN, INT32_MAX));
    }
}

void settextstyle(int font, int direction, int charsize) {
    bgi::State& s = bgi::state();
    if (!s.active) return;
    if (font < DEFAULT_FONT || font > 10 || (direction != HORIZ_DIR && direction != VERT_DIR)) {
        s.result = grError;
        return;
    }
    s.text.font = font;
    s.text.direction = direction;
    s.text.charsize = std::clamp(charsize, 0, 10);
}

void settextjustify(int horiz, int vert) {
    bgi::State& s = bgi::state();
    if (!s.active) return;
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
        s.result = grError;
        return;
    }
    s.text.horiz = horiz;
    s.text.vert = vert;
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    bgi::State& s = bgi::state();
    if (!s.active) return;
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) {
        s.result = grError;
        return;
    }
    s.multx = multx;
    s.divx = divx;
    s.multy = multy;
    s.divy = divy;
}

void gettextsettings(textsettingstype* texttypeinfo) {
    if (texttypeinfo) *texttypeinfo = bgi::state().text;
}

int textwidth(const char* textstring) {
    if (!bgi::state().active || textstring == nullptr) return 0;
    return static_cast<int>(std::min<int64_t>(bgi::extent_along(bgi::to_cp437(textstring)), INT32_MAX));
}

int textheight(const char* /*textstring*/) {
    if (!bgi::state().active) return 0;
    return static_cast<int>(bgi::extent_across());
}
