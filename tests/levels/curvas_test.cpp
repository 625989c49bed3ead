// The transformation-curve chooser, the curve dialogs with their preview,
// the free curve and the quit question, driven by scripted clicks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/reloj.h"
#include "levels/utiles.h"
#include "screen/graficos.h"
#include "screen/primitivas.h"
#include "niveles.h"

using namespace niveles_test;

namespace {

// The parametric dialogs open where the workbench opens them: over the
// lower slot's histogram panel.
constexpr int X = 336, Y = 253;

using Dialogo = void (*)(int, int, imagenes*, imagenes*);

std::string clic(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// n clicks on the "<" (menos) or ">" button of the selector whose row is
// `fila` below the dialog's origin.
std::string flecha(int fila, bool menos, int n = 1) {
    std::string s;
    for (int i = 0; i < n; ++i) s += clic(X + (menos ? 140 : 270), Y + fila + 7);
    return s;
}
std::string ok(int fila_botones) { return clic(X + 165, Y + fila_botones + 7); }
std::string cancel(int fila_botones) { return clic(X + 235, Y + fila_botones + 7); }

// Rows of the selectors: H L T / H L S T U / S U / H L S U.
enum : int { F3H = 40, F3L = 75, F3T = 110, B3 = 130 };
enum : int { F4H = 30, F4L = 60, F4S = 90, F4T = 120, F4U = 150, B4 = 170 };
enum : int { F5S = 30, F5U = 60, B5 = 130 };
enum : int { F6H = 30, F6L = 60, F6S = 90, F6U = 120, B6 = 170 };

// A picture with every level, the selection (20, 10)-(300, 190).
void prepara(Ranuras& m) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) m.arriba[y * 320 + x] = static_cast<uint8_t>((x + 7 * y) % COLORES);
    m.selecciona(20, 10, 300, 190);
    for (int v = 0; v < 256; ++v) tabla[v] = static_cast<int8_t>(99);
}

// The preview: the selection through `t`, light grey around it, shown.
void comprueba_vista(const Ranuras& m, const std::vector<int>& t, const std::string& caso) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool dentro = x >= 20 && x < 300 && y >= 10 && y < 190;
            const int esperado = dentro ? t[m.arriba[y * 320 + x]] : CLARO;
            ASSERT_EQ(m.abajo[y * 320 + x], esperado) << caso << " at " << x << "," << y;
        }
    EXPECT_EQ(getpixel(16 + 150, 253 + 100), static_cast<unsigned>(m.abajo[100 * 320 + 150])) << caso;
    EXPECT_EQ(m.i2.x11, 36) << caso;
    EXPECT_EQ(m.i2.y22, 443) << caso;
}

struct CasoCurva {
    const char* nombre;
    Modo modo;
    Dialogo dialogo;
    std::string guion;
    bool acepta;
    std::vector<int> tabla;   // 16 entries, or pairs (level, new level) with 256
};

TEST(Curva, TableForTheClickedParameters) {
    const CasoCurva casos[] = {
        {"3 opens with H 15, L 0, T 7", Modo::C16, leeparam3, ok(B3), true,
         {0, 0, 0, 0, 0, 0, 0, 0, 15, 15, 15, 15, 15, 15, 15, 15}},
        {"3 T 5, L 1, H 14", Modo::C16, leeparam3, flecha(F3T, true, 2) + flecha(F3L, false) + flecha(F3H, true) + ok(B3),
         true, {1, 1, 1, 1, 1, 1, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14}},
        {"4 opens with H 12, L 4, S 4, T 8, U 12", Modo::C16, leeparam4, ok(B4), true,
         {0, 1, 2, 3, 4, 4, 4, 4, 4, 12, 12, 12, 12, 13, 14, 15}},
        // H lowered past L stops at L.
        {"4 H down to L", Modo::C16, leeparam4, flecha(F4H, true, 9) + ok(B4), true,
         {0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 7, 11, 15}},
        // S stops at 1 although its bound is 0; T then stops at S.
        {"4 S and T down", Modo::C16, leeparam4, flecha(F4S, true, 5) + flecha(F4T, true, 10) + ok(B4), true,
         {0, 4, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 14, 15}},
        {"5 opens with S 3, U 13", Modo::C16, leeparam5, ok(B5), true,
         {0, 0, 0, 0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 15, 15}},
        // S raised past U stops at U: a step from 0 to Imax.
        {"5 S up to U", Modo::C16, leeparam5, flecha(F5S, false, 11) + ok(B5), true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 15}},
        {"6 opens with H 13, L 2, S 3, U 7", Modo::C16, leeparam6, ok(B6), true,
         {0, 0, 1, 2, 4, 7, 10, 13, 13, 13, 13, 14, 14, 14, 14, 15}},
        {"3 with 256 levels", Modo::C256, leeparam3, ok(B3), true, {0, 0, 127, 0, 128, 255, 255, 255}},
        {"5 with 256 levels, S 63, U 193", Modo::C256, leeparam5, flecha(F5U, false) + ok(B5), true,
         {63, 0, 64, recta(63, 0, 194, 255, 64), 194, 255, 195, 255}},
    };
    for (const CasoCurva& c : casos) {
        Carpeta carpeta;
        arranca_niveles(c.modo, c.guion);
        Ranuras m;
        prepara(m);
        c.dialogo(X, Y, &m.i1, &m.i2);
        std::vector<int> t(256, 99);
        if (c.modo == Modo::C16) {
            for (int v = 0; v < 16; ++v) t[v] = c.tabla[v];
        } else {
            for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(tabla[v]);
            for (size_t k = 0; k + 1 < c.tabla.size(); k += 2) EXPECT_EQ(t[c.tabla[k]], c.tabla[k + 1]) << c.nombre;
        }
        for (int v = 0; v < COLORES; ++v) EXPECT_EQ(static_cast<uint8_t>(tabla[v]), t[v]) << c.nombre << ", level " << v;
        comprueba_vista(m, t, c.nombre);
    }
}

TEST(Curva, CancelKeepsTheTableAndTheLastPreview) {
    Carpeta carpeta;
    arranca_niveles(Modo::C16, flecha(F6L, true, 2) + cancel(B6));
    Ranuras m;
    prepara(m);
    leeparam6(X, Y, &m.i1, &m.i2);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(tabla[v], 99) << v;
    // L 0: the first segment flat at 0.
    comprueba_vista(m, {0, 0, 0, 0, 3, 6, 9, 13, 13, 13, 13, 14, 14, 14, 14, 15}, "cancelled 6");
}

// [SECTION] the screens

struct Pantalla {
    const char* nombre;
    Dialogo dialogo;
    std::string guion;   // one click, then the screen
};

class Pantallas : public PorModo {};

TEST_P(Pantallas, DialogWithItsPreview) {
    const Pantalla casos[] = {
        {"param3", leeparam3, flecha(F3T, true) + "snap g.png\n" + ok(B3)},
        {"param4", leeparam4, flecha(F4U, false) + "snap g.png\n" + ok(B4)},
        {"param5", leeparam5, flecha(F5S, false) + "snap g.png\n" + ok(B5)},
        {"param6", leeparam6, flecha(F6H, true) + "snap g.png\n" + ok(B6)},
    };
    for (const Pantalla& c : casos) {
        arranca_niveles(GetParam(), c.guion);
        fondo_pon();
        Ranuras m;
        m.arriba = paisaje();
        m.i1.buffer = m.arriba.data();
        imagen_pon(m.i1, 1);
        c.dialogo(X, Y, &m.i1, &m.i2);
        compara_golden(lee_snap(carpeta_.ruta("g.png")), std::string(c.nombre) + "_" + nombre(GetParam()) + ".png", __FILE__);
    }
}

// Free curve at (100, 100): column i's up button at (130 + 20 i, 317), its
// down button 20 lower; "Cancel" at (505, 337), "Ok" at (565, 337).
std::string columna(int i, bool sube, int n = 1) {
    std::string s;
    for (int k = 0; k < n; ++k) s += clic(130 + 20 * i, sube ? 317 : 337);
    return s;
}

TEST_P(Pantallas, FreeCurveEditsTheTableWhateverEndsIt) {
    const std::string clics = columna(0, true, 3) + columna(5, false) + columna(15, true, 2) + columna(15, false);
    for (const std::string& fin : {clic(505, 337), clic(565, 337)}) {
        arranca_niveles(GetParam(), clics + "snap libre.png\n" + fin);
        for (int v = 0; v < 256; ++v) tabla[v] = 99;
        leeparam7(100, 100);
        // With 256 levels a column is a band of 16 levels and a step 17.
        const int banda = COLORES / 16, paso = (COLORES - 1) / 15;
        for (int v = 0; v < COLORES; ++v) {
            const int esperado = v < banda ? 3 * paso : v >= 15 * banda ? paso : 0;
            EXPECT_EQ(static_cast<uint8_t>(tabla[v]), esperado) << "level " << v;
        }
        compara_golden(lee_snap(carpeta_.ruta("libre.png")), "libre_" + nombre(GetParam()) + ".png", __FILE__);
    }
}

TEST_P(Pantallas, ChooserReturnsTheButtonClicked) {
    struct Caso {
        int x, y, eleccion;
    };
    const Caso casos[] = {{180, 127, 1}, {310, 127, 2}, {440, 127, 3}, {180, 257, 4}, {310, 257, 5},
                          {440, 257, 6}, {240, 387, 7}, {390, 387, 0}};
    for (const Caso& c : casos) {
        // A click on a picture first: not a button, the chooser waits on.
        arranca_niveles(GetParam(), "snap elige.png\n" + clic(180, 200) + clic(c.x, c.y));
        reloj = 1;
        fondo_pon();
        EXPECT_EQ(elige_grafica(), c.eleccion) << c.x << "," << c.y;
        EXPECT_EQ(reloj, 1);
        pc::machine().mouse().host_move(639, 479);
        EXPECT_EQ(pc::machine().mouse().x(), 639) << "pointer free again";
    }
    compara_golden(lee_snap(carpeta_.ruta("elige.png")), "elige_" + nombre(GetParam()) + ".png", __FILE__);
}

TEST_P(Pantallas, QuitQuestion) {
    struct Caso {
        std::string guion;
        int respuesta;
    };
    const Caso casos[] = {
        {"snap salir.png\n" + clic(250, 237), 0},
        {clic(360, 237), 1},
        {clic(300, 265) + clic(250, 237), 0},   // on the panel: no answer yet
    };
    for (const Caso& c : casos) {
        arranca_niveles(GetParam(), c.guion);
        fondo_pon();
        const auto antes = captura(200, 200, 420, 300);
        reloj = 1;
        EXPECT_EQ(salir(), c.respuesta) << c.guion;
        EXPECT_EQ(reloj, 1);
        EXPECT_EQ(captura(200, 200, 420, 300), antes) << "screen under the window restored";
    }
    compara_golden(lee_snap(carpeta_.ruta("salir.png")), "salir_" + nombre(GetParam()) + ".png", __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Pantallas, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace
