// Histogram count and charts: what lands on the screen for pictures whose
// counts are known.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "histogr_pantalla.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "levels/histogr.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"

using namespace histo_test;

namespace {

// Checks the histogram module from the counting loops up to finished charts, using pictures simple
// enough for the counts, angles and pixel positions to be worked out by hand. Pixel data goes
// through a slot record into histograma2, or a ready table of 257 counters goes straight to
// showHISTOGR, and the result is read back from the screen. Slot 256 of such a table holds the
// total. The colour mode and the clock flag are globals shared by the tests, so those that draw
// start a fresh machine first.
std::vector<uint8_t> uniforme(uint8_t v) { return std::vector<uint8_t>(64000, v); }

// The panel histograma2 draws into for the upper slot.
constexpr int PX1 = 350, PY1 = 26, PX2 = 579, PY2 = 226;

}  // namespace

// [SECTION] counting

TEST(HistogrCuenta, ReducesToLowNibbleOnlyIn16Colours) {
    // Chosen so that masking merges values: with the low nibble kept, 0x1F, 0x1F and 0x0F all
    // count as 15, while 0x07 and 0xF7 both count as 7. Unmasked, only the two equal bytes share a
    // counter.
    const std::vector<uint8_t> pix = {0x1F, 0x1F, 0x0F, 0x07, 0xF7, 0x00};
    struct Caso {
        int8_t tipovga;
        std::vector<std::pair<int, uint16_t>> esperado;
    };
    const Caso casos[] = {
        {0, {{15, 3}, {7, 2}, {0, 1}}},
        {1, {{0x1F, 2}, {0x0F, 1}, {0x07, 1}, {0xF7, 1}, {0, 1}}},
    };
    for (const Caso& c : casos) {
        TIPOVGA = c.tipovga;
        uint16_t asm_h[257], c_h[257];
        // Filled with junk because both routines must clear the table themselves; a counter they
        // failed to reset would keep 0xAAAA in its sum.
        for (auto& h : asm_h) h = 0xAAAA;
        for (auto& h : c_h) h = 0xAAAA;
        cuantosCOLasm(pix.data(), asm_h, static_cast<uint16_t>(pix.size()));
        cuantosCOL(pix.data(), c_h, static_cast<uint16_t>(pix.size()));
        std::vector<uint16_t> esperado(257, 0);
        for (auto [nivel, n] : c.esperado) esperado[nivel] = n;
        esperado[256] = static_cast<uint16_t>(pix.size());
        EXPECT_EQ(std::vector<uint16_t>(asm_h, asm_h + 257), esperado) << "TIPOVGA " << int(c.tipovga);
        EXPECT_EQ(std::vector<uint16_t>(c_h, c_h + 257), esperado) << "TIPOVGA " << int(c.tipovga);
    }
}

TEST(HistogrCuenta, EveryByteOfAnyLengthIsCounted) {
    std::vector<uint8_t> pix(65535);
    uint32_t semilla = 12345;
    for (auto& b : pix) {
        // A fixed seed makes the bytes the same on every run. The value is taken from bits 16 to
        // 23 because the low bits of such a generator repeat after a short cycle.
        semilla = semilla * 1103515245u + 12345u;
        b = static_cast<uint8_t>(semilla >> 16);
    }
    for (int8_t tipovga : {int8_t{0}, int8_t{1}}) {
        TIPOVGA = tipovga;
        // The lengths sit on both sides of a multiple of eight, where a loop that works in blocks
        // would lose or repeat its tail, and end at 65535, the largest length that fits the 16-bit
        // parameter.
        for (unsigned n : {1u, 7u, 8u, 9u, 64000u, 65535u}) {
            std::vector<uint16_t> esperado(257, 0);
            for (unsigned k = 0; k < n; ++k) ++esperado[tipovga == 0 ? pix[k] & 15 : pix[k]];
            esperado[256] = static_cast<uint16_t>(n);
            uint16_t h[257];
            cuantosCOLasm(pix.data(), h, static_cast<uint16_t>(n));
            EXPECT_EQ(std::vector<uint16_t>(h, h + 257), esperado) << "asm, " << n << " bytes, TIPOVGA " << int(tipovga);
            // The table still holds the counts of the previous call, so a routine that added to it
            // without clearing would report double.
            cuantosCOL(pix.data(), h, static_cast<uint16_t>(n));
            EXPECT_EQ(std::vector<uint16_t>(h, h + 257), esperado) << n << " bytes, TIPOVGA " << int(tipovga);
        }
    }
    TIPOVGA = 0;
}

TEST(HistogrCuenta, PlainCountIgnoresAnUnknownMode) {
    const std::vector<uint8_t> pix(100, 3);
    uint16_t h[257];
    for (auto& e : h) e = 9;
    TIPOVGA = 2;
    cuantosCOL(pix.data(), h, 100);
    // Every entry goes from 9 to 0, the total included: the table is cleared even when the mode
    // selects no counting loop.
    for (int i = 0; i <= 256; ++i) EXPECT_EQ(h[i], 0) << i;
    TIPOVGA = 0;
}

TEST(HistogrCuenta, RestoresTheClockFlag) {
    const std::vector<uint8_t> pix(10, 1);
    uint16_t h[257];
    // Starts at 1 because a routine that merely left the flag at 0 would go unnoticed if it began
    // at 0.
    reloj = 1;
    cuantosCOLasm(pix.data(), h, 10);
    EXPECT_EQ(reloj, 1);
    reloj = 0;
}

// [SECTION] pie angles

TEST(HistogrAngulos, FloorsTheRunningSumsAndClosesAt360) {
    float p[16] = {};
    for (int i = 0; i < 14; ++i) p[i] = 0.001f;   // 0.36 degrees each
    // The last level takes the remaining 0.986, so the shares add up to 1 while level 14 keeps a
    // share of zero.
    p[15] = 1.0f - 14 * 0.001f;
    float a[17];
    angulos(p, 16, a);
    // Sums kept unfloored: 0.36, 0.72, 1.08, ... ; stored floors.
    const float esperado[15] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5};
    // Entry i is where slice i starts, the floor of the sum of the slices before it. Entry 3 is
    // floor(1.08) = 1; flooring each 0.36 before adding would leave every start at 0.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(a[i], esperado[i]) << i;
    EXPECT_EQ(a[14], a[15]) << "empty level 14 must give an empty slice";
    EXPECT_EQ(a[16], 360.0f);
}

TEST(HistogrAngulos, LastSliceClosesEvenWhenTheSharesFallShort) {
    float p[256];
    for (auto& v : p) v = 1.0f / 300.0f;   // sums to 0.853: running sum ends near 307
    float a[257];
    angulos(p, 256, a);
    EXPECT_EQ(a[256], 360.0f);
    // Slice 255 starts after 255 shares of 1.2 degrees, at about 306. The closing angle is set to
    // 360 rather than summed, so this last slice absorbs the whole shortfall and is about 54
    // degrees wide.
    EXPECT_LT(a[255], 307.0f);
    for (int i = 0; i < 256; ++i) EXPECT_LE(a[i], a[i + 1]) << i;
}

// [SECTION] charts of a uniform picture

class HistogrUniforme : public ::testing::Test {
protected:
    void SetUp() override { arranca(en_grises(Modo::C16)); }
    std::vector<uint8_t> pic = uniforme(7);
};

TEST_F(HistogrUniforme, CaptionShowsMaximumAndTotal) {
    histograma2(ranura(pic, 1), 0);
    // The caption has 16 characters of 8 pixels. It must be captured now, since the reference text
    // is then drawn over the same spot.
    const auto dibujado = captura(PX1 + 5, PY1 + 5, PX1 + 5 + 16 * 8 + 2, PY1 + 12);
    recuadro2(PX1, PY1, PX2, PY2);
    myouttextxy(PX1 + 5, PY1 + 5, "Máx: 64000/64000");
    EXPECT_EQ(dibujado, captura(PX1 + 5, PY1 + 5, PX1 + 5 + 16 * 8 + 2, PY1 + 12));
}

TEST_F(HistogrUniforme, Kind0BarAtFullHeightOthersOnTheBaseline) {
    histograma2(ranura(pic, 1), 0);
    // y1 = 39, H = 187, b = 225, bars 11 wide every 13 pixels from 355.
    const int b = 225, top = b - 185;
    // Level 7 spans columns 446 to 457. Samples are taken 3 columns in from the left edge to stay
    // clear of the black outline.
    const int left7 = 355 + 7 * 13, right7 = left7 + 11;
    EXPECT_EQ(getpixel(left7 + 3, top), NEGRO);
    EXPECT_EQ(getpixel(left7 + 3, top + 1), 7u);
    // The fill reaches the bottom row: a full bar is outlined at the top and sides but not along
    // its base.
    EXPECT_EQ(getpixel(left7 + 3, b), 7u);
    EXPECT_EQ(getpixel(left7, b - 50), NEGRO);
    EXPECT_EQ(getpixel(right7, b - 50), NEGRO);
    EXPECT_EQ(getpixel(right7 + 1, b - 50), CLARO);
    for (int i = 0; i < 16; ++i) {
        if (i == 7) continue;
        const int left = 355 + i * 13;
        // An empty level has no height, so its top line falls on the bottom row itself and the row
        // above still shows the panel.
        EXPECT_EQ(getpixel(left + 3, b), NEGRO) << "bar " << i;
        EXPECT_EQ(getpixel(left + 3, b - 1), CLARO) << "bar " << i;
    }
    EXPECT_EQ(getpixel(400, 226), OSCURO) << "baseline axis";
}

TEST_F(HistogrUniforme, Kind2IsOneFullDisc) {
    histograma2(ranura(pic, 1), 2);
    const int cx = 464, cy = 131, r = 90;
    // Starting at 15 in steps of 30 gives twelve directions that miss 0 degrees, where the single
    // slice both begins and ends.
    for (int grados = 15; grados < 360; grados += 30) {
        for (int d : {10, r / 2, r - 3}) {
            const double rad = grados * M_PI / 180.0;
            const int x = cx + static_cast<int>(std::lround(d * std::cos(rad)));
            // Screen rows grow downwards, so the sine is subtracted to make angles run
            // anticlockwise.
            const int y = cy - static_cast<int>(std::lround(d * std::sin(rad)));
            EXPECT_EQ(getpixel(x, y), 7u) << grados << " deg, " << d;
        }
    }
    EXPECT_EQ(getpixel(cx, cy - r - 3), CLARO);
    EXPECT_EQ(getpixel(cx - r - 3, cy), CLARO);
}

// [SECTION] the small-segment rules of the 3-D bars

// Panel of histograma2 for kinds 1 and 5: bars 9 wide every 12 pixels from
// 360, depth 11, b = 220, H = 170.
class Histogr3D : public ::testing::Test {
protected:
    void SetUp() override { arranca(en_grises(Modo::C16)); }
    static int left(int i) { return 360 + 12 * i; }
    static constexpr int b = 220;
};

TEST_F(Histogr3D, Kind1EmptyLevelIsStillOnePixelHigh) {
    auto pic = uniforme(3);
    histograma2(ranura(pic, 1), 1);
    const int l = left(4), r = l + 8;
    for (int x = l; x <= r; ++x) EXPECT_EQ(getpixel(x, b - 1), NEGRO) << x;
    // One column in from the right edge and one row above the front face, which is inside the
    // slanted top face.
    EXPECT_EQ(getpixel(r - 1, b - 2), 4u) << "top face filled in the level's colour";
    // The full bar: front face in colour 3 up to the top.
    EXPECT_EQ(getpixel(left(3) + 3, b - 168 + 1), 3u);
    EXPECT_EQ(getpixel(left(3) + 3, b - 168), NEGRO);
}

TEST_F(Histogr3D, Kind5TinySegmentIsTwoPixelsAndDoesNotLiftTheStack) {
    uint16_t h[257] = {};
    // The three counts add up to the 64000 in slot 256. Level 0 would get 168 * 1 / 64000 of a
    // pixel, far too little to see, which brings in the minimum height.
    h[0] = 1;
    h[1] = 30000;
    h[2] = 33999;
    h[256] = 64000;
    showHISTOGR(PX1, PY1, PX2, PY2, h, 5);
    // Bar 0: the raised segment, rows b - 2 .. b, outlined in white.
    const int x0 = left(0) + 3;
    EXPECT_EQ(getpixel(x0, b - 2), BLANCO);
    EXPECT_EQ(getpixel(x0, b - 1), 0u);
    EXPECT_EQ(getpixel(x0, b), BLANCO);
    // Bar 1: level 1 starts from b again (168 * 30000 / 64000 = 78.75),
    // so it tops out at row 141, not two rows higher.
    const int x1 = left(1) + 3;
    EXPECT_EQ(getpixel(x1, 141), NEGRO);
    EXPECT_EQ(getpixel(x1, 142), 1u);
    EXPECT_EQ(getpixel(x1, 140), 1u) << "top face";
}

// [SECTION] pies

TEST(HistogrTarta, EmptyLevelsDrawNothing) {
    arranca(en_grises(Modo::C16));
    std::vector<uint8_t> pic(64000);
    for (int k = 0; k < 64000; ++k) pic[k] = k < 32000 ? 2 : 12;
    for (int tipo : {2, 3}) {
        llena_pantalla(NEGRO);
        histograma2(ranura(pic, 1), tipo);
        int otros = 0, dos = 0, doce = 0;
        for (int y = PY1; y <= PY2; ++y) {
            for (int x = PX1; x <= PX2; ++x) {
                unsigned c = getpixel(x, y);
                // Levels 2 and 12 hold half the pixels each. Black, white and the two panel greys
                // belong to background, frame, text and outlines, so whatever is left in the last
                // counter is a slice of a level that does not occur.
                if (c == 2) ++dos;
                else if (c == 12) ++doce;
                else if (c != NEGRO && c != OSCURO && c != CLARO && c != BLANCO) ++otros;
            }
        }
        EXPECT_EQ(otros, 0) << "kind " << tipo;
        // Half of a flat disc of radius 90 covers about 12700 pixels, so the bound leaves room for
        // outlines and for the other pie's shape.
        EXPECT_GT(dos, 5000) << "kind " << tipo;
        EXPECT_GT(doce, 5000) << "kind " << tipo;
    }
}

TEST(HistogrTarta, HalvesLieWhereTheAnglesSay) {
    arranca(en_grises(Modo::C16));
    std::vector<uint8_t> pic(64000);
    for (int k = 0; k < 64000; ++k) pic[k] = k < 32000 ? 2 : 12;
    histograma2(ranura(pic, 1), 2);
    // Level 2 from 0 to 180 degrees (above the centre), level 12 below.
    EXPECT_EQ(getpixel(464, 131 - 45), 2u);
    EXPECT_EQ(getpixel(464, 131 + 45), 12u);
}

// [SECTION] 256 levels

TEST(Histogr256, Kind0BecomesOneLineAPerLevelInItsColour) {
    arranca(en_grises(Modo::C256));
    std::vector<uint8_t> pic(64000);
    for (int k = 0; k < 64000; ++k) pic[k] = static_cast<uint8_t>(k % 256);   // 250 each
    histograma2(ranura(pic, 1), 0);
    // x1 = 352 after the margin, w = 225 / 256; every line covers b = 225
    // and b - 1 (share 1/256 of H - 2 = 184); a later level overwrites an
    // earlier one in the same column.
    std::vector<int> ultimo(640, -1);
    // Repeats the module's truncation to find the last level landing in each column. The step is
    // 0.879, so level 0 and level 1 both fall on column 352 and level 1 stays visible.
    for (int i = 0; i < 256; ++i)
        ultimo[static_cast<int>(352 + i * static_cast<long double>(225.0f / 256.0f))] = i;
    int columnas = 0;
    for (int x = 352; x < 577; ++x) {
        if (ultimo[x] < 0) continue;
        ++columnas;
        EXPECT_EQ(getpixel(x, 225), static_cast<unsigned>(ultimo[x])) << x;
        EXPECT_EQ(getpixel(x, 224), static_cast<unsigned>(ultimo[x])) << x;
        EXPECT_EQ(getpixel(x, 223), CLARO) << x;
    }
    // 256 levels share 225 columns, so 31 are hidden by a later one, yet no column is skipped
    // because the step is below one pixel.
    EXPECT_EQ(columnas, 225);
    EXPECT_EQ(ultimo[576], 255);
}

// [SECTION] containment

TEST(HistogrPanel, NothingIsDrawnOutsideThePanel) {
    std::vector<std::vector<uint8_t>> pics;
    pics.push_back(uniforme(9));
    {
        std::vector<uint8_t> p(64000);
        for (int k = 0; k < 64000; ++k) p[k] = k % 3 ? 4 : 13;
        pics.push_back(p);
    }
    {
        std::vector<uint8_t> p(64000);
        // Sixteen vertical bands of 20 columns, one for each level from 0 to 15.
        for (int k = 0; k < 64000; ++k) p[k] = static_cast<uint8_t>((k % 320) / 20);
        pics.push_back(p);
    }
    {
        std::vector<uint8_t> p(64000);
        // Column plus row runs from 0 to 518, so after wrapping every one of the 256 levels
        // occurs.
        for (int k = 0; k < 64000; ++k) p[k] = static_cast<uint8_t>((k % 320 + k / 320) % 256);
        pics.push_back(p);
    }
    const char* nombres[] = {"one level", "two levels", "sixteen levels", "256 levels"};
    for (Modo modo : {Modo::C16, Modo::C256}) {
        arranca(en_grises(modo));
        for (size_t n = 0; n < pics.size(); ++n) {
            for (int tipo = 0; tipo <= 9; ++tipo) {
                // Two fill colours, because a stray pixel drawn in the fill's own colour would be
                // invisible; it shows up in the other pass.
                for (int centinela : {3, 12}) {
                    llena_pantalla(centinela);
                    reloj = 1;
                    histograma2(ranura(pics[n], 1), tipo);
                    EXPECT_EQ(reloj, 1);
                    int fuera = 0;
                    for (int y = 0; y < 480; ++y)
                        for (int x = 0; x < 640; ++x) {
                            // The panel's right and bottom edges belong to it, so both limits are
                            // inclusive.
                            if (x >= PX1 && x <= PX2 && y >= PY1 && y <= PY2) continue;
                            if (getpixel(x, y) != static_cast<unsigned>(centinela)) ++fuera;
                        }
                    EXPECT_EQ(fuera, 0) << nombre(modo) << " colours, " << nombres[n] << ", kind " << tipo;
                }
            }
        }
    }
    reloj = 0;
}

// [SECTION] degenerate input

TEST(HistogrBorde, ZeroTotalDrawsFrameAndCaptionOnly) {
    arranca(en_grises(Modo::C16));
    uint16_t h[257] = {};
    for (int tipo = 0; tipo <= 9; ++tipo) {
        llena_pantalla(3);
        showHISTOGR(PX1, PY1, PX2, PY2, h, tipo);
        // Captured one pixel beyond the panel on every side, so a frame that spills over also
        // fails.
        const auto dibujado = captura(PX1 - 1, PY1 - 1, PX2 + 1, PY2 + 1);
        llena_pantalla(3);
        recuadro2(PX1, PY1, PX2, PY2);
        myouttextxy(PX1 + 5, PY1 + 5, "Máx: 0/0");
        EXPECT_EQ(dibujado, captura(PX1 - 1, PY1 - 1, PX2 + 1, PY2 + 1)) << "kind " << tipo;
    }
}

TEST(HistogrBorde, UnknownKindOrEmptyRectangleDrawsNothing) {
    arranca(en_grises(Modo::C16));
    auto pic = uniforme(5);
    llena_pantalla(3);
    const auto antes = captura(0, 0, 639, 479);
    uint16_t h[257] = {};
    // A valid table with a non-zero total, so the kind number alone can be the reason nothing is
    // drawn.
    h[5] = h[256] = 100;
    showHISTOGR(PX1, PY1, PX2, PY2, h, 10);
    showHISTOGR(PX1, PY1, PX2, PY2, h, -1);
    imagenes r = ranura(pic, 1);
    r.x22 = r.x11;   // zero width
    histograma2(r, 0);
    r = ranura(pic, 1);
    r.x11 = 200;   // inverted
    r.x22 = 100;
    histograma2(r, 0);
    EXPECT_EQ(antes, captura(0, 0, 639, 479));
}

TEST(HistogrBorde, SelectionReachingPastThePictureIsCut) {
    arranca(en_grises(Modo::C16));
    auto pic = uniforme(5);
    imagenes r = ranura(pic, 1);
    r.x11 = 300;
    r.y11 = 200;
    r.x22 = 400;   // 64 columns past the right edge
    r.y22 = 240;
    // With a single level the maximum equals the total, so the caption by itself tells how many
    // pixels were counted.
    histograma2(r, 0);
    // Columns 284..319 of rows 174..199 remain: 36 x 26.
    const auto dibujado = captura(PX1 + 5, PY1 + 5, PX1 + 5 + 12 * 8 + 2, PY1 + 12);
    recuadro2(PX1, PY1, PX2, PY2);
    myouttextxy(PX1 + 5, PY1 + 5, "Máx: 936/936");
    EXPECT_EQ(dibujado, captura(PX1 + 5, PY1 + 5, PX1 + 5 + 12 * 8 + 2, PY1 + 12));
}

TEST(HistogrBorde, NoMemoryForTheCopyIsFatal) {
    // The statement runs in a child process, so neither the exit nor the redirected output touches
    // the other tests. The expected text is matched against standard error, which is why standard
    // output is joined to it. The heap of 1000 is far short of the 64000 pixels to copy.
    EXPECT_EXIT(
        {
            arranca({.modo = Modo::C16, .heap = 1000});
            dup2(2, 1);   // the message goes to the text screen
            std::vector<uint8_t> pic(64000, 1);
            histograma(pic.data(), 0, 0, 320, 200, 350, 26, 570, 226, 0);
        },
        ::testing::ExitedWithCode(255), "Error, No hay memoria al reservar en histograma");
}

// [SECTION] level-by-level repaint

TEST(HistogrVaciar, RepaintsThePictureAndMarksEachLevel) {
    arranca(en_grises(Modo::C16));
    std::vector<uint8_t> pic(64000);
    // 0x13 has a bit above the low nibble and must appear as colour 3; the right half is plain 9.
    for (int k = 0; k < 64000; ++k) pic[k] = static_cast<uint8_t>(k % 320 < 160 ? 0x13 : 9);
    llena_pantalla(NEGRO);
    const int oculto = pc::machine().mouse().hide_counter();
    vaciarhistogr(pic.data(), 16, 26);
    // Each hiding of the pointer must be matched by a showing, or it would stay hidden after the
    // call.
    EXPECT_EQ(pc::machine().mouse().hide_counter(), oculto);
    int distintos = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (getpixel(16 + x, 26 + y) != (pic[y * 320 + x] & 0x0Fu)) ++distintos;
    EXPECT_EQ(distintos, 0);
    // Arrow of level i: tip at (336, 26 + 12 * (15 - i) + 8), filled in i.
    for (int i : {3, 9, 15}) EXPECT_EQ(getpixel(336 + 15, 26 + 12 * (15 - i) + 2 + 6), static_cast<unsigned>(i)) << i;
    EXPECT_EQ(getpixel(336, 26 + 2 + 6), NEGRO) << "outline at the tip of level 15";
}

TEST(HistogrVaciar, DoesNothingIn256Colours) {
    arranca(en_grises(Modo::C256));
    std::vector<uint8_t> pic(64000, 7);
    llena_pantalla(3);
    const auto antes = captura(0, 0, 639, 479);
    const int oculto = pc::machine().mouse().hide_counter();
    vaciarhistogr(pic.data(), 16, 26);
    // The early return must leave the pointer's counter alone as well as the screen.
    EXPECT_EQ(pc::machine().mouse().hide_counter(), oculto);
    EXPECT_EQ(antes, captura(0, 0, 639, 479));
}
