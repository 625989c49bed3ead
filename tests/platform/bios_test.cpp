// Interrupt 10h: modes, the attribute registers, the VESA functions.
#include <gtest/gtest.h>

#include "headless.h"
#include "platform/vga.h"

using testing_pc::headless;
using testing_pc::headless_config;
using testing_pc::video;

TEST(VideoBios, SetAndGetMode) {
    struct Case {
        uint16_t ax;
        pc::VideoMode mode;
        uint8_t reported;
    };
    // The mode number is in AL with AH = 0. Bit 7 only asks to keep the video memory, so setting
    // 0x93 must be reported by function 0Fh as plain 0x13.
    const Case cases[] = {
        {0x0012, pc::VideoMode::Planar640x480, 0x12},
        {0x0013, pc::VideoMode::Linear320x200, 0x13},
        {0x0093, pc::VideoMode::Linear320x200, 0x13},   // bit 7: keep memory
        {0x0003, pc::VideoMode::Text80x25, 0x03},
    };
    pc::Machine& m = headless();
    for (const Case& c : cases) {
        const REGS r = video(c.ax);
        EXPECT_EQ(r.x.cflag, 0);
        EXPECT_EQ(m.vga().mode(), c.mode) << std::hex << c.ax;
        EXPECT_EQ(video(0x0F00).h.al, c.reported);
    }
}

TEST(VideoBios, UnknownFunctionsLeaveRegistersAndSetCarry) {
    pc::Machine& m = headless();
    video(0x0012);
    for (uint16_t ax : {uint16_t{0x0004}, uint16_t{0x1A00}, uint16_t{0x4F09}}) {
        REGS in{};
        in.x.ax = ax;
        in.x.bx = 0x1234;
        in.x.dx = 0x5678;
        // The output starts zeroed, so finding 0x1234 and 0x5678 in it proves that the input
        // registers were copied through even though the call was refused.
        REGS out{};
        EXPECT_EQ(int86(0x10, &in, &out), ax);
        EXPECT_EQ(out.x.bx, 0x1234);
        EXPECT_EQ(out.x.dx, 0x5678);
        EXPECT_EQ(out.x.cflag, 1);
    }
    EXPECT_EQ(m.vga().mode(), pc::VideoMode::Planar640x480) << "mode 4 is not ours";
    // An interrupt other than 10h takes the same path: AX comes back unchanged and carry is set.
    REGS in{};
    in.x.ax = 0x0100;
    REGS out{};
    int86(0x21, &in, &out);
    EXPECT_EQ(out.x.ax, 0x0100);
    EXPECT_EQ(out.x.cflag, 1);
}

TEST(VideoBios, AttributeRegisters) {
    pc::Machine& m = headless();
    video(0x0012);
    const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(video(0x1007, i).h.bh, expected[i]) << int(i);
    // BL selects the register and BH carries the value, so 0x2A06 writes 0x2A, which is 42, into
    // register 6. Function 1007h returns the value in BH.
    video(0x1000, 0x2A06);   // register 6 -> entry 42
    EXPECT_EQ(m.vga().attribute(6), 42);
    EXPECT_EQ(video(0x1007, 6).h.bh, 42);
    video(0x0012);
    EXPECT_EQ(video(0x1007, 6).h.bh, 20) << "a mode set loads the defaults";
}

TEST(Vesa, PresentAnswersAndSetsMode) {
    pc::Machine& m = headless();
    // AL = 4Fh says that the function is supported and AH = 0 that it succeeded. In text mode BX
    // reports the ordinary mode number 3.
    REGS r = video(0x4F03);
    EXPECT_EQ(r.h.al, 0x4F);
    EXPECT_EQ(r.h.ah, 0);
    EXPECT_EQ(r.x.bx, 0x03);
    r = video(0x4F02, 0x101);
    EXPECT_EQ(r.x.ax, 0x004F);
    EXPECT_EQ(m.vga().mode(), pc::VideoMode::Vesa640x480);
    EXPECT_EQ(video(0x4F03).x.bx, 0x101);
    // A refused mode answers with AH = 1 and must leave the current mode in place, which the next
    // line checks.
    EXPECT_EQ(video(0x4F02, 0x105).h.ah, 1) << "only 640x480x256";
    EXPECT_EQ(m.vga().mode(), pc::VideoMode::Vesa640x480);
}

TEST(Vesa, WindowControl) {
    pc::Machine& m = headless();
    video(0x4F02, 0x101);
    // BH = 0 sets and BH = 1 reads, BL selects the window and DX holds the bank. The two windows
    // keep separate positions, so moving B to 2 leaves A at 3.
    EXPECT_EQ(video(0x4F05, 0x0000, 3).x.ax, 0x004F);   // window A
    EXPECT_EQ(video(0x4F05, 0x0001, 2).x.ax, 0x004F);   // window B
    REGS r = video(0x4F05, 0x0100);
    EXPECT_EQ(r.x.ax, 0x004F);
    EXPECT_EQ(r.x.dx, 3);
    EXPECT_EQ(video(0x4F05, 0x0101).x.dx, 2);
    EXPECT_EQ(m.vga().window(0), 3);
    // Bank 5 is past the 300 KB of the mode; window 2 does not exist.
    EXPECT_EQ(video(0x4F05, 0x0000, 5).h.ah, 1);
    EXPECT_EQ(video(0x4F05, 0x0002, 1).h.ah, 1);
    EXPECT_EQ(m.vga().window(0), 3);
    // Outside the VESA mode there is no window to move.
    video(0x0012);
    EXPECT_EQ(video(0x4F05, 0x0000, 1).h.ah, 1);
}

TEST(Vesa, AbsentLeavesRegistersUntouched) {
    pc::Config cfg = headless_config();
    // Without VESA the 4Fxx calls must look like any unknown function: registers unchanged and
    // carry set. Programs detect the missing extension by AX not turning into 004Fh.
    cfg.vesa = false;
    pc::Machine& m = pc::reset_machine(cfg);
    for (uint16_t ax : {uint16_t{0x4F03}, uint16_t{0x4F02}, uint16_t{0x4F05}}) {
        const REGS r = video(ax, 0x101, 7);
        EXPECT_EQ(r.x.ax, ax);
        EXPECT_EQ(r.x.bx, 0x101);
        EXPECT_EQ(r.x.dx, 7);
        EXPECT_EQ(r.x.cflag, 1);
    }
    EXPECT_EQ(m.vga().mode(), pc::VideoMode::Text80x25);
}

TEST(Intr, RegisterPackRoundTrip) {
    pc::Machine& m = headless();
    REGPACK p{};
    p.r_ax = 0x0013;
    intr(0x10, &p);
    EXPECT_EQ(m.vga().mode(), pc::VideoMode::Linear320x200);
    // Bit 0 of the flags is carry, which intr() reports here where int86() uses the cflag field.
    EXPECT_EQ(p.r_flags & 1, 0);
    p = REGPACK{};
    p.r_ax = 0x4F03;
    intr(0x10, &p);
    EXPECT_EQ(p.r_ax, 0x004F);
    // BX carries the mode set by the first call, so the state of the machine persists between the
    // two interrupts.
    EXPECT_EQ(p.r_bx, 0x13);
    p = REGPACK{};
    p.r_ax = 0x7777;
    p.r_cx = 9;
    intr(0x10, &p);
    EXPECT_EQ(p.r_ax, 0x7777);
    EXPECT_EQ(p.r_cx, 9);
    EXPECT_EQ(p.r_flags & 1, 1);
}
