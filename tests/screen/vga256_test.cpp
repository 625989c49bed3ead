// 256-colour routines: the banked picture display, blocks of 320-wide
// buffers and the 320 x 200 screen pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "image/leerform.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"
#include "palette/colores.h"
#include "screen/vga256.h"

using namespace prueba;

namespace {

// Reads video memory directly at 640 bytes a row, so the checks do not depend on which bank is
// selected.
uint8_t punto(long x, long y) { return vga().linear()[y * 640 + x]; }

}  // namespace

TEST(ShowVEV256, CopiesEveryRowAcrossTheBankBoundaries) {
    // From 26 the picture covers rows 26 to 225 and touches banks 0 to 2; from 253 it covers rows
    // 253 to 452 and banks 2 to 4.
    for (int posy : {26, 253}) {
        arranca({.modo = Modo::C256});
        const auto pic = patron(posy);
        // A bank chosen beforehand must still be selected after the drawing, in the second window
        // too.
        setbank1(3);
        showVEV256(16, posy, pic.data());
        EXPECT_EQ(getbank(), 3);
        EXPECT_EQ(vga().window(1), 3);
        for (int r = 0; r < 200; ++r)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(punto(16 + x, posy + r), pic[r * 320 + x]) << "row " << posy + r << " x " << 16 + x;
        // The picture fills columns 16 to 335, so these are the neighbours just left of its first
        // row and just right of its last.
        EXPECT_EQ(punto(15, posy), 0);
        EXPECT_EQ(punto(336, posy + 199), 0);
    }
}

TEST(ShowVEV256, SplitRowsLandInBothBanks) {
    // Row 102 from x = 16 is 240 bytes at bank 0 offset 65296 and 80 at bank 1
    // offset 0; row 307 is 112 bytes in bank 2 and 208 in bank 3.
    arranca({.modo = Modo::C256});
    const auto pic = patron(1);
    TIPOVGA = 1;
    showVEV(16, 26, pic.data());
    setbank1(0);
    // Screen row 102 is picture row 102 - 26 = 76. `peekb` sees only the selected bank, hence the
    // `setbank1` before each stretch.
    for (int i = 0; i < 240; ++i) ASSERT_EQ(peekb(0xA000, static_cast<uint16_t>(65296 + i)), pic[76 * 320 + i]) << i;
    setbank1(1);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(peekb(0xA000, static_cast<uint16_t>(i)), pic[76 * 320 + 240 + i]) << i;

    showVEV(16, 253, pic.data());
    setbank1(2);
    // Row 307 starts at 307 * 640 + 16 = 196496, which is offset 65424 of bank 2 and leaves 112
    // bytes before bank 3. It is picture row 307 - 253 = 54.
    for (int i = 0; i < 112; ++i) ASSERT_EQ(peekb(0xA000, static_cast<uint16_t>(65424 + i)), pic[54 * 320 + i]) << i;
    setbank1(3);
    for (int i = 0; i < 208; ++i) ASSERT_EQ(peekb(0xA000, static_cast<uint16_t>(i)), pic[54 * 320 + 112 + i]) << i;
}

TEST(SetBank1, MovesBothWindows) {
    arranca({.modo = Modo::C256});
    setbank1(4);
    EXPECT_EQ(vga().window(0), 4);
    EXPECT_EQ(vga().window(1), 4);
    EXPECT_EQ(getbank(), 4);
}

TEST(GetPant, PacksTheRectangle) {
    const auto pic = patron(2);
    // The filler value shows up any byte written past the packed rectangle.
    std::vector<uint8_t> dest(64000, 0xEE);
    // The right and bottom limits are exclusive: columns 10 to 29 by rows 20 to 24 make 20 * 5 =
    // 100 bytes.
    EXPECT_EQ(getpant(pic.data(), 10, 20, 30, 25, dest.data()), 100u);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 20; ++c) ASSERT_EQ(dest[r * 20 + c], pic[(20 + r) * 320 + 10 + c]);
    EXPECT_EQ(dest[100], 0xEE);

    // Outside the picture nothing is read or counted.
    EXPECT_EQ(getpant(pic.data(), 310, 195, 330, 210, dest.data()), 50u);
    // Clipping leaves columns 310 to 319 and rows 195 to 199. The rows are packed at the clipped
    // width of 10, so byte 49 is the picture's last pixel.
    EXPECT_EQ(dest[0], pic[195 * 320 + 310]);
    EXPECT_EQ(dest[49], pic[199 * 320 + 319]);
    // A left limit beyond the right one yields nothing; the limits are not swapped.
    EXPECT_EQ(getpant(pic.data(), 30, 20, 10, 25, dest.data()), 0u);
}

TEST(Scroll, ShiftsAndFillsTheUncoveredStrip) {
    // The uncovered strip is filled with this global, so it is fixed here whatever an earlier test
    // left in it.
    CLARO = 7;
    const auto pic = patron(3);
    struct Caso {
        int8_t sentido;
        int dx, dy;   // where pixel (x, y) comes from: (x + dx, y + dy)
    };
    const int n = 10;
    // Directions 0 to 3 move the picture left, up, right and down. With 0, pixel 0 comes from
    // column 10 and columns 310 to 319 are filled.
    for (const Caso c : {Caso{0, n, 0}, Caso{1, 0, n}, Caso{2, -n, 0}, Caso{3, 0, -n}}) {
        auto b = pic;
        scroll(b.data(), c.sentido, n);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int sx = x + c.dx, sy = y + c.dy;
                const bool dentro = sx >= 0 && sx < 320 && sy >= 0 && sy < 200;
                ASSERT_EQ(b[y * 320 + x], dentro ? pic[sy * 320 + sx] : CLARO)
                    << "sentido " << int(c.sentido) << " at " << x << "," << y;
            }
    }
    // Any other direction tried must leave the buffer as it was.
    for (int8_t otro : {int8_t{4}, int8_t{-1}}) {
        auto b = pic;
        scroll(b.data(), otro, n);
        EXPECT_EQ(b, pic);
    }
}

TEST(Pixel256, StaysOnThe320x200Screen) {
    arranca();
    video(0x13);
    struct Caso {
        int x, y;
        long desp;   // -1: nothing written
    };
    // The offset is y * 320 + x, so (319, 199) gives 63999. Unclipped, (320, 0) would land on the
    // first pixel of row 1.
    const Caso casos[] = {{0, 0, 0}, {319, 199, 63999}, {320, 0, -1}, {-1, 5, -1}, {5, 200, -1}, {5, -1, -1}};
    for (const Caso& c : casos) {
        // The whole 64 KiB is compared, so a stray write below the last visible row, such as 64005
        // for (5, 200), is caught too.
        std::vector<uint8_t> antes(vga().linear(), vga().linear() + 65536);
        putpixel256(c.x, c.y, 0x5C);
        for (long i = 0; i < 65536; ++i)
            ASSERT_EQ(vga().linear()[i], i == c.desp ? 0x5C : antes[static_cast<size_t>(i)]) << c.x << "," << c.y;
        if (c.desp >= 0) {
            EXPECT_EQ(getpixel256(c.x, c.y), 0x5C);
        }
    }
}

TEST(Image256, BlocksRoundTripWithTransparencyAndClipping) {
    arranca();
    video(0x13);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) putpixel256(x, y, static_cast<uint8_t>((x * 3 + y) % 5));
    // Corners may come in either order. The size is 30 * 20 pixels plus a header of 4 bytes, which
    // holds the rows and then the columns as little-endian words.
    EXPECT_EQ(imagesize256(40, 30, 10, 10), 604u);
    std::vector<uint8_t> bloque(imagesize256(10, 10, 40, 30));
    getimage256(10, 10, 40, 30, bloque.data());
    EXPECT_EQ(bloque[0] | bloque[1] << 8, 20);
    EXPECT_EQ(bloque[2] | bloque[3] << 8, 30);

    // The pattern holds only 0 to 4, so a 9 can only be background.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) putpixel256(x, y, 9);
    putimage256(100, 50, bloque.data());
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 30; ++j) {
            const uint8_t v = static_cast<uint8_t>(((10 + j) * 3 + 10 + i) % 5);
            // `putimage256` treats 0 as transparent, so the background shows through there.
            ASSERT_EQ(getpixel256(100 + j, 50 + i), v == 0 ? 9 : v) << i << "," << j;
        }

    // Near the right edge nothing wraps into the next row.
    putallimage256(300, 0, bloque.data());
    for (int i = 0; i < 20; ++i) {
        // Only 20 of the 30 columns fit, yet each source row still advances by 30.
        for (int j = 0; j < 20; ++j) ASSERT_EQ(getpixel256(300 + j, i), bloque[4 + i * 30 + j]);
        // The ten columns cut off would otherwise appear at the start of the next row.
        for (int j = 0; j < 10; ++j) ASSERT_EQ(getpixel256(j, i + 1), 9) << "wrapped at row " << i;
    }
}

TEST(Image256, CountsAreSignedLowBytes) {
    arranca();
    video(0x13);
    // The fill also sets the high bytes of both counts to 1. Read as whole words they would be 266
    // rows and 456 columns, and pixels of value 1 would be drawn.
    std::vector<uint8_t> bloque(4 + 200 * 10, 1);
    bloque[0] = 10;
    bloque[2] = 200;   // -56 columns: nothing is drawn
    putallimage256(0, 0, bloque.data());
    EXPECT_EQ(getpixel256(0, 0), 0);
}
