// The workbench's operations as the menus call them: one click on a slot,
// the menus and numbers of a script, the operation, its result shown with
// its histogram. Each figure is the whole imagen_menu call, so it bounds
// the time from the confirming click to the result from above. Headless:
// the delays of button animations and fades cost no wall time.
//
// Also the program from its command line to the workbench screen.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "image/imagen.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/machine.h"
#include "tests/support/maquina.h"
#include "tests/workbench/arranque.h"
#include "ui/boton.h"
#include "workbench/imagen_menu.h"
#include "workbench/mesa.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(__FILE__).parent_path().parent_path() / "data";

// Option i (from 1) of a menu opened by a click at (x, y).
std::string opcion(int x, int y, int i) {
    return "click " + std::to_string(x + 20) + " " + std::to_string(y + 5 + 20 * i) + "\n";
}
std::string camino(int x, int y, std::initializer_list<int> opciones) {
    std::string g;
    for (int o : opciones) g += opcion(x, y, o);
    return g;
}
std::string numero(const std::string& texto) {
    std::string g;
    for (char c : texto) g += std::string("key ") + c + "\n";
    return g + "key enter\n";
}

// The zooms' target: a click in the lower slot, a move, the left button.
const std::string kRectangulo = "click 40 280\nmove 250 420\npress left\n";

struct Caso {
    const char* nombre;
    int x, y;            // the click on the upper slot (left button)
    std::string guion;   // what follows it
};

// The folder the windows write their save files in, with the data files:
// beside the benchmark, not in the shared temporary folder, whose many
// entries the file manager would list in 8.3 form on every path.
struct Carpeta {
    Carpeta() : dir(fs::current_path() / ("bench_workbench_" + std::to_string(getpid()))) {
        fs::create_directories(dir);
        for (const char* f : {"icons.zph", "GRADAC.COL"})
            fs::copy_file(kData / f, dir / f, fs::copy_options::overwrite_existing);
        fs::copy_file(kData / "samples" / "carta.tga", dir / "CARTA.TGA", fs::copy_options::overwrite_existing);
        antes = fs::current_path();
        fs::current_path(dir);
    }
    ~Carpeta() {
        fs::current_path(antes);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir, antes;
};

void BM_menu(benchmark::State& state, const Caso& c, maquina_test::Modo modo) {
    Carpeta carpeta;
    for (auto _ : state) {
        state.PauseTiming();
        pc::Config cfg = maquina_test::config(c.guion);
        cfg.drives = "C:=" + carpeta.dir.string();   // the list: "." and CARTA.TGA
        Mesa mesa;
        mesa_test::arranca_mesa(modo, cfg, &mesa);
        mesa_carga(&mesa.superior, "CARTA.TGA");
        mesa_carga(&mesa.inferior, "CARTA.TGA");
        raton_boton = 1;
        raton_posx = static_cast<int16_t>(c.x);
        raton_posy = static_cast<int16_t>(c.y);
        state.ResumeTiming();

        imagen_menu(&mesa.superior, &mesa.inferior);

        state.PauseTiming();
        imagen_libera(&mesa.superior);
        imagen_libera(&mesa.inferior);
        state.ResumeTiming();
    }
}

const std::vector<Caso>& casos() {
    static const std::vector<Caso> c = {
        {"grafica_barras3d", 400, 100, camino(400, 100, {1, 2})},
        {"acumulado_barras3d", 400, 100, camino(400, 100, {2, 2})},
        {"curva_cancelada", 400, 100, camino(400, 100, {3}) + "click 340 387\n"},   // the chooser's Cancel
        {"rotaciones_cancelado", 100, 100, camino(100, 100, {3, 5}) + "press right\n"},
        {"mediana_tamano_par", 100, 100, camino(100, 100, {3, 1, 2}) + numero("4") + "key x\n"},
        {"leer_tga", 100, 100, camino(100, 100, {1, 2}) + "click 200 172\nclick 200 172\n"},
        // "Grabar a Fichero", "New File", a name, Enter: the picture written.
        {"grabar", 100, 100, camino(100, 100, {2}) + "click 400 167\ntext B.VEV\nkey enter\n"},
        {"leer_cancelado", 100, 100, camino(100, 100, {1, 2}) + "press right\n"},
        {"media_kernel_3x3", 100, 100, camino(100, 100, {3, 1, 1, 1, 1}) + numero("3") + "click 330 307\n"},
        {"media_optimizada_3", 100, 100, camino(100, 100, {3, 1, 1, 2}) + numero("3")},
        {"media_separada_3", 100, 100, camino(100, 100, {3, 1, 1, 3, 1}) + numero("3") + "click 375 307\n"},
        {"umbral_bordes_3", 100, 100, camino(100, 100, {3, 1, 1, 4, 1}) + numero("3") + numero("2") + "click 330 307\n"},
        {"umbral_ruido_3", 100, 100, camino(100, 100, {3, 1, 1, 5, 1}) + numero("3") + "click 330 307\n" + numero("2")},
        {"mediana_3", 100, 100, camino(100, 100, {3, 1, 2}) + numero("3")},
        {"moda_3", 100, 100, camino(100, 100, {3, 1, 3}) + numero("3")},
        {"k_vecinos_3_5", 100, 100, camino(100, 100, {3, 1, 4}) + numero("3") + numero("5")},
        {"sigma_3", 100, 100, camino(100, 100, {3, 1, 5}) + numero("3")},   // refused at once in 256
        {"gaussiana_2d_1", 100, 100, camino(100, 100, {3, 1, 6}) + numero("1")},
        {"gaussiana_sep_1", 100, 100, camino(100, 100, {3, 1, 7}) + numero("1")},
        {"dif_estad_3", 100, 100, camino(100, 100, {3, 1, 8}) + numero("3") + numero("2")},
        {"ruido_uniforme", 100, 100, camino(100, 100, {3, 2, 2}) + numero("3") + numero("20")},
        {"ruido_gaussiano", 100, 100, camino(100, 100, {3, 2, 6}) + numero("3") + numero("20") + numero("1.5")},
        {"zoom_vecino", 100, 100, camino(100, 100, {3, 3, 1}) + kRectangulo},
        {"zoom_bilineal", 100, 100, camino(100, 100, {3, 3, 2}) + kRectangulo},
        {"zoom_raro", 100, 100, camino(100, 100, {3, 3, 3}) + kRectangulo},
        {"rotar_90", 100, 100, camino(100, 100, {3, 5, 4})},
        {"espejo_vertical", 100, 100, camino(100, 100, {3, 5, 1})},
        {"muestreo_4x4", 100, 100, camino(100, 100, {3, 4, 2})},
        {"curva_negativa", 400, 100, camino(400, 100, {3}) + "click 260 127\n"},
        {"ecualizar", 400, 100, camino(400, 100, {4})},
        {"normalizar_barras", 400, 100, camino(400, 100, {5, 1}) + numero("7") + numero("3")},
        {"normalizar_trapecios", 400, 100, camino(400, 100, {5, 2}) + numero("7") + numero("3")},
        {"normalizar_parabola", 400, 100, camino(400, 100, {5, 3}) + numero("7") + numero("3")},
        {"ajuste_lineal", 400, 100, camino(400, 100, {6}) + numero("7") + numero("3")},
        {"ajuste_log", 400, 100, camino(400, 100, {7})},
        {"entropia", 100, 100, camino(100, 100, {7}) + "key x\n"},
    };
    return c;
}

const bool registrados = [] {
    for (const Caso& c : casos())
        for (auto modo : {maquina_test::Modo::C16, maquina_test::Modo::C256}) {
            const std::string n = std::string("BM_menu/") + c.nombre + "/" + maquina_test::nombre(modo);
            benchmark::RegisterBenchmark(n.c_str(), [&c, modo](benchmark::State& s) { BM_menu(s, c, modo); })
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

// A picture named on the command line: told by content, read, converted
// to the active palette, shown with its histogram.
void BM_carga(benchmark::State& state, maquina_test::Modo modo) {
    Carpeta carpeta;
    maquina_test::arranca(modo, maquina_test::config());
    reloj = 0;
    guardarPaletas();
    Grises();
    Mesa mesa;
    mesa_arranca(&mesa);
    for (auto _ : state) mesa_carga(&mesa.superior, "CARTA.TGA");
    imagen_libera(&mesa.superior);
    imagen_libera(&mesa.inferior);
}
BENCHMARK_CAPTURE(BM_carga, colores16, maquina_test::Modo::C16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_carga, colores256, maquina_test::Modo::C256)->Unit(benchmark::kMillisecond);

// pictool from its command line to the workbench with two pictures, then
// out (the script ends while it waits for a click).
void BM_arranque(benchmark::State& state, const char* teclas) {
    Carpeta carpeta;
    const fs::path exe = fs::canonical("/proc/self/exe").parent_path().parent_path() / "pictool";
    fs::copy_file(kData / "samples" / "paisaje.tga", carpeta.dir / "PAISAJE.TGA", fs::copy_options::overwrite_existing);
    const std::string guion = (carpeta.dir / "guion.txt").string();
    std::FILE* f = std::fopen(guion.c_str(), "w");
    std::fputs(teclas, f);
    std::fclose(f);
    const std::string cmd = "cd '" + carpeta.dir.string() + "' && PIC_DISPLAY=none PIC_INPUT='" + guion + "' '" +
                            exe.string() + "' --no-intro PAISAJE.TGA CARTA.TGA >/dev/null 2>&1";
    for (auto _ : state) {
        const int r = std::system(cmd.c_str());
        if (!WIFEXITED(r) || WEXITSTATUS(r) != 3) {
            state.SkipWithError("pictool did not reach the workbench");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_arranque, colores16, "key 1\n")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_arranque, colores256, "key 2\nkey x\n")->Unit(benchmark::kMillisecond);

}  // namespace
