// The grey-level operations on a whole picture: equalisation without its
// drawing (and with it, for scale), the level table applied, block
// sampling, the logarithmic and exponential tables.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "banco.h"
#include "tests/support/imagenes.h"
#include "image/imagen.h"
#include "input/reloj.h"
#include "levels/histogr1.h"
#include "levels/process.h"
#include "palette/colores.h"
#include "platform/machine.h"
#include "screen/graficos.h"

namespace {

using banco::foto;

// Arguments: 256-colour mode; with the drawing of the result and the two
// histograms (1) or without it (0).
void BM_ecualizar1(benchmark::State& state) {
    const bool c256 = state.range(0) != 0, dibujo = state.range(1) != 0;
    prueba::arranca(banco::en_grises(c256));
    auto fuente = foto(c256 ? 256 : 16);
    std::vector<uint8_t> destino(64000);
    imagenes i1 = prueba::ranura(fuente, 1), i2 = prueba::ranura(destino, 2);
    for (auto _ : state) {
        if (dibujo)
            ecualizar1(&i1, &i2);
        else
            ecualiza(&i1, &i2);
        benchmark::DoNotOptimize(destino.data());
    }
}
BENCHMARK(BM_ecualizar1)->ArgNames({"c256", "dibujo"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_cambioNiveles(benchmark::State& state) {
    const auto fuente = foto(256);
    std::vector<uint8_t> destino(64000);
    int8_t t[256];
    // An inverting table. The entries are signed bytes, so level 0 maps to 255, stored as -1 with
    // the same bits, while level 255 maps to 0.
    for (int v = 0; v < 256; ++v) t[v] = static_cast<int8_t>(255 - v);
    for (auto _ : state) {
        cambioNiveles(t, fuente.data(), 0, 0, 320, 200, destino.data());
        benchmark::DoNotOptimize(destino.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_cambioNiveles)->Unit(benchmark::kMicrosecond);

// Arguments: cell size, palette kind (0 grey, 1 colour).
void BM_Muestreo(benchmark::State& state) {
    const auto fuente = foto(256);
    std::vector<uint8_t> destino(64000);
    TIPOPALETA = static_cast<int8_t>(state.range(1));
    for (auto _ : state) {
        Muestreo(fuente.data(), destino.data(), static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(destino.data());
        benchmark::ClobberMemory();
    }
    // The palette kind is a global that outlives this run, so it goes back to grey for whatever
    // runs next.
    TIPOPALETA = 0;
}
// Larger cells mean fewer samples: k = 2 gives 160 x 100 = 16000 cells, k = 8 only 40 x 25 = 1000.
BENCHMARK(BM_Muestreo)
    ->ArgNames({"k", "paleta"})
    ->ArgsProduct({{2, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Argument: COLORES.
void BM_func_log(benchmark::State& state) {
    // Sets the global directly, without starting a machine, and leaves it set. The array below has
    // room for the larger case of 256.
    COLORES = static_cast<int16_t>(state.range(0));
    int8_t t[256];
    for (auto _ : state) {
        func_log(t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_func_log)->ArgName("colores")->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_func_exp(benchmark::State& state) {
    // Set here because BM_func_log last left it at whatever its own argument was; the result must
    // not depend on which benchmarks ran before.
    COLORES = 16;
    int8_t t[256];
    for (auto _ : state) {
        func_exp(t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_func_exp)->Unit(benchmark::kMicrosecond);

}  // namespace
