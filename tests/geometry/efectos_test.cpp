// The mouse-driven effects: their tables against values worked by hand,
// the frame operations at the picture's edge, and the frame loop driven by
// scripted moves, presses and keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometria_pc.h"
#include "geometry/efectos.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "tests/support/vectores.h"

using namespace geo_test;

namespace {

using marco_op = void (*)(imagenes*, imagenes*, int, int, int, int, uint16_t*);
using efecto_op = bool (*)(imagenes*, imagenes*);

// One frame of `op` over patron(), in a buffer of its own.
std::vector<uint8_t> marco(marco_op op, std::vector<uint16_t> tabla, rectangulo b) {
    // The table arrives by value because the operations take a pointer to non-const entries; the
    // caller's copy stays usable.
    auto src = patron();
    std::vector<uint8_t> out(64000, 0);
    // Only the buffers are set: the operation gets its square from the corners passed to it, not
    // from a selection.
    imagenes a{}, c{};
    a.buffer = src.data();
    c.buffer = out.data();
    op(&a, &c, b.x1, b.y1, b.x2, b.y2, tabla.data());
    return out;
}

// The table is a square of side 2r cut to a whole number: r = 90.5 gives 181 and 181 x 181
// entries. The band passed to marco must have that same width.
std::vector<uint16_t> giro_de(float r, int grados) {
    const int d = static_cast<int>(2 * r);
    std::vector<uint16_t> t(static_cast<size_t>(d * d));
    tabla_giro(t.data(), r, d, grados);
    return t;
}

std::vector<uint16_t> esfera_de(float r) {
    const int d = static_cast<int>(2 * r);
    std::vector<uint16_t> t(static_cast<size_t>(d * d));
    tabla_esfera(t.data(), r, d);
    return t;
}

// 320 entries hold the widest band, the whole picture; narrower ones leave zeros at the end.
std::vector<uint16_t> cilindro_de(float r) {
    std::vector<uint16_t> t(320);
    tabla_cilindro(t.data(), r);
    return t;
}

// What one scripted run leaves behind, gathered so that a test can check picture, beeps, key and
// answer together.
struct Corrida {
    std::vector<uint8_t> dst;
    int pitidos;
    int tecla;   // the key left waiting, or -1
    bool hecho;  // what the effect answered
};

// Runs `efecto` over patron() with the selection `sel` and the script; the
// destination starts filled with 1.
Corrida corre(efecto_op efecto, rectangulo sel, const std::string& guion) {
    // The mode and script must be in place before the pictures are built and the effect starts
    // reading the mouse.
    arranca(en_grises(Modo::C16, guion));
    Registro src(1), dst(2);
    src.llena(patron());
    dst.llena(std::vector<uint8_t>(64000, 1));
    src.selecciona(sel.x1, sel.y1, sel.x2, sel.y2);
    const bool hecho = efecto(&src.r, &dst.r);
    Corrida c{dst.pixeles(), pitidos(), -1, hecho};
    // getch would wait for a key if none were pending, so kbhit is asked first and -1 stays for
    // none.
    if (kbhit()) c.tecla = getch();
    return c;
}

// The pointer over picture pixel (x, y) of the upper slot (or screen
// position), then a pause, longer than the tone, in which the loop sees the
// move before the next event.
std::string mueve(int x, int y) { return "move " + sobre_arriba(x, y) + "\nwait 200\n"; }
// Takes raw screen positions, so a test can put the pointer outside the picture and check the
// clamping.
std::string mueve_pantalla(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 200\n";
}

}  // namespace

// [SECTION] tables

TEST(TablaDisco, ChordsAndTheInsideTest) {
    // cuerda gives half the chord of row j, sqrt(r x r - (r - j) x (r - j)): for r = 5 and row 2,
    // sqrt(25 - 9) = 4.
    const float c[] = {0, 3, 4, 4.5825757f, 4.8989795f, 5, 4.8989795f, 4.5825757f, 4, 3};
    for (int j = 0; j < 10; ++j) EXPECT_FLOAT_EQ(cuerda(5, j), c[j]) << j;
    struct Caso {
        // The ends of the chord are outside. Row 2 spans 5 - 4 = 1 to 5 + 4 = 9, so columns 2 to 8
        // are inside; row 0 has no length, and 1 .. 0 stands for an empty range.
        int j, desde, hasta;   // columns inside: desde .. hasta
    };
    for (const Caso k : {Caso{0, 1, 0}, Caso{1, 3, 7}, Caso{2, 2, 8}, Caso{5, 1, 9}, Caso{9, 3, 7}})
        for (int i = 0; i < 10; ++i) EXPECT_EQ(en_disco(5, k.j, i), i >= k.desde && i <= k.hasta) << k.j << "," << i;
}

TEST(TablaGiro, TurnsTheDiscAndLeavesTheCornersAlone) {
    // r = 2, d = 4: entry (i, j) is sy * 4 + sx; (1, 1) is inside, (0, 0)
    // and (3, 3) are not.
    struct Caso {
        // The centre is (2, 2). At 90 degrees (1, 1), which lies (-1, -1) from it, reads from (-1,
        // 1), pixel (1, 3), entry 3 x 4 + 1 = 13. At 45 degrees it reads from about (0.59, 2),
        // which rounds to (1, 2), entry 9.
        int grados, esquina1, centro1;   // entries at (1, 1), (2, 1)
    };
    for (const Caso c : {Caso{0, 5, 6}, Caso{45, 9, 5}, Caso{90, 13, 9}, Caso{180, 15, 14}}) {
        const auto t = giro_de(2, c.grados);
        EXPECT_EQ(t[1 * 4 + 1], c.esquina1) << c.grados;
        EXPECT_EQ(t[1 * 4 + 2], c.centro1) << c.grados;
        EXPECT_EQ(t[0], 0) << c.grados;
        EXPECT_EQ(t[15], 15) << c.grados;
    }
    // At 0 degrees every entry must name its own pixel, inside the disc and out, so rounding may
    // not shift any of them.
    const auto t = giro_de(5, 0);
    for (int n = 0; n < 100; ++n) ASSERT_EQ(t[n], n) << "no turn, no change";
}

TEST(TablaEsfera, ArcCosineAcrossEachRow) {
    // The entries are columns within the row. In row 5 the half chord is 5, so column 1 gives
    // acos(4/5) x 10 / pi = 2.05, cut to 2, and column 7 gives acos(-2/5) x 10 / pi = 6.31, cut to
    // 6.
    const auto t = esfera_de(5);
    struct Caso {
        int j, i, columna;
    };
    for (const Caso c : {Caso{5, 0, 0}, Caso{5, 1, 2}, Caso{5, 3, 3}, Caso{5, 5, 5}, Caso{5, 7, 6}, Caso{5, 9, 7},
                         Caso{1, 2, 2}, Caso{1, 3, 3}, Caso{1, 5, 5}, Caso{1, 7, 6}, Caso{0, 4, 4}})
        EXPECT_EQ(t[c.j * 10 + c.i], c.columna) << "row " << c.j << " column " << c.i;

    // In the centre column the arc cosine is a quarter turn and the result is exactly r. The value
    // is cut, so the smallest error downwards would give 59; each row has its own chord and could
    // err separately.
    const auto grande = esfera_de(60);
    for (int j = 0; j < 120; ++j) ASSERT_EQ(grande[j * 120 + 60], 60) << "centre column of row " << j;

    // Every entry as the formula gives it at extended precision.
    for (const float r : {5.0f, 30.5f, 60.0f, 90.5f}) {
        // The radii of 30.5 and 90.5 give odd sides, 61 and 181, whose centre falls between two
        // columns.
        const int d = static_cast<int>(2 * r);
        const auto lente = esfera_de(r);
        for (int j = 0; j < d; ++j) {
            // The arc cosine runs from 0 to pi across the chord, so paso spreads that half turn
            // over its 2c columns.
            const long double c = cuerda(r, j), paso = 2 * c / 3.14159265358979323846;
            for (int i = 0; i < d; ++i) {
                // Outside the disc the entry is the column itself, which leaves the corners of the
                // square unchanged.
                long double v = i;
                if (en_disco(r, j, i)) v = r - c + std::acos((r - static_cast<long double>(i)) / c) * paso;
                ASSERT_EQ(lente[j * d + i], static_cast<int>(v)) << "r " << r << " row " << j << " column " << i;
            }
        }
    }
}

TEST(TablaCilindro, OffsetsAcrossTheBand) {
    // 999 marks entries the function does not write. The check of t[11] must come before the
    // larger tables overwrite it.
    std::vector<uint16_t> t(320, 999);
    // The answer is the number of entries, 2r + 1 cut to a whole number: 11 for r = 5 and 102 for
    // 50.5. For 160 it would be 321, but stops at the picture's width of 320.
    EXPECT_EQ(tabla_cilindro(t.data(), 5), 11);
    // The same curve as the lens at its middle row: for n = 2, acos(3/5) x 10 / pi = 2.95, cut to
    // 2.
    const uint16_t esperado[] = {0, 2, 2, 3, 4, 5, 5, 6, 7, 7, 10};
    for (int n = 0; n < 11; ++n) EXPECT_EQ(t[n], esperado[n]) << n;
    EXPECT_EQ(t[11], 999);
    EXPECT_EQ(tabla_cilindro(t.data(), 50.5f), 102);
    EXPECT_EQ(tabla_cilindro(t.data(), 160), 320) << "the unread 321st entry is dropped";
    // acos(-159/160) x 320 / pi is about 308.6, cut to 308.
    EXPECT_EQ(t[319], 308);
}

// [SECTION] frames

TEST(Marcos, TableEntriesOnTheFarEdgeReadTheEdgePixel) {
    arranca(en_grises(Modo::Texto));
    const auto src = patron();
    auto s = [&](int x, int y) { return src[y * 320 + x]; };
    // A 4 x 4 square in the bottom-right corner whose every entry names the
    // far edge: column 320 runs on into the next row, except on the last.
    const rectangulo b{316, 196, 320, 200};
    // Entry 4 names column 316 + 4 = 320. On row 196 that address is pixel (0, 197); on row 199 it
    // would be the byte after the last of the picture, so the edge pixel is read instead.
    auto d = marco(esfera, std::vector<uint16_t>(16, 4), b);
    EXPECT_EQ(d[196 * 320 + 318], s(0, 197));
    EXPECT_EQ(d[199 * 320 + 317], s(319, 199));
    // In a square 4 wide, entry 16 is column 0 of row 4, that is row 196 + 4 = 200, one below the
    // picture.
    d = marco(giro, std::vector<uint16_t>(16, 16), b);
    EXPECT_EQ(d[197 * 320 + 316], s(316, 199)) << "row 200 is not there";
    // Here the table holds row offsets, so 4 names row 200 and row 199 is read.
    d = marco(cilindro_horizontal, std::vector<uint16_t>(4, 4), b);
    EXPECT_EQ(d[198 * 320 + 318], s(318, 199));
    // Here it holds column offsets, and the pixel checked lies on the last row, where column 320
    // has no next row to run into.
    d = marco(cilindro_vertical, std::vector<uint16_t>(4, 4), b);
    EXPECT_EQ(d[199 * 320 + 316], s(319, 199));
    // Outside the square the destination is the source.
    for (int y = 196; y < 200; ++y)
        for (int x = 316; x < 320; ++x) d[y * 320 + x] = src[y * 320 + x];
    // The loop has just put the source back inside the square, so any difference left lies outside
    // it.
    EXPECT_EQ(diferencias(d, src), "");
}

// Each entry a of the disc's table names pixel (a mod width, a div width)
// of the square: the same bytes with the vector path and without, for
// squares of widths across its sixteen-pixel steps, turned and not, and
// at the bottom edge, where the plain code reads.
TEST(Marcos, TheDiscTakesThePixelEachEntryNames) {
    arranca(en_grises(Modo::Texto));
    const auto src = patron();
    struct Caso {
        rectangulo b;
        float r;
        int grados;
    };
    // The widths are 181, 37, 32 and 50: one exact multiple of sixteen and three that leave 5, 5
    // and 2 pixels over. Each r is half its width, so table and square match.
    const Caso casos[] = {{{70, 10, 251, 191}, 90.5f, 45}, {{3, 5, 40, 42}, 18.5f, 200}, {{20, 30, 52, 62}, 16, 0},
                          {{250, 150, 300, 200}, 25, 90}};
    prueba::con_y_sin_vectores([&] {
        for (const Caso& c : casos) {
            const auto t = giro_de(c.r, c.grados);
            const int ancho = c.b.x2 - c.b.x1;
            std::vector<uint8_t> esperada = src;
            for (int i = 0; i < c.b.alto(); ++i)
                for (int j = 0; j < ancho; ++j) {
                    // With a width of 37, entry 40 means column 3 of row 1 of the square.
                    const int a = t[static_cast<size_t>(i * ancho + j)];
                    esperada[(c.b.y1 + i) * 320 + c.b.x1 + j] =
                        static_cast<uint8_t>(lee_xy(c.b.x1 + a % ancho, c.b.y1 + a / ancho, src.data()));
                }
            EXPECT_EQ(diferencias(marco(giro, t, c.b), esperada), "") << c.b.x1 << "," << c.b.y1;
        }
    });
}

// [SECTION] the frame loop

TEST(Efectos, FrameFollowsThePointerClampedInsideThePicture) {
    struct Caso {
        const char* que;
        efecto_op efecto;
        rectangulo sel;
        std::string guion;
        marco_op op;
        // Table and banda describe the frame expected last. marco draws it directly, without
        // pointer or loop.
        std::vector<uint16_t> tabla;
        rectangulo banda;
    };
    // The disc and the lens take r from half the selection's width and ignore its height for the
    // size: 100 x 60 gives r = 50 and a square of 100. The vertical band also takes r from the
    // width, the horizontal one from the height, and each keeps the selection's other side as its
    // length.
    const Caso casos[] = {
        {"disc, first frame", anima_rotacion, {0, 0, 100, 60}, "key a\n", giro, giro_de(50, 45), {0, 0, 100, 100}},
        {"disc", anima_rotacion, {0, 0, 100, 60}, mueve(150, 100) + "key a\n", giro, giro_de(50, 45),
         {100, 50, 200, 150}},
        {"lens at the top-left corner", anima_esfera, {10, 0, 70, 50}, mueve_pantalla(0, 0) + "key a\n", esfera,
         esfera_de(30), {0, 0, 60, 60}},
        {"lens at the bottom-right corner", anima_esfera, {10, 0, 70, 50}, mueve_pantalla(639, 479) + "key a\n", esfera,
         esfera_de(30), {260, 140, 320, 200}},
        {"lens on the left edge", anima_esfera, {10, 0, 70, 50}, mueve(10, 150) + "key a\n", esfera, esfera_de(30),
         {0, 120, 60, 180}},
        {"vertical band, top trunc(r) above", anima_cilindrov, {0, 0, 60, 50}, mueve(100, 100) + "key a\n",
         cilindro_vertical, cilindro_de(30), {70, 70, 130, 120}},
        {"horizontal band at the bottom", anima_cilindroh, {0, 0, 200, 40}, mueve(50, 190) + "key a\n",
         cilindro_horizontal, cilindro_de(20), {30, 160, 230, 200}},
    };
    for (const Caso& c : casos) {
        const Corrida k = corre(c.efecto, c.sel, c.guion);
        // The whole destination is compared. It began filled with 1, so the frame must also have
        // copied the source around the band.
        EXPECT_EQ(diferencias(k.dst, marco(c.op, c.tabla, c.banda)), "") << c.que;
        EXPECT_EQ(k.tecla, 'a') << c.que << ": the key must stay for the next reader";
    }
}

TEST(Efectos, EndOnTheMiddleButtonOrAKey) {
    for (efecto_op e : {anima_rotacion, anima_esfera, anima_cilindrov, anima_cilindroh}) {
        // No key is in this script, so the run can end only by the button and must leave nothing
        // waiting.
        const Corrida medio = corre(e, {0, 0, 40, 40}, mueve(100, 100) + "press middle\n");
        EXPECT_EQ(medio.tecla, -1);
        EXPECT_NE(diferencias(medio.dst, std::vector<uint8_t>(64000, 1)), "") << "no frame drawn";
        const Corrida tecla = corre(e, {0, 0, 40, 40}, mueve(100, 100) + "key x\n");
        EXPECT_EQ(tecla.tecla, 'x');
        // Both ways of ending leave the same last frame.
        EXPECT_EQ(diferencias(tecla.dst, medio.dst), "");
    }
}

TEST(Efectos, CylindersDrawNothingUntilThePointerMoves) {
    // The disc draws its first frame without a move; these two must leave the destination as it
    // was, filled with 1.
    for (efecto_op e : {anima_cilindrov, anima_cilindroh})
        EXPECT_EQ(diferencias(corre(e, {0, 0, 40, 40}, "key a\n").dst, std::vector<uint8_t>(64000, 1)), "");
}

TEST(Efectos, ButtonsChangeTheStrengthWithinTheRange) {
    // p places the effect and q moves it one pixel to the right after the buttons. The move forces
    // a last frame with the final strength, and the expected bands are therefore placed around
    // (121, 90).
    const std::string p = mueve(120, 90), q = mueve(121, 90);
    struct Caso {
        const char* que;
        efecto_op efecto;
        rectangulo sel;
        std::string botones;
        // One beep for each press that is refused; accepted presses stay silent.
        int pitidos;
        marco_op op;
        std::vector<uint16_t> tabla;
        rectangulo banda;   // the last frame, drawn at q
    };
    // A press turns the disc by 2 degrees from 45, or changes r by 5 in the others. The vertical
    // band 300 wide starts at r = 150 and goes to 155 and 160; 165 would need 330 columns, so the
    // third press is refused and the last frame keeps 160.
    const Caso casos[] = {
        {"disc: left turns 2 degrees on", anima_rotacion, {0, 0, 60, 60}, "press left\n", 0, giro, giro_de(30, 47),
         {91, 60, 151, 120}},
        {"disc: right turns back", anima_rotacion, {0, 0, 60, 60}, "press left\npress right\n", 0, giro,
         giro_de(30, 45), {91, 60, 151, 120}},
        {"lens: r 12 -> 7 -> 2, then 0 or less is refused", anima_esfera, {0, 0, 24, 24},
         "press left\npress left\npress left\n", 1, esfera, esfera_de(2), {119, 88, 123, 92}},
        {"lens: r 85 -> 90, then a side of 190 is refused", anima_esfera, {0, 0, 170, 24},
         "press right\npress right\n", 1, esfera, esfera_de(90), {31, 0, 211, 180}},
        {"vertical: up to the whole width, no further", anima_cilindrov, {0, 0, 300, 100},
         "press right\npress right\npress right\n", 1, cilindro_vertical, cilindro_de(160), {0, 0, 320, 100}},
        {"vertical: r 4 - 5 is refused", anima_cilindrov, {0, 0, 8, 100}, "press left\n", 1, cilindro_vertical,
         cilindro_de(4), {117, 86, 125, 186}},
        {"horizontal: up to the whole height, no further", anima_cilindroh, {0, 0, 200, 190},
         "press right\npress right\n", 1, cilindro_horizontal, cilindro_de(100), {21, 0, 221, 200}},
    };
    for (const Caso& c : casos) {
        // The buttons must lie between p and q: only a move after them brings the frame the table
        // describes.
        const Corrida k = corre(c.efecto, c.sel, p + c.botones + q + "key a\n");
        EXPECT_EQ(k.pitidos, c.pitidos) << c.que;
        EXPECT_EQ(diferencias(k.dst, marco(c.op, c.tabla, c.banda)), "") << c.que;
    }
}

TEST(Efectos, RefusedSelections) {
    struct Caso {
        const char* que;
        efecto_op efecto;
        rectangulo sel;
    };
    // A selection counts as empty when either side is zero, even the side that does not set the
    // radius. The last two are one pixel wider than the 181 accepted below.
    const Caso casos[] = {
        {"empty disc", anima_rotacion, {10, 10, 10, 50}},   {"empty lens", anima_esfera, {10, 10, 50, 10}},
        {"empty vertical", anima_cilindrov, {10, 10, 10, 50}}, {"empty horizontal", anima_cilindroh, {10, 10, 50, 10}},
        {"disc 182 wide", anima_rotacion, {0, 0, 182, 50}},   {"lens 182 wide", anima_esfera, {100, 0, 282, 50}},
    };
    for (const Caso& c : casos) {
        // One key: a frame loop would leave it unread, the refusal waits for it.
        const Corrida k = corre(c.efecto, c.sel, "key x\n");
        EXPECT_EQ(diferencias(k.dst, std::vector<uint8_t>(64000, 1)), "") << c.que;
        EXPECT_FALSE(k.hecho) << c.que;
        // Together with the untouched destination and the false answer, this separates a refusal
        // from a loop that merely stopped at the key.
        EXPECT_EQ(k.tecla, -1) << c.que << ": the refusal took its key";
        // Counts white pixels over a space of 23 characters of 8 x 8. More than 100 show that some
        // text is there, without fixing its wording.
        int texto = 0;
        for (int x = 15; x < 15 + 8 * 23; ++x)
            for (int y = 464; y < 472; ++y) texto += getpixel(x, y) == BLANCO;
        EXPECT_GT(texto, 100) << c.que << ": no message on the message line";
    }
    // The largest side accepted: r is 90.5 and the square covers 181 x 181. The script has no
    // move, so this is the first frame.
    const Corrida k = corre(anima_esfera, {0, 0, 181, 50}, "key a\n");
    EXPECT_EQ(diferencias(k.dst, marco(esfera, esfera_de(90.5f), {0, 0, 181, 181})), "") << "181 is still a lens";
}
