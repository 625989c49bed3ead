/*
 * Shows options as buttons in a window and waits until one is chosen or the menu is cancelled.
 * menu_cambia and menu_menu fill the record alike, through rellena; menu_pon then shifts it if it
 * would pass the right or bottom edge, saves the screen under it, sets up the shared opc buttons
 * and polls the mouse. Before returning it puts back the screen and reloj and opens the pointer
 * limits to the whole screen.
 */
#include "ui/menu.h"

#include <cstdarg>
#include <cstring>

#include "input/graton.h"
#include "input/reloj.h"
#include "platform/bgi.h"
#include "screen/idioma.h"
#include "screen/puntero.h"
#include "ui/ventana.h"

botones opc[15];

namespace {

constexpr int kMaxOpciones = 15;

// dst must have 50 bytes, as tit and each row of opciones do, which leaves 49 for the text.
void copia(char* dst, const char* src, const char* queja) {
    char temp[50];
    const size_t n = std::strlen(src);
    if (n >= sizeof temp) {
        error(queja, 0);   // ends the program: a text that does not fit is never copied
        return;
    }
    std::memcpy(temp, src, n + 1);
    std::memcpy(dst, temp, n + 1);
}

// num_op is the only sign of how many const char* arguments follow, so it has to match them.
void rellena(menus* m1, int x, int y, const char* titulo, int num_op, va_list ap) {
    if (num_op < 1 || num_op > kMaxOpciones) error(N_("Número de opciones del menú fuera de 1 a 15"), 0);
    for (int i = 0; i < num_op; ++i)
        copia(m1->opciones[i], va_arg(ap, const char*), N_("Opción de menú demasiado larga"));
    m1->num_opciones = static_cast<int16_t>(num_op);
    m1->posx = static_cast<int16_t>(x);
    m1->posy = static_cast<int16_t>(y);
    copia(m1->tit, titulo, N_("Título de menú demasiado largo"));
}

}  // namespace

void menu_cambia(menus* m1, int x, int y, const char* titulo, int num_op, ...) {
    va_list ap;
    va_start(ap, num_op);
    rellena(m1, x, y, titulo, num_op, ap);
    va_end(ap);
}

void menu_menu(menus* m1, int x, int y, const char* titulo, int num_op, ...) {
    va_list ap;
    va_start(ap, num_op);
    rellena(m1, x, y, titulo, num_op, ap);
    va_end(ap);
}

int menu_pon(menus* m1) {
    // A record filled by hand gets the same limits as one from menu_cambia.
    if (m1->num_opciones < 1 || m1->num_opciones > kMaxOpciones)
        error(N_("Número de opciones del menú fuera de 1 a 15"), 0);
    uint8_t reloj_antes = reloj;
    reloj = 0;
    const int n = m1->num_opciones;
    char primera[sizeof m1->opciones[0]];
    std::memcpy(primera, m1->opciones[0], sizeof primera);
    primera[sizeof primera - 1] = '\0';
    // The first option alone sets the width of the window and of the pointer's area.
    const int L = caracteres(primera);

    int x2 = m1->posx + 20 + 10 * L;
    // With getmaxx() 639, posx 600 and L 10, x2 is 720, so posx becomes 600 - 81 - 10 = 509 and
    // the right edge lands at 629. The new position stays in the record.
    if (getmaxx() < x2) m1->posx = static_cast<int16_t>(m1->posx - (x2 - getmaxx()) - 10);
    int y2 = m1->posy + 20 * n + 20;
    if (getmaxy() < y2) m1->posy = static_cast<int16_t>(m1->posy - (y2 - getmaxy()) - 10);
    const int px = m1->posx, py = m1->posy;
    raton_posx = static_cast<int16_t>(px);
    raton_posy = static_cast<int16_t>(py);

    ventanas v;
    // Each menu saves under this same name, so a second one opened before this is removed would
    // replace the saved screen.
    ventana_ventana(&v, px, py, px + 20 + 10 * L, py + 20 * n + 20, m1->tit, "temp.dat");
    GRaton::OcultaCursor();
    ventana_pon(v);
    for (int i = 0; i < n; ++i) {
        char caption[50];
        std::memcpy(caption, m1->opciones[i], sizeof caption);
        caption[sizeof caption - 1] = '\0';
        boton_fija(&opc[i], px + 5, py + 20 * i + 20, caption);
    }
    GRaton::FijaLimites(px + 10, py + 20, px + 10 * L, py + 20 * n + 10);
    fija_raton(0);
    reloj = 1;

    int resultado = -1;
    while (resultado < 0) {
        if (GRaton::EstadoBoton(GRaton::Izquierdo)) {
            for (int i = 0; i < n; ++i) {
                if (boton_testea(opc[i])) {
                    // Options count from 1, which leaves 0 for the right button's cancel; a left
                    // click outside the buttons keeps waiting.
                    resultado = i + 1;
                    break;
                }
            }
        } else if (GRaton::EstadoBoton(GRaton::Derecho)) {
            resultado = 0;
        } else {
            GRaton::MuestraCursor();
        }
    }

    reloj = 0;
    GRaton::OcultaCursor();
    ventana_quita(v);
    GRaton::FijaLimites(0, 0, getmaxx(), getmaxy());
    reloj = reloj_antes;
    return resultado;
}
