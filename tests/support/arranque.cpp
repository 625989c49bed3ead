/*
 * Brings the process to a known state before a test runs. `arranca` obtains the machine, puts the
 * globals back to their starting values, and only then sets the mode, palette, marked colours,
 * pointer and workbench, each if the options ask for it. The reset has to come before those steps,
 * since they write the same globals. A global added to the program needs a line in
 * `reinicia_globales`, or its value passes from one test to the next.
 */
#include "tests/support/arranque.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "filters/filtros.h"
#include "filters/vectorial.h"
#include "image/imagen.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "screen/graficos.h"
#include "screen/vga256.h"
#include "ui/barra.h"
#include "ui/boton.h"
#include "ui/menu.h"
#include "ui/ventana.h"
#include "workbench/mesa.h"

namespace prueba {

// The introduction's state (its module cannot share a file with the rest:
// both name a `final`).
void reinicia_presentacion();

void reinicia_globales() {
    TIPOVGA = 0;
    COLORES = 0;
    colores_pedidos = 0;
    reloj = 0;
    desfaseY = 0;
    BLANCO = 15;
    NEGRO = 0;
    CLARO = 7;
    OSCURO = 8;
    TIPOPALETA = 0;
    activa_paleta_imagen = 0;
    // `p` is a pointer, so the size is taken from one of the arrays; the five palettes must
    // therefore stay equally large.
    for (DACcolor* p : {paletagris, paletacolor, paletaimagen, paletaactiva, paletagradac})
        std::memset(p, 0, sizeof paletagris);
    std::memset(tabla, 0, sizeof tabla);
    raton_posx = raton_posy = raton_boton = 0;
    GRaton::oldx = GRaton::oldy = 0;
    GRaton::cual = 0;
    GRaton::mostrado = 0;
    fondo_raton = nullptr;
    std::memset(buff_raton, 0, 1024);
    analog = 0;
    oldtipo = 0;
    contador = 0;
    std::memset(coseno1, 0, sizeof coseno1);
    std::memset(seno1, 0, sizeof seno1);
    principio = 0;
    final = 0;
    porctant = 0;
    porctantant = 0;
    pc::force_plain_code(false);
    filtros_vectoriales = vectorial::disponible();
    ventana_vigia = nullptr;
    mesa_vigia = nullptr;
    nombre1 = nombre2 = botones{};
    std::fill(std::begin(opc), std::end(opc), botones{});
    registros = REGS{};
    reinicia_presentacion();
}

pc::Machine& arranca(const Arranque& a) {
    pc::Machine& m = maquina(a);
    reinicia_globales();
    // In any other mode `TIPOVGA` and `COLORES` keep the 0 of the reset.
    if (a.modo == Modo::C16) {
        initVGA();
        COLORES = 16;
    } else if (a.modo == Modo::C256) {
        initSVGA256();
        TIPOVGA = 1;
        COLORES = 256;
    }
    // Skipped when a workbench is asked for, even if greys are requested.
    if (a.grises && a.mesa == nullptr) {
        guardarPaletas();
        Grises();
        putpaleta(paletaactiva);
    }
    if (a.colores_marcados && a.modo == Modo::C256) {
        const uint8_t dac[4][3] = {{63, 63, 56}, {0, 0, 10}, {42, 44, 48}, {20, 22, 30}};
        for (int i = 0; i < 4; ++i) {
            // The VGA takes the entry number at port 3C8h, then red, green and blue at 3C9h, each
            // from 0 to 63.
            outportb(0x3C8, static_cast<uint8_t>(250 + i));
            for (uint8_t c : dac[i]) outportb(0x3C9, c);
        }
        // These indices follow the order of the rows in `dac`.
        BLANCO = 250;
        NEGRO = 251;
        CLARO = 252;
        OSCURO = 253;
    }
    // A workbench brings the pointer with it, set up before `mesa_inicia` runs.
    if (a.puntero || a.mesa != nullptr) {
        GRaton::Raton(GRaton::Inicializar);
        GRaton::MuestraCursor();
    }
    if (a.mesa != nullptr) {
        *a.mesa = Mesa{};
        mesa_inicia(a.mesa);
        // Pictures are loaded only after `mesa_inicia`, and either may be left out.
        if (a.superior != nullptr) mesa_carga(&a.mesa->superior, a.superior);
        if (a.inferior != nullptr) mesa_carga(&a.mesa->inferior, a.inferior);
    }
    return m;
}

}  // namespace prueba
