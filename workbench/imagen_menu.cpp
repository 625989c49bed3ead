// The click dispatcher and the picture menu "Imagen": loading, saving,
// palettes, frame playback, effects and entropy of the clicked slot.
#include "workbench/imagen_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/dir.h"
#include "geometry/efectos.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "levels/histogr.h"
#include "levels/histogr1.h"
#include "levels/process.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/primitivas.h"
#include "screen/puntero.h"
#include "ui/menu.h"
#include "ui/ventana.h"
#include "workbench/comun.h"
#include "workbench/histograma_menu.h"
#include "workbench/transformar.h"

namespace {

// Rows strictly between the slot's top and bottom edge.
bool en_banda(const imagenes* i1, int y) { return i1->y1 < y && y < i1->y2; }

void graba(imagenes* i1) { saveBuffer(i1->buffer, "*.VEV"); }

// The file's own name, without its folders.
const char* nombre_propio(const char* ruta) {
    const char* barra = std::strrchr(ruta, '\\');
    if (barra == nullptr) barra = std::strrchr(ruta, '/');
    return barra != nullptr ? barra + 1 : ruta;
}

// On the message line, until a key: the file's own name (the line holds 69
// characters) and the reader's reason.
void rechaza_lectura(const char* ruta, Lectura r) {
    char texto[160];
    std::snprintf(texto, sizeof texto, _("No se puede leer %s: %s"), nombre_propio(ruta), lectura_texto(r));
    mensaje(texto, 0);
    GRaton::MuestraCursor();
}

// A picture that is not 320 x 200, asked about on the message line: Intro
// (or A) fits it inside the slot, R crops it to fill the slot, Esc or the
// right button leaves the slot as it was.
Ajuste pregunta_ajuste(const char* ruta, unsigned ancho, unsigned alto) {
    char texto[160];
    std::snprintf(texto, sizeof texto, _("%.20s es de %ux%u: Intro ajusta, R recorta, Esc anula"), nombre_propio(ruta),
                  ancho, alto);
    aviso(texto);
    discard_keys();
    Ajuste ajuste = Ajuste::Ninguno;
    for (bool pendiente = true; pendiente;) {
        if (GRaton::EstadoBoton(GRaton::Derecho)) break;
        if (!kbhit()) continue;
        switch (getch()) {
            case 0: getch(); break;   // an extended key: both its codes
            case '\r': case 'a': case 'A': ajuste = Ajuste::Ajustar; pendiente = false; break;
            case 'r': case 'R': ajuste = Ajuste::Recortar; pendiente = false; break;
            case 27: pendiente = false; break;
            default: break;
        }
    }
    aviso("");
    return ajuste;
}

}  // namespace

void imagen_menu(imagenes* i1, imagenes* i2) {
    if (raton_boton == 1 && raton_posx < kColumnaPanel && en_banda(i1, raton_posy)) {
        menus m;
        if (i1->activa == 0) {
            menu_cambia(&m, raton_posx, raton_posy, _("Imagen"), 1, _("Leer de Fichero "));
        } else {
            menu_cambia(&m, raton_posx, raton_posy, _("Imagen"), 7, _("Leer de Fichero "), _("Grabar a Fichero"),
                        _("Transformar     "), _("Paleta          "), _("Animar Registros"), _("Efectos         "),
                        _("Entropía        "));
        }
        switch (menu_pon(&m)) {
            case 1: leer_fichero(i1, i2); break;
            case 2: graba(i1); break;
            case 3: transformar_menu(i1, i2); break;
            case 4: paleta_menu(i1, i2); break;
            case 5: animar_menu(i1); break;
            case 6: efectos_menu(i1, i2); break;
            case 7: entropia(i1); break;
            default: break;
        }
    }
    // The menu above can only have moved the position left or up, so a
    // click that opened it never opens this one as well.
    if (raton_boton == 1 && raton_posx > kColumnaPanel && en_banda(i1, raton_posy)) {
        if (i1->activa != 0) histograma_menu(i1, i2);
    }
    if (raton_boton == 0 && raton_posx < kColumnaPanel && en_banda(i1, raton_posy) && i1->activa == 1) {
        GRaton::OcultaCursor();
        imagen_selec(i1);
    }
}

void leer_fichero(imagenes* i1, imagenes* i2) {
    // PNG comes last, after the three kinds of old.
    static const char* const kMascaras[4] = {"*.VEV", "*.TGA", "*.LBM", "*.PNG"};
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo de Fichero"), 4, _("Leer *.VEV      "), _("Leer *.TGA      "),
                _("Leer *.LBM      "), _("Leer *.PNG      "));
    const int opcion = menu_pon(&m);
    if (opcion >= 1 && opcion <= 4) {
        const int formato = opcion - 1;
        char nombre[100];
        dir(nombre, kMascaras[formato]);
        if (nombre[0] != '\0') carga_fichero(i1, i2, nombre, formato);
    }
    // Also after giving up: a slot with a picture gets its histogram back.
    if (i1->activa == 1) histograma2(*i1, 0);
}

void carga_fichero(imagenes* i1, imagenes* i2, const char* nombre, int formato) {
    Ajuste ajuste = Ajuste::Ninguno;
    unsigned ancho = 0, alto = 0;
    if (otra_medida(nombre, formato, &ancho, &alto)) {
        ajuste = pregunta_ajuste(nombre, ancho, alto);
        if (ajuste == Ajuste::Ninguno) return;
    }
    // A file the reader refuses leaves the slot as it was (its picture,
    // name and kind) and says why.
    const std::string antes = imagen_ruta(*i1);
    const int16_t tipo_antes = i1->tipo, activa_antes = i1->activa;
    imagen_cambia(i1, nombre, formato);
    i1->activa = 1;
    fija_raton(3);
    if (formato != 0) GRaton::MuestraCursor();
    // With the palette of pictures the read drew the background again,
    // over both slots.
    const bool fondo = activa_paleta_imagen != 0;
    const Lectura r = imagen_lee(*i1, nombre, ajuste);
    if (r == Lectura::Leida) {
        lee_y_muestra(i1, false);
    } else {
        imagen_cambia(i1, antes.c_str(), tipo_antes);
        i1->activa = activa_antes;
    }
    if (fondo) {
        muestra_si_activa(i2);
        if (r != Lectura::Leida) muestra_si_activa(i1);
    }
    if (r != Lectura::Leida) rechaza_lectura(nombre, r);
}

void suelta_fichero(imagenes* i1, imagenes* i2, const char* nombre) {
    // The kind by content; what no reader claims is a VEV picture unless
    // there is nothing in it to show.
    const int8_t tipo = tipo_imagen(nombre);
    const Lectura r = tipo < 0 ? mira_VEV(nombre) : Lectura::Leida;
    if (r != Lectura::Leida) rechaza_lectura(nombre, r);
    else carga_fichero(i1, i2, nombre, tipo < 0 ? 0 : tipo);
    if (i1->activa == 1) histograma2(*i1, 0);
}

void paleta_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo Paleta"), 4, _("Paleta grises"), _("Paleta color "),
                _("Paleta imagen"), _("Paleta gradac"));
    const int opcion = menu_pon(&m);
    if (opcion < 1 || opcion > 4) return;
    GRaton::OcultaCursor();
    fadeout(paletaactiva, 5);
    switch (opcion) {
        case 1: Grises(); break;
        case 2: Color(); break;
        case 3: ColorImage(); break;
        default: ColorGradacion(); break;
    }
    fondo_pon();
    activa_paleta_imagen = opcion == 3 ? 1 : 0;
    imagen_pon(*i1, 1);
    if (i2->activa == 1) muestra_con_histograma(i2);
    histograma2(*i1, 0);
    fadein(paletaactiva, 5);
    GRaton::MuestraCursor();
}

void animar_menu(imagenes* i1) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo de Animación"), 2, _("      Cíclica    "), _("     Un ciclo.   "));
    const int opcion = menu_pon(&m);
    if (opcion < 1 || opcion > 2) return;
    Anima_Regs(*i1, opcion);
}

void efectos_menu(imagenes* i1, imagenes* i2) {
    menus m;
    menu_cambia(&m, raton_posx, raton_posy, _("Tipo de Efecto"), 4, _("Cilindro Vertical  "), _("Cilindro Horizontal"),
                _("Esfera ( lupa )    "), _("Giro de grados     "));
    const int opcion = menu_pon(&m);
    if (opcion < 1 || opcion > 4) return;
    bool hecho = false;
    switch (opcion) {
        case 1: hecho = anima_cilindrov(i1, i2); break;
        case 2: hecho = anima_cilindroh(i1, i2); break;
        case 3: hecho = anima_esfera(i1, i2); break;
        default:
            // A refusal stays on the message line: nothing ran to debug.
            hecho = anima_rotacion(i1, i2);
            if (hecho) mensaje(_("Opción en proceso de depurado"), 1);
            break;
    }
    // The effect left its last frame in the destination; it is not shown
    // again. A refused one wrote nothing there.
    if (hecho) copia_nombre(i1, i2);
}
