// Screen blocks.
//
// Layout: an 8-byte header, then the rows top to bottom.
//   bytes 0-1  width in pixels (little-endian)
//   bytes 2-3  height
//   bytes 4-5  tag of the pixel format: 16 colours packed two pixels a byte
//              (high nibble the left pixel), or 256 colours one byte a pixel
//   bytes 6-7  check: width ^ height ^ tag ^ 5A5Ah
// A block is only put back on a screen of its own pixel format.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"

namespace bgi {
namespace {

constexpr uint16_t kTag16 = 0x1604;
constexpr uint16_t kTag256 = 0x2508;
constexpr uint16_t kCheck = 0x5A5A;
constexpr int64_t kHeader = 8;
constexpr int64_t kTooBig = 0xFFFF;

bool sixteen() { return state().maxcolor == 15; }

int64_t row_bytes(int64_t w, bool packed) { return packed ? (w + 1) / 2 : w; }

int64_t block_size(int64_t w, int64_t h, bool packed) {
    if (w <= 0 || h <= 0 || w >= kTooBig || h >= kTooBig) return kTooBig;
    const int64_t n = kHeader + h * row_bytes(w, packed);
    return n >= kTooBig ? kTooBig : n;
}

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void normalise(int64_t* a, int64_t* b) {
    if (*a > *b) std::swap(*a, *b);
}

}  // namespace
}  // namespace bgi

unsigned imagesize(int left, int top, int right, int bottom) {
    if (!bgi::state().active) return 0;
    int64_t l = left, t = top, r = right, b = bottom;
    bgi::normalise(&l, &r);
    bgi::normalise(&t, &b);
    return static_cast<unsigned>(bgi::block_size(r - l + 1, b - t + 1, bgi::sixteen()));
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    pc::Vga* v = bgi::surface();
    if (v == nullptr || bitmap == nullptr) return;
    const bgi::State& s = bgi::state();
    int64_t l = left, t = top, r = right, b = bottom;
    bgi::normalise(&l, &r);
    bgi::normalise(&t, &b);
    const bool packed = bgi::sixteen();
    const int64_t w = r - l + 1, h = b - t + 1;
    if (bgi::block_size(w, h, packed) >= bgi::kTooBig) return;
    auto* out = static_cast<uint8_t*>(bitmap);
    const uint16_t tag = packed ? bgi::kTag16 : bgi::kTag256;
    bgi::put16(out, static_cast<uint16_t>(w));
    bgi::put16(out + 2, static_cast<uint16_t>(h));
    bgi::put16(out + 4, tag);
    bgi::put16(out + 6, static_cast<uint16_t>(w ^ h ^ tag ^ bgi::kCheck));
    uint8_t* data = out + bgi::kHeader;
    const int64_t rb = bgi::row_bytes(w, packed);
    std::vector<uint8_t> row(static_cast<size_t>(s.width));
    for (int64_t i = 0; i < h; ++i) {
        uint8_t* dst = data + i * rb;
        std::memset(dst, 0, static_cast<size_t>(rb));
        const int64_t y = t + i;
        if (y < 0 || y >= s.height) continue;   // off the screen: colour 0
        bgi::read_row(*v, static_cast<int>(y), row.data());
        const int64_t j0 = std::max<int64_t>(0, -l), j1 = std::min<int64_t>(w - 1, s.width - 1 - l);
        for (int64_t j = j0; j <= j1; ++j) {
            const uint8_t px = row[static_cast<size_t>(l + j)];
            if (packed) dst[j / 2] |= static_cast<uint8_t>((j & 1) ? (px & 0x0F) : (px << 4));
            else dst[j] = px;
        }
    }
}

void putimage(int left, int top, const void* bitmap, int op) {
    pc::Vga* v = bgi::surface();
    if (v == nullptr || bitmap == nullptr || op < COPY_PUT || op > NOT_PUT) return;
    const bgi::State& s = bgi::state();
    const auto* in = static_cast<const uint8_t*>(bitmap);
    const bool packed = bgi::sixteen();
    const int64_t w = bgi::get16(in), h = bgi::get16(in + 2);
    const uint16_t tag = bgi::get16(in + 4);
    if (tag != (packed ? bgi::kTag16 : bgi::kTag256)) return;
    if (bgi::get16(in + 6) != static_cast<uint16_t>(w ^ h ^ tag ^ bgi::kCheck)) return;
    if (bgi::block_size(w, h, packed) >= bgi::kTooBig) return;
    const uint8_t* data = in + bgi::kHeader;
    const int64_t rb = bgi::row_bytes(w, packed);
    const int64_t l = left, t = top;
    const int64_t i0 = std::max<int64_t>(0, -t), i1 = std::min<int64_t>(h - 1, s.height - 1 - t);
    const int64_t j0 = std::max<int64_t>(0, -l), j1 = std::min<int64_t>(w - 1, s.width - 1 - l);
    if (i0 > i1 || j0 > j1) return;
    const uint8_t mask = static_cast<uint8_t>(s.maxcolor);
    const int x0 = static_cast<int>(l + j0), n = static_cast<int>(j1 - j0 + 1);
    std::vector<uint8_t> row(static_cast<size_t>(s.width)), put(static_cast<size_t>(n));
    for (int64_t i = i0; i <= i1; ++i) {
        const uint8_t* src = data + i * rb;
        const int y = static_cast<int>(t + i);
        if (op != COPY_PUT && op != NOT_PUT) bgi::read_row(*v, y, row.data());
        for (int64_t j = j0; j <= j1; ++j) {
            const uint8_t p = packed ? static_cast<uint8_t>((j & 1) ? (src[j / 2] & 0x0F) : (src[j / 2] >> 4)) : src[j];
            const uint8_t under = row[static_cast<size_t>(l + j)];
            uint8_t out = p;
            switch (op) {
                case XOR_PUT: out = under ^ p; break;
                case OR_PUT: out = under | p; break;
                case AND_PUT: out = under & p; break;
                case NOT_PUT: out = static_cast<uint8_t>(~p); break;
                default: break;
            }
            put[static_cast<size_t>(j - j0)] = static_cast<uint8_t>(out & mask);
        }
        bgi::write_row(*v, y, x0, put.data(), n);
    }
}
