/*
 * Runs the workbench: mesa_bucle waits for a click, a key, a dropped file or a close request and
 * hands it to mesa_click, mesa_suelta or mesa_tecla. Clicks and drops run between deshacer.antes
 * and despues, inside rechazable, which puts both slots back when memory runs out. Undo, redo and
 * help call antes alone, just for that rollback, and add no step. mesa_arranca must have set up
 * the slots and their labels before the loop starts.
 */
#include "workbench/mesa.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/calcul.h"
#include "image/leerform.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "levels/histogr.h"
#include "levels/utiles.h"
#include "palette/colores.h"
#include "palette/fadeing.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "screen/idioma.h"
#include "screen/primitivas.h"
#include "screen/puntero.h"
#include "screen/sin_memoria.h"
#include "ui/boton.h"
#include "ui/ventana.h"
#include "workbench/ayuda.h"
#include "workbench/comun.h"
#include "workbench/exporta.h"
#include "workbench/imagen_menu.h"

namespace {

constexpr int kEsc = 27;
constexpr int kCtrlY = 25;
constexpr int kCtrlZ = 26;
// lee_tecla adds 256 to the second code of an extended key, so F1, code 59, arrives as 315 and
// cannot be mistaken for a character.
constexpr int kF1 = 256 + 59;

const char* const kSinNombre = "Noname.vev";

// Both edges are excluded: a click on row y1 or y2 belongs to no slot.
bool en_banda(const imagenes& i, int y) { return i.y1 < y && y < i.y2; }

// The slot whose band holds row y, or null.
imagenes* slot_en(Mesa* m, int y) {
    if (en_banda(m->superior, y)) return &m->superior;
    if (en_banda(m->inferior, y)) return &m->inferior;
    return nullptr;
}

// The left and the right button's presses since the last look, where the
// first of them happened.
struct Pulsacion {
    int boton = -1;   // 1 left, 0 right, -1 none
    int x = 0, y = 0;
};
// The right button is asked about only when the left has no press, so the left one wins if both
// were pressed. With no press x and y are filled all the same, and mean something only when boton
// is not -1.
Pulsacion pulsacion() {
    Pulsacion p;
    REGPACK r = GRaton::Raton(GRaton::LeerPulsacionBoton, GRaton::Izquierdo);
    if (r.r_bx != 0) {
        p.boton = 1;
    } else {
        r = GRaton::Raton(GRaton::LeerPulsacionBoton, GRaton::Derecho);
        if (r.r_bx != 0) p.boton = 0;
    }
    p.x = static_cast<int16_t>(r.r_cx);
    p.y = static_cast<int16_t>(r.r_dx);
    return p;
}

int lee_tecla() {
    // An extended key comes as two codes, the first of them 0; both are read here so that the
    // second is not taken for a key of its own.
    const int c = getch();
    return c == 0 ? 256 + getch() : c;
}

bool quiere_salir() {
    return salir() == 0;
}

// The slot under the pointer as a PNG; the message line and the window's
// title tell the name, or the tone and the line why there is none.
void exporta(Mesa* m) {
    // Only the pointer's row counts, so it may also stand over the slot's histogram panel.
    const imagenes* i = slot_en(m, GRaton::PosicionVertical());
    if (i == nullptr || i->activa == 0) {
        beep();
        aviso(_("No hay imagen bajo el puntero"));
        return;
    }
    char png[512];
    if (!exporta_png(*i, png, sizeof png)) {
        beep();
        aviso(_("No se puede guardar la imagen como PNG"));
        return;
    }
    const char* barra = std::strrchr(png, '/');
    const char* nombre = barra != nullptr ? barra + 1 : png;
    char texto[70];   // what the message line holds
    // The Spanish text takes 9 characters and the name at most 60, which with the terminator fills
    // the 70 bytes exactly.
    std::snprintf(texto, sizeof texto, _("Guardado %.60s"), nombre);
    aviso(texto);
    char titulo[600];
    std::snprintf(titulo, sizeof titulo, L_("pictool - written %s"), nombre);
    pc::set_window_title(titulo);
}

// Runs what the user asked for; for want of memory it is refused instead:
// both slots as they were before it, the screen without what it left open.
template <typename Accion>
void rechazable(Mesa* m, Accion accion) {
    // deshacer.antes must have run before this, since repone restores what it copied. The order in
    // the handler matters: the records go back first because mesa_redibuja draws from them, the
    // label strips follow because the redraw paints over them, and the message comes last so that
    // the redraw does not erase it. The Rechazable is already destroyed when the handler starts.
    try {
        Rechazable rechazo;
        accion();
    } catch (const SinMemoria&) {
        m->deshacer.repone(&m->superior, &m->inferior);
        mesa_redibuja(m);
        m->deshacer.pon_etiquetas();
        mensaje(_("No hay memoria para esta operación: queda anulada"), 0);
    }
}

}  // namespace

// The background goes first, since the rest is drawn over it, and the labels come after
// imagen_imagen because they show each record's `file`.
void mesa_arranca(Mesa* m) {
    fondo_pon();
    imagen_imagen(&m->superior, 1, kSinNombre, 0);
    imagen_imagen(&m->inferior, 2, kSinNombre, 0);
    GRaton::OcultaCursor();
    boton_fija(&nombre1, 12, 5, m->superior.file);
    boton_fija(&nombre2, 12, 232, m->inferior.file);
    GRaton::MuestraCursor();
}

void mesa_inicia(Mesa* m) {
    guardarPaletas();
    // The grey palette is active before mesa_arranca draws anything.
    Grises();
    fadein(paletaactiva, 0);
    mesa_arranca(m);
}

void mesa_carga(imagenes* i, const char* fichero, Ajuste ajuste) {
    // tipo_imagen answers below zero for a file it does not recognise; max turns that into 0, the
    // VEV format.
    const int formato = std::max<int>(tipo_imagen(fichero), 0);   // any other file reads as VEV
    imagen_cambia(i, fichero, formato);
    // Set after imagen_cambia, which clears the flag.
    i->activa = 1;
    // Read by the name given: the record keeps only a name that fits it.
    imagen_lee(*i, fichero, ajuste);
    lee_y_muestra(i, false);
    histograma2(*i, 0);
    GRaton::MuestraCursor();
}

void mesa_click(Mesa* m, int x, int y, int boton) {
    imagenes* i1 = slot_en(m, y);
    // A click outside both bands ends here, before any copy of the slots is taken.
    if (i1 == nullptr) return;
    imagenes* i2 = i1 == &m->superior ? &m->inferior : &m->superior;
    // imagen_menu and the menus it opens read the click from these globals, so they are set before
    // it runs.
    raton_boton = static_cast<int16_t>(boton);
    raton_posx = static_cast<int16_t>(x);
    raton_posy = static_cast<int16_t>(y);
    m->deshacer.antes(m->superior, m->inferior);
    rechazable(m, [i1, i2] { imagen_menu(i1, i2); });
    m->deshacer.despues(m->superior, m->inferior);
}

void mesa_suelta(Mesa* m, int y, const char* fichero) {
    imagenes* i1 = slot_en(m, y);
    if (i1 == nullptr) {
        beep();
        aviso(_("Suelte el fichero sobre una de las dos imágenes"));
        return;
    }
    imagenes* i2 = i1 == &m->superior ? &m->inferior : &m->superior;
    m->deshacer.antes(m->superior, m->inferior);
    rechazable(m, [i1, i2, fichero] { suelta_fichero(i1, i2, fichero); });
    // Runs after a refusal too; it compares the slots themselves and needs no word on how the
    // action ended.
    m->deshacer.despues(m->superior, m->inferior);
}

void mesa_redibuja(Mesa* m) {
    // An operation broken off halfway may have left its own text settings behind, so they are put
    // back before anything is drawn.
    desfaseY = 0;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    GRaton::OcultaCursor();
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, getmaxx(), getmaxy());
    GRaton::MuestraCursor();
    fondo_pon();
    for (imagenes* i : {&m->superior, &m->inferior}) {
        // imagen_cambia clears the flag, so it is kept aside; without this each redraw would turn
        // the slots empty.
        const int8_t activa = i->activa;
        imagen_cambia(i, imagen_ruta(*i), i->tipo);   // the label
        i->activa = activa;
        if (activa != 1) continue;
        // Each slot has its own try: when the upper one cannot be drawn, the lower one still gets
        // its turn. The new Rechazable is needed because the one in rechazable is gone by the time
        // its handler calls this.
        try {
            Rechazable rechazo;
            muestra_con_histograma(i);
        } catch (const SinMemoria&) {
            // Too little memory even to draw it: the slot still holds it.
        }
    }
    fija_raton(1);
}

// False only when the user confirms leaving, which ends mesa_bucle; any other key, known or not,
// gives true.
bool mesa_tecla(Mesa* m, int tecla) {
    switch (tecla) {
        case kEsc: return !quiere_salir();
        case 'u':
        case kCtrlZ:
        case 'U':
        case kCtrlY: {
            // Case matters: `u` undoes and `U` redoes, like Ctrl+Z and Ctrl+Y.
            const bool atras = tecla == 'u' || tecla == kCtrlZ;
            // There is no despues to match: it would record the undo as a new change and clear the
            // steps that can be redone.
            m->deshacer.antes(m->superior, m->inferior);
            rechazable(m, [m, atras] {
                const bool hecho = atras ? m->deshacer.deshaz(&m->superior, &m->inferior)
                                         : m->deshacer.rehaz(&m->superior, &m->inferior);
                if (!hecho) beep();
            });
            break;
        }
        case 'p':
        case 'P': exporta(m); break;
        case kF1:
            m->deshacer.antes(m->superior, m->inferior);
            rechazable(m, [] { ayuda(); });
            break;
        default: break;
    }
    return true;
}

void mesa_titulo(const Mesa& m, int x, int y, char* titulo, int largo) {
    const imagenes* i = nullptr;
    if (en_banda(m.superior, y)) i = &m.superior;
    else if (en_banda(m.inferior, y)) i = &m.inferior;
    const bool arriba = i == &m.superior;
    // The null test must come first, as the others read the slot. Leaving out x2 and y2 keeps the
    // position inside the picture.
    if (i == nullptr || x < i->x1 || x >= i->x2 || y < i->y1 || y >= i->y2) {
        std::snprintf(titulo, static_cast<size_t>(largo), "pictool");
    } else if (i->activa == 0) {
        std::snprintf(titulo, static_cast<size_t>(largo), "%s",
                      arriba ? L_("pictool - upper slot (empty)") : L_("pictool - lower slot (empty)"));
    } else {
        const int px = x - i->x1, py = y - i->y1;
        // The buffer holds rows of 320 bytes: column 5 of row 2 is byte 2 * 320 + 5 = 645.
        std::snprintf(titulo, static_cast<size_t>(largo),
                      arriba ? L_("pictool - upper slot  x %d  y %d  level %d")
                             : L_("pictool - lower slot  x %d  y %d  level %d"),
                      px, py, i->buffer[py * 320 + px]);
    }
}

// An optional hook: when set, mesa_bucle calls it once a round, before it starts waiting, with the
// cursor shown.
mesa_vigia_t mesa_vigia = nullptr;

void mesa_bucle(Mesa* m) {
    pc::ask_before_close();
    const bool ventana = pc::window_shown();
    // No pointer position is -1, so the first pass of a wait writes the title even if the pointer
    // has not moved.
    int ultima_x = -1, ultima_y = -1;
    for (;;) {
        // Dialogs leave the pointer confined to their window.
        GRaton::FijaLimites(0, 0, static_cast<unsigned>(getmaxx()), static_cast<unsigned>(getmaxy()));
        if (mesa_vigia != nullptr) {
            GRaton::MuestraCursor();
            mesa_vigia(*m);
        }
        // Set to 1 only for the wait and back to 0 before any action runs.
        reloj = 1;
        Pulsacion p;
        int tecla = 0;
        bool cerrar = false, soltado = false;
        int sx = 0, sy = 0;
        std::string suelto;
        while (p.boton < 0 && tecla == 0 && !cerrar && !soltado) {
            GRaton::MuestraCursor();
            p = pulsacion();
            // A press ends the wait before the keyboard is looked at, so a key typed meanwhile
            // stays for the next round.
            if (p.boton >= 0) break;
            if (kbhit()) tecla = lee_tecla();
            cerrar = pc::close_requested();
            // A drop is taken only when neither a key nor a close request came in the same pass;
            // otherwise it would be taken and then passed over below.
            soltado = tecla == 0 && !cerrar && pc::take_dropped_file(&sx, &sy, &suelto);
            if (ventana) {
                const int x = GRaton::PosicionHorizontal(), y = GRaton::PosicionVertical();
                if (x != ultima_x || y != ultima_y) {
                    ultima_x = x;
                    ultima_y = y;
                    char titulo[100];
                    mesa_titulo(*m, x, y, titulo, sizeof titulo);
                    pc::set_window_title(titulo);
                }
            }
        }
        reloj = 0;
        // Closing the window acts as Esc and so asks the same question; it replaces a key read in
        // the same pass.
        if (cerrar) tecla = kEsc;
        if (soltado) mesa_suelta(m, sy, suelto.c_str());
        else if (p.boton >= 0) mesa_click(m, p.x, p.y, p.boton);
        else if (!mesa_tecla(m, tecla)) return;
        ultima_x = -1;   // the picture under the pointer may have changed
    }
}
