// The workbench on a fresh headless machine, started as the program starts
// it, for the tests and the benchmarks: the globals a previous run may have
// left are set back first.
#pragma once

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/machine.h"
#include "tests/support/maquina.h"
#include "ui/boton.h"
#include "workbench/mesa.h"

namespace mesa_test {

inline void arranca_mesa(maquina_test::Modo modo, const pc::Config& cfg, Mesa* mesa) {
    maquina_test::arranca(modo, cfg);
    reloj = 0;
    desfaseY = 0;
    activa_paleta_imagen = 0;
    raton_posx = raton_posy = raton_boton = 0;
    GRaton::Raton(GRaton::Inicializar);
    GRaton::MuestraCursor();
    *mesa = Mesa{};
    mesa_inicia(mesa);
}

}  // namespace mesa_test
