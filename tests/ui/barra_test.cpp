#include "screen/primitivas.h"
#include "ui/barra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "palette/colores.h"
#include "platform/bgi_internal.h"
#include "platform/dos.h"
#include "tests/support/arranque.h"
#include "tests/support/golden.h"
#include "tests/support/guion.h"
#include "tests/support/modos.h"
#include "tests/support/pantalla.h"
#include "ui/ventana.h"

using namespace prueba;

namespace {

class Barra : public PorModo {
protected:
    // The two fractions are globals that outlive a test. The expected columns count on the first
    // block starting at fraction 0, column 115, whatever an earlier test left behind.
    void SetUp() override {
        porctant = 0;
        porctantant = 0;
    }
};

// Columns of row 457 inside the track's frame that hold the block's black
// outline.
std::vector<int> bordes_del_bloque() {
    // Row 457 crosses the block between its top and bottom edges, so a block shows up as two
    // columns, its left and right sides.
    std::vector<int> xs;
    for (int x = 111; x < 490; ++x)
        if (getpixel(x, 457) == NEGRO) xs.push_back(x);
    return xs;
}

TEST_P(Barra, BlockTravelsFromThePreviousFractionToTheNew) {
    arranca(en_dialogo(GetParam()));
    pon_barra("Procesando");
    fija_barra(0.5f);
    EXPECT_EQ(bordes_del_bloque(), (std::vector<int>{115, 300}));
    fija_barra(0.75f);
    EXPECT_EQ(bordes_del_bloque(), (std::vector<int>{300, 392}));
    // The groove is back where the first block was.
    for (int x = 116; x < 300; ++x) {
        ASSERT_EQ(getpixel(x, 457), OSCURO) << x;
        ASSERT_EQ(getpixel(x, 452), CLARO) << x;
    }
    fija_barra(1.0f);
    EXPECT_EQ(bordes_del_bloque(), (std::vector<int>{392, 485}));
    EXPECT_FLOAT_EQ(porctantant, 0.75f);
    EXPECT_FLOAT_EQ(porctant, 1.0f);
    quita_barra();
}

TEST_P(Barra, RemovingItRestoresTheScreenAndReportsTheTime) {
    arranca(en_dialogo(GetParam()));
    fondo_variado();
    const pc::Frame antes = pantalla();
    pon_barra("Filtro de la media");
    fija_barra(0.3f);
    delay(3000);
    fija_barra(0.9f);
    quita_barra();
    const auto linea = captura(0, 460, 639, 479);
    // Everything but the message line is as before.
    const pc::Frame ahora = pantalla();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (x >= 15 && x <= 566 && y >= 464 && y <= 471) continue;
            size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
            ASSERT_EQ(ahora.pixels[i], antes.pixels[i]) << x << "," << y;
        }
    mensaje("Tiempo = 3.000000", 1);
    EXPECT_EQ(captura(0, 460, 639, 479), linea);
    EXPECT_EQ(principio + 3, final);
}

// The block's edge as the coprocessor computed it: 370 times the fraction
// in extended precision, truncated.
TEST(BarraX, EdgeOfTheBlockAsInExtendedPrecision) {
    auto extendido = [](float f) {
        long double p = 370.0L * static_cast<long double>(f);
        // The negated test also catches NaN, which becomes 0 and so column 115. The limits of
        // 100000 either way keep the conversion to int defined for infinities and 1e30.
        if (!(p > -100000.0L)) p = p != p ? 0.0L : -100000.0L;
        if (p > 100000.0L) p = 100000.0L;
        return 115 + static_cast<int>(p);
    };
    std::vector<float> fs = {0.0f, 1.0f, 0.5f, 1.0f / 3, -0.0f, -1.0f, 1e30f, -1e30f, NAN, INFINITY, -INFINITY};
    for (int i = 0; i <= 1000; ++i) fs.push_back(static_cast<float>(i) / 1000.0f);
    uint32_t s = 7;
    for (int i = 0; i < 100000; ++i) {
        s = s * 1664525u + 1013904223u;
        float f;
        // Keeps the random sign and mantissa and picks one of 24 exponents. A 24-bit mantissa
        // times 370 fits a long double exactly, whereas a float product could round up to a whole
        // number and move the edge by a column.
        const uint32_t bits = (s & 0x807FFFFFu) | ((0x70u + (s >> 24) % 24) << 23);   // 2^-15 .. 2^8
        std::memcpy(&f, &bits, 4);
        fs.push_back(f);
    }
    for (float f : fs) ASSERT_EQ(barra_x(f), extendido(f)) << f;
}

// Steps put back as blocks already drawn, or held until the screen is
// looked at, leave the screen and the drawing settings as drawing each step
// does: forwards by a column or several, standing still, backwards, a
// second pass from 0, off the track; looked at after every step, every few
// steps or at the end only.
TEST_P(Barra, EveryStepLeavesWhatDrawingItLeaves) {
    std::vector<float> fracciones;
    for (int i = 0; i <= 390; ++i) fracciones.push_back(static_cast<float>(i) / 390.0f);
    for (int i = 0; i <= 198; i += 3) fracciones.push_back(static_cast<float>(i) / 198.0f);
    for (float f : {0.5f, 0.5f, 0.5f, 0.2f, 0.9f, 0.91f, -0.5f, 1.5f, 1.0f, 1.0f}) fracciones.push_back(f);
    for (int i = 0; i <= 198; ++i) fracciones.push_back(static_cast<float>(i) / 198.0f);
    auto estado = [] {
        const bgi::State& s = bgi::state();
        return std::vector<int>{s.color, s.fillstyle, s.fillcolor, s.linestyle, s.pattern, s.thickness, s.result};
    };
    std::vector<std::vector<uint32_t>> pasos;
    std::vector<std::vector<int>> estados;
    arranca(en_dialogo(GetParam()));
    fondo_variado();
    pon_barra("Rapida");
    float antes = 0, ultima = 0;
    for (float f : fracciones) {
        const int xp = barra_x(antes), xq = barra_x(ultima), xr = barra_x(f);
        setfillstyle(SOLID_FILL, CLARO);
        bar(xp, 450, xq, 465);
        setfillstyle(SOLID_FILL, OSCURO);
        bar(xp, 455, xq, 460);
        recuadro2(xq, 450, xr, 465);
        antes = ultima;
        ultima = f;
        pasos.push_back(pantalla().pixels);
        estados.push_back(estado());
    }
    for (size_t cada : {size_t{1}, size_t{7}, fracciones.size()}) {
        SCOPED_TRACE("looked at every " + std::to_string(cada));
        porctant = porctantant = 0;
        arranca(en_dialogo(GetParam()));
        fondo_variado();
        pon_barra("Rapida");
        for (size_t i = 0; i < fracciones.size(); ++i) {
            fija_barra(fracciones[i]);
            ASSERT_EQ(estado(), estados[i]) << "step " << i;
            if ((i + 1) % cada == 0 || i + 1 == fracciones.size()) {
                ASSERT_TRUE(pantalla().pixels == pasos[i]) << "step " << i << " to " << fracciones[i];
            }
        }
    }
}

// Bars one after another, each put up, stepped and taken down, the screen
// looked at after every call or only once each bar is gone (when the window
// is never drawn): the same screens, settings and save file wherever they
// are looked at, a step off the track and another title among them.
TEST_P(Barra, BarsLookedAtOrNotLeaveTheSameScreens) {
    struct Barra_ {
        const char* titulo;
        int filas;
        float fuera;   // a fraction off the track at the middle, or 0
    } barras[] = {{"Filtro", 198, 0}, {"Filtro", 198, 0}, {"Filtro", 390, 0}, {"Zoom", 100, 1.2f}, {"Filtro", 198, 0}};
    auto estado = [] {
        const bgi::State& s = bgi::state();
        return std::vector<int>{s.color, s.fillstyle, s.fillcolor, s.linestyle, s.pattern, s.thickness};
    };
    std::vector<std::vector<uint32_t>> vistas[2];
    std::vector<std::vector<int>> estados[2];
    std::vector<uint8_t> guardado[2];
    for (int mira = 1; mira >= 0; --mira) {
        porctant = porctantant = 0;
        arranca(en_dialogo(GetParam()));
        fondo_variado();
        auto mira_si = [&](bool siempre) {
            estados[mira].push_back(estado());
            if (siempre && mira == 0) return;
            vistas[mira].push_back(pantalla().pixels);
        };
        for (const Barra_& b : barras) {
            pon_barra(b.titulo);
            mira_si(true);
            for (int y = 0; y < b.filas; ++y) {
                fija_barra(b.fuera != 0 && y == b.filas / 2 ? b.fuera : static_cast<float>(y) / static_cast<float>(b.filas));
                if (y % 37 == 0) mira_si(true);
            }
            quita_barra();
            mira_si(false);
        }
        guardado[mira] = *ventana_guardado("barra.dat");
    }
    EXPECT_EQ(estados[0], estados[1]);
    ASSERT_EQ(vistas[0].size(), std::size(barras));
    // Every bar's last look (after quita_barra) in both runs.
    std::vector<std::vector<uint32_t>> finales;
    size_t k = 0;
    for (const Barra_& b : barras) {
        k += 1 + static_cast<size_t>((b.filas + 36) / 37) + 1;
        finales.push_back(vistas[1][k - 1]);
    }
    for (size_t i = 0; i < finales.size(); ++i) EXPECT_TRUE(finales[i] == vistas[0][i]) << "after bar " << i;
    // The second bar's window, held and then looked at, is the first's,
    // drawn: the same title in the same colours.
    const size_t segunda = 1 + static_cast<size_t>((barras[0].filas + 36) / 37) + 1;
    for (int y = 430; y <= 475; ++y)
        for (int x = 100; x <= 500; ++x) {
            const size_t i = static_cast<size_t>(y) * 640 + static_cast<size_t>(x);
            ASSERT_EQ(vistas[1][segunda][i], vistas[1][0][i]) << x << "," << y;
        }
    EXPECT_EQ(guardado[0], guardado[1]);
}

TEST_P(Barra, Golden) {
    arranca(en_dialogo(GetParam()));
    setfillstyle(SOLID_FILL, NEGRO);
    bar(0, 0, 639, 479);
    pon_barra("Filtro de la mediana");
    fija_barra(0.25f);
    fija_barra(0.6f);
    compara_golden(pantalla(), std::string("barra_") + nombre(GetParam()) + ".png", __FILE__);
    quita_barra();
}

INSTANTIATE_TEST_SUITE_P(Modos, Barra, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
