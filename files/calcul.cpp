/*
 * Runs on-screen keyboards by mouse and by key alike, and builds the numeric keypad on top of
 * that. The shared cycle waits for one event, turns it into a button index and edits the caller's
 * text in place until it is accepted or cancelled. Callers supply the buttons, the redraw function
 * and an optional check, so the cycle knows nothing of the window around it. The clock flag reloj
 * is up only during the wait, and the keypad puts back the value it found.
 */
#include "files/calcul.h"

#include <cctype>
#include <cstring>

#include "input/graton.h"
#include "input/reloj.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "ui/boton.h"
#include "ui/ventana.h"

void beep() {
    sound(220);
    delay(100);
    nosound();
}

namespace {

constexpr int kMaxTexto = 12;
// Index of the point in kTeclas. Digits sit at their own value before it, so kPunto + 1 is both
// the count of character keys and the index of Del.
constexpr int kPunto = 10;   // then Del, Ok and Cancel

// Offsets from the window's top left corner, with the caption whose first character is typed.
struct Tecla {
    int dx, dy;
    const char* texto;
};

// Numbered as the keys: digits 0..9, the point, then Del, Ok and Cancel.
constexpr Tecla kTeclas[14] = {
    {35, 110, "0 "}, {20, 90, "1 "},  {50, 90, "2 "},   {80, 90, "3 "},      {20, 70, "4 "},
    {50, 70, "5 "},  {80, 70, "6 "},  {20, 50, "7 "},   {50, 50, "8 "},      {80, 50, "9 "},
    {65, 110, ". "}, {125, 55, N_(" Del  ")}, {125, 75, N_("  Ok  ")}, {125, 95, N_("Cancel")},
};

// desfaseY is shared drawing state that goes with the small font; calculadora sets it to 0 on its
// way out.
void estilo_pequeno() {
    setusercharsize(1, 1, 1, 1);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    desfaseY = 3;
}

void muestra(int x, int y, const char* nombre) {
    RelojGuard guarda;
    recuadro(x + 19, y + 24, x + 176, y + 41);
    // The display uses double size and right alignment. Both are undone below, since later
    // captions expect the small style and left alignment.
    setusercharsize(2, 1, 2, 1);
    settextjustify(RIGHT_TEXT, TOP_TEXT);
    myouttextxy(x + 170, y + 20, nombre);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    estilo_pequeno();
}

}  // namespace

namespace {

struct Espera {
    bool derecho;     // a right press
    bool con_tecla;   // a key, in tecla
    int tecla;        // -1 without a key
};

Espera espera() {
    GRaton::MuestraCursor();
    reloj = 1;
    // Each device is asked only while the ones before it had nothing: a
    // left press is handled before a right one or a key.
    Espera e{false, false, -1};
    while (!GRaton::EstadoBoton(GRaton::Izquierdo) && !(e.derecho = GRaton::EstadoBoton(GRaton::Derecho) != 0) &&
           !(e.con_tecla = kbhit() != 0)) {
        // Shows beyond the driver's count do nothing; a dialog opened over
        // another would otherwise wait with its pointer hidden.
        GRaton::MuestraCursor();
    }
    reloj = 0;
    GRaton::OcultaCursor();
    // The key is read only when it ended the wait. After a click tecla stays -1, which matches
    // none of the codes 27, 13 and 8.
    if (e.con_tecla) e.tecla = getch();
    return e;
}

}  // namespace

int8_t teclado_en_pantalla(const TecladoPantalla& t, char* nombre) {
    const int del = t.teclas, ok = t.teclas + 1, cancel = t.teclas + 2;
    int8_t resultado = 0;
    while (resultado == 0) {
        const Espera e = espera();
        if (e.derecho) {
            boton_pulsa(t.b[cancel]);
            resultado = 2;
            continue;
        }
        // Typed keys play the animation of the button they stand for.
        int hit = -1;
        // A click outside the buttons leaves hit at -1 and ends the pass without a change or a
        // beep.
        if (!e.con_tecla)
            for (int i = 0; i <= cancel && hit < 0; ++i)
                if (boton_testea(t.b[i])) hit = i;
        const size_t largo = std::strlen(nombre);
        if (hit == cancel || e.tecla == 27) {
            if (e.con_tecla) boton_pulsa(t.b[cancel]);
            resultado = 2;
        } else if (hit == ok || e.tecla == 13) {
            if (e.con_tecla) boton_pulsa(t.b[ok]);
            // acepta may rewrite the text as well as judge it, as the file-name keyboard does.
            if (!t.acepta || t.acepta(nombre)) resultado = 1;
            else beep();
        } else if (hit == del || e.tecla == 8) {
            if (largo > 0) {
                if (e.con_tecla) boton_pulsa(t.b[del]);
                nombre[largo - 1] = '\0';
                t.muestra(nombre);
            } else {
                beep();
            }
        } else {
            int car = hit;
            if (e.con_tecla) {
                // The mask keeps the argument in toupper's valid range. Typed 'a' (97) becomes 65
                // and so finds the key captioned "A".
                const int mayuscula = std::toupper(e.tecla & 0xFF);
                for (int i = 0; i < t.teclas && car < 0; ++i)
                    if (static_cast<unsigned char>(t.b[i].texto[0]) == mayuscula) car = i;
            }
            if (car >= 0) {
                if (largo < t.max_largo) {
                    if (e.con_tecla) boton_pulsa(t.b[car]);
                    nombre[largo] = t.b[car].texto[0];
                    nombre[largo + 1] = '\0';
                    t.muestra(nombre);
                } else {
                    beep();
                }
            }
        }
    }
    return resultado;
}

int8_t calculadora(int x, int y, char* nombre, const char* titulo_cal) {
    textsettingstype antes;
    gettextsettings(&antes);
    uint8_t reloj_antes = reloj;
    reloj = 0;
    estilo_pequeno();
    // A window that would cross the edge goes to a fixed place: x = 440 ends at 640 and stays, x =
    // 441 moves to 430.
    if (x + 200 > 640) x = 430;
    if (y + 135 > 480) y = 335;

    GRaton::OcultaCursor();
    ventanas v;
    ventana_ventana(&v, x, y, x + 200, y + 135, titulo_cal, "calcul.dat");
    ventana_pon(v);
    recuadro(x + 15, y + 20, x + 180, y + 45);
    recuadro2(x + 17, y + 22, x + 178, y + 43);
    recuadro(x + 19, y + 24, x + 176, y + 41);
    botones b[14];
    for (int i = 0; i < 14; ++i) boton_fija(&b[i], x + kTeclas[i].dx, y + kTeclas[i].dy, _(kTeclas[i].texto));
    nombre[0] = '\0';
    GRaton::FijaLimites(x + 15, y + 50, x + 200, y + 135);

    // Eleven character keys put Del at 11, Ok at 12 and Cancel at 13. With no acepta, Ok also
    // takes an empty text, so a result of 1 does not promise a digit.
    const TecladoPantalla teclas{b, kPunto + 1, kMaxTexto, [x, y](const char* texto) { muestra(x, y, texto); }, nullptr};
    const int8_t resultado = teclado_en_pantalla(teclas, nombre);

    GRaton::OcultaCursor();
    ventana_quita(v);
    GRaton::MuestraCursor();
    reloj = reloj_antes;
    settextjustify(antes.horiz, antes.vert);
    settextstyle(antes.font, antes.direction, antes.charsize);
    desfaseY = 0;
    return resultado;
}
