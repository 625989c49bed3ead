// The workbench from its command line, headless, driven by event scripts.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kTool = PIC_PICTOOL_EXE;
const std::string kData = std::string(PIC_SOURCE_DIR) + "/data/";

struct Modo {
    const char* nombre;
    const char* teclas;   // the answer at the prompt
};
const Modo kModos[] = {{"16", "key 1\n"}, {"256", "key 2\nkey x\n"}};

// A folder of its own that is the whole C: drive, holding the data files
// and the two bundled TGA samples: names on the screen never depend on
// where the tree is.
class Sesion {
public:
    explicit Sesion(const std::string& nombre) : dir_(nombre.c_str(), false) {
        for (const char* f : {"icons.zph", "GRADAC.COL", "__temp__.E__"}) fs::copy_file(kData + f, dir_.ruta(f));
        fs::copy_file(kData + "samples/paisaje.tga", dir_.ruta("PAISAJE.TGA"));
        fs::copy_file(kData + "samples/carta.tga", dir_.ruta("CARTA.TGA"));
    }
    e2e::Result corre(const std::string& guion, std::vector<std::string> args = {"--no-intro", "PAISAJE.TGA"}) {
        e2e::write_file(dir_.ruta("guion.txt"), guion);
        return e2e::run(kTool, args, dir_.ruta().string(), "",
                        {{"PIC_INPUT", dir_.ruta("guion.txt")}, {"PIC_DRIVES", "C:=" + dir_.ruta().string()},
                         {"PIC_CLOCK", "10:08:30"}});
    }
    std::string operator/(const std::string& n) const { return dir_.ruta(n); }

private:
    e2e::Carpeta dir_;
};

// The pixels of a rectangle of a snapshot.
std::vector<uint32_t> zona(const std::string& png, int x1, int y1, int x2, int y2) {
    pc::Frame f;
    EXPECT_TRUE(pc::read_png(png, &f)) << png;
    std::vector<uint32_t> v;
    if (f.width != 640) return v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.push_back(f.pixels[static_cast<size_t>(y * 640 + x)]);
    return v;
}

// Menus of one chain open where the click was.
std::string opcion(int x, int y, int i) {
    return "click " + std::to_string(x + 20) + " " + std::to_string(y + 5 + 20 * i) + "\n";
}

TEST(Pictool, StartsOnTheWorkbenchWithThePicturesNamed) {
    for (const Modo& m : kModos) {
        Sesion s("pictool_inicio");
        auto r = s.corre(std::string(m.teclas) + "wait 200\nsnap inicio.png\n", {"--no-intro", "PAISAJE.TGA", "CARTA.TGA"});
        EXPECT_EQ(r.status, 3) << r.err;   // the script ended while the workbench waited
        EXPECT_EQ(e2e::compare_golden(s / "inicio.png", std::string("pictool_inicio_") + m.nombre + ".png"), "");
    }
}

TEST(Pictool, ATgaLoadedIntoTheLowerSlotThenSavedAndReadBack) {
    for (const Modo& m : kModos) {
        Sesion s("pictool_carga");
        // Lower slot: "Leer de Fichero ", "Leer *.TGA      ", CARTA.TGA (the
        // row under "."), clicked twice; then "Grabar a Fichero", "New File",
        // a name and Enter.
        const std::string guion = std::string(m.teclas) + "wait 100\nclick 100 300 left\n" + opcion(100, 300, 1) +
                                  opcion(100, 300, 2) + "click 200 172\nwait 50\nclick 200 172\nwait 100\n" +
                                  "snap cargada.png\nclick 100 300 left\n" + opcion(100, 300, 2) +
                                  "click 400 167\ntext COPIA.VEV\nkey enter\nwait 100\nsnap grabada.png\n";
        auto r = s.corre(guion);
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(e2e::compare_golden(s / "cargada.png", std::string("pictool_carga_") + m.nombre + ".png"), "");
        ASSERT_EQ(e2e::read_file(s / "COPIA.VEV").size(), 64000u);

        // Read back into the upper slot, it shows what the lower one did.
        auto r2 = s.corre(std::string(m.teclas) + "wait 100\nsnap leida.png\n", {"--no-intro", "COPIA.VEV"});
        EXPECT_EQ(r2.status, 3) << r2.err;
        const auto abajo = zona(s / "grabada.png", 16, 253, 335, 452);
        const auto arriba = zona(s / "leida.png", 16, 26, 335, 225);
        EXPECT_FALSE(abajo.empty());
        EXPECT_TRUE(abajo == arriba) << m.nombre;
    }
}

std::string camino(int x, int y, std::initializer_list<int> opciones) {
    std::string g;
    for (int o : opciones) g += opcion(x, y, o);
    return g;
}

// One run through each branch with typical values: a left click on the
// upper picture (menus at (100, 100)) or on its panel (at (400, 100)), the
// chain, the numbers; the screen once the result is shown.
TEST(Pictool, EachBranchWithTypicalValues) {
    struct Caso {
        const char* nombre;
        std::string guion16, guion256;   // the same unless the numbers differ
    };
    const std::string imagen = "click 100 100 left\n";
    const std::string panel = "click 400 100 left\n";
    const std::string rectangulo = "click 40 280\nmove 250 420\npress left\n";   // drawn in the lower slot
    auto igual = [](const std::string& g) { return std::pair{g, g}; };
    std::vector<std::pair<const char*, std::pair<std::string, std::string>>> casos = {
        // A 3 x 3 kernel accepted as the kernel dialog offers it (OK).
        {"kernel_media", igual(imagen + camino(100, 100, {3, 1, 1, 1, 1}) + "text 3\nkey enter\nwait 50\nclick 330 307\n")},
        {"mediana", igual(imagen + camino(100, 100, {3, 1, 2}) + "text 3\nkey enter\n")},
        {"gaussiana", igual(imagen + camino(100, 100, {3, 1, 6}) + "text 1\nkey enter\n")},
        {"ruido_gaussiano", igual(imagen + camino(100, 100, {3, 2, 6}) + "text 3\nkey enter\ntext 20\nkey enter\n" +
                                  "text 1.5\nkey enter\n")},
        {"zoom_vecino", igual(imagen + camino(100, 100, {3, 3, 1}) + rectangulo)},
        {"zoom_bilineal", igual(imagen + camino(100, 100, {3, 3, 2}) + rectangulo)},
        {"zoom_raro", igual(imagen + camino(100, 100, {3, 3, 3}) + rectangulo)},
        {"rotar90", igual(imagen + camino(100, 100, {3, 5, 4}))},
        {"muestreo4", igual(imagen + camino(100, 100, {3, 4, 2}))},
        {"curva_negativa", igual(panel + camino(400, 100, {3}) + "wait 50\nclick 260 127\n")},
        {"ecualizar", igual(panel + camino(400, 100, {4}))},
        {"normalizar", {panel + camino(400, 100, {5, 1}) + "text 7\nkey enter\ntext 3\nkey enter\n",
                        panel + camino(400, 100, {5, 1}) + "text 128\nkey enter\ntext 40\nkey enter\n"}},
        {"ajuste_log", igual(panel + camino(400, 100, {7}))},
        {"paleta_color", igual(imagen + camino(100, 100, {4, 2}))},
        {"paleta_imagen", igual(imagen + camino(100, 100, {4, 3}))},
        {"paleta_gradac", igual(imagen + camino(100, 100, {4, 4}))},
        {"entropia", igual(imagen + camino(100, 100, {7}) + "wait 100\nsnap r.png\nkey x\n")},
        {"cilindro", igual(imagen + camino(100, 100, {6, 1}) + "move 150 100\nwait 300\nkey x\n")},
        {"animacion", igual(imagen + camino(100, 100, {5, 2}))},
    };
    for (const auto& [nombre, guiones] : casos) {
        for (const Modo& m : kModos) {
            Sesion s(std::string("pictool_") + nombre);
            const std::string& g = std::string(m.nombre) == "16" ? guiones.first : guiones.second;
            // The entropy is seen while its message waits; the others once done.
            const bool snap_propio = g.find("snap") != std::string::npos;
            auto r = s.corre(std::string(m.teclas) + "wait 100\n" + g + (snap_propio ? "" : "wait 300\nsnap r.png\n"),
                             {"--no-intro", "PAISAJE.TGA", "CARTA.TGA"});
            EXPECT_EQ(r.status, 3) << nombre << " " << m.nombre << ": " << r.err;
            EXPECT_EQ(e2e::compare_golden(s / "r.png", std::string("pictool_") + nombre + "_" + m.nombre + ".png"), "");
        }
    }
}

TEST(Pictool, UndoGivesTheScreenBackAndPngExportReadsBack) {
    for (const Modo& m : kModos) {
        Sesion s("pictool_deshacer");
        // Rotated into the lower slot, undone; then the upper picture as a PNG.
        const std::string guion = std::string(m.teclas) + "wait 100\nsnap antes.png\nclick 100 100 left\n" +
                                  camino(100, 100, {3, 5, 4}) + "wait 100\nkey u\nwait 100\nsnap despues.png\n" +
                                  "move 100 100\nkey p\n";
        auto r = s.corre(guion, {"--no-intro", "PAISAJE.TGA", "CARTA.TGA"});
        EXPECT_EQ(r.status, 3) << r.err;
        // The lower slot, its label and panel (the clock beside them moves on).
        EXPECT_TRUE(zona(s / "antes.png", 0, 232, 589, 459) == zona(s / "despues.png", 0, 232, 589, 459)) << m.nombre;

        // The PNG holds the picture as shown: one screen colour for each of its colours.
        pc::Frame png;
        ASSERT_TRUE(pc::read_png(s / "PAISAJE.png", &png));
        ASSERT_EQ(png.width, 320);
        ASSERT_EQ(png.height, 200);
        const auto pantalla = zona(s / "antes.png", 16, 26, 335, 225);
        std::map<uint32_t, uint32_t> color;
        for (size_t i = 0; i < png.pixels.size(); ++i) {
            auto [it, nuevo] = color.emplace(png.pixels[i], pantalla[i]);
            ASSERT_EQ(it->second, pantalla[i]) << m.nombre << " pixel " << i;
        }
        EXPECT_GT(color.size(), 8u);
    }
}

TEST(Pictool, APictureUnderALongPathIsExportedBesideIt) {
    Sesion s("pictool_largo");
    const std::string carpeta = s / std::string(80, 'd');
    fs::create_directory(carpeta);
    const std::string foto = carpeta + "/" + std::string(40, 'f') + ".tga";
    fs::copy_file(s / "PAISAJE.TGA", foto);
    auto r = s.corre("key 1\nwait 100\nmove 100 100\nkey p\nwait 100\nkey esc\nclick 240 237\n", {"--no-intro", foto});
    EXPECT_EQ(r.status, 0) << r.err;
    pc::Frame png;
    EXPECT_TRUE(pc::read_png(carpeta + "/" + std::string(40, 'f') + ".png", &png));
    EXPECT_EQ(png.width, 320);
    EXPECT_FALSE(fs::exists(s / "Noname.png"));
}

TEST(Pictool, ASignalLeavesNoScratchFolderBehind) {
    // A menu opened and closed leaves its save file in the scratch folder;
    // then the workbench waits, idle, until it is signalled.
    const std::string guion = "key 1\nwait 100\nclick 100 100\nclick 100 100 right\nwait 86400000\n";
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        Sesion s("pictool_senal");
        const std::string tmp = s / "tmp";
        fs::create_directory(tmp);
        e2e::write_file(s / "guion.txt", guion);
        bool vista = false;
        auto mata = [&](int pid) {
            // Until the save file is there (a minute at most: the test's limit).
            for (int i = 0; i < 60000 && !vista; ++i) {
                for (const auto& d : fs::directory_iterator(tmp))
                    vista = vista || fs::exists(d.path() / "temp.dat");
                if (!vista) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(pid, sig);
        };
        auto r = e2e::run(kTool, {"--no-intro", "PAISAJE.TGA"}, s / "", "",
                          {{"PIC_INPUT", s / "guion.txt"}, {"PIC_DRIVES", "C:=" + (s / "")}, {"TMPDIR", tmp}},
                          {.running = mata});
        EXPECT_TRUE(vista) << sig;
        EXPECT_EQ(r.status, 128 + sig) << r.err;
        EXPECT_TRUE(fs::is_empty(tmp)) << sig;
    }
}

TEST(Pictool, EscapeAsksAndYesEndsInTextModeWithStatus0) {
    Sesion s("pictool_salir");
    auto r = s.corre("key 1\nwait 100\nkey esc\nclick 350 237\nkey esc\nclick 240 237\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(Pictool, TheIntroductionIsSkippedByTheVariable) {
    // Its pictures are not in the folder: started, it gives up at once.
    for (const char* zepho : {"g&i_ksiu", "otro"}) {
        Sesion s("pictool_zepho");
        e2e::write_file(s / "guion.txt", "key 1\nwait 100\nkey esc\nclick 240 237\n");
        auto r = e2e::run(kTool, {}, s / "", "",
                          {{"PIC_INPUT", s / "guion.txt"}, {"PIC_DRIVES", "C:=" + (s / "")}, {"ZEPHO", zepho}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("Inicializando Pantalla") == std::string::npos, std::string(zepho) == "g&i_ksiu") << r.out;
    }
    // With its pictures it plays until a key, then the prompt comes.
    Sesion s("pictool_intro");
    for (const char* f : {"Call.tga", "fondo.tga"}) fs::copy_file(kData + f, s / f);
    auto r = s.corre("wait 2000\nsnap intro.png\nkey x\nkey 1\nwait 100\nkey esc\nclick 240 237\n", {});
    EXPECT_EQ(r.status, 0) << r.err;
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(s / "intro.png", &f));
    EXPECT_EQ(f.width, 320) << "the introduction's 320 x 200 mode";
    EXPECT_NE(r.out.find("Elegir la opci"), std::string::npos);
}

TEST(Pictool, ANameThatCannotBeReadEndsBeforeTheScreenChanges) {
    Sesion s("pictool_falta");
    struct Caso {
        const char* fichero;
        const char* motivo;
    };
    for (const Caso& c : {Caso{"NOESTA.VEV", "no existe"}, Caso{".", "no es un fichero"}}) {
        auto r = s.corre("key 1\n", {"--no-intro", "PAISAJE.TGA", c.fichero});
        EXPECT_EQ(r.status, 1) << c.fichero;
        EXPECT_EQ(r.out, std::string("No se puede leer el fichero ") + c.fichero + ": " + c.motivo + "\n");
    }
}

TEST(Pictool, CommandLine) {
    Sesion s("pictool_uso");
    struct Caso {
        std::vector<std::string> args;
        int status;
        const char* en_la_salida;
    };
    const Caso casos[] = {
        {{"--help"}, 0, "--no-intro"},
        {{"--version"}, 0, "pictool "},
        {{"PAISAJE.TGA", "CARTA.TGA", "PAISAJE.TGA"}, 2, "Realizar la llamada :> pictool  [superior [inferior]]"},
        {{"--colores", "8"}, 2, "Error en la linea de par"},
    };
    for (const Caso& c : casos) {
        auto r = s.corre("", c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_NE(r.out.find(c.en_la_salida), std::string::npos) << r.out;
    }
    // --colores answers the prompt: the script holds no key for it.
    auto r = s.corre("wait 100\nkey esc\nclick 240 237\n", {"--no-intro", "--colores", "256"});
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
