/*
 * Checks the path from emulated video memory to the window and from host input back to the
 * emulated keyboard and mouse. The first tests call the conversion functions directly, mostly with
 * tables of inputs and hand-worked results, and use guard pixels to catch writes outside the
 * picture. The last group opens a real window on an X server that the suite shares, pushes SDL
 * events into the queue and reads what one pump delivers. Environment, working directory and leak
 * checker are process-wide state, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Compiles in the leak checker calls of the window fixture. Both places there test this macro, so
// disabling and enabling stay paired.
#define PIC_LSAN 1
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/font8x8.h"
#include "platform/display.h"
#include "platform/display_sdl.h"
#include "platform/frame_scale.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/support/xvfb.h"

namespace {

// Fills output buffers before a call. The top byte is set, which no expected colour here has, so a
// pixel that still holds this value was not written.
constexpr uint32_t kGuard = 0xDEADBEEF;

// An environment variable set or unset for one test.
class EnvVar {
public:
    // A null value means the variable is removed. The old value is copied into a string before
    // setenv runs, because the pointer from getenv may stop being valid once the environment
    // changes.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // The optional keeps "was not set" apart from "was set to an empty string", so a variable that
    // did not exist is removed again instead of being left behind empty.
    ~EnvVar() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// [SECTION] scaling and the pointer

TEST(FrameScale, EveryPixelBecomesASquareAndPaddingStaysAlone) {
    const std::vector<uint32_t> src = {1, 2, 3, 4, 5, 6};   // 3 x 2
    for (int s : {1, 2, 3, 5}) {
        SCOPED_TRACE(s);
        // The pitch is counted in pixels, not bytes. At scale 2 a row is 3 * 2 + 2 = 8 pixels, of
        // which the first 6 are picture.
        const size_t pitch = 3 * static_cast<size_t>(s) + 2;   // two guard pixels a row
        // One element more than the 2 * s rows need, so a write just past the last row shows up in
        // dst.back().
        std::vector<uint32_t> dst(pitch * static_cast<size_t>(2 * s) + 1, kGuard);
        pc::scale_frame(src.data(), 3, 2, s, dst.data(), pitch);
        for (int y = 0; y < 2 * s; ++y)
            for (size_t x = 0; x < pitch; ++x) {
                // Integer division maps an output pixel to its source. With s = 2, x = 5 and y = 3
                // give row 1 and column 2, so src[1 * 3 + 2] = 6; x = 6 and 7 are guards.
                const uint32_t want = x < 3u * s ? src[static_cast<size_t>(y / s) * 3 + x / static_cast<size_t>(s)] : kGuard;
                ASSERT_EQ(dst[static_cast<size_t>(y) * pitch + x], want) << x << "," << y;
            }
        EXPECT_EQ(dst.back(), kGuard);
    }
}

// The scale is the smaller of the two whole quotients, held between 1 and kMaxScale. 320 x 200 in
// 1904 x 1152 gives 5 both ways; 640 x 480 in 1279 x 2000 gives 1, as the width falls one pixel
// short of 2. A frame larger than the area still gets 1, and so does an empty frame, whose size
// must not be divided by.
TEST(FrameScale, FitScale) {
    struct Case {
        int w, h, aw, ah, want;
    } cases[] = {
        {640, 480, 1904, 1032, 2}, {640, 480, 1279, 2000, 1}, {640, 480, 300, 200, 1},
        {320, 200, 1904, 1152, 5}, {320, 200, 100000, 100000, pc::kMaxScale}, {0, 0, 800, 600, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::fit_scale(c.w, c.h, c.aw, c.ah), c.want) << c.w << "x" << c.h << " in " << c.aw << "x" << c.ah;
}

TEST(FramePointer, ArrowHasOutlineBodyAndSeeThroughParts) {
    const int w = 20, h = 24;
    std::vector<uint32_t> f(w * h, 0x123456);
    // Scale 1 with the tip at column 2, row 3, so the coordinates checked below are frame pixels
    // relative to that tip.
    pc::draw_pointer(f.data(), w, w, h, 1, 2, 3);
    auto at = [&](int x, int y) { return f[static_cast<size_t>(y) * w + static_cast<size_t>(x)]; };
    EXPECT_EQ(at(2, 3), 0x000000u);      // tip: outline
    EXPECT_EQ(at(3, 6), 0xFFFFFFu);      // inside the arrow
    EXPECT_EQ(at(12, 3), 0x123456u);     // right of the tip
    EXPECT_EQ(at(1, 3), 0x123456u);      // left of the tip
    // The first row under the arrow: the tip row counts as row 0, so kPointerHeight rows end just
    // above it.
    EXPECT_EQ(at(2, 3 + pc::kPointerHeight), 0x123456u);
}

TEST(FramePointer, ClippedAtEveryEdgeWithoutWritingOutside) {
    const int w = 16, h = 12, s = 2;
    const size_t pitch = w * s + 3;
    // Positions are in unscaled frame pixels. They start left of and above the frame, near its
    // bottom right corner, exactly one past that corner, and far outside, where nothing of the
    // arrow may be left to draw.
    for (auto [x, y] : {std::pair{-5, -8}, {w - 2, h - 2}, {w, h}, {-100, 5}, {3, 1000}}) {
        std::vector<uint32_t> f(pitch * (h * s) + 7, kGuard);
        pc::draw_pointer(f.data(), pitch, w, h, s, x, y);
        for (size_t i = 0; i < f.size(); ++i) {
            // The picture is 32 pixels wide in a pitch of 35, over 24 rows, so index 32 is padding
            // and index 840 starts the 7 trailing guards. Pixels inside are not compared, since
            // the arrow may cover them.
            const bool inside = i < pitch * (h * s) && i % pitch < static_cast<size_t>(w * s);
            if (!inside) {
                ASSERT_EQ(f[i], kGuard) << "pointer at " << x << "," << y << " wrote " << i;
            }
        }
    }
}

TEST(FramePointer, OnlyTheSixteenColourModeHasOne) {
    pc::Vga vga;
    pc::Mouse mouse(true);
    mouse.reset();
    mouse.host_move(100, 50);
    REGPACK show{};
    // The mouse driver takes its function number in AX: 1 shows the pointer and 2, used at the end
    // of the test, hides it.
    show.r_ax = 1;
    mouse.handle(show);
    // Without this check the modes that expect no pointer could pass merely because the driver had
    // it hidden.
    ASSERT_TRUE(mouse.visible());
    struct Case {
        pc::VideoMode mode;
        bool shown;
    } cases[] = {{pc::VideoMode::Planar640x480, true},
                 {pc::VideoMode::Vesa640x480, true},
                 {pc::VideoMode::Linear320x200, false},
                 {pc::VideoMode::Text80x25, false}};
    for (const Case& c : cases) {
        vga.set_mode(c.mode);
        const pc::PointerState p = pc::pointer_for(vga, mouse);
        EXPECT_EQ(p.shown, c.shown) << static_cast<int>(c.mode);
        if (p.shown) {
            EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{100, 50}));
        }
    }
    // Back to a mode that does show the pointer, so that the hide call is the only thing left that
    // can make the result false.
    vga.set_mode(pc::VideoMode::Planar640x480);
    REGPACK hide{};
    hide.r_ax = 2;
    mouse.handle(hide);
    EXPECT_FALSE(pc::pointer_for(vga, mouse).shown);
}

// The window's one-pass conversion must show exactly what the card renders.
TEST(FrameConvert, SameAsRenderThenScaleThenPointer) {
    struct Case {
        pc::VideoMode mode;
        int scale;
        // Passed straight to convert_frame, not taken from a mouse, so a pointer can be tried in
        // 320 x 200 as well, although pointer_for reports none there.
        pc::PointerState pointer;
    // clang-format off
    } cases[] = {
        {pc::VideoMode::Planar640x480, 1, {true, 630, 470}},
        {pc::VideoMode::Planar640x480, 2, {true, 0, 0}},
        {pc::VideoMode::Planar640x480, 3, {false, 0, 0}},
        {pc::VideoMode::Vesa640x480, 2, {false, 0, 0}},
        {pc::VideoMode::Linear320x200, 1, {false, 0, 0}},
        {pc::VideoMode::Linear320x200, 4, {false, 0, 0}},
        {pc::VideoMode::Linear320x200, 6, {true, 300, 190}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << static_cast<int>(c.mode) << std::dec << " scale " << c.scale);
        pc::Vga vga;
        vga.set_mode(c.mode);
        const int w = vga.width(), h = vga.height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) vga.put_pixel(x, y, static_cast<uint8_t>((x * 7 + y * 13 + (x ^ y)) & 0xFF));
        // A palette of its own, through the attribute registers as well.
        vga.set_attribute(3, 0x2A);
        // Attribute 3 now leads to DAC entry 0x2A, whose colour changes here. A conversion that
        // skipped the attribute step or kept an older palette would differ from render. DAC
        // components are six bits wide, so 63 is full intensity.
        vga.set_dac(0x2A, {63, 1, 32});
        vga.set_dac(200, {5, 60, 17});

        std::vector<uint32_t> frame(static_cast<size_t>(w) * h);
        vga.render(frame.data());
        // Four padding pixels a row. They stay kGuard in both buffers, so the comparison at the
        // end also proves that convert_frame leaves the padding alone.
        const size_t pitch = static_cast<size_t>(w * c.scale) + 4;
        std::vector<uint32_t> want(pitch * static_cast<size_t>(h * c.scale), kGuard);
        pc::scale_frame(frame.data(), w, h, c.scale, want.data(), pitch);
        // Drawn after scaling, because draw_pointer works on the scaled buffer while its position
        // is still in frame pixels.
        if (c.pointer.shown) pc::draw_pointer(want.data(), pitch, w, h, c.scale, c.pointer.x, c.pointer.y);

        std::vector<uint32_t> got(want.size(), kGuard);
        ASSERT_TRUE(pc::convert_frame(vga, c.pointer, c.scale, got.data(), pitch));
        ASSERT_TRUE(got == want);
    }
}

// The window: every mode in a 4:3 screen, black round it.
TEST(WindowLayout, EachModeAtTheLargestScaleThatFitsCentred) {
    using M = pc::VideoMode;
    // Offsets are half of what the scaled screen leaves over: (1400 - 1280) / 2 = 60. They go
    // negative when the screen is larger than the window: (100 - 640) / 2 = -270 cuts both sides
    // evenly. For a tall mode the height is rows * scale * 6 / 5, so 200 rows at scale 4 give 960.
    struct Case {
        M mode;
        int ow, oh;
        int scale, width, height, off_x, off_y;
        bool tall;
    } cases[] = {
        {M::Planar640x480, 1280, 960, 2, 1280, 960, 0, 0, false},
        {M::Vesa640x480, 1400, 1000, 2, 1280, 960, 60, 20, false},
        {M::Linear320x200, 1280, 960, 4, 1280, 960, 0, 0, true},   // 200 rows at 4:3
        {M::Linear320x200, 640, 480, 2, 640, 480, 0, 0, true},
        {M::Text80x25, 1280, 960, 2, 1280, 800, 0, 80, false},     // 8 x 16 cells, letterboxed
        {M::Text80x25, 100, 100, 1, 640, 400, -270, -150, false},  // too small: cut, never below 1
    };
    for (const Case& c : cases) {
        const pc::Layout l = pc::layout_for(c.mode, c.ow, c.oh);
        EXPECT_EQ((std::vector<int>{l.scale, l.width, l.height, l.off_x, l.off_y}),
                  (std::vector<int>{c.scale, c.width, c.height, c.off_x, c.off_y}))
            << std::hex << static_cast<int>(c.mode) << std::dec << " in " << c.ow << "x" << c.oh;
        EXPECT_EQ(l.tall, c.tall);
    }
}

TEST(WindowLayout, TallRowsAndTheTextScreenAsDrawn) {
    pc::Vga vga;
    vga.set_mode(pc::VideoMode::Linear320x200);
    // Row y holds pixel value y in column 7, and every value gets a different colour: 130 becomes
    // {2, 2, 33}. A colour read back from the window therefore names the row it came from.
    for (int y = 0; y < 200; ++y) {
        vga.put_pixel(7, y, static_cast<uint8_t>(y));
        vga.set_dac(y, {static_cast<uint8_t>(y % 64), static_cast<uint8_t>(y / 64), 33});   // a colour each
    }
    // The spare 10 pixels each way put a border of 5 on every side, which is the 5 added to the
    // window coordinates below.
    const int ow = 650, oh = 490;   // a little room round the 640 x 480 screen
    std::vector<uint32_t> out(static_cast<size_t>(ow) * oh, kGuard);
    const pc::Layout l = pc::layout_for(vga.mode(), ow, oh);
    pc::draw_screen(vga, {}, l, out.data(), ow, ow, oh);
    auto at = [&](int x, int y) { return out[static_cast<size_t>(y) * ow + static_cast<size_t>(x)]; };
    EXPECT_EQ(at(0, 0), 0u) << "black round the screen";
    EXPECT_EQ(at(ow - 1, oh - 1), 0u);
    // Column 7 at scale 2 is window columns 19 and 20; rows run 2, 3, 2, 3 ...
    int rows_of_each[200] = {};
    for (int y = 0; y < 480; ++y) {
        const uint32_t c = at(5 + 14, 5 + y);
        int found = -1;
        // Looks the colour up in reverse. The colours are all different, so at most one value
        // matches, and found stays -1 for a colour that belongs to no row.
        for (int v = 0; v < 200; ++v)
            if (vga.rgb_of_pixel_value(static_cast<uint8_t>(v)) == c) found = v;
        ASSERT_GE(found, 0) << "row " << y;
        ++rows_of_each[found];
        EXPECT_EQ(at(5 + 15, 5 + y), c);
    }
    int total = 0;
    for (int v = 0; v < 200; ++v) {
        // 480 window rows over 200 frame rows is 2.4 each. With only 2 and 3 allowed, a total of
        // 480 means 120 rows shown twice and 80 shown three times: 240 + 240.
        EXPECT_TRUE(rows_of_each[v] == 2 || rows_of_each[v] == 3) << v << ": " << rows_of_each[v];
        total += rows_of_each[v];
    }
    EXPECT_EQ(total, 480);

    // Text: a glyph's rows twice each, the cursor an underline after it.
    vga.set_mode(pc::VideoMode::Text80x25);
    vga.set_attribute(7, 0x3F);   // white on the text screen
    vga.teletype('A');
    std::vector<uint32_t> text(640 * 400, kGuard);
    // The window is exactly 640 x 400, so the scale is 1 with no offset and buffer indexes are
    // screen pixels.
    pc::draw_screen(vga, {}, pc::layout_for(vga.mode(), 640, 400), text.data(), 640, 640, 400);
    for (int line = 0; line < 16; ++line)
        for (int k = 0; k < 8; ++k) {
            const bool on = (pc::kFont8x8[static_cast<unsigned char>('A')][line / 2] & (0x80 >> k)) != 0;
            ASSERT_EQ(text[static_cast<size_t>(line) * 640 + static_cast<size_t>(k)], on ? 0xFFFFFFu : 0u) << line << "," << k;
        }
    EXPECT_EQ(text[14 * 640 + 8], 0xFFFFFFu) << "cursor";
    EXPECT_EQ(text[13 * 640 + 8], 0u);
    EXPECT_EQ(text[399 * 640 + 639], 0u);
}

TEST(FrameConvert, TextModeLeavesTheBufferAlone) {
    pc::Vga vga;
    vga.set_mode(pc::VideoMode::Text80x25);
    std::vector<uint32_t> dst(16, kGuard);
    // The return value tells the caller that nothing was converted. The buffer is far too small
    // for a text screen, so the call must give up before its first write.
    EXPECT_FALSE(pc::convert_frame(vga, {}, 2, dst.data(), 4));
    EXPECT_EQ(dst, std::vector<uint32_t>(16, kGuard));
}

// [SECTION] keys

TEST(WindowKeys, KeyEventsBecomeConsoleCodes) {
    using K = pc::KeyAction::Kind;
    // An empty want means the key causes no action of its own; printable characters arrive as text
    // events, and acting on both would type them twice. Ctrl with a letter gives its place in the
    // alphabet, s = 19, but Ctrl+C is a break, and adding Shift to Ctrl+S makes it a screenshot.
    // Keypad keys act as arrows and editing keys only while Num Lock is off.
    struct Case {
        SDL_Keycode sym;
        uint16_t mod;
        pc::KeyAction want;
    } cases[] = {
        {SDLK_RETURN, KMOD_NONE, {K::Char, 13}},      {SDLK_KP_ENTER, KMOD_NUM, {K::Char, 13}},
        {SDLK_ESCAPE, KMOD_NONE, {K::Char, 27}},      {SDLK_BACKSPACE, KMOD_NONE, {K::Char, 8}},
        {SDLK_TAB, KMOD_NONE, {K::Char, 9}},          {SDLK_TAB, KMOD_LSHIFT, {K::Extended, 15}},
        {SDLK_F1, KMOD_NONE, {K::Extended, 59}},      {SDLK_F10, KMOD_NONE, {K::Extended, 68}},
        {SDLK_F11, KMOD_NONE, {K::Extended, 133}},    {SDLK_F12, KMOD_NONE, {K::Extended, 134}},
        {SDLK_UP, KMOD_NONE, {K::Extended, 72}},      {SDLK_DOWN, KMOD_NONE, {K::Extended, 80}},
        {SDLK_LEFT, KMOD_NONE, {K::Extended, 75}},    {SDLK_RIGHT, KMOD_NONE, {K::Extended, 77}},
        {SDLK_PAGEUP, KMOD_NONE, {K::Extended, 73}},  {SDLK_PAGEDOWN, KMOD_NONE, {K::Extended, 81}},
        {SDLK_HOME, KMOD_NONE, {K::Extended, 71}},    {SDLK_END, KMOD_NONE, {K::Extended, 79}},
        {SDLK_INSERT, KMOD_NONE, {K::Extended, 82}},  {SDLK_DELETE, KMOD_NONE, {K::Extended, 83}},
        {SDLK_KP_8, KMOD_NONE, {K::Extended, 72}},    {SDLK_KP_PERIOD, KMOD_NONE, {K::Extended, 83}},
        {SDLK_KP_8, KMOD_NUM, {}},                    // the digit comes as text
        {SDLK_a, KMOD_NONE, {}},                      {SDLK_SPACE, KMOD_NONE, {}},
        {SDLK_a, KMOD_LCTRL, {K::Char, 1}},           {SDLK_s, KMOD_RCTRL, {K::Char, 19}},
        {SDLK_c, KMOD_LCTRL, {K::CtrlBreak, 0}},      {SDLK_PAUSE, KMOD_RCTRL, {K::CtrlBreak, 0}},
        {SDLK_PRINTSCREEN, KMOD_NONE, {K::Screenshot, 0}},
        {SDLK_s, KMOD_LCTRL | KMOD_LSHIFT, {K::Screenshot, 0}},
        {SDLK_LSHIFT, KMOD_LSHIFT, {}},
    };
    for (const Case& c : cases) {
        const pc::KeyAction got = pc::key_action(c.sym, c.mod);
        EXPECT_EQ(got, c.want) << SDL_GetKeyName(c.sym) << " mod " << c.mod << ": got kind " << static_cast<int>(got.kind)
                               << " code " << int{got.code};
    }
}

TEST(WindowKeys, TypedTextBecomesCodePage437) {
    struct Case {
        // Some literals are split in two because a hex escape takes in every hex digit that
        // follows: joined up, "\xBF" and "abc" would be read as one number.
        const char* utf8;
        // What the code page lacks or what is malformed is dropped without a substitute, and the
        // good characters around it must survive: E2 82 followed by z loses the two bytes but
        // keeps the z.
        std::vector<uint8_t> want;
    } cases[] = {
        {"aZ 9~", {'a', 'Z', ' ', '9', '~'}},
        {"\xC3\xB1\xC3\x91\xC3\xA1\xC3\xA9\xC2\xBF\xC2\xA1", {164, 165, 160, 130, 168, 173}},   // ñÑáé¿¡
        {"\xE2\x82\xAC" "x", {'x'}},                  // no euro sign in the code page
        {"\xF0\x9F\x98\x80" "y", {'y'}},              // nor anything beyond the first plane
        {"\x80\xBF" "abc", {'a', 'b', 'c'}},          // stray continuation bytes
        {"ok\xC3", {'o', 'k'}},                       // cut short at the end
        {"\xE2\x82" "z", {'z'}},                      // cut short before a character
        {"\t\x7F", {}},                               // control characters are keys, not text
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pc::console_bytes(c.utf8), c.want) << c.utf8;
    // A null pointer counts as empty text.
    EXPECT_TRUE(pc::console_bytes(nullptr).empty());
}

// [SECTION] pointer positions

TEST(WindowPointer, WindowPixelsBecomeDriverCoordinates) {
    using M = pc::VideoMode;
    // Positions outside the frame are clamped to its edge, so -7 becomes 0. In 320 x 200 the
    // driver has 640 columns, and the doubling comes before the division: at scale 3, 959 * 2 / 3
    // = 639, whereas doubling the whole pixel 319 would give 638 and the last column could never
    // be reached.
    struct Case {
        pc::Placement p;
        int wx, wy;
        int x, y;
    } cases[] = {
        {{M::Planar640x480, 2, 0, 0}, 0, 0, 0, 0},
        {{M::Planar640x480, 2, 0, 0}, 1279, 959, 639, 479},
        {{M::Planar640x480, 2, 0, 0}, 641, 3, 320, 1},
        {{M::Planar640x480, 2, 0, 0}, -7, 5000, 0, 479},
        {{M::Vesa640x480, 1, 10, 20}, 15, 25, 5, 5},
        {{M::Vesa640x480, 1, 10, 20}, 5, 10, 0, 0},        // on the border round the frame
        {{M::Linear320x200, 1, 0, 0}, 1, 1, 2, 1},         // two driver columns a pixel
        {{M::Linear320x200, 2, 0, 0}, 639, 399, 639, 199},
        {{M::Linear320x200, 3, 0, 0}, 959, 599, 639, 199},
        {{M::Linear320x200, 4, 0, 0}, 2000, 2000, 639, 199},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an output that was not written fails the comparison.
        int x = -1, y = -1;
        ASSERT_TRUE(pc::driver_position(c.p, c.wx, c.wy, &x, &y));
        EXPECT_EQ((std::pair{x, y}), (std::pair{c.x, c.y})) << "window " << c.wx << "," << c.wy << " scale " << c.p.scale;
    }
    // Mode 13h at 4:3: each row 6 / 5 of the scale high.
    const Case tall[] = {
        {{M::Linear320x200, 2, 0, 0, true}, 0, 0, 0, 0},
        {{M::Linear320x200, 2, 0, 0, true}, 639, 479, 639, 199},
        {{M::Linear320x200, 2, 0, 0, true}, 10, 11, 10, 4},      // 2.4 window rows a row
        {{M::Linear320x200, 4, 0, 60, true}, 100, 59, 50, 0},    // above the frame
        {{M::Linear320x200, 4, 0, 60, true}, 100, 1020, 50, 199},
    };
    // The row is (wy - offset) * 5 / (6 * scale). At scale 2, window row 11 gives 55 / 12 = 4. At
    // scale 4 with offset 60, row 1020 gives 960 * 5 / 24 = 200, one past the end, and is clamped
    // to 199.
    for (const Case& c : tall) {
        int x = -1, y = -1;
        ASSERT_TRUE(pc::driver_position(c.p, c.wx, c.wy, &x, &y));
        EXPECT_EQ((std::pair{x, y}), (std::pair{c.x, c.y})) << "4:3 window " << c.wx << "," << c.wy << " scale " << c.p.scale;
    }
    int x = 7, y = 7;
    // Text mode has no driver position: the call reports false and leaves the output as it was.
    EXPECT_FALSE(pc::driver_position({M::Text80x25, 1, 0, 0}, 3, 3, &x, &y));
    EXPECT_EQ(x, 7);
}

// [SECTION] screenshots

TEST(WindowScreenshot, NamedByTimeAndNeverOverwrites) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("pictool-shot-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto old_cwd = std::filesystem::current_path();
    // screenshot_name returns a bare file name and looks for existing files in the current
    // directory, so the test has to work from an empty one.
    std::filesystem::current_path(dir);
    {
        EnvVar tz("TZ", "UTC");
        // Makes the C library read TZ again; the expected name is local time, which has to be UTC
        // here.
        tzset();
        const long t = 1700000000;   // 2023-11-14 22:13:20 UTC
        EXPECT_EQ(pc::screenshot_name(t), "pictool-20231114-221320.png");
        // The temporary stream is closed at the end of the statement, so the file exists before
        // the next name is asked for. The first clash gets the suffix -2, not -1.
        std::ofstream("pictool-20231114-221320.png") << "x";
        EXPECT_EQ(pc::screenshot_name(t), "pictool-20231114-221320-2.png");
        std::ofstream("pictool-20231114-221320-2.png") << "x";
        EXPECT_EQ(pc::screenshot_name(t), "pictool-20231114-221320-3.png");
    }
    // The block's end has put TZ back, and this makes the C library follow it, so later tests see
    // the usual time zone.
    tzset();
    // Leave the directory before it is removed; otherwise the process would be left with a working
    // directory that no longer exists.
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);
}

// [SECTION] the window itself

TEST(WindowDisplay, NoneWithoutADesktop) {
    // All three are removed: a display name would give SDL a desktop to connect to, and
    // SDL_VIDEODRIVER could force a driver that needs none.
    EnvVar d("DISPLAY", nullptr), w("WAYLAND_DISPLAY", nullptr), v("SDL_VIDEODRIVER", nullptr);
    EXPECT_EQ(pc::make_window_display(pc::Config{}), nullptr);
}

// These need a desktop: an X server of their own, shared by the suite.
class WindowWithDesktop : public testing::Test {
protected:
    static void SetUpTestSuite() { servidor_ = new prueba::ServidorX(); }
    static void TearDownTestSuite() {
        delete servidor_;
        servidor_ = nullptr;
    }

    // Order matters: the variables must be in place before the display is made, since SDL reads
    // them when it picks a video driver. Without WAYLAND_DISPLAY a developer's own desktop is not
    // picked up in place of the test server. A skip returns from here at once and the test body
    // does not run.
    void SetUp() override {
        if (servidor_->display().empty()) GTEST_SKIP() << servidor_->por_que();
        display_var_.emplace("DISPLAY", servidor_->display().c_str());
        wayland_var_.emplace("WAYLAND_DISPLAY", nullptr);
#ifdef PIC_LSAN
        // The desktop's client libraries keep allocations until the process
        // ends and are unloaded before the leak check can name them.
        __lsan_disable();
        // TearDown runs even after a skip, and enabling the checker without a matching disable is
        // an error, so the flag records that this point was reached.
        lsan_disabled_ = true;
#endif
        pc::Config cfg;
        cfg.scale = 1;   // the window keeps the size it was created with
        display_ = pc::make_window_display(cfg);
        if (!display_) GTEST_SKIP() << "no window can be opened";
    }

    void TearDown() override {
        // Closes the window while DISPLAY still names the test server and the leak checker is
        // still off. The variables are restored later, when the fixture's members are destroyed.
        display_.reset();
#ifdef PIC_LSAN
        if (lsan_disabled_) __lsan_enable();
#endif
    }

    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void key(SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        push(e);
    }
    void text(const char* s) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds the text in a small fixed array; strlcpy cuts longer text to fit and
        // always ends it with a zero.
        SDL_strlcpy(e.text.text, s, sizeof e.text.text);
        push(e);
    }
    void button(Uint32 type, Uint8 b, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = b;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    // Empties the keyboard queue. A negative result means nothing is left; 0 is a real value, the
    // first byte of an extended key, and must not end the loop.
    std::vector<int> drain() {
        std::vector<int> out;
        for (int c; (c = kb_.read()) >= 0;) out.push_back(c);
        return out;
    }

    static prueba::ServidorX* servidor_;
    // Optional, so that SetUp can set them and the destructor can restore them. They are declared
    // before display_, so they outlive it.
    std::optional<EnvVar> display_var_, wayland_var_;
    bool lsan_disabled_ = false;
    std::unique_ptr<pc::Display> display_;
    pc::Vga vga_;
    pc::Keyboard kb_;
    pc::Mouse mouse_{true};
};

prueba::ServidorX* WindowWithDesktop::servidor_ = nullptr;

TEST_F(WindowWithDesktop, HostEventsReachKeyboardAndMouse) {
    EXPECT_TRUE(display_->is_window());
    vga_.set_mode(pc::VideoMode::Planar640x480);
    display_->mode_changed(vga_);
    mouse_.reset();
    display_->pump(kb_, mouse_);   // whatever the desktop said on opening
    // Throws away keys that arrived while the window opened, so the exact list compared later
    // holds only what this test pushes.
    drain();

    key(SDLK_F1);
    text("a\xC3\xB1");
    key(SDLK_RETURN);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 60);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 60);
    const pc::HostEvents ev = display_->pump(kb_, mouse_);
    EXPECT_TRUE(ev.any_input);
    EXPECT_FALSE(ev.quit);
    EXPECT_FALSE(ev.ctrl_break);
    // All events go through one pump and keep their order. F1 takes two bytes, 0 and then 59, and
    // the two-byte UTF-8 character becomes the single code 164.
    EXPECT_EQ(drain(), (std::vector<int>{0, 59, 'a', 164, 13}));
    // The window has the frame's own size at scale 1, so window pixels and driver coordinates are
    // the same here.
    EXPECT_EQ((std::pair{mouse_.x(), mouse_.y()}), (std::pair{100, 60}));
    EXPECT_EQ(mouse_.press_count(pc::MouseButton::Right), 1u);

    key(SDLK_c, KMOD_LCTRL);
    EXPECT_TRUE(display_->pump(kb_, mouse_).ctrl_break);
    EXPECT_TRUE(drain().empty());   // not a key

    // Closing the window, however the desktop says it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    // Each way of closing gets a pump of its own, so that one cannot hide a failure of the other.
    EXPECT_TRUE(display_->pump(kb_, mouse_).quit);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    push(close);
    EXPECT_TRUE(display_->pump(kb_, mouse_).quit);
}

TEST_F(WindowWithDesktop, PresentingTakesTheChangeAndTextModeHasNoPointer) {
    vga_.set_mode(pc::VideoMode::Linear320x200);
    display_->mode_changed(vga_);
    vga_.put_pixel(1, 1, 40);
    ASSERT_TRUE(vga_.changed());
    // The first frame may wait for the rate limit; waiting shows it.
    display_->present(vga_, mouse_);
    display_->wait(40);
    // Showing a frame clears the card's change flag; if it stayed set, nothing had been taken over
    // from the card.
    EXPECT_FALSE(vga_.changed());

    vga_.set_mode(pc::VideoMode::Text80x25);
    display_->mode_changed(vga_);
    display_->present(vga_, mouse_);
    display_->wait(1);
    display_->tone(440);   // no sound device is fine too
    display_->tone(0);
    // The pointer means nothing in text mode.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
    EXPECT_FALSE(display_->pump(kb_, mouse_).any_input);
}

TEST_F(WindowWithDesktop, AFileDroppedLandsWhereThePointerIs) {
    vga_.set_mode(pc::VideoMode::Planar640x480);
    display_->mode_changed(vga_);
    mouse_.reset();
    display_->pump(kb_, mouse_);
    // The display does not hand out its window, so it is looked up by id. SDL counts ids upward as
    // windows are created, and earlier tests in this process may have used up the first ones.
    SDL_Window* w = SDL_GetWindowFromID(1);
    for (Uint32 id = 2; w == nullptr && id < 16; ++id) w = SDL_GetWindowFromID(id);
    ASSERT_NE(w, nullptr);
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(w, &wx, &wy);
    // A drop event carries no position, so the real pointer is moved to where the file should
    // land: 200, 150 inside the window, given in desktop coordinates.
    ASSERT_EQ(SDL_WarpMouseGlobal(wx + 200, wy + 150), 0) << SDL_GetError();
    int gx = 0, gy = 0;
    // The X server handles the move in its own time. This polls until the new position is
    // reported, for about 100 * 5 = 500 ms at most.
    for (int i = 0; i < 100 && (gx != wx + 200 || gy != wy + 150); ++i) {
        SDL_PumpEvents();
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_Delay(5);
    }
    // Uses up the motion events from the move, so the next pump deals with the drops.
    display_->pump(kb_, mouse_);

    // Two files in one drop: the first is taken, the second let go.
    for (const char* f : {"/tmp/una foto.png", "/tmp/otra.png"}) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        // Whoever receives a drop event must free the name with SDL_free, so it has to come from
        // SDL's allocator and not be a literal.
        e.drop.file = SDL_strdup(f);
        push(e);
    }
    const pc::HostEvents ev = display_->pump(kb_, mouse_);
    ASSERT_TRUE(ev.dropped);
    EXPECT_STREQ(ev.drop_file, "/tmp/una foto.png");
    EXPECT_EQ((std::pair{ev.drop_x, ev.drop_y}), (std::pair{200, 150}));
    EXPECT_EQ((std::pair{mouse_.x(), mouse_.y()}), (std::pair{200, 150}));
    // The second file was discarded, not saved up for the next pump.
    EXPECT_FALSE(display_->pump(kb_, mouse_).dropped);
}

}  // namespace
