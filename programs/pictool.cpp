// pictool: the workbench. Two picture slots, each with its histogram; a
// click on a slot opens the menus of every operation.
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/imagen.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "input/timer.h"
#include "intro/present.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "programs/aplica.h"
#include "programs/opciones.h"
#include "programs/salida.h"
#include "screen/buffer.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "workbench/mesa.h"

namespace {

const programa kPictool = {
    "pictool",
    N_("Realizar la llamada :> pictool  [superior [inferior]]"),
    LN_("pictool is the workbench: two picture slots, each with its histogram, and\n"
        "every operation reached with the mouse. The left button on a picture or its\n"
        "histogram opens the menus, the right one marks a rectangle; u (Ctrl+Z) undoes\n"
        "up to 32 changes, U (Ctrl+Y) redoes them, p writes the picture under the\n"
        "pointer as a PNG, F1 lists the keys, Esc quits. A picture file dropped on a\n"
        "slot of the window loads into it.\n"
        "The introduction plays first unless ZEPHO is G&I_KSIU or --no-intro is given."),
    LN_("[upper [lower]]\n"
        "       pictool apply OPERATION [numbers] [options] INPUT OUTPUT   (apply --list)"),
    LN_("  upper, lower  pictures for the two slots: VEV, TGA, LBM or PNG, told\n"
        "                apart by their content\n"),
    2,
    2,
    "--no-intro",
    LN_("  --no-intro    start on the workbench, without the introduction\n"),
    kAjuste,
};

// Why a picture cannot be loaded, read as the slot will read it; null when
// it can.
const char* por_que_no(const char* fichero, Ajuste ajuste) {
    const int tipo = tipo_imagen(fichero);
    std::vector<uint8_t> buffer(kTamImagen);
    DACcolor paleta[256];
    // Any file no other reader claims is a VEV picture.
    const Lectura r = lee_segun_tipo(tipo >= 1 && tipo <= 3 ? tipo : 0, fichero, buffer.data(), paleta, ajuste);
    return r == Lectura::Leida ? nullptr : lectura_texto(r);
}

}   // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "apply") == 0) return aplica_main(argc - 1, argv + 1);
    const char* ficheros[2] = {};
    Pedidos pedidos;
    const int n = lee_argumentos(kPictool, argc, argv, ficheros, &pedidos);
    const bool sin_presentacion = pedidos.propia;
    // A picture that cannot be read is reported before the screen changes.
    for (int i = 0; i < n; ++i)
        if (const char* motivo = por_que_no(ficheros[i], pedidos.ajuste))
            return fallo(_("No se puede leer el fichero"), ficheros[i], motivo);

    std::memset(tabla, 0, sizeof tabla);
    if (!sin_presentacion) pres();
    inicializa_graficos();
    if (COLORES == 0) return kSalidaBien;   // no graphics mode was chosen: nothing to work on
    Mesa mesa;
    mesa_inicia(&mesa);
    if (n > 0) mesa_carga(&mesa.superior, ficheros[0], pedidos.ajuste);
    if (n > 1) mesa_carga(&mesa.inferior, ficheros[1], pedidos.ajuste);
    intercepta();
    mesa_bucle(&mesa);

    restaura();
    GRaton::OcultaCursor();
    fadeout(paletaactiva, 5);
    modo_texto();
    return kSalidaBien;
}
