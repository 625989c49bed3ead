// Mirrors, transpose and quarter turns: where each source pixel lands, what
// is left untouched, and four quarter turns coming back to the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "geometria_pc.h"
#include "geometry/rota.h"

using namespace geo_test;

namespace {

// In the first test the source holds 0 to 13, so a 250 found in the destination is a pixel the
// operation did not write.
constexpr uint8_t kFondo = 250;   // what the caller left in the destination

using operacion = void (*)(imagenes*, imagenes*);

struct punto_t {
    int x, y;
};

}  // namespace

TEST(Rotaciones, EachPlacesAnAsymmetricSelection) {
    arranca(en_grises(Modo::Texto));
    // The selection (5, 3)-(8, 5): three columns, two rows, six values.
    const int x1 = 5, y1 = 3, x2 = 8, y2 = 5;
    struct Caso {
        const char* que;
        operacion op;
        int dx[6], dy[6];   // where source (j, i) lands, row by row
    };
    // A coordinate that is mirrored counts back from the selection's far edge and so lands near 0;
    // one that is not keeps its buffer position. For rota_90, source (5, 3) goes to column 3, its
    // old row, and to row 8 - 1 - 5 = 2.
    const Caso casos[] = {
        {"espejo_vertical", espejo_vertical, {5, 6, 7, 5, 6, 7}, {1, 1, 1, 0, 0, 0}},
        {"espejo_horizontal", espejo_horizontal, {2, 1, 0, 2, 1, 0}, {3, 3, 3, 4, 4, 4}},
        {"rota_180", rota_180, {2, 1, 0, 2, 1, 0}, {1, 1, 1, 0, 0, 0}},
        {"traspuesta", traspuesta, {3, 3, 3, 4, 4, 4}, {5, 6, 7, 5, 6, 7}},
        {"rota_90", rota_90, {3, 3, 3, 4, 4, 4}, {2, 1, 0, 2, 1, 0}},
        {"rota_270", rota_270, {1, 1, 1, 0, 0, 0}, {5, 6, 7, 5, 6, 7}},
    };
    for (const Caso& c : casos) {
        Registro src(1), dst(2);
        std::vector<uint8_t> pic(64000, 0);
        for (int i = y1; i < y2; ++i)
            for (int j = x1; j < x2; ++j) pic[i * 320 + j] = static_cast<uint8_t>(10 * (i - y1) + (j - x1) + 1);
        src.llena(pic);
        dst.llena(std::vector<uint8_t>(64000, kFondo));
        src.selecciona(x1, y1, x2, y2);
        c.op(&src.r, &dst.r);

        std::vector<uint8_t> esperado(64000, kFondo);
        // n runs through the selection row by row: n = 4 is row 4, column 6, value 12, which
        // rota_90 puts at (4, 1). The rest of esperado stays at kFondo, so a stray write fails
        // too.
        for (int n = 0; n < 6; ++n) esperado[c.dy[n] * 320 + c.dx[n]] = pic[(y1 + n / 3) * 320 + x1 + n % 3];
        EXPECT_EQ(diferencias(dst.pixeles(), esperado), "") << c.que;
    }
}

TEST(Rotaciones, WholePictureCornersAndColumnsPastTheLastRow) {
    arranca(en_grises(Modo::Texto));
    // No selection is made at first: the table below expects the operations to take the whole 320
    // x 200 picture.
    Registro src(1), dst(2);
    src.llena(patron());
    struct Caso {
        const char* que;
        operacion op;
        int dx, dy, sx, sy;   // destination (dx, dy) holds source (sx, sy)
    };
    const Caso casos[] = {
        {"espejo_vertical", espejo_vertical, 5, 0, 5, 199},
        {"espejo_vertical", espejo_vertical, 5, 199, 5, 0},
        {"espejo_horizontal", espejo_horizontal, 319, 7, 0, 7},
        {"rota_180", rota_180, 0, 0, 319, 199},
        {"rota_90", rota_90, 0, 199, 0, 0},
        {"rota_90", rota_90, 0, 0, 199, 0},
        {"rota_90", rota_90, 199, 199, 0, 199},
        {"rota_270", rota_270, 199, 0, 0, 0},
        {"rota_270", rota_270, 0, 0, 0, 199},
        {"traspuesta", traspuesta, 30, 150, 150, 30},
    };
    for (const Caso& c : casos) {
        dst.llena(std::vector<uint8_t>(64000, kFondo));
        c.op(&src.r, &dst.r);
        EXPECT_EQ(dst.px(c.dx, c.dy), src.px(c.sx, c.sy)) << c.que << " at " << c.dx << "," << c.dy;
    }
    // Columns 200 to 319 have no row to go to.
    for (operacion op : {traspuesta, rota_90, rota_270}) {
        dst.llena(std::vector<uint8_t>(64000, kFondo));
        op(&src.r, &dst.r);
        // The source row gives the destination column, and rows end at 199, so the right-hand 120
        // columns must keep the fill.
        for (int y = 0; y < 200; ++y)
            for (int x = 200; x < 320; ++x) ASSERT_EQ(dst.px(x, y), kFondo);
    }
    // A selection wholly right of column 200 places nothing.
    src.selecciona(250, 10, 300, 60);
    // Filled again because the loop above left a turned picture in dst.
    dst.llena(std::vector<uint8_t>(64000, kFondo));
    traspuesta(&src.r, &dst.r);
    EXPECT_EQ(diferencias(dst.pixeles(), std::vector<uint8_t>(64000, kFondo)), "");
}

TEST(Rotaciones, FourQuarterTurnsOfASquareAreTheIdentity) {
    arranca(en_grises(Modo::Texto));
    Registro a(1), b(2);
    const auto pic = patron(11);
    a.llena(pic);
    for (int vuelta = 0; vuelta < 4; ++vuelta) {
        // The two slots swap roles at each turn, so the fourth result is back in a.
        Registro& desde = vuelta % 2 == 0 ? a : b;
        Registro& hacia = vuelta % 2 == 0 ? b : a;
        // The square starts at (0, 0) and is narrower than 200, so a turn maps it onto itself and
        // the cut at column 200 takes nothing away.
        desde.selecciona(0, 0, 120, 120);
        // On the second turn this wipes the original out of a, so the final match can come only
        // from pixels carried through b.
        hacia.llena(std::vector<uint8_t>(64000, kFondo));
        rota_90(&desde.r, &hacia.r);
        // A plain copy would also come back unchanged after four rounds; this check rules it out.
        if (vuelta == 0) {
            EXPECT_NE(hacia.px(0, 0), pic[0]) << "the first turn moved nothing";
        }
    }
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(a.px(x, y), pic[y * 320 + x]) << x << "," << y;
}

TEST(Rotaciones, EverySelectionFollowsThePixelRule) {
    arranca(en_grises(Modo::Texto));
    // Whole blocks, partial blocks and the cut at column 200, checked
    // against the rule pixel by pixel.
    using destino = punto_t (*)(int j, int i, const rectangulo& s, int e);
    struct Caso {
        const char* que;
        operacion op;
        bool hasta_200;
        destino a;
    };
    const Caso casos[] = {
        {"espejo_vertical", espejo_vertical, false,
         [](int j, int i, const rectangulo& s, int) { return punto_t{j, s.y2 - 1 - i}; }},
        {"espejo_horizontal", espejo_horizontal, false,
         [](int j, int i, const rectangulo& s, int) { return punto_t{s.x2 - 1 - j, i}; }},
        {"rota_180", rota_180, false,
         [](int j, int i, const rectangulo& s, int) { return punto_t{s.x2 - 1 - j, s.y2 - 1 - i}; }},
        {"traspuesta", traspuesta, true, [](int j, int i, const rectangulo&, int) { return punto_t{i, j}; }},
        {"rota_90", rota_90, true, [](int j, int i, const rectangulo&, int e) { return punto_t{i, e - 1 - j}; }},
        {"rota_270", rota_270, true, [](int j, int i, const rectangulo& s, int) { return punto_t{s.y2 - 1 - i, j}; }},
    };
    // The third selection crosses column 200: the transpose and quarter turns take its columns 190
    // to 199 and drop the other sixty. The second is the whole picture, the last a 32 x 32 square
    // away from the origin.
    const rectangulo selecciones[] = {{3, 5, 77, 50}, {0, 0, 320, 200}, {190, 7, 260, 199}, {17, 33, 49, 65}};
    Registro src(1), dst(2);
    src.llena(patron(5));
    for (const Caso& c : casos)
        for (const rectangulo& s : selecciones) {
            src.selecciona(s.x1, s.y1, s.x2, s.y2);
            dst.llena(std::vector<uint8_t>(64000, kFondo));
            c.op(&src.r, &dst.r);
            std::vector<uint8_t> esperado(64000, kFondo);
            // rota_90 counts rows from this cut edge, not from the selection's own: with x2 = 260,
            // e is 200, so column 199 goes to row 0 and column 190 to row 9.
            const int e = c.hasta_200 ? std::min(s.x2, 200) : s.x2;
            for (int i = s.y1; i < s.y2; ++i)
                for (int j = s.x1; j < e; ++j) {
                    const punto_t p = c.a(j, i, s, e);
                    esperado[p.y * 320 + p.x] = static_cast<uint8_t>(src.px(j, i));
                }
            EXPECT_EQ(diferencias(dst.pixeles(), esperado), "") << c.que << " on (" << s.x1 << ", " << s.y1 << ")";
        }
}
