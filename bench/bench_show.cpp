// Showing a 320 x 200 picture on the 640 x 480 screen: planar writes in 16
// colours, banked writes in 256.
#include <benchmark/benchmark.h>

#include <vector>

#include "image/leerform.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"

namespace {

void BM_showVEV(benchmark::State& state) {
    prueba::arranca({.modo = state.range(0) == 256 ? prueba::Modo::C256 : prueba::Modo::C16});
    std::vector<uint8_t> pic(64000);
    for (int i = 0; i < 64000; ++i) pic[i] = static_cast<uint8_t>(i * 7 + i / 320);
    for (auto _ : state) {
        showVEV(16, 26, pic.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_showVEV)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
