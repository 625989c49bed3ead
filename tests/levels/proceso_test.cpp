// Logarithmic and exponential tables, block sampling, pixel conversion
// and the exact equalisation, frame playback and the button wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "input/reloj.h"
#include "levels/histogr.h"
#include "levels/histogr1.h"
#include "levels/process.h"
#include "niveles.h"
#include "platform/input.h"
#include "screen/graficos.h"
#include "screen/outtext.h"

using namespace niveles_test;

namespace {

// [SECTION] logarithmic and exponential tables

TEST(Curvas, LogAndExpTablesOf16Levels) {
    COLORES = 16;
    struct Caso {
        void (*f)(int8_t*);
        int esperado[16];
    };
    const Caso casos[] = {
        {func_log, {0, 3, 5, 7, 8, 9, 10, 11, 11, 12, 12, 13, 13, 14, 14, 14}},
        {func_exp, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 14}},
    };
    for (const Caso& c : casos) {
        int8_t t[256];
        c.f(t);
        for (int v = 0; v < 16; ++v) EXPECT_EQ(t[v], c.esperado[v]) << v;
    }
}

TEST(Curvas, With256Levels) {
    COLORES = 256;
    int8_t t[256];
    func_log(t);
    EXPECT_EQ(static_cast<uint8_t>(t[255]), 255);
    EXPECT_EQ(static_cast<uint8_t>(t[0]), 0);
    EXPECT_EQ(static_cast<uint8_t>(t[1]), 31);   // ln 2 / ln 256 of 255
    // Beyond the float range the exponential is infinite: a flat table, no
    // undefined conversion.
    func_exp(t);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(t[v], 0) << v;
}

// [SECTION] nearest value and block sampling

TEST(MasCercano, FirstOfTheTruncatedNearest) {
    struct Caso {
        std::vector<uint8_t> col;
        float dato;
        int esperado;
    };
    const Caso casos[] = {
        {{5, 9}, 7.0f, 5},          // a tie keeps the first
        {{9, 5}, 7.0f, 9},
        {{3, 8}, 7.9f, 8},          // within 1 counts as exact
        {{7, 6}, 6.5f, 7},          // both within 1: the first
        {{9, 6}, 6.99f, 6},         // -0.99 truncates to 0
        {{9, 12, 12, 12}, 11.25f, 12},
        {{1, 2, 3}, 100.0f, 3},
        {{200, 10}, -1e5f, 200},    // none nearer than 32768: the first
        {{}, 4.0f, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(mas_cercano(c.col.data(), c.dato, static_cast<int>(c.col.size())), c.esperado) << c.dato;
}

// Every k x k cell a checkerboard of 10 and 20 (mean 15), except that the
// cells of odd row index start with 20; the first cell is 9, 12 / 12, 12.
std::vector<uint8_t> ajedrez(int k) {
    std::vector<uint8_t> p(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool impar = (y / k) % 2 == 1;
            p[y * 320 + x] = ((x + y) % 2 == 0) != impar ? 10 : 20;
        }
    if (k == 2) {
        p[0] = 9;
        p[1] = p[320] = p[321] = 12;
    }
    return p;
}

TEST(Muestreo, CellsOfTwoFourAndEightInGreyAndColour) {
    struct Caso {
        int k, paleta;
        int primera, par, impar;   // the first cell, the other cells of even and of odd row
    };
    // clang-format off
    const Caso casos[] = {
        // 9, 12, 12, 12: mean 11.25, truncated with grey; with colour 12 is
        // within 1 of it, an exact match.
        {2, 0, 11, 15, 15},
        {2, 1, 12, 10, 20},   // 10 and 20 tie at 5: the cell's first pixel wins
        {2, 3, 12, 10, 20},
        {4, 0, 15, 15, 15},
        {4, 1, 10, 10, 20},
        {8, 0, 15, 15, 15},
        {8, 2, 10, 10, 20},
    };
    // clang-format on
    for (const Caso& c : casos) {
        TIPOPALETA = static_cast<int8_t>(c.paleta);
        const auto fuente = ajedrez(c.k);
        std::vector<uint8_t> destino(64000, 77);
        Muestreo(fuente.data(), destino.data(), c.k);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const int esperado = x < c.k && y < c.k ? c.primera : (y / c.k) % 2 == 0 ? c.par : c.impar;
                ASSERT_EQ(destino[y * 320 + x], esperado) << "k " << c.k << " palette " << c.paleta << " at " << x << "," << y;
            }
    }
    TIPOPALETA = 0;
}

TEST(Muestreo, ColourCellsTakeTheNearestOfTheirOwnValues) {
    // Any picture: each cell is mas_cercano of its pixels, row by row, and
    // the mean of the cell.
    std::mt19937 azar(3);
    std::vector<uint8_t> fuente(64000);
    for (auto& v : fuente) v = static_cast<uint8_t>(azar() % 256 / (azar() % 2 ? 1 : 40));
    TIPOPALETA = 1;
    for (int k : {2, 4, 8}) {
        std::vector<uint8_t> destino(64000);
        Muestreo(fuente.data(), destino.data(), k);
        for (int y0 = 0; y0 < 200; y0 += k)
            for (int x0 = 0; x0 < 320; x0 += k) {
                std::vector<uint8_t> celda;
                int suma = 0;
                for (int r = 0; r < k; ++r)
                    for (int c = 0; c < k; ++c) {
                        celda.push_back(fuente[(y0 + r) * 320 + x0 + c]);
                        suma += celda.back();
                    }
                const uint8_t v = mas_cercano(celda.data(), static_cast<float>(suma) / (k * k), k * k);
                ASSERT_EQ(destino[y0 * 320 + x0], v) << "k " << k << " cell " << x0 << "," << y0;
                ASSERT_EQ(destino[(y0 + k - 1) * 320 + x0 + k - 1], v) << "k " << k << " cell " << x0 << "," << y0;
            }
    }
    TIPOPALETA = 0;
}

TEST(Muestreo, SizesOutsideOneToEightWriteNothing) {
    const auto fuente = ajedrez(2);
    for (int k : {9, 16, 0, -2}) {
        std::vector<uint8_t> destino(64000, 77);
        Muestreo(fuente.data(), destino.data(), k);
        EXPECT_EQ(cuenta(destino)[77], 64000) << k;
    }
}

TEST(Muestreo, CellsThatDoNotFitKeepToThePicture) {
    // 320 = 106 x 3 + 2 and 200 = 66 x 3 + 2: the last cells are 2 wide or
    // 2 high and sample only what they cover.
    std::vector<uint8_t> fuente(64000);
    for (int k = 0; k < 64000; ++k) fuente[k] = static_cast<uint8_t>(k % 7 * 10);
    std::vector<uint8_t> destino(64000, 77);
    Muestreo(fuente.data(), destino.data(), 3);
    EXPECT_EQ(cuenta(destino)[77], 0);
    const auto media = [&](int x1, int y1, int x2, int y2) {
        int suma = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) suma += fuente[y * 320 + x];
        return suma / ((x2 - x1) * (y2 - y1));
    };
    EXPECT_EQ(destino[199 * 320 + 319], media(318, 198, 320, 200));
    EXPECT_EQ(destino[0], media(0, 0, 3, 3));
    EXPECT_EQ(destino[5 * 320 + 319], media(318, 3, 320, 6));
}

// [SECTION] pixel conversion

// Level 5 pixels among 0s, each with a known number of level-9 neighbours.
struct Conversion {
    std::vector<uint8_t> pic = std::vector<uint8_t>(64000, 0);
    // In reading order: A (3 neighbours), B (1), C (0), D (3), E (1, through
    // the previous row's last pixel), F at the very first byte (0).
    int A = 20 * 320 + 20, B = 40 * 320 + 40, C = 60 * 320 + 60, D = 80 * 320 + 80, E = 100 * 320, F = 0;
    Conversion() {
        for (int p : {A, B, C, D, E, F}) pic[p] = 5;
        for (int d : {-1, 1, -320}) pic[A + d] = 9;
        pic[B + 321] = 9;
        for (int d : {319, 320, 321}) pic[D + d] = 9;
        pic[E - 1] = 9;   // (319, 99): left of E in the buffer
    }
};

TEST(Convierte, MostNeighboursFirstThenReadingOrder) {
    struct Caso {
        int cuantos, devuelto;
        std::vector<char> cambiados;   // of A B C D E F
    };
    const Caso casos[] = {
        {1, 1, {'A'}},
        {2, 2, {'A', 'D'}},
        {3, 3, {'A', 'D', 'B'}},
        {4, 4, {'A', 'D', 'B', 'E'}},
        {5, 5, {'A', 'D', 'B', 'E', 'F'}},
        // More than the level holds: only what really changed.
        {50, 6, {'A', 'D', 'B', 'E', 'F', 'C'}},
        {0, 0, {}},
        {-3, 0, {}},
    };
    for (const Caso& c : casos) {
        Conversion f;
        EXPECT_EQ(convierte(f.pic.data(), 5, 9, c.cuantos), c.devuelto) << c.cuantos;
        const std::pair<char, int> pixeles[] = {{'A', f.A}, {'B', f.B}, {'C', f.C}, {'D', f.D}, {'E', f.E}, {'F', f.F}};
        for (auto [nombre, p] : pixeles) {
            const bool cambiado = std::find(c.cambiados.begin(), c.cambiados.end(), nombre) != c.cambiados.end();
            EXPECT_EQ(f.pic[p], cambiado ? 9 : 5) << "pixel " << nombre << " asked " << c.cuantos;
        }
    }
}

TEST(Convierte, ToItsOwnLevelChangesNothing) {
    Conversion f;
    const auto antes = f.pic;
    EXPECT_EQ(convierte(f.pic.data(), 5, 5, 10), 0);
    EXPECT_EQ(f.pic, antes);
}

// [SECTION] excess redistribution and the exact equalisation

TEST(Redistribuye, HalfToTheDarkerLevelsNearestFirstThenTheRestBrighter) {
    COLORES = 16;
    struct Caso {
        std::vector<int> antes;     // pixels of levels 0, 1, ..
        int nivel;
        std::vector<int> despues;
    };
    const Caso casos[] = {
        // 2000 over: 1000 down (500 fill level 4, 500 go to 3), 1000 up.
        {{0, 0, 0, 0, 3500, 6000}, 5, {0, 0, 0, 500, 4000, 4000, 1000}},
        // Level 0 has nothing below: the darker half comes back for the
        // brighter levels.
        {{5000, 3900, 0}, 0, {4000, 4000, 900}},
        // 4000 or fewer: nothing moves.
        {{4000, 100}, 0, {4000, 100}},
    };
    for (const Caso& c : casos) {
        std::vector<uint8_t> pic(64000, 15);
        uint16_t hist[257] = {};
        int p = 0;
        for (size_t v = 0; v < c.antes.size(); ++v)
            for (int n = 0; n < c.antes[v]; ++n) pic[p++] = static_cast<uint8_t>(v);
        for (size_t v = 0; v < c.antes.size(); ++v) hist[v] = static_cast<uint16_t>(c.antes[v]);
        redistribuye(pic.data(), hist, c.nivel);
        const auto h = cuenta(pic);
        for (size_t v = 0; v < c.despues.size(); ++v) {
            EXPECT_EQ(hist[v], c.despues[v]) << "level " << v;
            EXPECT_EQ(h[v], c.despues[v]) << "level " << v << " in the picture";
        }
    }
}

class EcualizarExacto : public PorModo {};

TEST_P(EcualizarExacto, EndsWithNoLevelOverTheShare) {
    struct Caso {
        const char* nombre;
        uint8_t (*nivel)(int x, int y);
    };
    const Caso casos[] = {
        {"uniform", [](int, int) -> uint8_t { return 5; }},
        {"two levels", [](int x, int) -> uint8_t { return x < 160 ? 0 : 15; }},
    };
    for (const Caso& c : casos) {
        arranca_niveles(GetParam());
        Ranuras m;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) m.arriba[y * 320 + x] = c.nivel(x, y);
        ecualizar(&m.i1, &m.i2);
        const auto h = cuenta(m.abajo);
        int total = 0;
        for (int v = 0; v < 256; ++v) {
            EXPECT_LE(h[v], 4000) << c.nombre << " level " << v;
            total += h[v];
        }
        EXPECT_EQ(total, 64000);
        // With 16 levels the share fills every level exactly.
        if (GetParam() == Modo::C16) {
            for (int v = 0; v < 16; ++v) EXPECT_EQ(h[v], 4000) << c.nombre << " level " << v;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, EcualizarExacto, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace

namespace {

// [SECTION] frame playback

// Frame k filled with 17 (k + 1): level k + 1 with 16 colours (the low four
// bits), grey 17 (k + 1) with 256.
void graba_fotogramas(int n) {
    std::ofstream f(kFotogramas, std::ios::binary);
    for (int k = 0; k < n; ++k) {
        const std::vector<char> fotograma(64000, static_cast<char>(17 * (k + 1)));
        f.write(fotograma.data(), 64000);
    }
}

// Boxes of the levels 1 .. 8 below the picture, to tell the frames apart
// in the screens the script writes.
void pon_leyenda() {
    for (int v = 1; v <= 8; ++v) {
        setfillstyle(SOLID_FILL, COLORES == 16 ? v : 17 * v);
        bar(400 + 10 * v, 400, 407 + 10 * v, 407);
    }
}

// The frame a screen shows at the picture's place (0 when none).
int fotograma_en(const std::string& png) {
    pc::Frame f;
    if (!pc::read_png(png, &f)) return -1;
    const auto pixel = [&f](int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x]; };
    for (int v = 1; v <= 8; ++v)
        if (pixel(100, 100) == pixel(403 + 10 * v, 403)) return v - 1;
    return 0;
}

std::string movimientos(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "move 600 " + std::to_string(300 + i % 50) + "\n";
    return s;
}

class Animacion : public ::testing::TestWithParam<Modo> {
protected:
    void Prepara(const std::string& guion) {
        arranca_niveles(GetParam(), guion);
        pon_leyenda();
        for (auto& v : m.arriba) v = 12;
        imagen_pon(m.i1, 1);
    }
    int Fotograma(const std::string& png) { return fotograma_en((carpeta_.ruta() / png).string()); }
    size_t Lineas() { return pc::machine().input().line_number(); }
    Carpeta carpeta_;
    Ranuras m;
};

// Each reading asks for the left and then the right button, and an empty
// poll takes one line of the script: a press taken by the left poll is seen
// by it (left) or by the right poll just after (right). After the last
// frame the picture and its histogram come back.
TEST_P(Animacion, CyclicStopsAfterTheFrameOfARightPress) {
    graba_fotogramas(8);
    Prepara("snap a.png\nmove 600 300\nsnap b.png\nmove 600 301\npress right\n");
    Anima_Regs(m.i1, 1);
    EXPECT_EQ(Fotograma("a.png"), 0);
    EXPECT_EQ(Fotograma("b.png"), 1);
    EXPECT_EQ(Lineas(), 5u) << "stopped during the third frame";
    EXPECT_EQ(getpixel(100, 100), 12u);
    const auto panel = captura(350, 26, 579, 226);
    histograma2(m.i1, 0);
    EXPECT_EQ(captura(350, 26, 579, 226), panel) << "histogram of the picture";
}

TEST_P(Animacion, CyclicStartsAgainAfterTheEighthFrame) {
    graba_fotogramas(8);
    Prepara(movimientos(16) + "snap c.png\nmove 600 300\nsnap d.png\nmove 600 300\npress right\n");
    Anima_Regs(m.i1, 1);
    EXPECT_EQ(Fotograma("c.png"), 0);
    EXPECT_EQ(Fotograma("d.png"), 1);
    EXPECT_EQ(Lineas(), 21u);
}

TEST_P(Animacion, LeftPressPausesOnTheFrameUntilTheNextLeftPress) {
    graba_fotogramas(8);
    Prepara(movimientos(2) + "press left\n" + movimientos(3) + "snap pausa.png\nmove 600 300\npress left\n" +
            "move 600 300\nsnap e.png\nmove 600 300\npress right\n");
    Anima_Regs(m.i1, 1);
    EXPECT_EQ(Fotograma("pausa.png"), 1);
    EXPECT_EQ(Fotograma("e.png"), 2);
    EXPECT_EQ(Lineas(), 13u);
}

TEST_P(Animacion, OneCycleAPressUntilARightOne) {
    graba_fotogramas(8);
    Prepara(movimientos(16) + "snap fin.png\nmove 600 300\npress left\n" + movimientos(17) + "press right\n");
    Anima_Regs(m.i1, 2);
    EXPECT_EQ(Fotograma("fin.png"), 7) << "waits on the last frame";
    EXPECT_EQ(Lineas(), 37u);
    EXPECT_EQ(getpixel(100, 100), 12u);
}

TEST_P(Animacion, MissingOrShortFramesPlayNothing) {
    for (int n : {0, 7}) {
        if (n > 0) graba_fotogramas(n);
        Prepara("key x\n");
        llena_pantalla(3);
        Anima_Regs(m.i1, 1);
        EXPECT_TRUE(en_mensaje("No hay ocho imágenes en el fichero __temp__.E__")) << n << " frames";
        EXPECT_EQ(getpixel(100, 100), 3u) << n << " frames";
    }
}

// The bundled frames: the landscape of 16 levels panned 40 columns a
// frame, each level v stored as 17 v so that both modes show it alike.
TEST(Fotogramas, BundledFramesPanTheLandscape) {
    std::ifstream f(datos() / kFotogramas, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(d.size(), 8u * 64000);
    for (int k = 1; k < 8; ++k)
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(d[k * 64000 + y * 320 + x], d[y * 320 + (x + 40 * k) % 320]) << "frame " << k;
    for (uint8_t v : d) ASSERT_EQ(v % 17, 0);
    EXPECT_GT(std::count_if(d.begin(), d.begin() + 64000, [&d](uint8_t v) { return v != d[0]; }), 10000);
}

INSTANTIATE_TEST_SUITE_P(Modos, Animacion, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

}  // namespace

namespace {

// [SECTION] button readings and the wait with running selections

TEST(BotonRaton, LeftIsBitZeroRightBitOne) {
    struct Caso {
        const char* guion;
        int lectura;
    };
    // The right poll comes second: a press it takes is seen at once.
    const Caso casos[] = {{"press left\n", 1}, {"move 1 1\npress right\n", 2}, {"move 1 1\nmove 2 2\n", 0}};
    for (const Caso& c : casos) {
        arranca_niveles(Modo::C16, c.guion);
        EXPECT_EQ(boton_raton(), c.lectura) << c.guion;
    }
}

TEST(LeeBotonRaton, StoresTheThreeReadings) {
    struct Caso {
        const char* guion;
        int bi, bc, bd;
    };
    // Read in the order middle, left, right.
    const Caso casos[] = {
        {"press middle\n", 0, 1, 0},
        {"move 5 5\npress left\n", 1, 0, 0},
        {"move 5 5\nmove 6 6\npress right\n", 0, 0, 1},
        {"wait 50\npress left\n", 1, 0, 0},
    };
    for (const Caso& c : casos) {
        arranca_niveles(Modo::C16, c.guion);
        Ranuras m;
        reloj = 1;
        int bi = -1, bc = -1, bd = -1;
        lee_boton_raton(m.i1, m.i2, &bi, &bc, &bd);
        EXPECT_EQ(bi, c.bi) << c.guion;
        EXPECT_EQ(bc, c.bc) << c.guion;
        EXPECT_EQ(bd, c.bd) << c.guion;
        EXPECT_EQ(reloj, 1) << "clock flag restored";
    }
}

// The dashes of the two selections move two pixels a redraw, in opposite
// directions.
TEST(LeeBotonRaton, SelectionDashesRunInOppositeDirections) {
    arranca_niveles(Modo::C16, "wait 7000\nsnap rayas.png\npress left\n");
    Carpeta carpeta;
    Ranuras m;
    m.selecciona(10, 10, 110, 60);
    m.i2.x11 = 26;
    m.i2.y11 = 263;
    m.i2.x22 = 126;
    m.i2.y22 = 313;
    int bi, bc, bd;
    lee_boton_raton(m.i1, m.i2, &bi, &bc, &bd);
    pc::Frame f;
    ASSERT_TRUE(pc::read_png(carpeta.ruta("rayas.png"), &f));
    const auto fila = [&f](int x, int y, int n) {
        std::vector<uint32_t> v;
        for (int k = 0; k < n; ++k) v.push_back(f.pixels[static_cast<size_t>(y) * f.width + x + k]);
        return v;
    };
    // Redraw both once more with the patterns expected after one turn.
    const auto arriba = fila(26, 36, 48), abajo = fila(26, 263, 48);
    for (auto [i, p] : {std::pair{&m.i1, uint16_t{0xFC03}}, std::pair{&m.i2, uint16_t{0x3FC0}}}) {
        setlinestyle(USERBIT_LINE, p, NORM_WIDTH);
        setcolor(BLANCO);
        myrectangle(i->x11, i->y11, i->x22, i->y22);
        setlinestyle(USERBIT_LINE, static_cast<uint16_t>(~p), NORM_WIDTH);
        setcolor(NEGRO);
        myrectangle(i->x11, i->y11, i->x22, i->y22);
    }
    const pc::Frame g = pc::machine().frame();
    const auto fila_g = [&g](int x, int y, int n) {
        std::vector<uint32_t> v;
        for (int k = 0; k < n; ++k) v.push_back(g.pixels[static_cast<size_t>(y) * g.width + x + k]);
        return v;
    };
    EXPECT_EQ(arriba, fila_g(26, 36, 48));
    EXPECT_EQ(abajo, fila_g(26, 263, 48));
    EXPECT_NE(arriba, abajo);
}

// [SECTION] icons

TEST(Iconos, BrightnessRaysAndHalfFilledContrast) {
    arranca_niveles(Modo::C16);
    llena_pantalla(CLARO);
    dib_brillo(100, 100);
    dib_contraste(200, 100);
    struct Caso {
        int x, y;
        bool negro;
    };
    // clang-format off
    const Caso casos[] = {
        {100, 100, true}, {107, 100, true}, {100, 93, true}, {105, 105, true}, {95, 105, true},
        {108, 100, false}, {103, 98, false}, {106, 102, false},
        {197, 100, true}, {200, 96, true}, {207, 100, true}, {203, 100, false}, {200, 108, false},
    };
    // clang-format on
    for (const Caso& c : casos)
        EXPECT_EQ(getpixel(c.x, c.y) == NEGRO, c.negro) << c.x << "," << c.y;
}

// [SECTION] exhausted memory

TEST(SinMemoria, WorkBuffersAreFatal) {
    const auto anima = [](imagenes* i1, imagenes*) {
        graba_fotogramas(8);
        Anima_Regs(*i1, 1);
    };
    const auto convierte_algo = [](imagenes* i1, imagenes*) { convierte(i1->buffer, 1, 2, 5); };
    EXPECT_EXIT(con_poca_memoria(1000, "", anima), ::testing::ExitedWithCode(255),
                "Error, No hay memoria al reservar filtro_media_separada");
    EXPECT_EXIT(con_poca_memoria(1000, "", convierte_algo), ::testing::ExitedWithCode(255),
                "Error en la función convierte, del modulo process\n");
    EXPECT_EXIT(con_poca_memoria(1000, "", ecualizar), ::testing::ExitedWithCode(255),
                "Error, No hay memoria al reservar en ecualizar");
}

}  // namespace
