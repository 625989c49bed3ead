// "pictool apply" against the menus: every operation run through its menu
// path on the workbench and through apply on the same two pictures gives
// the same bytes.
#include "programs/aplica.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "filters/ruido.h"
#include "mesa_pc.h"

using namespace mesa_test;

namespace {

struct Caso {
    std::vector<std::string> apply;   // operation, numbers, options
    std::string menu;                 // the same through the menus, clicked at (100, 100) or the panel (400, 100)
    bool panel = false;
    bool solo16 = false;
};

const std::string kOk = "wait 50\nclick 330 307\n";   // the kernel dialog's Ok for size 3
// The zooms' target dragged in the lower slot: (24, 27) to (234, 167).
const std::string kDestino = "click 40 280\nmove 250 420\npress left\n";

std::vector<Caso> casos() {
    auto c = [](std::initializer_list<int> o) { return camino(100, 100, o); };
    auto p = [](std::initializer_list<int> o) { return camino(400, 100, o); };
    return {
        {{"media", "3"}, c({3, 1, 1, 1, 1}) + numero("3") + kOk},
        {{"media-optimizada", "5"}, c({3, 1, 1, 2}) + numero("5")},
        {{"media-separada", "3"}, c({3, 1, 1, 3, 1}) + numero("3") + kOk},
        {{"media-umbral-bordes", "3", "2"}, c({3, 1, 1, 4, 1}) + numero("3") + numero("2") + kOk},
        {{"media-umbral-ruido", "3", "2"}, c({3, 1, 1, 5, 1}) + numero("3") + kOk + numero("2")},
        {{"mediana", "5"}, c({3, 1, 2}) + numero("5")},
        {{"moda", "3"}, c({3, 1, 3}) + numero("3")},
        {{"k-vecinos", "3", "5"}, c({3, 1, 4}) + numero("3") + numero("5")},
        {{"sigma", "3"}, c({3, 1, 5}) + numero("3"), false, true},
        {{"gaussiana-2d", "1.5"}, c({3, 1, 6}) + numero("1.5")},
        {{"gaussiana-sep", "2"}, c({3, 1, 7}) + numero("2")},
        {{"dif-estad", "3", "2.5"}, c({3, 1, 8}) + numero("3") + numero("2.5"), false, true},
        {{"ruido-unif-0n", "3", "1", "20", "--seed", "7"}, c({3, 2, 2}) + numero("3") + numero("20")},
        {{"ruido-unif-nn", "4", "0", "30", "--seed", "7"}, c({3, 2, 3}) + numero("4") + numero("30")},
        {{"ruido-gauss", "4", "1", "30", "1.5", "--seed", "7"}, c({3, 2, 6}) + numero("4") + numero("30") + numero("1.5")},
        {{"zoom-vecino", "--destino", "24,27,234,167"}, c({3, 3, 1}) + kDestino},
        {{"zoom-bilineal", "--destino", "24,27,234,167"}, c({3, 3, 2}) + kDestino},
        {{"zoom-otro", "--destino", "24,27,234,167"}, c({3, 3, 3}) + kDestino},
        {{"muestreo", "4"}, c({3, 4, 2})},
        {{"espejo-vertical"}, c({3, 5, 1})},
        {{"espejo-horizontal"}, c({3, 5, 2})},
        {{"traspuesta"}, c({3, 5, 3})},
        {{"rotar-90"}, c({3, 5, 4})},
        {{"rotar-180"}, c({3, 5, 5})},
        {{"rotar-270"}, c({3, 5, 6})},
        {{"identidad"}, p({3}) + "wait 50\nclick 130 127\n", true},
        {{"negativo"}, p({3}) + "wait 50\nclick 260 127\n", true},
        {{"ecualizar"}, p({4}), true},
        {{"normalizar-barras", "7", "3"}, p({5, 1}) + numero("7") + numero("3"), true},
        {{"normalizar-trapecios", "7", "3"}, p({5, 2}) + numero("7") + numero("3"), true},
        {{"normalizar-parabolica", "7", "3"}, p({5, 3}) + numero("7") + numero("3"), true},
        {{"ajuste-lineal", "8", "2.5"}, p({6}) + numero("8") + numero("2.5"), true},
        {{"ajuste-log"}, p({7}), true},
        {{"ajuste-exp"}, p({8}), true, true},
    };
}

class Aplica : public MesaPorModo {};

TEST_P(Aplica, EveryOperationGivesTheBytesOfItsMenuPath) {
    std::set<std::string> probadas;
    for (const Caso& c : casos()) {
        const std::string nombre = c.apply[0];
        probadas.insert(nombre);
        if (c.solo16 && GetParam() == Modo::C256) continue;
        SCOPED_TRACE(nombre);
        const Operacion* op = operacion(nombre);
        ASSERT_NE(op, nullptr);
        // The menus, the noise seeded as apply seeds it.
        semilla_ruido = 7;
        corre(c.menu, c.panel ? 400 : 100, 100);
        semilla_ruido = -1;
        const std::vector<uint8_t> menu_arriba = pixeles(sup()), menu_abajo = pixeles(inf());

        // apply on the pictures the menus started from.
        Aplicacion a;
        std::vector<std::string> ficheros;
        std::string por_que;
        std::vector<std::string> args(c.apply.begin() + 1, c.apply.end());
        args.insert(args.end(), {"in.vev", "out.vev"});
        ASSERT_TRUE(lee_aplicacion(*op, args, &a, &ficheros, &por_que)) << por_que;
        imagenes i1 = *sup(), i2 = *inf();
        std::vector<uint8_t> b1 = fuente_, b2 = destino_;
        i1.buffer = b1.data();
        i2.buffer = b2.data();
        i2.file[0] = '\0';
        const imagenes* r = aplica(*op, a, &i1, &i2, &por_que);
        ASSERT_NE(r, nullptr) << por_que;
        EXPECT_EQ(b1, menu_arriba);
        EXPECT_EQ(b2, menu_abajo);
        EXPECT_NE(pixeles(r == &i1 ? sup() : inf()), r == &i1 ? fuente_ : destino_) << "the menus changed nothing";
    }
    const std::vector<std::string> todas = operaciones();
    EXPECT_EQ(probadas, std::set<std::string>(todas.begin(), todas.end()));
}

TEST_P(Aplica, OperationsOfSixteenColoursAreRefusedInTheOther) {
    arranca();
    con_imagen(sup());
    const std::vector<std::vector<std::string>> ordenes = {
        {"sigma", "3", "a", "b"}, {"dif-estad", "3", "2", "a", "b"}, {"ajuste-exp", "a", "b"}};
    for (const auto& orden : ordenes) {
        const char* nombre = orden[0].c_str();
        const Operacion* op = operacion(nombre);
        Aplicacion a;
        std::vector<std::string> f;
        std::string por_que;
        const std::vector<std::string> args(orden.begin() + 1, orden.end());
        ASSERT_TRUE(lee_aplicacion(*op, args, &a, &f, &por_que)) << nombre << por_que;
        const std::vector<uint8_t> antes = pixeles(inf());
        const bool hecho = aplica(*op, a, sup(), inf(), &por_que) != nullptr;
        EXPECT_EQ(hecho, GetParam() == Modo::C16) << nombre;
        if (!hecho) {
            EXPECT_EQ(pixeles(inf()), antes) << nombre;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, Aplica, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

// The numbers each operation is refused, with the range it takes.
TEST(AplicaParametros, OutOfRangeNumbersAndOptionsAreRefusedWithTheRange) {
    struct Mal {
        std::vector<std::string> args;
        const char* dice;
    };
    const Mal casos[] = {
        {{"mediana", "4"}, "odd whole number from 1 to 199"},
        {{"mediana", "0"}, "odd whole number from 1 to 199"},
        {{"mediana", "3.5"}, "odd whole number"},
        {{"mediana", "tres"}, "not tres"},
        {{"mediana"}, "takes: mediana tamaño INPUT OUTPUT"},
        {{"mediana", "3", "3"}, "takes: mediana tamaño"},
        {{"k-vecinos", "3", "10"}, "from 1 to tamaño x tamaño (9)"},
        {{"media", "13"}, "from 3 to 11"},
        {{"media", "3", "0.5,0.5"}, "takes 9 weights"},
        {{"media", "3", "1,1,1,1,1,1,1,1,1"}, "add up to 0.9 .. 1"},
        {{"ruido-gauss", "4", "2", "30", "1"}, "forma must be a whole number from 0 to 1"},
        {{"ruido-gauss", "4", "1", "101", "1"}, "porcentaje must be a whole number from 0 to 100"},
        {{"ruido-gauss", "4", "1", "30", "0"}, "above 0"},
        {{"ruido-unif-0n", "3", "1", "20", "--seed", "-1"}, "--seed takes a whole number"},
        {{"mediana", "3", "--seed", "1"}, "takes no --seed"},
        {{"rotar-90", "--destino", "0,0,10,10"}, "takes no --destino"},
        {{"zoom-vecino", "--destino", "0,0,321,10"}, "0 <= X1 < X2 <= 320"},
        {{"zoom-vecino", "--seleccion", "5,5,5,9"}, "0 <= X1 < X2 <= 320"},
        {{"muestreo", "3"}, "celda is 2, 4 or 8"},
    };
    for (const Mal& m : casos) {
        const Operacion* op = operacion(m.args[0]);
        ASSERT_NE(op, nullptr) << m.args[0];
        std::vector<std::string> args(m.args.begin() + 1, m.args.end());
        args.insert(args.end(), {"in.vev", "out.vev"});
        Aplicacion a;
        std::vector<std::string> f;
        std::string por_que;
        EXPECT_FALSE(lee_aplicacion(*op, args, &a, &f, &por_que)) << m.args[0] << " " << (m.args.size() > 1 ? m.args[1] : "");
        EXPECT_NE(por_que.find(m.dice), std::string::npos) << por_que;
    }
}

}  // namespace
