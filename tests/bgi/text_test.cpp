// Text in both fonts: glyph pixels, sizes, justification, UTF-8.
#include <climits>

#include "bgi_fixture.h"
#include "platform/bgi_internal.h"
#include "platform/font8x8.h"

using namespace bgitest;

namespace {

// These tests draw text and check it against the font's own bits, against expected boxes and
// against a slow pixel by pixel drawing. Strings are first turned from UTF-8 into one code page
// byte for each character, and widths, positions and glyphs all follow from those codes. The
// bitmap font is checked exactly, while the stroked small font is checked within ranges, because
// scaling rounds. The helpers scan what is on the screen, so a test clears it before it measures
// again.
class Text : public BothDrivers {};

// Bounding box of the pixels of colour c: {minx, miny, maxx, maxy}.
std::array<int, 4> box_of(int c) {
    // The box starts inside out so that the first pixel sets all four sides. If no pixel has the
    // colour it stays that way, and differences of its sides mean nothing, so draw something in
    // that colour first.
    std::array<int, 4> b{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (auto [x, y] : pixels_of(c)) {
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
    }
    return b;
}

// Clear bits must show colour 0, so the cell has to be blank beforehand and the colour must not be
// 0.
void expect_glyph(uint8_t code, int x, int y, int size, int colour) {
    for (int r = 0; r < 8 * size; ++r)
        for (int c = 0; c < 8 * size; ++c) {
            // Bit 7 is the leftmost pixel. At size 4, row 9 and column 6 of the cell come from
            // font row 2 and mask 0x40.
            const bool on = pc::kFont8x8[code][r / size] & (0x80 >> (c / size));
            ASSERT_EQ(getpixel(x + c, y + r), on ? static_cast<unsigned>(colour) : 0u) << "code " << int(code) << " at " << c << "," << r;
        }
}

}  // namespace

TEST(BgiText, Utf8MapsToCodePage437) {
    struct Case {
        const char* text;
        std::vector<uint8_t> codes;
    };
    // Bytes that don't form valid UTF-8 pass through one by one. In the lone lead byte case the z
    // must survive, though 0xE9 announces a longer sequence. A valid character without a code
    // becomes a question mark.
    const Case cases[] = {
        {"Az09", {'A', 'z', '0', '9'}},
        {"áéíóúñÑü¿¡", {0xA0, 0x82, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x81, 0xA8, 0xAD}},
        {"█▲▼☺", {0xDB, 0x1E, 0x1F, 0x01}},
        {"┌─┐│└┘╔═╗", {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9, 0xC9, 0xCD, 0xBB}},
        {"\xDB\xDB\xDB", {0xDB, 0xDB, 0xDB}},   // code page bytes as they are
        {"\x1E\x1F", {0x1E, 0x1F}},
        {"a\xE9z", {'a', 0xE9, 'z'}},           // a lone lead byte
        {"\xC0\x80", {0xC0, 0x80}},             // overlong form
        {"€", {'?'}},                           // not in the code page
        {"°±²", {0xF8, 0xF1, 0xFD}},
    };
    for (const Case& c : cases) EXPECT_EQ(bgi::to_cp437(c.text), c.codes) << c.text;
}

TEST_P(Text, DefaultFontGlyphsAndMagnification) {
    setcolor(9);
    outtextxy(10, 10, "A");
    expect_glyph('A', 10, 10, 1, 9);
    // Five bytes of UTF-8 but two cells, so the second glyph starts at 38.
    outtextxy(30, 10, "é█");
    expect_glyph(0x82, 30, 10, 1, 9);
    expect_glyph(0xDB, 38, 10, 1, 9);
    cleardevice();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 4);
    outtextxy(100, 100, "\x1E");
    expect_glyph(0x1E, 100, 100, 4, 9);
    // At size 4 a cell is 32 pixels square, so two characters are 64 wide.
    EXPECT_EQ(textwidth("ab"), 64);
    EXPECT_EQ(textheight("ab"), 32);
    // Size 0 of the default font is size 1.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    EXPECT_EQ(textwidth("abc"), 24);
    EXPECT_EQ(textheight("abc"), 8);
    EXPECT_EQ(textwidth("ñá"), 16) << "characters, not bytes";
}

TEST_P(Text, DefaultFontJustification) {
    // The text is 16 x 8 pixels. Centring moves it left by 8 or up by 4. Right-justified text ends
    // at column 199, just before x, but bottom-justified text starts at 93 and ends on row 100, y
    // itself.
    struct Case {
        int h, v;
        int left, top;   // where "AB" written at (200, 100) starts
    };
    // clang-format off
    const Case cases[] = {
        {LEFT_TEXT, TOP_TEXT, 200, 100},     {CENTER_TEXT, TOP_TEXT, 192, 100}, {RIGHT_TEXT, TOP_TEXT, 184, 100},
        {LEFT_TEXT, BOTTOM_TEXT, 200, 93},   {LEFT_TEXT, CENTER_TEXT, 200, 96}, {RIGHT_TEXT, BOTTOM_TEXT, 184, 93},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "/" << c.v);
        cleardevice();
        setcolor(2);
        settextjustify(c.h, c.v);
        // Solid blocks fill their cells, so the box of coloured pixels is exactly the box of the
        // text.
        outtextxy(200, 100, "\xDB\xDB");
        EXPECT_EQ(box_of(2), (std::array<int, 4>{c.left, c.top, c.left + 15, c.top + 7}));
    }
}

TEST_P(Text, OuttextAdvancesOnlyWhenLeftJustified) {
    setcolor(4);
    moveto(10, 20);
    outtext("ab");
    // Two characters of 8 pixels move the position from 10 to 26, which is where the next outtext
    // starts.
    EXPECT_EQ(getx(), 26);
    outtext("c");
    EXPECT_EQ(getx(), 34);
    EXPECT_EQ(gety(), 20);
    expect_glyph('c', 26, 20, 1, 4);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    outtext("d");
    EXPECT_EQ(getx(), 34);
}

TEST_P(Text, SmallFontAtOneAndTwoToOne) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 1, 1);
    textsettingstype t{};
    gettextsettings(&t);
    EXPECT_EQ(t.font, SMALL_FONT);
    // setusercharsize replaces the size 0 given to settextstyle, and the settings report that.
    EXPECT_EQ(t.charsize, USER_CHAR_SIZE);
    const char* caption = "Cancel";
    const int w1 = textwidth(caption), h1 = textheight(caption);
    EXPECT_GE(w1, 6 * 5);
    EXPECT_LE(w1, 6 * 8) << "about 7 pixels a character";
    setcolor(1);
    outtextxy(100, 100, "E");
    const auto e1 = box_of(1);
    // Capitals 6 to 8 pixels high, standing below the top by the accent room.
    EXPECT_GE(e1[3] - e1[1] + 1, 6);
    EXPECT_LE(e1[3] - e1[1] + 1, 8);
    EXPECT_GE(e1[1], 101);
    EXPECT_LE(e1[3], 100 + h1);
    EXPECT_GE(e1[0], 100);

    setusercharsize(2, 1, 2, 1);
    // Scaled strokes are rounded to whole pixels, so double size is allowed to be 2 pixels off.
    EXPECT_NEAR(textwidth(caption), 2 * w1, 2);
    EXPECT_NEAR(textheight(caption), 2 * h1, 2);
    cleardevice();
    outtextxy(100, 100, "E");
    const auto e2 = box_of(1);
    EXPECT_NEAR(e2[3] - e2[1], 2 * (e1[3] - e1[1]), 2);
    EXPECT_NEAR(e2[2] - e2[0], 2 * (e1[2] - e1[0]), 2);

    // Right-justified: everything left of x, as the keypad display wants.
    cleardevice();
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    outtextxy(300, 100, "12.5");
    const auto r = box_of(1);
    // The column x itself stays free, as with the bitmap font.
    EXPECT_LT(r[2], 300);
    EXPECT_GE(r[0], 300 - textwidth("12.5"));
    EXPECT_GE(r[1], 100);

    // Accented capitals and marks have strokes of their own above the letter.
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setusercharsize(1, 1, 1, 1);
    cleardevice();
    outtextxy(100, 100, "N");
    const auto n = box_of(1);
    cleardevice();
    outtextxy(100, 100, "Ñ");
    const auto tilde = box_of(1);
    // The tilde reaches higher while the bottom stays put, so the accent neither moves nor shrinks
    // the letter.
    EXPECT_LT(tilde[1], n[1]);
    EXPECT_EQ(tilde[3], n[3]);
}

TEST_P(Text, ClippedAtTheEdges) {
    setcolor(3);
    outtextxy(-4, -4, "\xDB\xDB");
    // Of 16 x 8 solid pixels, four columns and four rows are cut off, leaving 12 x 4.
    EXPECT_EQ(count_of(3), 12 * 4);
    cleardevice();
    outtextxy(getmaxx() - 3, getmaxy() - 3, "\xDB");
    EXPECT_EQ(count_of(3), 16);
    // The drawing calls from here on only have to return. A cell at size 10 is 80 pixels wide, so
    // stepping on from INT_MAX - 5 would overflow an int.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 10);
    outtextxy(INT_MIN, INT_MAX, "xyz");
    outtextxy(INT_MAX - 5, 0, "xyz");
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1000, 1, 1000, 1);
    outtextxy(-100000, -50000, "Huge");
    outtextxy(0, 0, nullptr);
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(10, 10, "up");
    EXPECT_EQ(textwidth(nullptr), 0);
}

// Horizontal bitmap text is written a run of pixels at a time; it must put
// the pixels a square of magnified pixels a set bit puts, clipped alike.
TEST_P(Text, BitmapRunsPutThePixelsOfTheGlyphBits) {
    // A fixed seed gives the same cases on each run, so a failing case number can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short cycle, so they are dropped. n must
        // not be 0.
        return (seed >> 8) % n;
    };
    const int w = getmaxx() + 1, h = getmaxy() + 1;
    for (int caso = 0; caso < 60; ++caso) {
        std::string text;
        // One to twelve bytes from 1 to 255. A zero byte would end the string early.
        for (uint32_t k = 0, n = 1 + next(12); k < n; ++k) text += static_cast<char>(1 + next(255));
        const int size = caso % 4 == 0 ? 1 + static_cast<int>(next(10)) : 1;
        // From 100 pixels before the screen to 99 past its width, so text is cut at either side or
        // misses the screen.
        const int x = static_cast<int>(next(static_cast<uint32_t>(w + 200))) - 100;
        const int y = static_cast<int>(next(static_cast<uint32_t>(h + 200))) - 100;
        // Never 0, which couldn't be told from the background.
        const int colour = 1 + static_cast<int>(next(static_cast<uint32_t>(getmaxcolor())));
        cleardevice();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
        setcolor(colour);
        outtextxy(x, y, text.c_str());
        const std::vector<uint8_t> fast = screen();
        cleardevice();
        // Random bytes can happen to form valid UTF-8, so cells are counted by codes and not by
        // bytes. Both drawings rely on this conversion, so an error in it wouldn't show here.
        const std::vector<uint8_t> codes = bgi::to_cp437(text.c_str());
        for (size_t i = 0; i < codes.size(); ++i)
            for (int r = 0; r < 8 * size; ++r)
                for (int c = 0; c < 8 * size; ++c)
                    if (pc::kFont8x8[codes[i]][r / size] & (0x80 >> (c / size)))
                        putpixel(x + static_cast<int>(i) * 8 * size + c, y + r, colour);
        ASSERT_EQ(fast, screen()) << "case " << caso << " at " << x << "," << y << " size " << size;
    }
}

BGI_BOTH_DRIVERS(Text);
