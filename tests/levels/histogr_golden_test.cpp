// The chart kinds drawn beside a real picture on the workbench, compared
// pixel for pixel with stored screens (see support/golden.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "histogr_pantalla.h"
#include "image/leerform.h"
#include "levels/histogr.h"
#include "platform/display.h"
#include "screen/primitivas.h"
#include "tests/support/golden.h"

using namespace histo_test;

namespace {

// Each case starts the machine in one colour mode, puts a sample picture on the workbench, draws
// one chart kind beside it and hands the finished screen to the golden comparison. Mode and kind
// come from the parameter list below, and together they form the name of the stored PNG, so no two
// cases share an image. The order is background, picture, chart, and the screen is read only after
// all three.
void compara(const std::string& nombre) {
    const pc::Frame actual = pantalla();
    ASSERT_EQ(actual.width, 640);
    compara_golden(actual, nombre + ".png", __FILE__);
}

struct Caso {
    Modo modo;
    int tipo;
};

class HistogrGolden : public ::testing::TestWithParam<Caso> {};

TEST_P(HistogrGolden, ChartBesideThePicture) {
    const Caso c = GetParam();
    arranca(en_grises(c.modo));
    auto pic = paisaje();
    size_t niveles = 0;
    {
        std::vector<bool> visto(256);
        for (uint8_t v : pic) visto[v] = true;
        // Adds one for each grey level that occurs at least once. A blank or constant picture
        // would give 1 and stop at the assertion below, before a meaningless chart is compared.
        for (bool b : visto) niveles += b;
    }
    ASSERT_GT(niveles, 4u) << "sample picture did not load";
    fondo_pon();
    imagenes r = ranura(pic, 1);
    imagen_pon(r, 1);
    histograma2(r, c.tipo);
    compara(std::string("kind") + std::to_string(c.tipo) + "_" + nombre(c.modo));
}

// In 256 colours the workbench's kinds 0, 2, 3 and 4 are drawn as 6, 8, 9
// and 7, so those are the ones stored there.
INSTANTIATE_TEST_SUITE_P(Kinds, HistogrGolden,
                         ::testing::Values(Caso{Modo::C16, 0}, Caso{Modo::C16, 1}, Caso{Modo::C16, 2},
                                           Caso{Modo::C16, 3}, Caso{Modo::C16, 4}, Caso{Modo::C16, 5},
                                           Caso{Modo::C16, 6}, Caso{Modo::C16, 7}, Caso{Modo::C16, 8},
                                           Caso{Modo::C16, 9}, Caso{Modo::C256, 1}, Caso{Modo::C256, 5},
                                           Caso{Modo::C256, 6}, Caso{Modo::C256, 7}, Caso{Modo::C256, 8},
                                           Caso{Modo::C256, 9}),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             // Same text as the stored image's name without its extension, so a
                             // failing case points straight at its file.
                             return std::string("kind") + std::to_string(i.param.tipo) + "_" + nombre(i.param.modo);
                         });

}  // namespace
