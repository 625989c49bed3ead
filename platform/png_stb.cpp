#include "platform/png_stb.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/display.h"
#include "platform/tempfiles.h"

namespace pc {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t be32(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

void put_be32(std::vector<uint8_t>* v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v->push_back(static_cast<uint8_t>(x >> s));
}

void put_chunk(std::vector<uint8_t>* v, const char* type, const uint8_t* data, size_t n) {
    put_be32(v, static_cast<uint32_t>(n));
    const size_t start = v->size();
    v->insert(v->end(), type, type + 4);
    v->insert(v->end(), data, data + n);
    put_be32(v, stbiw__crc32(v->data() + start, static_cast<int>(n + 4)));
}

struct Chunk {
    const uint8_t* type;
    const uint8_t* data;
    uint32_t length;
};

// The chunks, each checked against its checksum (a damaged file is refused
// as libpng refuses it); false when the file is cut short or a sum is wrong.
bool chunks(const uint8_t* d, size_t n, std::vector<Chunk>* out) {
    for (size_t p = 8; p < n;) {
        if (n - p < 12) return false;
        const uint32_t len = be32(d + p);
        if (len > n - p - 12) return false;
        if (stbiw__crc32(const_cast<uint8_t*>(d + p + 4), static_cast<int>(len + 4)) != be32(d + p + 8 + len)) return false;
        out->push_back({d + p + 4, d + p + 8, len});
        if (std::memcmp(d + p + 4, "IEND", 4) == 0) return true;
        p += 12 + len;
    }
    return false;
}

// Bytes of the rows' stream once inflated: each row of each pass (Adam7
// when interlaced) led by its filter byte; 0 for a kind of picture PNG has
// not.
size_t raw_size(uint32_t w, uint32_t h, int colour, int bits, bool interlaced) {
    static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (colour < 0 || colour > 6 || kChannels[colour] == 0 || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16))
        return 0;
    const uint64_t bits_a_pixel = static_cast<uint64_t>(kChannels[colour]) * static_cast<uint64_t>(bits);
    auto pass = [&](uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy) -> uint64_t {
        const uint64_t pw = w > x0 ? (w - x0 + dx - 1) / dx : 0, ph = h > y0 ? (h - y0 + dy - 1) / dy : 0;
        return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * bits_a_pixel + 7) / 8);
    };
    if (!interlaced) return static_cast<size_t>(pass(0, 0, 1, 1));
    return static_cast<size_t>(pass(0, 0, 8, 8) + pass(4, 0, 8, 8) + pass(0, 4, 4, 8) + pass(2, 0, 4, 4) +
                               pass(0, 2, 2, 4) + pass(1, 0, 2, 2) + pass(0, 1, 1, 2));
}

// A zlib stream holding `data` as it is, in stored blocks.
std::vector<uint8_t> stored_zlib(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t p = 0;
    do {
        const size_t n = std::min<size_t>(65535, data.size() - p);
        const bool last = p + n == data.size();
        z.insert(z.end(), {static_cast<uint8_t>(last), static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)});
        z.insert(z.end(), data.begin() + static_cast<ptrdiff_t>(p), data.begin() + static_cast<ptrdiff_t>(p + n));
        p += n;
    } while (p < data.size());
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < data.size();) {
        for (const size_t end = std::min(data.size(), i + 5552); i < end; ++i) b += a += data[i];
        a %= 65521;
        b %= 65521;
    }
    put_be32(&z, b << 16 | a);
    return z;
}

}  // namespace

PngResult decode_png(const uint8_t* d, size_t n, PngPixels* out, bool header_only) {
    if (n < 8 || std::memcmp(d, kSignature, 8) != 0) return PngResult::NotPng;
    std::vector<Chunk> list;
    if (!chunks(d, n, &list) || list.empty() || std::memcmp(list[0].type, "IHDR", 4) != 0 || list[0].length != 13)
        return PngResult::Damaged;
    const uint8_t* h = list[0].data;
    out->width = static_cast<int>(be32(h));
    out->height = static_cast<int>(be32(h + 4));
    const int colour = h[9];
    out->indexed = colour == 3;
    out->grey = (colour & 2) == 0;
    if (header_only) return PngResult::Ok;
    if (out->width <= 0 || out->height <= 0 || out->width > 8192 || out->height > 8192) return PngResult::Damaged;

    // The rows inflated up to their size and no further (a stream may run on
    // for gigabytes of zeros past them), then handed to the decoder stored
    // as they are. A stored block or a copy is refused whole when it would
    // pass the end: room for the largest of them past the rows means a
    // stream stopped at the end holds every row.
    const size_t raw = raw_size(be32(h), be32(h + 4), colour, h[8], h[12] == 1);
    constexpr size_t kRoom = 65536;
    std::vector<uint8_t> idat;
    for (const Chunk& c : list)
        if (std::memcmp(c.type, "IDAT", 4) == 0) idat.insert(idat.end(), c.data, c.data + c.length);
    if (raw == 0 || raw > INT_MAX - kRoom || idat.size() > INT_MAX) return PngResult::Damaged;
    std::vector<uint8_t> rows(raw + kRoom);
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(rows.data()), static_cast<int>(rows.size()),
                                            reinterpret_cast<const char*>(idat.data()), static_cast<int>(idat.size()));
    if (got < 0 && std::strcmp(stbi_failure_reason(), "output buffer limit") != 0) return PngResult::Damaged;
    rows.resize(got < 0 ? raw : std::min(raw, static_cast<size_t>(got)));
    idat = stored_zlib(rows);

    // An indexed picture: its palette rewritten as entry i = (i, i, i), so
    // the decoder's colours are the entries themselves.
    std::vector<uint8_t> file(d, d + 8);
    bool rows_put = false;
    for (const Chunk& c : list) {
        if (std::memcmp(c.type, "IDAT", 4) == 0) {
            if (!rows_put) put_chunk(&file, "IDAT", idat.data(), idat.size());
            rows_put = true;
        } else if (out->indexed && std::memcmp(c.type, "PLTE", 4) == 0) {
            out->palette.assign(c.data, c.data + c.length - c.length % 3);
            uint8_t ramp[768];
            for (int i = 0; i < 768; ++i) ramp[i] = static_cast<uint8_t>(i / 3);
            put_chunk(&file, "PLTE", ramp, sizeof ramp);
        } else {
            put_chunk(&file, reinterpret_cast<const char*>(c.type), c.data, c.length);
        }
    }
    d = file.data();
    n = file.size();
    int w = 0, hh = 0, comp = 0;
    const int want = out->indexed || !out->grey ? 3 : 1;
    stbi_uc* px = stbi_load_from_memory(d, static_cast<int>(n), &w, &hh, &comp, want);
    if (px == nullptr || w != out->width || hh != out->height) {
        stbi_image_free(px);
        return PngResult::Damaged;
    }
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(hh);
    if (out->indexed) {
        out->pixels.resize(count);
        for (size_t i = 0; i < count; ++i) out->pixels[i] = px[i * 3];
    } else {
        out->pixels.assign(px, px + count * static_cast<size_t>(want));
    }
    stbi_image_free(px);
    return PngResult::Ok;
}

bool encode_png_indexed(const uint8_t* pixels, int w, int h, const uint8_t* palette_rgb, std::vector<uint8_t>* out) {
    // stb writes the rows as grey, byte for byte what an indexed picture
    // holds; the header then says indexed and the palette goes after it.
    stbi_write_force_png_filter = 0;
    int len = 0;
    unsigned char* grey = stbi_write_png_to_mem(pixels, w, w, h, 1, &len);
    if (grey == nullptr || len < 33) {
        STBIW_FREE(grey);
        return false;
    }
    uint8_t ihdr[13];
    std::memcpy(ihdr, grey + 16, 13);
    ihdr[9] = 3;
    out->assign(kSignature, kSignature + 8);
    put_chunk(out, "IHDR", ihdr, 13);
    put_chunk(out, "PLTE", palette_rgb, 768);
    out->insert(out->end(), grey + 33, grey + len);   // IDAT and IEND as written
    STBIW_FREE(grey);
    return true;
}

bool write_png(const std::string& path, const Frame& frame, std::string* why) {
    std::string ignored;
    if (why == nullptr) why = &ignored;
    *why = "no picture";
    const std::vector<uint8_t> rgb = rgb_bytes(frame);
    if (rgb.empty()) return false;
    // Encoded in memory, then written as libpng's writer does it: whole, in
    // place of the old file.
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rgb.data(), frame.width * 3, frame.width, frame.height, 3, &len);
    if (png == nullptr) {
        *why = "cannot encode the picture";
        return false;
    }
    const bool ok = tempfiles::replace_file(path, png, static_cast<size_t>(len), why);
    STBIW_FREE(png);
    return ok;
}

bool read_png(const std::string& path, Frame* frame) {
    if (frame == nullptr) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + got);
    std::fclose(f);
    PngPixels p;
    if (decode_png(data.data(), data.size(), &p) != PngResult::Ok) return false;
    frame->width = p.width;
    frame->height = p.height;
    const size_t n = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    frame->pixels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (p.indexed) {
            const size_t e = p.pixels[i] * 3u;
            const auto at = [&](size_t k) { return e + k < p.palette.size() ? uint32_t{p.palette[e + k]} : 0u; };
            frame->pixels[i] = at(0) << 16 | at(1) << 8 | at(2);
        } else if (p.grey) {
            frame->pixels[i] = uint32_t{p.pixels[i]} * 0x010101u;
        } else {
            frame->pixels[i] = uint32_t{p.pixels[i * 3]} << 16 | uint32_t{p.pixels[i * 3 + 1]} << 8 | p.pixels[i * 3 + 2];
        }
    }
    return true;
}

}  // namespace pc
