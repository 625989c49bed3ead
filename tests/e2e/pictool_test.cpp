// The workbench from its command line, headless, driven by event scripts.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "run_program.h"
#include "tests/support/guion.h"
#include "tests/support/imagenes.h"

namespace fs = std::filesystem;
using prueba::elige;
using prueba::pulsa;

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
        // Lower slot: CARTA.TGA (the row under ".") clicked twice; then a
        // name for a new file and Enter.
        const std::string guion = std::string(m.teclas) + "wait 100\nclick 100 300 left\n" +
                                  elige({"Leer de Fichero", "Leer *.TGA", "CARTA.TGA"}) +
                                  "wait 50\npress left\nwait 100\n" +
                                  "snap cargada.png\nclick 100 300 left\n" + elige({"Grabar a Fichero", "New File"}) +
                                  "text COPIA.VEV\nkey enter\nwait 100\nsnap grabada.png\n";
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
    const std::string filtros = imagen + elige({"Transformar", "Filtros"});
    const std::string normalizar = panel + elige({"Normalizar", "Aprox. Barras"});
    std::vector<std::pair<const char*, std::pair<std::string, std::string>>> casos = {
        // A 3 x 3 kernel accepted as the kernel dialog offers it.
        {"kernel_media",
         igual(filtros + elige({"Media", "Normal", "Personalizado"}) + "text 3\nkey enter\n" + pulsa("Ok"))},
        {"mediana", igual(filtros + pulsa("Mediana") + "text 3\nkey enter\n")},
        {"gaussiana", igual(filtros + pulsa("Gaussiana 2d") + "text 1\nkey enter\n")},
        {"ruido_gaussiano", igual(imagen + elige({"Transformar", "Ruido", "Gaussiano [-n,n] Aditivo"}) +
                                  "text 3\nkey enter\ntext 20\nkey enter\ntext 1.5\nkey enter\n")},
        {"zoom_vecino", igual(imagen + elige({"Transformar", "Zoom", "Zoom Vecino"}) + rectangulo)},
        {"zoom_bilineal", igual(imagen + elige({"Transformar", "Zoom", "Zoom Bilineal"}) + rectangulo)},
        {"zoom_raro", igual(imagen + elige({"Transformar", "Zoom", "Otro Zoom"}) + rectangulo)},
        {"rotar90", igual(imagen + elige({"Transformar", "Rotaciones", "Rotar 90"}))},
        {"muestreo4", igual(imagen + elige({"Transformar", "Muestreo", "Muestreo de 4x4"}))},
        {"curva_negativa", igual(panel + elige({"Niveles de gris", "Graf. Two"}))},
        {"ecualizar", igual(panel + pulsa("Ecualizar"))},
        {"normalizar", {normalizar + "text 7\nkey enter\ntext 3\nkey enter\n",
                        normalizar + "text 128\nkey enter\ntext 40\nkey enter\n"}},
        {"ajuste_log", igual(panel + pulsa("Ajuste Log"))},
        {"paleta_color", igual(imagen + elige({"Paleta", "Paleta color"}))},
        {"paleta_imagen", igual(imagen + elige({"Paleta", "Paleta imagen"}))},
        {"paleta_gradac", igual(imagen + elige({"Paleta", "Paleta gradac"}))},
        {"entropia", igual(imagen + pulsa("Entropía") + "wait 100\nsnap r.png\nkey x\n")},
        {"cilindro", igual(imagen + elige({"Efectos", "Cilindro Vertical"}) + "move 150 100\nwait 300\nkey x\n")},
        {"animacion", igual(imagen + elige({"Animar Registros", "Un ciclo."}))},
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

// The top-left corner of what changed left of the clock between two screens.
std::pair<int, int> esquina_cambiada(const std::string& a, const std::string& b) {
    pc::Frame fa, fb;
    EXPECT_TRUE(pc::read_png(a, &fa) && pc::read_png(b, &fb)) << a << " " << b;
    int x1 = 640, y1 = 480;
    if (fa.width != 640 || fb.width != 640) return {x1, y1};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 590; ++x)
            if (fa.pixels[static_cast<size_t>(y * 640 + x)] != fb.pixels[static_cast<size_t>(y * 640 + x)]) {
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
            }
    return {x1, y1};
}

// A long session through every menu, with typed numbers, refusals and
// cancels; after each step a click must open its menu where it was made.
TEST(Pictool, ALongSessionClickAfterClickLandsWhereItIsMade) {
    const std::string imagen = "click 100 100 left\n", panel = "click 400 100 left\n";
    auto numero = [](const char* t) { return std::string("text ") + t + "\nkey enter\n"; };
    const std::string filtros = imagen + elige({"Transformar", "Filtros"});
    const std::string pasos[] = {
        filtros + pulsa("Mediana") + numero("3"),
        filtros + pulsa("k-vecinos") + numero("3") + numero("5"),
        filtros + elige({"Media", "Normal", "Personalizado"}) + numero("3") + pulsa("Ok"),
        filtros + pulsa("Mediana") + "press right\n",                // a cancelled size
        filtros + pulsa("Mediana") + numero("4") + "key x\n",        // refused: even
        filtros + pulsa("Mediana") + numero("185") + "key x\n",      // refused: memory
        imagen + elige({"Transformar", "Ruido", "Gaussiano [-n,n] Aditivo"}) + numero("2") + numero("20") +
            numero("1.5"),
        imagen + elige({"Transformar", "Ruido", "Uniforme [0,n] Sustivo"}) + numero("3") + "press right\n",
        imagen + elige({"Transformar", "Zoom", "Zoom Vecino"}) + "click 40 280\nmove 250 420\npress left\n",
        imagen + elige({"Transformar", "Zoom"}) + "press right\n",
        imagen + elige({"Transformar", "Muestreo", "Muestreo de 4x4"}),
        imagen + elige({"Transformar", "Rotaciones"}) + "press right\n",
        imagen + elige({"Transformar", "Rotaciones", "Rotar 90"}),
        imagen + elige({"Paleta", "Paleta color"}),
        imagen + elige({"Efectos", "Cilindro Vertical"}) + "move 150 100\nwait 300\nkey x\n",
        imagen + elige({"Efectos", "Giro de grados"}) + "key x\n",   // refused: too wide
        imagen + pulsa("Entropía") + "wait 100\nkey x\n",
        imagen + pulsa("Animar Registros") + "press right\n",
        imagen + elige({"Leer de Fichero", "Leer *.VEV"}) + "press right\n",   // the load given up
        imagen + elige({"Paleta", "Paleta grises"}),
        panel + elige({"Normal", "Barras 3D"}),
        panel + pulsa("Ecualizar"),
        panel + pulsa("Normalizar") + "press right\n",
        panel + elige({"Niveles de gris", "Graf. Two"}),   // the negative curve
        panel + pulsa("Ajuste Log"),
        "click 120 80 right\nmove 200 150\npress left\n",   // a selection
        "key u\n",                                         // undo
        "key f1\nwait 50\nkey x\n",                         // help
    };
    // Probes in turn in the lower and the upper picture and on a panel.
    const std::pair<int, int> sondas[] = {{60, 300}, {120, 60}, {380, 280}};
    for (const Modo& m : kModos) {
        Sesion s("pictool_larga");
        std::string guion = std::string(m.teclas) + "wait 100\n";
        int n = 0;
        for (const std::string& paso : pasos) {
            const auto [x, y] = sondas[n % 3];
            guion += paso + "wait 300\nsnap a" + std::to_string(n) + ".png\nclick " + std::to_string(x) + " " +
                     std::to_string(y) + " left\nwait 100\nsnap b" + std::to_string(n) + ".png\npress right\nwait 100\n";
            ++n;
        }
        auto r = s.corre(guion);
        EXPECT_EQ(r.status, 3) << m.nombre << ": " << r.err;
        for (int k = 0; k < n; ++k) {
            const auto [x, y] = sondas[k % 3];
            const std::string paso = std::to_string(k);
            EXPECT_EQ(esquina_cambiada(s / ("a" + paso + ".png"), s / ("b" + paso + ".png")),
                      (std::pair{x, y}))
                << m.nombre << " after step " << k << ": " << pasos[k];
        }
    }
}

TEST(Pictool, UndoGivesTheScreenBackAndPngExportReadsBack) {
    for (const Modo& m : kModos) {
        Sesion s("pictool_deshacer");
        // Rotated into the lower slot, undone; then the upper picture as a PNG.
        const std::string guion = std::string(m.teclas) + "wait 100\nsnap antes.png\nclick 100 100 left\n" +
                                  elige({"Transformar", "Rotaciones", "Rotar 90"}) +
                                  "wait 100\nkey u\nwait 100\nsnap despues.png\n" +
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

TEST(Pictool, ASignalLeavesNothingBehind) {
    // A menu opened and closed (its save kept by the run), a snapshot to say
    // so; then the workbench waits, idle, until it is signalled.
    const std::string guion = "key 1\nwait 100\nclick 100 100\nclick 100 100 right\nwait 100\nsnap listo.png\n"
                              "wait 86400000\n";
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        Sesion s("pictool_senal");
        const std::string tmp = s / "tmp";
        fs::create_directory(tmp);
        e2e::write_file(s / "guion.txt", guion);
        auto nombres = [&] {
            std::set<std::string> n;
            for (const auto& d : fs::directory_iterator(s / "")) n.insert(d.path().filename().string());
            return n;
        };
        std::set<std::string> antes = nombres();
        bool visto = false;
        auto mata = [&](int pid) {
            // Until the snapshot is there (a minute at most: the test's limit).
            for (int i = 0; i < 60000 && !visto; ++i) {
                visto = fs::exists(s / "listo.png");
                if (!visto) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::kill(pid, sig);
        };
        auto r = e2e::run(kTool, {"--no-intro", "PAISAJE.TGA"}, s / "", "",
                          {{"PIC_INPUT", s / "guion.txt"}, {"PIC_DRIVES", "C:=" + (s / "")}, {"TMPDIR", tmp}},
                          {.running = mata});
        EXPECT_TRUE(visto) << sig;
        EXPECT_EQ(r.status, 128 + sig) << r.err;
        EXPECT_TRUE(fs::is_empty(tmp)) << sig;
        antes.insert("listo.png");
        EXPECT_EQ(nombres(), antes) << sig;
    }
}

// A 640 x 480 picture dropped on a slot or chosen in the load dialog is
// asked about on the message line: Enter fits it, R crops it, Esc leaves
// the slot as it was. Each shows what picview shows with the same option,
// and so does the upper slot of a run given --ajustar.
TEST(Pictool, APictureOfAnotherSizeIsAskedAboutThenFittedOrCropped) {
    Sesion s("pictool_ajuste");
    const std::vector<uint8_t> tga = prueba::tga_rgb(640, 480, prueba::foto(640, 480));
    for (const char* f : {"FOTO.TGA", "OTRA.TGA"}) e2e::write_file(s / f, std::string(tga.begin(), tga.end()));
    const std::string guion = std::string(kModos[1].teclas) + "wait 100\ndrop 100 100 FOTO.TGA\nwait 100\n" +
                              "snap pregunta.png\nkey enter\nwait 200\ndrop 100 300 FOTO.TGA\nwait 100\nkey r\n" +
                              "wait 200\nsnap hechas.png\nclick 100 100 left\n" +
                              elige({"Leer de Fichero", "Leer *.TGA", "OTRA.TGA"}) +
                              "wait 50\npress left\nwait 100\nkey esc\nwait 200\nsnap anulada.png\n";
    auto r = s.corre(guion);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(e2e::compare_golden(s / "pregunta.png", "pictool_pregunta_ajuste_256.png"), "");
    const auto arriba = zona(s / "hechas.png", 16, 26, 335, 225);
    EXPECT_TRUE(zona(s / "anulada.png", 16, 26, 335, 225) == arriba);
    EXPECT_TRUE(zona(s / "anulada.png", 0, 460, 639, 479) == zona(s / "hechas.png", 0, 460, 639, 479));   // the line cleared

    for (const char* modo : {"--ajustar", "--recortar"}) {
        ASSERT_EQ(e2e::run(PIC_PICVIEW_EXE, {"--colores", "256", modo, "FOTO.TGA"}, s / "", " ",
                           {{"PIC_SNAPSHOT", s / "visto.png"}})
                      .status,
                  0);
        const auto visto = zona(s / "visto.png", 16, 26, 335, 225);
        EXPECT_TRUE(std::string(modo) == "--ajustar" ? visto == arriba : visto == zona(s / "hechas.png", 16, 253, 335, 452))
            << modo;
    }
    r = s.corre(std::string(kModos[1].teclas) + "wait 100\nsnap linea.png\n", {"--no-intro", "--ajustar", "FOTO.TGA"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(zona(s / "linea.png", 16, 26, 335, 225) == arriba);
}

TEST(Pictool, EscapeAsksAndYesEndsInTextModeWithStatus0) {
    Sesion s("pictool_salir");
    auto r = s.corre("key 1\nwait 100\nkey esc\n" + pulsa("No") + "key esc\n" + pulsa("Yes"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(Pictool, TheIntroductionIsSkippedByTheVariable) {
    // Its pictures are not in the folder: started, it gives up at once.
    for (const char* zepho : {"g&i_ksiu", "otro"}) {
        Sesion s("pictool_zepho");
        e2e::write_file(s / "guion.txt", "key 1\nwait 100\nkey esc\n" + pulsa("Yes"));
        auto r = e2e::run(kTool, {}, s / "", "",
                          {{"PIC_INPUT", s / "guion.txt"}, {"PIC_DRIVES", "C:=" + (s / "")}, {"ZEPHO", zepho}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find("Inicializando Pantalla") == std::string::npos, std::string(zepho) == "g&i_ksiu") << r.out;
    }
    // With its pictures it plays until a key, then the prompt comes.
    Sesion s("pictool_intro");
    for (const char* f : {"Call.tga", "fondo.tga"}) fs::copy_file(kData + f, s / f);
    auto r = s.corre("wait 2000\nsnap intro.png\nkey x\nkey 1\nwait 100\nkey esc\n" + pulsa("Yes"), {});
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
    auto r = s.corre("wait 100\nkey esc\n" + pulsa("Yes"), {"--no-intro", "--colores", "256"});
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
