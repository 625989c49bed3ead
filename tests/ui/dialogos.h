// Shared set-up of the dialog tests: a headless machine in graphics mode,
// a working folder of its own for the save files, a busy background that
// shows any misplaced restore, screen captures and golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "input/graton.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "screen/graficos.h"
#include "support/golden.h"
#include "support/maquina.h"
#include "ui/boton.h"

namespace dialogos_test {

using maquina_test::Modo;
using maquina_test::nombre;

// Each test runs in a fresh folder: windows write their save files to the
// current directory.
using CarpetaTemporal = maquina_test::Carpeta;

// As arranca, on a machine set up by `cfg` (further drives, ...).
inline void arranca_con(Modo modo, const pc::Config& cfg) {
    maquina_test::arranca(modo, cfg);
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

// A machine driven by `guion`, in the chosen 640 x 480 mode, with the
// interface colours and dialog globals as at program start.
inline void arranca(Modo modo, const std::string& guion = "") { arranca_con(modo, maquina_test::config(guion)); }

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
// file (see support/golden.h).
inline void compara_golden(const pc::Frame& actual, const std::string& nombre_png, const char* fuente) {
    golden_test::expect_matches(actual, std::filesystem::path(fuente).parent_path() / "golden" / nombre_png);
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
