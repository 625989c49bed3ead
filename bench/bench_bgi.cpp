// Speed of the graphics library's heavy calls in both 640 x 480 drivers.
// Targets: a full-screen solid bar and cleardevice at most 5 us, 1000
// random lines in 16 colours at most 0.65 ms, a 300 x 300 flood fill under
// 1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/bgi.h"
#include "platform/machine.h"
#include "tests/support/maquina.h"

namespace {

// Passed to installuserdriver as the driver's detection function: a result of zero or more says
// the hardware is present and names the mode to start in, here 2.
int detect_640() { return 2; }

// Called by each benchmark ahead of its timed loop, so starting the machine and the driver is not
// measured. Argument 0 takes the EGAVGA driver, 1 the 256-colour one.
void start(bool c256) {
    prueba::maquina({.raton = false});
    int gd = VGA, gm = VGAHI;
    if (c256) {
        installuserdriver("svga256", detect_640);
        registerfarbgidriver(SVGA256_driver_far);
        // With DETECT, initgraph asks the installed detection function and writes driver and mode
        // back into gd and gm, so VGAHI matters only on the other branch.
        gd = DETECT;
    } else {
        registerfarbgidriver(EGAVGA_driver_far);
    }
    initgraph(&gd, &gm, "");
}

void BM_BarFullScreen(benchmark::State& st) {
    start(st.range(0) != 0);
    int c = 1;
    for (auto _ : st) {
        setfillstyle(SOLID_FILL, c);
        bar(0, 0, 639, 479);
        // Runs 1 to 15 and back to 1 (15 % 15 + 1), so colour 0 never comes up and each bar
        // differs from the one before.
        c = (c % 15) + 1;
    }
}
BENCHMARK(BM_BarFullScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ClearDevice(benchmark::State& st) {
    start(st.range(0) != 0);
    for (auto _ : st) {
        putpixel(5, 5, 1);   // something to clear: a blank screen is not cleared again
        cleardevice();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RandomLines1000(benchmark::State& st) {
    start(st.range(0) != 0);
    // The same thousand lines every run, anywhere on the screen.
    std::vector<int> ends(4000);
    uint32_t seed = 2024;
    for (size_t i = 0; i < ends.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. Even positions become x below 640, odd ones y below 480.
        ends[i] = static_cast<int>((seed >> 8) % (i % 2 == 0 ? 640u : 480u));
    }
    int c = 1;
    for (auto _ : st) {
        setcolor(c);
        // Four values make one line (x, y, x, y), so the 4000 ends give 1000 lines.
        for (size_t i = 0; i < ends.size(); i += 4) line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3]);
        c = (c % 15) + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RandomLines1000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BarPatternFullScreen(benchmark::State& st) {
    start(st.range(0) != 0);
    setfillstyle(XHATCH_FILL, 4);
    for (auto _ : st) bar(0, 0, 639, 479);
}
BENCHMARK(BM_BarPatternFullScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FloodFill300(benchmark::State& st) {
    start(st.range(0) != 0);
    setcolor(15);
    rectangle(100, 100, 401, 401);   // 300 x 300 inside
    int c = 1;
    for (auto _ : st) {
        setfillstyle(SOLID_FILL, c);
        floodfill(250, 250, 15);
        // Stops at 14 (14 % 14 + 1 is 1): filling with 15, the border colour, would leave the next
        // fill starting on a border pixel with nothing to do.
        c = (c % 14) + 1;
    }
}
BENCHMARK(BM_FloodFill300)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FloodFillCircle(benchmark::State& st) {
    start(st.range(0) != 0);
    setcolor(15);
    circle(320, 240, 150);
    int c = 1;
    for (auto _ : st) {
        setfillstyle(SOLID_FILL, c);
        floodfill(320, 240, 15);
        c = (c % 14) + 1;
    }
}
BENCHMARK(BM_FloodFillCircle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PieChart256Slices(benchmark::State& st) {
    start(st.range(0) != 0);
    setcolor(0);
    for (auto _ : st) {
        for (int i = 0; i < 256; ++i) {
            setfillstyle(SOLID_FILL, i);
            // Whole-number division gives slices of one or two degrees: slice 1 runs from 1 to 2,
            // slice 2 from 2 to 4. Each starts where the last ended, and slice 255 ends at 360.
            pieslice(470, 120, i * 360 / 256, (i + 1) * 360 / 256, 90);
        }
    }
}
BENCHMARK(BM_PieChart256Slices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LinesAndText(benchmark::State& st) {
    start(st.range(0) != 0);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    for (auto _ : st) {
        for (int i = 0; i < 100; ++i) line(0, i, 639, 479 - i);
        outtextxy(10, 10, "Cancel  Ok  Del 0123456789");
    }
}
BENCHMARK(BM_LinesAndText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WindowStrips(benchmark::State& st) {
    // Save and restore a 400 x 300 window in five strips.
    start(st.range(0) != 0);
    // Corners are inclusive: this makes room for 84 x 301 pixels, while a strip below takes 80 x
    // 301.
    const unsigned size = imagesize(0, 0, 83, 300);
    std::vector<uint8_t> buf(size);
    for (auto _ : st) {
        for (int k = 0; k < 5; ++k) {
            getimage(100 + 80 * k, 100, 100 + 80 * k + 79, 400, buf.data());
            // The pixels go back where they came from, so every round starts from the same screen.
            putimage(100 + 80 * k, 100, buf.data(), COPY_PUT);
        }
    }
}
BENCHMARK(BM_WindowStrips)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
