/*
 * Expands palette-indexed video memory, or text cells, into 32-bit window pixels at an integer
 * scale. layout_for picks the scale and offsets for a window, and draw_screen blackens the margins
 * and hands the screen area to the text, tall or plain renderer. The graphics renderers meet in
 * linear_rows, which builds one output row per source row and copies it downwards. The pointer is
 * drawn last, over pixels already scaled, because it is not in video memory. Pitches are counted
 * in pixels, not bytes, throughout.
 */
#include "platform/frame_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/devices.h"
#include "platform/font8x8.h"
#include "platform/vga.h"

namespace pc {

namespace {

// '#' black outline, 'o' white body, '.' see-through.
constexpr const char* kArrow[kPointerHeight] = {
    "#..........",
    "##.........",
    "#o#........",
    "#oo#.......",
    "#ooo#......",
    "#oooo#.....",
    "#ooooo#....",
    "#oooooo#...",
    "#ooooooo#..",
    "#oooooooo#.",
    "#ooooo#####",
    "#oo#oo#....",
    "#o#.#oo#...",
    "##..#oo#...",
    "#....#oo#..",
    ".....#oo#..",
    "......##...",
};

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;


// Writes one pixel as `scale` copies along a row; S is the scale when it is
// known at compile time (0: use `scale`).
template <int S>
inline uint32_t* put(uint32_t* out, uint32_t c, int scale) {
    if constexpr (S == 2) {
        // Both copies in one 64-bit store.
        const uint64_t pair = uint64_t{c} | (uint64_t{c} << 32);
        // memcpy makes the wide store legal even where out is not aligned to 8 bytes. Both halves
        // are equal, so byte order does not matter.
        std::memcpy(out, &pair, sizeof pair);
        return out + 2;
    } else if constexpr (S > 0) {
        for (int k = 0; k < S; ++k) out[k] = c;
        return out + S;
    } else {
        std::fill_n(out, scale, c);
        return out + scale;
    }
}

// Fills the other rows - 1 rows of a scaled row from its first.
inline void repeat_row(uint32_t* row, size_t pitch, int rows, size_t row_pixels) {
    // Starts at 1 because row 0 is the source; with rows at 1 nothing is copied. The row must be
    // complete before this is called.
    for (int k = 1; k < rows; ++k) std::memcpy(row + static_cast<size_t>(k) * pitch, row, row_pixels * sizeof(uint32_t));
}

// Source row y becomes output rows y * num / den up to (y + 1) * num / den:
// num / den is the scale, or 6 scale / 5 where rows are taller than wide.
template <int S>
void linear_rows(const Vga& vga, int scale, int num, int den, uint32_t* dst, size_t pitch, int y0 = 0, int y1 = -1) {
    uint32_t colours[256];
    // The palette is looked up once per call, so the pixel loop needs only a table read. All 256
    // entries are filled, so no byte in video memory can index past them.
    for (int i = 0; i < 256; ++i) colours[i] = vga.rgb_of_pixel_value(static_cast<uint8_t>(i));
    const uint8_t* mem = vga.linear();
    // y1 is inclusive, hence the + 1, and a negative y1 means down to the last row. Both ends are
    // clipped to the screen.
    const int w = vga.width(), h = y1 < 0 ? vga.height() : std::min(y1 + 1, vga.height());
    for (int y = std::max(y0, 0); y < h; ++y) {
        // Each row starts where the one before ended, so rounding leaves no gap or overlap. With
        // 12 / 5, source rows 0 to 4 start at 0, 2, 4, 7 and 9 and the next at 12, so they are 2,
        // 2, 3, 2 and 3 rows tall.
        const int r0 = y * num / den, r1 = (y + 1) * num / den;
        uint32_t* row = dst + static_cast<size_t>(r0) * pitch;
        uint32_t* out = row;
        const uint8_t* src = mem + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) out = put<S>(out, colours[src[x]], scale);
        repeat_row(row, pitch, r1 - r0, static_cast<size_t>(w * scale));
    }
}

template <int S>
void render_scaled(const Vga& vga, int scale, uint32_t* dst, size_t pitch) {
    linear_rows<S>(vga, scale, scale, 1, dst, pitch);
}

// The width grows by scale and the height by 6 scale / 5, so 200 source rows become 240 at scale
// 1: every fifth row is drawn twice.
void render_tall(const Vga& vga, int scale, uint32_t* dst, size_t pitch) {
    switch (scale) {
        case 1: linear_rows<1>(vga, 1, 6, 5, dst, pitch); break;
        case 2: linear_rows<2>(vga, 2, 12, 5, dst, pitch); break;
        default: linear_rows<0>(vga, scale, 6 * scale, 5, dst, pitch); break;
    }
}

// The text screen: 8 x 8 glyphs with each glyph row drawn twice (8 x 16
// cells, 640 x 400), the cursor as an underline, each pixel scale x scale.
void render_text(const Vga& vga, int scale, uint32_t* dst, size_t pitch) {
    const size_t w = static_cast<size_t>(kTextWidth) * static_cast<size_t>(scale);
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = vga.rgb_of_pixel_value(static_cast<uint8_t>(i));
    for (int row = 0; row < Vga::kTextRows; ++row) {
        for (int line = 0; line < 16; ++line) {
            uint32_t* out = dst + (static_cast<size_t>(row * 16 + line) * static_cast<size_t>(scale)) * pitch;
            for (int col = 0; col < Vga::kTextCols; ++col) {
                const uint8_t a = vga.text_attribute(col, row);
                // The low four bits choose the foreground and bits 4 to 6 the background; bit 7 is
                // not used. Attribute 0x1F gives colour 15 on colour 1.
                const uint32_t fg = colours[a & 15], bg = colours[(a >> 4) & 7];
                uint8_t bits = kFont8x8[vga.text_char(col, row)][line / 2];
                if (line >= 14 && col == vga.cursor_col() && row == vga.cursor_row()) bits = 0xFF;
                for (int k = 0; k < 8; ++k) out = put<0>(out, (bits & (0x80 >> k)) ? fg : bg, scale);
            }
            repeat_row(dst + (static_cast<size_t>(row * 16 + line) * static_cast<size_t>(scale)) * pitch, pitch, scale, w);
        }
    }
}

void scale_row(const uint32_t* src, int w, int scale, uint32_t* dst) {
    switch (scale) {
        case 1:
            std::memcpy(dst, src, static_cast<size_t>(w) * sizeof(uint32_t));
            break;
        case 2:
            for (int x = 0; x < w; ++x) dst = put<2>(dst, src[x], 2);
            break;
        default:
            for (int x = 0; x < w; ++x) dst = put<0>(dst, src[x], scale);
            break;
    }
}

}  // namespace

int fit_scale(int w, int h, int avail_w, int avail_h) {
    if (w <= 0 || h <= 0) return 1;
    // The tighter direction decides: 640 x 480 in 1920 x 1080 allows 3 across but 2 down, so 2.
    // Space too small gives 0, which the clamp raises to 1, so the frame may then be larger than
    // the space.
    const int s = std::min(avail_w / w, avail_h / h);
    return std::clamp(s, 1, kMaxScale);
}

void scale_frame(const uint32_t* src, int w, int h, int scale, uint32_t* dst, size_t dst_pitch) {
    if (src == nullptr || dst == nullptr || w <= 0 || h <= 0 || scale < 1) return;
    const size_t row_bytes = static_cast<size_t>(w) * static_cast<size_t>(scale) * sizeof(uint32_t);
    for (int y = 0; y < h; ++y) {
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(scale) * dst_pitch;
        // Source rows are packed, w pixels apart, while output rows are dst_pitch apart. Only the
        // first row of each block is expanded pixel by pixel; the others are copies of it.
        scale_row(src + static_cast<size_t>(y) * static_cast<size_t>(w), w, scale, out);
        for (int k = 1; k < scale; ++k) std::memcpy(out + static_cast<size_t>(k) * dst_pitch, out, row_bytes);
    }
}

PointerState pointer_for(const Vga& vga, const Mouse& mouse) {
    PointerState p;
    const bool puntero = vga.mode() == VideoMode::Planar640x480 || vga.mode() == VideoMode::Vesa640x480;
    // The hidden state keeps x and y at 0, so two hidden pointers compare equal even if the mouse
    // has moved between them.
    if (!puntero || !mouse.visible()) return p;
    p.shown = true;
    p.x = mouse.x();
    p.y = mouse.y();
    return p;
}

void draw_pointer(uint32_t* dst, size_t pitch, int w, int h, int scale, int x, int y) {
    if (dst == nullptr || scale < 1) return;
    for (int i = 0; i < kPointerHeight; ++i) {
        const int py = y + i;
        // Clipping is done in frame pixels, before scaling, so an arrow pixel is drawn whole or
        // not at all. With x at w - 3, just the first three columns appear.
        if (py < 0 || py >= h) continue;
        for (int j = 0; j < kPointerWidth; ++j) {
            const int px = x + j;
            if (px < 0 || px >= w) continue;
            const char c = kArrow[i][j];
            if (c == '.') continue;
            const uint32_t colour = c == 'o' ? kWhite : kBlack;
            for (int k = 0; k < scale; ++k)
                std::fill_n(dst + (static_cast<size_t>(py) * static_cast<size_t>(scale) + static_cast<size_t>(k)) * pitch +
                                static_cast<size_t>(px) * static_cast<size_t>(scale),
                            scale, colour);
        }
    }
}

Layout layout_for(VideoMode mode, int out_w, int out_h) {
    Layout l;
    l.mode = mode;
    int w = 640, h = 480;   // the screen as the window shows it, at scale 1
    if (mode == VideoMode::Linear320x200) {
        w = 320;
        h = 240;   // 200 rows at 4:3
        l.tall = true;
    } else if (mode == VideoMode::Text80x25) {
        h = kTextHeight;
    }
    // For 320 x 200 in a 1920 x 1080 window this is min(6, 4) = 4: a screen of 1280 x 960 at
    // offset (320, 60).
    l.scale = std::clamp(std::min(out_w / w, out_h / h), 1, 2 * kMaxScale);
    l.width = w * l.scale;
    l.height = h * l.scale;
    l.off_x = (out_w - l.width) / 2;
    // Division rounds towards zero, so a window one pixel too small gives offset 0, not a negative
    // one. That is why draw_screen checks the far edges as well as the offsets.
    l.off_y = (out_h - l.height) / 2;
    return l;
}

void draw_screen(const Vga& vga, const PointerState& pointer, const Layout& l, uint32_t* dst, size_t pitch, int out_w, int out_h) {
    if (dst == nullptr || out_w <= 0 || out_h <= 0) return;
    // Black round the screen; the screen itself is cut to the window.
    const bool fits = l.off_x >= 0 && l.off_y >= 0 && l.off_x + l.width <= out_w && l.off_y + l.height <= out_h;
    for (int y = 0; y < out_h; ++y) {
        uint32_t* row = dst + static_cast<size_t>(y) * pitch;
        // A screen that does not fit is not drawn in part: the whole window turns black. In rows
        // that hold the screen only the side margins are filled, since the renderer writes the
        // middle.
        if (!fits || y < l.off_y || y >= l.off_y + l.height) {
            std::fill_n(row, out_w, kBlack);
        } else {
            std::fill_n(row, l.off_x, kBlack);
            std::fill_n(row + l.off_x + l.width, out_w - l.off_x - l.width, kBlack);
        }
    }
    // A layout made for another mode has the wrong size and row height for this screen, so nothing
    // is drawn with it.
    if (!fits || vga.mode() != l.mode) return;
    uint32_t* at = dst + static_cast<size_t>(l.off_y) * pitch + static_cast<size_t>(l.off_x);
    if (l.mode == VideoMode::Text80x25) render_text(vga, l.scale, at, pitch);
    else if (l.tall) render_tall(vga, l.scale, at, pitch);
    else convert_frame(vga, pointer, l.scale, at, pitch);
}

bool convert_frame(const Vga& vga, const PointerState& pointer, int scale, uint32_t* dst, size_t dst_pitch) {
    if (!vga.graphics() || dst == nullptr) return false;
    scale = std::clamp(scale, 1, kMaxScale);
    // Straight from video memory into the scaled pixels: one pass over
    // the output, which is what the time goes into.
    switch (scale) {
        case 1: render_scaled<1>(vga, scale, dst, dst_pitch); break;
        case 2: render_scaled<2>(vga, scale, dst, dst_pitch); break;
        case 3: render_scaled<3>(vga, scale, dst, dst_pitch); break;
        case 4: render_scaled<4>(vga, scale, dst, dst_pitch); break;
        default: render_scaled<0>(vga, scale, dst, dst_pitch); break;
    }
    // This has to follow the frame, which would otherwise overwrite the arrow.
    if (pointer.shown) draw_pointer(dst, dst_pitch, vga.width(), vga.height(), scale, pointer.x, pointer.y);
    return true;
}

// dst is the top left of the whole frame, not of row y0: at scale 3, rows 10 to 12 land in output
// rows 30 to 38. Whole rows are rewritten, so a pointer lying over them is erased there and must
// be drawn again.
void convert_rows(const Vga& vga, int scale, uint32_t* dst, size_t dst_pitch, int y0, int y1) {
    if (!vga.graphics() || dst == nullptr) return;
    scale = std::clamp(scale, 1, kMaxScale);
    switch (scale) {
        case 1: linear_rows<1>(vga, 1, 1, 1, dst, dst_pitch, y0, y1); break;
        case 2: linear_rows<2>(vga, 2, 2, 1, dst, dst_pitch, y0, y1); break;
        // Scales from 3 up share the run-time version, which gives the same pixels as the fixed
        // ones in convert_frame.
        default: linear_rows<0>(vga, scale, scale, 1, dst, dst_pitch, y0, y1); break;
    }
}

}  // namespace pc
