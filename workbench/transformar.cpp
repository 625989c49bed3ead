// "Transformar": the operations that compute a new picture from the clicked
// one, and noise, which changes the clicked one itself.
#include "workbench/transformar.h"

#include <cstdint>
#include <cstdio>

#include "filters/ruido.h"
#include "geometry/rota.h"
#include "geometry/zoom.h"
#include "input/graton.h"
#include "levels/process.h"
#include "platform/dos.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "ui/menu.h"
#include "ui/ventana.h"
#include "workbench/comun.h"

bool tamano_impar(int tamano, const char* mensaje_impar) {
    if (tamano % 2 == 0) {
        mensaje(mensaje_impar, 0);
        return false;
    }
    if (tamano < 1) {
        mensaje(_("Tamaño del kernel fuera de límites"), 0);
        return false;
    }
    return true;
}

namespace {

// What became of the numbers asked: a refusal stays on the message line.
enum class Pedido { dado, cancelado, rechazado };

Pedido rechaza(const char* texto) {
    mensaje(texto, 0);
    return Pedido::rechazado;
}

// A number of the noise, its range shown on the message line while it is
// typed; one outside the range is refused.
Pedido pide_en_rango(Puntero p, const char* titulo, int menor, int mayor, int* valor) {
    char texto[100];
    std::snprintf(texto, sizeof texto, _("%s: de %d a %d. Intro acepta, Esc anula"), titulo, menor, mayor);
    aviso(texto);
    if (!pide_entero(p, titulo, valor)) return Pedido::cancelado;
    if (*valor >= menor && *valor <= mayor) return Pedido::dado;
    std::snprintf(texto, sizeof texto, _("%s fuera de límites: de %d a %d"), titulo, menor, mayor);
    return rechaza(texto);
}

// The numbers of a noise, each within its range.
Pedido numeros_ruido(Puntero p, bool gauss, int* n, int* porcentaje, float* desviacion) {
    // The Gaussian noise keeps a 16-bit count a level in one block.
    const int mayor_n = gauss ? static_cast<int>((kBloqueLejanoMaximo / sizeof(uint16_t) - 1) / 2) : INT16_MAX;
    Pedido r = pide_en_rango(p, _("Parámetro n"), 0, mayor_n, n);
    if (r != Pedido::dado) return r;
    if (gauss && !cabe_en_memoria((2ul * static_cast<unsigned long>(*n) + 1) * sizeof(uint16_t)))
        return rechaza(_("No hay memoria para tantos niveles de ruido"));
    r = pide_en_rango(p, _("Porcentaje a contaminar"), 0, 100, porcentaje);
    if (r != Pedido::dado || !gauss) return r;
    aviso(_("Desviación de la Gaussiana: mayor que 0. Intro acepta, Esc anula"));
    if (!pide_real(p, _("Desviación de la Gaussiana"), desviacion)) return Pedido::cancelado;
    if (*desviacion > 0) return Pedido::dado;
    return rechaza(_("La desviación de la Gaussiana ha de ser mayor que 0"));
}

}  // namespace

bool filtro_disponible() {
    if (COLORES != 256) return true;
    mensaje(_("Filtro no disponible para 256 colores"), 1);
    return false;
}

void transformar_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Transformar"), 5, _("Filtros    "), _("Ruido      "), _("Zoom       "),
                _("Muestreo   "), _("Rotaciones "));
    switch (menu_pon(&m)) {
        case 1: filtros_menu(i1, i2); break;
        case 2: ruido_menu(i1); break;
        case 3: zoom_menu(i1, i2); break;
        case 4: malla_menu(i1, i2); break;
        case 5: rotaciones_menu(i1, i2); break;
        default: break;
    }
}

void ruido_menu(imagenes* i1) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo de Ruido"), 6, _("Uniforme [0,n] Sustivo      "),
                _("Uniforme [0,n] Aditivo      "), _("Uniforme [-n,n] Sustitutivo "), _("Uniforme [-n,n] Aditivo     "),
                _("Gaussiano [-n,n] Sustitutivo"), _("Gaussiano [-n,n] Aditivo    "));
    const int opcion = menu_pon(&m);
    if (opcion < 1 || opcion > 6) return;
    const bool gauss = opcion >= 5;
    int n = 0, porcentaje = 0;
    float desviacion = 0.0f;
    const Pedido r = numeros_ruido(puntero_actual(), gauss, &n, &porcentaje, &desviacion);
    if (r != Pedido::rechazado) aviso("");   // the ranges are no longer asked
    if (r != Pedido::dado) return;
    // Substitutive kinds replace pixels (0), additive ones add to them (1).
    const int forma = (opcion - 1) % 2;
    if (opcion <= 2) ruido_unif_0n(i1, n, forma, porcentaje);
    else if (opcion <= 4) ruido_unif_nn(i1, n, forma, porcentaje);
    else ruido_gaussiano(i1, n, forma, porcentaje, desviacion);
    muestra_con_histograma(i1);
}

void zoom_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo de Zoom"), 3, _("Zoom Vecino      "), _("Zoom Bilineal    "),
                _("Otro Zoom        "));
    const int opcion = menu_pon(&m);
    if (opcion < 1 || opcion > 3) return;
    aviso(_("Dibuje el rectángulo destino en la otra imagen"));
    bool hecho = false;
    if (opcion == 1) hecho = zoom_vecino(i1, i2);
    else if (opcion == 2) hecho = zoom_bilineal(i1, i2);
    else hecho = zoom_raro(i1, i2);
    // A cancel or a refusal wrote nothing: the destination holds what it
    // held. The zoom set its selection to the rectangle drawn.
    if (!hecho) return;
    if (opcion == 3) aviso("");   // no time to tell over the hint
    copia_nombre(i1, i2);
    muestra_con_histograma(i2);
}

void malla_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo de Malla"), 3, _("Muestreo de 2x2 "), _("Muestreo de 4x4 "),
                _("Muestreo de 8x8 "));
    const int opcion = menu_pon(&m);
    if (opcion >= 1 && opcion <= 3) {
        // Cells of 2, 4 or 8 pixels; the destination is not cleared first.
        Muestreo(i1->buffer, i2->buffer, 1 << opcion);
        copia_nombre(i1, i2);
    }
    muestra_si_activa(i2);
}

void rotaciones_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Rotaciones"), 6, _("Espejo Verti"), _("Espejo Horiz"), _("Traspuesta  "),
                _("Rotar 90    "), _("Rotar 180   "), _("Rotar 270   "));
    const int opcion = menu_pon(&m);
    using Giro = void (*)(imagenes*, imagenes*);
    static const Giro kGiros[6] = {espejo_vertical, espejo_horizontal, traspuesta, rota_90, rota_180, rota_270};
    if (opcion >= 1 && opcion <= 6) {
        limpia_destino(i2);
        kGiros[opcion - 1](i1, i2);
        copia_nombre(i1, i2);
    }
    muestra_si_activa(i2);
}
