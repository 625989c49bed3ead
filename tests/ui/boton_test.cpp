/*
 * Checks screen buttons, from their measured size to their drawn look, in both graphics modes; the
 * death test uses 16 colours only. Each test starts the machine with arranca, fills a botones
 * record and reads back its corners, the screen or the emulated clock. The globals desfaseY, CLARO
 * and OSCURO outlive a test, so one that changes them sets them back.
 */
#include "screen/primitivas.h"
#include "ui/boton.h"

#include <gtest/gtest.h>

#include <unistd.h>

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

class Boton : public PorModo {};

TEST_P(Boton, SizeFollowsCaptionAndFont) {
    arranca(en_dialogo(GetParam()));
    struct Caso {
        const char* texto;
        int16_t desfase;
        int ancho;
    };
    // Each width is (10 - desfaseY) * (characters + 1): ten characters give 110, or 77 with
    // desfaseY 3. The caption with the accented letter and eight spaces has 16 characters, hence
    // 170; counting its 17 UTF-8 bytes would give 180.
    const Caso casos[] = {
        {"", 0, 10}, {"", 3, 7}, {"0123456789", 0, 110}, {"0123456789", 3, 77}, {"  Ok  ", 3, 49},
        // An accented letter is one character of the screen font.
        {"Entropía        ", 0, 170}, {"Cíclica", 3, 56},
    };
    for (const Caso& c : casos) {
        desfaseY = c.desfase;
        botones b;
        boton_boton(&b, 40, 50, c.texto);
        EXPECT_EQ(b.xfin - b.xini, c.ancho) << '"' << c.texto << "\" desfaseY " << c.desfase;
        EXPECT_EQ(b.yfin - b.yini, 15);
        EXPECT_STREQ(b.texto, c.texto);
    }
    desfaseY = 0;
}

TEST_P(Boton, HitOnlyStrictlyInsideAndPressRestoresIt) {
    arranca(en_dialogo(GetParam()));
    botones b;
    boton_fija(&b, 100, 200, "Caption");   // (100, 200)-(180, 215)
    const auto reposo = captura(100, 200, 180, 215);
    struct Caso {
        int x, y, hit;
    };
    // The corners belong to the outline, which does not hit: columns 101 to 179 and rows 201 to
    // 214 do.
    const Caso casos[] = {
        {101, 201, 1}, {179, 214, 1}, {140, 207, 1}, {100, 207, 0}, {180, 207, 0},
        {140, 200, 0}, {140, 215, 0}, {99, 207, 0},  {140, 216, 0},
    };
    for (const Caso& c : casos) {
        pc::machine().mouse().host_move(c.x, c.y);
        const uint64_t antes = pc::machine().clock().now_ms();
        EXPECT_EQ(boton_testea(b), c.hit) << c.x << "," << c.y;
        // A press takes a quarter second and leaves the resting button and
        // the cursor as they were; a miss draws nothing.
        EXPECT_EQ(pc::machine().clock().now_ms() - antes >= 250, c.hit == 1) << c.x << "," << c.y;
        EXPECT_EQ(captura(100, 200, 180, 215), reposo);
        EXPECT_TRUE(pc::machine().mouse().visible());
    }
}

// The screen as the timer tick saw it last: ticks fall due during the
// press's delay and are delivered before the button is redrawn.
pc::Frame visto_por_el_reloj;
void tick_captura() { visto_por_el_reloj = pc::machine().frame(); }

TEST_P(Boton, PressShowsSwappedColoursWhileItWaits) {
    arranca(en_dialogo(GetParam()));
    botones b;
    boton_fija(&b, 100, 200, "Caption");
    const pc::Frame reposo = pantalla();
    InterruptHandler antes = getvect(0x1C);
    setvect(0x1C, tick_captura);
    // Cleared so that a frame kept from the other mode's run cannot pass for one taken during this
    // press.
    visto_por_el_reloj = {};
    boton_pulsa(b);
    // Put back before the first ASSERT, which on failure leaves the test at once and would leave
    // the hook set.
    setvect(0x1C, antes);
    ASSERT_EQ(visto_por_el_reloj.width, 640);
    EXPECT_EQ(pantalla().pixels, reposo.pixels);
    auto px = [](const pc::Frame& f, int x, int y) {
        return f.pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)];
    };
    // Pressed: the fill is dark, the outline black, the top-left edge white
    // and the bottom-right edge light.
    const pc::Frame& p = visto_por_el_reloj;
    // (176, 203) is fill and (179, 214) is the bottom-right edge just inside the outline, so each
    // must show during the press what the other shows at rest. The outline and the top-left edge
    // keep their colours.
    EXPECT_EQ(px(p, 176, 203), px(reposo, 179, 214));
    EXPECT_EQ(px(p, 100, 200), px(reposo, 100, 200));
    EXPECT_EQ(px(p, 101, 201), px(reposo, 101, 201));
    EXPECT_EQ(px(p, 179, 214), px(reposo, 176, 203));
    // If fill and edge were alike at rest, the crossed comparisons above would pass without any
    // swap.
    EXPECT_NE(px(reposo, 176, 203), px(reposo, 179, 214));
}

TEST_P(Boton, LimpiaFillsTheBoxEdgesIncluded) {
    arranca(en_dialogo(GetParam()));
    botones b;
    boton_fija(&b, 10, 10, "X");
    boton_limpia(b);
    for (unsigned v : captura(10, 10, 30, 25)) ASSERT_EQ(v, CLARO);
}

TEST_P(Boton, Golden) {
    arranca(en_dialogo(GetParam()));
    setfillstyle(SOLID_FILL, CLARO);
    bar(0, 0, 639, 479);
    botones b[6];
    boton_fija(&b[0], 20, 20, "Aceptar");
    boton_fija(&b[1], 20, 45, "  Cancelar  ");
    boton_fija(&b[2], 20, 70, "");
    desfaseY = 3;
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    boton_fija(&b[3], 200, 20, "7 ");
    boton_fija(&b[4], 200, 45, " Del  ");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    desfaseY = 0;
    boton_fija(&b[5], 200, 70, "Pulsado");
    uint8_t t = CLARO;   // the pressed look, frozen
    CLARO = OSCURO;
    OSCURO = t;
    recuadro(b[5].xini, b[5].yini, b[5].xfin, b[5].yfin);
    // CLARO still holds the dark colour here, so OSCURO must take it back before CLARO gets the
    // light one from t.
    OSCURO = CLARO;
    CLARO = t;
    myouttextxy(b[5].xini + 10, b[5].yini + 5, b[5].texto);
    compara_golden(pantalla(), std::string("botones_") + nombre(GetParam()) + ".png", __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Boton, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

TEST(BotonDeath, CaptionOfFiftyCharactersIsRefused) {
    Carpeta carpeta;
    // EXPECT_EXIT matches the message against the child's standard error only, so the child sends
    // its standard output there too.
    EXPECT_EXIT(
        {
            arranca(en_dialogo(Modo::C16, "key x\n"));
            dup2(2, 1);
            botones b;
            boton_fija(&b, 0, 0, std::string(50, 'a').c_str());
        },
        ::testing::ExitedWithCode(255), "Error: .*demasiado largo");
}

}  // namespace
