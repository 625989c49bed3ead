/*
 * Sets the globals of the present namespace back to zero, null or empty records, so that a later
 * run starts with nothing left from an earlier one; the pointers are cleared without freeing
 * anything.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "intro/present.h"

namespace prueba {

void reinicia_presentacion() {
    using namespace present;
    oldhandler = nullptr;
    std::memset(texto, 0, sizeof texto);
    std::fill(std::begin(dot), std::end(dot), puntos{});
    std::fill(std::begin(punto), std::end(punto), puntos{});
    std::fill(std::begin(sprite), std::end(sprite), sprites{});
    std::memset(seno, 0, sizeof seno);
    indice = ndot = tics = LONGITUD = 0;
    std::memset(paleta, 0, sizeof paleta);
    fondo = pant = tmp1 = nullptr;
    x1 = y1 = x2 = y2 = 0;
    theend = 0;
    init = 0;
    siguiente = 0;
    barra = 0;
    cambiar_paleta = 0;
}

}  // namespace prueba
