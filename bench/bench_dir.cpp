// Listing a folder of long-named pictures for the load dialog: the
// directory search with its 8.3 aliases alone, and the dialog's whole list
// (entries, descriptions, name order). The mark: 10,000 names within
// 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "files/dir.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"

namespace {

// `n` empty pictures whose names have no 8.3 form, as the current folder
// and drive C:, left alone for a while as a folder the user already has
// (the names of a folder just changed are read again on every listing).
class Carpeta {
public:
    explicit Carpeta(long n) {
        for (long i = 0; i < n; ++i) {
            char nombre[64];
            std::snprintf(nombre, sizeof nombre, "holiday picture number %05ld.vev", i);
            std::ofstream(carpeta_.ruta(nombre));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        prueba::arranca({.unidades = carpeta_.unidad()});
    }

private:
    prueba::Carpeta carpeta_{"bench_dir"};
};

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
