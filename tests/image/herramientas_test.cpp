// Files as common image tools write them (netpbm, ImageMagick, pngcrush),
// made here from one known picture: every reader must give it back right
// side up with the right colours; damaged runs are refused untouched.
// A tool that is not installed skips its cases (scripts/deps.sh installs
// them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "image/leerform.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"

using namespace prueba;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// 16 colours in blocks that tell every row order apart.
// clang-format off
const Rgb kColores[16] = {{255, 0, 0},    {0, 255, 0},    {0, 0, 255},    {255, 255, 0},  {255, 0, 255},
                          {0, 255, 255},  {128, 64, 32},  {255, 255, 255}, {0, 0, 0},     {64, 128, 255},
                          {200, 100, 52}, {20, 200, 120}, {92, 92, 92},   {252, 180, 200}, {32, 60, 92},
                          {160, 0, 160}};
// clang-format on
// The picture has `n` of them (fewer colours, fewer planes).
int color_en(int x, int y, int n) { return ((x / 20) + 3 * (y / 25)) % n; }

void escribe_ppm(const std::string& ruta, int n, bool gris) {
    std::ofstream f(ruta, std::ios::binary);
    f << (gris ? "P5" : "P6") << " 320 200 255\n";
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const Rgb& c = kColores[color_en(x, y, n)];
            if (gris)
                f.put(static_cast<char>(c.g));
            else
                f << static_cast<char>(c.r) << static_cast<char>(c.g) << static_cast<char>(c.b);
        }
}

bool hay(const std::string& orden) {
    if (orden.empty()) return false;
    return std::system(("command -v " + orden + " > /dev/null 2>&1").c_str()) == 0;
}

using Lector = Lectura (*)(const char*, uint8_t*, DACcolor*);

struct Caso {
    const char* que;
    const char* herramienta;   // must be on PATH ("magick": ImageMagick)
    const char* orden;         // {in} source picture, {out} the file; run in the scratch folder
    Lector leer;
    int8_t tipo;
    int colores;
    bool gris;
};

std::string sustituye(std::string s, const std::string& de, const std::string& a) {
    for (size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + a.size())) s.replace(p, de.size(), a);
    return s;
}

}  // namespace

TEST(Herramientas, PicturesReadRightSideUpWithTheirColours) {
    arranca();
    Carpeta dir;
    const Caso casos[] = {
        {"ppmtoilbm, ByteRun1", "ppmtoilbm", "ppmtoilbm {in} > {out}", leerLBM, 2, 16, false},
        {"ppmtoilbm, plain", "ppmtoilbm", "ppmtoilbm -nocompress {in} > {out}", leerLBM, 2, 16, false},
        {"ppmtoilbm, 2 planes", "ppmtoilbm", "ppmtoilbm {in} > {out}", leerLBM, 2, 4, false},
        {"ppmtoilbm, 8 planes", "ppmtoilbm", "ppmtoilbm -fixplanes 8 {in} > {out}", leerLBM, 2, 16, false},
        {"pamtotga, colour-mapped RLE", "pamtotga", "pamtotga -cmap {in} > {out}", leerTGA, 1, 16, false},
        {"pamtotga, colour-mapped plain", "pamtotga", "pamtotga -cmap -norle {in} > {out}", leerTGA, 1, 16, false},
        {"pamtotga, grey RLE", "pamtotga", "pamtotga {in} > {out}", leerTGA, 1, 16, true},
        {"pamtotga, true colour", "pamtotga", "pamtotga -rgb -norle {in} > {out}", leerTGA, 1, 16, false},
        // ImageMagick stores the rows as they are and marks the order it was
        // told (bottom row first by default, as netpbm and GIMP then read it).
        {"ImageMagick, true colour RLE", "magick",
         "magick {in} -orient TopLeft -compress RLE {out}.tga && mv {out}.tga {out}", leerTGA, 1, 16, false},
        {"ImageMagick, palette RLE", "magick",
         "magick {in} -type Palette -orient TopLeft -compress RLE {out}.tga && mv {out}.tga {out}", leerTGA, 1, 16,
         false},
        {"ImageMagick, bottom row first", "magick",
         "magick {in} -flip -orient BottomLeft -compress RLE {out}.tga && mv {out}.tga {out}", leerTGA, 1, 16, false},
        {"pnmtopng, palette", "pnmtopng", "pnmtopng {in} > {out}", leerPNG, 3, 16, false},
        {"pngcrush, 2-bit palette", "pngcrush", "pnmtopng {in} > {out}.1 && pngcrush -q {out}.1 {out}", leerPNG, 3,
         4, false},
        {"ImageMagick, true colour PNG", "magick", "magick {in} png24:{out}", leerPNG, 3, 16, false},
        {"ImageMagick, 8-bit grey PNG", "magick",
         "magick {in} -define png:color-type=0 -define png:bit-depth=8 png:{out}", leerPNG, 3, 16, true},
        {"ImageMagick, interlaced 16-bit PNG", "magick", "magick {in} -depth 16 -interlace PNG png48:{out}", leerPNG,
         3, 16, false},
    };
    const std::string convert = magick();
    int probados = 0;
    for (const Caso& c : casos) {
        const std::string h = c.herramienta == std::string("magick") ? convert : c.herramienta;
        if (!hay(h)) continue;
        const std::string fuente = dir.ruta(c.gris ? "fuente.pgm" : "fuente.ppm");
        escribe_ppm(fuente, c.colores, c.gris);
        std::string orden = sustituye(sustituye(c.orden, "{in}", fuente), "{out}", dir.ruta("f"));
        orden = sustituye(orden, "magick ", convert + " ");
        ASSERT_EQ(std::system((orden + " 2> /dev/null").c_str()), 0) << c.que << ": " << orden;
        ++probados;

        EXPECT_EQ(tipo_imagen("f"), c.tipo) << c.que;
        std::vector<uint8_t> buffer(64000, 0xEE);
        std::vector<DACcolor> paleta(256, DACcolor{9, 9, 9});
        ASSERT_EQ(c.leer("f", buffer.data(), paleta.data()), Lectura::Leida) << c.que;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const Rgb& e = kColores[color_en(x, y, c.colores)];
                const DACcolor& v = paleta[buffer[y * 320 + x]];
                const DACcolor esperado = c.gris ? DACcolor{static_cast<uint8_t>(e.g >> 2), static_cast<uint8_t>(e.g >> 2),
                                                            static_cast<uint8_t>(e.g >> 2)}
                                                 : DACcolor{static_cast<uint8_t>(e.r >> 2), static_cast<uint8_t>(e.g >> 2),
                                                            static_cast<uint8_t>(e.b >> 2)};
                ASSERT_TRUE(v.R == esperado.R && v.G == esperado.G && v.B == esperado.B)
                    << c.que << " at " << x << "," << y << ": " << int{v.R} << "," << int{v.G} << "," << int{v.B};
            }
    }
    if (probados == 0) GTEST_SKIP() << "no image tools installed";
}

// Runs cut short or reaching past the picture: refused, nothing changed.
TEST(Herramientas, DamagedRunsAreRefusedUntouched) {
    arranca();
    Carpeta dir;
    if (!hay("ppmtoilbm") || !hay("pamtotga")) GTEST_SKIP() << "netpbm not installed";
    escribe_ppm(dir.ruta("fuente.ppm"), 16, false);
    ASSERT_EQ(std::system(("ppmtoilbm " + dir.ruta("fuente.ppm") + " > " + dir.ruta("f.lbm") + " 2> /dev/null").c_str()), 0);
    ASSERT_EQ(std::system(("pamtotga -cmap " + dir.ruta("fuente.ppm") + " > " + dir.ruta("f.tga") + " 2> /dev/null").c_str()), 0);
    const auto lbm = lee(dir.ruta("f.lbm")), tga = lee(dir.ruta("f.tga"));

    // The body is the file's last chunk: its last byte is the last byte of
    // a run; a run that long from the start would reach past the picture.
    size_t cuerpo = 0;
    for (size_t p = 12; p + 8 <= lbm.size(); p += 8 + ((size_t{lbm[p + 4]} << 24 | size_t{lbm[p + 5]} << 16 | size_t{lbm[p + 6]} << 8 | lbm[p + 7]) + 1) / 2 * 2)
        if (std::string(lbm.begin() + static_cast<long>(p), lbm.begin() + static_cast<long>(p) + 4) == "BODY") cuerpo = p;
    ASSERT_GT(cuerpo, 0u);
    auto lbm_desborda = lbm;
    // 127 copies, then runs of 128: the last one needed crosses the end.
    lbm_desborda[cuerpo + 8] = 0x82;
    for (size_t p = cuerpo + 9; p < lbm_desborda.size(); ++p) lbm_desborda[p] = 0x81;
    // The same for the TGA's pixels after its header, identification and map.
    const size_t pixeles = 18 + tga[0] + 3 * (size_t{tga[5]} | size_t{tga[6]} << 8);
    std::vector<uint8_t> tga_desborda(tga.begin(), tga.begin() + static_cast<long>(pixeles));
    tga_desborda.insert(tga_desborda.end(), {0xFE, 1});
    for (int k = 0; k < 501; ++k) tga_desborda.insert(tga_desborda.end(), {0xFF, 2});

    struct Danado {
        const char* que;
        std::vector<uint8_t> bytes;
        Lector leer;
    };
    const Danado casos[] = {
    // clang-format off
        {"ByteRun1 cut short", std::vector<uint8_t>(lbm.begin(), lbm.end() - 200), leerLBM},
        {"ByteRun1 past the picture", lbm_desborda, leerLBM},
        {"RLE cut short", std::vector<uint8_t>(tga.begin(), tga.end() - 50), leerTGA},
        {"RLE past the picture", tga_desborda, leerTGA},
    };
    // clang-format on
    for (const Danado& c : casos) {
        escribe(dir.ruta("d"), c.bytes);
        std::vector<uint8_t> buffer(64000, 0xEE);
        std::vector<DACcolor> paleta(256, DACcolor{9, 9, 9});
        EXPECT_EQ(c.leer("d", buffer.data(), paleta.data()), Lectura::Danada) << c.que;
        EXPECT_EQ(buffer, std::vector<uint8_t>(64000, 0xEE)) << c.que;
        for (const DACcolor& e : paleta) ASSERT_TRUE(e.R == 9 && e.G == 9 && e.B == 9) << c.que;
    }
}
