// Shared set-up of the dialog tests: a headless machine in graphics mode,
// a working folder of its own for the save files, a busy background that
// shows any misplaced restore, screen captures and golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "input/graton.h"
#include "input/timer.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "programs/globales.h"
#include "screen/disco.h"
#include "ui/boton.h"

namespace dialogos_test {

enum class Modo { C16, C256 };

inline const char* nombre(Modo m) { return m == Modo::C16 ? "16" : "256"; }

// The folder the test binary started in; dumps go there.
inline const std::filesystem::path& carpeta_inicial() {
    static const std::filesystem::path p = std::filesystem::current_path();
    return p;
}

// Each test runs in a fresh folder: windows write their save files to the
// current directory.
class CarpetaTemporal {
public:
    CarpetaTemporal() {
        carpeta_inicial();
        std::string plantilla = (std::filesystem::temp_directory_path() / "dialogos-XXXXXX").string();
        char* p = mkdtemp(plantilla.data());
        EXPECT_NE(p, nullptr);
        ruta_ = plantilla;
        antes_ = std::filesystem::current_path();
        std::filesystem::current_path(ruta_);
    }
    ~CarpetaTemporal() {
        std::error_code ec;
        std::filesystem::current_path(antes_, ec);
        std::filesystem::remove_all(ruta_, ec);
    }
    const std::filesystem::path& ruta() const { return ruta_; }

private:
    std::filesystem::path ruta_, antes_;
};

// A machine driven by `guion`, in the chosen 640 x 480 mode, with the
// interface colours and dialog globals as at program start.
inline void arranca(Modo modo, const std::string& guion = "") {
    pc::Config cfg;
    cfg.display = pc::DisplayKind::Headless;
    cfg.input_text = guion;
    cfg.throw_on_exhausted = true;
    cfg.clock_start_s = 12 * 3600;
    pc::reset_machine(cfg);
    if (modo == Modo::C16) {
        initVGA();
        TIPOVGA = 0;
        COLORES = 16;
    } else {
        initSVGA256();
        TIPOVGA = 1;
        COLORES = 256;
    }
    BLANCO = 15;
    NEGRO = 0;
    CLARO = 7;
    OSCURO = 8;
    if (modo == Modo::C256) {
        // Interface colours above 15, slightly tinted, so that a colour cut
        // to four bits anywhere shows.
        const uint8_t dac[4][3] = {{63, 63, 56}, {0, 0, 10}, {42, 44, 48}, {20, 22, 30}};
        for (int i = 0; i < 4; ++i) {
            outportb(0x3C8, static_cast<uint8_t>(250 + i));
            for (uint8_t c : dac[i]) outportb(0x3C9, c);
        }
        BLANCO = 250;
        NEGRO = 251;
        CLARO = 252;
        OSCURO = 253;
    }
    desfaseY = 0;
    reloj = 0;
    GRaton::Raton(GRaton::Inicializar);
    GRaton::MuestraCursor();
}

// Stripes of uneven width and diagonals in many colours: a strip put back
// one column off, or not at all, changes the picture.
inline void fondo_variado() {
    for (int i = 0; i * 7 < 640; ++i) {
        setfillstyle(SOLID_FILL, (i * 5 + 1) % COLORES);
        bar(i * 7, 0, i * 7 + 6, 479);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    for (int i = 0; i < 90; ++i) {
        setcolor((i * 3 + 2) % COLORES);
        line(i * 13 - 480, 0, i * 13, 479);
    }
}

// One "key" line a character. A single "text" line would leave the script
// empty while the keys are still being read, and the machine ends a run
// whose script has been empty for two (virtual) seconds of presses.
inline std::string teclas(const std::string& texto) {
    std::string guion;
    for (char c : texto) guion += std::string("key ") + c + "\n";
    return guion;
}

inline pc::Frame pantalla() { return pc::machine().frame(); }

// Screen indices of a rectangle, row by row.
inline std::vector<unsigned> captura(int x1, int y1, int x2, int y2) {
    std::vector<unsigned> v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.push_back(getpixel(x, y));
    return v;
}

// Bounding box of the pixels that differ between two frames of one size
// (x2 < 0 when none).
struct Caja {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool operator==(const Caja&) const = default;
};
inline Caja cambios(const pc::Frame& a, const pc::Frame& b) {
    Caja c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            if (a.pixels[i] == b.pixels[i]) continue;
            c.x1 = std::min(c.x1, x);
            c.y1 = std::min(c.y1, y);
            c.x2 = std::max(c.x2, x);
            c.y2 = std::max(c.y2, y);
        }
    return c;
}
inline std::ostream& operator<<(std::ostream& o, const Caja& c) {
    return o << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")";
}

inline int eventos_de_beep() {
    int n = 0;
    for (const auto& e : pc::machine().speaker().events()) n += e.hz == 220;
    return n;
}

// Pixel-for-pixel comparison with golden/<nombre> next to the calling test
// file. PIC_UPDATE_GOLDEN=1 rewrites it; a mismatch writes actual, expected
// and diff pictures to golden_dump/ in the folder the tests started in.
inline void compara_golden(const pc::Frame& actual, const std::string& nombre_png, const char* fuente) {
    namespace fs = std::filesystem;
    const fs::path golden = fs::path(fuente).parent_path() / "golden" / nombre_png;
    const char* update = std::getenv("PIC_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        ASSERT_TRUE(pc::write_png(golden.string(), actual)) << golden;
        return;
    }
    pc::Frame esperado;
    ASSERT_TRUE(pc::read_png(golden.string(), &esperado)) << "no golden " << golden << " (PIC_UPDATE_GOLDEN=1 makes it)";
    bool igual = esperado.width == actual.width && esperado.height == actual.height && esperado.pixels == actual.pixels;
    if (igual) return;
    const fs::path dump = carpeta_inicial() / "golden_dump";
    fs::create_directories(dump);
    const std::string base = (dump / fs::path(nombre_png).stem()).string();
    pc::write_png(base + "_actual.png", actual);
    pc::write_png(base + "_expected.png", esperado);
    long distintos = -1;
    if (esperado.width == actual.width && esperado.height == actual.height) {
        pc::Frame diff = actual;
        distintos = 0;
        for (size_t i = 0; i < diff.pixels.size(); ++i) {
            bool d = actual.pixels[i] != esperado.pixels[i];
            distintos += d;
            diff.pixels[i] = d ? 0xFF0000u : (actual.pixels[i] >> 2) & 0x3F3F3Fu;
        }
        pc::write_png(base + "_diff.png", diff);
    }
    ADD_FAILURE() << nombre_png << " differs from its golden (" << distintos << " pixels); see " << base
                  << "_{actual,expected,diff}.png";
}

// The frame written by a "snap" line of the script.
inline pc::Frame lee_snap(const std::string& ruta) {
    pc::Frame f;
    EXPECT_TRUE(pc::read_png(ruta, &f)) << ruta;
    return f;
}

class PorModo : public ::testing::TestWithParam<Modo> {
protected:
    CarpetaTemporal carpeta_;
};

inline std::string nombre_modo(const ::testing::TestParamInfo<Modo>& info) {
    return info.param == Modo::C16 ? "colores16" : "colores256";
}

}  // namespace dialogos_test
