// The mouse class over the emulated mouse driver.
#include <gtest/gtest.h>

#include <cstring>

#include "input/graton.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "screen/graficos.h"
#include "tests/support/arranque.h"

namespace {

// The static objects of the programs hold the class state; each test gets
// a driver of its own and puts the class back as it found it.
class Raton : public ::testing::Test {
protected:
    // Buffer is cleared only after its old value is saved, so the delete[] in TearDown can free
    // what a test left behind but not the saved pointer.
    void SetUp() override {
        activado_ = GRaton::Activado;
        buffer_ = GRaton::Buffer;
        GRaton::Buffer = nullptr;
    }
    // Runs after the test body has ended, so its local GRaton objects are already destroyed. The
    // test's Buffer must be freed before the saved pointer overwrites it; if it is already null,
    // delete[] does nothing.
    void TearDown() override {
        GRaton::cual = 0;
        GRaton::mostrado = 0;
        delete[] GRaton::Buffer;
        GRaton::Buffer = buffer_;
        GRaton::Activado = activado_;
        std::memset(buff_raton, 0, 1024);
    }
    // A driver freshly reset by a first object, as at program start.
    void fresh(const std::string& script = "", bool mouse = true) {
        prueba::arranca({.guion = script, .raton = mouse});
        // Call fresh() before building a GRaton: zeroing the count later would lose track of live
        // objects.
        GRaton::Activado = 0;
    }

private:
    int16_t activado_ = 0;
    uint8_t* buffer_ = nullptr;
};

}   // namespace

TEST_F(Raton, ReferenceCountResetsOnceAndHidesWithTheLastObject) {
    fresh();
    pc::Mouse& m = pc::machine().mouse();
    {
        auto* a = new GRaton;
        auto* b = new GRaton;
        auto* c = new GRaton;
        EXPECT_EQ(GRaton::Activado, 3);
        EXPECT_TRUE(m.visible());
        EXPECT_NE(GRaton::Buffer, nullptr);
        delete a;
        delete b;
        // One object of three is still alive here, so the pointer has to stay on.
        EXPECT_TRUE(m.visible());
        delete c;
        EXPECT_FALSE(m.visible());
        EXPECT_EQ(GRaton::Activado, 0);
        EXPECT_EQ(GRaton::Buffer, nullptr);
    }
}

TEST_F(Raton, WithoutADriverEverythingIsANoOp) {
    fresh("", false);
    GRaton a;
    // The count stays at 0 although an object exists, which is why the next constructor tries
    // again.
    EXPECT_EQ(GRaton::Activado, 0);
    GRaton b;   // tries the reset again, still nothing
    EXPECT_EQ(GRaton::Activado, 0);
    EXPECT_EQ(GRaton::PosicionHorizontal(), 0);
    EXPECT_EQ(GRaton::PosicionVertical(), 0);
    EXPECT_EQ(GRaton::EstadoBoton(GRaton::Izquierdo), 0);
    EXPECT_EQ(GRaton::Raton(GRaton::LeerPosicionYBotones).r_ax, 0);
}

TEST_F(Raton, APressIsReportedOnce) {
    fresh("click 100 50 left\n");
    GRaton a;
    // The poll that sees the press also consumes it, so the next EstadoBoton call returns 0. The
    // bound turns a click that never arrives into a failure instead of a hang.
    int vueltas = 0;
    while (!GRaton::EstadoBoton(GRaton::Izquierdo) && vueltas < 1000) ++vueltas;
    ASSERT_LT(vueltas, 1000);
    EXPECT_EQ(GRaton::EstadoBoton(GRaton::Izquierdo), 0);
    EXPECT_EQ(GRaton::EstadoBoton(GRaton::Derecho), 0);
    EXPECT_EQ(GRaton::PosicionHorizontal(), 100);
    EXPECT_EQ(GRaton::PosicionVertical(), 50);
}

TEST_F(Raton, LimitsConfineThePointerAndKeepItShown) {
    fresh();
    GRaton a;
    pc::Mouse& m = pc::machine().mouse();
    // Arguments are left, top, right, bottom, and both ends are reachable: x runs from 17 to 334,
    // y from 27 to 224.
    GRaton::FijaLimites(17, 27, 334, 224);
    EXPECT_TRUE(m.visible());
    m.host_move(0, 0);
    EXPECT_EQ(GRaton::PosicionHorizontal(), 17);
    EXPECT_EQ(GRaton::PosicionVertical(), 27);
    m.host_move(639, 479);
    EXPECT_EQ(GRaton::PosicionHorizontal(), 334);
    EXPECT_EQ(GRaton::PosicionVertical(), 224);
    GRaton::FijaLimites(0, 0, 639, 479);
    m.host_move(639, 479);
    EXPECT_EQ(GRaton::PosicionHorizontal(), 639);
}

TEST_F(Raton, PutRatonCursorDrawsOnlyItsThreeColours) {
    fresh();
    initVGA();
    BLANCO = 15, NEGRO = 0, CLARO = 7, OSCURO = 8;
    // Colour 4 matches none of the four set above, so an untouched pixel can be told from a drawn
    // one.
    setfillstyle(SOLID_FILL, 4);
    bar(0, 0, 100, 100);

    uint8_t vacio[1024] = {};
    GRaton::put_raton_cursor(10, 10, vacio);
    for (int y = 10; y < 42; ++y)
        for (int x = 10; x < 42; ++x) ASSERT_EQ(getpixel(x, y), 4u);

    uint8_t icono[1024] = {};
    // Bytes are indexed row * 32 + column, so 31 * 32 + 31 = 1023 is the last one and lands at
    // (41, 41). The 9 is none of the drawn colours and must leave the background.
    icono[0] = 7, icono[1] = 8, icono[2] = 15, icono[3] = 9, icono[31 * 32 + 31] = 15;
    GRaton::put_raton_cursor(10, 10, icono);
    EXPECT_EQ(getpixel(10, 10), CLARO);
    EXPECT_EQ(getpixel(11, 10), OSCURO);
    EXPECT_EQ(getpixel(12, 10), BLANCO);
    EXPECT_EQ(getpixel(13, 10), 4u);
    EXPECT_EQ(getpixel(41, 41), BLANCO);
    GRaton::put_raton_cursor(10, 10, nullptr);   // no bitmap, nothing drawn
}

TEST_F(Raton, DrawnPointerStaysInsideTheScreenAndRestoresTheArea) {
    fresh();
    GRaton a;
    initVGA();
    BLANCO = 15;
    GRaton::OcultaCursor();
    GRaton::cual = 1;
    GRaton::mostrado = 0;
    std::memset(buff_raton, 0, 1024);
    // Bytes 0 and 31 are the two ends of the top row, marking the pointer's full width.
    buff_raton[0] = 15;
    buff_raton[31] = 15;

    // At 630 a 32-pixel pointer would cross the right edge, so it is drawn from 607 and ends at
    // 607 + 31 = 638.
    pc::machine().mouse().host_move(630, 100);
    GRaton::MuestraCursor();
    EXPECT_EQ(GRaton::mostrado, 1);
    EXPECT_EQ(GRaton::oldx, 607);
    EXPECT_EQ(getpixel(607, 100), BLANCO);
    EXPECT_EQ(getpixel(638, 100), BLANCO);

    pc::machine().mouse().host_move(200, 200);
    GRaton::MuestraCursor();   // follows: old place restored
    EXPECT_EQ(getpixel(607, 100), 0u);
    EXPECT_EQ(getpixel(200, 200), BLANCO);

    // Hiding must put back both ends of the row, x = 200 and 200 + 31 = 231.
    GRaton::OcultaCursor();
    EXPECT_EQ(GRaton::mostrado, 0);
    EXPECT_EQ(getpixel(200, 200), 0u);
    EXPECT_EQ(getpixel(231, 200), 0u);
}
