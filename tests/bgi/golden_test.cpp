// A demonstration screen with every primitive, compared pixel for pixel
// with a stored PNG in both 640 x 480 drivers (see support/golden.h).
#include <filesystem>
#include <string>
#include <vector>

#include "bgi_fixture.h"
#include "platform/display.h"
#include "tests/support/golden.h"

using namespace bgitest;
namespace fs = std::filesystem;

namespace {

void demo_screen(bool c256) {
    // Colours that look alike in both modes: the classic sixteen, and in 256
    // colours a few from the colour wheel.
    const int accent = c256 ? 40 : 13;
    setfillstyle(SOLID_FILL, 7);
    bar(0, 0, 639, 479);
    setcolor(0);
    rectangle(2, 2, 637, 477);

    // Text, default font at sizes 1, 2 and 4, and the small font.
    setcolor(1);
    outtextxy(10, 10, "Default 8x8: ABC abc 0123 ¿Qué? ¡Ñu! áéíóú ü");
    outtextxy(10, 22, "☺☻♥♦♣♠ ▲▼►◄ █▓▒░ ┌─┐│└┘ ╔═╗ αßπΣ ±≥≤÷ °·√²");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    setcolor(4);
    outtextxy(10, 36, "Size 2");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 4);
    setcolor(accent);
    outtextxy(130, 36, "Size 4");
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setusercharsize(1, 1, 1, 1);
    setcolor(0);
    outtextxy(350, 36, "Small 1:1 Cancel  Ok  Del 0123456789.");
    outtextxy(350, 48, "Cálculo: ¿año? ¡Sí! ÑÜÉ ç Å ª º ° ~{}");
    setusercharsize(2, 1, 2, 1);
    setcolor(1);
    outtextxy(350, 60, "2:1 x=12.5");
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    setcolor(4);
    outtextxy(630, 60, "right");
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    setusercharsize(1, 1, 1, 1);
    setcolor(0);
    line(560, 92, 600, 92);
    line(580, 82, 580, 102);
    outtextxy(580, 92, "mid");
    settextjustify(LEFT_TEXT, TOP_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);

    // Line styles, normal and thick.
    const unsigned patterns[] = {0, 0, 0, 0, 0xF99F, 0xE187, 0xC183};
    const int styles[] = {SOLID_LINE, DOTTED_LINE, CENTER_LINE, DASHED_LINE, USERBIT_LINE, USERBIT_LINE, USERBIT_LINE};
    for (int i = 0; i < 7; ++i) {
        setlinestyle(styles[i], patterns[i], NORM_WIDTH);
        setcolor(i + 1);
        line(10, 80 + 6 * i, 200, 80 + 6 * i);
        setlinestyle(styles[i], patterns[i], THICK_WIDTH);
        line(210 + 8 * i, 80, 250 + 8 * i, 130);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(0);
    moveto(320, 80);
    lineto(400, 130);
    lineto(330, 130);
    lineto(320, 80);

    // The twelve fill patterns.
    for (int i = 0; i <= CLOSE_DOT_FILL; ++i) {
        setfillstyle(i, i == 0 ? 0 : (i % 6) + 1);
        bar(10 + 40 * i, 140, 44 + 40 * i, 170);
        setcolor(0);
        rectangle(10 + 40 * i, 140, 44 + 40 * i, 170);
    }

    // Three-dimensional bars, faces filled from their outline.
    for (int i = 0; i < 4; ++i) {
        const int left = 20 + 60 * i, top = 260 - 20 * i;
        setfillstyle(SOLID_FILL, 9 + i);
        setcolor(8);
        bar3d(left, top, left + 30, 300, 16, 1);
        setfillstyle(SOLID_FILL, 1 + i);
        floodfill(left + 29, top - 1, 8);
        floodfill(left + 31, top, 8);
    }

    // A pie and an elliptical pie in slices.
    const int cuts[] = {0, 40, 95, 180, 230, 300, 360};
    setcolor(0);
    for (int i = 0; i < 6; ++i) {
        setfillstyle(SOLID_FILL, i + 9);
        pieslice(330, 250, cuts[i], cuts[i + 1], 55);
        setfillstyle(i == 2 ? XHATCH_FILL : SOLID_FILL, c256 ? 32 + 36 * i : i + 1);
        sector(500, 250, cuts[i], cuts[i + 1], 90, 45);
    }

    // Curves.
    setcolor(1);
    circle(60, 380, 40);
    setcolor(4);
    arc(60, 380, 45, 225, 30);
    setcolor(0);
    ellipse(180, 380, 0, 360, 60, 25);
    ellipse(180, 380, 200, 520, 40, 15);
    setfillstyle(SOLID_FILL, accent);
    fillellipse(300, 380, 30, 40);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    setcolor(2);
    circle(390, 380, 30);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

    // Polygons: the histogram arrow and a star.
    const int x = 440, y = 340, longy = 40;
    const int arrow[] = {x, y + longy / 2, x + 10, y, x + 10, y + longy / 4, x + 20, y + longy / 4,
                         x + 20, y + longy / 4 + longy / 2, x + 10, y + longy / 4 + longy / 2, x + 10, y + longy,
                         x, y + longy / 2};
    setfillstyle(SOLID_FILL, 14);
    fillpoly(8, arrow);
    setcolor(0);
    drawpoly(8, arrow);
    const int star[] = {540, 330, 555, 420, 480 + 25, 360, 600, 360, 525, 420};
    setfillstyle(SOLID_FILL, 12);
    setcolor(1);
    fillpoly(5, star);

    // Flood fill inside a circle, and a screen block copied with each
    // operation.
    setcolor(0);
    circle(600, 440, 25);
    setfillstyle(HATCH_FILL, 4);
    floodfill(600, 440, 0);
    std::vector<uint8_t> block(imagesize(10, 140, 130, 170));
    getimage(10, 140, 130, 170, block.data());
    putimage(20, 440, block.data(), COPY_PUT);
    putimage(160, 440, block.data(), XOR_PUT);
    putimage(300, 440, block.data(), NOT_PUT);
    // Clipped at the edges.
    putimage(590, 300, block.data(), COPY_PUT);
    setcolor(5);
    circle(639, 0, 30);
    line(-100, 470, 800, 400);
}

void check_golden(const std::string& name) {
    const pc::Frame actual = pc::machine().frame();
    ASSERT_GT(actual.width, 0);
    prueba::compara_golden(actual, name + ".png", __FILE__);
}

}  // namespace

TEST(BgiGolden, Demo16) {
    ASSERT_EQ(start(Drv::Vga16), grOk);
    demo_screen(false);
    check_golden("demo16");
}

TEST(BgiGolden, Demo256) {
    ASSERT_EQ(start(Drv::Svga256), grOk);
    demo_screen(true);
    check_golden("demo256");
}
