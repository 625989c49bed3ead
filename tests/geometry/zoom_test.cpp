// Zooms: the drawn destination rectangle, the sample points of each kind,
// reads past the picture's edge, and the refusal of an empty selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geometria_pc.h"
#include "geometry/zoom.h"
#include "platform/bgi.h"
#include "platform/input.h"
#include "tests/support/maquina.h"
#include "tests/support/vectores.h"

using namespace geo_test;

namespace {

struct punto {
    int x, y;
};

// A picture that is a plane: 10 a column, 20 a row, so that every bilinear
// sample inside it is exact.
std::vector<uint8_t> rampa() {
    std::vector<uint8_t> b(64000);
    // The bilinear test reads one column and one row past its 10 x 5 selection, up to (10, 5),
    // where the value is 200. Where the plane is sampled, 10x + 20y has to stay within 255 or the
    // byte wraps and the plane breaks.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) b[y * 320 + x] = static_cast<uint8_t>(10 * x + 20 * y);
    return b;
}

// The two scalings with a progress hook, without it.
void vecino(const uint8_t* f, rectangulo s, uint8_t* d, rectangulo r) { escala_vecino(f, s, d, r); }
// The tables below hold pointers to functions of exactly these four parameters. escala_raro and
// escala_bilineal2 go in as they are; the two scalings with a hook need these wrappers.
void bilineal(const uint8_t* f, rectangulo s, uint8_t* d, rectangulo r) { escala_bilineal(f, s, d, r); }

}  // namespace

TEST(ZoomVecino, SamplesTheSourceIntoTheDrawnRectangle) {
    struct Caso {
        const char* que;
        rectangulo fuente, dibujo;
        std::vector<int> px, py;   // first source offsets along each side
    };
    // An offset is the distance from the rectangle's corner divided by the zoom factor, cut to an
    // integer. For 100 -> 40 the third is 4 and not 5: the float nearest to 0.4 lies slightly
    // above it, so 2 / 0.4f falls just short of 5. The factors 0.5, 2 and 1 are exact in float and
    // give exact steps.
    const Caso casos[] = {
        {"100 -> 40", {0, 0, 100, 50}, {10, 10, 50, 30}, {0, 2, 4, 7, 9, 12}, {0, 2, 4, 7, 9, 12}},
        {"100 -> 50", {0, 0, 100, 50}, {10, 10, 60, 35}, {0, 2, 4, 6, 8, 10}, {0, 2, 4, 6, 8, 10}},
        {"twice", {20, 30, 120, 80}, {0, 0, 200, 100}, {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1, 2, 2}},
        {"same size", {30, 40, 130, 90}, {5, 5, 105, 55}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Caso& c : casos) {
        Carpeta carpeta;
        const rectangulo& d = c.dibujo;
        arranca(en_grises(Modo::C16, dibuja_abajo(d.x1, d.y1, d.x2, d.y2)));
        Registro src(1), dst(2);
        src.llena(patron());
        // The lower slot starts with another pattern, so the CLARO expected around the rectangle
        // must have been put there by the zoom.
        dst.llena(patron(99));
        src.selecciona(c.fuente.x1, c.fuente.y1, c.fuente.x2, c.fuente.y2);
        zoom_vecino(&src.r, &dst.r);

        // The rectangle drawn with the pointer is expected to remain as dst's working rectangle,
        // its right and bottom edges exclusive.
        const rectangulo drawn = rectangulo_trabajo(dst.r);
        EXPECT_EQ(drawn.x1, d.x1) << c.que;
        EXPECT_EQ(drawn.y1, d.y1) << c.que;
        EXPECT_EQ(drawn.x2, d.x2) << c.que;
        EXPECT_EQ(drawn.y2, d.y2) << c.que;
        for (size_t m = 0; m < c.py.size(); ++m)
            for (size_t k = 0; k < c.px.size(); ++k)
                EXPECT_EQ(dst.px(d.x1 + k, d.y1 + m), src.px(c.fuente.x1 + c.px[k], c.fuente.y1 + c.py[m]))
                    << c.que << " at k " << k << ", m " << m;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (x < d.x1 || x >= d.x2 || y < d.y1 || y >= d.y2) {
                    ASSERT_EQ(dst.px(x, y), CLARO) << c.que;
                }
    }
}

TEST(ZoomVecino, DoublesACheckerIntoBlocks) {
    arranca(en_grises(Modo::Texto));
    std::vector<uint8_t> src(64000, 0), dst(64000, 0);
    // Two by two pixels become four by four, so each source pixel fills a 2 x 2 block and the
    // diagonal pattern has to survive.
    src[10 * 320 + 10] = src[11 * 320 + 11] = 1;
    src[10 * 320 + 11] = src[11 * 320 + 10] = 2;
    escala_vecino(src.data(), {10, 10, 12, 12}, dst.data(), {0, 0, 4, 4});
    const uint8_t esperado[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {2, 2, 1, 1}, {2, 2, 1, 1}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst[y * 320 + x], esperado[y][x]) << x << "," << y;
    EXPECT_EQ(dst[4], 0) << "wrote past the rectangle";
}

TEST(ZoomBilineal, SamplesAPlaneAtItsMidpoints) {
    arranca(en_grises(Modo::Texto));
    using escala = void (*)(const uint8_t*, rectangulo, uint8_t*, rectangulo);
    const std::pair<const char*, escala> kinds[] = {
        {"bilinear", bilineal},
        {"line-interpolated", escala_bilineal2},
    };
    const auto src = rampa();
    for (const auto& [que, zoom] : kinds) {
        std::vector<uint8_t> dst(64000, 0);
        // At twice the size, destination (j, i) samples source (j / 2, i / 2), which on the plane
        // is 5j + 10i. For j = 7, i = 3 that is column 3.5, row 1.5: 35 + 30 = 65. The last
        // column, j = 19, samples 9.5 and so needs column 10, outside the selection.
        zoom(src.data(), {0, 0, 10, 5}, dst.data(), {3, 4, 23, 14});
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 20; ++j)
                ASSERT_EQ(dst[(4 + i) * 320 + 3 + j], 5 * j + 10 * i) << que << " " << j << "," << i;
    }

    // Half way between four pixels 10, 12 / 14, 16; and the first sample is
    // the source pixel itself.
    std::vector<uint8_t> cuatro(64000, 0), dst(64000, 0);
    cuatro[0] = 10;
    cuatro[1] = 12;
    cuatro[320] = 14;
    cuatro[321] = 16;
    escala_bilineal(cuatro.data(), {0, 0, 2, 2}, dst.data(), {0, 0, 4, 4});
    EXPECT_EQ(dst[0], 10);
    // Pixel (1, 1) samples (0.5, 0.5), where the four weigh the same: 52 / 4 = 13.
    EXPECT_EQ(dst[320 + 1], 13);
}

TEST(ZoomRapido, EnlargingReducingAndOddSizesFollowThePixelRule) {
    arranca(en_grises(Modo::Texto));
    const auto src = patron(17);
    // The rules pixel by pixel, with the edge reads of lee_xy.
    auto vecino = [&](rectangulo s, rectangulo d) {
        std::vector<uint8_t> out(64000, 0);
        // The factor is rounded to float before the division. Computing it more precisely would
        // move some samples by a pixel, as with 100 -> 40 above.
        const float px = factor_zoom(s.ancho(), d.ancho()), py = factor_zoom(s.alto(), d.alto());
        for (int y = d.y1; y < d.y2; ++y)
            for (int x = d.x1; x < d.x2; ++x) {
                const int sx = static_cast<int>(static_cast<long double>(x - d.x1) / px);
                const int sy = static_cast<int>(static_cast<long double>(y - d.y1) / py);
                out[y * 320 + x] = static_cast<uint8_t>(lee_xy(s.x1 + sx, s.y1 + sy, src.data()));
            }
        return out;
    };
    // Inside this test the two lambdas hide the wrappers of the same names: vecino(s, d) and
    // bilineal(s, d) are the expected pictures, escala_vecino and escala_bilineal the code being
    // checked.
    auto bilineal = [&](rectangulo s, rectangulo d) {
        std::vector<uint8_t> out(64000, 0);
        const float porx = static_cast<float>(d.ancho()) / static_cast<float>(s.ancho());
        const float pory = static_cast<float>(d.alto()) / static_cast<float>(s.alto());
        auto sm = [&](int a, int b) { return static_cast<float>(lee_xy(s.x1 + a, s.y1 + b, src.data())); };
        for (int i = 0; i < d.alto(); ++i)
            for (int j = 0; j < d.ancho(); ++j) {
                const float fx = static_cast<float>(j) / porx, fy = static_cast<float>(i) / pory;
                const int ax = static_cast<int>(std::floor(fx)), ay = static_cast<int>(std::floor(fy));
                const float ex = fx - static_cast<float>(ax), ey = fy - static_cast<float>(ay);
                // m1 blends the left column downwards and m2 the right one; v then blends the two
                // across. At ex = ey = 0.5 this is the mean of four pixels.
                const float m1 = sm(ax, ay) * (1 - ey) + sm(ax, ay + 1) * ey;
                const float m2 = sm(ax + 1, ay) * (1 - ey) + sm(ax + 1, ay + 1) * ey;
                const float v = (1 - ex) * m1 + m2 * ex;
                // The value is cut, not rounded, so float sums regrouped in another order could
                // come out a level apart from the scaling's.
                out[(d.y1 + i) * 320 + d.x1 + j] = static_cast<uint8_t>(static_cast<int>(v));
            }
        return out;
    };
    // clang-format off
    const std::pair<rectangulo, rectangulo> casos[] = {
        {{0, 0, 320, 200}, {0, 0, 320, 200}},    {{3, 7, 163, 107}, {0, 0, 320, 200}},
        {{0, 0, 320, 200}, {5, 9, 250, 150}},    {{11, 13, 30, 40}, {1, 2, 318, 199}},
        {{200, 150, 320, 200}, {7, 3, 290, 197}}, {{1, 1, 319, 199}, {0, 0, 317, 31}},
        {{100, 20, 101, 21}, {40, 40, 73, 59}},
        // halved, a quarter, rows on source rows but not the columns
        {{0, 0, 320, 200}, {0, 0, 160, 100}},    {{10, 20, 90, 60}, {5, 5, 25, 15}},
        {{0, 0, 320, 200}, {0, 0, 100, 100}},
    };
    // clang-format on
    prueba::con_y_sin_vectores([&] {
        // The case that enlarges the single pixel (100, 20) to 33 x 19 separates the two rules:
        // nearest repeats that pixel throughout, while bilinear blends in its neighbours to the
        // right and below.
        for (const auto& [s, d] : casos) {
            std::vector<uint8_t> dst(64000, 0);
            escala_vecino(src.data(), s, dst.data(), d);
            EXPECT_EQ(diferencias(dst, vecino(s, d)), "") << "nearest " << s.x1 << "," << s.y1 << " -> " << d.x1;
            // The expected pictures are 0 outside the rectangle, so the nearest result has to be
            // cleared before the second comparison.
            std::fill(dst.begin(), dst.end(), 0);
            escala_bilineal(src.data(), s, dst.data(), d);
            EXPECT_EQ(diferencias(dst, bilineal(s, d)), "") << "bilinear " << s.x1 << "," << s.y1 << " -> " << d.x1;
        }
    });
}

TEST(ZoomBorde, ReadsPastTheRightAndBottomEdges) {
    arranca(en_grises(Modo::Texto));
    const auto src = patron();
    auto s = [&](int x, int y) { return static_cast<int>(src[y * 320 + x]); };
    const rectangulo esquina{310, 190, 320, 200};

    // Doubled, the last column samples half way to column 320, which runs
    // on into the next row; the last row half way to row 200, which is not
    // there: row 199 stands in for it, and for (320, 199) pixel (319, 199).
    for (const bool lineal : {false, true}) {
        std::vector<uint8_t> dst(64000, 0);
        if (lineal) {
            escala_bilineal2(src.data(), esquina, dst.data(), {0, 0, 20, 20});
        } else {
            escala_bilineal(src.data(), esquina, dst.data(), {0, 0, 20, 20});
        }
        // Destination column 19 samples 310 + 9.5 = 319.5. Column 320 of row 190 is byte 190 * 320
        // + 320 = 61120, the first byte of row 191. The integer division drops the half, as the
        // cut in the scaling does.
        EXPECT_EQ(dst[19], (s(319, 190) + s(0, 191)) / 2) << lineal;
        EXPECT_EQ(dst[19 * 320], s(310, 199)) << lineal;
        EXPECT_EQ(dst[19 * 320 + 19], s(319, 199)) << lineal;
    }

    // The barrel zoom reads up to half the width again past the selection.
    std::vector<uint8_t> dst(64000, 0);
    // With 200 rows the barrel steps 1.5 source columns per pixel, so k = 19 gives 28.5, cut to
    // 28: column 328. On row 0 that is byte 328, column 8 of row 1. On row 199 it is byte 64008,
    // past the 64000 of the picture, and the last pixel stands in.
    escala_raro(src.data(), {300, 0, 320, 200}, dst.data(), {0, 0, 20, 200});
    EXPECT_EQ(dst[19], s(8, 1)) << "column 328 of row 0";
    EXPECT_EQ(dst[199 * 320 + 19], s(319, 199)) << "past the last byte";
}

TEST(ZoomRaro, BarrelProfileAcrossTheRows) {
    arranca(en_grises(Modo::Texto));
    const auto src = patron();
    struct Caso {
        const char* que;
        int alto, fila;
        std::array<int, 5> px;   // source columns of k = 0, 1, 2, 3, 10
    };
    // Selection and destination are both 50 wide, so the plain ratio is 1. The rows without a
    // profile, or with profile 0, step 1.5 columns: k = 3 reads 4.5, cut to 4. Half way down the
    // 90 rows the step is down to 1 and k = 3 reads column 3.
    const Caso casos[] = {
        {"no profile from 181 rows on: 1.5 times the width", 200, 0, {0, 1, 3, 4, 15}},
        {"profile 0 on the first row", 90, 0, {0, 1, 3, 4, 15}},
        {"profile at its top: the whole ratio", 90, 45, {0, 1, 2, 3, 10}},
    };
    for (const Caso& c : casos) {
        std::vector<uint8_t> dst(64000, 0);
        escala_raro(src.data(), {100, 0, 150, c.alto}, dst.data(), {0, 0, 50, c.alto});
        const int k[] = {0, 1, 2, 3, 10};
        for (int n = 0; n < 5; ++n)
            EXPECT_EQ(dst[c.fila * 320 + k[n]], src[c.fila * 320 + 100 + c.px[n]]) << c.que << " k " << k[n];
    }
}

TEST(ZoomInteractivo, BilinearKeepsWhatLiesOutsideAndTheOthersClearIt) {
    using escala = void (*)(const uint8_t*, rectangulo, uint8_t*, rectangulo);
    struct Caso {
        const char* que;
        bool (*zoom)(imagenes*, imagenes*);
        escala calculo;
        bool limpia;
    };
    const Caso casos[] = {
        {"nearest", zoom_vecino, vecino, true},
        {"barrel", zoom_raro, escala_raro, true},
        {"bilinear", zoom_bilineal, bilineal, false},
        {"line-interpolated", zoom_bilineal2, escala_bilineal2, false},
    };
    for (const Caso& c : casos) {
        Carpeta carpeta;
        arranca(en_grises(Modo::C256, dibuja_abajo(40, 30, 140, 130)));
        Registro src(1), dst(2);
        src.llena(patron());
        dst.llena(patron(50));
        src.selecciona(7, 5, 57, 55);
        EXPECT_TRUE(c.zoom(&src.r, &dst.r)) << c.que;

        // This starts as what each zoom should leave around the rectangle: the clear colour, or
        // the lower slot's earlier picture.
        std::vector<uint8_t> esperado = c.limpia ? std::vector<uint8_t>(64000, CLARO) : patron(50);
        // The expected inside comes from the same scaling called directly, so this comparison
        // tests the interactive part: the selection used, the rectangle drawn and the pixels
        // around it.
        c.calculo(src.r.buffer, {7, 5, 57, 55}, esperado.data(), {40, 30, 140, 130});
        EXPECT_EQ(diferencias(dst.pixeles(), esperado), "") << c.que;
        // The first sample falls exactly on the selection's corner in all four kinds, which ties
        // the result to the source without going through calculo.
        EXPECT_EQ(dst.px(40, 30), src.px(7, 5)) << c.que;
    }
}

TEST(ZoomVacio, EmptySelectionIsRefusedBeforeAnythingIsAsked) {
    for (auto zoom : {zoom_vecino, zoom_bilineal, zoom_raro, zoom_bilineal2}) {
        // One selection has no width, the other no height; either alone must be enough to refuse.
        for (const rectangulo sel : {rectangulo{10, 10, 10, 50}, rectangulo{10, 10, 60, 10}}) {
            Carpeta carpeta;
            arranca(en_grises(Modo::C16));   // no input: waiting for a click would end the test
            Registro src(1), dst(2);
            src.llena(patron());
            dst.llena(patron(3));
            src.selecciona(sel.x1, sel.y1, sel.x2, sel.y2);
            zoom(&src.r, &dst.r);
            // The lower picture must survive whole, even with the two zooms that otherwise clear
            // it.
            EXPECT_EQ(diferencias(dst.pixeles(), patron(3)), "");
            // The message is looked for as white pixels in a strip of 23 cells of 8 x 8 from (15,
            // 464). The count shows that text was drawn there, not what it says.
            int texto = 0;
            for (int x = 15; x < 15 + 8 * 23; ++x)
                for (int y = 464; y < 472; ++y) texto += getpixel(x, y) == BLANCO;
            EXPECT_GT(texto, 100) << "no message on the message line";
        }
    }
}

TEST(ZoomEmpty, AnEmptyDrawnRectangleCopiesNothing) {
    arranca(en_grises(Modo::Texto));
    const auto src = patron();
    for (auto zoom : {escala_raro, escala_bilineal2}) {
        std::vector<uint8_t> dst(64000, 7);
        // First a rectangle without width, then one without height. Both write to the same buffer,
        // so the one comparison after them covers both.
        zoom(src.data(), {0, 0, 50, 50}, dst.data(), {20, 20, 20, 60});
        zoom(src.data(), {0, 0, 50, 50}, dst.data(), {20, 20, 60, 20});
        EXPECT_EQ(diferencias(dst, std::vector<uint8_t>(64000, 7)), "");
    }
}

TEST(Recta2, OrdinateOnTheLineThroughTwoPoints) {
    struct Caso {
        float x1, y1, x2, y2, val, esperado;
    };
    // The first two lie half way along rising lines and the last on a falling one. The third and
    // fourth have two points with the same x, where no slope exists; the table fixes their results
    // at 6 for x = 2 and 0 for x = 0.
    for (const Caso c : {Caso{0, 10, 1, 20, 0.5f, 15}, Caso{3, 30, 4, 40, 3.5f, 35}, Caso{2, 4, 2, 8, 3, 6},
                         Caso{0, 5, 0, 9, 7, 0}, Caso{4, 8, 6, 4, 5, 6}})
        EXPECT_FLOAT_EQ(recta2(c.x1, c.y1, c.x2, c.y2, c.val), c.esperado) << c.x1 << "," << c.y1 << " " << c.x2;
}

TEST(CosenoSeno, PointOnACircleWithPiAs314) {
    // The arguments are an angle in degrees, a radius and a centre. 60 * 3.14 / 180 is 1.0467,
    // whose cosine is just over 0.5, so 10 + 50.05 is cut to 60.
    EXPECT_EQ(coseno(60, 100, 10), 60);
    EXPECT_EQ(coseno(0, 5, 3), 8);
    EXPECT_EQ(seno(90, 100, 0), 99) << "sin(1.57) falls short of 1";
    // 30 degrees becomes 0.5233, a little under a sixth of pi, so 10 times the sine is 4.998 and
    // is cut to 4.
    EXPECT_EQ(seno(30, 10, 0), 4);
    // Rounding down would give -100 here; the negative side tells it apart from cutting.
    EXPECT_EQ(seno(-90, 100, 0), -99) << "toward zero";
}
