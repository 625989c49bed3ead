#include "platform/vga.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/cpu.h"
#include "platform/planar.h"

namespace pc {

namespace {

// Widens 6-bit levels to 8 bits by repeating the top two bits at the bottom, so that full scale
// stays full: 63 gives 255, 42 gives 170 and 21 gives 85. A plain shift would stop at 252.
constexpr uint32_t to_rgb888(Rgb666 c) {
    auto up = [](uint8_t v) -> uint32_t {
        v &= 0x3F;
        return static_cast<uint32_t>((v << 2) | (v >> 4));
    };
    return (up(c.r) << 16) | (up(c.g) << 8) | up(c.b);
}


}  // namespace

// DAC index for each of the 16 colours. Colour 6 takes entry 20, which default_dac_16 makes {42,
// 21, 0}, a brown; 8..15 take 56..63, where all three one-third bits are set.
std::array<uint8_t, 16> default_attributes() {
    return {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
}

std::array<Rgb666, 256> default_dac_16() {
    // The 64 colours of the 16-colour modes: bits 0..2 give two thirds of
    // blue, green, red, bits 3..5 one third.
    std::array<Rgb666, 256> p{};
    for (int i = 0; i < 64; ++i) {
        // Value 20 has bits 2 and 4 set: red gets 42 from bit 2, green 21 from bit 4, blue
        // nothing.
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
    // The attribute mapping is applied here once, because 256-colour pixels index the DAC
    // directly. Colour 6 is the same brown in both kinds of mode.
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
        // Each leg takes four of the five steps and leaves the end point to the next leg, so no
        // hue appears twice in a ring. Six legs of four give 24 entries, and nine rings fill 32 +
        // 216 = 248.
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
    // Sequencer register 2 is the map mask: all four planes accept writes.
    seq_[2] = 0x0F;
}

void Vga::set_mode(VideoMode mode) {
    settle();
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
    mark();
}

size_t Vga::reachable_bytes(VideoMode mode) {
    switch (mode) {
        case VideoMode::Planar640x480: return kPixelBytes;
        case VideoMode::Vesa640x480: return size_t{kVesaBanks} * kBankBytes;
        case VideoMode::Linear320x200: return 0x10000;
        default: return 0;
    }
}

// Also serves as the graphics test: the size is 0 in text mode, so the clipping in the drawing
// calls rejects every pixel there.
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

#if defined(__x86_64__) && defined(__GNUC__)
// Four plane bytes at a time: each spread over its eight pixel bytes (a
// byte shuffle, then each pixel's own bit tested), written into the planes
// of the mask. Returns how many were written (a multiple of 4).
__attribute__((target("avx2"))) size_t write_plane_bytes_avx2(uint8_t* px, const uint8_t* src, size_t count, uint8_t mask) {
    const __m256i reparte = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
                                             3, 3, 3, 3, 3, 3);
    const __m256i bit = _mm256_set1_epi64x(0x0102040810204080ll);
    const __m256i planos = _mm256_set1_epi8(static_cast<char>(mask));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        uint32_t cuatro;
        std::memcpy(&cuatro, src + i, 4);
        const __m256i b = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(cuatro)), reparte);
        const __m256i puestos = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_and_si256(b, bit), bit), planos);
        uint8_t* d = px + 8 * i;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_or_si256(_mm256_andnot_si256(planos, v), puestos));
    }
    return i;
}

// Eight positions of all four planes at once (mask 0Fh): each plane's bytes
// broadcast to both lanes, each pixel's bit picked by a shuffle and a test,
// the four bits summed into the pixel byte. Returns how many positions
// were written (a multiple of 8).
__attribute__((target("avx2"))) size_t write_four_planes_avx2(uint8_t* px, const uint8_t* const planes[4], size_t count) {
    const __m256i bit = _mm256_set1_epi64x(0x0102040810204080ll);
    // Output byte 8j + k of a lane takes byte j (positions 0-3) or 4 + j
    // (positions 4-7) of its plane's eight.
    const __m256i bajos = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
                                           3, 3, 3, 3, 3, 3);
    const __m256i altos = _mm256_add_epi8(bajos, _mm256_set1_epi8(4));
    const __m256i ocho = _mm256_set1_epi8(8);
    const uint8_t *p0 = planes[0], *p1 = planes[1], *p2 = planes[2], *p3 = planes[3];
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Planes 0 and 1 in one register's halves, 2 and 3 in another's.
        const __m256i b01 = _mm256_broadcastsi128_si256(_mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + i)), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + i))));
        const __m256i b23 = _mm256_broadcastsi128_si256(_mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p2 + i)), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p3 + i))));
        for (int mitad = 0; mitad < 2; ++mitad) {
            const __m256i sel = mitad == 0 ? bajos : altos;
            const __m256i sel1 = _mm256_add_epi8(sel, ocho);
            // FFh where the pixel's bit is set in the plane.
            const __m256i c0 = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(b01, sel), bit), bit);
            const __m256i c1 = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(b01, sel1), bit), bit);
            const __m256i c2 = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(b23, sel), bit), bit);
            const __m256i c3 = _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(b23, sel1), bit), bit);
            // -(c0 + 2 (c1 + 2 (c2 + 2 c3))), each c 0 or -1.
            __m256i t = _mm256_add_epi8(_mm256_add_epi8(c3, c3), c2);
            t = _mm256_add_epi8(_mm256_add_epi8(t, t), c1);
            t = _mm256_add_epi8(_mm256_add_epi8(t, t), c0);
            t = _mm256_sub_epi8(_mm256_setzero_si256(), t);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + 8 * i + 32 * mitad), t);
        }
    }
    return i;
}
#endif

}  // namespace

void Vga::run_held() const {
    // Taken first: the drawing goes through the accessors that call here.
    const Held draw = held_;
    held_ = nullptr;
    draw();
}

void Vga::window_write(uint32_t offset, uint8_t value) {
    settle();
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
    settle();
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
    settle();
    if (offset >= 0x10000 || src == nullptr) return;
    count = std::min<size_t>(count, 0x10000 - offset);
    if (count == 0) return;
    switch (mode_) {
        case VideoMode::Planar640x480: {
            const uint8_t mask = map_mask();
            uint8_t* px = linear_.data() + 8 * size_t{offset};
            size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
            if (pc::vector_path(VectorPath::PlaneSplit)) i = write_plane_bytes_avx2(px, src, count, mask);
#endif
            for (; i < count; ++i) write_plane_byte(px + 8 * i, src[i], mask);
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

void Vga::window_write_planes(uint32_t offset, const uint8_t* const planes[4], size_t count) {
    settle();
    if (offset >= 0x10000 || planes == nullptr || mode_ != VideoMode::Planar640x480) return;
    count = std::min<size_t>(count, 0x10000 - offset);
    const uint8_t mask = map_mask();
    if (count == 0 || mask == 0) return;
    uint8_t* px = linear_.data() + 8 * size_t{offset};
    size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (mask == 0x0F && pc::vector_path(VectorPath::PlaneSplit)) i = write_four_planes_avx2(px, planes, count);
#endif
    const uint64_t kept = ~(kPlaneBit0 * mask);
    for (; i < count; ++i) {
        uint64_t x;
        std::memcpy(&x, px + 8 * i, 8);
        x &= kept;
        for (int p = 0; p < 4; ++p)
            if (mask & (1 << p)) x |= kPlaneSpread.v[planes[p][i]] << p;
        std::memcpy(px + 8 * i, &x, 8);
    }
    touch();
}

const uint8_t* Vga::plane(int p) const {
    settle();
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
                mark();
            }
            dac_write_phase_ = static_cast<uint8_t>((dac_write_phase_ + 1) % 3);
            break;
        }
        case 0x3CE: gfx_index_ = value & 15; break;
        case 0x3CF: gfx_[gfx_index_] = value; break;
        default: break;   // unknown ports are ignored
    }
}

// Not const, since reading DAC data moves the read phase and, after blue, the read index.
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

// A refused position leaves the window where it was.
bool Vga::set_window(int which, uint16_t position) {
    if (mode_ != VideoMode::Vesa640x480 || position >= kVesaBanks) return false;
    window_pos_[static_cast<size_t>(which & 1)] = position;
    return true;
}

void Vga::put_pixel(int x, int y, uint8_t colour) {
    settle();
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    if (planar()) colour &= 15;
    linear_[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)] = colour;
    mark_rows(y, y);
}

uint8_t Vga::get_pixel(int x, int y) const {
    settle();
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    return linear_[static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)];
}

void Vga::fill_span(int x0, int x1, int y, uint8_t colour) {
    settle();
    if (y < 0 || y >= height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width() - 1);
    if (x0 > x1) return;
    if (planar()) colour &= 15;
    uint8_t* d = linear_.data() + static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x0);
    const size_t n = static_cast<size_t>(x1 - x0 + 1);
#ifdef __SSE2__
    if (n >= 16) {
        // Rows of a box are a few hundred bytes: plain stores, the last one
        // overlapping, beat the library's fill, tuned for longer runs.
        const __m128i v = _mm_set1_epi8(static_cast<char>(colour));
        for (size_t i = 0; i + 16 <= n; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), v);
    } else
#endif
    {
        std::memset(d, colour, n);
    }
    mark_rows(y, y);
}

void Vga::fill_rows(int y0, int y1, uint8_t colour) {
    settle();
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height() - 1);
    if (y0 > y1) return;
    if (planar()) colour &= 15;
    if (colour == 0 && zero_) {
        // Clearing a screen nothing was drawn on (initgraph does): the
        // host's fresh pages stay untouched.
        mark();
        return;
    }
    // Whole rows are contiguous: one fill for all of them.
    const size_t w = static_cast<size_t>(width());
    std::memset(linear_.data() + static_cast<size_t>(y0) * w, colour, static_cast<size_t>(y1 - y0 + 1) * w);
    mark_rows(y0, y1);
}

void Vga::clear_text() {
    // A cell holds the character in its low byte and the attribute in its high byte.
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
    mark();
}

void Vga::set_dac(int index, Rgb666 c) {
    dac_[static_cast<size_t>(index & 255)] = {static_cast<uint8_t>(c.r & 0x3F), static_cast<uint8_t>(c.g & 0x3F),
                                              static_cast<uint8_t>(c.b & 0x3F)};
    mark();
}

uint32_t Vga::rgb_of_pixel_value(uint8_t v) const {
    // Text and the 16-colour mode go through the attribute registers.
    if (mode_ == VideoMode::Planar640x480 || mode_ == VideoMode::Text80x25) return to_rgb888(dac_[attr_[v & 15]]);
    return to_rgb888(dac_[v]);
}

void Vga::render(uint32_t* out) const {
    settle();
    const int w = width(), h = height();
    if (out == nullptr || w == 0) return;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = rgb_of_pixel_value(static_cast<uint8_t>(i));
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < n; ++i) out[i] = colours[linear_[i]];
}

}  // namespace pc
