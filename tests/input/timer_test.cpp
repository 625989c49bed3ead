// The on-screen clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "input/graton.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/frame_scale.h"
#include "platform/machine.h"
#include "screen/graficos.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "tests/support/arranque.h"
#include "tests/support/pantalla.h"

namespace {

// Checks the clock's text helpers, then the clock itself on an emulated machine started at a known
// time of day, 15:45:30 or 56730 seconds by default. dial_machine sets up graphics and colours
// first, then intercepta hooks the tick vector and selects the dial. After that a test either
// calls ponhora itself or lets delay run the ticks, and reads the result back as pixels. The
// fixture unhooks the routine afterwards, so that no later test inherits it.
constexpr long k154530 = 15 * 3600 + 45 * 60 + 30;

void dial_machine(long clock_s = k154530) { prueba::arranca({.modo = prueba::Modo::C16, .hora_s = clock_s}); }

class Reloj : public ::testing::Test {
protected:
    void TearDown() override {
        restaura();
        reloj = 0;
        COLORES = 16;
    }
};

}   // namespace

TEST(RelojTexto, TwoDigitNumbers) {
    struct Case {
        int n;
        const char* want;
    };
    for (const Case& c : {Case{7, "07"}, Case{13, "13"}, Case{0, "00"}, Case{99, "99"}}) {
        char s[7] = "zzzzzz";
        int2ascii(c.n, s);
        EXPECT_STREQ(s, c.want);
    }
    char uno[7] = "5";
    formato(uno);
    EXPECT_STREQ(uno, "05");
    char dos_[7] = "12";
    formato(dos_);
    EXPECT_STREQ(dos_, "12");
    char h[50] = "Time: ";
    concat(h, "15");
    EXPECT_STREQ(h, "Time: 15");
}

TEST_F(Reloj, InterceptaBuildsTheDialAndChainsOnce) {
    dial_machine();
    InterruptHandler antes = getvect(0x1C);
    intercepta();
    EXPECT_EQ(getvect(0x1C), &INT_1C);
    EXPECT_EQ(analog, 1);
    EXPECT_EQ(oldtipo, 1);
    EXPECT_EQ(reloj, 0);
    // Position 0 points up, 15 right, 30 down (y grows downward).
    EXPECT_NEAR(seno1[0], -1.0f, 1e-5f);
    EXPECT_NEAR(coseno1[15], 1.0f, 1e-5f);
    EXPECT_NEAR(seno1[30], 1.0f, 1e-5f);
    EXPECT_NEAR(coseno1[45], -1.0f, 1e-5f);
    // Installing again must not chain the routine to itself.
    intercepta();
    INT_1C();
    restaura();
    EXPECT_EQ(getvect(0x1C), antes);
}

TEST_F(Reloj, HandsAt154530) {
    dial_machine();
    intercepta();
    ponhora();
    // Rim and hub.
    EXPECT_EQ(getpixel(615, 381), NEGRO);
    EXPECT_EQ(getpixel(615, 382), BLANCO);
    EXPECT_EQ(getpixel(615, 400), NEGRO);
    // Hour hand at position 18 (3 h and 45 min), not 15: its tip.
    EXPECT_EQ(getpixel(624, 403), BLANCO);
    EXPECT_EQ(getpixel(625, 400), CLARO);
    // Minute hand at 45 (left), length 13.
    EXPECT_EQ(getpixel(602, 400), NEGRO);
    EXPECT_EQ(getpixel(601, 400), CLARO);
    // Second hand at 30 (down), length 16: 415.99 truncates to 415.
    EXPECT_EQ(getpixel(615, 415), OSCURO);
    EXPECT_EQ(getpixel(615, 416), CLARO);
}

TEST_F(Reloj, TextFaceAndFaceChange) {
    dial_machine();
    intercepta();
    analog = 0;
    ponhora();
    std::vector<unsigned> cara = prueba::captura(519, 5, 633, 17);

    dial_machine();
    setfillstyle(SOLID_FILL, CLARO);
    bar(519, 5, 633, 17);
    recuadro(565, 5, 633, 17);
    myouttextxy(519, 8, "Time: 15:45.30");
    EXPECT_EQ(cara, prueba::captura(519, 5, 633, 17));

    // Back to the dial: the text area is cleared first.
    intercepta();
    analog = 0;
    oldtipo = 0;
    analog = 1;
    ponhora();
    for (unsigned c : prueba::captura(519, 5, 633, 17)) ASSERT_EQ(c, CLARO);
    EXPECT_EQ(getpixel(615, 382), BLANCO);
}

TEST_F(Reloj, RedrawsFromTheTickOnlyWhileTheFlagIsSet) {
    dial_machine();
    intercepta();
    delay(3000);
    EXPECT_EQ(getpixel(615, 382), 0u) << "drawn with reloj = 0";
    reloj = 1;
    delay(1100);
    EXPECT_EQ(getpixel(615, 382), BLANCO);
    EXPECT_EQ(reloj, 1);
    EXPECT_LE(contador, 17);
}

// The pointer is the driver's in both modes: shown over the picture,
// never painted into video memory, where nothing would erase it.
TEST_F(Reloj, InTwoHundredFiftySixColoursTheTickLeavesThePointerToTheDriver) {
    dial_machine();
    initSVGA256();
    COLORES = 256;
    std::memset(buff_raton, 0, 1024);
    buff_raton[0] = 15;
    pc::machine().mouse().host_move(100, 120);
    GRaton::MuestraCursor();
    intercepta();
    delay(200);
    EXPECT_EQ(getpixel(100, 120), 0u);
    EXPECT_TRUE(pc::pointer_for(pc::machine().vga(), pc::machine().mouse()).shown);
    std::memset(buff_raton, 0, 1024);
}
