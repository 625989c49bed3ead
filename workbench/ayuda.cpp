/*
 * Draws a fixed list of translated lines in a window, polls keyboard and mouse in turn until
 * either answers, then puts back the screen it covered. reloj is set to 1 for that wait and to 0
 * again before the window is removed.
 */
#include "workbench/ayuda.h"

#include "input/graton.h"
#include "input/reloj.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "ui/ventana.h"

namespace {

constexpr int kX1 = 80, kY1 = 110, kX2 = 560, kY2 = 345;

// N_ only marks the texts here; _ translates them as they are drawn, in the language chosen by
// then.
const char* const kLineas[] = {
    N_("Botón izquierdo en una imagen:   menú Imagen"),
    N_("Botón izquierdo en su histograma: menú Histograma"),
    N_("Botón derecho en una imagen:     marcar un rectángulo"),
    N_("   (el izquierdo lo acepta, el derecho lo anula)"),
    N_("Un fichero soltado sobre una imagen: cargarlo"),
    "",
    N_("u, Ctrl+Z:  deshacer (hasta 32 cambios)"),
    N_("U, Ctrl+Y:  rehacer lo deshecho"),
    N_("p:          grabar como PNG la imagen bajo el puntero"),
    N_("F1:         esta ayuda"),
    N_("Esc:        salir"),
};

}  // namespace

void ayuda() {
    RelojGuard guarda;
    GRaton::OcultaCursor();
    ventanas v;
    ventana_ventana(&v, kX1, kY1, kX2, kY2, _("Ayuda"), "ayuda.dat");
    ventana_pon(v);
    recuadro2(kX1 + 10, kY1 + 25, kX2 - 10, kY2 - 30);
    int y = kY1 + 40;
    for (const char* linea : kLineas) {
        myouttextxy(kX1 + 25, y, _(linea));
        y += 15;
    }
    myouttextxy(kX1 + 115, kY2 - 20, _("Pulse una tecla o un botón"));

    // Presses and keys from before the window do not close it.
    discard_keys();
    GRaton::EstadoBoton(GRaton::Izquierdo);
    GRaton::EstadoBoton(GRaton::Derecho);
    reloj = 1;
    for (;;) {
        if (kbhit()) {
            if (getch() == 0) getch();   // the second byte of an extended key
            break;
        }
        if (GRaton::EstadoBoton(GRaton::Izquierdo) || GRaton::EstadoBoton(GRaton::Derecho)) break;
        GRaton::MuestraCursor();
    }
    reloj = 0;
    // Hidden again because the loop shows it and ventana_quita rewrites the pixels beneath.
    GRaton::OcultaCursor();
    ventana_quita(v);
    GRaton::MuestraCursor();
}
