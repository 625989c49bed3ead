// Our operations side by side with OpenCV's counterparts on the same
// picture (the bundled landscape after its reduction to the mode's grey
// levels), OpenCV on one thread. Each iteration runs ours, then theirs, then
// (for those that show one) the progress window alone, each timed; the
// fastest of each is kept, which stands a shared machine's noise better
// than a mean. Counters, in microseconds:
//   menu_us      ours as the menu calls it, progress window included
//   solo_us      ours alone: the scaling without its window, or for the
//                filters the fastest call less the fastest window
//   opencv_us    the counterpart (or the anchor named in the comment)
//   menu_ratio   menu_us / opencv_us;  solo_ratio  solo_us / opencv_us
// The data files are where an installed program finds them (the build
// copies them so: bench/bin/../share/pictool/).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "banco.h"
#include "files/dir.h"
#include "filters/filtrop.h"
#include "filters/filtros.h"
#include "geometry/efectos.h"
#include "geometry/zoom.h"
#include "image/imagen.h"
#include "image/leerform.h"
#include "levels/histogr1.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "ui/barra.h"

namespace {

using reloj_alto = std::chrono::steady_clock;

const bool un_hilo = [] {
    cv::setNumThreads(1);
    return true;
}();

template <class F>
double tiempo(F&& f) {
    const auto t0 = reloj_alto::now();
    f();
    return std::chrono::duration<double, std::micro>(reloj_alto::now() - t0).count();
}

// The landscape in the grey levels of the mode, on a headless machine
// started as the programs start it, in both slots' records.
struct Banco {
    std::vector<uint8_t> a, b;
    imagenes i1{}, i2{};
    cv::Mat fuente, destino;
    explicit Banco(bool c256) {
        prueba::arranca(banco::en_grises(c256));
        a.assign(64000, 0);
        b.assign(64000, 0);
        const auto tga = prueba::datos() / "samples" / "paisaje.tga";
        DACcolor paleta[256];
        leerTGA(tga.string().c_str(), a.data(), paleta);
        convertColores(a.data());
        for (imagenes* r : {&i1, &i2}) {
            imagen_imagen(r, r == &i1 ? 1 : 2, "paisaje.vev", 0);
            r->buffer = r == &i1 ? a.data() : b.data();
        }
        fuente = cv::Mat(200, 320, CV_8UC1, a.data());
        destino = cv::Mat(200, 320, CV_8UC1);
    }
};

// The progress window of `filas` steps, as a filter shows it.
void ventana(int filas) {
    pon_barra("Filtro");
    for (int y = 0; y < filas; ++y) fija_barra(static_cast<float>(y) / static_cast<float>(filas));
    quita_barra();
}

// Interleaved rounds of ours (as the menu calls it), theirs and, with
// `filas` >= 0, the window alone; `solo`, when given, is ours without the
// window.
template <class Nuestro, class Suyo>
void rondas(benchmark::State& state, Nuestro nuestro, Suyo suyo, int filas, void (*solo)(void*) = nullptr,
            void* dato = nullptr) {
    double menu = 1e30, cv_min = 1e30, ven = 1e30, aparte = 1e30;
    for (auto _ : state) {
        const double t = tiempo(nuestro);
        state.SetIterationTime(t * 1e-6);
        menu = std::min(menu, t);
        cv_min = std::min(cv_min, tiempo(suyo));
        if (solo != nullptr) aparte = std::min(aparte, tiempo([&] { solo(dato); }));
        else if (filas >= 0) ven = std::min(ven, tiempo([&] { ventana(filas); }));
    }
    if (menu >= 1e30) return;
    const double propio = solo != nullptr ? aparte : filas >= 0 ? menu - ven : menu;
    state.counters["menu_us"] = menu;
    state.counters["solo_us"] = propio;
    state.counters["opencv_us"] = cv_min;
    state.counters["menu_ratio"] = menu / cv_min;
    state.counters["solo_ratio"] = propio / cv_min;
}

int filas_de(int k) { return 200 - 2 * (k / 2); }

// [SECTION] filters, as the menu calls them

void BM_mediana(benchmark::State& state) {
    Banco b(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    rondas(
        state, [&] { filtro_mediana(b.i1, &b.i2, k); }, [&] { cv::medianBlur(b.fuente, b.destino, k); }, filas_de(k));
}
BENCHMARK(BM_mediana)->ArgNames({"k", "c256"})->ArgsProduct({{3, 5, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// The two box means (with and without a progress window) against a box blur.
void BM_media_caja(benchmark::State& state) {
    Banco b(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    const bool con_barra = state.range(2) != 0;
    rondas(
        state,
        [&] {
            if (con_barra) filtro_media2(&b.i1, &b.i2, k);
            else filtro_media(&b.i1, &b.i2, k);
        },
        [&] { cv::blur(b.fuente, b.destino, cv::Size(k, k)); }, con_barra ? filas_de(k) : -1);
}
BENCHMARK(BM_media_caja)
    ->ArgNames({"k", "c256", "barra"})
    ->ArgsProduct({{3, 5, 11}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The kernel mean with the dialog's starting weights.
void BM_media_kernel(benchmark::State& state) {
    Banco b(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    const std::vector<float> kernel(static_cast<size_t>(k) * k, 1.0f / static_cast<float>(k * k));
    const cv::Mat kcv(k, k, CV_32F, const_cast<float*>(kernel.data()));
    rondas(
        state, [&] { filtro_media(b.i1, &b.i2, kernel.data(), k); },
        [&] { cv::filter2D(b.fuente, b.destino, -1, kcv); }, filas_de(k));
}
BENCHMARK(BM_media_kernel)->ArgNames({"k", "c256"})->ArgsProduct({{3, 5, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both passes report progress: 200 rows, then 200 - 2 h.
void BM_media_separada(benchmark::State& state) {
    Banco b(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    const std::vector<float> kernel(static_cast<size_t>(k), 1.0f / static_cast<float>(k));
    const cv::Mat kcv(1, k, CV_32F, const_cast<float*>(kernel.data()));
    rondas(
        state, [&] { filtro_media_separada(b.i1, &b.i2, kernel.data(), kernel.data(), k); },
        [&] { cv::sepFilter2D(b.fuente, b.destino, -1, kcv, kcv); }, 200 + filas_de(k));
}
BENCHMARK(BM_media_separada)->ArgNames({"k", "c256"})->ArgsProduct({{3, 11}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// Mode and k nearest of a 3 x 3 window against the 3 x 3 median.
void BM_moda(benchmark::State& state) {
    Banco b(state.range(1) != 0);
    const int k = static_cast<int>(state.range(0));
    rondas(
        state, [&] { filtro_moda(b.i1, &b.i2, k); }, [&] { cv::medianBlur(b.fuente, b.destino, k); }, filas_de(k));
}
BENCHMARK(BM_moda)->ArgNames({"k", "c256"})->ArgsProduct({{3}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_k_vecinos(benchmark::State& state) {
    Banco b(state.range(0) != 0);
    rondas(
        state, [&] { filtro_k_vecinos(b.i1, &b.i2, 3, 5); }, [&] { cv::medianBlur(b.fuente, b.destino, 3); }, 198);
}
BENCHMARK(BM_k_vecinos)->ArgName("c256")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The mode of the larger windows in 256 colours against our own median of
// the same size (opencv_us is that median here).
void BM_moda_frente_mediana(benchmark::State& state) {
    Banco b(true);
    const int k = static_cast<int>(state.range(0));
    rondas(
        state, [&] { filtro_moda(b.i1, &b.i2, k); }, [&] { filtro_mediana(b.i1, &b.i2, k); }, -1);
}
BENCHMARK(BM_moda_frente_mediana)->ArgName("k")->Arg(9)->Arg(11)->UseManualTime()->Unit(benchmark::kMicrosecond);

// [SECTION] zooms, as the menu calls them once the rectangle is drawn

struct Zoom {
    Banco* b;
    rectangulo s, d;
    bool bilineal;
};

void zoom_solo(void* p) {
    const Zoom& z = *static_cast<Zoom*>(p);
    if (z.bilineal) escala_bilineal(z.b->a.data(), z.s, z.b->b.data(), z.d);
    else escala_vecino(z.b->a.data(), z.s, z.b->b.data(), z.d);
}

// Arguments: bilinear, enlarging (160 x 100 into 320 x 200) or reducing.
void BM_zoom(benchmark::State& state) {
    Banco b(true);
    const bool bilineal = state.range(0) != 0, amplia = state.range(1) != 0;
    const rectangulo grande{0, 0, 320, 200}, pequeno{0, 0, 160, 100};
    Zoom z{&b, amplia ? pequeno : grande, amplia ? grande : pequeno, bilineal};
    const cv::Mat fuente = b.fuente(cv::Rect(0, 0, z.s.x2 - z.s.x1, z.s.y2 - z.s.y1));
    cv::Mat destino(z.d.y2 - z.d.y1, z.d.x2 - z.d.x1, CV_8UC1);
    rondas(
        state,
        [&] {
            pon_barra(bilineal ? "Realzando zoom bilineal" : "Realizando zoom");
            if (bilineal) escala_bilineal(b.a.data(), z.s, b.b.data(), z.d, fija_barra);
            else escala_vecino(b.a.data(), z.s, b.b.data(), z.d, fija_barra);
            quita_barra();
        },
        [&] { cv::resize(fuente, destino, destino.size(), 0, 0, bilineal ? cv::INTER_LINEAR : cv::INTER_NEAREST); },
        -1, zoom_solo, &z);
}
BENCHMARK(BM_zoom)->ArgNames({"bilineal", "amplia"})->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// [SECTION] levels and statistics

void BM_cambioNiveles(benchmark::State& state) {
    Banco b(true);
    int8_t t[256];
    cv::Mat lut(1, 256, CV_8UC1);
    for (int i = 0; i < 256; ++i) {
        t[i] = static_cast<int8_t>(255 - i);
        lut.at<uint8_t>(i) = static_cast<uint8_t>(255 - i);
    }
    rondas(
        state, [&] { cambioNiveles(t, b.a.data(), 0, 0, 320, 200, b.b.data()); },
        [&] { cv::LUT(b.fuente, lut, b.destino); }, -1);
}
BENCHMARK(BM_cambioNiveles)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_media_desviacion(benchmark::State& state) {
    Banco b(state.range(0) != 0);
    float med = 0, desv = 0;
    cv::Scalar m, s;
    rondas(
        state, [&] { media(b.i1, &med, &desv); }, [&] { cv::meanStdDev(b.fuente, m, s); }, -1);
    benchmark::DoNotOptimize(med + desv);
}
BENCHMARK(BM_media_desviacion)->ArgName("c256")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// [SECTION] the screen

// The progress window alone (anchor: 10 us) and the 16-colour picture
// display (anchor: 12 us): opencv_us is the anchor.
void BM_ventana_barra(benchmark::State& state) {
    Banco b(state.range(0) != 0);
    double menor = 1e30;
    for (auto _ : state) {
        const double t = tiempo([] { ventana(198); });
        state.SetIterationTime(t * 1e-6);
        menor = std::min(menor, t);
    }
    state.counters["menu_us"] = menor;
    state.counters["opencv_us"] = 10.0;
    state.counters["menu_ratio"] = menor / 10.0;
}
BENCHMARK(BM_ventana_barra)->ArgName("c256")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_muestra_16(benchmark::State& state) {
    Banco b(false);
    double menor = 1e30;
    for (auto _ : state) {
        const double t = tiempo([&] { showVEV(16, 26, b.a.data()); });
        state.SetIterationTime(t * 1e-6);
        menor = std::min(menor, t);
    }
    state.counters["menu_us"] = menor;
    state.counters["opencv_us"] = 12.0;
    state.counters["menu_ratio"] = menor / 12.0;
}
BENCHMARK(BM_muestra_16)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame of the turned disc and of the vertical cylinder in 16 colours,
// shown, against a remap of the same area with the same table and a copy of
// the picture's 200 rows onto a 640-wide screen.
void BM_marco(benchmark::State& state) {
    Banco b(false);
    const bool cilindro = state.range(0) != 0;
    std::vector<uint16_t> tabla(320 * 200);
    int x1 = 70, y1 = 10, x2 = 251, y2 = 191;
    if (cilindro) {
        tabla_cilindro(tabla.data(), 160);
        x1 = 0, y1 = 0, x2 = 320, y2 = 200;
    } else {
        tabla_giro(tabla.data(), 90.5f, 181, 45);
    }
    // The same sampling as a map of source positions.
    const int w = x2 - x1, h = y2 - y1;
    cv::Mat mapa(h, w, CV_16SC2);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const int e = cilindro ? tabla[static_cast<size_t>(j)] : tabla[static_cast<size_t>(i * h + j)];
            mapa.at<cv::Vec2s>(i, j) =
                cilindro ? cv::Vec2s(static_cast<short>(e), static_cast<short>(i)) : cv::Vec2s(static_cast<short>(e % w), static_cast<short>(e / w));
        }
    std::vector<uint8_t> pantalla(640 * 480);
    const cv::Mat fuente = b.fuente(cv::Rect(x1, y1, w, h));
    rondas(
        state,
        [&] {
            if (cilindro) cilindro_vertical(&b.i1, &b.i2, x1, y1, x2, y2, tabla.data());
            else giro(&b.i1, &b.i2, x1, y1, x2, y2, tabla.data());
            imagen_pon(b.i2, 1);
        },
        [&] {
            b.fuente.copyTo(b.destino);
            cv::Mat area = b.destino(cv::Rect(x1, y1, w, h));
            cv::remap(fuente, area, mapa, cv::noArray(), cv::INTER_NEAREST);
            for (int y = 0; y < 200; ++y) std::memcpy(pantalla.data() + (253 + y) * 640 + 16, b.destino.ptr(y), 320);
            benchmark::DoNotOptimize(pantalla.data());
        },
        -1);
}
BENCHMARK(BM_marco)->ArgName("cilindro")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A window's five 16-colour strips saved and put back (getimage and
// putimage of each) against a copy of the same rows out of video memory
// (anchor: 3 times that copy).
void BM_tiras_16(benchmark::State& state) {
    Banco b(false);
    std::vector<uint8_t> bloque(imagesize(0, 0, 83, 250));
    std::vector<uint8_t> filas(401 * 251);
    const uint8_t* memoria = pc::machine().vga().linear();
    rondas(
        state,
        [&] {
            for (int k = 0; k < 5; ++k) {
                const int x = 100 + k * 81;
                getimage(x, 50, x + 80, 300, bloque.data());
                putimage(x, 50, bloque.data(), COPY_PUT);
            }
        },
        [&] {
            for (int y = 0; y < 251; ++y) std::memcpy(filas.data() + y * 401, memoria + (50 + y) * 640 + 100, 401);
            benchmark::DoNotOptimize(filas.data());
        },
        -1);
}
BENCHMARK(BM_tiras_16)->UseManualTime()->Unit(benchmark::kMicrosecond);

// [SECTION] the load dialog's list

using banco::Carpeta;

// The anchor: the folder read, each name looked at and the names sorted.
void lista_simple(const std::string& ruta) {
    std::vector<std::pair<std::string, off_t>> nombres;
    DIR* d = ::opendir(ruta.c_str());
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0) nombres.emplace_back(e->d_name, st.st_size);
    }
    ::closedir(d);
    std::sort(nombres.begin(), nombres.end());
    benchmark::DoNotOptimize(nombres.data());
}

void BM_lista(benchmark::State& state) {
    Carpeta carpeta(state.range(0));
    const std::string ruta = carpeta.ruta();
    rondas(
        state,
        [&] {
            dirinfo* lista = infodir(2, ".", "*.VEV");
            benchmark::DoNotOptimize(lista);
            liberar(lista);
        },
        [&] { lista_simple(ruta); }, -1);
}
BENCHMARK(BM_lista)->Arg(10000)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
