// The two workbench slots for the level operations' tests: pictures of
// the test's own, the bundled sample, and a check of the message line.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "histogr_pantalla.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "palette/colores.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/bgi.h"
#include "support/golden.h"

namespace niveles_test {

using maquina_test::Modo;

// Upper slot i1 at (16, 26), lower slot i2 at (16, 253), both showing the
// whole picture as their selection.
struct Mesa {
    std::vector<uint8_t> arriba = std::vector<uint8_t>(64000), abajo = std::vector<uint8_t>(64000);
    imagenes i1 = histo_test::registro(arriba);
    imagenes i2 = abajo_de(abajo);

    static imagenes abajo_de(std::vector<uint8_t>& pic) {
        imagenes r = histo_test::registro(pic);
        r.y1 = r.y11 = 253;
        r.y2 = r.y22 = 453;
        return r;
    }
    // Selection of i1, picture coordinates, right and bottom exclusive.
    void selecciona(int x1, int y1, int x2, int y2) {
        i1.x11 = static_cast<int16_t>(i1.x1 + x1);
        i1.y11 = static_cast<int16_t>(i1.y1 + y1);
        i1.x22 = static_cast<int16_t>(i1.x1 + x2);
        i1.y22 = static_cast<int16_t>(i1.y1 + y2);
    }
};

// Graphics as the programs start them (grey palette shown), the mouse
// driver reset with its pointer shown and parked away from every dialog.
inline void arranca(Modo modo, const std::string& guion = "") {
    histo_test::arranca(modo, guion);
    GRaton::Raton(GRaton::Inicializar);
    GRaton::MuestraCursor();
    pc::machine().mouse().host_move(630, 10);
}

inline const std::filesystem::path& aqui() {
    static const std::filesystem::path p = std::filesystem::path(__FILE__).parent_path();
    return p;
}

// The bundled landscape reduced to the active palette, as the converter does.
inline std::vector<uint8_t> paisaje() {
    std::vector<uint8_t> pic(64000, 0);
    const auto tga = aqui() / ".." / ".." / "data" / "samples" / "paisaje.tga";
    leerTGA(tga.string().c_str(), pic.data(), paletaimagen);
    convertColores(pic.data());
    return pic;
}

// Counts of the picture's rectangle, levels 0 .. 255.
inline std::vector<int> cuenta(const std::vector<uint8_t>& pic, int x1 = 0, int y1 = 0, int x2 = 320, int y2 = 200) {
    std::vector<int> h(256);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) ++h[pic[y * 320 + x]];
    return h;
}

// Whether the message line shows `texto`, drawn as mensaje draws it.
inline bool en_mensaje(const char* texto) {
    const auto antes = histo_test::captura(15, 464, 566, 471);
    std::string linea;
    for (int i = 0; i < 69; ++i) linea += "\u2588";
    setcolor(CLARO);
    outtextxy(15, 464, linea.c_str());
    setcolor(BLANCO);
    outtextxy(15, 464, texto);
    return histo_test::captura(15, 464, 566, 471) == antes;
}

inline void compara_golden(const std::string& nombre) {
    golden_test::expect_matches(pc::machine().frame(), aqui() / "golden" / (nombre + ".png"));
}

// The same for a frame a script's "snap" line wrote.
inline void compara_golden_png(const std::string& ruta, const std::string& nombre) {
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(ruta, &f)) << ruta;
    golden_test::expect_matches(f, aqui() / "golden" / (nombre + ".png"));
}

inline std::string sufijo(Modo m) { return m == Modo::C16 ? "16" : "256"; }

inline std::string nombre_modo(const ::testing::TestParamInfo<Modo>& info) {
    return info.param == Modo::C16 ? "colores16" : "colores256";
}

// For the fatal paths, inside a death test: a machine whose far heap holds
// `bytes`, driven by `guion`, the slots over pictures of level 1, and `op`
// on them. The message goes to the text screen, here standard error.
template <class Op>
void con_poca_memoria(unsigned long bytes, const std::string& guion, Op op) {
    pc::Config cfg = maquina_test::config(guion);
    cfg.heap_bytes = bytes;
    maquina_test::Carpeta carpeta;
    maquina_test::arranca(Modo::C16, cfg);
    dup2(2, 1);
    std::vector<uint8_t> a(64000, 1);
    std::vector<uint8_t> b(64000);
    imagenes i1 = histo_test::registro(a);
    imagenes i2 = Mesa::abajo_de(b);
    op(&i1, &i2);
}

// Each test in a folder of its own: windows save the screen under them there.
class PorModo : public ::testing::TestWithParam<Modo> {
protected:
    maquina_test::Carpeta carpeta_;
};

}  // namespace niveles_test
