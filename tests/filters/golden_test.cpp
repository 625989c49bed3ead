// Each filter and noise on the bundled landscape, shown in the two slots of
// the workbench (source above, result below) as the menu shows them,
// compared pixel for pixel with stored screens (see support/golden.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "comun.h"
#include "filters/filtrop.h"
#include "filters/filtros.h"
#include "filters/ruido.h"
#include "image/leerform.h"
#include "input/reloj.h"
#include "palette/fadeing.h"
#include "screen/graficos.h"
#include "screen/primitivas.h"
#include "tests/support/golden.h"

using namespace filtros_test;

namespace {

// One row gives one screen per mode it runs in. The call receives the source slot first and the
// result slot second; the noises ignore the second and change the source in place.
struct Caso {
    const char* nombre;
    bool ruidosa;   // the source first gets impulse noise to remove
    // False keeps the case out of 256 colours, so parametros() lists it for C16 alone.
    bool en256;
    std::function<void(imagenes*, imagenes*)> aplica;   // the menu's call
};

// Scratch kernels. The calls that use them refill them first, so the cases can run in any order or
// alone.
float kGauss2d[441], kGaussSep[31];
const float kCaja[9] = {1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9};
// The weights add up to 9 - 8 = 1, so a weighted sum leaves flat areas at their level and raises
// only the differences.
const float kBordes[9] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};

const Caso kCasos[] = {
    {"media", false, true, [](imagenes* a, imagenes* b) { filtro_media(*a, b, kBordes, 3); }},
    {"gauss2d", false, true,
     [](imagenes* a, imagenes* b) {
         // rellena_gauss writes the side of the kernel here; the filter must be given that same
         // value.
         int tam = 0;
         rellena_gauss(kGauss2d, &tam, 1.5f, 2);
         filtro_media(*a, b, kGauss2d, tam);
     }},
    {"gauss_sep", false, true,
     [](imagenes* a, imagenes* b) {
         int tam = 0;
         rellena_gauss(kGaussSep, &tam, 2.0f, 1);
         filtro_media_separada(*a, b, kGaussSep, kGaussSep, tam);
     }},
    {"umbral_ruido", true, true, [](imagenes* a, imagenes* b) { filtro_media_umbral(*a, b, 1, 3, kCaja, 3); }},
    {"umbral_bordes", false, true, [](imagenes* a, imagenes* b) { filtro_media_umbral(*a, b, 2, 1, kCaja, 3); }},
    {"mediana", true, true, [](imagenes* a, imagenes* b) { filtro_mediana(*a, b, 3); }},
    {"moda", true, true, [](imagenes* a, imagenes* b) { filtro_moda(*a, b, 5); }},
    {"k_vecinos", true, true, [](imagenes* a, imagenes* b) { filtro_k_vecinos(*a, b, 5, 12); }},
    {"media2", false, true, [](imagenes* a, imagenes* b) { filtro_media2(a, b, 7); }},
    {"dif_est", false, false, [](imagenes* a, imagenes* b) { filtro_dif_est(a, b, 7, 3.0f); }},
    {"sigma", true, false, [](imagenes* a, imagenes* b) { filtro_sigma(a, b, 5); }},
    // Levels in proportion to the mode's.
    {"ruido_0n", false, true, [](imagenes* a, imagenes*) { ruido_unif_0n(a, COLORES == 16 ? 3 : 48, 1, 20); }},
    {"ruido_nn", false, true, [](imagenes* a, imagenes*) { ruido_unif_nn(a, COLORES == 16 ? 3 : 48, 0, 10); }},
    {"ruido_gauss", false, true,
     [](imagenes* a, imagenes*) {
         // COLORES is read when the call runs, after arranca has set the mode, so one row serves
         // both modes.
         ruido_gaussiano(a, COLORES == 16 ? 4 : 64, 1, 30, COLORES == 16 ? 1.5f : 24.0f);
     }},
};

struct Param {
    size_t caso;
    Modo modo;
};

class Resultado : public ::testing::TestWithParam<Param> {
protected:
    Carpeta carpeta_;
};

TEST_P(Resultado, OnTheLandscape) {
    const Caso& c = kCasos[GetParam().caso];
    arranca(en_grises(GetParam().modo));
    Imagen arriba = paisaje(), abajo(64000, 0);
    // Guards against an empty landscape: more than 30000 of the 64000 pixels must lie above level
    // 3 before a comparison means anything.
    ASSERT_GT(std::count_if(arriba.begin(), arriba.end(), [](uint8_t v) { return v > 3; }), 30000) << "no picture";
    imagenes i1 = ranura(arriba, 1), i2 = ranura(abajo, 2);
    fondo_pon();
    // Impulses of the darkest and lightest levels.
    if (c.ruidosa) ruido_unif_nn(&i1, COLORES == 16 ? 15 : 255, 0, 6);
    // Pixels the filter does not write keep CLARO and so become part of the stored screen.
    limpiar(abajo.data(), 64000, CLARO);
    c.aplica(&i1, &i2);
    // Drawn after the call, so that a noise, which works on the source, shows in the upper slot.
    imagen_pon(i1, 1);
    // rfind at position 0 tests the prefix only: "ruido_nn" leaves the lower slot undrawn, while
    // "umbral_ruido" still shows its result.
    if (std::string(c.nombre).rfind("ruido", 0) != 0) imagen_pon(i2, 1);
    compara_golden(pantalla(), std::string(c.nombre) + "_" + nombre(GetParam().modo) + ".png", __FILE__);
}

// The 14 rows give 14 screens in 16 colours and 12 in 256, 26 tests in all.
std::vector<Param> parametros() {
    std::vector<Param> v;
    for (size_t i = 0; i < std::size(kCasos); ++i) {
        v.push_back({i, Modo::C16});
        if (kCasos[i].en256) v.push_back({i, Modo::C256});
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Filtros, Resultado, ::testing::ValuesIn(parametros()),
                         [](const ::testing::TestParamInfo<Param>& i) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, so a new nombre must keep to those.
                             return std::string(kCasos[i.param.caso].nombre) + "_" + nombre(i.param.modo);
                         });

}  // namespace
