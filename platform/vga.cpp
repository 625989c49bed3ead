#include "platform/vga.h"

#include <algorithm>
#include <cstring>

#include "platform/planar.h"

namespace pc {

namespace {

constexpr uint32_t to_rgb888(Rgb666 c) {
    auto up = [](uint8_t v) -> uint32_t {
        v &= 0x3F;
        return static_cast<uint32_t>((v << 2) | (v >> 4));
    };
    return (up(c.r) << 16) | (up(c.g) << 8) | up(c.b);
}


}  // namespace

std::array<uint8_t, 16> default_attributes() {
    return {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
}

std::array<Rgb666, 256> default_dac_16() {
    // The 64 colours of the 16-colour modes: bits 0..2 give two thirds of
    // blue, green, red, bits 3..5 one third.
    std::array<Rgb666, 256> p{};
    for (int i = 0; i < 64; ++i) {
        auto level = [i](int hi, int lo) {
            return static_cast<uint8_t>(((i >> hi) & 1) * 42 + ((i >> lo) & 1) * 21);
        };
        p[static_cast<size_t>(i)] = {level(2, 5), level(1, 4), level(0, 3)};
    }
    return p;
}

std::array<Rgb666, 256> default_dac_256() {
    std::array<Rgb666, 256> p{};
    // 0..15: the sixteen classic colours.
    const auto sixteen = default_dac_16();
    const auto attr = default_attributes();
    for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = sixteen[attr[static_cast<size_t>(i)]];
    // 16..31: a grey ramp.
    const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) p[static_cast<size_t>(16 + i)] = {greys[i], greys[i], greys[i]};
    // 32..247: a colour wheel of 24 hues at three intensities, each at three
    // saturations. Each run of five values goes from the minimum to the
    // maximum of its ring.
    // clang-format off
    const uint8_t rings[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    // clang-format on
    size_t e = 32;
    for (const auto& v : rings) {
        const uint8_t lo = v[0], hi = v[4];
        // blue -> magenta -> red -> yellow -> green -> cyan -> blue
        for (int k = 0; k < 4; ++k) p[e++] = {v[k], lo, hi};
        for (int k = 0; k < 4; ++k) p[e++] = {hi, lo, v[4 - k]};
        for (int k = 0; k < 4; ++k) p[e++] = {hi, v[k], lo};
        for (int k = 0; k < 4; ++k) p[e++] = {v[4 - k], hi, lo};
        for (int k = 0; k < 4; ++k) p[e++] = {lo, hi, v[k]};
        for (int k = 0; k < 4; ++k) p[e++] = {lo, v[4 - k], hi};
    }
    return p;   // 248..255 stay black
}

Vga::Vga() {
    clear_text();
    attr_ = default_attributes();
    dac_ = default_dac_16();
    seq_[2] = 0x0F;
}

void Vga::set_mode(VideoMode mode) {
    mode_ = mode;
    if (mode == VideoMode::Text80x25) clear_text();
    // Only what the new mode can reach needs clearing: it was cleared
    // (or never touched) when any other mode could reach it.
    const size_t reach = reachable_bytes(mode);
    if (!zero_) std::memset(linear_.data(), 0, reach);
    zero_ = zero_ || reach == kPixelBytes;
    planes_stale_ = true;
    window_pos_ = {0, 0};
    seq_.fill(0);
    seq_[2] = 0x0F;
    seq_index_ = 0;
    gfx_.fill(0);
    gfx_[8] = 0xFF;
    gfx_index_ = 0;
    pel_mask_ = 0xFF;
    dac_write_index_ = dac_read_index_ = 0;
    dac_write_phase_ = dac_read_phase_ = 0;
    if (mode == VideoMode::Planar640x480 || mode == VideoMode::Text80x25) {
        attr_ = default_attributes();
        dac_ = default_dac_16();
    } else {
        for (int i = 0; i < 16; ++i) attr_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        dac_ = default_dac_256();
    }
    changed_ = true;
}

size_t Vga::reachable_bytes(VideoMode mode) {
    switch (mode) {
        case VideoMode::Planar640x480: return kPixelBytes;
        case VideoMode::Vesa640x480: return size_t{kVesaBanks} * kBankBytes;
        case VideoMode::Linear320x200: return 0x10000;
        default: return 0;
    }
}

int Vga::width() const {
    switch (mode_) {
        case VideoMode::Planar640x480:
        case VideoMode::Vesa640x480: return 640;
        case VideoMode::Linear320x200: return 320;
        default: return 0;
    }
}

int Vga::height() const {
    switch (mode_) {
        case VideoMode::Planar640x480:
        case VideoMode::Vesa640x480: return 480;
        case VideoMode::Linear320x200: return 200;
        default: return 0;
    }
}

namespace {

// A plane byte written through the map mask: bit 7 - k of `value` becomes
// bit p of pixel byte k, for each plane p in the mask.
inline void write_plane_byte(uint8_t* pixels8, uint8_t value, uint8_t mask) {
    uint64_t px;
    std::memcpy(&px, pixels8, 8);
    px = (px & ~(kPlaneBit0 * mask)) | (kPlaneSpread.v[value] * mask);
    std::memcpy(pixels8, &px, 8);
}

}  // namespace

void Vga::window_write(uint32_t offset, uint8_t value) {
    if (offset >= 0x10000) return;
    switch (mode_) {
        case VideoMode::Planar640x480: write_plane_byte(linear_.data() + 8 * size_t{offset}, value, map_mask()); break;
        case VideoMode::Vesa640x480: {
            const uint32_t a = uint32_t{window_pos_[0]} * kBankBytes + offset;
            if (a < kVesaBytes) linear_[a] = value;
            break;
        }
        case VideoMode::Linear320x200: linear_[offset] = value; break;
        default: return;
    }
    touch();
}

uint8_t Vga::window_read(uint32_t offset) const {
    if (offset >= 0x10000) return 0;
    switch (mode_) {
        case VideoMode::Planar640x480: return plane_byte(linear_.data() + 8 * size_t{offset}, gfx_[4] & 3);
        case VideoMode::Vesa640x480: {
            const uint32_t a = uint32_t{window_pos_[0]} * kBankBytes + offset;
            return a < kVesaBytes ? linear_[a] : 0;
        }
        case VideoMode::Linear320x200: return linear_[offset];
        default: return 0;
    }
}

void Vga::window_write_block(uint32_t offset, const uint8_t* src, size_t count) {
    if (offset >= 0x10000 || src == nullptr) return;
    count = std::min<size_t>(count, 0x10000 - offset);
    if (count == 0) return;
    switch (mode_) {
        case VideoMode::Planar640x480: {
            const uint8_t mask = map_mask();
            uint8_t* px = linear_.data() + 8 * size_t{offset};
            for (size_t i = 0; i < count; ++i) write_plane_byte(px + 8 * i, src[i], mask);
            break;
        }
        case VideoMode::Vesa640x480: {
            const uint32_t a = uint32_t{window_pos_[0]} * kBankBytes + offset;
            if (a >= kVesaBytes) return;
            std::memcpy(linear_.data() + a, src, std::min<size_t>(count, kVesaBytes - a));
            break;
        }
        case VideoMode::Linear320x200: std::memcpy(linear_.data() + offset, src, count); break;
        default: return;
    }
    touch();
}

const uint8_t* Vga::plane(int p) const {
    if (planes_stale_) {
        for (int q = 0; q < 4; ++q) {
            std::vector<uint8_t>& pl = planes_[static_cast<size_t>(q)];
            pl.resize(kPlaneBytes);
            for (size_t i = 0; i < kPlaneBytes; ++i) pl[i] = plane_byte(linear_.data() + 8 * i, q);
        }
        planes_stale_ = false;
    }
    return planes_[static_cast<size_t>(p & 3)].data();
}

void Vga::out(uint16_t port, uint8_t value) {
    switch (port) {
        // clang-format off
        case 0x3C4: seq_index_ = value & 7; break;
        case 0x3C5: seq_[seq_index_] = value; break;
        case 0x3C6: pel_mask_ = value; break;
        case 0x3C7: dac_read_index_ = value; dac_read_phase_ = 0; break;
        case 0x3C8: dac_write_index_ = value; dac_write_phase_ = 0; break;
        // clang-format on
        case 0x3C9: {
            const uint8_t v = value & 0x3F;
            if (dac_write_phase_ == 0) dac_latch_.r = v;
            else if (dac_write_phase_ == 1) dac_latch_.g = v;
            else {
                dac_latch_.b = v;
                dac_[dac_write_index_] = dac_latch_;
                ++dac_write_index_;   // wraps at 256
                changed_ = true;
            }
            dac_write_phase_ = static_cast<uint8_t>((dac_write_phase_ + 1) % 3);
            break;
        }
        case 0x3CE: gfx_index_ = value & 15; break;
        case 0x3CF: gfx_[gfx_index_] = value; break;
        default: break;   // unknown ports are ignored
    }
}

uint8_t Vga::in(uint16_t port) {
    switch (port) {
        case 0x3C4: return seq_index_;
        case 0x3C5: return seq_[seq_index_];
        case 0x3C6: return pel_mask_;
        case 0x3C8: return dac_write_index_;
        case 0x3C9: {
            const Rgb666 c = dac_[dac_read_index_];
            uint8_t v = dac_read_phase_ == 0 ? c.r : dac_read_phase_ == 1 ? c.g : c.b;
            if (++dac_read_phase_ == 3) {
                dac_read_phase_ = 0;
                ++dac_read_index_;
            }
            return v;
        }
        case 0x3CE: return gfx_index_;
        case 0x3CF: return gfx_[gfx_index_];
        default: return 0xFF;
    }
}

bool Vga::set_window(int which, uint16_t position) {
    if (mode_ != VideoMode::Vesa640x480 || position >= kVesaBanks) return false;
    window_pos_[static_cast<size_t>(which & 1)] = position;
    return true;
}

void Vga::put_pixel(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    if (planar()) colour &= 15;
    linear_[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)] = colour;
    touch();
}

uint8_t Vga::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return linear_[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)];
}

void Vga::fill_span(int x0, int x1, int y, uint8_t colour) {
    if (y < 0 || y >= height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width() - 1);
    if (x0 > x1) return;
    if (planar()) colour &= 15;
    std::memset(linear_.data() + static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x0), colour,
                static_cast<size_t>(x1 - x0 + 1));
    touch();
}

void Vga::fill_rows(int y0, int y1, uint8_t colour) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height() - 1);
    if (y0 > y1) return;
    if (planar()) colour &= 15;
    if (colour == 0 && zero_) {
        // Clearing a screen nothing was drawn on (initgraph does): the
        // host's fresh pages stay untouched.
        changed_ = true;
        return;
    }
    // Whole rows are contiguous: one fill for all of them.
    const size_t w = static_cast<size_t>(width());
    std::memset(linear_.data() + static_cast<size_t>(y0) * w, colour, static_cast<size_t>(y1 - y0 + 1) * w);
    touch();
}

void Vga::clear_text() {
    text_.fill(static_cast<uint16_t>(' ' | kTextAttribute << 8));
    cursor_col_ = cursor_row_ = 0;
    text_written_ = false;
}

void Vga::teletype(uint8_t c) {
    if (mode_ != VideoMode::Text80x25) return;
    auto new_line = [this] {
        cursor_col_ = 0;
        if (++cursor_row_ < kTextRows) return;
        // Scroll up a line; the new bottom line is blank.
        std::copy(text_.begin() + kTextCols, text_.end(), text_.begin());
        std::fill(text_.end() - kTextCols, text_.end(), static_cast<uint16_t>(' ' | kTextAttribute << 8));
        cursor_row_ = kTextRows - 1;
    };
    switch (c) {
        case '\a': return;   // the speaker's business
        case '\r': cursor_col_ = 0; break;
        case '\n': new_line(); break;
        case '\b':
            if (cursor_col_ > 0) --cursor_col_;
            break;
        case '\t':
            do teletype(' ');
            while (cursor_col_ % 8 != 0);
            return;
        default:
            text_[cell(cursor_col_, cursor_row_)] = static_cast<uint16_t>(c | kTextAttribute << 8);
            if (++cursor_col_ == kTextCols) new_line();
            break;
    }
    text_written_ = true;
    changed_ = true;
}

void Vga::set_dac(int index, Rgb666 c) {
    dac_[static_cast<size_t>(index & 255)] = {static_cast<uint8_t>(c.r & 0x3F), static_cast<uint8_t>(c.g & 0x3F),
                                              static_cast<uint8_t>(c.b & 0x3F)};
    changed_ = true;
}

uint32_t Vga::rgb_of_pixel_value(uint8_t v) const {
    // Text and the 16-colour mode go through the attribute registers.
    if (mode_ == VideoMode::Planar640x480 || mode_ == VideoMode::Text80x25) return to_rgb888(dac_[attr_[v & 15]]);
    return to_rgb888(dac_[v]);
}

void Vga::render(uint32_t* out) const {
    const int w = width(), h = height();
    if (out == nullptr || w == 0) return;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = rgb_of_pixel_value(static_cast<uint8_t>(i));
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < n; ++i) out[i] = colours[linear_[i]];
}

}  // namespace pc
