// Headless machine with the graphics library started in one of its drivers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/bgi.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/support/maquina.h"
#include "tests/support/pantalla.h"

namespace bgitest {

enum class Drv { Vga16, Svga256, Svga320 };

inline std::string drv_name(Drv d) {
    switch (d) {
        case Drv::Vga16: return "Vga16";
        case Drv::Svga256: return "Svga256";
        default: return "Svga320";
    }
}

inline int detect_640() { return 2; }
inline int detect_320() { return 0; }
inline int detect_refuse() { return -11; }

using prueba::vga;

// The shared headless set-up, without a mouse driver.
inline pc::Machine& fresh_machine(bool vesa = true) { return prueba::maquina({.vesa = vesa, .raton = false}); }

// Starts the driver the way the system does; returns graphresult().
inline int start(Drv d, bool vesa = true) {
    fresh_machine(vesa);
    int gd = VGA, gm = VGAHI;
    if (d == Drv::Vga16) {
        registerfarbgidriver(EGAVGA_driver_far);
    } else {
        installuserdriver("svga256", d == Drv::Svga256 ? detect_640 : detect_320);
        registerfarbgidriver(SVGA256_driver_far);
        gd = DETECT;
    }
    initgraph(&gd, &gm, "");
    return graphresult();
}

// Pixels of colour c inside the rectangle, as (x, y) pairs.
inline std::set<std::pair<int, int>> pixels_of(int c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = getmaxx();
    if (y1 < 0) y1 = getmaxy();
    std::set<std::pair<int, int>> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (static_cast<int>(getpixel(x, y)) == c) out.insert({x, y});
    return out;
}

inline int count_of(int c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    return static_cast<int>(pixels_of(c, x0, y0, x1, y1).size());
}

// Whole screen as pixel values, to compare before and after.
inline std::vector<uint8_t> screen() {
    std::vector<uint8_t> s;
    const int w = vga().width(), h = vga().height();
    s.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.push_back(vga().get_pixel(x, y));
    return s;
}

// Both 640 x 480 drivers, for parameterised tests.
class BothDrivers : public testing::TestWithParam<Drv> {
protected:
    void SetUp() override { ASSERT_EQ(start(GetParam()), grOk); }
};

inline std::string param_name(const testing::TestParamInfo<Drv>& info) { return drv_name(info.param); }

}  // namespace bgitest

#define BGI_BOTH_DRIVERS(Suite) \
    INSTANTIATE_TEST_SUITE_P(Drivers, Suite, testing::Values(bgitest::Drv::Vga16, bgitest::Drv::Svga256), bgitest::param_name)
