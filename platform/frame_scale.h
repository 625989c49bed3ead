// Turning the VGA's screen into window pixels: the frame as the card shows
// it, the mouse driver's pointer over it in the 16-colour mode, each pixel
// blown up to a square of scale x scale. Kept apart from the window so it
// can be measured and tested without a desktop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/vga.h"

namespace pc {

class Mouse;

constexpr int kMaxScale = 8;

// Largest integer scale at which a w x h frame fits in avail_w x avail_h;
// at least 1, at most kMaxScale.
int fit_scale(int w, int h, int avail_w, int avail_h);

// The driver's arrow pointer (hot spot at the tip), in frame pixels.
constexpr int kPointerWidth = 11;
constexpr int kPointerHeight = 17;

// Draws the arrow with its tip at frame pixel (x, y), clipped to the w x h
// frame, over pixels already scaled by `scale` (dst_pitch pixels a row).
void draw_pointer(uint32_t* dst, size_t dst_pitch, int w, int h, int scale, int x, int y);

// Writes each source pixel as a scale x scale block. dst holds h * scale
// rows of dst_pitch pixels (dst_pitch >= w * scale).
void scale_frame(const uint32_t* src, int w, int h, int scale, uint32_t* dst, size_t dst_pitch);

// Where the driver's pointer is drawn, as far as the picture is concerned.
struct PointerState {
    bool shown = false;   // drawn at all (a 640 x 480 mode, driver shows it)
    int x = 0, y = 0;
    bool operator==(const PointerState&) const = default;
};

// The pointer the window draws for this screen: the two 640 x 480 modes
// have one, over the picture and never in video memory; the 320 x 200
// mode and text mode have none.
PointerState pointer_for(const Vga& vga, const Mouse& mouse);

// Renders the current mode with the pointer, scaled, into dst
// (vga.width() * scale by vga.height() * scale at dst_pitch pixels): the
// same pixels as scale_frame over Vga::render with draw_pointer.
// Returns false in text mode, leaving dst alone.
bool convert_frame(const Vga& vga, const PointerState& pointer, int scale, uint32_t* dst, size_t dst_pitch);
// Rows y0..y1 alone, where convert_frame puts them, without the pointer.
void convert_rows(const Vga& vga, int scale, uint32_t* dst, size_t dst_pitch, int y0, int y1);

// The text screen as the window draws it: 640 x 400 (8 x 16 cells).
constexpr int kTextWidth = 640;
constexpr int kTextHeight = 400;

// Where a mode's screen sits in a window of out_w x out_h pixels: at the
// largest integer scale that fits, centred, black round it. Mode 13h is
// shown as a 4:3 monitor showed it: 320 x 240 at scale 1, each of its 200
// rows 6 / 5 times as tall as a pixel is wide.
struct Layout {
    VideoMode mode = VideoMode::Text80x25;
    int scale = 1;
    bool tall = false;
    int width = 0, height = 0;   // the screen in window pixels
    int off_x = 0, off_y = 0;
};
Layout layout_for(VideoMode mode, int out_w, int out_h);

// The whole window: the current mode's screen (text mode included) with the
// pointer, placed as `layout` says (made for this mode), black elsewhere.
void draw_screen(const Vga& vga, const PointerState& pointer, const Layout& layout, uint32_t* dst, size_t dst_pitch,
                 int out_w, int out_h);

}  // namespace pc
