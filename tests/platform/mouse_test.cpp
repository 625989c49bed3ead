// Interrupt 33h as the mouse class uses it.
#include <gtest/gtest.h>

#include "headless.h"
#include "platform/devices.h"

using testing_pc::headless;
using testing_pc::headless_config;
using testing_pc::mouse;
using testing_pc::video;

namespace {

// Calls the driver object directly, with no int86 and no machine. The same register block carries
// the request in and the answer out, and registers not given start at 0.
REGPACK call(pc::Mouse& ms, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    REGPACK r{};
    r.r_ax = ax;
    r.r_bx = bx;
    r.r_cx = cx;
    r.r_dx = dx;
    ms.handle(r);
    return r;
}

// A present driver on a 480-line screen, already reset, so the pointer starts hidden and no
// presses are pending.
pc::Mouse graphics_mouse() {
    pc::Mouse ms(true);
    ms.set_screen(480);
    call(ms, 0);
    return ms;
}

}  // namespace

TEST(MouseDriver, ResetReportsThreeButtonsAndHidesThePointer) {
    pc::Mouse ms(true);
    ms.set_screen(480);
    const REGPACK r = call(ms, 0);
    EXPECT_EQ(r.r_ax, 0xFFFF);
    EXPECT_EQ(r.r_bx, 3);
    EXPECT_FALSE(ms.visible());
    EXPECT_EQ(call(ms, 0x15).r_bx, 256);
}

// The show and hide calls work on a counter that is -1 after a reset and never rises above 0; the
// pointer shows only at 0. Here it goes 0, 0, -1 (hidden), -2, -1 (still hidden), 0 (visible).
TEST(MouseDriver, ShowHideCounter) {
    pc::Mouse ms = graphics_mouse();
    call(ms, 1);
    EXPECT_TRUE(ms.visible());
    call(ms, 1);   // a show beyond 0 does nothing...
    call(ms, 2);   // ...so one hide hides again
    EXPECT_FALSE(ms.visible());
    call(ms, 2);
    call(ms, 1);
    EXPECT_FALSE(ms.visible()) << "two hides need two shows";
    call(ms, 1);
    EXPECT_TRUE(ms.visible());
}

TEST(MouseDriver, PressAndReleaseCountsClearOnRead) {
    pc::Mouse ms = graphics_mouse();
    ms.host_move(100, 50);
    ms.host_button(pc::MouseButton::Left, true);
    ms.host_button(pc::MouseButton::Left, false);
    ms.host_move(200, 60);
    ms.host_button(pc::MouseButton::Left, true);
    EXPECT_EQ(call(ms, 3).r_bx, 1) << "left held";
    REGPACK r = call(ms, 5, 0);
    EXPECT_EQ(r.r_bx, 2);
    EXPECT_EQ(r.r_cx, 200);   // where the last press happened
    EXPECT_EQ(r.r_dx, 60);
    // AX holds the buttons down now, not the count: two presses and one release leave the left
    // button held.
    EXPECT_EQ(r.r_ax, 1);
    EXPECT_EQ(call(ms, 5, 0).r_bx, 0) << "a press is reported once";
    r = call(ms, 6, 0);
    EXPECT_EQ(r.r_bx, 1);
    // The release came before the move to 200, 60, so it keeps its own position.
    EXPECT_EQ(r.r_cx, 100);
    EXPECT_EQ(call(ms, 5, 1).r_bx, 0) << "the right button saw nothing";
    EXPECT_EQ(call(ms, 5, 7).r_bx, 0) << "no such button";
}

TEST(MouseDriver, LimitsClampAndSwap) {
    pc::Mouse ms = graphics_mouse();
    ms.host_move(600, 400);
    // The limits become 17 to 334 across and 27 to 224 down. The pointer at 600, 400 is pulled
    // inside at once, with no further move needed.
    call(ms, 7, 0, 334, 17);   // reversed: swapped
    call(ms, 8, 0, 27, 224);
    REGPACK r = call(ms, 3);
    EXPECT_EQ(r.r_cx, 334);
    EXPECT_EQ(r.r_dx, 224);
    ms.host_move(0, 0);
    r = call(ms, 3);
    EXPECT_EQ(r.r_cx, 17);
    EXPECT_EQ(r.r_dx, 27);
    // Function 4 places the pointer under the same limits: 1000 is cut to 334, while 100 already
    // lies within 27 to 224.
    call(ms, 4, 0, 1000, 100);
    r = call(ms, 3);
    EXPECT_EQ(r.r_cx, 334);
    EXPECT_EQ(r.r_dx, 100);
}

TEST(MouseDriver, AbsentAnswersResetWithZeroAndIgnoresTheRest) {
    pc::Config cfg = headless_config();
    cfg.mouse = false;
    pc::reset_machine(cfg);
    EXPECT_EQ(mouse(0).x.ax, 0);
    // The odd values in BX, CX and DX must come back unchanged, which shows that the call wrote no
    // register.
    const REGS r = mouse(3, 0x11, 0x22, 0x33);
    EXPECT_EQ(r.x.ax, 3);
    EXPECT_EQ(r.x.bx, 0x11);
    EXPECT_EQ(r.x.cx, 0x22);
    EXPECT_EQ(r.x.dx, 0x33);
    mouse(1);
    EXPECT_FALSE(pc::machine().mouse().visible());
}

TEST(MouseDriver, ModeChangeSetsTheScreenLimits) {
    pc::Machine& m = headless();
    mouse(0);
    video(0x0012);
    m.mouse().host_move(639, 479);
    EXPECT_EQ(mouse(3).x.dx, 479);
    video(0x0013);
    const REGS r = mouse(3);
    // Mode 13h is 320 pixels wide, yet the horizontal range stays 0 to 639; only the vertical
    // limit drops, which pulls the pointer from 479 to 199.
    EXPECT_EQ(r.x.cx, 639);
    EXPECT_EQ(r.x.dx, 199);
}
