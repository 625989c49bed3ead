// The workbench from its command line, headless, driven by event scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
    explicit Sesion(const std::string& nombre) : dir_(nombre) {
        for (const char* f : {"icons.zph", "GRADAC.COL"}) fs::copy_file(kData + f, dir_ / f);
        fs::copy_file(kData + "samples/paisaje.tga", dir_ / "PAISAJE.TGA");
        fs::copy_file(kData + "samples/carta.tga", dir_ / "CARTA.TGA");
    }
    e2e::Result corre(const std::string& guion, std::vector<std::string> args = {"--no-intro", "PAISAJE.TGA"}) {
        e2e::write_file(dir_ / "guion.txt", guion);
        return e2e::run(kTool, args, dir_.path(), "",
                        {{"PIC_INPUT", dir_ / "guion.txt"}, {"PIC_DRIVES", "C:=" + dir_.path()}, {"PIC_CLOCK", "10:08:30"}});
    }
    std::string operator/(const std::string& n) const { return dir_ / n; }

private:
    e2e::TempDir dir_;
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

TEST(Pictool, ANameThatCannotBeReadEndsBeforeTheScreenChanges) {
    Sesion s("pictool_falta");
    auto r = s.corre("key 1\n", {"--no-intro", "NOESTA.VEV"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("NOESTA.VEV"), std::string::npos) << r.err;
}

}  // namespace
