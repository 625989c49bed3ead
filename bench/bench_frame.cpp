// What a window refresh costs on our side: rendering the card's memory
// and blowing it up to window pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/frame_scale.h"
#include "platform/vga.h"

namespace {

// A busy screen: every byte different, so no branch or cache luck.
void fill_noise(pc::Vga& vga) {
    // A fixed seed gives the same noise on every run, which keeps timings comparable.
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1103515245u + 12345u;
        return static_cast<uint8_t>(s >> 16);
    };
    // The mode must already be set on vga, since it decides how the memory is reached and how much
    // of it is filled.
    if (vga.mode() == pc::VideoMode::Planar640x480) {
        for (int p = 0; p < 4; ++p) {
            vga.out(0x3C4, 2);
            // Index 2 of the sequencer is the map mask. The masks 1, 2, 4 and 8 let writes through
            // to one plane at a time, so each plane gets its own 80 x 480 = 38400 bytes of noise.
            vga.out(0x3C5, static_cast<uint8_t>(1 << p));
            for (uint32_t i = 0; i < 80u * 480u; ++i) vga.window_write(i, next());
        }
        // Opens all four planes again. The index port still points at the map mask, so the data
        // write alone is enough.
        vga.out(0x3C5, 0x0F);
    } else {
        uint8_t* m = vga.linear_mutable();
        for (int i = 0; i < vga.width() * vga.height(); ++i) m[i] = next();
    }
}

void BM_Render(benchmark::State& state, pc::VideoMode mode) {
    pc::Vga vga;
    vga.set_mode(mode);
    fill_noise(vga);
    std::vector<uint32_t> out(static_cast<size_t>(vga.width()) * static_cast<size_t>(vga.height()));
    for (auto _ : state) {
        vga.render(out.data());
        // Together with the clobber below, this makes the compiler treat the pixels as used, so it
        // can't drop the rendering.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_Render, planar_640x480, pc::VideoMode::Planar640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Render, vesa_640x480, pc::VideoMode::Vesa640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Render, linear_320x200, pc::VideoMode::Linear320x200)->Unit(benchmark::kMicrosecond);

// The window's path: render, pointer, scale into the texture's pixels.
void BM_WindowFrame(benchmark::State& state, pc::VideoMode mode) {
    const int scale = static_cast<int>(state.range(0));
    pc::Vga vga;
    vga.set_mode(mode);
    fill_noise(vga);
    // Counted in pixels, not bytes: 640 wide at scale 3 gives 1920 elements of the texture per
    // row.
    const size_t pitch = static_cast<size_t>(vga.width() * scale);
    std::vector<uint32_t> texture(pitch * static_cast<size_t>(vga.height() * scale));
    // The first field is true in the planar mode alone; 320, 240 is the middle of that screen.
    const pc::PointerState pointer{mode == pc::VideoMode::Planar640x480, 320, 240};
    for (auto _ : state) {
        pc::convert_frame(vga, pointer, scale, texture.data(), pitch);
        benchmark::DoNotOptimize(texture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_WindowFrame, planar_640x480, pc::VideoMode::Planar640x480)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowFrame, vesa_640x480, pc::VideoMode::Vesa640x480)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowFrame, linear_320x200, pc::VideoMode::Linear320x200)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

// The whole window as it is drawn into the window's surface: the text
// screen letterboxed, mode 13h at 4:3.
void BM_WindowScreen(benchmark::State& state, pc::VideoMode mode) {
    pc::Vga vga;
    vga.set_mode(mode);
    if (mode == pc::VideoMode::Text80x25) {
        // Fills the 2000 cells with letters. As 80 % 26 = 2, each row starts two letters after the
        // one above, so neighbouring rows differ.
        for (int i = 0; i < 80 * 25; ++i) vga.teletype(static_cast<uint8_t>('A' + i % 26));
    } else {
        fill_noise(vga);
    }
    // Exactly twice 640 x 480, and itself 4:3. Mode 13h stretched over it needs a factor of 4
    // across but 4.8 down, which is not a whole number.
    const int w = 1280, h = 960;
    std::vector<uint32_t> surface(static_cast<size_t>(w) * h);
    // Worked out once before the loop, so only the drawing is timed.
    const pc::Layout layout = pc::layout_for(mode, w, h);
    for (auto _ : state) {
        pc::draw_screen(vga, {}, layout, surface.data(), w, w, h);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_WindowScreen, text_80x25, pc::VideoMode::Text80x25)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowScreen, linear_320x200_4x3, pc::VideoMode::Linear320x200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WindowScreen, planar_640x480, pc::VideoMode::Planar640x480)->Unit(benchmark::kMicrosecond);
