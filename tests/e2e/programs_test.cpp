// The two programs run from their command lines, headless.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/display.h"
#include "run_program.h"

namespace {

const std::string kConv = PIC_PICCONV_EXE;
const std::string kView = PIC_PICVIEW_EXE;
const std::string kSamples = std::string(PIC_SOURCE_DIR) + "/data/samples/";

const std::string kPrompt =
    "\nIntroducir el tipo de pantalla a usar:\n"
    "           1) 16 colores:\n"
    "           2) 256 Colores:\n"
    "     Elegir la opción (1-2): ";
const std::string kMsg256 = "\n\nInicializando tarjeta VGA 640x480x256\n";
const std::string kMsg16 = "\n\nInicializando tarjeta VGA 640x480x16\n";

// Keys: '1' at the prompt and one to end; '2', one after the message, one to end.
const std::string k16 = "1 ";
const std::string k256 = "2  ";

// Grey level shown by a pixel value of a converted picture.
int level16(uint8_t v)
{
    static const int niveles[16] = {0, 4, 8, 12, 16, 20, 25, 29, 33, 37, 41, 46, 50, 54, 58, 62};
    return niveles[v & 15];
}
int level256(uint8_t v)
{
    const float p = 63.0f / 255.0f;
    return static_cast<int>(static_cast<long double>(v) * p);
}

uint8_t at(const std::string& vev, int x, int y)
{
    return static_cast<uint8_t>(vev[static_cast<size_t>(y * 320 + x)]);
}

std::string pattern_vev()
{
    std::string v(64000, '\0');
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            v[static_cast<size_t>(y * 320 + x)] = static_cast<char>((x + 2 * y) & 255);
    return v;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long count = 0;
};

// Bounding box and count of the pixels that are not black.
Box lit(const pc::Frame& f)
{
    Box b;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.pixels[static_cast<size_t>(y * f.width + x)] != 0) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

pc::Frame snapshot(const std::string& path)
{
    pc::Frame f;
    EXPECT_TRUE(pc::read_png(path, &f)) << path;
    return f;
}

}  // namespace

// [SECTION] usage

TEST(Usage, TooFewArgumentsPrintBothLinesAndStayInTextMode)
{
    struct Case {
        std::string exe;
        std::vector<std::string> args;
        std::string text;
    };
    const std::string first = "Error en la linea de parámetros\n";
    const std::vector<Case> cases = {
        {kConv, {}, first + "Realizar la llamada :> picconv  file.tga file.vev"},
        {kConv, {"foto.tga"}, first + "Realizar la llamada :> picconv  file.tga file.vev"},
        {kView, {}, first + "Realizar la llamada :> picview  file.vev"},
    };
    for (const auto& c : cases) {
        e2e::TempDir dir("usage");
        auto r = e2e::run(c.exe, c.args, dir.path(), "", {{"PIC_SNAPSHOT", "shot.png"}});
        EXPECT_EQ(r.status, 0) << c.exe;
        EXPECT_EQ(r.out, c.text) << c.exe;
        EXPECT_EQ(r.err, "") << c.exe;
        EXPECT_FALSE(e2e::exists(dir / "shot.png")) << "graphics were started by " << c.exe;
    }
}

TEST(Usage, AnyOtherKeyRunsThroughWithoutGraphics)
{
    e2e::TempDir dir("other_key");
    auto r = e2e::run(kConv, {kSamples + "carta.tga", "salida.vev"}, dir.path(), "3 ",
                      {{"PIC_SNAPSHOT", "shot.png"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt);
    EXPECT_EQ(e2e::read_file(dir / "salida.vev").size(), 64000u);
    EXPECT_FALSE(e2e::exists(dir / "shot.png"));
}

// [SECTION] picview

TEST(Picview, ShowsThePictureAloneOnABlackScreen)
{
    e2e::TempDir dir("view_white");
    e2e::write_file(dir / "blanco.vev", std::string(64000, '\x0f'));
    auto r = e2e::run(kView, {"blanco.vev"}, dir.path(), k16, {{"PIC_SNAPSHOT", "shot.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt);
    pc::Frame f = snapshot(dir / "shot.png");
    ASSERT_EQ(f.width, 640);
    Box b = lit(f);
    EXPECT_EQ(b.x0, 16);
    EXPECT_EQ(b.y0, 26);
    EXPECT_EQ(b.x1, 335);
    EXPECT_EQ(b.y1, 225);
    EXPECT_EQ(b.count, 64000);
}

TEST(Picview, SixteenColourPictureIsVeryDarkIn256Colours)
{
    e2e::TempDir dir("view_dark");
    e2e::write_file(dir / "blanco.vev", std::string(64000, '\x0f'));
    auto r = e2e::run(kView, {"blanco.vev"}, dir.path(), k256, {{"PIC_SNAPSHOT", "shot.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt + kMsg256);
    pc::Frame f = snapshot(dir / "shot.png");
    ASSERT_EQ(f.width, 640);
    uint32_t c = f.pixels[static_cast<size_t>(100 * 640 + 100)];
    EXPECT_NE(c, 0u);
    EXPECT_LE(c & 0xFF, 16u) << std::hex << c;   // entry 15 of the 256-level ramp
    EXPECT_EQ(lit(f).count, 64000);
}

TEST(Picview, WithoutVesa256ColoursFallBackTo16)
{
    e2e::TempDir dir("view_novesa");
    e2e::write_file(dir / "blanco.vev", std::string(64000, '\x0f'));
    auto r = e2e::run(kView, {"blanco.vev"}, dir.path(), k256,
                      {{"PIC_SNAPSHOT", "shot.png"}, {"PIC_VESA", "0"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kPrompt + kMsg16);
    pc::Frame f = snapshot(dir / "shot.png");
    // 16 colours: value 15 is near white (the fade stops at 31/32), not
    // the dark entry 15 of the 256-level ramp.
    EXPECT_GE(f.pixels[static_cast<size_t>(100 * 640 + 100)] & 0xFF, 0xF0u);
}

TEST(Picview, GoldenScreens)
{
    for (const auto& [keys, golden] : {std::pair{k16, "picview_16.png"}, std::pair{k256, "picview_256.png"}}) {
        e2e::TempDir dir("view_golden");
        e2e::write_file(dir / "patron.vev", pattern_vev());
        auto r = e2e::run(kView, {"patron.vev"}, dir.path(), keys, {{"PIC_SNAPSHOT", "shot.png"}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(e2e::compare_golden(dir / "shot.png", golden), "");
    }
}

TEST(Picview, ShortFileIsShownLongFileUsesItsFirst64000Bytes)
{
    e2e::TempDir dir("view_sizes");
    // 1000 bytes: the first three rows and 40 pixels of the fourth.
    e2e::write_file(dir / "corto.vev", std::string(1000, '\x0f'));
    auto r = e2e::run(kView, {"corto.vev"}, dir.path(), k16, {{"PIC_SNAPSHOT", "corto.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    Box b = lit(snapshot(dir / "corto.png"));
    EXPECT_EQ(b.count, 1000);
    EXPECT_EQ(b.y1, 26 + 3);

    e2e::write_file(dir / "largo.vev", std::string(64000, '\x0f') + std::string(6000, '\x01'));
    r = e2e::run(kView, {"largo.vev"}, dir.path(), k16, {{"PIC_SNAPSHOT", "largo.png"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lit(snapshot(dir / "largo.png")).count, 64000);
}

TEST(Picview, MissingOrOverlongNameEndsWithStatus1)
{
    e2e::TempDir dir("view_missing");
    const std::string largo(120, 'v');
    e2e::write_file(dir / largo, std::string(64000, '\x0f'));
    for (const std::string& name : {std::string("nada.vev"), largo}) {
        auto r = e2e::run(kView, {name}, dir.path(), k16);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, kPrompt + "No se puede leer el fichero " + name + "\n");
    }
}

// [SECTION] picconv

class Picconv : public ::testing::Test {
protected:
    // Converts a sample; returns the VEV written.
    std::string convert(const std::string& sample, const std::string& keys, const std::string& golden = "")
    {
        e2e::TempDir dir("conv");
        auto r = e2e::run(kConv, {kSamples + sample, "salida.vev"}, dir.path(), keys,
                          {{"PIC_SNAPSHOT", "shot.png"}});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out, kPrompt + (keys == k256 ? kMsg256 : ""));
        if (!golden.empty()) {
            EXPECT_EQ(e2e::compare_golden(dir / "shot.png", golden), "");
        }
        return e2e::read_file(dir / "salida.vev");
    }
};

TEST_F(Picconv, SixteenColoursWriteAttributeColoursOfTheRightGreys)
{
    std::string vev = convert("carta.tga", k16);
    ASSERT_EQ(vev.size(), 64000u);
    EXPECT_TRUE(std::all_of(vev.begin(), vev.end(), [](char c) { return static_cast<uint8_t>(c) <= 15; }));
    // Bar k holds 8-bit grey 17k; the 16-level ramp has exactly one nearest.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(at(vev, 20 * k + 10, 100), k) << "bar " << k;
    EXPECT_EQ(at(vev, 5, 5), 15);     // white mark: top left, right side up
    EXPECT_EQ(at(vev, 30, 5), 5);     // pure red: nearest grey 20 (mean 21)
    EXPECT_EQ(at(vev, 5, 195), 0);    // the ramp starts black, at the bottom
}

TEST_F(Picconv, TwoHundredFiftySixColoursKeepTheGreysAndOrientation)
{
    std::string vev = convert("carta.tga", k256);
    ASSERT_EQ(vev.size(), 64000u);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(level256(at(vev, 20 * k + 10, 100)), (17 * k) >> 2) << "bar " << k;
    EXPECT_EQ(level256(at(vev, 5, 5)), 63);
    EXPECT_EQ(level256(at(vev, 30, 5)), 21);
    EXPECT_EQ(level256(at(vev, 5, 195)), 1);      // ramp: 8-bit 4 at the left
    EXPECT_EQ(level256(at(vev, 315, 195)), 60);   // and 243 at the right
    // Stored top row first (and marked so), the same chart converts the same.
    EXPECT_EQ(convert("carta_arriba.tga", k256), vev);
}

TEST_F(Picconv, AnIdentificationFieldDoesNotStopTheReader)
{
    std::string tga = e2e::read_file(kSamples + "carta.tga");
    tga[0] = 5;
    tga.insert(18, "hola!");
    e2e::TempDir dir("conv_id");
    e2e::write_file(dir / "id.tga", tga);
    auto r = e2e::run(kConv, {"id.tga", "id.vev"}, dir.path(), k16);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(e2e::read_file(dir / "id.vev"), convert("carta.tga", k16));
}

TEST_F(Picconv, APngWritesTheSameVevAsTheSameTga)
{
    for (const std::string& keys : {k16, k256})
        EXPECT_EQ(convert("carta.png", keys), convert("carta.tga", keys)) << keys;
}

TEST_F(Picconv, PhotoGoldensAndValueRanges)
{
    std::string v16 = convert("paisaje.tga", k16, "picconv_16.png");
    ASSERT_EQ(v16.size(), 64000u);
    EXPECT_TRUE(std::all_of(v16.begin(), v16.end(), [](char c) { return static_cast<uint8_t>(c) <= 15; }));
    std::string v256 = convert("paisaje.tga", k256, "picconv_256.png");
    ASSERT_EQ(v256.size(), 64000u);
    EXPECT_GT(static_cast<uint8_t>(*std::max_element(v256.begin(), v256.end(),
                                                      [](char a, char b) {
                                                          return static_cast<uint8_t>(a) < static_cast<uint8_t>(b);
                                                      })),
              200);
    // Right side up: the sky at the top is brighter than the lake below
    // (the sample is stored bottom-up).
    EXPECT_GT(level16(at(v16, 10, 10)), level16(at(v16, 10, 199)));
    EXPECT_GT(level256(at(v256, 10, 10)), level256(at(v256, 10, 199)));
}

TEST(PicconvFiles, LongerOutputKeepsItsTail)
{
    e2e::TempDir dir("conv_tail");
    e2e::write_file(dir / "salida.vev", std::string(70000, '\xAB'));
    auto r = e2e::run(kConv, {kSamples + "carta.tga", "salida.vev"}, dir.path(), k16);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string vev = e2e::read_file(dir / "salida.vev");
    ASSERT_EQ(vev.size(), 70000u);
    EXPECT_EQ(vev.substr(64000), std::string(6000, '\xAB'));
    EXPECT_EQ(at(vev, 5, 5), 15);
    EXPECT_EQ(at(vev, 5, 195), 0);
}

TEST(PicconvFiles, MissingOrRejectedInputLeavesTheOutputAlone)
{
    e2e::TempDir dir("conv_bad");
    // A true-colour TGA one pixel too wide.
    std::string truecolor(18, '\0');
    truecolor[2] = 2;
    truecolor[12] = 0x41, truecolor[13] = 1, truecolor[14] = static_cast<char>(200), truecolor[16] = 24;
    e2e::write_file(dir / "color.tga", truecolor + std::string(192600, '\x7f'));
    e2e::write_file(dir / "texto.tga", "esto no es una imagen\n");
    // A compressed one: its packets would be taken for pixels.
    std::string rle = e2e::read_file(kSamples + "carta.tga");
    rle[2] = 9;
    e2e::write_file(dir / "rle.tga", rle);
    // A good picture under a name the record cannot hold.
    const std::string largo = std::string(110, 'n') + ".tga";
    e2e::write_file(dir / largo, e2e::read_file(kSamples + "carta.tga"));

    for (const std::string& name : {std::string("nada.tga"), std::string("color.tga"), std::string("texto.tga"),
                                   std::string("rle.tga"), largo}) {
        e2e::write_file(dir / "previa.vev", "anterior");
        auto r = e2e::run(kConv, {name, "previa.vev"}, dir.path(), k16);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.out, kPrompt + "No se puede leer el fichero " + name + "\n");
        EXPECT_EQ(e2e::read_file(dir / "previa.vev"), "anterior") << name;

        r = e2e::run(kConv, {name, "nueva.vev"}, dir.path(), k16);
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_FALSE(e2e::exists(dir / "nueva.vev")) << name;
    }
}

TEST(PicconvFiles, UnwritableOutputIsAFailure)
{
    e2e::TempDir dir("conv_ro");
    e2e::write_file(dir / "fija.vev", "solo lectura");
    chmod((dir / "fija.vev").c_str(), 0444);
    for (const std::string& out : {std::string("fija.vev"), std::string("no_hay/salida.vev")}) {
        auto r = e2e::run(kConv, {kSamples + "carta.tga", out}, dir.path(), k16);
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_EQ(r.out, kPrompt + "No se puede escribir el fichero " + out + "\n");
    }
    EXPECT_EQ(e2e::read_file(dir / "fija.vev"), "solo lectura");
}
