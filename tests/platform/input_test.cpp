// The event script: each line kind, its errors, and running out of input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "headless.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/screen_text.h"
#include "platform/vga.h"

using testing_pc::headless;
using testing_pc::headless_config;
using testing_pc::mouse;
using testing_pc::video;

namespace {

// Reads with getch() until the script has run dry. The loop has no exit of its own: it relies on
// the headless configuration throwing InputExhausted, and the keys gathered so far survive the
// throw because the vector lives outside the try.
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
    // A key without an ASCII code takes two reads, a 0 and then its scan code, so "key f1\nkey
    // F10" gives four numbers: 0, 59, 0, 68. Key names ignore case but single letters keep theirs,
    // and the last case shows comments, blank lines and a trailing carriage return adding nothing.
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
    // The count is of lines already taken, so it is still 0 after the set-up: loading a script
    // runs none of it.
    EXPECT_EQ(m.input().line_number(), 0u);
    EXPECT_TRUE(kbhit());   // empty: takes "key a"
    EXPECT_TRUE(kbhit());   // a still waits: nothing taken
    EXPECT_EQ(m.input().line_number(), 1u);
    EXPECT_EQ(getch(), 'a');
    // The buffer is empty again here, so this read itself takes "key b".
    EXPECT_EQ(getch(), 'b');
}

TEST(Script, MouseEvents) {
    pc::Machine& m = headless("move 100 50\nclick 200 60 right\npress middle\npress\nmove 5000 -3\n");
    // The reset and the 640x480 mode come before the first poll because the mode sets the range
    // the pointer is clamped to: 0 to 639 across and 0 to 479 down.
    mouse(0);
    video(0x0012);
    // Polling the left button walks through the lines.
    EXPECT_EQ(mouse(5, 0).x.bx, 0);   // move
    EXPECT_EQ(m.mouse().x(), 100);
    EXPECT_EQ(m.mouse().y(), 50);
    EXPECT_EQ(mouse(5, 0).x.bx, 0);   // click right
    // The right press is already counted from the poll before, so this call finds it without
    // taking another line. The answer carries the place of the press in cx and dx.
    REGS r = mouse(5, 1);
    EXPECT_EQ(r.x.bx, 1);
    EXPECT_EQ(r.x.cx, 200);
    EXPECT_EQ(r.x.dx, 60);
    EXPECT_EQ(mouse(5, 2).x.bx, 1) << "the poll that takes a line answers it";
    EXPECT_EQ(mouse(5, 0).x.bx, 1);   // press (left)
    EXPECT_EQ(mouse(6, 0).x.bx, 1) << "a press is released again";
    EXPECT_EQ(mouse(3).x.bx, 0);
    mouse(5, 0);   // move past the screen: clamped
    EXPECT_EQ(m.mouse().x(), 639);
    EXPECT_EQ(m.mouse().y(), 0);
}

// A program reads x and y with two separate calls, and an event taken between them would give a
// point the mouse was never at. The three targets all satisfy y = x + 10, so a mixed pair such as
// 10,40 fails the check.
TEST(Script, PositionReadsDoNotStraddleAnEvent) {
    headless("move 10 20\nmove 30 40\nmove 50 60\n");
    mouse(0);
    video(0x0012);
    // Where the pointer rests before the first move takes effect; the loop must accept this pair
    // too, as it need not lie on the y = x + 10 line.
    const int x0 = mouse(3).x.cx, y0 = mouse(3).x.dx;
    int seen = 0;
    try {
        // The bound just keeps a broken script reader from looping for ever; running out of input
        // may end the loop sooner.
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
    EXPECT_GE(m.clock().now_ms() - t0, 500u);
    EXPECT_LE(m.clock().now_ms() - t0, 503u);
    // Each empty poll moves the virtual clock by one idle step, so a wait of 500 ms shows up as
    // about 500 failed polls. A wait that jumped the clock in one go would pass the time checks
    // but not this one.
    EXPECT_GE(empty, 499);
    EXPECT_EQ(getch(), 'z');
}

TEST(Script, SnapWritesTheFrame) {
    const std::string path = (std::filesystem::temp_directory_path() / "pic_snap_line.png").string();
    // A picture left by an earlier run would otherwise satisfy the read below even if nothing were
    // written.
    std::remove(path.c_str());
    pc::Machine& m = headless("snap " + path + "\n");
    video(0x0013);
    m.vga().put_pixel(3, 4, 15);
    // This empty poll takes the snap line, so the pixel has to be drawn before it to be in the
    // picture.
    kbhit();
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(path, &f));
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.height, 200);
    // Pixels are stored row by row, so (3, 4) is at 4 * 320 + 3 = 1283. The file holds colours,
    // not palette indices, hence the look-up of 15.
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
        {"click \"Abrir", "line 1: expected click \"TEXT\""},
        {"click \"  \" left", "line 1: expected click \"TEXT\""},
        {"click \"Abrir\" top", "line 1: expected click \"TEXT\""},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(headless(c.script), ::testing::ExitedWithCode(2), c.message) << c.script;
}

TEST(Script, ADropLineTakesItsFileWhateverBlanksPartTheWords) {
    // Blanks other than spaces and tabs part the words too: the file is
    // still found after the third (it once read past the line's end).
    for (const char* s : {"drop 1 2 foto.tga", "drop 1 2\vx", "drop\t1\f2 con blancos.tga"}) {
        std::string why;
        EXPECT_TRUE(pc::Input::check_script(s, &why)) << why;
    }
    std::string why;
    EXPECT_FALSE(pc::Input::check_script("key a\ndrop 1 2", &why));
    EXPECT_EQ(why, "input line 2: expected drop X Y FILE: \"drop 1 2\"");
}

// [SECTION] clicks on captions

namespace {

// 16 colours, a grey screen with captions as the dialogs draw them:
// "Media" and "Mediana" plain, "Leer de Fichero" embossed (a black copy
// two pixels to the left of the white one), "Tamaño", "Ok" twice.
void rotulos() {
    int gd = VGA, gm = VGAHI;
    registerfarbgidriver(EGAVGA_driver_far);
    initgraph(&gd, &gm, "");
    setfillstyle(SOLID_FILL, 7);
    bar(0, 0, 639, 479);
    // The black copy goes first so that the white one, two pixels along, overwrites part of it. A
    // search by single colour then finds the white text at 102 and not the black at 100.
    setcolor(0);
    outtextxy(100, 100, "Media");
    outtextxy(100, 120, "Mediana");
    outtextxy(100, 140, "Leer de Fichero ");
    setcolor(15);
    outtextxy(102, 140, "Leer de Fichero ");
    outtextxy(300, 100, "Tama\xc3\xb1o");
    setcolor(1);
    outtextxy(300, 120, "Ok");
    outtextxy(300, 200, "Ok");
}

// Polls the left (or right) button until a press comes; where it was.
std::pair<int, int> pulsacion(int boton = 0) {
    for (;;) {
        const REGS r = mouse(5, static_cast<uint16_t>(boton));
        if (r.x.bx != 0) return {r.x.cx, r.x.dx};
    }
}

}  // namespace

TEST(ScreenText, FindsWholeWordsInOneColour) {
    headless();
    rotulos();
    struct Case {
        const char* text;
        std::vector<pc::TextBox> at;
    };
    // Characters are 8 pixels wide, so "Mediana" measures 7 * 8 = 56. Blanks around the text
    // searched for are dropped, which leaves 15 characters, 120 pixels, for "Leer de Fichero", and
    // the two-byte ñ counts as one character.
    const Case cases[] = {
        {"Media", {{100, 100, 40}}},   // not the start of "Mediana"
        {"Mediana", {{100, 120, 56}}},
        {"edia", {}},                  // inside a word
        {" Leer de Fichero ", {{102, 140, 120}}},
        {"Tama\xc3\xb1o", {{300, 100, 48}}},
        {"Ok", {{300, 120, 16}, {300, 200, 16}}},
        {"Nada", {}},
    };
    for (const Case& c : cases) {
        const auto at = pc::find_text(pc::machine().vga(), c.text);
        ASSERT_EQ(at.size(), c.at.size()) << c.text;
        for (size_t i = 0; i < at.size(); ++i) {
            EXPECT_EQ(at[i].x, c.at[i].x) << c.text;
            EXPECT_EQ(at[i].y, c.at[i].y) << c.text;
            EXPECT_EQ(at[i].width, c.at[i].width) << c.text;
        }
    }
}

TEST(Script, AClickOnACaptionLandsInItsMiddle) {
    headless("click \"Mediana\" right\nclick \"Leer de Fichero\"\n");
    rotulos();
    // Half the width and half the 8-pixel height are added to the corner: 100 + 56 / 2 = 128 and
    // 120 + 4 = 124. The second caption gives 102 + 60 = 162 and 144.
    EXPECT_EQ(pulsacion(1), std::make_pair(128, 124));
    EXPECT_EQ(pulsacion(), std::make_pair(162, 144));
}

TEST(Script, ACaptionDrawnLaterIsWaitedFor) {
    pc::Machine& m = headless("click \"Tarde\"\n");
    rotulos();
    const uint64_t t0 = m.clock().now_ms();
    // These 300 polls take about 300 ms of virtual time, well inside the two seconds or so after
    // which a missing caption ends the run.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(mouse(5, 0).x.bx, 0) << "pressed before the caption showed";
    outtextxy(200, 300, "Tarde");
    EXPECT_EQ(pulsacion(), std::make_pair(220, 304));
    EXPECT_GE(m.clock().now_ms() - t0, 300u);
}

TEST(Script, ACaptionMissingOrShownTwiceEndsTheRunNamingIt) {
    struct Case {
        const char* script;
        const char* why;
    };
    const Case cases[] = {
        {"key a\nclick \"Nada\"\n", "line 2: \"Nada\" is not on the screen"},
        {"click \"Ok\"\n", "line 1: \"Ok\" is on the screen 2 times"},
    };
    for (const Case& c : cases) {
        pc::Machine& m = headless(c.script);
        rotulos();
        const uint64_t t0 = m.clock().now_ms();
        try {
            for (;;)
                if (kbhit()) getch();
            ADD_FAILURE() << "no end";
        } catch (const pc::ScriptFailed& e) {
            EXPECT_EQ(std::string(e.what()), c.why);
        }
        // A caption shown twice is waited for just like a missing one, not refused at first sight.
        EXPECT_GE(m.clock().now_ms() - t0, 2000u) << "it was waited for";
    }
}

TEST(ScriptDeathTest, AMissingCaptionEndsTheProgramWithStatusTwo) {
    pc::Config cfg = headless_config("click \"Nada\"\n");
    // Despite its name, this switch also covers a failed script: when off, the process exits with
    // a status where ScriptFailed would be thrown.
    cfg.throw_on_exhausted = false;
    EXPECT_EXIT(
        {
            pc::reset_machine(cfg);
            rotulos();
            pulsacion();
        },
        ::testing::ExitedWithCode(pc::kExitBadScript), "line 1: \"Nada\" is not on the screen");
}

TEST(Exhaustion, BlockingReadEndsAtOnce) {
    pc::Machine& m = headless("key q\n");
    EXPECT_EQ(getch(), 'q');
    const uint64_t t0 = m.clock().now_ms();
    // With the script used up, no key can come, so a blocking read has nothing to wait for and
    // gives up without the grace time that polls get.
    EXPECT_THROW(getch(), pc::InputExhausted);
    EXPECT_LE(m.clock().now_ms() - t0, 2u);
    EXPECT_TRUE(m.input().exhausted());
}

TEST(Exhaustion, PollsEndAfterAboutTwoSeconds) {
    pc::Machine& m = headless("key q\n");
    EXPECT_TRUE(kbhit());
    getch();
    // Emptying the buffer once is fine.
    EXPECT_FALSE(kbhit());
    EXPECT_FALSE(kbhit());
    const uint64_t t0 = m.clock().now_ms();
    long polls = 0;
    EXPECT_THROW(
        for (;;) {
            ++polls;
            // Keyboard and mouse polls alternate to show that they share one allowance: a poll of
            // one device does not restart the time counted for the other.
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
    // The limit is in elapsed time, not in number of polls: at 500 ms a turn, two seconds are gone
    // after about four delays.
    EXPECT_LE(polls, 6);
}

TEST(ExhaustionDeathTest, EndsWithStatusThree) {
    pc::Config cfg = headless_config("key a\n");
    // Both ways of running dry are tried with this set-up: a second blocking read, and a polling
    // loop that has to outlast the two seconds.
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
    // A refused name must leave the keyboard untouched, while an accepted one queues its key
    // directly, with no machine or script involved.
    EXPECT_FALSE(kb.waiting());
    EXPECT_TRUE(key_by_name("Enter", kb));
    EXPECT_EQ(kb.read(), 13);
}
