// Checks the window by hand: draws a test card in one of the graphics
// modes, shows the driver's pointer and prints every key and mouse change
// on stdout until Esc (or until the given seconds have passed).
//
//   wincheck [12|13|101] [SECONDS] [beep]
//
// "beep" sounds the speaker once at the start; 'b' beeps at any time.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos.h"
#include "platform/font8x8.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

void text(pc::Vga& vga, int x, int y, const char* s, uint8_t colour) {
    for (; *s; ++s, x += 8)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (pc::kFont8x8[static_cast<uint8_t>(*s)][r] & (0x80 >> c)) vga.put_pixel(x + c, y + r, colour);
}

void test_card(pc::Vga& vga, uint8_t white) {
    const int w = vga.width(), h = vga.height();
    const int colours = vga.mode() == pc::VideoMode::Planar640x480 ? 16 : 256;
    // Colour bars (16 colours) or the whole palette as a grid (256).
    if (colours == 16) {
        for (int i = 0; i < 16; ++i)
            for (int y = 0; y < h / 2; ++y) vga.fill_span(i * w / 16, (i + 1) * w / 16 - 1, y, static_cast<uint8_t>(i));
    } else {
        const int cw = w / 16, ch = (h / 2) / 16;
        for (int i = 0; i < 256; ++i)
            for (int y = 0; y < ch; ++y)
                vga.fill_span((i % 16) * cw, (i % 16) * cw + cw - 2, (i / 16) * ch + y, static_cast<uint8_t>(i));
    }
    // One-pixel lines show whether every pixel became a clean square.
    for (int y = h / 2 + 4; y < h - 4; ++y)
        for (int x = 4; x < w / 2; ++x)
            if (((x ^ y) & 1) == 0) vga.put_pixel(x, y, white);
    for (int x = 0; x < w; ++x) {
        vga.put_pixel(x, 0, white);
        vga.put_pixel(x, h - 1, white);
    }
    for (int y = 0; y < h; ++y) {
        vga.put_pixel(0, y, white);
        vga.put_pixel(w - 1, y, white);
    }
    char label[64];
    std::snprintf(label, sizeof label, "%dx%dx%d", w, h, colours);
    text(vga, w / 2 + 8, h / 2 + 8, label, white);
    text(vga, w / 2 + 8, h / 2 + 20, "Esc ends", white);
}

}  // namespace

int main(int argc, char** argv) {
    const int mode = argc > 1 ? std::atoi(argv[1]) : 12;
    const long seconds = argc > 2 ? std::atol(argv[2]) : 0;
    REGS r{};
    if (mode == 101) {
        r.x.ax = 0x4F02;
        r.x.bx = 0x101;
    } else if (mode == 13) {
        r.x.ax = 0x0013;
    } else {
        r.x.ax = 0x0012;
    }
    int86(0x10, &r, &r);
    pc::Vga& vga = pc::machine().vga();
    if (!vga.graphics()) {
        std::fprintf(stderr, "wincheck: mode %d not available\n", mode);
        return 1;
    }
    test_card(vga, 15);

    r.x.ax = 0;
    int86(0x33, &r, &r);   // driver reset
    r.x.ax = 1;
    int86(0x33, &r, &r);   // show the pointer

    if (argc > 3 && std::strcmp(argv[3], "beep") == 0) {
        sound(440);
        delay(300);
        nosound();
    }

    const std::time_t end = seconds > 0 ? std::time(nullptr) + seconds : 0;
    int last_x = -1, last_y = -1, last_b = -1;
    for (;;) {
        if (end != 0 && std::time(nullptr) >= end) break;
        if (kbhit()) {
            const int c = getch();
            if (c == 0) std::printf("key 0 %d\n", getch());
            else std::printf("key %d\n", c);
            std::fflush(stdout);
            if (c == 27) break;
            if (c == 'b') {
                sound(880);
                delay(150);
                nosound();
            }
        }
        r.x.ax = 3;
        int86(0x33, &r, &r);
        if (r.x.cx != last_x || r.x.dx != last_y || r.x.bx != last_b) {
            last_x = r.x.cx;
            last_y = r.x.dx;
            last_b = r.x.bx;
            std::printf("mouse %d %d buttons %d\n", last_x, last_y, last_b);
            std::fflush(stdout);
        }
    }
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
    return 0;
}
