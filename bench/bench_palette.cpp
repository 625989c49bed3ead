// Colour reduction of a whole picture to the active (grey) palette, as
// picconv does it, in both display modes; and the reduction of a true-colour
// picture to 256 entries, as the readers do it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "image/leerform.h"
#include "palette/colores.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"

namespace {

// Grey: the palette picconv reduces to. Distinct: 256 different colours,
// the most candidates to measure.
void prepara(bool modo256, bool distintos) {
    prueba::arranca(prueba::en_grises(modo256 ? prueba::Modo::C256 : prueba::Modo::C16));
    if (distintos)
        for (int i = 0; i < 256; ++i)
            paletaactiva[i] = DACcolor{static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i * 7) & 63), static_cast<uint8_t>(i >> 2)};
    std::mt19937 azar(7);
    std::uniform_int_distribution<int> v(0, 63);
    for (auto& e : paletaimagen)
        e = DACcolor{static_cast<uint8_t>(v(azar)), static_cast<uint8_t>(v(azar)), static_cast<uint8_t>(v(azar))};
}

void BM_convertColores(benchmark::State& state) {
    prepara(state.range(0) == 256, state.range(1) != 0);
    std::vector<uint8_t> pic(64000);
    for (int i = 0; i < 64000; ++i) pic[i] = static_cast<uint8_t>(i * 13 + i / 320);
    for (auto _ : state) {
        convertColores(pic.data());
        benchmark::DoNotOptimize(pic.data());
        benchmark::ClobberMemory();
    }
}

// Noise: 64000 different colours, the most boxes and searches; smooth:
// a photo's gradients, a few thousand colours.
void BM_cuantiza(benchmark::State& state) {
    std::vector<uint8_t> rgb(64000 * 3);
    std::mt19937 azar(3);
    for (int i = 0; i < 64000; ++i) {
        const int x = i % 320, y = i / 320;
        if (state.range(0) != 0) {
            for (int k = 0; k < 3; ++k) rgb[3 * i + k] = static_cast<uint8_t>(azar());
        } else {
            rgb[3 * i] = static_cast<uint8_t>(x * 255 / 319);
            rgb[3 * i + 1] = static_cast<uint8_t>(y * 255 / 199);
            rgb[3 * i + 2] = static_cast<uint8_t>((x + y) * 255 / 518);
        }
    }
    std::vector<uint8_t> indices(64000);
    DACcolor paleta[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(cuantiza(rgb.data(), 64000, indices.data(), paleta));
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_cuantiza)->ArgName("ruido")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_convertColores)
    ->ArgNames({"colores", "distintos"})
    ->Args({16, 0})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Unit(benchmark::kMicrosecond);
