// Screen blocks: sizes, round trips, operations, clipping, refusals.
#include <algorithm>
#include <climits>

#include "bgi_fixture.h"
#include "tests/support/vectores.h"

using namespace bgitest;

namespace {

// These tests copy pixel blocks off and onto the screen and compare the result with what was
// painted. A usual case fills an area with colours computed from the coordinates, captures it into
// a buffer with guard bytes at its end, puts it back elsewhere, and then reads single pixels,
// counts a colour or compares the whole screen. The later tests cover drawings held until
// something touches the screen, which share one run counter, and the rows each drawing reports as
// changed. Parameterised tests get their driver from the fixture, while the driver mismatch test
// starts its drivers itself.
class Image : public BothDrivers {};

// A busy picture of every colour of the mode in the rectangle.
void paint(int x0, int y0, int x1, int y1) {
    // The mask works because the highest colour is 15 or 255, all low bits set. Pixel (1, 1) gives
    // 7 + 13 + 0 = 20, which is colour 4 in 16 colours and 20 in 256. Several tests repeat this
    // formula for their expected values, so it must change in all of them together.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) putpixel(x, y, (x * 7 + y * 13 + (x ^ y)) & getmaxcolor());
}

// Marks bytes that nothing should write. In 256 colours a real pixel may have this value too, so
// it proves something only where no pixel belongs.
constexpr uint8_t kCanary = 0xA5;

// The returned block is 16 bytes longer than imagesize says. A caller that needs the exact length
// has to ask imagesize again, not use size().
std::vector<uint8_t> grab(int l, int t, int r, int b) {
    const unsigned n = imagesize(l, t, r, b);
    std::vector<uint8_t> block(n + 16, kCanary);
    getimage(l, t, r, b, block.data());
    for (size_t i = n; i < block.size(); ++i) EXPECT_EQ(block[i], kCanary) << "getimage wrote past imagesize";
    return block;
}

}  // namespace

TEST_P(Image, RoundTripsOfOddSizes) {
    std::vector<std::pair<int, int>> sizes = {{1, 1}, {33, 33}, {2, 7}, {81, 301}, {160, 120}};
    for (int w = 3; w <= 17; ++w) sizes.push_back({w, 16});   // every tail of a packed row
    // Target columns 300 and 301 put the same block at an even and an odd position, which matters
    // when two pixels share a byte. The widest source ends at column 164, so source and target
    // don't overlap.
    for (auto [w, h] : sizes)
        for (int to : {300, 301}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " to " << to);
            cleardevice();
            paint(5, 5, 5 + w - 1, 5 + h - 1);
            const auto block = grab(5, 5, 5 + w - 1, 5 + h - 1);
            putimage(to, 100, block.data(), COPY_PUT);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(getpixel(to + x, 100 + y), getpixel(5 + x, 5 + y)) << x << "," << y;
            // The pixels just right of and just below the block must keep the background, so a
            // width or height one too large shows here.
            EXPECT_EQ(getpixel(to + w, 100), 0u);
            EXPECT_EQ(getpixel(to, 100 + h), 0u);
        }
    // Corners in any order describe the same block.
    EXPECT_EQ(imagesize(40, 30, 10, 20), imagesize(10, 20, 40, 30));
}

TEST_P(Image, SizeLimitOfSixteenBits) {
    // A full screen of 640 x 480 needs 153600 bytes of pixels even at two pixels a byte, so the
    // 16-bit size gives 0xFFFF for too big.
    EXPECT_EQ(imagesize(0, 0, getmaxx(), getmaxy()), 0xFFFFu);
    // The span between these corners doesn't fit an int, so the width can't be worked out in plain
    // int arithmetic.
    EXPECT_EQ(imagesize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0xFFFFu);
    // Far smaller than a screen on purpose: getimage has to refuse before it writes its first
    // byte.
    std::vector<uint8_t> block(64, kCanary);
    getimage(0, 0, getmaxx(), getmaxy(), block.data());
    for (uint8_t b : block) EXPECT_EQ(b, kCanary) << "a block too big stores nothing";
    // The largest strip of a full-width window still fits.
    EXPECT_LT(imagesize(0, 0, 127, 479), 0xFFFFu);
}

TEST_P(Image, PutOperations) {
    const int maxc = getmaxcolor();
    // 0x5 over 0x3 meets all four pairs of source and screen bits: 0101 and 0011 give 6 for XOR, 7
    // for OR and 1 for AND. 0xA gives 9, 0xB and 2. NOT ignores the screen and depends on the
    // mode: the inverse of 5 is 10 in 16 colours and 250 in 256.
    putpixel(0, 0, 0x5);
    putpixel(1, 0, 0xA);
    const auto block = grab(0, 0, 1, 0);
    struct Case {
        int op;
        unsigned under;
        unsigned expect0, expect1;
    };
    const Case cases[] = {
        {COPY_PUT, 0x3, 0x5, 0xA},
        {XOR_PUT, 0x3, 0x5 ^ 0x3, 0xA ^ 0x3},
        {OR_PUT, 0x3, 0x5 | 0x3, 0xA | 0x3},
        {AND_PUT, 0x3, 0x5 & 0x3, 0xA & 0x3},
        {NOT_PUT, 0x3, ~0x5u & unsigned(maxc), ~0xAu & unsigned(maxc)},
    };
    for (const Case& c : cases) {
        // The pixels underneath are set again for each operation, because the one before left its
        // result there.
        putpixel(100, 50, c.under);
        putpixel(101, 50, c.under);
        putimage(100, 50, block.data(), c.op);
        EXPECT_EQ(getpixel(100, 50), c.expect0) << "op " << c.op;
        EXPECT_EQ(getpixel(101, 50), c.expect1) << "op " << c.op;
    }
    // XOR twice restores the screen.
    paint(200, 200, 240, 230);
    const auto before = screen();
    const auto big = grab(10, 10, 50, 40);
    putimage(200, 200, big.data(), XOR_PUT);
    putimage(200, 200, big.data(), XOR_PUT);
    EXPECT_EQ(screen(), before);
}

TEST_P(Image, ClippedAtTheEdges) {
    paint(0, 0, 39, 39);
    const auto block = grab(0, 0, 39, 39);
    cleardevice();
    // Block pixel (10, 20) lands on screen pixel (0, 0). Its value is 70 + 260 + 30 = 360, which
    // masks to 8 in 16 colours and 104 in 256.
    putimage(-10, -20, block.data(), COPY_PUT);
    EXPECT_EQ(getpixel(0, 0), 0u + ((10 * 7 + 20 * 13 + (10 ^ 20)) & getmaxcolor()));
    // Here only the first six rows and columns fit, so block pixel (5, 5), value 100, lands on the
    // last pixel of the screen.
    putimage(getmaxx() - 5, getmaxy() - 5, block.data(), COPY_PUT);
    EXPECT_EQ(getpixel(getmaxx(), getmaxy()), 0u + ((5 * 7 + 5 * 13 + (5 ^ 5)) & getmaxcolor()));
    // Adding the block's size to INT_MAX would overflow an int. These two calls have no
    // expectation of their own; they have to return without trouble.
    putimage(INT_MIN, INT_MAX, block.data(), COPY_PUT);
    putimage(INT_MAX, INT_MIN, block.data(), XOR_PUT);
    // A block taken partly off the screen reads colour 0 there.
    paint(0, 0, 9, 9);
    // The block begins five pixels outside the screen, so its pixel (5, 5) is screen pixel (0, 0)
    // and its pixel (6, 6) is (1, 1).
    const auto edge = grab(-5, -5, 4, 4);
    cleardevice();
    putimage(100, 100, edge.data(), COPY_PUT);
    EXPECT_EQ(getpixel(100, 100), 0u);
    EXPECT_EQ(getpixel(105, 105), 0u);   // colour of (0, 0)
    EXPECT_EQ(getpixel(106, 106), 0u + ((7 + 13) & getmaxcolor()));
}

TEST(BgiImage, BlocksOfTheOtherDriverOrCorruptOnesAreIgnored) {
    struct Case {
        Drv from, to;
    };
    for (const Case& c : {Case{Drv::Vga16, Drv::Svga256}, Case{Drv::Svga256, Drv::Vga16}}) {
        SCOPED_TRACE(drv_name(c.from) + " -> " + drv_name(c.to));
        ASSERT_EQ(start(c.from), grOk);
        paint(0, 0, 32, 32);
        const auto block = grab(0, 0, 32, 32);
        ASSERT_EQ(start(c.to), grOk);
        putimage(10, 10, block.data(), COPY_PUT);
        // A refused block leaves the new screen entirely colour 0, so one count over the whole
        // screen is enough.
        EXPECT_EQ(count_of(0), (getmaxx() + 1) * (getmaxy() + 1));
    }
    ASSERT_EQ(start(Drv::Svga256), grOk);
    paint(0, 0, 32, 32);
    auto block = grab(0, 0, 32, 32);
    cleardevice();
    // One flipped bit in any of the eight header bytes must be enough for a refusal. The screen
    // isn't cleared between rounds, since no round may draw on it.
    for (size_t byte = 0; byte < 8; ++byte) {
        auto bad = block;
        bad[byte] ^= 0x40;
        putimage(10, 10, bad.data(), COPY_PUT);
        EXPECT_EQ(count_of(0, 0, 0, 100, 100), 101 * 101) << "header byte " << byte;
    }
    putimage(10, 10, nullptr, COPY_PUT);
    // The block is intact here, so the operation alone is the reason to refuse it.
    putimage(10, 10, block.data(), 7);
    EXPECT_EQ(count_of(0, 0, 0, 100, 100), 101 * 101) << "unknown operation";
}

TEST_P(Image, ABlockIsPutOnlyWhenItFitsTheSizeGiven) {
    paint(0, 0, 40, 30);
    const auto block = grab(0, 0, 40, 30);
    const unsigned n = imagesize(0, 0, 40, 30);
    // The 41 x 31 block takes 8 + 31 * 21 = 659 bytes in 16 colours and 8 + 31 * 41 = 1279 in 256.
    // One byte less is refused, as are a bare header of 8 bytes and no bytes at all.
    struct Case {
        unsigned size;
        bool put;
    } cases[] = {{n, true}, {n + 100, true}, {n - 1, false}, {8, false}, {0, false}};
    for (const Case& c : cases) {
        cleardevice();
        // Exactly the bytes given, so that a read past them is caught.
        std::vector<uint8_t> given(block.begin(), block.begin() + std::min<size_t>(c.size, n));
        // With size n + 100 the buffer still holds just n bytes, so putimage must not read as many
        // as the size allows.
        putimage(100, 100, given.data(), COPY_PUT, c.size);
        // 280 + 390 + 54 = 724, which is 4 in 16 colours and 212 in 256.
        const unsigned corner = (40 * 7 + 30 * 13 + (40 ^ 30)) & getmaxcolor();   // never 0
        EXPECT_EQ(getpixel(140, 130), c.put ? corner : 0u) << "size " << c.size;
        if (!c.put) {
            // A refusal is all or nothing: not even the first rows may be drawn.
            EXPECT_EQ(count_of(0), (getmaxx() + 1) * (getmaxy() + 1)) << "size " << c.size;
        }
    }
}

// The block layout, row by row: 16 colours two pixels a byte (left pixel
// high), 256 colours a byte each; pixelimage makes the block of pixels held
// anywhere, getpixels and putpixels move them out and in, clipped.
namespace {

// Blocks of widths across the packing's steps (the vector loop takes 64
// pixels), their bytes read pixel by pixel, put back, made from pixels.
void block_layout() {
    const bool packed = getmaxcolor() == 15;
    // 81 and 127 leave 17 and 63 pixels after one step of 64, and 130 leaves 2 after two steps.
    // Odd widths end in half a byte when packed.
    for (int w : {1, 15, 16, 17, 31, 32, 33, 47, 64, 81, 127, 130}) {
        SCOPED_TRACE(w);
        cleardevice();
        paint(3, 7, 3 + w - 1, 7 + 4);
        const auto block = grab(3, 7, 3 + w - 1, 7 + 4);
        // An odd width rounds up: 17 packed pixels take 9 bytes, and each row starts on a new
        // byte.
        const size_t rb = packed ? static_cast<size_t>(w + 1) / 2 : static_cast<size_t>(w);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixels follow the 8-byte header. At width 17 in 16 colours, pixel (5, 1) is in
                // byte 8 + 9 + 2 = 19, in its low half.
                const uint8_t b = block[8 + static_cast<size_t>(y) * rb + static_cast<size_t>(packed ? x / 2 : x)];
                const unsigned v = !packed ? b : (x & 1) ? (b & 0x0F) : (b >> 4);
                ASSERT_EQ(v, getpixel(3 + x, 7 + y)) << x << "," << y;
            }
        putimage(141, 20, block.data(), COPY_PUT);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(getpixel(141 + x, 20 + y), getpixel(3 + x, 7 + y)) << x << "," << y;
        // One byte a pixel in both modes, unlike the block.
        std::vector<uint8_t> px(static_cast<size_t>(w) * 5);
        getpixels(3, 7, 3 + w - 1, 7 + 4, px.data());
        std::vector<uint8_t> made(block.size(), kCanary);
        pixelimage(w, 5, px.data(), static_cast<size_t>(w), getmaxcolor(), made.data());
        // The comparison includes the header, so pixelimage has to produce what getimage does byte
        // for byte.
        EXPECT_TRUE(std::equal(made.begin(), made.begin() + imagesize(0, 0, w - 1, 4), block.begin()));
        EXPECT_EQ(made[imagesize(0, 0, w - 1, 4)], kCanary);
        // The block of the other driver is its own size.
        std::vector<uint8_t> otro(imagesize(0, 0, w - 1, 4) * 2 + 16, kCanary);
        pixelimage(w, 5, px.data(), static_cast<size_t>(w), packed ? 255 : 15, otro.data());
        // At width 17 the packed block takes 53 bytes and the other 93. The byte after the end
        // must be untouched and the last one written, which fixes the length from both sides.
        const size_t otro_tam = 8 + 5 * (packed ? static_cast<size_t>(w) : static_cast<size_t>(w + 1) / 2);
        EXPECT_EQ(otro[otro_tam], kCanary);
        EXPECT_NE(otro[otro_tam - 1], kCanary);
        putpixels(200, 50, 200 + w - 1, 54, px.data());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(getpixel(200 + x, 50 + y), getpixel(3 + x, 7 + y));
    }
}

}  // namespace

TEST_P(Image, BlockLayoutAndPixelsOutAndIn) {
    prueba::con_y_sin_vectores([] { block_layout(); });
    // Off the screen nothing is read or written; values past the mode's last
    // colour keep only its bits.
    cleardevice();
    const std::vector<uint8_t> blanco(4 * 4, 0xFF);
    // Only columns getmaxx() - 1 and getmaxx() of rows 0 and 1 are on the screen, hence four
    // pixels. In 16 colours 0xFF is stored as 15.
    putpixels(getmaxx() - 1, -2, getmaxx() + 2, 1, blanco.data());
    EXPECT_EQ(count_of(getmaxcolor()), 4);
    std::vector<uint8_t> fuera(4 * 4, kCanary);
    // Only buffer columns 2 and 3 of rows 0 and 1 are on the screen. Index 0 is left of it, 6 is
    // on it and 14 is below it; bytes for pixels outside stay as they were.
    getpixels(-2, getmaxy() - 1, 1, getmaxy() + 2, fuera.data());
    EXPECT_EQ(fuera[0], kCanary);
    EXPECT_EQ(fuera[2 + 4], 0u);
    EXPECT_EQ(fuera[2 + 12], kCanary);
}

// A held drawing runs before anything reads or changes the screen, once;
// holding another runs the first; a new screen forgets it.
namespace {
int veces = 0;
// putpixel touches the screen too, so a count of exactly one also shows that a held drawing
// doesn't set itself off again.
void marca() {
    ++veces;
    putpixel(1, 1, 5);
}
void otra() { putpixel(2, 2, 6); }
}  // namespace

TEST_P(Image, AHeldDrawingRunsBeforeAnythingTouchesTheScreen) {
    // Plain function pointers, so the lambdas capture nothing. Putting 3 over the held 5 shows
    // that the held drawing runs before the new pixel, not after. Index 641 of the frame is pixel
    // (1, 1) at 640 a row.
    struct Caso {
        const char* que;
        void (*toca)();
    } casos[] = {
        {"getpixel", [] { EXPECT_EQ(getpixel(1, 1), 5u); }},
        {"putpixel over it",
         [] {
             putpixel(1, 1, 3);
             EXPECT_EQ(getpixel(1, 1), 3u);
         }},
        {"bar", [] { bar(0, 0, 0, 0); }},
        {"getimage", [] { (void)grab(0, 0, 3, 3); }},
        {"frame", [] { EXPECT_NE(pc::machine().frame().pixels[641], 0u); }},
        {"another held", [] { EXPECT_TRUE(holddrawing(&otra)); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        cleardevice();
        veces = 0;
        ASSERT_TRUE(holddrawing(&marca));
        EXPECT_TRUE(drawingheld(&marca));
        EXPECT_EQ(veces, 0);
        setcolor(2);   // the settings are not the screen
        EXPECT_EQ(veces, 0);
        c.toca();
        EXPECT_EQ(veces, 1);
        EXPECT_FALSE(drawingheld(&marca));
        (void)getpixel(0, 0);
        EXPECT_EQ(veces, 1);
    }
    EXPECT_EQ(getpixel(1, 1), 5u);   // the last case: held first, then `otra`
    EXPECT_EQ(getpixel(2, 2), 6u);
    ASSERT_TRUE(holddrawing(&marca));
    veces = 0;
    // Starting again drops the held drawing without running it, so the counter stays 0 even after
    // the read that follows.
    start(GetParam());
    EXPECT_FALSE(drawingheld(&marca));
    (void)getpixel(1, 1);
    EXPECT_EQ(veces, 0);
}

// Every drawing tells the card which rows it changed (the window then
// redraws those alone): no pixel changes outside the rows it names.
TEST_P(Image, DrawingsNameTheRowsTheyChange) {
    // The cases run in one session, so those that change the line or fill style set a plain one
    // again for the next.
    struct Caso {
        const char* que;
        void (*dibuja)();
    } casos[] = {
        {"line", [] { line(10, 40, 300, 90); }},
        {"steep line", [] { line(400, 300, 410, 100); }},
        {"vertical line", [] { line(50, 20, 50, 200); }},
        {"thick line", [] {
             setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
             line(10, 100, 200, 100);
             setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
         }},
        {"dotted line", [] {
             setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
             line(10, 150, 200, 170);
             setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
         }},
        {"bar", [] { bar(100, 300, 400, 320); }},
        {"patterned bar", [] {
             setfillstyle(HATCH_FILL, 3);
             bar(100, 200, 300, 230);
             setfillstyle(SOLID_FILL, 1);
         }},
        {"circle", [] { circle(300, 240, 50); }},
        {"pieslice", [] { pieslice(615, 400, 0, 360, 19); }},
        {"text", [] { outtextxy(20, 455, "Tiempo = 3.000000"); }},
        {"putpixels", [] {
             const std::vector<uint8_t> px(30 * 4, 9);
             putpixels(5, 470, 34, 473, px.data());
         }},
        {"off the screen", [] { line(-50, -20, 20, 10); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        cleardevice();
        setcolor(getmaxcolor());
        const std::vector<uint8_t> antes(vga().linear(), vga().linear() + 640 * 480);
        // Comes after cleardevice, so that the rows reported belong to the drawing under test
        // alone.
        vga().clear_changed();
        c.dibuja();
        int y0 = 0, y1 = 0;
        if (!vga().changed_rows(&y0, &y1)) continue;   // the whole screen named
        const uint8_t* ahora = vga().linear();
        for (int y = 0; y < 480; ++y) {
            // The range includes both ends. Naming too many rows passes; changing a row outside
            // the range fails.
            if (y >= y0 && y <= y1) continue;
            ASSERT_TRUE(std::equal(ahora + y * 640, ahora + y * 640 + 640, antes.begin() + y * 640)) << "row " << y;
        }
    }
}

BGI_BOTH_DRIVERS(Image);
