// Screen blocks.
//
// Layout: an 8-byte header, then the rows top to bottom.
//   bytes 0-1  width in pixels (little-endian)
//   bytes 2-3  height
//   bytes 4-5  tag of the pixel format: 16 colours packed two pixels a byte
//              (high nibble the left pixel), or 256 colours one byte a pixel
//   bytes 6-7  check: width ^ height ^ tag ^ 5A5Ah
// A block is only put back on a screen of its own pixel format.
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PIC_PACK_AVX2 1
#endif

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"
#include "platform/cpu.h"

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

// Eight pixels of 16 colours (pixel k in byte k) as four packed bytes, the
// left pixel of each pair in the high nibble.
inline uint32_t pack8(const uint8_t* px) {
    uint64_t x;
    std::memcpy(&x, px, 8);
    x &= 0x0F0F0F0F0F0F0F0Full;
    uint64_t t = ((x << 4) | (x >> 8)) & 0x00FF00FF00FF00FFull;   // pair i in byte 2i
    t = (t | (t >> 8)) & 0x0000FFFF0000FFFFull;
    t = (t | (t >> 16)) & 0xFFFFFFFFull;
    return static_cast<uint32_t>(t);
}

// The inverse: four packed bytes as eight pixels.
inline void unpack8(const uint8_t* packed, uint8_t* px) {
    uint32_t in;
    std::memcpy(&in, packed, 4);
    uint64_t u = in;
    u = (u | (u << 16)) & 0x0000FFFF0000FFFFull;
    u = (u | (u << 8)) & 0x00FF00FF00FF00FFull;
    const uint64_t x = ((u >> 4) & 0x000F000F000F000Full) | ((u & 0x000F000F000F000Full) << 8);
    std::memcpy(px, &x, 8);
}

// Pixel j of a block row.
inline uint8_t packed_pixel(const uint8_t* row, int64_t j) {
    return static_cast<uint8_t>((j & 1) ? (row[j / 2] & 0x0F) : (row[j / 2] >> 4));
}

#ifdef PIC_PACK_AVX2
// Whole rows of 64 pixels and more, packed and unpacked 64 pixels a step:
// the last step of a row overlaps the one before it (the same bytes
// again), and an odd last pixel is done on its own. Each pair becomes
// left * 16 + right in one multiply-add.
__attribute__((target("avx2"))) void pack_rows_avx2(const uint8_t* mem, int64_t stride, int64_t w, int64_t h,
                                                    uint8_t* out) {
    const __m256i nibble = _mm256_set1_epi8(0x0F), pesos = _mm256_set1_epi16(0x0110);
    const int64_t rb = row_bytes(w, true), par = w & ~int64_t{1};
    for (int64_t i = 0; i < h; ++i) {
        const uint8_t* src = mem + i * stride;
        uint8_t* dst = out + i * rb;
        for (int64_t j = 0;; j += 64) {
            if (j + 64 > par) j = par - 64;
            const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j)), nibble);
            const __m256i b =
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j + 32)), nibble);
            const __m256i p = _mm256_packus_epi16(_mm256_maddubs_epi16(a, pesos), _mm256_maddubs_epi16(b, pesos));
            // The packing works lane by lane: its quarters put back in order.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j / 2), _mm256_permute4x64_epi64(p, 0xD8));
            if (j + 64 == par) break;
        }
        if (w & 1) dst[rb - 1] = static_cast<uint8_t>((src[w - 1] & 0x0F) << 4);
    }
}

__attribute__((target("avx2"))) void unpack_rows_avx2(const uint8_t* in, int64_t w, int64_t h, uint8_t* mem,
                                                      int64_t stride) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const int64_t rb = row_bytes(w, true), par = w & ~int64_t{1};
    for (int64_t i = 0; i < h; ++i) {
        const uint8_t* row = in + i * rb;
        uint8_t* dst = mem + i * stride;
        for (int64_t j = 0;; j += 64) {
            if (j + 64 > par) j = par - 64;
            // Bytes 0-15 in the low halves of the lanes, 16-31 in the high
            // halves: each lane's interleaving then gives pixels in order.
            const __m256i b =
                _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + j / 2)), 0xD8);
            const __m256i alto = _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble), bajo = _mm256_and_si256(b, nibble);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j), _mm256_unpacklo_epi8(alto, bajo));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + j + 32), _mm256_unpackhi_epi8(alto, bajo));
            if (j + 64 == par) break;
        }
        if (w & 1) dst[w - 1] = static_cast<uint8_t>(row[rb - 1] >> 4);
    }
}
#endif

// The whole-rows vector form serves a block of `w` pixels a row.
bool rows_vector(int64_t w) {
#ifdef PIC_PACK_AVX2
    return w >= 64 && pc::vector_path(pc::VectorPath::PlaneSplit);
#else
    (void)w;
    return false;
#endif
}

// Pixels j0..j1 of a screen row (src[j] is pixel j) into a block row,
// zeroed first unless the row is `whole` (all but a last odd byte).
void pack_row(const uint8_t* src, int64_t j0, int64_t j1, uint8_t* dst, bool whole) {
    int64_t j = j0;
    for (; j <= j1 && (j & 1); ++j) dst[j / 2] |= static_cast<uint8_t>(src[j] & 0x0F);
#ifdef __SSE2__
    // Sixteen pixels at a time (two sixteens a store): each pair, a 16-bit
    // lane (left pixel low), becomes left << 4 | right, narrowed to a byte.
    const __m128i nibble = _mm_set1_epi8(0x0F), low = _mm_set1_epi16(0x00FF);
    auto pares = [&](const uint8_t* p) {
        const __m128i px = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), nibble);
        return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(px, low), 4), _mm_srli_epi16(px, 8));
    };
    for (; j + 31 <= j1; j += 32)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j / 2), _mm_packus_epi16(pares(src + j), pares(src + j + 16)));
    for (; j + 15 <= j1; j += 16) {
        const __m128i p = pares(src + j);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + j / 2), _mm_packus_epi16(p, p));
    }
#endif
    for (; j + 7 <= j1; j += 8) {
        const uint32_t four = pack8(src + j);
        std::memcpy(dst + j / 2, &four, 4);
    }
    if (whole) {
        // Pairs whole to the end: stored, not added to.
        for (; j + 1 <= j1; j += 2) dst[j / 2] = static_cast<uint8_t>(((src[j] & 0x0F) << 4) | (src[j + 1] & 0x0F));
    }
    for (; j <= j1; ++j) dst[j / 2] |= static_cast<uint8_t>((j & 1) ? (src[j] & 0x0F) : (src[j] << 4));
}

// Block row pixels j0..j1 into a screen row (dst[j] is pixel j).
void unpack_row(const uint8_t* row, int64_t j0, int64_t j1, uint8_t* dst) {
    int64_t j = j0;
    for (; j <= j1 && (j & 1); ++j) dst[j] = packed_pixel(row, j);
#ifdef __SSE2__
    // Thirty-two pixels at a time: high nibbles and low nibbles interleaved.
    const __m128i nibble = _mm_set1_epi8(0x0F);
    for (; j + 31 <= j1; j += 32) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j / 2));
        const __m128i alto = _mm_and_si128(_mm_srli_epi16(b, 4), nibble), bajo = _mm_and_si128(b, nibble);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), _mm_unpacklo_epi8(alto, bajo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j + 16), _mm_unpackhi_epi8(alto, bajo));
    }
    for (; j + 15 <= j1; j += 16) {
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + j / 2));
        const __m128i alto = _mm_and_si128(_mm_srli_epi16(b, 4), nibble), bajo = _mm_and_si128(b, nibble);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j), _mm_unpacklo_epi8(alto, bajo));
    }
#endif
    for (; j + 7 <= j1; j += 8) unpack8(row + j / 2, dst + j);
    for (; j <= j1; ++j) dst[j] = packed_pixel(row, j);
}

// The block's width and height when its header is sound, fits a 16-bit
// count and (limit > 0) lies within limit bytes; false otherwise.
bool block_header(const uint8_t* in, bool packed, unsigned long limit, int64_t* w, int64_t* h) {
    *w = get16(in);
    *h = get16(in + 2);
    const uint16_t tag = get16(in + 4);
    if (tag != (packed ? kTag16 : kTag256)) return false;
    if (get16(in + 6) != static_cast<uint16_t>(*w ^ *h ^ tag ^ kCheck)) return false;
    const int64_t n = block_size(*w, *h, packed);
    return n < kTooBig && static_cast<unsigned long>(n) <= limit;
}


}  // namespace
}  // namespace bgi

namespace bgi {
namespace {

void put_block(int left, int top, const void* bitmap, int op, unsigned long limit) {
    pc::Vga* v = surface();
    if (v == nullptr || bitmap == nullptr || op < COPY_PUT || op > NOT_PUT) return;
    const State& s = state();
    const auto* in = static_cast<const uint8_t*>(bitmap);
    const bool packed = sixteen();
    int64_t w = 0, h = 0;
    if (!block_header(in, packed, limit, &w, &h)) return;
    const uint8_t* data = in + kHeader;
    const int64_t rb = row_bytes(w, packed);
    const int64_t l = left, t = top;
    const int64_t i0 = std::max<int64_t>(0, -t), i1 = std::min<int64_t>(h - 1, s.height - 1 - t);
    const int64_t j0 = std::max<int64_t>(0, -l), j1 = std::min<int64_t>(w - 1, s.width - 1 - l);
    if (i0 > i1 || j0 > j1) return;
    const uint8_t mask = static_cast<uint8_t>(s.maxcolor);
    uint8_t* mem = v->linear_mutable();
    std::vector<uint8_t> put;
    if (op != COPY_PUT) put.resize(static_cast<size_t>(w));
#ifdef PIC_PACK_AVX2
    if (packed && op == COPY_PUT && j0 == 0 && j1 == w - 1 && rows_vector(w)) {
        unpack_rows_avx2(data + i0 * rb, w, i1 - i0 + 1, mem + (t + i0) * s.width + l, s.width);
        return;
    }
#endif
    for (int64_t i = i0; i <= i1; ++i) {
        const uint8_t* src = data + i * rb;
        uint8_t* dst = mem + (t + i) * s.width + l;   // pixel j at dst[j]
        if (op == COPY_PUT) {
            // Straight into video memory, eight pixels at a time.
            if (packed) unpack_row(src, j0, j1, dst);
            else std::memcpy(dst + j0, src + j0, static_cast<size_t>(j1 - j0 + 1));
            continue;
        }
        if (packed) unpack_row(src, j0, j1, put.data());
        else std::memcpy(put.data() + j0, src + j0, static_cast<size_t>(j1 - j0 + 1));
        for (int64_t j = j0; j <= j1; ++j) {
            const uint8_t p = put[static_cast<size_t>(j)], under = dst[j];
            uint8_t out = p;
            switch (op) {
                case XOR_PUT: out = under ^ p; break;
                case OR_PUT: out = under | p; break;
                case AND_PUT: out = under & p; break;
                case NOT_PUT: out = static_cast<uint8_t>(~p); break;
                default: break;
            }
            dst[j] = static_cast<uint8_t>(out & mask);
        }
    }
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

namespace bgi {
namespace {

// The header of a w x h block and its rows from `pixels(i)`, the screen
// row of block row i (null for a row off the screen), columns j0..j1 of it
// on the screen; rows `stride` bytes apart.
template <class Fila>
void make_block(bool packed, int64_t w, int64_t h, int64_t j0, int64_t j1, Fila pixels, int64_t stride, uint8_t* out) {
    const uint16_t tag = packed ? kTag16 : kTag256;
    put16(out, static_cast<uint16_t>(w));
    put16(out + 2, static_cast<uint16_t>(h));
    put16(out + 4, tag);
    put16(out + 6, static_cast<uint16_t>(w ^ h ^ tag ^ kCheck));
    uint8_t* data = out + kHeader;
#ifdef PIC_PACK_AVX2
    if (packed && j0 == 0 && j1 == w - 1 && rows_vector(w) && pixels(0) != nullptr && pixels(h - 1) != nullptr) {
        pack_rows_avx2(pixels(0), stride, w, h, data);
        return;
    }
#else
    (void)stride;
#endif
    const int64_t rb = row_bytes(w, packed);
    for (int64_t i = 0; i < h; ++i) {
        uint8_t* dst = data + i * rb;
        const uint8_t* src = pixels(i);   // pixel j at src[j]
        const bool on_screen = src != nullptr && j0 <= j1;
        const bool whole = on_screen && j0 == 0 && j1 == w - 1;
        if (!whole) std::memset(dst, 0, static_cast<size_t>(rb));   // off the screen: colour 0
        else if (packed && (w & 1)) dst[rb - 1] = 0;                  // the last byte's right pixel
        if (!on_screen) continue;
        if (packed) pack_row(src, j0, j1, dst, whole);
        else std::memcpy(dst + j0, src + j0, static_cast<size_t>(j1 - j0 + 1));
    }
}

}  // namespace
}  // namespace bgi

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    pc::Vga* v = bgi::surface();
    if (v == nullptr || bitmap == nullptr) return;
    const bgi::State& s = bgi::state();
    int64_t l = left, t = top, r = right, b = bottom;
    bgi::normalise(&l, &r);
    bgi::normalise(&t, &b);
    const int64_t w = r - l + 1, h = b - t + 1;
    if (bgi::block_size(w, h, bgi::sixteen()) >= bgi::kTooBig) return;
    // Only the columns of the block are read, straight from video memory.
    const int64_t j0 = std::max<int64_t>(0, -l), j1 = std::min<int64_t>(w - 1, s.width - 1 - l);
    const uint8_t* mem = v->linear();
    bgi::make_block(bgi::sixteen(), w, h, j0, j1, [&](int64_t i) -> const uint8_t* {
        const int64_t y = t + i;
        return y >= 0 && y < s.height ? mem + y * s.width + l : nullptr;
    }, s.width, static_cast<uint8_t*>(bitmap));
}

void pixelimage(int width, int height, const uint8_t* pixels, size_t stride, int maxcolor, void* bitmap) {
    if ((maxcolor != 15 && maxcolor != 255) || pixels == nullptr || bitmap == nullptr) return;
    const bool packed = maxcolor == 15;
    const int64_t w = width, h = height;
    if (bgi::block_size(w, h, packed) >= bgi::kTooBig) return;
    bgi::make_block(packed, w, h, 0, w - 1, [&](int64_t i) { return pixels + static_cast<size_t>(i) * stride; },
                    static_cast<int64_t>(stride), static_cast<uint8_t*>(bitmap));
}

void putimage(int left, int top, const void* bitmap, int op) { bgi::put_block(left, top, bitmap, op, bgi::kTooBig); }

void putimage(int left, int top, const void* bitmap, int op, unsigned size) {
    // Fewer than a header's bytes cannot be a block.
    if (size < bgi::kHeader) return;
    bgi::put_block(left, top, bitmap, op, size);
}

namespace bgi {
namespace {

// Columns l..r of rows t..b as they lie on the screen, the parts off it cut.
struct Recorte {
    int64_t j0, j1, i0, i1, ancho;
};

bool recorta(int left, int top, int right, int bottom, int64_t w, int64_t h, Recorte* r) {
    if (left > right || top > bottom) return false;
    r->ancho = int64_t{right} - left + 1;
    r->j0 = std::max<int64_t>(left, 0);
    r->j1 = std::min<int64_t>(right, w - 1);
    r->i0 = std::max<int64_t>(top, 0);
    r->i1 = std::min<int64_t>(bottom, h - 1);
    return r->j0 <= r->j1 && r->i0 <= r->i1;
}

}  // namespace
}  // namespace bgi

void getpixels(int left, int top, int right, int bottom, uint8_t* out) {
    pc::Vga* v = bgi::surface();
    const bgi::State& s = bgi::state();
    bgi::Recorte r;
    if (v == nullptr || out == nullptr || !recorta(left, top, right, bottom, s.width, s.height, &r)) return;
    const uint8_t* mem = v->linear();
    for (int64_t y = r.i0; y <= r.i1; ++y)
        std::memcpy(out + (y - top) * r.ancho + (r.j0 - left), mem + y * s.width + r.j0, static_cast<size_t>(r.j1 - r.j0 + 1));
}

void putpixels(int left, int top, int right, int bottom, const uint8_t* in) {
    pc::Vga* v = bgi::surface();
    const bgi::State& s = bgi::state();
    bgi::Recorte r;
    if (v == nullptr || in == nullptr || !recorta(left, top, right, bottom, s.width, s.height, &r)) return;
    uint8_t* mem = v->linear_raw();
    v->mark_rows(static_cast<int>(r.i0), static_cast<int>(r.i1));
    const uint8_t mask = static_cast<uint8_t>(s.maxcolor);
    const size_t n = static_cast<size_t>(r.j1 - r.j0 + 1);
    for (int64_t y = r.i0; y <= r.i1; ++y) {
        uint8_t* dst = mem + y * s.width + r.j0;
        const uint8_t* src = in + (y - top) * r.ancho + (r.j0 - left);
        if (mask == 0xFF) {
            std::memcpy(dst, src, n);
            continue;
        }
        size_t j = 0;
#ifdef __SSE2__
        const __m128i m = _mm_set1_epi8(static_cast<char>(mask));
        for (; j + 16 <= n; j += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + j),
                             _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j)), m));
#endif
        for (; j < n; ++j) dst[j] = static_cast<uint8_t>(src[j] & mask);
    }
}

bool holddrawing(void (*draw)()) {
    pc::Vga* v = bgi::surface();
    if (v == nullptr || draw == nullptr) return false;
    v->hold(draw);
    return true;
}

bool drawingheld(void (*draw)()) {
    pc::Vga* v = bgi::surface();
    return v != nullptr && draw != nullptr && v->held() == draw;
}

bool dropdrawing(void (*draw)()) {
    if (!drawingheld(draw)) return false;
    bgi::surface()->drop_held();
    return true;
}
