// The emulated VGA/SuperVGA card: video memory in the four modes the
// programs use, the sequencer map mask, the DAC and the attribute
// palette registers.
//
//   Mode 03h   80 x 25 text: the cells the console writes (teletype),
//              shown by the window; headless, text goes to the terminal only
//   Mode 12h   640 x 480 x 16, four bit planes, 80 bytes a row
//   Mode 101h  640 x 480 x 256 (VESA), linear 307200 bytes seen through a
//              64 KB window at A000h; window A and B, granularity 64 KB
//   Mode 13h   320 x 200 x 256, linear at A000h:0
//
// Ports (all 8-bit):
//   3C4h  sequencer index          3C5h  sequencer data (index 2 = map mask)
//   3C6h  PEL mask (kept, ignored) 3C7h  DAC read index
//   3C8h  DAC write index          3C9h  DAC data: R, G, B, then index + 1
//   3CEh  graphics index           3CFh  graphics data (index 4 = read map)
//
// Writes through the window honour the map mask in mode 12h (write mode 0,
// bit mask FFh, no rotation: exactly what the picture display assumes) and
// the window position in mode 101h. BGI draws through the pixel accessors,
// which ignore the map mask and the window, as a driver would set them.
//
// Memory is kept one byte a pixel in every mode, 640 (or 320) bytes a row:
// a 16-colour pixel is one store instead of four read-modify-writes in four
// planes. The planes exist only as a view: the CPU window (map mask, read
// map) and plane() turn eight pixel bytes into a plane byte and back.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace pc {

enum class VideoMode : uint16_t {
    Text80x25 = 0x03,
    Planar640x480 = 0x12,
    Linear320x200 = 0x13,
    Vesa640x480 = 0x101,
};

struct Rgb666 {
    uint8_t r = 0, g = 0, b = 0;
};

class Vga {
public:
    static constexpr int kPlaneBytes = 65536;
    static constexpr int kBankBytes = 65536;
    static constexpr int kVesaBytes = 640 * 480;
    static constexpr int kVesaBanks = (kVesaBytes + kBankBytes - 1) / kBankBytes;
    // Pixel bytes: all 64 KB of each plane (eight pixels a plane byte),
    // which also holds the five banks of mode 101h.
    static constexpr int kPixelBytes = kPlaneBytes * 8;

    Vga();

    // Mode switch as the BIOS does it: clears video memory, loads the
    // mode's default DAC and attribute registers, resets map mask and window.
    void set_mode(VideoMode mode);
    VideoMode mode() const { return mode_; }
    bool graphics() const { return mode_ != VideoMode::Text80x25; }
    int width() const;   // 0 in text mode
    int height() const;

    // [SECTION] CPU window at A000h
    void window_write(uint32_t offset, uint8_t value);
    uint8_t window_read(uint32_t offset) const;
    // Block copy into A000h:offset; bytes past the 64 KB window are dropped.
    void window_write_block(uint32_t offset, const uint8_t* src, size_t count);
    // Mode 12h: plane p's bytes from planes[p] at A000h:offset, for each
    // plane in the map mask, as one block write a plane would leave them
    // (the other planes kept); bytes past the window are dropped.
    void window_write_planes(uint32_t offset, const uint8_t* const planes[4], size_t count);

    // [SECTION] ports
    void out(uint16_t port, uint8_t value);
    uint8_t in(uint16_t port);

    // [SECTION] VESA windows (64 KB granularity)
    bool set_window(int which, uint16_t position);   // false if out of range
    uint16_t window(int which) const { return window_pos_[which & 1]; }

    // [SECTION] pixel access for BGI and the displays (current mode)
    void put_pixel(int x, int y, uint8_t colour);
    uint8_t get_pixel(int x, int y) const;
    // Horizontal run x0..x1 inclusive on row y, already clipped by the caller.
    void fill_span(int x0, int x1, int y, uint8_t colour);
    // Whole rows y0..y1 (clipped) in one colour.
    void fill_rows(int y0, int y1, uint8_t colour);

    // [SECTION] text mode: 80 x 25 cells, character and attribute
    static constexpr int kTextCols = 80;
    static constexpr int kTextRows = 25;
    static constexpr uint8_t kTextAttribute = 0x07;   // light grey on black
    // The BIOS teletype: a code page 437 character at the cursor, which
    // moves on; CR, LF (as the C library's text mode writes it: to the
    // start of the next line), backspace, tab and bell are obeyed, the
    // screen scrolls at the bottom. Ignored outside text mode.
    void teletype(uint8_t c);
    uint8_t text_char(int col, int row) const { return text_[cell(col, row)] & 0xFF; }
    uint8_t text_attribute(int col, int row) const { return static_cast<uint8_t>(text_[cell(col, row)] >> 8); }
    int cursor_col() const { return cursor_col_; }
    int cursor_row() const { return cursor_row_; }
    // Something was written since text mode was set.
    bool text_written() const { return text_written_; }

    // [SECTION] palette
    uint8_t attribute(int index) const { return attr_[index & 15]; }
    void set_attribute(int index, uint8_t dac_entry) {
        attr_[index & 15] = dac_entry & 0x3F;
        mark();
    }
    Rgb666 dac(int index) const { return dac_[index & 255]; }
    void set_dac(int index, Rgb666 c);

    // Colour of screen pixel value v as 8-bit RGB, through the attribute
    // registers in mode 12h.
    uint32_t rgb_of_pixel_value(uint8_t v) const;

    // Renders the visible screen as 0x00RRGGBB, width() * height() pixels.
    void render(uint32_t* out) const;

    // [SECTION] a drawing held back
    // A drawing due only once anything next looks at or changes video
    // memory (the steps of a progress bar, of which only the last shows):
    // every access to the pixels below, and a mode switch, runs it first.
    // One at a time: holding another runs the one held.
    using Held = void (*)();
    void hold(Held draw) {
        settle();
        held_ = draw;
    }
    Held held() const { return held_; }
    // The held drawing forgotten, unrun: what it drew is covered anyway.
    void drop_held() { held_ = nullptr; }
    void settle() const {
        if (held_ != nullptr) run_held();
    }

    // Moves on with every change of memory or palette, held drawings aside.
    uint64_t generation() const { return generation_; }

    // Set by every change of memory or palette; displays clear it.
    bool changed() const {
        settle();
        return changed_;
    }
    void clear_changed() {
        changed_ = false;
        dirty_y0_ = kClean;
        dirty_y1_ = -1;
    }
    // The rows changed since clear_changed, when only rows y0..y1 changed
    // and the palette did not; false when the whole screen may have.
    bool changed_rows(int* y0, int* y1) const {
        settle();
        *y0 = dirty_y0_;
        *y1 = dirty_y1_;
        return dirty_y0_ != kWhole;
    }

    // Pixel bytes of the current mode, width() a row (values 0..15 in mode
    // 12h, where they stand for the four planes).
    const uint8_t* linear() const {
        settle();
        return linear_.data();
    }
    uint8_t* linear_mutable() {
        settle();
        touch();
        return linear_.data();
    }
    // For loops that may write nothing: the bytes without the change mark,
    // and the mark on its own once something was written.
    uint8_t* linear_raw() {
        settle();
        return linear_.data();
    }
    void mark_changed() { touch(); }
    // A change of rows y0..y1 alone, written through linear_raw().
    void mark_rows(int y0, int y1) {
        changed_ = true;
        ++generation_;
        planes_stale_ = true;
        zero_ = false;
        if (dirty_y0_ == kWhole) return;
        dirty_y0_ = std::min(dirty_y0_, y0);
        dirty_y1_ = std::max(dirty_y1_, y1);
    }

    // Plane p of mode 12h as the card holds it (kPlaneBytes), made from the
    // pixel bytes when they changed since the last look.
    const uint8_t* plane(int p) const;
    uint8_t map_mask() const { return seq_[2] & 0x0F; }

private:
    void mark() {
        changed_ = true;
        ++generation_;
        dirty_y0_ = kWhole;
    }
    static constexpr int kWhole = -1, kClean = 1 << 30;
    void touch() {
        mark();
        planes_stale_ = true;
        zero_ = false;
    }
    void run_held() const;
    mutable Held held_ = nullptr;
    static size_t reachable_bytes(VideoMode mode);
    static size_t cell(int col, int row) {
        // clang-format off
        return static_cast<size_t>(row < 0 ? 0 : row >= kTextRows ? kTextRows - 1 : row) * kTextCols +
               static_cast<size_t>(col < 0 ? 0 : col >= kTextCols ? kTextCols - 1 : col);
        // clang-format on
    }
    void clear_text();
    bool planar() const { return mode_ == VideoMode::Planar640x480; }

    VideoMode mode_ = VideoMode::Text80x25;
    // Pixel bytes, every mode. Zeroed by the host as pages are first
    // touched, so that a machine costs nothing until a mode uses them.
    struct Bytes {
        Bytes() : p(static_cast<uint8_t*>(std::calloc(kPixelBytes, 1))) {
            if (p == nullptr) throw std::bad_alloc();
        }
        ~Bytes() { std::free(p); }
        Bytes(const Bytes&) = delete;
        Bytes& operator=(const Bytes&) = delete;
        uint8_t* data() const { return p; }
        uint8_t& operator[](size_t i) const { return p[i]; }
        uint8_t* p;
    } linear_;
    mutable std::array<std::vector<uint8_t>, 4> planes_;   // plane() view
    mutable bool planes_stale_ = true;
    bool zero_ = true;   // every pixel byte is 0: clearing can be skipped
    std::array<uint16_t, 2> window_pos_{};
    std::array<uint8_t, 8> seq_{};
    uint8_t seq_index_ = 0;
    std::array<uint8_t, 16> gfx_{};
    uint8_t gfx_index_ = 0;
    uint8_t pel_mask_ = 0xFF;
    std::array<Rgb666, 256> dac_{};
    std::array<uint8_t, 16> attr_{};
    uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
    uint8_t dac_write_phase_ = 0, dac_read_phase_ = 0;
    Rgb666 dac_latch_{};
    bool changed_ = true;
    uint64_t generation_ = 0;
    int dirty_y0_ = kWhole, dirty_y1_ = -1;
    std::array<uint16_t, kTextCols * kTextRows> text_{};
    int cursor_col_ = 0, cursor_row_ = 0;
    bool text_written_ = false;
};

// The standard colours a mode starts with.
std::array<Rgb666, 256> default_dac_256();
std::array<Rgb666, 256> default_dac_16();
std::array<uint8_t, 16> default_attributes();

}  // namespace pc
