#include "files/calcul.h"

#include <gtest/gtest.h>

#include <string>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/devices.h"
#include "tests/support/arranque.h"
#include "tests/support/golden.h"
#include "tests/support/guion.h"
#include "tests/support/modos.h"
#include "tests/support/pantalla.h"

using namespace prueba;

namespace {

class Calculadora : public PorModo {};

// Keys of the keypad opened at (200, 150): centre of key d and of the
// command keys.
struct Punto {
    int x, y;
};
Punto tecla(int d) {
    static const Punto p[] = {{245, 267}, {230, 247}, {260, 247}, {290, 247}, {230, 227},
                              {260, 227}, {290, 227}, {230, 207}, {260, 207}, {290, 207}};
    return p[d];
}
constexpr Punto kPunto{275, 267}, kDel{350, 212}, kOk{350, 232}, kCancel{350, 252};

// Testing the 14 keys reads the pointer often enough for the machine to
// take the next script line meanwhile; the wait keeps that line from being
// the next click.
std::string click(Punto p) { return prueba::click(p.x, p.y); }

TEST_P(Calculadora, KeysAndClicks) {
    struct Caso {
        std::string guion;
        int resultado;
        const char* texto;
        int beeps;
    };
    const Caso casos[] = {
        {"key 1\nkey 2\nkey enter\n", 1, "12", 0},
        {click(tecla(7)) + click(kPunto) + click(tecla(0)) + click(kOk), 1, "7.0", 0},
        // The wait lets the key be read before the press arrives.
        {"key 4\nwait 1\npress right\n", 2, "4", 0},
        {"key 4\nkey esc\n", 2, "4", 0},
        {"key 9\n" + click(kCancel), 2, "9", 0},
        {"key 5\nkey 6\nkey backspace\nkey enter\n", 1, "5", 0},
        {"key 5\n" + click(kDel) + "key enter\n", 1, "", 0},
        {"key backspace\nkey enter\n", 1, "", 1},
        {teclas("1234567890123") + "key enter\n", 1, "123456789012", 1},
        {teclas("1a.B2z") + "key enter\n", 1, "1.2", 0},
        {"key 3\nkey up\nkey f1\nkey enter\n", 1, "3", 0},
        {"key .\nkey .\nkey enter\n", 1, "..", 0},
    };
    for (const Caso& c : casos) {
        arranca(en_dialogo(GetParam(), c.guion));
        char nombre[13] = "basura";
        EXPECT_EQ(calculadora(200, 150, nombre, "Titulo"), c.resultado) << c.guion;
        EXPECT_STREQ(nombre, c.texto) << c.guion;
        EXPECT_EQ(pitidos(), c.beeps) << c.guion;
    }
}

// Opened over another dialog the pointer starts hidden twice over; the
// keypad must still show it while it waits.
bool g_visible_en_espera = false;
void anota_visibilidad() {
    if (reloj == 1) g_visible_en_espera = pc::machine().mouse().visible();
}

TEST_P(Calculadora, ShowsThePointerWhileWaitingOverAnotherDialog) {
    arranca(en_dialogo(GetParam(), "wait 200\nkey enter\n"));
    GRaton::OcultaCursor();
    GRaton::OcultaCursor();
    g_visible_en_espera = false;
    setvect(0x1C, anota_visibilidad);
    char nombre[13];
    EXPECT_EQ(calculadora(200, 150, nombre, "Titulo"), 1);
    setvect(0x1C, nullptr);
    EXPECT_TRUE(g_visible_en_espera);
}

TEST_P(Calculadora, BeepIs220HzFor100ms) {
    arranca(en_dialogo(GetParam()));
    beep();
    const auto& ev = pc::machine().speaker().events();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].hz, 220u);
    EXPECT_EQ(ev[1].hz, 0u);
    EXPECT_EQ(ev[1].at_ms - ev[0].at_ms, 100u);
}

TEST_P(Calculadora, StaysOnScreenAndRestoresIt) {
    arranca(en_dialogo(GetParam(), "snap teclado.png\nmove 0 0\nkey esc\n"));
    fondo_variado();
    const pc::Frame antes = pantalla();
    char nombre[13];
    EXPECT_EQ(calculadora(500, 400, nombre, "Fuera"), 2);
    EXPECT_EQ(pantalla().pixels, antes.pixels);
    // Moved to (430, 335)-(630, 470).
    EXPECT_EQ(cambios(antes, lee_snap("teclado.png")), (Caja{430, 335, 630, 470}));
    // The pointer was held to the keypad part, (445, 385)-(630, 470).
    EXPECT_EQ(pc::machine().mouse().x(), 445);
    EXPECT_EQ(pc::machine().mouse().y(), 385);
}

TEST_P(Calculadora, PutsTheTextStyleAndClockFlagBack) {
    arranca(en_dialogo(GetParam(), "key enter\n"));
    settextstyle(TRIPLEX_FONT, VERT_DIR, 3);
    settextjustify(CENTER_TEXT, BOTTOM_TEXT);
    reloj = 1;
    char nombre[13];
    calculadora(100, 100, nombre, "T");
    textsettingstype t;
    gettextsettings(&t);
    EXPECT_EQ(t.font, TRIPLEX_FONT);
    EXPECT_EQ(t.direction, VERT_DIR);
    EXPECT_EQ(t.charsize, 3);
    EXPECT_EQ(t.horiz, CENTER_TEXT);
    EXPECT_EQ(t.vert, BOTTOM_TEXT);
    EXPECT_EQ(reloj, 1);
    EXPECT_EQ(desfaseY, 0);
    reloj = 0;
}

TEST_P(Calculadora, Golden) {
    // The wait lets every key be read before the snap.
    arranca(en_dialogo(GetParam(), teclas("3.14") + "wait 1000\nsnap teclado.png\nkey enter\n"));
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 0, 639, 479);
    char texto[13];
    calculadora(200, 150, texto, "Tamano del nucleo");
    compara_golden(lee_snap("teclado.png"), std::string("calculadora_") + nombre(GetParam()) + ".png", __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Calculadora, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
