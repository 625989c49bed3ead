/*
 * Exercises a numeric selector drawn as a caption and a horizontal bar, with the "<" and ">"
 * buttons supplied by the caller. leevalor_leevalor takes the range, step and starting value and
 * draws at once, so the graphics machine must already be running. Stepping down or up then obeys
 * two bounds, the caller's limit and the range, and leevalor_lee chooses the direction from the
 * pointer's place over the two buttons. Results are judged by the stored value and by pixels read
 * back from the screen.
 */
#include "ui/leeval.h"

#include <gtest/gtest.h>

#include <string>

#include "palette/colores.h"
#include "platform/devices.h"
#include "screen/outtext.h"
#include "tests/support/arranque.h"
#include "tests/support/golden.h"
#include "tests/support/guion.h"
#include "tests/support/modos.h"
#include "tests/support/pantalla.h"

using namespace prueba;

namespace {

class Selector : public PorModo {};

// The step comes first, then the caller's limit, then the range. From 3 with step 10 the value
// goes to -7, the limit -5 lifts it to -5, and min 0 makes it 0. From 250 it goes to 260, passes
// the limit 300 and is cut to 255.
TEST_P(Selector, StepLimitedByToleThenByRange) {
    arranca(en_dialogo(GetParam()));
    struct Caso {
        int valor, min, max, inc;
        bool sube;
        int tope, esperado;
    };
    // clang-format off
    const Caso casos[] = {
        {0, 0, 255, 1, false, 0, 0},       // already at the bottom
        {0, 0, 255, 1, true, 255, 1},
        {40, 0, 255, 1, false, 40, 40},    // the caller's limit holds it
        {3, 0, 255, 10, false, -5, 0},     // the range wins last
        {250, 0, 255, 10, true, 300, 255}, // limit above max: max
        {100, 0, 255, 10, true, 105, 105},
        {100, 50, 255, 10, false, 95, 95},
    };
    // clang-format on
    for (const Caso& c : casos) {
        valores v;
        // The maximum is passed before the minimum, the reverse of the order in Caso.
        leevalor_leevalor(&v, 100, 100, c.max, c.min, c.inc, c.valor, "V");
        if (c.sube)
            leevalor_pon(&v, c.tope);
        else
            leevalor_quita(&v, c.tope);
        EXPECT_EQ(v.valor, c.esperado) << c.valor << (c.sube ? " + " : " - ") << c.inc << " tope " << c.tope;
    }
}

// A start of 50 above the maximum of 10 stays as given until leevalor_testea pulls it into range.
TEST_P(Selector, StartingValueIsNotClamped) {
    arranca(en_dialogo(GetParam()));
    valores v;
    leevalor_leevalor(&v, 100, 100, 10, 0, 1, 50, "V");
    EXPECT_EQ(v.valor, 50);
    leevalor_testea(&v);
    EXPECT_EQ(v.valor, 10);
}

TEST_P(Selector, BarLengthIsValueOverMaxOfHundredPixels) {
    arranca(en_dialogo(GetParam()));
    struct Caso {
        int valor, max, ancho;
    };
    // The bar's right outline at x1 + 24 + w.
    const Caso casos[] = {{255, 255, 100}, {128, 255, 50}, {1, 3, 33}};
    // The width is value * 100 / max, rounded down: 128 of 255 gives 50 and 1 of 3 gives 33.
    for (const Caso& c : casos) {
        valores v;
        leevalor_leevalor(&v, 100, 100, c.max, 0, 1, c.valor, "H");
        int borde = 124 + c.ancho;
        EXPECT_EQ(getpixel(borde, 107), NEGRO) << c.valor << "/" << c.max;
        if (c.ancho < 99) {
            EXPECT_EQ(getpixel(borde + 1, 107), CLARO) << c.valor << "/" << c.max;
        }
    }
}

// With max 0 the ratio would divide by zero; even a value of 5 must draw the empty bar.
TEST_P(Selector, ZeroRangeDrawsWithoutDividing) {
    arranca(en_dialogo(GetParam()));
    valores v;
    leevalor_leevalor(&v, 100, 100, 0, 0, 1, 5, "Z");
    EXPECT_EQ(getpixel(126, 107), NEGRO);   // the empty bar's outline
}

TEST_P(Selector, ReadTestsLessThenMore) {
    arranca(en_dialogo(GetParam()));
    botones menor, mayor;
    boton_fija(&menor, 100, 100, "<");
    boton_fija(&mayor, 230, 100, ">");
    valores v;
    leevalor_leevalor(&v, 100, 100, 255, 0, 5, 100, "Nivel");
    struct Caso {
        int x, y, esperado;
    };
    // The value carries over between rows: "<" takes 100 to 95, ">" brings it back to 100, and the
    // last two points touch neither button.
    const Caso casos[] = {{105, 107, 95}, {235, 107, 100}, {175, 107, 100}, {300, 300, 100}};
    for (const Caso& c : casos) {
        pc::machine().mouse().host_move(c.x, c.y);
        EXPECT_EQ(leevalor_lee(&v, menor, mayor, 0, 255), c.esperado) << c.x << "," << c.y;
    }
}

TEST_P(Selector, CaptionShowsNameAndValue) {
    arranca(en_dialogo(GetParam()));
    valores v;
    leevalor_leevalor(&v, 100, 100, 255, 0, 1, 255, "H");
    const auto leyenda = captura(100, 88, 220, 99);
    // The caption is wiped before the expected text is drawn, otherwise the old pixels would make
    // the comparison pass by themselves.
    setfillstyle(SOLID_FILL, CLARO);
    bar(100, 88, 220, 99);
    myouttextxy(100, 90, "H= 255");
    EXPECT_EQ(captura(100, 88, 220, 99), leyenda);
}

TEST_P(Selector, Golden) {
    arranca(en_dialogo(GetParam()));
    setfillstyle(SOLID_FILL, CLARO);
    bar(0, 0, 639, 479);
    const int filas[] = {60, 110, 160};
    const int valor[] = {0, 128, 255};
    const char* titulo[] = {"Nivel bajo", "Nivel medio", "Nivel alto"};
    for (int i = 0; i < 3; ++i) {
        botones menor, mayor;
        boton_fija(&menor, 40, filas[i], "<");
        boton_fija(&mayor, 170, filas[i], ">");
        valores v;
        leevalor_leevalor(&v, 40, filas[i], 255, 0, 1, valor[i], titulo[i]);
    }
    compara_golden(pantalla(), std::string("selectores_") + nombre(GetParam()) + ".png", __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Selector, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
