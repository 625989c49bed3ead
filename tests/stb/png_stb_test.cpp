// The page's PNG coding, built here against the same stb headers: what it
// reads matches the decoder it wraps, however the rows are laid out, and a
// stream that runs on past its rows costs no more than the rows.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/png_stb.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

struct Forma {
    int w, h, colour, bits;
    bool interlaced;
};

void a_memoria(png_structp png, png_bytep data, png_size_t n) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + n);
}

void nada(png_structp) {}

// A PNG of that form written by libpng, its samples a pattern of the row and
// column; or with `cola` the rows' stream followed by that many bytes of
// zeros (in 8 MiB blocks, each deflated once).
std::vector<uint8_t> png_de(const Forma& f, size_t cola = 0) {
    const int canales = f.colour == 0 ? 1 : f.colour == 2 ? 3 : f.colour == 4 ? 2 : 4;
    const size_t fila = (static_cast<size_t>(f.w) * static_cast<size_t>(canales * f.bits) + 7) / 8;
    std::vector<std::vector<uint8_t>> filas(static_cast<size_t>(f.h), std::vector<uint8_t>(fila));
    std::vector<png_bytep> punteros;
    for (size_t y = 0; y < filas.size(); ++y) {
        for (size_t x = 0; x < fila; ++x) filas[y][x] = static_cast<uint8_t>(x * 37 + y * 11 + 5);
        punteros.push_back(filas[y].data());
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, a_memoria, nada);
    png_set_IHDR(png, info, static_cast<png_uint_32>(f.w), static_cast<png_uint_32>(f.h), f.bits, f.colour,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, punteros.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (cola == 0) return out;

    // The same file, its IDAT chunks replaced by one of the rows' stream
    // inflated, deflated again and followed by the zeros.
    std::vector<uint8_t> crudo(static_cast<size_t>(f.h) * (fila + 1) * 2), idat;
    std::vector<uint8_t> cabeza(out.begin(), out.begin() + 33);
    for (size_t p = 33; p + 12 <= out.size();) {
        const size_t n = size_t{out[p]} << 24 | size_t{out[p + 1]} << 16 | size_t{out[p + 2]} << 8 | out[p + 3];
        if (std::memcmp(&out[p + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &out[p + 8], &out[p + 8 + n]);
        p += 12 + n;
    }
    uLongf largo = crudo.size();
    EXPECT_EQ(uncompress(crudo.data(), &largo, idat.data(), idat.size()), Z_OK);
    crudo.resize(largo);
    z_stream z{};
    deflateInit(&z, 9);
    auto desinfla = [&z](const std::vector<uint8_t>& in, int flush) {
        std::vector<uint8_t> o(in.size() + in.size() / 100 + 1024);
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = o.data();
        z.avail_out = static_cast<uInt>(o.size());
        deflate(&z, flush);
        return std::vector<uint8_t>(o.data(), z.next_out);
    };
    std::vector<uint8_t> flujo = desinfla(crudo, Z_FULL_FLUSH);
    const std::vector<uint8_t> ceros = desinfla(std::vector<uint8_t>(8 << 20), Z_FULL_FLUSH);
    for (size_t hecho = 0; hecho < cola; hecho += 8 << 20) flujo.insert(flujo.end(), ceros.begin(), ceros.end());
    const std::vector<uint8_t> fin = desinfla({}, Z_FINISH);
    flujo.insert(flujo.end(), fin.begin(), fin.end());
    deflateEnd(&z);
    auto chunk = [&cabeza](const char* tipo, const std::vector<uint8_t>& d) {
        for (int s = 24; s >= 0; s -= 8) cabeza.push_back(static_cast<uint8_t>(d.size() >> s));
        const size_t desde = cabeza.size();
        cabeza.insert(cabeza.end(), tipo, tipo + 4);
        cabeza.insert(cabeza.end(), d.begin(), d.end());
        const uLong c = crc32(0, &cabeza[desde], static_cast<uInt>(d.size() + 4));
        for (int s = 24; s >= 0; s -= 8) cabeza.push_back(static_cast<uint8_t>(c >> s));
    };
    chunk("IDAT", flujo);
    chunk("IEND", {});
    return cabeza;
}

// What stb reads of it by itself, as decode_png gives it.
std::vector<uint8_t> por_stb(const std::vector<uint8_t>& png, bool gris) {
    int w = 0, h = 0, c = 0;
    stbi_uc* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &c, gris ? 1 : 3);
    std::vector<uint8_t> v;
    if (px != nullptr) v.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * (gris ? 1u : 3u));
    stbi_image_free(px);
    return v;
}

}  // namespace

TEST(PaginaPng, EveryLayoutReadsAsTheDecoderReadsIt) {
    std::vector<Forma> formas;
    for (bool entrelazada : {false, true})
        for (auto [w, h] : {std::pair{1, 1}, {7, 5}, {33, 17}})
            for (auto [colour, bits] : {std::pair{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {4, 8}, {2, 8}, {2, 16}, {6, 8}})
                formas.push_back({w, h, colour, bits, entrelazada});
    for (const Forma& f : formas) {
        const std::vector<uint8_t> png = png_de(f);
        pc::PngPixels p;
        ASSERT_EQ(pc::decode_png(png.data(), png.size(), &p), pc::PngResult::Ok)
            << f.w << "x" << f.h << " colour " << f.colour << " bits " << f.bits << " interlaced " << f.interlaced;
        EXPECT_EQ(p.pixels, por_stb(png, p.grey)) << f.w << "x" << f.h << " colour " << f.colour << " bits " << f.bits;
    }
}

TEST(PaginaPng, AStreamThatRunsOnPastItsRowsIsReadAsItsRows) {
    // 6 GiB of zeros past the rows, in 6 MB of file: more than the decoder
    // holds (4 GiB), were it to inflate them all.
    const Forma f{320, 200, 0, 8, false};
    const std::vector<uint8_t> llano = png_de(f), largo = png_de(f, size_t{6} << 30);
    ASSERT_LT(largo.size(), size_t{8} << 20);
    pc::PngPixels a, b;
    ASSERT_EQ(pc::decode_png(llano.data(), llano.size(), &a), pc::PngResult::Ok);
    ASSERT_EQ(pc::decode_png(largo.data(), largo.size(), &b), pc::PngResult::Ok);
    EXPECT_EQ(a.pixels, b.pixels);

    // A stream that ends before its rows do is refused.
    const std::vector<uint8_t> corto = png_de({320, 199, 0, 8, false});
    std::vector<uint8_t> mentira = corto;
    mentira[23] = 200;   // the header says 200 rows
    const uLong c = crc32(0, &mentira[12], 17);
    for (int s = 24, i = 29; s >= 0; s -= 8, ++i) mentira[static_cast<size_t>(i)] = static_cast<uint8_t>(c >> s);
    pc::PngPixels m;
    EXPECT_EQ(pc::decode_png(mentira.data(), mentira.size(), &m), pc::PngResult::Damaged);
}
