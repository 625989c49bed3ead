// pictool: the workbench. Two picture slots, each with its histogram; a
// click on a slot opens the menus of every operation.
//
//   pictool [--no-intro] [upper [lower]]
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/imagen.h"
#include "input/graton.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "programs/globales.h"
#include "programs/salida.h"
#include "screen/disco.h"
#include "workbench/mesa.h"
#include "workbench/pendiente.h"

#if __has_include("intro/present.h")
#include "intro/present.h"
#define HAY_PRESENTACION 1
#endif

namespace {

bool se_puede_leer(const char* fichero)
{
    int h = dos::open(fichero, dos::O_RDONLY | dos::O_BINARY);
    if (h < 0)
        return false;
    dos::close(h);
    return true;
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
        if (!imagen_nombre_valido(f) || !se_puede_leer(f)) {
            std::fprintf(stderr, "pictool: cannot read %s\n", f);
            return 1;
        }
    }

    std::memset(tabla, 0, sizeof tabla);
#ifdef HAY_PRESENTACION
    if (presentacion)
        pres();
#else
    (void)presentacion;
#endif
    inicializa_graficos();
    if (COLORES == 0)
        return 0;   // no graphics mode was chosen: nothing to work on
    guardarPaletas();
    Grises();
    fadein(paletaactiva, 0);

    Mesa mesa;
    mesa_arranca(&mesa);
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
