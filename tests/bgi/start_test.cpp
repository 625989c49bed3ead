// Drivers, start and end, state reset, and calls made without graphics.
#include "bgi_fixture.h"

using namespace bgitest;

// Starts and ends the graphics library with several drivers and compares two views of the result:
// what its own getters report, and the mode and pixels that vga() holds underneath. Tests begin
// from start() or fresh_machine(), or from a driver given as the test parameter. Where drawing has
// to be ignored, a test first sets a graphics mode through vga() itself, so that a pixel drawn by
// mistake would show.
TEST(BgiStart, ModesOfEachDriver) {
    struct Case {
        Drv drv;
        pc::VideoMode mode;
        int maxx, maxy, maxcolor;
    };
    const Case cases[] = {
        {Drv::Vga16, pc::VideoMode::Planar640x480, 639, 479, 15},
        {Drv::Svga256, pc::VideoMode::Vesa640x480, 639, 479, 255},
        {Drv::Svga320, pc::VideoMode::Linear320x200, 319, 199, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(drv_name(c.drv));
        ASSERT_EQ(start(c.drv), grOk);
        EXPECT_EQ(vga().mode(), c.mode);
        EXPECT_EQ(getmaxx(), c.maxx);
        EXPECT_EQ(getmaxy(), c.maxy);
        EXPECT_EQ(getmaxcolor(), c.maxcolor);
        closegraph();
        EXPECT_EQ(vga().mode(), pc::VideoMode::Text80x25);
    }
}

TEST(BgiStart, DetectReportsTheUserDriverAndItsMode) {
    fresh_machine();
    const int n = installuserdriver("svga256", detect_640);
    EXPECT_GE(n, 10);
    EXPECT_EQ(registerfarbgidriver(SVGA256_driver_far), n);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
    EXPECT_EQ(gd, n);
    // gm went in as 0, so the 2 can only have come from the detection.
    EXPECT_EQ(gm, 2);
    // The name is matched without regard to case; a second entry would have a number of its own.
    EXPECT_EQ(installuserdriver("SVGA256", detect_640), n) << "same name, same number";
    int d = 0, m = 0;
    detectgraph(&d, &m);
    // detectgraph still names the built-in VGA; the installed driver is found by initgraph with
    // DETECT.
    EXPECT_EQ(d, VGA);
    EXPECT_EQ(m, VGAHI);
}

TEST(BgiStart, ANewMachineForgetsDriversAndState) {
    ASSERT_EQ(start(Drv::Svga256), grOk);
    setcolor(77);
    ASSERT_EQ(getcolor(), 77);
    fresh_machine();
    EXPECT_EQ(getcolor(), 0);
    EXPECT_EQ(getmaxx(), 0) << "nothing started";
    // The user driver installed on the old machine is gone with it.
    EXPECT_EQ(registerfarbgidriver(SVGA256_driver_far), grInvalidDriver);
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
    EXPECT_EQ(vga().mode(), pc::VideoMode::Planar640x480) << "detection with no user driver finds the VGA";
}

TEST(BgiStart, FailuresStayInTextModeAndIgnoreDrawing) {
    struct Case {
        const char* what;
        bool vesa;
        int (*detect)();
        int driver, mode;
        int expected;
    };
    const Case cases[] = {
        {"detection refused", true, detect_refuse, DETECT, 0, grNotDetected},
        {"no VESA BIOS for mode 2", false, detect_640, DETECT, 0, grNotDetected},
        {"mode the driver lacks", true, detect_640, VGA, 0, grInvalidMode},
        {"unknown driver", true, detect_640, CGA, 0, grInvalidDriver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_machine(c.vesa);
        // Installed and registered in each case, so the failure comes from the detection, the VESA
        // BIOS, or the driver and mode asked for. The VGA and CGA rows name a driver by number, so
        // detection has no say in them.
        installuserdriver("svga256", c.detect);
        registerfarbgidriver(SVGA256_driver_far);
        int gd = c.driver, gm = c.mode;
        initgraph(&gd, &gm, "");
        EXPECT_EQ(graphresult(), c.expected);
        EXPECT_EQ(graphresult(), grOk) << "read once, then cleared";
        EXPECT_EQ(gd, c.expected);
        EXPECT_EQ(vga().mode(), pc::VideoMode::Text80x25);
        // One side is a std::string, so the texts are compared and not their addresses.
        EXPECT_NE(std::string(grapherrormsg(c.expected)), grapherrormsg(grOk));
        // Force a graphics mode under the library: it must still not draw.
        vga().set_mode(pc::VideoMode::Vesa640x480);
        putpixel(1, 1, 5);
        bar(0, 0, 10, 10);
        line(0, 0, 20, 0);
        outtextxy(0, 0, "A");
        floodfill(5, 5, 3);
        EXPECT_EQ(vga().get_pixel(1, 1), 0);
        // Column 15 lies on the line from 0 to 20 but beyond the bar, which ends at 10; pixel (1,
        // 1) covers putpixel and the bar.
        EXPECT_EQ(vga().get_pixel(15, 0), 0);
        EXPECT_EQ(getpixel(1, 1), 0u);
        EXPECT_EQ(imagesize(0, 0, 10, 10), 0u);
    }
    installuserdriver("svga256", detect_640);
}

TEST(BgiStart, NothingDrawnBeforeInitgraphOrAfterClosegraph) {
    ASSERT_EQ(start(Drv::Svga256), grOk);
    closegraph();
    vga().set_mode(pc::VideoMode::Vesa640x480);
    setcolor(4);
    putpixel(3, 3, 9);
    circle(50, 50, 10);
    pieslice(50, 50, 0, 360, 10);
    rectangle(0, 0, 100, 100);
    EXPECT_EQ(vga().get_pixel(3, 3), 0);
    // (60, 50) is the rightmost point of the circle, 50 + 10, and (50, 0) lies on the top side of
    // the rectangle.
    EXPECT_EQ(vga().get_pixel(60, 50), 0);
    EXPECT_EQ(vga().get_pixel(50, 0), 0);
}

TEST(BgiStart, DrawingStopsWhenTheModeChangesBehindTheLibrary) {
    ASSERT_EQ(start(Drv::Vga16), grOk);
    vga().set_mode(pc::VideoMode::Linear320x200);
    putpixel(3, 3, 9);
    bar(0, 0, 319, 199);
    EXPECT_EQ(vga().get_pixel(3, 3), 0);
    EXPECT_EQ(vga().get_pixel(300, 150), 0);
}

TEST_P(BothDrivers, InitgraphResetsState) {
    setcolor(3);
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    setfillstyle(XHATCH_FILL, 2);
    moveto(100, 120);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    setusercharsize(2, 1, 2, 1);
    putpixel(5, 5, 7);
    ASSERT_EQ(start(GetParam()), grOk);
    const int maxc = getmaxcolor();
    EXPECT_EQ(getcolor(), maxc);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    EXPECT_EQ(getpixel(5, 5), 0u) << "screen cleared";
    textsettingstype t{};
    gettextsettings(&t);
    EXPECT_EQ(t.font, DEFAULT_FONT);
    EXPECT_EQ(t.direction, HORIZ_DIR);
    EXPECT_EQ(t.charsize, 1);
    EXPECT_EQ(t.horiz, LEFT_TEXT);
    EXPECT_EQ(t.vert, TOP_TEXT);
    // Solid line, solid fill in the top colour.
    line(10, 10, 30, 10);
    // Columns 10 to 30 make 21 pixels. Rows 9 to 11 are counted too, so a line still thick would
    // give more.
    EXPECT_EQ(count_of(maxc, 0, 9, 40, 11), 21);
    bar(50, 50, 57, 57);
    // 8 x 8 pixels; a hatch left over from before would leave holes.
    EXPECT_EQ(count_of(maxc, 50, 50, 57, 57), 64);
}

TEST_P(BothDrivers, ColoursAreMaskedToTheMode) {
    const int maxc = getmaxcolor();
    // The excess wraps to the same colour in both modes: 15 + 3 = 18 and 18 & 15 = 2; 255 + 3 =
    // 258 and 258 & 255 = 2.
    setcolor(maxc + 3);
    EXPECT_EQ(getcolor(), 2);
    putpixel(0, 0, maxc + 2);
    EXPECT_EQ(getpixel(0, 0), 1u);
    EXPECT_EQ(getpixel(-1, 0), 0u);
    EXPECT_EQ(getpixel(0, 480), 0u);
}

BGI_BOTH_DRIVERS(BothDrivers);
