// "Transformar": the operations that compute a new picture from the clicked
// one, and noise, which changes the clicked one itself.
#include "workbench/transformar.h"

#include "filters/ruido.h"
#include "geometry/rota.h"
#include "geometry/zoom.h"
#include "input/graton.h"
#include "levels/process.h"
#include "screen/graficos.h"
#include "ui/menu.h"
#include "ui/ventana.h"
#include "workbench/comun.h"

namespace {

// The filters have no use for a window wider than the picture is high.
constexpr int kTamanoMaximo = 199;

const char* const kFueraDeLimites = "Tamaño del kernel fuera de límites";

}  // namespace

bool tamano_impar(int tamano, const char* mensaje_impar) {
    if (tamano % 2 == 0) {
        mensaje(mensaje_impar, 0);
        return false;
    }
    if (tamano < 1 || tamano > kTamanoMaximo) {
        mensaje(kFueraDeLimites, 0);
        return false;
    }
    return true;
}

bool filtro_disponible() {
    if (COLORES != 256) return true;
    mensaje("Filtro no disponible para 256 colores", 1);
    return false;
}

void transformar_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, "Transformar", 5, "Filtros    ", "Ruido      ", "Zoom       ",
                "Muestreo   ", "Rotaciones ");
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
    menu_cambia(&m, raton_posx, raton_posy, "Tipo de Ruido", 6, "Uniforme [0,n] Sustivo      ",
                "Uniforme [0,n] Aditivo      ", "Uniforme [-n,n] Sustitutivo ", "Uniforme [-n,n] Aditivo     ",
                "Gaussiano [-n,n] Sustitutivo", "Gaussiano [-n,n] Aditivo    ");
    const int opcion = menu_pon(&m);
    if (opcion < 1 || opcion > 6) return;
    const Puntero p = puntero_actual();
    int n = 0, porcentaje = 0;
    float desviacion = 0.0f;
    if (!pide_entero(p, "Parámetro n", &n)) return;
    if (!pide_entero(p, "Porcentaje a contaminar", &porcentaje)) return;
    if (opcion >= 5 && !pide_real(p, "Desviación de la Gaussiana", &desviacion)) return;
    // Substitutive kinds replace pixels (0), additive ones add to them (1).
    const int forma = (opcion - 1) % 2;
    if (opcion <= 2) ruido_unif_0n(i1, n, forma, porcentaje);
    else if (opcion <= 4) ruido_unif_nn(i1, n, forma, porcentaje);
    else ruido_gaussiano(i1, n, forma, porcentaje, desviacion);
    muestra_con_histograma(i1);
}

void zoom_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, "Tipo de Zoom", 3, "Zoom Vecino      ", "Zoom Bilineal    ",
                "Otro Zoom        ");
    const int opcion = menu_pon(&m);
    if (opcion >= 1 && opcion <= 3) {
        if (opcion == 1) zoom_vecino(i1, i2);
        else if (opcion == 2) zoom_bilineal(i1, i2);
        else zoom_raro(i1, i2);
        // The zoom set the destination's selection to the rectangle drawn.
        copia_nombre(i1, i2);
        muestra_con_histograma(i2);
    }
    // Also after a cancel: the destination is marked as holding the
    // source's picture, without being drawn again.
    copia_nombre(i1, i2);
}

void malla_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, "Tipo de Malla", 3, "Muestreo de 2x2 ", "Muestreo de 4x4 ",
                "Muestreo de 8x8 ");
    const int opcion = menu_pon(&m);
    if (opcion >= 1 && opcion <= 3) {
        // Cells of 2, 4 or 8 pixels; the destination is not cleared first.
        Muestreo(i1->buffer, i2->buffer, 1 << opcion);
        copia_nombre(i1, i2);
    }
    // Whatever was chosen, also nothing: the destination is drawn again.
    muestra_con_histograma(i2);
}

void rotaciones_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, "Rotaciones", 6, "Espejo Verti", "Espejo Horiz", "Traspuesta  ",
                "Rotar 90    ", "Rotar 180   ", "Rotar 270   ");
    const int opcion = menu_pon(&m);
    using Giro = void (*)(imagenes*, imagenes*);
    static const Giro kGiros[6] = {espejo_vertical, espejo_horizontal, traspuesta, rota_90, rota_180, rota_270};
    if (opcion >= 1 && opcion <= 6) {
        limpia_destino(i2);
        kGiros[opcion - 1](i1, i2);
        copia_nombre(i1, i2);
    }
    // Whatever was chosen, also nothing: the destination is drawn again.
    muestra_con_histograma(i2);
}
