// The neighbourhood filters and noise as the menu calls them: the whole
// picture selected, headless, the progress window included (Time). The
// counter `propio_us` is the filter's own time: each iteration also times a
// progress window of as many rows by itself; the fastest call less the
// fastest window. BM_barra is that window alone (0 rows: putting it up and
// taking it down), BM_paso_barra one step of its bar.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "filters/filtrop.h"
#include "filters/filtros.h"
#include "filters/ruido.h"
#include "image/imagen.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "screen/graficos.h"
#include "tests/support/arranque.h"
#include "ui/barra.h"

namespace {

// A photo-like picture of the mode's levels: smooth shapes, some grain.
std::vector<uint8_t> foto(int niveles) {
    std::vector<uint8_t> p(64000);
    uint32_t s = 1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            s = s * 1103515245u + 12345u;
            const int v = (x * x / 400 + y * 3 / 2 + (x ^ y) % 7) % 256 + static_cast<int>(s >> 29) - 4;
            p[y * 320 + x] = static_cast<uint8_t>((v < 0 ? 0 : v > 255 ? 255 : v) * niveles / 256);
        }
    return p;
}

struct Banco {
    std::vector<uint8_t> a, b;
    imagenes i1{}, i2{};
    explicit Banco(bool c256) {
        prueba::arranca(prueba::en_grises(c256 ? prueba::Modo::C256 : prueba::Modo::C16));
        a = foto(COLORES);
        b.assign(64000, 0);
        for (imagenes* r : {&i1, &i2}) {
            imagen_imagen(r, r == &i1 ? 1 : 2, "foto.vev", 0);
            r->buffer = r == &i1 ? a.data() : b.data();
        }
    }
};

// Times `llamada` (manual time) and its own part: the fastest call less the
// fastest progress window of `filas` rows, timed after each call (the
// fastest of each stands the machine's noise better than a median of
// differences).
template <class Llamada>
void mide(benchmark::State& state, int filas, Llamada llamada) {
    using reloj_alto = std::chrono::steady_clock;
    double llamada_min = 1e30, barra_min = 1e30;
    for (auto _ : state) {
        const auto t0 = reloj_alto::now();
        llamada();
        const auto t1 = reloj_alto::now();
        pon_barra("Filtro de la Mediana");
        for (int y = 0; y < filas; ++y) fija_barra(static_cast<float>(y) / static_cast<float>(filas));
        quita_barra();
        const auto t2 = reloj_alto::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        llamada_min = std::min(llamada_min, std::chrono::duration<double>(t1 - t0).count());
        barra_min = std::min(barra_min, std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["propio_us"] = llamada_min < 1e30 ? (llamada_min - barra_min) * 1e6 : 0;
    state.counters["min_us"] = llamada_min < 1e30 ? llamada_min * 1e6 : 0;
}

void BM_barra(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int filas = static_cast<int>(state.range(0));
    for (auto _ : state) {
        pon_barra("Filtro de la Mediana");
        for (int y = 0; y < filas; ++y) fija_barra(static_cast<float>(y) / static_cast<float>(filas));
        quita_barra();
    }
}
BENCHMARK(BM_barra)->ArgNames({"filas", "c256"})->ArgsProduct({{0, 198, 390}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A filter's steps: 198 fractions, over and over.
void BM_paso_barra(benchmark::State& state) {
    Banco banco(state.range(0) != 0);
    pon_barra("Filtro de la Mediana");
    int y = 0;
    for (auto _ : state) {
        fija_barra(static_cast<float>(y) / 198.0f);
        y = y == 197 ? 0 : y + 1;
    }
    quita_barra();
}
BENCHMARK(BM_paso_barra)->ArgName("c256")->Arg(0)->Arg(1);

// Arguments: window size, 256-colour mode.
void BM_filtro_mediana(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    mide(state, 200 - 2 * (k / 2), [&] { filtro_mediana(banco.i1, &banco.i2, k); });
}
BENCHMARK(BM_filtro_mediana)->ArgNames({"k", "c256"})->ArgsProduct({{3, 5, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_filtro_moda(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    mide(state, 200 - 2 * (k / 2), [&] { filtro_moda(banco.i1, &banco.i2, k); });
}
BENCHMARK(BM_filtro_moda)->ArgNames({"k", "c256"})->ArgsProduct({{3, 5, 7, 9, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// Arguments: window size, neighbours, 256-colour mode.
void BM_filtro_k_vecinos(benchmark::State& state) {
    Banco banco(state.range(2) != 0);
    const int k = static_cast<int>(state.range(0)), num = static_cast<int>(state.range(1));
    mide(state, 200 - 2 * (k / 2), [&] { filtro_k_vecinos(banco.i1, &banco.i2, k, num); });
}
BENCHMARK(BM_filtro_k_vecinos)
    ->ArgNames({"k", "num", "c256"})
    ->ArgsProduct({{3}, {5}, {0, 1}})
    ->ArgsProduct({{5}, {12}, {0, 1}})
    ->ArgsProduct({{11}, {60}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_filtro_media2(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    mide(state, 200 - 2 * (k / 2), [&] { filtro_media2(&banco.i1, &banco.i2, k); });
}
BENCHMARK(BM_filtro_media2)->ArgNames({"k", "c256"})->ArgsProduct({{3, 5, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// The kernel mean with the dialog's starting weights.
void BM_filtro_media_kernel(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    const std::vector<float> kernel(static_cast<size_t>(k) * k, 1.0f / static_cast<float>(k * k));
    mide(state, 200 - 2 * (k / 2), [&] { filtro_media(banco.i1, &banco.i2, kernel.data(), k); });
}
BENCHMARK(BM_filtro_media_kernel)->ArgNames({"k", "c256"})->ArgsProduct({{3, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_filtro_media_separada(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    const std::vector<float> kernel(static_cast<size_t>(k), 1.0f / static_cast<float>(k));
    // Both passes report progress: 200 rows, then 200 - 2 h.
    mide(state, 400 - 2 * (k / 2), [&] { filtro_media_separada(banco.i1, &banco.i2, kernel.data(), kernel.data(), k); });
}
BENCHMARK(BM_filtro_media_separada)->ArgNames({"k", "c256"})->ArgsProduct({{11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_filtro_media_umbral(benchmark::State& state) {
    Banco banco(state.range(0) != 0);
    const std::vector<float> kernel(9, 1.0f / 9);
    mide(state, 198, [&] { filtro_media_umbral(banco.i1, &banco.i2, 1, 2, kernel.data(), 3); });
}
BENCHMARK(BM_filtro_media_umbral)->ArgName("c256")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_filtro_dif_est(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    mide(state, 200 - 2 * (k / 2), [&] { filtro_dif_est(&banco.i1, &banco.i2, k, 2.0f); });
}
BENCHMARK(BM_filtro_dif_est)->ArgNames({"k", "c256"})->ArgsProduct({{3, 5, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_filtro_sigma(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    mide(state, 200 - 2 * (k / 2), [&] { filtro_sigma(&banco.i1, &banco.i2, k); });
}
BENCHMARK(BM_filtro_sigma)->ArgNames({"k", "c256"})->ArgsProduct({{3, 5, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// Noise of the workbench's usual amounts: 10 per cent, n = 4 (sigma 1.5),
// a fresh picture every time.
void BM_ruido(benchmark::State& state) {
    Banco banco(state.range(1) != 0);
    const int cantidad = static_cast<int>(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        banco.b = banco.a;
        banco.i2.buffer = banco.b.data();
        state.ResumeTiming();
        switch (state.range(0)) {
            case 0: ruido_unif_0n(&banco.i2, 4, 0, cantidad); break;
            case 1: ruido_unif_nn(&banco.i2, 4, 1, cantidad); break;
            default: ruido_gaussiano(&banco.i2, 4, 1, cantidad, 1.5f); break;
        }
    }
}
BENCHMARK(BM_ruido)
    ->ArgNames({"clase", "c256", "cantidad"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {10}})
    ->ArgsProduct({{0, 1, 2}, {0}, {50, 100}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
