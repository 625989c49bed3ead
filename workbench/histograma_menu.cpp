/*
 * Turns a choice in a slot's histogram panel into a chart of i1 or a grey-level operation from i1
 * into i2. The curve operations fill the shared `tabla` first and then call aplica_tabla, which
 * maps the selection through it and shows the result. Equalising, normalising and the linear fit
 * pass both slots to a function that does the whole job, and afterwards only the name is copied.
 */
#include "workbench/histograma_menu.h"

#include "filters/filtros.h"
#include "input/graton.h"
#include "levels/histogr.h"
#include "levels/histogr1.h"
#include "levels/normali.h"
#include "levels/process.h"
#include "levels/utiles.h"
#include "palette/colores.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "ui/menu.h"
#include "ui/ventana.h"
#include "workbench/comun.h"

namespace {

// The level operations refuse an empty selection and then write nothing.
bool escribira(const imagenes* i1) { return !rectangulo_trabajo(*i1).vacio(); }

// Chart kinds of the menus "Normal   " and "Acumulado"; only the clicked
// slot's panel is drawn again.
void grafica(imagenes* i1, int primera, int opciones) {
    // `primera` is the number of the menu's first chart and `opciones` how many it has. Normal
    // covers charts 0 to 3 and Acumulado 4 and 5: its second entry gives 4 + 2 - 1 = 5.
    menus m;
    if (opciones == 4) {
        menu_cambia(&m, raton_posx, raton_posy, _("Normal   "), 4, _("Barras 2D   "), _("Barras 3D   "),
                    _("Sectores 2D "), _("Sectores 3D "));
    } else {
        menu_cambia(&m, raton_posx, raton_posy, _("Acumulado"), 2, _("Barras 2D  "), _("Barras 3D  "));
    }
    const int opcion = menu_pon(&m);
    if (opcion >= 1 && opcion <= opciones) histograma2(*i1, primera + opcion - 1);
}

void ecualizacion(imagenes* i1, imagenes* i2) {
    GRaton::OcultaCursor();
    ecualizar1(i1, i2);   // stores and shows its result itself
    // With an empty selection i2 keeps its old picture, so it must keep its old name too.
    if (escribira(i1)) copia_nombre(i1, i2);
    GRaton::MuestraCursor();
}

void normalizacion(imagenes* i1, imagenes* i2) {
    GRaton::OcultaCursor();
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Normalizar"), 3, _("Aprox. Barras     "), _("Aprox. 2 Trapecios"),
                _("Aprox. Parabólica "));
    const int opcion = menu_pon(&m);
    if (opcion >= 1 && opcion <= 3) {
        if (opcion == 1) normalizar(i1, i2);
        else if (opcion == 2) normalizar2(i1, i2);
        else normalizar3(i1, i2);
        if (escribira(i1)) copia_nombre(i1, i2);
    }
    GRaton::MuestraCursor();   // also after a cancel
}

void ajuste_lineal(imagenes* i1, imagenes* i2) {
    ajuste(i1, i2);
    if (escribira(i1)) copia_nombre(i1, i2);
}

void ajuste_log(imagenes* i1, imagenes* i2) {
    func_log(tabla);
    aplica_tabla(i1, i2);
}

void ajuste_exp(imagenes* i1, imagenes* i2) {
    // Refused before `tabla` or i2 is touched, so the destination stays as it was.
    if (COLORES == 256) {
        mensaje(_("Opcion no disponible para 256 colores"), 1);
        return;
    }
    func_exp(tabla);
    aplica_tabla(i1, i2);
}

}  // namespace

void histograma_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Histograma"), 8, _("Normal         "), _("Acumulado      "),
                _("Niveles de gris"), _("Ecualizar      "), _("Normalizar     "), _("Ajuste Lineal  "),
                _("Ajuste Log     "), _("Ajuste Exp     "));
    switch (menu_pon(&m)) {
        case 1: grafica(i1, 0, 4); break;
        case 2: grafica(i1, 4, 2); break;
        case 3: niveles_de_gris(i1, i2); break;
        case 4: ecualizacion(i1, i2); break;
        case 5: normalizacion(i1, i2); break;
        case 6: ajuste_lineal(i1, i2); break;
        case 7: ajuste_log(i1, i2); break;
        case 8: ajuste_exp(i1, i2); break;
        default: break;
    }
}

// Uses whatever `tabla` holds at the call, so it must be filled just before. limpia_destino has to
// run ahead of cambioNiveles, or it would wipe the mapped pixels.
void aplica_tabla(imagenes* i1, imagenes* i2) {
    copia_nombre(i1, i2);
    copia_seleccion(i1, i2);
    limpia_destino(i2);
    // The selection is kept in screen coordinates; taking off the slot's corner makes it relative
    // to the picture. With x1 at 10, an x11 of 60 becomes column 50.
    cambioNiveles(tabla, i1->buffer, i1->x11 - i1->x1, i1->y11 - i1->y1, i1->x22 - i1->x1, i1->y22 - i1->y1,
                  i2->buffer);
    muestra_con_histograma(i2);
}

void tabla_identidad() {
    // The entries are signed bytes: with 256 levels, level 200 is stored as -56 and reads as 200
    // again only through uint8_t.
    for (int v = 0; v < COLORES; ++v) tabla[v] = static_cast<int8_t>(v);
}

void tabla_negativa() {
    // With 256 levels, 0 maps to 255 and 255 to 0.
    for (int v = 0; v < COLORES; ++v) tabla[v] = static_cast<int8_t>(COLORES - 1 - v);
}

void niveles_de_gris(imagenes* i1, imagenes* i2) {
    GRaton::OcultaCursor();
    const int curva = elige_grafica();
    // The parametric dialogs open at the destination picture's right edge.
    const int x = i2->x1 + 320, y = i2->y1;
    // Curves 1 and 2 need no dialog and fill the table here. A choice outside 1 to 7 leaves both
    // the table and i2 alone.
    switch (curva) {
        case 1: tabla_identidad(); break;
        case 2: tabla_negativa(); break;
        case 3: leeparam3(x, y, i1, i2); break;
        case 4: leeparam4(x, y, i1, i2); break;
        case 5: leeparam5(x, y, i1, i2); break;
        case 6: leeparam6(x, y, i1, i2); break;
        case 7: leeparam7(100, 100); break;
        default: break;
    }
    // Whatever the dialogs left in the table is applied, also after their
    // own cancel.
    if (curva >= 1 && curva <= 7) aplica_tabla(i1, i2);
    GRaton::MuestraCursor();
}
