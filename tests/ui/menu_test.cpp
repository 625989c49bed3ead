/*
 * Drives pop-up menus with scripted pointer input and checks the answer, the geometry and the
 * state left behind. menu_cambia or menu_menu fills the record; menu_pon then shows it, waits,
 * closes it and returns the option counted from 1, or 0 after a right press. The script has to be
 * loaded before menu_pon, which takes its clicks and snapshots while it waits. Button rectangles
 * and pointer data stay in globals after the menu closes, and the tests read them there.
 */
#include "ui/menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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

// Seven options of 16 characters at (100, 100): window (100, 100)-(280,
// 260), option i at y = 120 + 20 i, x from 105 to 275.
menus siete(int x = 100, int y = 100) {
    // The sizes seen in these tests fit 10 pixels a character plus 20 across, and 20 an option
    // plus 20 down: 16 characters give 180 and seven options give 160.
    menus m;
    menu_cambia(&m, x, y, "Menu", 7, "Cargar imagen   ", "Guardar imagen  ", "Paleta          ",
                "Histograma      ", "Transformar     ", "Filtros         ", "Salir           ");
    return m;
}

class Menu : public PorModo {};

TEST_P(Menu, ReturnsTheOptionClicked) {
    struct Caso {
        const char* guion;
        int resultado;
    };
    // Buttons are 16 rows high on a pitch of 20. Row 185 falls in 180 to 195, the fourth button,
    // so the answer is 4; row 138 falls in the gap between 135 and 140.
    const Caso casos[] = {
        {"click 150 125\n", 1},
        {"click 150 245\n", 7},
        {"click 200 185\n", 4},
        {"press right\n", 0},
        // On the window but between two options, then on the title: nothing;
        // the menu keeps waiting.
        // (Testing the options reads the pointer often enough for the machine
        // to take the next script line; the waits keep the clicks apart.)
        {"click 150 138\nwait 100\nclick 150 110\nwait 100\nclick 150 165\n", 3},
    };
    for (const Caso& c : casos) {
        arranca(en_dialogo(GetParam(), c.guion));
        menus m = siete();
        EXPECT_EQ(menu_pon(&m), c.resultado) << c.guion;
    }
}

TEST_P(Menu, ButtonsAndPointerLimitsOfSevenOptions) {
    struct Caso {
        const char* guion;
        int x, y;
    };
    // A move while the menu waits lands on a corner of the limits; closed,
    // the menu leaves the pointer there and lifts the limits.
    const Caso casos[] = {{"move 0 0\npress right\n", 110, 120}, {"move 639 479\npress right\n", 260, 250}};
    for (const Caso& c : casos) {
        arranca(en_dialogo(GetParam(), c.guion));
        menus m = siete();
        EXPECT_EQ(menu_pon(&m), 0);
        EXPECT_EQ(pc::machine().mouse().x(), c.x) << c.guion;
        EXPECT_EQ(pc::machine().mouse().y(), c.y) << c.guion;
        // The same move was held at (260, 250) while the menu was open, so reaching the corner now
        // proves that the limits are gone.
        pc::machine().mouse().host_move(639, 479);
        EXPECT_EQ(pc::machine().mouse().x(), 639);
        EXPECT_EQ(pc::machine().mouse().y(), 479);
    }
    // opc is shared by the menus and refilled when one is put, so it describes the last menu
    // shown.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(opc[i].xini, 105);
        EXPECT_EQ(opc[i].yini, 120 + 20 * i);
        EXPECT_EQ(opc[i].xfin, 275);
        EXPECT_EQ(opc[i].yfin, 135 + 20 * i);
    }
    EXPECT_EQ(raton_posx, 100);
    EXPECT_EQ(raton_posy, 100);
}

TEST_P(Menu, OccupiesItsWindowAndLeavesTheScreenAsItWas) {
    arranca(en_dialogo(GetParam(), "snap abierto.png\npress right\n"));
    fondo_variado();
    const pc::Frame antes = pantalla();
    menus m = siete();
    EXPECT_EQ(menu_pon(&m), 0);
    EXPECT_EQ(pantalla().pixels, antes.pixels);
    EXPECT_FALSE(pc::machine().mouse().visible()) << "the caller shows the cursor again";
    const pc::Frame abierto = lee_snap("abierto.png");
    // This stops the test on a mismatch, since comparing the frames pixel by pixel needs them to
    // be of one size.
    ASSERT_EQ(abierto.pixels.size(), antes.pixels.size());
    // The box must match exactly: drawing outside the window would widen it, and an edge left
    // undrawn could shrink it.
    EXPECT_EQ(cambios(antes, abierto), (Caja{100, 100, 280, 260}));
}

TEST_P(Menu, AccentedFirstOptionSizesTheWindowByItsCharacters) {
    arranca(en_dialogo(GetParam(), "snap abierto.png\npress right\n"));
    fondo_variado();
    const pc::Frame antes = pantalla();
    menus m;
    // The accented í takes two bytes in UTF-8. Counting bytes would give 18 and a right edge at
    // 300; 17 characters give 100 + 170 + 20 = 290.
    menu_cambia(&m, 100, 100, "Animación", 2, "      Cíclica    ", "     Un ciclo.   ");
    menu_pon(&m);
    EXPECT_EQ(cambios(antes, lee_snap("abierto.png")), (Caja{100, 100, 290, 160}));   // 17 characters
}

TEST_P(Menu, MovesToFitTheScreen) {
    arranca(en_dialogo(GetParam(), "press right\npress right\n"));
    menus m = siete(600, 100);
    menu_pon(&m);
    // The moved position is written back to the record, so the caller's menu no longer holds the
    // 600 it was given.
    EXPECT_EQ(m.posx, 449);   // 600 - (780 - 639) - 10
    EXPECT_EQ(m.posy, 100);
    menus abajo = siete(100, 400);   // y2 = 560: 400 - (560 - 479) - 10
    menu_pon(&abajo);
    EXPECT_EQ(abajo.posy, 309);
}

TEST_P(Menu, KeepsTheClockFlagOfTheCaller) {
    arranca(en_dialogo(GetParam(), "press right\n"));
    reloj = 1;
    menus m = siete();
    menu_pon(&m);
    EXPECT_EQ(reloj, 1);
    // reloj is a global that outlives this test, so it goes back to 0 for the ones that follow.
    reloj = 0;
}

TEST_P(Menu, Golden) {
    arranca(en_dialogo(GetParam(), "snap menu.png\npress right\n"));
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 0, 639, 479);
    menus m = siete();
    menu_pon(&m);
    compara_golden(lee_snap("menu.png"), std::string("menu_") + nombre(GetParam()) + ".png", __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Menu, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

TEST(MenuCambia, CopiesTheOptionsAndTitle) {
    menus m;
    // No machine is started here: filling the record needs no graphics. The trailing blanks of the
    // options must survive the copy.
    menu_menu(&m, 3, 4, "Titulo", 2, "Uno ", "Dos ");
    EXPECT_EQ(m.num_opciones, 2);
    EXPECT_EQ(m.posx, 3);
    EXPECT_EQ(m.posy, 4);
    EXPECT_STREQ(m.opciones[0], "Uno ");
    EXPECT_STREQ(m.opciones[1], "Dos ");
    EXPECT_STREQ(m.tit, "Titulo");
}

TEST(MenuDeath, WhatDoesNotFitTheRecordIsRefused) {
    Carpeta carpeta;
    const std::string larga(50, 'o');
    // Each call runs in its own child process and must end there with code 255; a call that simply
    // returned would fail the test.
    auto prueba = [](auto&& llamada) {
        EXPECT_EXIT(
            {
                arranca(en_dialogo(Modo::C16, "key x\n"));
                dup2(2, 1);
                llamada();
            },
            ::testing::ExitedWithCode(255), "Error: ");
    };
    prueba([] {
        menus m;
        menu_cambia(&m, 0, 0, "T", 16, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                    "16");
    });
    prueba([&] {
        menus m;
        menu_cambia(&m, 0, 0, "T", 2, "corta", larga.c_str());
    });
    prueba([&] {
        menus m;
        menu_cambia(&m, 0, 0, larga.c_str(), 1, "corta");
    });
    // This record skips menu_cambia, so it is menu_pon that has to refuse a menu with no options.
    prueba([] {
        menus m{};
        m.num_opciones = 0;
        menu_pon(&m);
    });
}

}  // namespace
