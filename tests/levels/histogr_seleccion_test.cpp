// The live rubber-band selection redraws the histogram panel of the
// selected rectangle; driven by an event script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "histogr_pantalla.h"
#include "levels/histogr.h"
#include "platform/devices.h"
#include "screen/primitivas.h"

using namespace histo_test;

namespace {

constexpr int PX1 = 350, PY1 = 26, PX2 = 579, PY2 = 226;

class HistogrSeleccion : public ::testing::TestWithParam<Modo> {
protected:
    // Upper slot on the workbench with a picture whose levels vary across
    // it, the panel painted over, and the pointer at (100, 100).
    void Prepara(const std::string& guion) {
        arranca(en_grises(GetParam(), guion));
        fondo_pon();
        imagen_imagen(&r, 1, "sel.vev", 0);
        const int niveles = GetParam() == Modo::C16 ? 16 : 256;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) r.buffer[y * 320 + x] = static_cast<uint8_t>((x / 7 + y / 5) % niveles);
        imagen_pon(r, 1);
        setfillstyle(SOLID_FILL, 3);
        bar(PX1, PY1, PX2, PY2);
        pc::machine().mouse().host_move(100, 100);
    }
    void TearDown() override {
        if (r.buffer) imagen_libera(&r);
    }

    // The panel as showHISTOGR draws it for a rectangle of the picture,
    // counted here independently of the module.
    std::vector<unsigned> PanelDe(int x1, int y1, int x2, int y2) {
        uint16_t h[257] = {};
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) ++h[r.buffer[y * 320 + x]];
        for (int i = 0; i < 256; ++i) h[256] = static_cast<uint16_t>(h[256] + h[i]);
        const auto guardado = captura(PX1, PY1, PX2, PY2);
        showHISTOGR(PX1, PY1, PX2, PY2, h, GetParam() == Modo::C16 ? 0 : 6);
        auto panel = captura(PX1, PY1, PX2, PY2);
        // Put the panel back so that later checks see the module's work.
        for (int y = PY1, k = 0; y <= PY2; ++y)
            for (int x = PX1; x <= PX2; ++x) putpixel(x, y, guardado[k++]);
        return panel;
    }

    bool ImagenIntacta() {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (getpixel(16 + x, 26 + y) != r.buffer[y * 320 + x]) return false;
        return true;
    }

    imagenes r{};
};

TEST_P(HistogrSeleccion, DragShowsTheSelectedRectangle) {
    Prepara("move 150 120\nwait 5\npress left\n");
    imagen_selec(&r);
    EXPECT_EQ(r.x11, 100);
    EXPECT_EQ(r.y11, 100);
    EXPECT_EQ(r.x22, 150);
    EXPECT_EQ(r.y22, 120);
    EXPECT_EQ(captura(PX1, PY1, PX2, PY2), PanelDe(84, 74, 134, 94));
}

TEST_P(HistogrSeleccion, RightButtonGoesBackToTheWholePicture) {
    Prepara("move 150 120\nwait 5\npress right\n");
    imagen_selec(&r);
    EXPECT_EQ(r.x11, r.x1);
    EXPECT_EQ(r.y11, r.y1);
    EXPECT_EQ(r.x22, r.x2);
    EXPECT_EQ(r.y22, r.y2);
    EXPECT_TRUE(ImagenIntacta()) << "a rectangle was left on the picture";
    EXPECT_EQ(captura(PX1, PY1, PX2, PY2), PanelDe(0, 0, 320, 200));
}

// A click that never moves selects nothing wide: the rectangle is empty
// and the panel is left as it was.
TEST_P(HistogrSeleccion, ClickWithoutMovingLeavesThePanel) {
    Prepara("press left\n");
    const auto antes = captura(PX1, PY1, PX2, PY2);
    imagen_selec(&r);
    EXPECT_EQ(r.x22, r.x11);
    EXPECT_EQ(r.y22, r.y11);
    EXPECT_EQ(captura(PX1, PY1, PX2, PY2), antes);
}

INSTANTIATE_TEST_SUITE_P(Modos, HistogrSeleccion, ::testing::Values(Modo::C16, Modo::C256),
                         [](const ::testing::TestParamInfo<Modo>& i) { return std::string("c") + nombre(i.param); });

}  // namespace
