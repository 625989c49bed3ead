// "pictool apply" against the menus: every operation run through its menu
// path on the workbench and through apply on the same two pictures gives
// the same bytes.
#include "programs/aplica.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "filters/ruido.h"
#include "mesa_pc.h"

using namespace mesa_test;

namespace {

// The cases below fill these fields by position, so their order matters: a new field goes last and
// with a default, or the entries that end in false, true or a second list change meaning. apply[0]
// is the operation's name, and the words after it go to the parser as they would be typed.
struct Caso {
    std::vector<std::string> apply;   // operation, numbers, options
    std::string menu;                 // the same through the menus, clicked at (100, 100) or the panel (400, 100)
    bool panel = false;
    bool solo16 = false;
    std::vector<std::string> apply256 = {};   // with 256 colours, when the numbers differ
    bool paleta = false;                      // the levels stay; the colours they are shown in change
};

// The zooms' target dragged in the lower slot: (24, 27) to (234, 167).
const std::string kDestino = "click 40 280\nmove 250 420\npress left\n";

// The curve dialogs over the lower slot's histogram panel: n clicks on the
// "<" (menos) or ">" of the selector `fila` below their top, then "Ok".
constexpr int kCurvaX = 336, kCurvaY = 253;
// A click counts as one step from the dialog's starting value. On row 75 the ">" is at x 336 + 270
// = 606, y 253 + 75 + 7 = 335. The same clicks serve both modes, though they end at different
// numbers: Graf. Three reaches 5, 1, 14 with 16 colours and 125, 1, 254 with 256, which is why the
// curves carry an apply256.
std::string flecha(int fila, bool menos, int n = 1) {
    std::string s;
    for (int i = 0; i < n; ++i) s += prueba::click(kCurvaX + (menos ? 140 : 270), kCurvaY + fila + 7);
    return s;
}
// The row of "Ok" depends on the dialog: 130 for Graf. Three and Five, 170 for Four and Six. Row
// 130 is clicked at (501, 390).
std::string ok_curva(int fila) { return prueba::click(kCurvaX + 165, kCurvaY + fila + 7); }
// The free curve at (100, 100): column i's up or down button, then "Ok".
std::string columna(int i, bool sube, int n = 1) {
    // Column 3 has its buttons at x 127 + 60 = 187. The curva-libre case raises it twice and later
    // lowers it once, which gives the 1 at that place in its list, so both buttons are tried.
    std::string s;
    for (int k = 0; k < n; ++k) s += prueba::click(127 + 20 * i, sube ? 317 : 337);
    return s;
}
// An effect followed to the pointer at (x, y) of the upper slot, after the
// presses, ended by a key.
std::string efecto(const char* opcion, int x, int y, const std::string& pulsaciones = "") {
    // The upper picture starts at (16, 26) on the screen, so (160, 100) becomes "move 176 126".
    // The wait gives the effect time to follow the pointer before a press or the closing key.
    const std::string mueve = "move " + std::to_string(16 + x) + " " + std::to_string(26 + y) + "\nwait 200\n";
    return prueba::elige({"Efectos", opcion}) + mueve + pulsaciones + "key x\n";
}
// The wait after a press keeps two in a row apart: both left presses of the efecto-giro case must
// count for it to arrive at 49 degrees.
const std::string kIzquierdo = "press left\nwait 200\n", kDerecho = "press right\nwait 200\n";

// The names here must be exactly those operaciones() lists: the first test compares the two sets,
// so a new operation needs an entry before the suite passes again.
std::vector<Caso> casos() {
    using prueba::elige;
    using prueba::pulsa;
    auto f = [](const char* filtro) { return elige({"Transformar", "Filtros", filtro}); };
    auto media = [](const char* tipo) { return elige({"Transformar", "Filtros", "Media", tipo}); };
    auto t = [](const char* menu, const char* opcion) { return elige({"Transformar", menu, opcion}); };
    // "Ok" has to stand where the dialog comes in the sequence: Umbralizado Bordes takes its
    // second number before it, Umbralizado Ruido after it. In the wrong order the number would go
    // to the wrong prompt.
    const std::string ok = pulsa("Ok");
    // For the noises the menu option itself says what apply takes as its second number, 1 for
    // Aditivo and 0 for Sustitutivo, so the script types one number fewer. Their --seed must be
    // the 7 the test puts in semilla_ruido, or the two runs would draw different noise.
    return {
        {{"media", "3"}, media("Normal") + pulsa("Personalizado") + numero("3") + ok},
        {{"media-optimizada", "5"}, media("Optimizada") + numero("5")},
        {{"media-separada", "3"}, media("Separada") + pulsa("Personalizado") + numero("3") + ok},
        {{"media-umbral-bordes", "3", "2"}, media("Umbralizado Bordes") + pulsa("Personalizado") + numero("3") + numero("2") + ok},
        {{"media-umbral-ruido", "3", "2"}, media("Umbralizado Ruido") + pulsa("Personalizado") + numero("3") + ok + numero("2")},
        {{"mediana", "5"}, f("Mediana") + numero("5")},
        {{"moda", "3"}, f("Moda") + numero("3")},
        {{"k-vecinos", "3", "5"}, f("k-vecinos") + numero("3") + numero("5")},
        {{"sigma", "3"}, f("Sigma") + numero("3"), false, true},
        {{"gaussiana-2d", "1.5"}, f("Gaussiana 2d") + numero("1.5")},
        {{"gaussiana-sep", "2"}, f("Gaussiana Sep") + numero("2")},
        {{"dif-estad", "3", "2.5"}, f("Dif. Estad.") + numero("3") + numero("2.5"), false, true},
        {{"ruido-unif-0n", "3", "1", "20", "--seed", "7"}, t("Ruido", "Uniforme [0,n] Aditivo") + numero("3") + numero("20")},
        {{"ruido-unif-nn", "4", "0", "30", "--seed", "7"}, t("Ruido", "Uniforme [-n,n] Sustitutivo") + numero("4") + numero("30")},
        {{"ruido-gauss", "4", "1", "30", "1.5", "--seed", "7"},
         t("Ruido", "Gaussiano [-n,n] Aditivo") + numero("4") + numero("30") + numero("1.5")},
        {{"zoom-vecino", "--destino", "24,27,234,167"}, t("Zoom", "Zoom Vecino") + kDestino},
        {{"zoom-bilineal", "--destino", "24,27,234,167"}, t("Zoom", "Zoom Bilineal") + kDestino},
        {{"zoom-otro", "--destino", "24,27,234,167"}, t("Zoom", "Otro Zoom") + kDestino},
        {{"muestreo", "4"}, t("Muestreo", "Muestreo de 4x4")},
        {{"espejo-vertical"}, t("Rotaciones", "Espejo Verti")},
        {{"espejo-horizontal"}, t("Rotaciones", "Espejo Horiz")},
        {{"traspuesta"}, t("Rotaciones", "Traspuesta")},
        {{"rotar-90"}, t("Rotaciones", "Rotar 90")},
        {{"rotar-180"}, t("Rotaciones", "Rotar 180")},
        {{"rotar-270"}, t("Rotaciones", "Rotar 270")},
        {{"identidad"}, elige({"Niveles de gris", "Graf. One"}), true},
        {{"negativo"}, elige({"Niveles de gris", "Graf. Two"}), true},
        {{"ecualizar"}, elige({"Ecualizar"}), true},
        {{"normalizar-barras", "7", "3"}, elige({"Normalizar", "Aprox. Barras"}) + numero("7") + numero("3"), true},
        {{"normalizar-trapecios", "7", "3"}, elige({"Normalizar", "Aprox. 2 Trapecios"}) + numero("7") + numero("3"), true},
        {{"normalizar-parabolica", "7", "3"}, elige({"Normalizar", "Aprox. Parabólica"}) + numero("7") + numero("3"), true},
        {{"ajuste-lineal", "8", "2.5"}, elige({"Ajuste Lineal"}) + numero("8") + numero("2.5"), true},
        {{"ajuste-log"}, elige({"Ajuste Log"}), true},
        {{"ajuste-exp"}, elige({"Ajuste Exp"}), true, true},
        {{"curva-umbral", "5", "1", "14"},
         elige({"Niveles de gris", "Graf. Three"}) + flecha(110, true, 2) + flecha(75, false) + flecha(40, true) + ok_curva(130),
         true, false, {"curva-umbral", "125", "1", "254"}},
        {{"curva-escalones", "5", "8", "13", "3", "13"},
         elige({"Niveles de gris", "Graf. Four"}) + flecha(90, false) + flecha(60, true) + flecha(30, false) +
             flecha(150, false) + ok_curva(170),
         true, false, {"curva-escalones", "65", "128", "193", "63", "193"}},
        {{"curva-estirar", "5", "12"},
         elige({"Niveles de gris", "Graf. Five"}) + flecha(30, false, 2) + flecha(60, true) + ok_curva(130), true, false,
         {"curva-estirar", "65", "192"}},
        {{"curva-tramos", "2", "8", "3", "13"},
         elige({"Niveles de gris", "Graf. Six"}) + flecha(60, false) + flecha(120, false) + flecha(90, true) + ok_curva(170),
         true, false, {"curva-tramos", "62", "128", "43", "193"}},
        {{"curva-libre", "3,0,0,1,0,0,0,1,0,0,0,0,0,0,0,0"},
         elige({"Niveles de gris", "Undef. Graf"}) + columna(0, true, 3) + columna(3, true, 2) + columna(7, true) +
             columna(3, false) + prueba::click(557, 337),
         true},
        {{"paleta-grises"}, elige({"Paleta", "Paleta grises"}), false, false, {}, true},
        {{"paleta-color"}, elige({"Paleta", "Paleta color"}), false, false, {}, true},
        {{"paleta-imagen"}, elige({"Paleta", "Paleta imagen"}), false, false, {}, true},
        {{"paleta-gradac"}, elige({"Paleta", "Paleta gradac"}), false, false, {}, true},
        {{"efecto-cilindro-vertical", "160", "100", "155"}, efecto("Cilindro Vertical", 160, 100, kIzquierdo)},
        {{"efecto-cilindro-horizontal", "100", "60"}, efecto("Cilindro Horizontal", 100, 60)},
        {{"efecto-esfera", "120", "80", "55", "--seleccion", "40,30,140,130"},
         efecto("Esfera ( lupa )", 120, 80, kDerecho)},
        {{"efecto-giro", "120", "80", "49", "--seleccion", "40,30,140,130"},
         efecto("Giro de grados", 120, 80, kIzquierdo + kIzquierdo)},
    };
}

// Adds the colours to what the base fixture can compare: a palette operation leaves the levels
// alone, so the pixels of the two slots could not tell whether it worked.
class Aplica : public MesaPorModo {
protected:
    // What a PNG of the result would be written in.
    static std::vector<uint8_t> colores_mostrados() {
        DACcolor p[256];
        paleta_mostrada(p);
        // Taken as raw bytes, the 256 entries go into a vector that a single == can compare.
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        return {b, b + sizeof p};
    }
};

// The menus run first on the live workbench and their pictures and colours are saved; then apply
// runs on private copies of the starting pixels. Both pictures are compared, not just the one with
// the result, so an operation that writes where its menu path does not is caught too.
TEST_P(Aplica, EveryOperationGivesTheBytesOfItsMenuPath) {
    std::set<std::string> probadas;
    for (const Caso& c : casos()) {
        const std::string nombre = c.apply[0];
        // Noted before the skip below, so that the operations of 16 colours count as covered in
        // the 256-colour run as well. After it, the comparison with operaciones() at the end would
        // fail there.
        probadas.insert(nombre);
        if (c.solo16 && GetParam() == Modo::C256) continue;
        SCOPED_TRACE(nombre);
        const Operacion* op = operacion(nombre);
        ASSERT_NE(op, nullptr);
        // An empty apply256 means that the same numbers hold in both modes.
        const std::vector<std::string>& orden = GetParam() == Modo::C256 && !c.apply256.empty() ? c.apply256 : c.apply;
        // The selection apply is given, dragged before the menus.
        std::function<void()> selecciona;
        // The option's value is the word after it. Without the option `selecciona` stays empty and
        // nothing is dragged.
        if (auto s = std::find(orden.begin(), orden.end(), "--seleccion"); s != orden.end()) {
            std::array<int, 4> r{};
            ASSERT_EQ(std::sscanf(s[1].c_str(), "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]), 4);
            // r is captured by value because corre calls this later, when the block and its array
            // are gone.
            selecciona = [this, r] { prueba::selecciona(sup(), r[0], r[1], r[2], r[3]); };
        }
        // The menus, the noise seeded as apply seeds it.
        semilla_ruido = 7;
        // The x of the first click decides which menu opens: 400 is on the upper slot's histogram
        // panel, 100 on its picture.
        corre(c.menu, c.panel ? 400 : 100, 100, selecciona);
        // The 7 must not still be in the global when apply runs, or it could hide a --seed that
        // apply ignores.
        semilla_ruido = -1;
        const std::vector<uint8_t> menu_arriba = pixeles(sup()), menu_abajo = pixeles(inf());
        const std::vector<uint8_t> menu_colores = colores_mostrados();
        // apply starts from the greys, as the workbench did.
        Grises();
        // The colours and this flag are global and outlive the menu run. Left as they were,
        // paleta-color would start apply in the very colours it has to set, and the comparison
        // would pass even if apply did nothing.
        activa_paleta_imagen = 0;
        const std::vector<uint8_t> grises = colores_mostrados();

        // apply on the pictures the menus started from.
        Aplicacion a;
        std::vector<std::string> ficheros;
        std::string por_que;
        std::vector<std::string> args(orden.begin() + 1, orden.end());
        // The parser wants the two file names that end a command line, though aplica is handed its
        // pictures in memory.
        args.insert(args.end(), {"in.vev", "out.vev"});
        ASSERT_TRUE(lee_aplicacion(*op, args, &a, &ficheros, &por_que)) << por_que;
        // The copied records still point at the slots' own buffers, so they are given b1 and b2
        // before aplica runs; otherwise it would write over the menus' result, which is read again
        // below. b1 and b2 hold the pixels from before the menus, not what the slots hold now.
        imagenes i1 = *sup(), i2 = *inf();
        std::vector<uint8_t> b1 = fuente_, b2 = destino_;
        i1.buffer = b1.data();
        i2.buffer = b2.data();
        // The copied record carries whatever name the slot had after the menu run; apply starts
        // without it.
        i2.file[0] = '\0';
        // The record returned is the one that holds the result: &i1 when the operation changes its
        // own source, as the noises do, &i2 when it fills the other picture.
        const imagenes* r = aplica(*op, a, &i1, &i2, &por_que);
        ASSERT_NE(r, nullptr) << por_que;
        EXPECT_EQ(b1, menu_arriba);
        EXPECT_EQ(b2, menu_abajo);
        EXPECT_EQ(colores_mostrados(), menu_colores) << "the colours shown differ";
        if (c.paleta) {
            // paleta-grises is let off because it chooses the colours the run started in.
            EXPECT_TRUE(nombre == "paleta-grises" || menu_colores != grises) << "the menus changed no colour";
        } else {
            // Two runs that both did nothing would agree, so the slot with the result must also
            // differ from its starting pixels. The slots still show the menus' work here, since
            // apply wrote to copies.
            EXPECT_NE(pixeles(r == &i1 ? sup() : inf()), r == &i1 ? fuente_ : destino_) << "the menus changed nothing";
        }
    }
    const std::vector<std::string> todas = operaciones();
    // An operation without a case shows up here as a difference between the sets.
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
        // The parser accepts these words in both modes; it is aplica that refuses them with 256
        // colours, by returning null.
        ASSERT_TRUE(lee_aplicacion(*op, args, &a, &f, &por_que)) << nombre << por_que;
        // Taken anew for each order, because with 16 colours the one before may already have
        // written to this slot.
        const std::vector<uint8_t> antes = pixeles(inf());
        const bool hecho = aplica(*op, a, sup(), inf(), &por_que) != nullptr;
        EXPECT_EQ(hecho, GetParam() == Modo::C16) << nombre;
        if (!hecho) {
            EXPECT_EQ(pixeles(inf()), antes) << nombre;
        }
    }
}

// What the menus refuse for the picture's or the selection's sake (on the
// message line, waiting for a key) is told in the command line's words,
// nothing waits, and the destination is left as it was.
TEST_P(Aplica, MenuRefusalsAreToldWithoutWaitingAndWriteNothing) {
    struct Rechazo {
        std::vector<std::string> orden;
        const char* dice;
        bool solo16 = false;   // refused in 16 colours only
    };
    // Without --seleccion efecto-giro gets the whole picture, 320 pixels wide, and the second
    // entry asks for 200; both pass the limit. From 5,5 to 6,6 there is one pixel, hence a
    // deviation of 0. The 20 of curva-umbral is over 15 but fits in 256 colours.
    const Rechazo rechazos[] = {
        {{"efecto-giro", "100", "100"}, "efecto-giro: the selection must be under 182 pixels wide"},
        {{"efecto-esfera", "100", "100", "--seleccion", "0,0,200,100"}, "under 182 pixels wide"},
        {{"ajuste-lineal", "8", "2.5", "--seleccion", "5,5,6,6"}, "the selection's deviation is 0"},
        {{"curva-umbral", "9", "1", "20"}, "H must be a whole number from 0 to 15 with 16 colours", true},
    };
    arranca();
    con_imagen(sup());
    for (const Rechazo& r : rechazos) {
        SCOPED_TRACE(r.orden[0]);
        const Operacion* op = operacion(r.orden[0]);
        Aplicacion a;
        std::vector<std::string> f;
        std::string por_que;
        std::vector<std::string> args(r.orden.begin() + 1, r.orden.end());
        args.insert(args.end(), {"in.vev", "out.vev"});
        // Parsing must succeed: what is wrong with these orders depends on the picture, the
        // selection or the mode, and is found when aplica runs.
        ASSERT_TRUE(lee_aplicacion(*op, args, &a, &f, &por_que)) << por_que;
        const std::vector<uint8_t> antes = pixeles(inf());
        const bool rechaza = !r.solo16 || GetParam() == Modo::C16;
        // Checked in both directions: with 256 colours the curve has to run, so a refusal there
        // fails too.
        EXPECT_EQ(aplica(*op, a, sup(), inf(), &por_que) == nullptr, rechaza);
        if (rechaza) {
            EXPECT_NE(por_que.find(r.dice), std::string::npos) << por_que;
            EXPECT_EQ(pixeles(inf()), antes);
        }
    }
}

// Runs the three TEST_P above once in each mode.
INSTANTIATE_TEST_SUITE_P(Modos, Aplica, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

// The numbers each operation is refused, with the range it takes.
TEST(AplicaParametros, OutOfRangeNumbersAndOptionsAreRefusedWithTheRange) {
    struct Mal {
        std::vector<std::string> args;
        const char* dice;
    };
    // Many entries sit just past a limit: 10 neighbours where 3 x 3 gives 9, 321 in a picture 320
    // wide, a percentage of 101. Others break a relation between numbers: nine weights of 1 add up
    // to 9, and an S of 5 is above a T of 4.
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
        {{"curva-umbral", "3", "9", "2"}, "L must not be above H"},
        {{"curva-escalones", "0", "4", "8", "2", "10"}, "S must be a whole number from 1 to 15 with 16 colours, to 255"},
        {{"curva-escalones", "5", "4", "8", "2", "10"}, "S must not be above T"},
        {{"curva-estirar", "9", "3"}, "S must not be above U"},
        {{"curva-libre", "1,2,3"}, "columnas takes 16 numbers"},
        {{"curva-libre", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,16"}, "16 whole numbers from 0 to 15"},
        {{"efecto-esfera", "10", "10", "91"}, "radio must be a number from 0.5 to 90.5"},
        {{"efecto-cilindro-horizontal", "10", "10", "0.4"}, "from 0.5 to 100"},
        {{"efecto-giro", "320", "10"}, "x must be a whole number from 0 to 319"},
        {{"efecto-giro", "10", "10", "4.5"}, "grados must be a whole number from -32768"},
    };
    for (const Mal& m : casos) {
        const Operacion* op = operacion(m.args[0]);
        ASSERT_NE(op, nullptr) << m.args[0];
        std::vector<std::string> args(m.args.begin() + 1, m.args.end());
        // With the file names added, a refusal cannot be for their absence. The lone "mediana"
        // ends up with two words where three are needed, and "mediana 3 3" with four.
        args.insert(args.end(), {"in.vev", "out.vev"});
        Aplicacion a;
        std::vector<std::string> f;
        std::string por_que;
        // The parser has to refuse these by itself, with no machine started, so a number that is
        // wrong in one mode only does not belong in this list.
        EXPECT_FALSE(lee_aplicacion(*op, args, &a, &f, &por_que)) << m.args[0] << " " << (m.args.size() > 1 ? m.args[1] : "");
        EXPECT_NE(por_que.find(m.dice), std::string::npos) << por_que;
    }
}

}  // namespace
