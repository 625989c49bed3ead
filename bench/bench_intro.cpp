// One step of the introduction's timer routine in mode 13h: 200 stars and
// two scroller steps over 740 dots (and the turning band), against the
// 55 ms between two ticks.
#include <benchmark/benchmark.h>

#include <cstring>

#include "intro/present.h"
#include "intro/virtual.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"

namespace {

void BM_mostrar_scroll(benchmark::State& state) {
    // A long wait: the routine's key poll never runs out of input.
    prueba::arranca({.guion = "wait 86400000"});
    modografico();
    initsen(1.0f, 27);
    std::strcpy(present::texto, "Pim y Pam: una prueba de velocidad del texto que ondea...");
    present::init = 1;
    present::siguiente = 1;
    present::cambiar_paleta = 1;
    present::barra = static_cast<int16_t>(state.range(0));
    present::oldhandler = nullptr;
    mostrar_scroll();   // the first tick sets everything up
    for (auto _ : state) {
        mostrar_scroll();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_mostrar_scroll)->ArgName("band")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
