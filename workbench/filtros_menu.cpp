// The menus "Filtros" and "Media": neighbourhood filters from the clicked
// slot into the other one, with the numbers each asks and their checks.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "filters/filtrop.h"
#include "filters/filtros.h"
#include "input/graton.h"
#include "screen/idioma.h"
#include "ui/menu.h"
#include "ui/ventana.h"
#include "workbench/comun.h"
#include "workbench/transformar.h"

namespace {

const char* impar() { return _("El tamaño del kernel ha de ser impar"); }

// Coefficient arrays of one call, as the kernel dialogs and filters take
// them. The Gaussian kernel is sized by its deviation instead: 300
// coefficients hold a 17 x 17 kernel, a deviation of 2 already asks more.
struct Kernels {
    float kernel[200];
    float filas[30], columnas[30];
};

// The single kernel kind of the mean filters that take one.
bool kernel_personalizado() {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo de Kernel"), 1, _("Personalizado "));
    return menu_pon(&m) == 1;
}

// A size whose blocks the filter cannot have is refused, with the largest
// it can take.
bool cabe(Rango filtro, const imagenes& i1, int tamano) {
    if (cabe_en_memoria(mayor_reserva(filtro, i1, tamano))) return true;
    int mayor = tamano - 2;
    while (mayor > 1 && !cabe_en_memoria(mayor_reserva(filtro, i1, mayor))) mayor -= 2;
    char texto[80];
    std::snprintf(texto, sizeof texto, _("No hay memoria para ese tamaño: el mayor es %d"), mayor);
    mensaje(texto, 0);
    return false;
}

// "Mediana", "Moda", "Sigma        ": one odd size; the first two hold
// their window in far-heap blocks.
template <typename Filtro>
void por_tamano(imagenes* i1, imagenes* i2, const Rango* rango, Filtro filtro) {
    int tamano = 0;
    if (!pide_entero(puntero_actual(), _("Tamaño"), &tamano)) return;
    if (!tamano_impar(tamano, impar())) return;
    if (rango != nullptr && !cabe(*rango, *i1, tamano)) return;
    limpia_destino(i2);
    filtro(tamano);
    guarda_resultado(i1, i2);
}

void k_vecinos(imagenes* i1, imagenes* i2) {
    const Puntero p = puntero_actual();
    int tamano = 0, k = 0;
    if (!pide_entero(p, _("Tamaño"), &tamano)) return;
    if (!tamano_impar(tamano, impar())) return;
    if (!cabe(Rango::k_vecinos, *i1, tamano)) return;
    if (!pide_entero(p, _("Número vecinos"), &k)) return;
    if (tamano * tamano < k) {
        mensaje(_("Número de vecinos erroneo"), 0);
        return;
    }
    limpia_destino(i2);
    filtro_k_vecinos(*i1, i2, tamano, k);
    guarda_resultado(i1, i2);
}

void dif_estadistica(imagenes* i1, imagenes* i2) {
    if (!filtro_disponible()) return;
    const Puntero p = puntero_actual();
    int tamano = 0;
    float nueva = 0.0f;
    if (!pide_entero(p, _("Tamaño"), &tamano)) return;
    if (!tamano_impar(tamano, impar())) return;
    if (!pide_real(p, _("Nueva Desviación"), &nueva)) return;
    limpia_destino(i2);
    filtro_dif_est(i1, i2, tamano, nueva);
    guarda_resultado(i1, i2);
}

// "Gaussiana 2d " (tipo 2, a square kernel) and "Gaussiana Sep" (tipo 1,
// one row used for rows and columns).
void gaussiana(imagenes* i1, imagenes* i2, int tipo) {
    float desviacion = 0.0f;
    if (!pide_real(puntero_actual(), _("Desviación"), &desviacion)) return;
    const int lado = tam_gauss(desviacion, tipo);
    std::vector<float> gauss(static_cast<size_t>(std::max(300, tipo == 2 ? lado * lado : lado)));
    int tamano = 0;
    rellena_gauss(gauss.data(), &tamano, desviacion, tipo);
    if (lado == 0) return;   // refused, on the message line
    limpia_destino(i2);
    if (tipo == 2) filtro_media(*i1, i2, gauss.data(), tamano);
    else filtro_media_separada(*i1, i2, gauss.data(), gauss.data(), tamano);
    guarda_resultado(i1, i2);
}

void media_menu(imagenes* i1, imagenes* i2, Kernels* k) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Media"), 5, _("Normal             "), _("Optimizada         "),
                _("Separada           "), _("Umbralizado Bordes "), _("Umbralizado Ruido  "));
    const int opcion = menu_pon(&m);
    if (opcion < 1 || opcion > 5) return;
    if (opcion == 2) {
        int tamano = 0;
        if (!pide_entero(puntero_actual(), _("Tamaño"), &tamano)) return;
        if (!tamano_impar(tamano, _("El Tamaño del Kernel ha de ser impar"))) return;
        limpia_destino(i2);
        filtro_media2(i1, i2, tamano);
        guarda_resultado(i1, i2);
        return;
    }
    if (!kernel_personalizado()) return;
    // The kernel dialog decides the size and the weights; neither its
    // answer nor the typed numbers are tested.
    const Puntero p = puntero_actual();
    int tamano = 0, umbral = 0;
    pide_entero(p, _("Tamaño"), &tamano, false);
    if (opcion == 4) pide_entero(p, _("Umbral"), &umbral, false);
    if (opcion == 3) pideKernel_sep(k->filas, k->columnas, &tamano);
    else pideKernel(k->kernel, &tamano);
    // A size the dialogs refuse (outside 3 to 11, on the message line) has
    // no coefficients to filter with.
    if (tamano < 3 || tamano > 11) return;
    if (opcion == 5) pide_entero(p, _("Umbral"), &umbral, false);
    limpia_destino(i2);
    switch (opcion) {
        case 1: filtro_media(*i1, i2, k->kernel, tamano); break;
        case 3: filtro_media_separada(*i1, i2, k->filas, k->columnas, tamano); break;
        case 4: filtro_media_umbral(*i1, i2, 2, umbral, k->kernel, tamano); break;
        default: filtro_media_umbral(*i1, i2, 1, umbral, k->kernel, tamano); break;
    }
    guarda_resultado(i1, i2);
}

}  // namespace

void filtros_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Filtros"), 8, _("Media        "), _("Mediana      "), _("Moda         "),
                _("k-vecinos    "), _("Sigma        "), _("Gaussiana 2d "), _("Gaussiana Sep"), _("Dif. Estad.  "));
    Kernels k{};
    static const Rango kMediana = Rango::mediana, kModa = Rango::moda;
    switch (menu_pon(&m)) {
        case 1: media_menu(i1, i2, &k); break;
        case 2: por_tamano(i1, i2, &kMediana, [i1, i2](int t) { filtro_mediana(*i1, i2, t); }); break;
        case 3: por_tamano(i1, i2, &kModa, [i1, i2](int t) { filtro_moda(*i1, i2, t); }); break;
        case 4: k_vecinos(i1, i2); break;
        case 5:
            if (filtro_disponible()) por_tamano(i1, i2, nullptr, [i1, i2](int t) { filtro_sigma(i1, i2, t); });
            break;
        case 6: gaussiana(i1, i2, 2); break;
        case 7: gaussiana(i1, i2, 1); break;
        case 8: dif_estadistica(i1, i2); break;
        default: break;
    }
}
