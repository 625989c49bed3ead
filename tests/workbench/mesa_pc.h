// The workbench on a headless machine, started as the program starts it:
// the mode, the stock palettes with the grey one shown, the background and
// two empty slots, in a scratch folder holding the program's data files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/imagen.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/machine.h"
#include "screen/graficos.h"
#include "support/golden.h"
#include "support/maquina.h"
#include "arranque.h"
#include "ui/boton.h"
#include "ui/ventana.h"
#include "workbench/comun.h"
#include "workbench/imagen_menu.h"
#include "workbench/mesa.h"

namespace mesa_test {

using maquina_test::Modo;

inline const std::filesystem::path& datos() {
    static const std::filesystem::path d = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
    return d;
}

// Screen positions of a menu opened by a click at (x, y): option i (from 1)
// of a menu that did not have to move.
inline std::string opcion(int x, int y, int i) {
    return "click " + std::to_string(x + 20) + " " + std::to_string(y + 5 + 20 * i) + "\n";
}

// The options of a chain of menus that all open where the first did.
inline std::string camino(int x, int y, std::initializer_list<int> opciones) {
    std::string g;
    for (int o : opciones) g += opcion(x, y, o);
    return g;
}

// A number typed on the keypad, then Enter.
inline std::string numero(const std::string& texto) {
    std::string g;
    for (char c : texto) g += std::string("key ") + c + "\n";
    return g + "key enter\n";
}

// A picture that uses every level of the mode, in bands and diagonals.
inline void patron(imagenes* i, int semilla = 0) {
    for (int p = 0; p < 64000; ++p)
        i->buffer[p] = static_cast<uint8_t>(((p / 320) / 3 + (p % 320) / 5 + semilla) % COLORES);
}

class MesaPorModo : public ::testing::TestWithParam<Modo> {
protected:
    ~MesaPorModo() override { libera(); }

    // A fresh machine driven by `guion`, the workbench on it.
    void arranca(const std::string& guion = "") {
        libera();
        std::filesystem::copy_file(datos() / "icons.zph", carpeta_.ruta("icons.zph"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(datos() / "GRADAC.COL", carpeta_.ruta("GRADAC.COL"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The folder is the whole C: drive: DOS names stay short and never
        // change with what other runs leave beside it.
        pc::Config cfg = maquina_test::config(guion);
        cfg.drives = "C:=" + carpeta_.ruta().string();
        arranca_mesa(GetParam(), cfg, &mesa_);
        arrancada_ = true;
    }

    // The pattern in a slot, shown with its histogram as a load leaves it.
    void con_imagen(imagenes* i, int semilla = 0, const char* nombre = "FOTO.VEV") {
        patron(i, semilla);
        imagen_cambia(i, nombre, 0);
        i->activa = 1;
        muestra_con_histograma(i);
    }

    // Both slots hold a picture (the upper FOTO.VEV, the lower OTRA.VEV),
    // `prepara` may change them, then a left click at (x, y) of the upper
    // slot runs `guion`. What the screen and both pictures were before is kept.
    void corre(const std::string& guion, int x = 100, int y = 100, const std::function<void()>& prepara = {}) {
        arranca(guion);
        con_imagen(sup());
        con_imagen(inf(), 7, "OTRA.VEV");
        if (prepara) prepara();
        antes_ = pantalla();
        fuente_ = pixeles(sup());
        destino_ = pixeles(inf());
        raton_boton = 1;
        raton_posx = static_cast<int16_t>(x);
        raton_posy = static_cast<int16_t>(y);
        imagen_menu(sup(), inf());
    }

    imagenes* sup() { return &mesa_.superior; }
    imagenes* inf() { return &mesa_.inferior; }

    static pc::Frame pantalla() { return pc::machine().frame(); }
    // The message line as it is now, and as `texto` would leave it.
    static std::vector<unsigned> linea_mensaje() {
        std::vector<unsigned> v;
        for (int y = 464; y <= 471; ++y)
            for (int x = 15; x <= 566; ++x) v.push_back(getpixel(x, y));
        return v;
    }
    static std::vector<unsigned> linea_con(const char* texto) {
        mensaje(texto, 1);
        return linea_mensaje();
    }
    static std::vector<uint8_t> pixeles(const imagenes* i) { return {i->buffer, i->buffer + 64000}; }

    maquina_test::Carpeta carpeta_;
    Mesa mesa_;
    pc::Frame antes_;
    std::vector<uint8_t> fuente_, destino_;

private:
    void libera() {
        if (!arrancada_) return;
        imagen_libera(&mesa_.superior);
        imagen_libera(&mesa_.inferior);
        arrancada_ = false;
    }
    bool arrancada_ = false;
};

inline std::string nombre_modo(const ::testing::TestParamInfo<Modo>& info) {
    return info.param == Modo::C16 ? "colores16" : "colores256";
}

}  // namespace mesa_test
