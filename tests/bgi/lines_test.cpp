// Lines, their styles and widths, rectangles and polylines.
#include <climits>
#include <cstdlib>

#include "bgi_fixture.h"

using namespace bgitest;

namespace {

// Draws lines, rectangles and polylines and compares the lit pixels with exact sets, counts or bit
// patterns. The lit pixels come from pixels_of as a set, and eight_connected walks such a set to
// show that a line has no gaps. A style given to setlinestyle stays in force for the calls after
// it, so its order relative to line matters, while cleardevice keeps the cases apart.
class Lines : public BothDrivers {};

// Searches outwards from the first pixel through the eight neighbours that are in px. A pixel is
// queued only when its insertion into seen is new, so the search ends. The starting pixel itself
// is not looked up in px, so callers check the end points separately.
bool eight_connected(const std::set<std::pair<int, int>>& px, std::pair<int, int> from, std::pair<int, int> to) {
    std::set<std::pair<int, int>> seen{from};
    std::vector<std::pair<int, int>> todo{from};
    while (!todo.empty()) {
        // Copied rather than bound by reference, because pop_back destroys the element.
        auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (px.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second) todo.push_back({x + dx, y + dy});
    }
    return seen.count(to) > 0;
}

}  // namespace

TEST_P(Lines, BothEndPointsAndOnePixelAStep) {
    const int cases[][4] = {
        {10, 10, 10, 10}, {10, 10, 60, 10}, {60, 20, 10, 20}, {30, 5, 30, 90}, {5, 5, 100, 40},
        {100, 40, 5, 90}, {7, 100, 20, 10}, {50, 50, 53, 150}, {200, 200, 100, 199},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << " - " << c[2] << "," << c[3]);
        cleardevice();
        setcolor(9);
        line(c[0], c[1], c[2], c[3]);
        const auto px = pixels_of(9, 0, 0, 260, 260);
        EXPECT_TRUE(px.count({c[0], c[1]}));
        EXPECT_TRUE(px.count({c[2], c[3]}));
        // From (5, 5) to (100, 40) the line moves 95 across and 35 down, so 96 pixels are
        // expected. A staircase with extra corner pixels would be connected but too large.
        EXPECT_EQ(static_cast<int>(px.size()), std::max(std::abs(c[2] - c[0]), std::abs(c[3] - c[1])) + 1);
        EXPECT_TRUE(eight_connected(px, {c[0], c[1]}, {c[2], c[3]}));
    }
}

TEST_P(Lines, StylePatternsWalkFromTheFirstPointMostSignificantBitFirst) {
    struct Case {
        int style;
        unsigned pattern;
        uint16_t expect;
    };
    const Case cases[] = {
        {SOLID_LINE, 0, 0xFFFF},       {DOTTED_LINE, 0, 0xCCCC},      {USERBIT_LINE, 0x8000, 0x8000},
        {USERBIT_LINE, 0xF99F, 0xF99F}, {USERBIT_LINE, 0xE187, 0xE187}, {USERBIT_LINE, 0xC183, 0xC183},
        {USERBIT_LINE, 0x0001, 0x0001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.expect);
        cleardevice();
        setcolor(2);
        setlinestyle(c.style, c.pattern, NORM_WIDTH);
        line(100, 50, 147, 50);   // left to right
        line(147, 60, 100, 60);   // right to left: starts at x = 147
        line(10, 70, 10, 117);    // vertical
        for (int k = 0; k < 48; ++k) {
            // Step k reads bit 15 - k % 16, so 0x0001 lights steps 15, 31 and 47. The 48 steps
            // cover the pattern three times.
            const bool on = (c.expect >> (15 - (k % 16))) & 1;
            EXPECT_EQ(getpixel(100 + k, 50), on ? 2u : 0u) << "k=" << k;
            EXPECT_EQ(getpixel(147 - k, 60), on ? 2u : 0u) << "k=" << k;
            EXPECT_EQ(getpixel(10, 70 + k), on ? 2u : 0u) << "k=" << k;
        }
    }
    // Every line call starts the pattern again, also when its start is clipped.
    cleardevice();
    setlinestyle(USERBIT_LINE, 0x8000, NORM_WIDTH);
    line(-5, 100, 100, 100);
    // The off-screen start at x = -5 uses up the first bit, so the lit steps 0, 16 and 32 fall on
    // -5, 11 and 27. A pattern restarted at the screen edge would light 0, 16 and 32 instead.
    EXPECT_EQ(pixels_of(2, 0, 100, 639, 100), (std::set<std::pair<int, int>>{{11, 100}, {27, 100}, {43, 100}, {59, 100}, {75, 100}, {91, 100}}));
}

TEST_P(Lines, ThickLinesAreThreePixelsAcrossTheirMajorAxis) {
    setcolor(5);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(20, 20, 60, 20);
    line(100, 20, 100, 60);
    line(150, 20, 190, 40);
    for (int x = 20; x <= 60; ++x)
        for (int y = 18; y <= 22; ++y) EXPECT_EQ(getpixel(x, y), (y >= 19 && y <= 21) ? 5u : 0u) << x << "," << y;
    for (int y = 20; y <= 60; ++y)
        for (int x = 98; x <= 102; ++x) EXPECT_EQ(getpixel(x, y), (x >= 99 && x <= 101) ? 5u : 0u) << x << "," << y;
    // A shallow line: three pixels in every column.
    for (int x = 150; x <= 190; ++x) EXPECT_EQ(count_of(5, x, 10, x, 50), 3) << x;
    // Patterns apply to thick lines too.
    cleardevice();
    setlinestyle(USERBIT_LINE, 0xFF00, THICK_WIDTH);
    line(0, 100, 31, 100);
    EXPECT_EQ(count_of(5, 0, 99, 7, 101), 24);
    EXPECT_EQ(count_of(5, 8, 99, 15, 101), 0);
    EXPECT_EQ(count_of(5, 16, 99, 23, 101), 24);
}

TEST_P(Lines, LinetoMovesTheCurrentPointAndLineDoesNot) {
    setcolor(3);
    moveto(10, 10);
    lineto(40, 10);
    EXPECT_EQ(getx(), 40);
    EXPECT_EQ(gety(), 10);
    lineto(40, 30);
    line(0, 100, 50, 100);
    EXPECT_EQ(getx(), 40);
    EXPECT_EQ(gety(), 30);
    // The horizontal part has 31 pixels, and the vertical one adds 20 because it shares (40, 10).
    // Row 100 lies outside the window.
    EXPECT_EQ(count_of(3, 0, 0, 60, 40), 31 + 20);
}

TEST_P(Lines, RectangleAndDrawpolyOutlines) {
    setcolor(6);
    rectangle(30, 40, 10, 20);   // corners in any order
    EXPECT_EQ(count_of(6, 0, 0, 50, 50), 2 * 21 + 2 * 19);
    for (auto [x, y] : {std::pair{10, 20}, {30, 20}, {10, 40}, {30, 40}}) EXPECT_EQ(getpixel(x, y), 6u);
    EXPECT_EQ(getpixel(20, 30), 0u);
    cleardevice();
    const int tri[] = {100, 100, 200, 100, 150, 50, 100, 100};
    drawpoly(4, tri);
    for (auto [x, y] : {std::pair{100, 100}, {200, 100}, {150, 50}, {150, 100}}) EXPECT_EQ(getpixel(x, y), 6u);
    cleardevice();
    drawpoly(3, tri);   // not closed unless the caller closes it
    // This is the middle of the missing edge from (150, 50) back to (100, 100); (175, 75) is the
    // middle of the second edge, which is drawn.
    EXPECT_EQ(getpixel(125, 75), 0u);
    EXPECT_EQ(getpixel(175, 75), 6u);
    drawpoly(0, tri);
    drawpoly(5, nullptr);
}

TEST_P(Lines, ClippedAtTheScreenEdgesWhateverTheCoordinates) {
    setcolor(7);
    line(-1000, -1000, 2000, 2000);
    const int maxy = getmaxy();
    // Along this line x equals y, so each row from 0 to maxy gets exactly one pixel.
    EXPECT_EQ(count_of(7), maxy + 1);
    for (int i = 0; i <= maxy; i += 37) EXPECT_EQ(getpixel(i, i), 7u);
    cleardevice();
    // Differences such as INT_MAX - INT_MIN overflow an int, so clipping needs wider arithmetic.
    // The last entry lies wholly to the right of the screen.
    const int far[][4] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MIN, INT_MIN, INT_MAX}, {INT_MIN, 5, INT_MAX, 5},
        {5, INT_MIN, 5, INT_MAX},             {INT_MIN, INT_MIN, INT_MIN, INT_MAX}, {700, 0, 900, 479},
    };
    for (const auto& f : far) {
        setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
        line(f[0], f[1], f[2], f[3]);
        setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
        line(f[0], f[1], f[2], f[3]);
        rectangle(f[0], f[1], f[2], f[3]);
    }
    EXPECT_GT(count_of(7, 0, 5, getmaxx(), 5), getmaxx() / 2) << "the horizontal one crosses the screen";
    // A line beyond the right side that was squeezed onto the screen edge would show in these two
    // columns. Starting at row 10 leaves out the horizontal line in row 5.
    EXPECT_EQ(count_of(7, getmaxx() - 1, 10, getmaxx(), getmaxy()), 0);
}

BGI_BOTH_DRIVERS(Lines);
