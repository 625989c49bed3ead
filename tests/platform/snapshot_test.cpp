// What the machine writes as pictures: frames, PNG files, the snapshot of
// a real process at its exit paths.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "headless.h"
#include "platform/display.h"
#include "platform/vga.h"

using testing_pc::headless;
using testing_pc::headless_config;
using testing_pc::mouse;
using testing_pc::video;

namespace fs = std::filesystem;

namespace {

// 6-bit DAC values as the snapshot writes them.
constexpr uint32_t rgb(int r, int g, int b) {
    // Repeats the top two bits at the bottom, so the 6-bit range fills the 8-bit one: 63 gives
    // 255, 32 gives 130 (0x82), 1 gives 4 and 0 stays 0.
    auto up = [](int v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
    return (up(r) << 16) | (up(g) << 8) | up(b);
}

// The index goes to port 3C8h first, then red, green and blue to 3C9h in that order; the DAC tells
// the three apart only by their sequence.
void set_dac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    outportb(0x3C8, index);
    outportb(0x3C9, r);
    outportb(0x3C9, g);
    outportb(0x3C9, b);
}

// The process id keeps parallel runs apart. Any old file is removed, so one found later was
// written by the test itself.
fs::path temp_file(const std::string& name) {
    const fs::path p = fs::temp_directory_path() / ("pic_" + std::to_string(getpid()) + "_" + name);
    fs::remove(p);
    return p;
}

}  // namespace

TEST(Frame, SixteenColoursGoThroughTheAttributeRegisters) {
    pc::Machine& m = headless();
    video(0x0012);
    set_dac(20, 63, 1, 32);   // attribute 6 points here
    set_dac(6, 5, 5, 5);      // ...not here
    m.vga().put_pixel(639, 479, 6);
    m.vga().put_pixel(0, 0, 15);
    const pc::Frame f = m.frame();
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 480);
    EXPECT_EQ(f.pixels[479 * 640 + 639], 0xFF0482u);   // (63, 1, 32)
    EXPECT_EQ(f.pixels[0], rgb(63, 63, 63));
    EXPECT_EQ(f.pixels[1], 0u);
}

TEST(Frame, SizeFollowsTheModeAndTextHasNone) {
    pc::Machine& m = headless();
    // The new machine is still in text mode, where a frame has no size and no pixels.
    EXPECT_EQ(m.frame().width, 0);
    EXPECT_TRUE(m.frame().pixels.empty());
    video(0x0013);
    set_dac(200, 63, 32, 1);
    m.vga().put_pixel(319, 199, 200);
    const pc::Frame f = m.frame();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    EXPECT_EQ(f.pixels.back(), 0xFF8204u);
    // The VESA call takes the mode number in BX; 101h is 640 by 480.
    video(0x4F02, 0x101);
    EXPECT_EQ(m.frame().width, 640);
    EXPECT_EQ(m.frame().height, 480);
}

TEST(Png, RoundTripAndRefusals) {
    pc::Frame f;
    f.width = 3;
    f.height = 2;
    f.pixels = {0x000000, 0xFFFFFF, 0x123456, 0xFF0000, 0x00FF00, 0x0000FF};
    const fs::path p = temp_file("round.png");
    ASSERT_TRUE(pc::write_png(p.string(), f));
    pc::Frame back;
    ASSERT_TRUE(pc::read_png(p.string(), &back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, f.pixels);

    pc::Frame empty;
    EXPECT_FALSE(pc::write_png(temp_file("empty.png").string(), empty));
    pc::Frame short_pixels = f;
    // Two pixels for a 3 by 2 frame: the writer has to compare the count with the size before it
    // reads them.
    short_pixels.pixels.resize(2);
    EXPECT_FALSE(pc::write_png(temp_file("short.png").string(), short_pixels));
    EXPECT_FALSE(pc::write_png("/nonexistent/folder/x.png", f));
    EXPECT_FALSE(pc::read_png("/nonexistent/x.png", &back));
    const fs::path junk = temp_file("junk.png");
    // The eight signature bytes are right and the rest is not, so the reader must refuse on more
    // than the signature.
    std::ofstream(junk) << "\x89PNG\r\n\x1a\n not really";
    EXPECT_FALSE(pc::read_png(junk.string(), &back));
    fs::remove(p);
    fs::remove(junk);
}

TEST(Snapshot, WrittenWhenTheProgramLeavesGraphics) {
    const fs::path p = temp_file("leave.png");
    pc::Config cfg = headless_config();
    cfg.snapshot = p.string();
    pc::Machine& m = pc::reset_machine(cfg);
    video(0x0012);
    m.vga().put_pixel(5, 5, 6);
    EXPECT_FALSE(fs::exists(p)) << "nothing until the mode ends";
    video(0x0003);
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(p.string(), &f));
    EXPECT_EQ(f.width, 640);
    EXPECT_EQ(f.pixels[5 * 640 + 5], rgb(42, 21, 0));   // attribute 6 -> DAC 20
    // A later text-to-text switch keeps the last graphics frame.
    fs::remove(p);
    // The file was just removed and the screen is in text mode, so this picture can only come from
    // the frame kept when graphics ended.
    m.write_snapshot();
    ASSERT_TRUE(pc::read_png(p.string(), &f));
    EXPECT_EQ(f.pixels[5 * 640 + 5], rgb(42, 21, 0));
    fs::remove(p);
}

// [SECTION] a tiny program, run as a process of its own

namespace {

// Like the system's mouse objects: the driver is reset before main and the
// pointer hidden by a static destructor after it.
struct StaticMouse {
    // Read once and kept, so the destructor does just what the constructor did. In an ordinary
    // test run both leave the machine alone.
    bool active = std::getenv("PIC_TINY_PROGRAM") != nullptr;
    StaticMouse() {
        if (!active) return;
        mouse(0);
        mouse(1);
    }
    // Runs during static destruction, after a return from main or a std::exit, so the mouse call
    // still has to work that late.
    ~StaticMouse() {
        if (active) mouse(2);
    }
} g_static_mouse;

std::string self_exe() {
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Runs this test binary as the tiny program; returns its exit status.
int run_tiny(const std::string& how, const fs::path& snapshot, const std::string& extra_env = "",
             const std::string& stdin_text = "") {
    // The input text is printf's format, so a backslash and n become a line end, and a percent
    // sign would be taken as a conversion. The text and the paths stand in single quotes and must
    // contain none. The pipe's status is that of its last command, the test binary, and the filter
    // makes it run only the tiny program.
    const std::string cmd = "printf '" + stdin_text + "' | env -u DISPLAY -u WAYLAND_DISPLAY PIC_DISPLAY=none PIC_TINY_PROGRAM=" +
                            how + " PIC_SNAPSHOT='" + snapshot.string() + "' " + extra_env + " '" + self_exe() +
                            "' --gtest_filter=TinyProgram.Run >/dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace

TEST(TinyProgram, Run) {
    const char* how = std::getenv("PIC_TINY_PROGRAM");
    // Without the variable this is an ordinary test run, where going on would let the std::exit
    // calls below end the whole suite.
    if (how == nullptr) GTEST_SKIP() << "the body of the end-to-end runs below";
    const std::string h = how;
    if (h == "exit255") {
        video(0x0012);
        set_dac(20, 1, 2, 3);
        outportb(0x3C4, 2);
        outportb(0x3C5, 0x06);   // planes 1 and 2: colour 6
        // Mode 12h has 80 bytes a row and 8 pixels a byte, so this is row 10, pixels 8 to 15. The
        // mask lets the write reach planes 1 and 2 only, giving colour 6, which shows as DAC entry
        // 20.
        pokeb(0xA000, 80 * 10 + 1, 0xFF);
        std::exit(255);
    }
    if (h == "stdin") {
        // Keys from a pipe: one byte a key, a line end as Enter.
        while (!kbhit()) {
        }
        const int a = getch(), b = getch(), c = getch();
        // Status 10 means wrong keys and 11 means the read past the end returned, so neither can
        // be mistaken for the expected status.
        if (a != '1' || b != ' ' || c != 13) std::exit(10);
        getch();   // end of input: status 3
        std::exit(11);
    }
    video(0x0013);
    set_dac(200, 63, 32, 1);
    pokeb(0xA000, 20 * 320 + 10, 200);
    // Returning here leaves mode 13h set, so the picture has to be written on the way out of the
    // process instead of at a mode change.
    if (h == "graphics") return;   // ends still in graphics
    if (h == "exhaust") {
        getch();   // the script's only key
        getch();   // nothing left: status 3
    }
    video(0x0003);   // as the programs end
}

TEST(TinyProgram, SnapshotOfTheLastGraphicsScreen) {
    const fs::path p = temp_file("tiny13.png");
    // "text" matches none of the special cases, so the program draws its pixel, switches to mode 3
    // and ends normally.
    ASSERT_EQ(run_tiny("text", p), 0);
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(p.string(), &f));
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 200);
    EXPECT_EQ(f.pixels[20 * 320 + 10], 0xFF8204u);
    EXPECT_EQ(f.pixels[0], 0u);
    fs::remove(p);
}

TEST(TinyProgram, SnapshotOnFatalExitInGraphics) {
    const fs::path p = temp_file("tiny12.png");
    ASSERT_EQ(run_tiny("exit255", p), 255);
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(p.string(), &f));
    ASSERT_EQ(f.width, 640);
    // Exactly the eight pixels of the one byte written carry the new DAC colour; the pixel after
    // them stays black.
    for (int x = 8; x < 16; ++x) EXPECT_EQ(f.pixels[10 * 640 + x], rgb(1, 2, 3)) << x;
    EXPECT_EQ(f.pixels[10 * 640 + 16], 0u);
    fs::remove(p);
}

TEST(TinyProgram, SnapshotWhenInputRunsOut) {
    const fs::path p = temp_file("tinyex.png");
    const fs::path script = temp_file("tiny.script");
    std::ofstream(script) << "key 1\n";
    // The first getch takes the only key and the second ends the process while mode 13h is still
    // set, so the picture must be written on that path too.
    ASSERT_EQ(run_tiny("exhaust", p, "PIC_INPUT='" + script.string() + "'"), pc::kExitInputExhausted);
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(p.string(), &f));
    EXPECT_EQ(f.width, 320);
    EXPECT_EQ(f.pixels[20 * 320 + 10], 0xFF8204u);
    fs::remove(p);
    fs::remove(script);
}

TEST(TinyProgram, ASnapshotThatCannotBeWrittenIsAFailure) {
    // temp_file only makes up a name and creates nothing, so the folder in this path does not
    // exist and any write to it fails.
    const fs::path nowhere = temp_file("no-such-folder") / "shot.png";
    const fs::path script = temp_file("tinysnap.script");
    // The snap line stands before the key, so the program's first getch meets it and the run ends
    // there with the snapshot status, before the input can run out.
    std::ofstream(script) << "snap " << nowhere.string() << "\nkey 1\n";
    struct Case {
        const char* how;
        std::string env;
        int status;
    } cases[] = {
        {"text", "", pc::kExitSnapshotFailed},        // on leaving graphics
        {"graphics", "", pc::kExitSnapshotFailed},    // at exit, still in graphics
        {"exit255", "", 255},                         // a failure stays that failure
        {"exhaust", "PIC_INPUT='" + script.string() + "'", pc::kExitSnapshotFailed},   // a script's snap
    };
    for (const Case& c : cases) EXPECT_EQ(run_tiny(c.how, nowhere, c.env), c.status) << c.how;
    fs::remove(script);
}

TEST(TinyProgram, KeysFromStandardInputUntilItEnds) {
    // The doubled backslash reaches the shell as a backslash and n, which printf turns into the
    // line end that the program reads as 13.
    EXPECT_EQ(run_tiny("stdin", temp_file("unused.png"), "", "1 \\n"), pc::kExitInputExhausted);
}
