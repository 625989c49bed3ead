// The workbench on a headless machine, started as the program starts it:
// the mode, the stock palettes with the grey one shown, the background and
// two empty slots, in a scratch folder holding the program's data files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image/imagen.h"
#include "input/graton.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/machine.h"
#include "screen/graficos.h"
#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/golden.h"
#include "tests/support/guion.h"
#include "tests/support/imagenes.h"
#include "tests/support/modos.h"
#include "tests/support/pantalla.h"
#include "ui/ventana.h"
#include "workbench/comun.h"
#include "workbench/imagen_menu.h"
#include "workbench/mesa.h"

namespace mesa_test {

using namespace prueba;

// A picture that uses every level of the mode, in bands and diagonals.
inline void bandas(imagenes* i, int semilla = 0) {
    for (int p = 0; p < 64000; ++p)
        i->buffer[p] = static_cast<uint8_t>(((p / 320) / 3 + (p % 320) / 5 + semilla) % COLORES);
}

class MesaPorModo : public PorModo {
protected:
    ~MesaPorModo() override { libera(); }

    // A fresh machine driven by `guion`, the workbench on it; the folder
    // holds the data files and is the whole C: drive.
    void arranca(const std::string& guion = "") {
        libera();
        copia_datos(carpeta_.ruta());
        prueba::arranca({.modo = GetParam(), .guion = guion, .unidades = carpeta_.unidad(), .mesa = &mesa_});
        arrancada_ = true;
    }

    // The bands in a slot, shown with their histogram as a load leaves them.
    void con_imagen(imagenes* i, int semilla = 0, const char* nombre = "FOTO.VEV") {
        bandas(i, semilla);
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

    // The message line as it is now, and as `texto` would leave it.
    static std::vector<unsigned> linea_mensaje() { return captura(15, 464, 566, 471); }
    static std::vector<unsigned> linea_con(const char* texto) {
        mensaje(texto, 1);
        return linea_mensaje();
    }
    static std::vector<uint8_t> pixeles(const imagenes* i) { return {i->buffer, i->buffer + 64000}; }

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

}  // namespace mesa_test
