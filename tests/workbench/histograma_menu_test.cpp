/*
 * Tests what the menus of the upper histogram panel do to the two slots, the charts and the
 * message line. A level operation maps the selection of the upper picture through a table into the
 * lower slot, where the rest turns light grey. The selection is read from the slot's record, so
 * the tests set it before the menu opens. Charts are checked by drawing them again directly: an
 * empty box of changes means the screen was already right.
 */
#include "workbench/histograma_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "levels/histogr.h"
#include "mesa_pc.h"
#include "workbench/imagen_menu.h"

using namespace mesa_test;

namespace {

// A 10 x 10 selection at (40, 30) of the upper picture.
void diez_por_diez(imagenes* i) {
    // These are screen coordinates, and the upper picture starts at (16, 26). The right and bottom
    // edges lie outside the selection: 40 to 50 takes columns 40 to 49.
    i->x11 = 16 + 40;
    i->y11 = 26 + 30;
    i->x22 = 16 + 50;
    i->y22 = 26 + 40;
}

// The menus of the upper histogram panel, clicked at (400, 100).
class HistogramaMenu : public MesaPorModo {
protected:
    void en_panel(const std::string& guion, const std::function<void()>& prepara = {}) {
        corre(guion, 400, 100, prepara);
    }
};

// On an empty selection the level operations refuse and write nothing:
// the destination keeps its picture, its name and its label.
TEST_P(HistogramaMenu, ARefusedLevelOperationLeavesTheDestinationItsName) {
    for (const std::string& c : {pulsa("Ecualizar"), elige({"Normalizar", "Aprox. Barras"}), pulsa("Ajuste Lineal")}) {
        // Equal left and right edges make the selection empty; the key answers the refusal, which
        // waits for one.
        en_panel(c + "key x\n", [&] { sup()->x22 = sup()->x11; });
        EXPECT_EQ(pixeles(inf()), destino_) << c;
        EXPECT_STREQ(inf()->file, "OTRA.VEV") << c;
        EXPECT_STREQ(nombre2.texto, "OTRA.VEV") << c;
    }
}

TEST_P(HistogramaMenu, ChartChoicesRedrawOnlyTheClickedPanel) {
    struct Caso {
        const char *menu, *opcion;
        int tipo;
    };
    const Caso casos[] = {{"Normal", "Barras 2D", 0},    {"Normal", "Barras 3D", 1},    {"Normal", "Sectores 2D", 2},
                          {"Normal", "Sectores 3D", 3},  {"Acumulado", "Barras 2D", 4}, {"Acumulado", "Barras 3D", 5}};
    for (const Caso& c : casos) {
        en_panel(elige({c.menu, c.opcion}));
        const pc::Frame visto = pantalla();
        EXPECT_EQ(pixeles(sup()), fuente_);
        EXPECT_EQ(pixeles(inf()), destino_);
        histograma2(*sup(), c.tipo);
        // Had the menu drawn another kind of chart, drawing this one over it would change pixels
        // and the box would not be empty.
        EXPECT_EQ(cambios(visto, pantalla()), Caja{}) << "kind " << c.tipo;
        // The lower panel still shows the 2-D bars.
        const pc::Frame abajo = pantalla();
        histograma2(*inf(), 0);
        EXPECT_EQ(cambios(abajo, pantalla()), Caja{});
    }
}

TEST_P(HistogramaMenu, TheTableMapsOnlyTheSelectionIntoLightGrey) {
    arranca();
    con_imagen(sup());
    con_imagen(inf(), 7, "OTRA.VEV");
    diez_por_diez(sup());
    // The entries are signed bytes: with 256 colours level 10 gives 245, kept as -11, and the
    // picture must still receive 245.
    for (int v = 0; v < 256; ++v) tabla[v] = static_cast<int8_t>(COLORES - 1 - v);
    aplica_tabla(sup(), inf());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool dentro = x >= 40 && x < 50 && y >= 30 && y < 40;
            const int esperado = dentro ? COLORES - 1 - sup()->buffer[y * 320 + x] : CLARO;
            ASSERT_EQ(inf()->buffer[y * 320 + x], esperado) << x << "," << y;
        }
    EXPECT_STREQ(inf()->file, "FOTO.VEV");
    EXPECT_EQ(inf()->x11, 16 + 40);
    // The selection keeps its place within the picture: 30 rows down, now counted from the lower
    // slot's top at 253 instead of 26.
    EXPECT_EQ(inf()->y11, 253 + 30);
    EXPECT_EQ(inf()->x22, 16 + 50);
    EXPECT_EQ(inf()->y22, 253 + 40);
    EXPECT_EQ(getpixel(16 + 45, 253 + 35), COLORES - 1 - sup()->buffer[35 * 320 + 45]) << "shown";
}

TEST_P(HistogramaMenu, TheNegativeCurveMapsATenByTenSelection) {
    en_panel(elige({"Niveles de gris", "Graf. Two"}), [this] { diez_por_diez(sup()); });
    EXPECT_EQ(inf()->buffer[30 * 320 + 40], COLORES - 1 - sup()->buffer[30 * 320 + 40]);
    EXPECT_EQ(inf()->buffer[39 * 320 + 49], COLORES - 1 - sup()->buffer[39 * 320 + 49]);
    // Row 39 is the last one inside the selection, so row 40 must already be light grey.
    EXPECT_EQ(inf()->buffer[40 * 320 + 49], CLARO);
    EXPECT_EQ(inf()->buffer[0], CLARO);
    EXPECT_EQ(tabla[0], static_cast<int8_t>(COLORES - 1));
    EXPECT_EQ(inf()->y11, 253 + 30);
}

TEST_P(HistogramaMenu, TheExponentialFitIsRefusedIn256Colours) {
    en_panel(pulsa("Ajuste Exp"));
    // Asked after the run because COLORES depends on the mode it starts in.
    if (COLORES != 256) GTEST_SKIP() << "runs in 16 colours";
    EXPECT_EQ(pixeles(inf()), destino_);
    EXPECT_STREQ(inf()->file, "OTRA.VEV");
    const std::vector<unsigned> visto = linea_mensaje();
    EXPECT_EQ(visto, linea_con("Opcion no disponible para 256 colores"));
}

TEST_P(HistogramaMenu, CancelledNormalisationShowsTheCursorAgain) {
    en_panel(pulsa("Normalizar") + "wait 50\npress right\n");
    EXPECT_EQ(pixeles(inf()), destino_);
    EXPECT_STREQ(inf()->file, "OTRA.VEV");
    EXPECT_TRUE(pc::machine().mouse().visible());
}

INSTANTIATE_TEST_SUITE_P(Modos, HistogramaMenu, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
