// Pictures of other sizes brought to 320 x 200, against ImageMagick doing
// the same independently: the same geometry (sizes, centring, crop) and
// colours within a stated tolerance; and what the readers make of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/ajuste.h"
#include "image/leerform.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"

using namespace prueba;

namespace {

// Tolerance against ImageMagick, in 8-bit levels of each channel: the mean
// difference over the whole frame at most 1.2, and no more than 0.5% of the
// values apart by more than 24 (measured: at most 0.94 and 0.21%, the
// photo fitted). Both resample in linear light with the same kernels; the
// rest is how they weigh the pixels a box only partly covers and how they
// round back to sRGB. A frame shifted by a pixel (mean 4.2) or resampled in
// sRGB (up to 2.5, and 4% far apart) fails it.
constexpr double kMediaMax = 1.2;
constexpr double kLejosMax = 0.005;
constexpr int kLejos = 24;

// ImageMagick's frame for the same picture: -resize in linear light, area
// (box) filter when reducing, Mitchell's when enlarging, centred on black.
std::vector<uint8_t> referencia(const Carpeta& dir, int ancho, int alto, const std::vector<uint8_t>& rgb, Ajuste modo) {
    escribe_ppm(dir.ruta("in.ppm"), ancho, alto, rgb);
    const Encaje e = encaje(static_cast<unsigned>(ancho), static_cast<unsigned>(alto), modo);
    const char* filtro = e.ancho < ancho ? "Box" : "Mitchell";
    const std::string orden = orden_marco(dir.ruta("in.ppm"), dir.ruta("out.ppm"), filtro, modo == Ajuste::Recortar);
    EXPECT_EQ(std::system(orden.c_str()), 0) << orden;
    return lee_ppm(dir.ruta("out.ppm"), 320, 200);
}

}  // namespace

TEST(Ajuste, FitsAndCropsAsImageMagickDoes) {
    if (magick().empty()) GTEST_SKIP() << "ImageMagick is not installed";
    Carpeta dir;
    struct Caso {
        const char* que;
        int ancho, alto;
        std::vector<uint8_t> rgb;
    };
    const Caso casos[] = {
        {"photo 640 x 480", 640, 480, foto(640, 480)},
        {"icon 100 x 100", 100, 100, foto(100, 100)},
        {"one pixel", 1, 1, {200, 120, 40}},
        {"logo 70 x 46", 70, 46, logo(70, 46)},
        {"panorama 1000 x 150", 1000, 150, foto(1000, 150)},
    };
    for (const Caso& c : casos)
        for (Ajuste modo : {Ajuste::Ajustar, Ajuste::Recortar}) {
            const std::string que = std::string(c.que) + (modo == Ajuste::Ajustar ? ", fitted" : ", cropped");
            std::vector<uint8_t> nuestro(320 * 200 * 3, 0xEE);
            ASSERT_TRUE(ajusta(c.rgb.data(), static_cast<unsigned>(c.ancho), static_cast<unsigned>(c.alto), modo,
                               nuestro.data()))
                << que;
            const std::vector<uint8_t> suyo = referencia(dir, c.ancho, c.alto, c.rgb, modo);
            ASSERT_EQ(suyo.size(), nuestro.size()) << que;
            long suma = 0, lejos = 0;
            for (size_t i = 0; i < suyo.size(); ++i) {
                const int d = std::abs(int{suyo[i]} - int{nuestro[i]});
                suma += d;
                lejos += d > kLejos;
            }
            const double media = static_cast<double>(suma) / static_cast<double>(suyo.size());
            EXPECT_LE(media, kMediaMax) << que;
            EXPECT_LE(static_cast<double>(lejos) / static_cast<double>(suyo.size()), kLejosMax) << que;
        }
}

TEST(Ajuste, FrameGeometry) {
    struct Caso {
        unsigned ancho, alto;
        Ajuste modo;
        Encaje e;
    };
    const Caso casos[] = {
        {640, 480, Ajuste::Ajustar, {267, 200, 27, 0}},
        {640, 480, Ajuste::Recortar, {320, 240, 0, -20}},
        {100, 100, Ajuste::Ajustar, {200, 200, 60, 0}},
        {100, 100, Ajuste::Recortar, {320, 320, 0, -60}},
        {70, 46, Ajuste::Ajustar, {304, 200, 8, 0}},
        {70, 46, Ajuste::Recortar, {320, 210, 0, -5}},
        {1, 1, Ajuste::Ajustar, {200, 200, 60, 0}},
        {5000, 1, Ajuste::Ajustar, {320, 1, 0, 100}},   // never less than a pixel
        {320, 100, Ajuste::Ajustar, {320, 100, 0, 50}},  // already as wide: not scaled
    };
    for (const Caso& c : casos) {
        const Encaje e = encaje(c.ancho, c.alto, c.modo);
        EXPECT_TRUE(e.ancho == c.e.ancho && e.alto == c.e.alto && e.x == c.e.x && e.y == c.e.y)
            << c.ancho << "x" << c.alto << ": " << e.ancho << "x" << e.alto << " at " << e.x << "," << e.y;
    }
}

// A picture scaled by one passes through as it was, and the border of a
// fitted one is black to the last pixel.
TEST(Ajuste, UnscaledPixelsStayAndTheBorderIsBlack) {
    const std::vector<uint8_t> rgb = foto(320, 100);
    std::vector<uint8_t> marco(320 * 200 * 3, 0xEE);
    ASSERT_TRUE(ajusta(rgb.data(), 320, 100, Ajuste::Ajustar, marco.data()));
    EXPECT_EQ(std::memcmp(marco.data() + 50 * 320 * 3, rgb.data(), rgb.size()), 0);
    for (size_t i = 0; i < 50 * 320 * 3; ++i) {
        ASSERT_EQ(marco[i], 0) << i;
        ASSERT_EQ(marco[150 * 320 * 3 + i], 0) << i;
    }
}

// [SECTION] the readers

namespace {

// One picture of three colours in every format: indices, and the colours
// of the entries (white, red, blue).
const uint8_t kTres[3][3] = {{255, 255, 255}, {200, 20, 30}, {20, 40, 160}};

std::vector<uint8_t> tres(int ancho, int alto) {
    std::vector<uint8_t> v(static_cast<size_t>(ancho) * alto);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) v[static_cast<size_t>(y) * ancho + x] = static_cast<uint8_t>((x / 7 + y / 5) % 3);
    return v;
}

std::vector<uint8_t> tres_rgb(const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> rgb;
    for (uint8_t i : indices) rgb.insert(rgb.end(), kTres[i], kTres[i] + 3);
    return rgb;
}

std::vector<uint8_t> tga_indexada(int ancho, int alto, const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> b = {0, 1, 1, 0, 0, 3, 0, 24, 0, 0, 0, 0, static_cast<uint8_t>(ancho),
                              static_cast<uint8_t>(ancho >> 8), static_cast<uint8_t>(alto),
                              static_cast<uint8_t>(alto >> 8), 8, 0x20};
    for (const auto& c : kTres) b.insert(b.end(), {c[2], c[1], c[0]});
    b.insert(b.end(), indices.begin(), indices.end());
    return b;
}

// Two uncompressed planes; each plane's row a whole number of words.
std::vector<uint8_t> ilbm(int ancho, int alto, const std::vector<uint8_t>& indices) {
    auto be = [](std::vector<uint8_t>& b, uint32_t v, int bytes) {
        for (int s = 8 * (bytes - 1); s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    };
    const int fila = (ancho + 15) / 16 * 2;
    std::vector<uint8_t> cuerpo;
    for (int y = 0; y < alto; ++y)
        for (int p = 0; p < 2; ++p)
            for (int j = 0; j < fila; ++j) {
                uint8_t v = 0;
                for (int k = 0; k < 8 && 8 * j + k < ancho; ++k)
                    if (indices[static_cast<size_t>(y) * ancho + 8 * j + k] & (1 << p)) v |= static_cast<uint8_t>(0x80 >> k);
                cuerpo.push_back(v);
            }
    std::vector<uint8_t> b = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'I', 'L', 'B', 'M', 'B', 'M', 'H', 'D', 0, 0, 0, 20};
    be(b, static_cast<uint32_t>(ancho), 2);
    be(b, static_cast<uint32_t>(alto), 2);
    for (int v : {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 10, 11, 1, 64, 0, 200}) b.push_back(static_cast<uint8_t>(v));
    b.insert(b.end(), {'C', 'M', 'A', 'P', 0, 0, 0, 9});
    for (const auto& c : kTres) b.insert(b.end(), c, c + 3);
    b.push_back(0);   // the odd chunk's pad byte
    b.insert(b.end(), {'B', 'O', 'D', 'Y'});
    be(b, static_cast<uint32_t>(cuerpo.size()), 4);
    b.insert(b.end(), cuerpo.begin(), cuerpo.end());
    return b;
}

struct Leida {
    Lectura r;
    std::vector<uint8_t> buffer;
    std::vector<DACcolor> paleta;
    bool operator==(const Leida& o) const {
        return r == o.r && buffer == o.buffer &&
               std::memcmp(paleta.data(), o.paleta.data(), paleta.size() * sizeof(DACcolor)) == 0;
    }
};

Leida lee_con(Lectura (*leer)(const char*, uint8_t*, DACcolor*, Ajuste), const std::string& f, Ajuste a) {
    Leida l{Lectura::Leida, std::vector<uint8_t>(64000, 0xEE), std::vector<DACcolor>(256, DACcolor{9, 9, 9})};
    l.r = leer(f.c_str(), l.buffer.data(), l.paleta.data(), a);
    return l;
}

}  // namespace

TEST(LeerAjustado, A320x200PictureIsReadByteForByteWhateverTheFit) {
    arranca();
    Carpeta dir;
    escribe(dir.ruta("tres.lbm"), ilbm(320, 200, tres(320, 200)));
    escribe(dir.ruta("tres.tga"), tga_indexada(320, 200, tres(320, 200)));
    escribe(dir.ruta("foto.tga"), tga_rgb(320, 200, foto(320, 200)));
    const std::pair<std::string, Lectura (*)(const char*, uint8_t*, DACcolor*, Ajuste)> casos[] = {
        {(datos() / "samples" / "paisaje.tga").string(), leerTGA},
        {(datos() / "samples" / "carta_arriba.tga").string(), leerTGA},
        {(datos() / "samples" / "carta.png").string(), leerPNG},
        {dir.ruta("tres.lbm"), leerLBM},
        {dir.ruta("tres.tga"), leerTGA},
        {dir.ruta("foto.tga"), leerTGA},
    };
    for (const auto& [f, leer] : casos) {
        const Leida tal = lee_con(leer, f, Ajuste::Ninguno);
        ASSERT_EQ(tal.r, Lectura::Leida) << f;
        EXPECT_TRUE(lee_con(leer, f, Ajuste::Ajustar) == tal) << f;
        EXPECT_TRUE(lee_con(leer, f, Ajuste::Recortar) == tal) << f;
    }
}

TEST(LeerAjustado, AnotherSizeIsRefusedWithItsSizeUnlessItIsFitted) {
    arranca();
    Carpeta dir;
    escribe(dir.ruta("foto.tga"), tga_rgb(640, 480, foto(640, 480)));
    const Leida antes{Lectura::Leida, std::vector<uint8_t>(64000, 0xEE), std::vector<DACcolor>(256, DACcolor{9, 9, 9})};
    Leida l = lee_con(leerTGA, dir.ruta("foto.tga"), Ajuste::Ninguno);
    EXPECT_EQ(l.r, Lectura::Tamano);
    EXPECT_STREQ(lectura_texto(l.r), "no es de 320x200 (es de 640x480); use --ajustar");
    l.r = Lectura::Leida;
    EXPECT_TRUE(l == antes);   // nothing changed
    unsigned ancho = 0, alto = 0;
    EXPECT_TRUE(otra_medida(dir.ruta("foto.tga").c_str(), 1, &ancho, &alto));
    EXPECT_EQ(ancho * 1000 + alto, 640480u);
    EXPECT_FALSE(otra_medida((datos() / "samples" / "paisaje.tga").string().c_str(), 1, &ancho, &alto));

    // Fitted: 267 x 200 from column 27, entry 0 black for the border alone.
    l = lee_con(leerTGA, dir.ruta("foto.tga"), Ajuste::Ajustar);
    ASSERT_EQ(l.r, Lectura::Leida);
    EXPECT_TRUE(l.paleta[0].R == 0 && l.paleta[0].G == 0 && l.paleta[0].B == 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(l.buffer[y * 320 + x] == 0, x < 27 || x >= 294) << x << "," << y;

    // Too many pixels to fit, said before any is decoded.
    std::vector<uint8_t> enorme = tga_rgb(1, 1, {1, 2, 3});
    enorme[12] = enorme[13] = enorme[14] = enorme[15] = 0xFF;
    escribe(dir.ruta("enorme.tga"), enorme);
    l = lee_con(leerTGA, dir.ruta("enorme.tga"), Ajuste::Recortar);
    EXPECT_EQ(l.r, Lectura::Grande);
    EXPECT_STREQ(lectura_texto(l.r), "es demasiado grande para ajustarla (es de 65535x65535)");
}

// The same picture as a colour-mapped TGA, a true-colour TGA, a PNG and an
// ILBM (whose rows end in padding bits) is fitted and cropped to the same
// pixels and palette.
TEST(LeerAjustado, EveryFormatOfOnePictureFitsAlike) {
    arranca();
    Carpeta dir;
    const std::vector<uint8_t> indices = tres(70, 46);
    escribe(dir.ruta("logo.tga"), tga_indexada(70, 46, indices));
    escribe(dir.ruta("color.tga"), tga_rgb(70, 46, tres_rgb(indices)));
    escribe(dir.ruta("logo.lbm"), ilbm(70, 46, indices));
    const bool con_png = !magick().empty();
    if (con_png) {
        escribe_ppm(dir.ruta("logo.ppm"), 70, 46, tres_rgb(indices));
        ASSERT_EQ(std::system((magick() + " " + dir.ruta("logo.ppm") + " png24:" + dir.ruta("logo.png")).c_str()), 0);
    }
    for (Ajuste modo : {Ajuste::Ajustar, Ajuste::Recortar}) {
        const Leida tga = lee_con(leerTGA, dir.ruta("logo.tga"), modo);
        ASSERT_EQ(tga.r, Lectura::Leida);
        EXPECT_TRUE(lee_con(leerTGA, dir.ruta("color.tga"), modo) == tga);
        EXPECT_TRUE(lee_con(leerLBM, dir.ruta("logo.lbm"), modo) == tga);
        if (con_png) {
            EXPECT_TRUE(lee_con(leerPNG, dir.ruta("logo.png"), modo) == tga);
        }
    }
}
