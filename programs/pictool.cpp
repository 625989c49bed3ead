// pictool: the workbench. Two picture slots, each with its histogram; a
// click on a slot opens the menus of every operation.
//
//   pictool [--no-intro] [upper [lower]]
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/imagen.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "programs/globales.h"
#include "programs/salida.h"
#include "screen/disco.h"
#include "intro/present.h"
#include "workbench/mesa.h"

namespace {

// A picture of one of the four formats that its reader loads.
bool se_puede_leer(const char* fichero)
{
    if (!imagen_nombre_valido(fichero))
        return false;
    const int tipo = tipo_imagen(fichero);
    return tipo >= 0 && imagen_legible(fichero, tipo);
}

}  // namespace

int main(int argc, char* argv[])
{
    bool presentacion = true;
    std::vector<const char*> ficheros;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-intro") == 0)
            presentacion = false;
        else
            ficheros.push_back(argv[i]);
    }
    if (ficheros.size() > 2) {
        std::fprintf(stderr, "pictool: at most two pictures, the upper and the lower slot's\n");
        return 2;
    }
    // A picture that cannot be read is reported before the screen changes.
    for (const char* f : ficheros) {
        if (!se_puede_leer(f)) {
            std::fprintf(stderr, "pictool: cannot read %s\n", f);
            return 1;
        }
    }

    std::memset(tabla, 0, sizeof tabla);
    if (presentacion)
        pres();
    inicializa_graficos();
    if (COLORES == 0)
        return 0;   // no graphics mode was chosen: nothing to work on
    Mesa mesa;
    mesa_inicia(&mesa);
    if (ficheros.size() > 0)
        mesa_carga(&mesa.superior, ficheros[0]);
    if (ficheros.size() > 1)
        mesa_carga(&mesa.inferior, ficheros[1]);
    intercepta();
    mesa_bucle(&mesa);

    restaura();
    GRaton::OcultaCursor();
    fadeout(paletaactiva, 5);
    modo_texto();
    return 0;
}
