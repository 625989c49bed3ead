// Zooms, mirrors and turns of a whole picture; one frame of each effect
// (copy, table, show) and the tables behind them at their largest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "geometry/efectos.h"
#include "geometry/rota.h"
#include "geometry/zoom.h"
#include "image/imagen.h"
#include "image/leerform.h"
#include "palette/fadeing.h"
#include "platform/machine.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"

namespace {

// The bundled landscape, its colour-map indices as they stand, read once
// on a headless machine (before a benchmark starts the one it draws on).
std::vector<uint8_t> foto() {
    // The initialiser runs on the first call only. Later calls just copy p, and since it is
    // returned by value each caller gets pixels of its own to write to.
    static const std::vector<uint8_t> p = [] {
        prueba::arranca();
        std::vector<uint8_t> v(64000, 0);
        DACcolor paleta[256];
        // Only the index bytes are kept; the palette is dropped on return. The temporary path
        // string lives until the call ends, so its c_str() stays valid throughout.
        leerTGA((prueba::datos() / "samples" / "paisaje.tga").string().c_str(), v.data(), paleta);
        return v;
    }();
    return p;
}

// Arguments: source width and height, into the whole 320 x 200 picture.
template <void (*Escala)(const uint8_t*, rectangulo, uint8_t*, rectangulo, avance_zoom)>
void BM_zoom(benchmark::State& state) {
    const auto src = foto();
    std::vector<uint8_t> dst(64000);
    // A rectangle ends one past its last column and row. Of the sources timed below, 320 x 200
    // keeps its size, 160 x 100 doubles exactly, and 250 x 150 grows by the uneven factors 1.28
    // and 1.33.
    const rectangulo s{0, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    for (auto _ : state) {
        // The last argument is the place for a progress function such as fija_barra; with nullptr
        // the scaling is timed without a bar.
        Escala(src.data(), s, dst.data(), {0, 0, 320, 200}, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_zoom<escala_bilineal>)
    ->Name("BM_zoom_bilineal")
    ->Args({320, 200})
    ->Args({160, 100})
    ->Args({250, 150})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zoom<escala_vecino>)
    ->Name("BM_zoom_vecino")
    ->Args({320, 200})
    ->Args({160, 100})
    ->Args({250, 150})
    ->Unit(benchmark::kMicrosecond);

void BM_zoom_raro(benchmark::State& state) {
    const auto src = foto();
    std::vector<uint8_t> dst(64000);
    for (auto _ : state) {
        escala_raro(src.data(), {0, 0, 160, 100}, dst.data(), {0, 0, 320, 200});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_zoom_raro)->Unit(benchmark::kMicrosecond);

// Op is a template argument, so one body serves all six operations, each registered below under
// its own name.
template <void (*Op)(imagenes*, imagenes*)>
void BM_rota(benchmark::State& state) {
    // Two calls give two separate copies, so the slots never share pixels.
    auto a = foto(), b = foto();
    imagenes ra = prueba::ranura(a, 1), rb = prueba::ranura(b, 2);
    for (auto _ : state) {
        Op(&ra, &rb);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_rota<espejo_vertical>)->Name("BM_espejo_vertical")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rota<espejo_horizontal>)->Name("BM_espejo_horizontal")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rota<rota_180>)->Name("BM_rota_180")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rota<traspuesta>)->Name("BM_traspuesta")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rota<rota_90>)->Name("BM_rota_90")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rota<rota_270>)->Name("BM_rota_270")->Unit(benchmark::kMicrosecond);

// One frame as the loop draws it, the square or band at its largest in the
// middle of the picture, shown in the destination slot. Argument: colours.
enum class Efecto { giro, esfera, vertical, horizontal };
template <Efecto E>
void BM_marco(benchmark::State& state) {
    // Must stay ahead of arranca: the first foto() of a run starts a machine of its own, which
    // would otherwise replace the one in the mode asked for here.
    auto a = foto(), b = foto();
    prueba::arranca({.modo = state.range(0) == 256 ? prueba::Modo::C256 : prueba::Modo::C16});
    imagenes ra = prueba::ranura(a, 1), rb = prueba::ranura(b, 2);
    std::vector<uint16_t> tabla(181 * 181);
    // 251 - 70 and 191 - 10 are both 181, the side of the square the tables are built for; 90.5 is
    // half of it.
    int x1 = 70, y1 = 10, x2 = 251, y2 = 191;
    // The turn is the default, so its case below has only the table to fill; the others also
    // change op, and the cylinders the area too.
    void (*op)(imagenes*, imagenes*, int, int, int, int, uint16_t*) = giro;
    switch (E) {
        case Efecto::giro: tabla_giro(tabla.data(), 90.5f, 181, 45); break;
        case Efecto::esfera:
            tabla_esfera(tabla.data(), 90.5f, 181);
            op = esfera;
            break;
        case Efecto::vertical:
            // 160 is half of the 320 columns, as 100 is half of the 200 rows for the horizontal
            // cylinder; both then cover the whole picture.
            tabla_cilindro(tabla.data(), 160);
            op = cilindro_vertical;
            x1 = 0, y1 = 0, x2 = 320, y2 = 200;
            break;
        case Efecto::horizontal:
            tabla_cilindro(tabla.data(), 100);
            op = cilindro_horizontal;
            x1 = 0, y1 = 0, x2 = 320, y2 = 200;
            break;
    }
    // The table is built once, before the loop: a frame's time covers applying it and showing the
    // result, while the builders are timed separately below.
    for (auto _ : state) {
        op(&ra, &rb, x1, y1, x2, y2, tabla.data());
        imagen_pon(rb, 1);
        benchmark::ClobberMemory();
    }
}
// Leaves out the final semicolon, which each use supplies.
#define MARCO(efecto, nombre) \
    BENCHMARK(BM_marco<efecto>)->Name(nombre)->ArgName("colores")->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond)
MARCO(Efecto::giro, "BM_marco_giro");
MARCO(Efecto::esfera, "BM_marco_esfera");
MARCO(Efecto::vertical, "BM_marco_cilindro_vertical");
MARCO(Efecto::horizontal, "BM_marco_cilindro_horizontal");
#undef MARCO

void BM_tabla_giro(benchmark::State& state) {
    // One entry for each pixel of the 181 x 181 square, as in BM_marco, allocated once so that the
    // loop times only the filling.
    std::vector<uint16_t> t(181 * 181);
    for (auto _ : state) {
        tabla_giro(t.data(), 90.5f, 181, 47);
        benchmark::DoNotOptimize(t.data());
    }
}
BENCHMARK(BM_tabla_giro)->Unit(benchmark::kMicrosecond);

void BM_tabla_esfera(benchmark::State& state) {
    std::vector<uint16_t> t(181 * 181);
    for (auto _ : state) {
        tabla_esfera(t.data(), 90.5f, 181);
        benchmark::DoNotOptimize(t.data());
    }
}
BENCHMARK(BM_tabla_esfera)->Unit(benchmark::kMicrosecond);

void BM_tabla_cilindro(benchmark::State& state) {
    // A cylinder needs one entry per column, not per pixel: twice the 160 passed below.
    std::vector<uint16_t> t(320);
    for (auto _ : state) {
        tabla_cilindro(t.data(), 160);
        benchmark::DoNotOptimize(t.data());
    }
}
BENCHMARK(BM_tabla_cilindro)->Unit(benchmark::kMicrosecond);

}  // namespace
