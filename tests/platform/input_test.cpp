// The event script: each line kind, its errors, and running out of input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "headless.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/vga.h"

using testing_pc::headless;
using testing_pc::headless_config;
using testing_pc::mouse;
using testing_pc::video;

namespace {

// Plays the script on a fresh machine and collects getch values until the input runs out, which
// ends the loop by exception. An extended key gives two entries, 0 and then its scan code, so F1
// appears as 0, 59.
std::vector<int> keys_of(const std::string& script) {
    headless(script);
    std::vector<int> keys;
    try {
        for (;;) keys.push_back(getch());
    } catch (const pc::InputExhausted&) {
    }
    return keys;
}

}  // namespace

TEST(Script, Keys) {
    struct Case {
        const char* script;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"key a\nkey A\nkey 1", {'a', 'A', '1'}},
        {"key enter\nkey esc\nkey backspace\nkey tab\nkey space", {13, 27, 8, 9, 32}},
        {"key f1\nkey F10\nkey f11\nkey f12", {0, 59, 0, 68, 0, 133, 0, 134}},
        {"key up\nkey down\nkey left\nkey right", {0, 72, 0, 80, 0, 75, 0, 77}},
        {"key pgup\nkey pgdn\nkey home\nkey end\nkey ins\nkey del", {0, 73, 0, 81, 0, 71, 0, 79, 0, 82, 0, 83}},
        {"text Hi you", {'H', 'i', ' ', 'y', 'o', 'u'}},
        {"text a\xc3\xb1" "b", {'a', 164, 'b'}},   // ñ in code page 437
        {"# a comment\n\n   \nkey x\r\n", {'x'}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.script), c.keys) << c.script;
}

TEST(Script, ALineIsTakenOnlyWhenAPollFindsNothing) {
    pc::Machine& m = headless("key a\nkey b\n");
    // Setting up the machine takes no line as an event; the count moves only when a poll finds
    // nothing waiting.
    EXPECT_EQ(m.input().line_number(), 0u);
    EXPECT_TRUE(kbhit());   // empty: takes "key a"
    EXPECT_TRUE(kbhit());   // a still waits: nothing taken
    EXPECT_EQ(m.input().line_number(), 1u);
    EXPECT_EQ(getch(), 'a');
    // The buffer is empty after a, so this read itself takes "key b".
    EXPECT_EQ(getch(), 'b');
}

TEST(Script, MouseEvents) {
    pc::Machine& m = headless("move 100 50\nclick 200 60 right\npress middle\npress\nmove 5000 -3\n");
    // The reset comes before the mode set, and mode 12h then gives the pointer the 640 by 480
    // range that the clamping at the end relies on.
    mouse(0);
    video(0x0012);
    // Polling the left button walks through the lines.
    EXPECT_EQ(mouse(5, 0).x.bx, 0);   // move
    EXPECT_EQ(m.mouse().x(), 100);
    EXPECT_EQ(m.mouse().y(), 50);
    EXPECT_EQ(mouse(5, 0).x.bx, 0);   // click right
    // The poll of the left button above already took the click line, so this one finds the right
    // button's press waiting, with the place where it happened.
    REGS r = mouse(5, 1);
    EXPECT_EQ(r.x.bx, 1);
    EXPECT_EQ(r.x.cx, 200);
    EXPECT_EQ(r.x.dx, 60);
    EXPECT_EQ(mouse(5, 2).x.bx, 1) << "the poll that takes a line answers it";
    // A press line with no button name means the left one.
    EXPECT_EQ(mouse(5, 0).x.bx, 1);   // press (left)
    EXPECT_EQ(mouse(6, 0).x.bx, 1) << "a press is released again";
    EXPECT_EQ(mouse(3).x.bx, 0);
    mouse(5, 0);   // move past the screen: clamped
    EXPECT_EQ(m.mouse().x(), 639);
    EXPECT_EQ(m.mouse().y(), 0);
}

// Each scripted point has y = x + 10, so a pair mixed from two events shows up: x from 10 20 with
// y from 30 40 would give 10, 40. The starting position is the one other pair allowed, as it need
// not fit that pattern.
TEST(Script, PositionReadsDoNotStraddleAnEvent) {
    headless("move 10 20\nmove 30 40\nmove 50 60\n");
    mouse(0);
    video(0x0012);
    const int x0 = mouse(3).x.cx, y0 = mouse(3).x.dx;
    int seen = 0;
    try {
        // The bound keeps the test finite if the script is never used up; normally the exception
        // ends the loop.
        for (int i = 0; i < 3000; ++i) {
            const int x = mouse(3).x.cx;   // PosicionHorizontal
            const int y = mouse(3).x.dx;   // PosicionVertical
            ASSERT_TRUE((x == x0 && y == y0) || y == x + 10) << x << "," << y;
            if (x == 50) ++seen;
        }
    } catch (const pc::InputExhausted&) {
    }
    EXPECT_GT(seen, 0) << "a loop reading only the position still gets the events";
}

TEST(Script, WaitLetsTimePassWithNoInput) {
    pc::Machine& m = headless("wait 500\nkey z\n");
    const uint64_t t0 = m.clock().now_ms();
    int empty = 0;
    while (!kbhit()) ++empty;
    // The upper limit leaves 3 ms of slack over the scripted 500. Together with the 499 empty
    // polls below, it means that a poll moves the machine's clock by about a millisecond.
    EXPECT_GE(m.clock().now_ms() - t0, 500u);
    EXPECT_LE(m.clock().now_ms() - t0, 503u);
    EXPECT_GE(empty, 499);
    EXPECT_EQ(getch(), 'z');
}

TEST(Script, SnapWritesTheFrame) {
    const std::string path = (std::filesystem::temp_directory_path() / "pic_snap_line.png").string();
    // A picture left by an earlier run would let the test pass without a new one being written.
    std::remove(path.c_str());
    pc::Machine& m = headless("snap " + path + "\n");
    video(0x0013);
    m.vga().put_pixel(3, 4, 15);
    // The buffer is empty, so this poll takes the snap line, and the file is written before the
    // call returns. The pixel has to be drawn before it.
    kbhit();
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(path, &f));
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 200);
    EXPECT_EQ(f.pixels[4 * 320 + 3], m.vga().rgb_of_pixel_value(15));
    std::remove(path.c_str());
}

TEST(ScriptDeathTest, BadLinesEndWithStatusTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"key a\njump 1 2", "line 2: unknown event"},
        {"move 10", "line 1: expected move X Y"},
        {"move 10 y", "line 1: bad number"},
        {"click 1 2 top", "line 1: expected left, right or middle"},
        {"press left right", "line 1: expected press"},
        {"key nosuch", "line 1: unknown key"},
        {"key", "line 1: expected key"},
        {"wait -5", "line 1: expected wait"},
        {"wait soon", "line 1: expected wait"},
        {"snap", "line 1: expected snap"},
        {"text \xe2\x82\xac", "line 1: text has a character"},
    };
    // Only the set-up runs in the child process and no key is read, so a bad line must be found
    // when the script is loaded, even when it is the second line. The message is matched as a
    // pattern against the child's error output.
    for (const Case& c : cases)
        EXPECT_EXIT(headless(c.script), ::testing::ExitedWithCode(2), c.message) << c.script;
}

TEST(Exhaustion, BlockingReadEndsAtOnce) {
    pc::Machine& m = headless("key q\n");
    EXPECT_EQ(getch(), 'q');
    const uint64_t t0 = m.clock().now_ms();
    EXPECT_THROW(getch(), pc::InputExhausted);
    // A blocking read has nothing left to wait for, so it must not use up the two seconds that
    // polls are allowed.
    EXPECT_LE(m.clock().now_ms() - t0, 2u);
    EXPECT_TRUE(m.input().exhausted());
}

TEST(Exhaustion, PollsEndAfterAboutTwoSeconds) {
    pc::Machine& m = headless("key q\n");
    EXPECT_TRUE(kbhit());
    // Takes q out of the buffer; while a key waits, kbhit keeps answering true and the script is
    // not found empty.
    getch();
    // Emptying the buffer once is fine.
    EXPECT_FALSE(kbhit());
    EXPECT_FALSE(kbhit());
    const uint64_t t0 = m.clock().now_ms();
    long polls = 0;
    // Keyboard and mouse polls alternate, so both have to count towards the same waiting time. If
    // either kind restarted it, the loop would not end.
    EXPECT_THROW(
        for (;;) {
            ++polls;
            if (polls % 2) kbhit();
            else mouse(5, 0);
        },
        pc::InputExhausted);
    const uint64_t waited = m.clock().now_ms() - t0;
    EXPECT_GE(waited, 1900u);
    EXPECT_LE(waited, 2100u);
}

TEST(Exhaustion, DelaysBetweenPollsCountToo) {
    headless();
    int polls = 0;
    EXPECT_THROW(
        for (;;) {
            ++polls;
            kbhit();
            delay(500);
        },
        pc::InputExhausted);
    // At 500 ms a round, about two seconds pass in four delays. A limit that counted polls instead
    // of time would let the loop run far longer.
    EXPECT_LE(polls, 6);
}

TEST(ExhaustionDeathTest, EndsWithStatusThree) {
    pc::Config cfg = headless_config("key a\n");
    // With this off, running out ends the process with a status instead of throwing, so both cases
    // need a child process. The first runs out in a blocking read, the second in a polling loop.
    cfg.throw_on_exhausted = false;
    EXPECT_EXIT(
        {
            pc::reset_machine(cfg);
            getch();
            getch();
        },
        ::testing::ExitedWithCode(pc::kExitInputExhausted), "input exhausted");
    EXPECT_EXIT(
        {
            pc::reset_machine(cfg);
            for (;;)
                if (kbhit()) getch();
        },
        ::testing::ExitedWithCode(pc::kExitInputExhausted), "input exhausted");
}

TEST(KeyByName, UnknownNamesAreRefused) {
    pc::Keyboard kb;
    EXPECT_FALSE(key_by_name("f13", kb));
    EXPECT_FALSE(key_by_name("", kb));
    // A refused name must leave nothing in the buffer, or the read at the end would return a stray
    // key instead of 13.
    EXPECT_FALSE(kb.waiting());
    EXPECT_TRUE(key_by_name("Enter", kb));
    EXPECT_EQ(kb.read(), 13);
}
