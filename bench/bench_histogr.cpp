// The histogram count and the chart drawing of each kind.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "banco.h"
#include "image/imagen.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "levels/histogr.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/machine.h"
#include "screen/graficos.h"

namespace {

using banco::foto;

void BM_cuantosCOLasm(benchmark::State& state) {
    // No machine is started here, so the argument goes straight into the global before the count
    // runs.
    TIPOVGA = static_cast<int8_t>(state.range(0));
    const auto pic = foto();
    uint16_t h[257];
    for (auto _ : state) {
        cuantosCOLasm(pic.data(), h, 64000);
        benchmark::DoNotOptimize(h);
    }
    // One byte per pixel, 64000 per count, so a throughput is reported beside the time.
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_cuantosCOLasm)->ArgName("tipovga")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arguments: chart kind, 256-colour mode (where histograma2 draws kinds 0,
// 2, 3 and 4 in their 256-level forms 6, 8, 9 and 7).
void BM_histograma2(benchmark::State& state) {
    const int tipo = static_cast<int>(state.range(0));
    const bool c256 = state.range(1) != 0;
    prueba::arranca(banco::en_grises(c256));
    auto pic = foto();
    imagenes r{};
    r.x1 = 16;
    r.y1 = 26;
    // One past the last column, 16 + 320; likewise 226 is 26 + 200 for the rows.
    r.x2 = r.x22 = 336;
    r.y2 = r.y22 = 226;
    r.x11 = 16;
    r.y11 = 26;
    // The record points at pic's own pixels, so pic has to outlive the loop.
    r.buffer = pic.data();
    for (auto _ : state) histograma2(r, tipo);
}
// Ten kinds in two modes make 20 runs; in 256 colours kinds 0 and 6, for example, time the same
// drawing.
BENCHMARK(BM_histograma2)
    ->ArgNames({"tipo", "c256"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
