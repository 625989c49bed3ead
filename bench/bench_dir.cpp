// Listing a folder of long-named pictures for the load dialog: the
// directory search with its 8.3 aliases alone, and the dialog's whole list
// (entries, descriptions, name order). The mark: 10,000 names within
// 100 ms.
#include <benchmark/benchmark.h>

#include "banco.h"
#include "files/dir.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

using banco::Carpeta;

void BM_findfirst(benchmark::State& state) {
    Carpeta carpeta(state.range(0));
    long n = 0;
    for (auto _ : state) {
        ffblk f;
        n = 0;
        for (int r = findfirst("*.VEV", &f, 0x37); r == 0; r = findnext(&f)) ++n;
    }
    if (n != state.range(0)) state.SkipWithError("not every name was listed");
}

void BM_infodir(benchmark::State& state) {
    Carpeta carpeta(state.range(0));
    for (auto _ : state) {
        dirinfo* lista = infodir(2, ".", "*.VEV");
        benchmark::DoNotOptimize(lista);
        liberar(lista);
    }
}

}  // namespace

BENCHMARK(BM_findfirst)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_infodir)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
