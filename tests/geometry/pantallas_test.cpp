// Each zoom and each effect on the bundled landscape, the whole workbench
// screen compared pixel for pixel with stored screens (see
// support/golden.h), in both display modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "geometria_pc.h"
#include "geometry/efectos.h"
#include "geometry/zoom.h"
#include "screen/primitivas.h"
#include "tests/support/golden.h"

using namespace geo_test;

namespace {

struct Caso {
    const char* nombre;
    bool (*op)(imagenes*, imagenes*);
    rectangulo seleccion;   // of the source
    std::string guion;
};

class Pantallas : public ::testing::TestWithParam<std::tuple<Caso, Modo>> {};

TEST_P(Pantallas, OnTheLandscape) {
    const auto& [c, modo] = GetParam();
    Carpeta carpeta;
    arranca(en_grises(modo, c.guion));
    const auto pic = paisaje();
    fondo_pon();
    Registro src(1), dst(2);
    src.llena(pic);
    // The lower slot held the picture before, so that what an operation
    // leaves alone shows.
    dst.llena(pic);
    imagen_pon(src.r, 1);
    imagen_pon(dst.r, 1);
    src.selecciona(c.seleccion.x1, c.seleccion.y1, c.seleccion.x2, c.seleccion.y2);
    c.op(&src.r, &dst.r);
    // As the workbench shows the result.
    imagen_pon(dst.r, 1);
    const std::string png = std::string(c.nombre) + "_" + nombre(modo) + ".png";
    compara_golden(pantalla(), png, __FILE__);
}

std::string efecto_en(int x, int y) { return "move " + sobre_arriba(x, y) + "\nwait 200\nkey a\n"; }

const Caso kCasos[] = {
    {"zoom_vecino", zoom_vecino, {180, 10, 280, 90}, dibuja_abajo(10, 10, 310, 190)},
    {"zoom_bilineal", zoom_bilineal, {180, 10, 280, 90}, dibuja_abajo(10, 10, 310, 190)},
    {"zoom_raro", zoom_raro, {180, 10, 280, 90}, dibuja_abajo(10, 10, 310, 190)},
    {"zoom_bilineal2", zoom_bilineal2, {180, 10, 280, 90}, dibuja_abajo(40, 30, 240, 170)},
    {"giro", anima_rotacion, {100, 0, 220, 200}, efecto_en(160, 100)},
    {"esfera", anima_esfera, {100, 0, 220, 200}, efecto_en(220, 70)},
    {"cilindro_vertical", anima_cilindrov, {60, 20, 160, 180}, efecto_en(150, 100)},
    {"cilindro_horizontal", anima_cilindroh, {0, 60, 320, 140}, efecto_en(160, 110)},
};

INSTANTIATE_TEST_SUITE_P(Geometria, Pantallas,
                         ::testing::Combine(::testing::ValuesIn(kCasos), ::testing::Values(Modo::C16, Modo::C256)),
                         [](const auto& caso) {
                             return std::string(std::get<0>(caso.param).nombre) + "_" +
                                    (std::get<1>(caso.param) == Modo::C16 ? "c16" : "c256");
                         });

}  // namespace
