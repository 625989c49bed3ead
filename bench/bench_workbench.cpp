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
#include "platform/machine.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/guion.h"
#include "workbench/imagen_menu.h"
#include "workbench/mesa.h"

namespace fs = std::filesystem;
using namespace prueba;

namespace {

// The zooms' target: a click in the lower slot, a move, the left button.
const std::string kRectangulo = "click 40 280\nmove 250 420\npress left\n";
const std::string kFiltros = elige({"Transformar", "Filtros"});
const std::string kMedia = kFiltros + pulsa("Media");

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
        copia_datos(dir);
        // The slots' copy under another name: the list shows the file once.
        for (const char* n : {"CARTA.TGA", "CARTA.IMG"})
            fs::copy_file(datos() / "samples" / "carta.tga", dir / n, fs::copy_options::overwrite_existing);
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

void BM_menu(benchmark::State& state, const Caso& c, Modo modo) {
    Carpeta carpeta;
    for (auto _ : state) {
        state.PauseTiming();
        Mesa mesa;
        arranca({.modo = modo,
                 .guion = c.guion,
                 .unidades = "C:=" + carpeta.dir.string(),   // the list: "." and CARTA.TGA
                 .mesa = &mesa,
                 .superior = "CARTA.IMG",
                 .inferior = "CARTA.IMG"});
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
        {"grafica_barras3d", 400, 100, elige({"Normal", "Barras 3D"})},
        {"acumulado_barras3d", 400, 100, elige({"Acumulado", "Barras 3D"})},
        {"curva_cancelada", 400, 100, elige({"Niveles de gris", "Cancel"})},
        {"rotaciones_cancelado", 100, 100, elige({"Transformar", "Rotaciones"}) + "press right\n"},
        {"mediana_tamano_par", 100, 100, elige({"Transformar", "Filtros", "Mediana"}) + numero("4") + "key x\n"},
        // The list: "." and CARTA.TGA, clicked twice.
        {"leer_tga", 100, 100, elige({"Leer de Fichero", "Leer *.TGA", "CARTA.TGA"}) + "press left\n"},
        // A name for a new file, Enter: the picture written.
        {"grabar", 100, 100, elige({"Grabar a Fichero", "New File"}) + "text B.VEV\nkey enter\n"},
        {"leer_cancelado", 100, 100, elige({"Leer de Fichero", "Leer *.TGA"}) + "press right\n"},
        {"media_kernel_3x3", 100, 100, kMedia + elige({"Normal", "Personalizado"}) + numero("3") + pulsa("Ok")},
        {"media_optimizada_3", 100, 100, kMedia + pulsa("Optimizada") + numero("3")},
        {"media_separada_3", 100, 100, kMedia + elige({"Separada", "Personalizado"}) + numero("3") + pulsa("Ok")},
        {"umbral_bordes_3", 100, 100,
         kMedia + elige({"Umbralizado Bordes", "Personalizado"}) + numero("3") + numero("2") + pulsa("Ok")},
        {"umbral_ruido_3", 100, 100,
         kMedia + elige({"Umbralizado Ruido", "Personalizado"}) + numero("3") + pulsa("Ok") + numero("2")},
        {"mediana_3", 100, 100, kFiltros + pulsa("Mediana") + numero("3")},
        {"moda_3", 100, 100, kFiltros + pulsa("Moda") + numero("3")},
        {"k_vecinos_3_5", 100, 100, kFiltros + pulsa("k-vecinos") + numero("3") + numero("5")},
        {"sigma_3", 100, 100, kFiltros + pulsa("Sigma") + numero("3")},   // refused at once in 256
        {"gaussiana_2d_1", 100, 100, kFiltros + pulsa("Gaussiana 2d") + numero("1")},
        {"gaussiana_sep_1", 100, 100, kFiltros + pulsa("Gaussiana Sep") + numero("1")},
        {"dif_estad_3", 100, 100, kFiltros + pulsa("Dif. Estad.") + numero("3") + numero("2")},
        {"ruido_uniforme", 100, 100,
         elige({"Transformar", "Ruido", "Uniforme [0,n] Aditivo"}) + numero("3") + numero("20")},
        {"ruido_gaussiano", 100, 100,
         elige({"Transformar", "Ruido", "Gaussiano [-n,n] Aditivo"}) + numero("3") + numero("20") + numero("1.5")},
        {"zoom_vecino", 100, 100, elige({"Transformar", "Zoom", "Zoom Vecino"}) + kRectangulo},
        {"zoom_bilineal", 100, 100, elige({"Transformar", "Zoom", "Zoom Bilineal"}) + kRectangulo},
        {"zoom_raro", 100, 100, elige({"Transformar", "Zoom", "Otro Zoom"}) + kRectangulo},
        {"rotar_90", 100, 100, elige({"Transformar", "Rotaciones", "Rotar 90"})},
        {"espejo_vertical", 100, 100, elige({"Transformar", "Rotaciones", "Espejo Verti"})},
        {"muestreo_4x4", 100, 100, elige({"Transformar", "Muestreo", "Muestreo de 4x4"})},
        {"curva_negativa", 400, 100, elige({"Niveles de gris", "Graf. Two"})},
        {"ecualizar", 400, 100, pulsa("Ecualizar")},
        {"normalizar_barras", 400, 100, elige({"Normalizar", "Aprox. Barras"}) + numero("7") + numero("3")},
        {"normalizar_trapecios", 400, 100, elige({"Normalizar", "Aprox. 2 Trapecios"}) + numero("7") + numero("3")},
        {"normalizar_parabola", 400, 100, elige({"Normalizar", "Aprox. Parabólica"}) + numero("7") + numero("3")},
        {"ajuste_lineal", 400, 100, pulsa("Ajuste Lineal") + numero("7") + numero("3")},
        {"ajuste_log", 400, 100, pulsa("Ajuste Log")},
        {"entropia", 100, 100, pulsa("Entropía") + "key x\n"},
    };
    return c;
}

const bool registrados = [] {
    for (const Caso& c : casos())
        for (auto modo : {Modo::C16, Modo::C256}) {
            const std::string n = std::string("BM_menu/") + c.nombre + "/" + nombre(modo);
            benchmark::RegisterBenchmark(n.c_str(), [&c, modo](benchmark::State& s) { BM_menu(s, c, modo); })
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

// A picture named on the command line: told by content, read, converted
// to the active palette, shown with its histogram.
void BM_carga(benchmark::State& state, Modo modo) {
    Carpeta carpeta;
    Mesa mesa;
    arranca({.modo = modo, .mesa = &mesa});
    for (auto _ : state) mesa_carga(&mesa.superior, "CARTA.TGA");
    imagen_libera(&mesa.superior);
    imagen_libera(&mesa.inferior);
}
BENCHMARK_CAPTURE(BM_carga, colores16, Modo::C16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_carga, colores256, Modo::C256)->Unit(benchmark::kMillisecond);

// pictool from its command line to the workbench with two pictures, then
// out (the script ends while it waits for a click).
void BM_arranque(benchmark::State& state, const char* teclas) {
    Carpeta carpeta;
    const fs::path exe = fs::canonical("/proc/self/exe").parent_path().parent_path() / "pictool";
    fs::copy_file(datos() / "samples" / "paisaje.tga", carpeta.dir / "PAISAJE.TGA", fs::copy_options::overwrite_existing);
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
