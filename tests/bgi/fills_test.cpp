// Bars, curves, slices, polygons and flood fill.
#include <climits>
#include <cmath>

#include "bgi_fixture.h"

using namespace bgitest;

namespace {

// Each test runs once per driver, and SetUp starts the library anew on a fresh machine, so a test
// begins with a blank screen and default settings.
class Fills : public BothDrivers {};

constexpr double kPi = 3.14159265358979323846;

// Pixel at distance f * r in direction deg from the centre.
std::pair<int, int> probe(int cx, int cy, double deg, double dist) {
    // Screen rows grow downwards, so the sine is subtracted: 36 pixels at 90 degrees from (320,
    // 240) is (320, 204).
    return {cx + static_cast<int>(std::lround(dist * std::cos(deg * kPi / 180))),
            cy - static_cast<int>(std::lround(dist * std::sin(deg * kPi / 180)))};
}

}  // namespace

TEST_P(Fills, BarIncludesBothCornersInAnyOrderWithoutOutline) {
    setcolor(3);
    setfillstyle(SOLID_FILL, 5);
    // The corners come in reverse order. Both are included, so the bar is 40 - 10 + 1 = 31 wide
    // and 30 - 20 + 1 = 11 high.
    bar(40, 30, 10, 20);
    EXPECT_EQ(count_of(5, 0, 0, 60, 60), 31 * 11);
    // Colour 3 appears nowhere, as bar does not use the drawing colour.
    EXPECT_EQ(count_of(3, 0, 0, 60, 60), 0);
    for (auto [x, y] : {std::pair{10, 20}, {40, 20}, {10, 30}, {40, 30}}) EXPECT_EQ(getpixel(x, y), 5u);
    EXPECT_EQ(getpixel(9, 20), 0u);
    EXPECT_EQ(getpixel(41, 30), 0u);
    // Empty fill paints the background colour.
    setfillstyle(EMPTY_FILL, 5);
    bar(15, 22, 20, 25);
    EXPECT_EQ(count_of(0, 10, 20, 40, 30), 6 * 4);
}

TEST_P(Fills, PatternFillsAreAnchoredToTheScreenAndUseColourZeroForClearBits) {
    setfillstyle(SOLID_FILL, 9);
    bar(0, 0, 100, 100);
    setfillstyle(XHATCH_FILL, 4);
    // Starts at (3, 5), off the eight-pixel grid, so a pattern anchored to the bar's own corner
    // would fail the check below.
    bar(3, 5, 60, 40);
    setfillstyle(LTSLASH_FILL, 4);
    bar(64, 0, 95, 31);
    // The cross-hatch is symmetric: (x & 7, y & 7) on a diagonal is set.
    for (int y = 5; y <= 40; ++y) {
        for (int x = 3; x <= 60; ++x) {
            const int a = x & 7, b = y & 7;
            const bool on = a == b || a == 7 - b;
            ASSERT_EQ(getpixel(x, y), on ? 4u : 0u) << x << "," << y;
        }
    }
    // Light slashes rise to the right, one pixel a row.
    EXPECT_EQ(getpixel(71, 0), 4u);
    // The set pixels satisfy (x & 7) + (y & 7) = 7: 70 & 7 is 6, and the row is 1.
    EXPECT_EQ(getpixel(70, 1), 4u);
    EXPECT_EQ(getpixel(64, 7), 4u);
    EXPECT_EQ(getpixel(71, 1), 0u);
    EXPECT_EQ(getpixel(2, 5), 9u) << "outside the bar untouched";
}

TEST_P(Fills, Bar3dOutlineDepthAndTop) {
    setcolor(14);
    setfillstyle(SOLID_FILL, 2);
    bar3d(100, 100, 140, 200, 20, 1);   // back offset (20, -15)
    EXPECT_EQ(getpixel(120, 150), 2u) << "front face filled";
    // Front corners and edge points, then the back edges: (140, 100) moves by (20, -15) to (160,
    // 85). (150, 92) and (110, 92) lie halfway along the slanted edges.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{100, 100}, {140, 100}, {100, 200}, {140, 200}, {120, 100}, {140, 150},
                                                        {160, 185}, {160, 85}, {120, 85}, {150, 92}, {110, 92}})
        EXPECT_EQ(getpixel(x, y), 14u) << x << "," << y;
    // The top and side faces are closed: a flood fill stays in each.
    setfillstyle(SOLID_FILL, 4);
    // Seeds just above the front's top edge and just right of its right edge, one in each narrow
    // face.
    floodfill(139, 99, 14);
    floodfill(141, 100, 14);
    EXPECT_EQ(getpixel(125, 95), 4u);
    EXPECT_EQ(getpixel(150, 150), 4u);
    EXPECT_EQ(getpixel(99, 99), 0u);
    EXPECT_EQ(getpixel(161, 150), 0u);
    // The lower slanted edge passes x = 145 at about row 196, so this point lies just under the
    // side face.
    EXPECT_EQ(getpixel(145, 199), 0u);
    EXPECT_EQ(getpixel(120, 150), 2u);
    // Without the top flag no top edge is drawn; depth 0 is a plain outlined bar.
    cleardevice();
    bar3d(100, 100, 140, 200, 20, 0);
    EXPECT_EQ(getpixel(120, 85), 0u);
    EXPECT_EQ(getpixel(160, 150), 14u);
    cleardevice();
    bar3d(10, 10, 20, 20, 0, 1);
    // The box is 11 x 11: 4 * 10 = 40 outline pixels around 9 * 9 = 81 filled ones.
    EXPECT_EQ(count_of(14), 40);
    EXPECT_EQ(count_of(4), 81);
}

TEST_P(Fills, PiesliceCoversItsAnglesOnly) {
    struct Case {
        int st, en;
        double probe;
        bool inside;
    };
    // clang-format off
    const Case cases[] = {
        {0, 90, 45, true},     {0, 90, 135, false},   {0, 90, 315, false},  {90, 180, 135, true},
        {350, 10, 0, true},    {350, 10, 20, false},  {350, 10, 340, false}, {0, 360, 200, true},
        {90, 450, 10, true},   {370, 460, 45, true},  {370, 460, 135, false}, {-90, 0, 315, true},
        {-90, 0, 45, false},   {180, 360, 270, true}, {180, 360, 90, false}, {100, 350, 200, true},
        {100, 350, 45, false}, {10, 10, 10.5, false},
    };
    // clang-format on
    const int cx = 320, cy = 240, r = 60;
    // The angles cover ends beyond 360 (370 to 460 acts as 10 to 100), negative starts (-90 to 0
    // is the last quarter), an end below the start (350 to 10 passes through 0) and equal angles,
    // which fill nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.st << ".." << c.en << " at " << c.probe);
        cleardevice();
        setcolor(1);
        setfillstyle(SOLID_FILL, 6);
        pieslice(cx, cy, c.st, c.en, r);
        // 36 pixels out, clear of both the centre and the rim.
        const auto [px, py] = probe(cx, cy, c.probe, r * 0.6);
        EXPECT_EQ(getpixel(px, py), c.inside ? 6u : 0u);
        // Nothing may be filled more than a pixel beyond the circle: columns up to 258 here, from
        // 382 on below.
        EXPECT_EQ(count_of(6, 0, 0, cx - r - 2, getmaxy()), 0);
        EXPECT_EQ(count_of(6, cx + r + 2, 0, getmaxx(), getmaxy()), 0);
    }
}

TEST_P(Fills, PiesliceOutlineClosesTheSlice) {
    const int cx = 200, cy = 200, r = 50;
    for (auto [st, en] : {std::pair{0, 90}, {30, 100}, {200, 330}, {100, 350}, {45, 46}}) {
        SCOPED_TRACE(testing::Message() << st << ".." << en);
        cleardevice();
        setcolor(1);
        setfillstyle(SOLID_FILL, 6);
        pieslice(cx, cy, st, en, r);
        EXPECT_EQ(getpixel(cx, cy), 1u) << "the radii meet at the centre";
        for (double a : {static_cast<double>(st), static_cast<double>(en)}) {
            const auto [x, y] = probe(cx, cy, a, r / 2.0);
            // The drawn radius may round to a neighbouring pixel, so a 3 x 3 square around the
            // point is searched.
            EXPECT_EQ(count_of(1, x - 1, y - 1, x + 1, y + 1) > 0, true) << "radius at " << a;
        }
        // Filling the outline from inside changes nothing outside the slice.
        const int before = count_of(6) + count_of(1);
        // The slice from 45 to 46 degrees is left out, being too thin to offer a sure inside point
        // for the seed.
        if (en - st > 5) {
            setfillstyle(SOLID_FILL, 9);
            const auto [sx, sy] = probe(cx, cy, (st + en) / 2.0, r / 2.0);
            floodfill(sx, sy, 1);
            // Each pixel of colour 6 has become 9 and the outline still stands: a leak would raise
            // the sum, and a corner left unfilled would lower it.
            EXPECT_EQ(count_of(9) + count_of(1), before);
        }
    }
    // The full circle has no radius.
    cleardevice();
    pieslice(cx, cy, 0, 360, r);
    // This point lies where a radius at 0 degrees would run, yet it has the fill colour.
    EXPECT_EQ(getpixel(cx + r / 2, cy), 6u);
}

TEST_P(Fills, SectorAndFillellipseFollowBothRadii) {
    setcolor(1);
    setfillstyle(SOLID_FILL, 6);
    sector(300, 200, 0, 90, 100, 30);
    // Inside: (60 / 100)² + (10 / 30)² is about 0.47. The next point is close to the upper tip, at
    // about 0.87.
    EXPECT_EQ(getpixel(360, 190), 6u);
    EXPECT_EQ(getpixel(301, 172), 6u);
    // The mirror side, beyond the 90 degree end, stays empty.
    EXPECT_EQ(getpixel(300 - 20, 190), 0u);
    EXPECT_EQ(getpixel(300, 200 - 35), 0u);
    EXPECT_EQ(getpixel(400, 200), 1u);
    EXPECT_EQ(getpixel(300, 170), 1u);
    cleardevice();
    fillellipse(100, 100, 40, 20);
    EXPECT_EQ(getpixel(100, 100), 6u);
    EXPECT_EQ(getpixel(60, 100), 1u);
    EXPECT_EQ(getpixel(140, 100), 1u);
    EXPECT_EQ(getpixel(100, 80), 1u);
    EXPECT_EQ(getpixel(100, 120), 1u);
    // One pixel past each radius is still blank, so the extremes above are exact.
    EXPECT_EQ(getpixel(59, 100), 0u);
    EXPECT_EQ(getpixel(100, 121), 0u);
}

TEST_P(Fills, CirclesAndEllipsesAreSymmetricAndReachTheirRadii) {
    // Zero radii are included: 0 x 0 is a single point, 0 x 9 and 9 x 0 are straight lines.
    for (auto [rx, ry] : {std::pair{0, 0}, {1, 1}, {5, 5}, {17, 17}, {40, 40}, {30, 12}, {7, 25}, {0, 9}, {9, 0}}) {
        SCOPED_TRACE(testing::Message() << rx << "x" << ry);
        cleardevice();
        setcolor(3);
        const int cx = 200, cy = 150;
        ellipse(cx, cy, 0, 360, rx, ry);
        const auto px = pixels_of(3, 0, 0, 400, 300);
        ASSERT_FALSE(px.empty());
        int minx = INT_MAX, maxx = INT_MIN, miny = INT_MAX, maxy = INT_MIN;
        for (auto [x, y] : px) {
            // Mirrored about the centre column and then the centre row; x = 230 must have its
            // partner at 170.
            EXPECT_TRUE(px.count({2 * cx - x, y}));
            EXPECT_TRUE(px.count({x, 2 * cy - y}));
            if (rx == ry) {
                // A circle must also survive swapping the two offsets, which is symmetry about the
                // diagonal.
                EXPECT_TRUE(px.count({cx + (y - cy), cy + (x - cx)})) << x << "," << y;
            }
            minx = std::min(minx, x), maxx = std::max(maxx, x), miny = std::min(miny, y), maxy = std::max(maxy, y);
        }
        // The extremes must lie exactly one radius from the centre, neither short nor beyond.
        EXPECT_EQ(minx, cx - rx);
        EXPECT_EQ(maxx, cx + rx);
        EXPECT_EQ(miny, cy - ry);
        EXPECT_EQ(maxy, cy + ry);
    }
}

TEST_P(Fills, ArcsCoverTheirAnglesAndShowTinyOnes) {
    setcolor(2);
    arc(300, 200, 0, 90, 50);
    EXPECT_EQ(getpixel(350, 200), 2u);
    EXPECT_EQ(getpixel(300, 150), 2u);
    // The first quarter lies above and to the right of the centre, so the rows below 200 and the
    // columns left of 300 stay blank.
    EXPECT_EQ(count_of(2, 0, 201, getmaxx(), getmaxy()), 0);
    EXPECT_EQ(count_of(2, 0, 0, 299, getmaxy()), 0);
    cleardevice();
    // A one-degree tick, as the three-dimensional pie draws on its wall.
    ellipse(300, 200, 250, 251, 80, 40);
    // Such a short arc must still leave a pixel; at 250 degrees it lies below the centre, so
    // nothing may appear down to row 200.
    EXPECT_GE(count_of(2), 1);
    EXPECT_EQ(count_of(2, 0, 0, getmaxx(), 200), 0);
    // Thick curves are three pixels wide.
    cleardevice();
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    circle(300, 200, 40);
    // The rim crosses row 200 at column 340; five columns around it are counted and just three may
    // be set.
    EXPECT_EQ(count_of(2, 338, 200, 342, 200), 3);
}

TEST_P(Fills, FloodFillNeverLeaksThroughAClosedOutline) {
    // `draw` is a plain function pointer, so its lambdas cannot capture; (sx, sy) is a point
    // inside the shape.
    struct Shape {
        const char* name;
        void (*draw)();
        int sx, sy;
    };
    // Static, so that the lambdas can use it without capturing. The fifth point repeats the first:
    // drawpoly needs it to close the outline, while fillpoly closes four points by itself.
    static const int poly[] = {300, 100, 420, 230, 310, 200, 180, 260, 300, 100};
    const Shape shapes[] = {
        {"circle", [] { circle(300, 200, 77); }, 300, 200},
        {"small circle", [] { circle(300, 200, 3); }, 300, 200},
        {"ellipse", [] { ellipse(300, 200, 0, 360, 120, 33); }, 300, 200},
        {"thin ellipse", [] { ellipse(300, 200, 0, 360, 150, 4); }, 300, 200},
        {"pieslice", [] { pieslice(300, 200, 20, 160, 90); }, 300, 150},
        {"sector", [] { sector(300, 200, 200, 250, 130, 60); }, 260, 230},
        {"wide sector", [] { sector(300, 200, 10, 350, 130, 60); }, 250, 200},
        {"bar3d side", [] { bar3d(250, 150, 300, 250, 33, 1); }, 301, 150},
        {"drawpoly", [] { drawpoly(5, poly); }, 300, 190},
        {"fillpoly", [] { fillpoly(4, poly); }, 300, 190},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        cleardevice();
        setcolor(8);
        // Shapes that fill themselves do so in colour 0, so their inside looks blank like that of
        // the others.
        setfillstyle(SOLID_FILL, 0);
        s.draw();
        // Makes sure the seed is not on the outline, where the fill would do nothing.
        ASSERT_EQ(getpixel(s.sx, s.sy), 0u);
        setfillstyle(SOLID_FILL, 5);
        floodfill(s.sx, s.sy, 8);
        EXPECT_EQ(getpixel(s.sx, s.sy), 5u);
        EXPECT_EQ(getpixel(0, 0), 0u);
        EXPECT_EQ(getpixel(getmaxx(), getmaxy()), 0u);
        // The widest shape, the thin ellipse, reaches column 150 only with its outline, so fill
        // colour in columns 0 to 150 means a leak.
        EXPECT_EQ(count_of(5, 0, 0, 150, getmaxy()), 0) << "leaked";
        // A seed on the border fills nothing.
        const auto before = screen();
        setfillstyle(SOLID_FILL, 6);
        // The pairs are ordered by x and then y, so this is the topmost pixel of the leftmost
        // border column.
        const auto border = *pixels_of(8).begin();
        floodfill(border.first, border.second, 8);
        EXPECT_EQ(screen(), before);
    }
}

TEST_P(Fills, FloodFillOfEveryCircleSizeStaysInside) {
    for (int r = 1; r <= 60; ++r) {
        cleardevice();
        setcolor(8);
        circle(100, 100, r);
        // The height goes from 1 at r = 1 to 31 at r = 60, so flat ellipses are tried along with
        // the circles.
        ellipse(300, 100, 0, 360, r, r / 2 + 1);
        setfillstyle(SOLID_FILL, 5);
        // Skipped when the outline itself covers the centre and leaves nothing to fill from there.
        if (getpixel(100, 100) == 0) floodfill(100, 100, 8);
        if (getpixel(300, 100) == 0) floodfill(300, 100, 8);
        // Everything left of the circle, then the gap between circle and ellipse, then the rows
        // below both. For r = 60 the gap checked is columns 160 to 239.
        ASSERT_EQ(count_of(5, 0, 0, 99 - r, 200), 0) << "r=" << r;
        ASSERT_EQ(count_of(5, 100 + r, 0, 299 - r, 200), 0) << "r=" << r;
        ASSERT_EQ(count_of(5, 0, 101 + r, 400, 200), 0) << "r=" << r;
    }
}

TEST_P(Fills, FloodFillWithPatternsAndColoursAlreadyThere) {
    setcolor(8);
    rectangle(10, 10, 60, 60);
    // Filling with the colour that is already there still ends.
    setfillstyle(SOLID_FILL, 0);
    // A fill that knew visited pixels only by their new colour would make no progress here. The
    // inside, 11 to 59 each way, must stay blank.
    floodfill(30, 30, 8);
    EXPECT_EQ(count_of(0, 11, 11, 59, 59), 49 * 49);
    // A pattern whose set bits are the border colour does not confuse it.
    setfillstyle(XHATCH_FILL, 8);
    floodfill(30, 30, 8);
    // On the cross-hatch diagonal, so set: 16 & 7 is 0 both ways. Its right neighbour is a clear
    // bit.
    EXPECT_EQ(getpixel(16, 16), 8u);
    EXPECT_EQ(getpixel(17, 16), 0u);
    EXPECT_EQ(getpixel(5, 5), 0u);
    // A seed off the screen or an open screen fill.
    floodfill(-1, 5, 8);
    floodfill(5, 100000, 8);
    setfillstyle(SOLID_FILL, 3);
    // No outline surrounds this seed, so only the screen edges stop the fill and it reaches the
    // far corner.
    floodfill(100, 100, 8);
    EXPECT_EQ(getpixel(getmaxx(), getmaxy()), 3u);
    // A clear bit of the earlier cross-hatch (7 and 6 in its 8 x 8 cell), so it would turn 3 if
    // the outside fill got in.
    EXPECT_EQ(getpixel(31, 30), 0u) << "the inside is not the outside's";
}

TEST_P(Fills, FillpolyFillsInsideAndOutlinesInTheCurrentColour) {
    const int x = 100, y = 100, longy = 40;
    // An arrow pointing left: tip at (100, 120), head up to x = 110 between rows 100 and 140,
    // shaft to x = 120 between rows 110 and 130. The last point repeats the first.
    const int arrow[] = {x, y + longy / 2, x + 10, y, x + 10, y + longy / 4, x + 20, y + longy / 4,
                         x + 20, y + longy / 4 + longy / 2, x + 10, y + longy / 4 + longy / 2, x + 10, y + longy,
                         x, y + longy / 2};
    setcolor(1);
    setfillstyle(SOLID_FILL, 14);
    fillpoly(8, arrow);
    EXPECT_EQ(getpixel(x + 15, y + 20), 14u);
    EXPECT_EQ(getpixel(x + 5, y + 20), 14u);
    // Above the shaft and right of the head: within the polygon's bounding box but outside the
    // polygon.
    EXPECT_EQ(getpixel(x + 15, y + 5), 0u) << "the notch stays empty";
    EXPECT_EQ(getpixel(x, y + 20), 1u);
    EXPECT_EQ(getpixel(x + 20, y + 20), 1u);
    EXPECT_EQ(getpixel(x + 10, y), 1u);
    // Degenerate polygons draw lines or nothing, never crash.
    const int two[] = {300, 300, 320, 310};
    fillpoly(2, two);
    EXPECT_EQ(getpixel(300, 300), 1u);
    fillpoly(1, two);
    fillpoly(0, two);
    fillpoly(-3, two);
    fillpoly(3, nullptr);
}

TEST_P(Fills, EverythingIsClippedWhateverTheSizes) {
    setcolor(4);
    setfillstyle(SOLID_FILL, 5);
    // The corners are 2^32 - 1 apart, more than an int holds, so a width computed in int would
    // overflow. The visible part must still be filled completely.
    bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(count_of(5), (getmaxx() + 1) * (getmaxy() + 1));
    cleardevice();
    // From here to the next cleardevice no pixels are checked: the calls only have to return, with
    // extreme corners, depths, radii, angles and centres off the screen.
    bar3d(INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, 1);
    bar3d(600, 10, 700, 50, INT_MIN, 1);
    circle(320, 240, INT_MAX);
    circle(INT_MIN, INT_MIN, 100);
    circle(0, 0, -5);
    ellipse(320, 240, INT_MIN, INT_MAX, INT_MAX, 3);
    pieslice(320, 240, 0, 360, INT_MAX);
    pieslice(-50, -50, 0, 90, 100);
    sector(700, 500, 180, 270, 200, 200);
    sector(320, 240, 10, 20, -1, 50);
    fillellipse(639, 479, 1000000, 1000000);
    arc(100, 100, INT_MAX, INT_MIN, 1 << 30);
    const int huge[] = {INT_MIN, INT_MIN, INT_MAX, 0, 0, INT_MAX, -5, 300};
    fillpoly(4, huge);
    drawpoly(4, huge);
    // The fills start on whatever the calls above left behind and must still end.
    floodfill(0, 0, 4);
    floodfill(getmaxx(), getmaxy(), 4);
    // A huge circle centred on the screen lies wholly outside it.
    cleardevice();
    circle(320, 240, 100000);
    EXPECT_EQ(count_of(4), 0);
    // One that passes through the screen is drawn where it crosses.
    circle(320, 240 + 100000, 100000);
    EXPECT_EQ(getpixel(320, 240), 4u);
    // 320 columns from the top, a circle of radius 100000 has dropped only 320² / 200000, about
    // half a pixel, so the arc is nearly level across the screen and must show in more than half
    // the columns.
    EXPECT_GT(count_of(4, 0, 235, getmaxx(), 240), getmaxx() / 2);
}

// Runs the suite on the two 640 x 480 drivers; centres such as (320, 240) would lie outside a 320
// x 200 screen.
BGI_BOTH_DRIVERS(Fills);
