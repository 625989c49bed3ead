// Statistics, equalisation, normalisation to a Gaussian and the linear
// level tables of a selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "levels/histogr1.h"
#include "levels/normali.h"
#include "niveles.h"
#include "platform/input.h"
#include "screen/graficos.h"
#include "screen/primitivas.h"

using namespace niveles_test;

namespace {

// [SECTION] the Gaussian density and the parabola's area

TEST(Normal2, HandWorkedDensities) {
    struct Caso {
        float media, desvia, val, esperado;
    };
    const Caso casos[] = {
        {0, 1, 0, 0.39894228f},        // 1 / sqrt(2 pi)
        {0, 1, 1, 0.24197072f},        // e^-0.5 / sqrt(2 pi)
        {0, 1, -1, 0.24197072f},       // symmetric
        {7.5f, 2, 5, 0.091324542f},    // e^-0.78125 / sqrt(8 pi)
        {7.5f, -2, 10, 0.091324542f},  // the sign of the deviation does not matter
        {0, 1, 40, 0.0f},              // far out: the exponential underflows
    };
    // EXPECT_FLOAT_EQ accepts four units in the last place, enough for rounding in the decimal
    // constants. At 40 deviations the exponent is -800, which underflows to zero even in double
    // precision, so that case needs no tolerance.
    for (const Caso& c : casos)
        EXPECT_FLOAT_EQ(normal2(c.media, c.desvia, c.val), c.esperado) << c.media << " " << c.desvia << " " << c.val;
}

// The three points of each case are equally spaced, so the area under the parabola through them is
// Simpson's rule, (x3 - x1) / 6 * (y1 + 4 y2 + y3). For the first case that is 2 / 6 * (0 + 4 + 4)
// = 8 / 3, and for the constant one 1 / 6 * 1.2 = 0.2.
TEST(AreaParabola, HandWorkedIntegrals) {
    struct Caso {
        float x1, x2, x3, y1, y2, y3, esperado;
    };
    const Caso casos[] = {
        {0, 1, 2, 0, 1, 4, 8.0f / 3.0f},          // y = x^2 over 0 .. 2
        {-0.5f, 0, 0.5f, 1, 2, 1, 5.0f / 3.0f},   // y = 2 - 4 x^2
        {1, 2, 3, 3, 5, 7, 10.0f},                // a straight line: 2 x + 1
        {6.5f, 7, 7.5f, 0.2f, 0.2f, 0.2f, 0.2f},  // constant over a level's width
    };
    for (const Caso& c : casos)
        EXPECT_FLOAT_EQ(area_parabola(c.x1, c.x2, c.x3, c.y1, c.y2, c.y3), c.esperado) << c.x1 << ".." << c.x3;
}

// [SECTION] matching cumulative histograms

// The rule as stated: from level 0 up, a level wins only when strictly
// nearer; distances as 16-bit numbers.
std::vector<int> iguala_a_mano(const uint16_t* H, const uint16_t* T, int n) {
    // A plain double loop that serves as reference for iguala_acumulados: for each H[i] it tries
    // every target, which costs n * n steps but assumes no order in either table.
    std::vector<int> t(n);
    for (int i = 0; i < n; ++i) {
        int j = 0;
        // The subtraction runs in long, so it cannot wrap. Two 16-bit values differ by at most
        // 65535, so the cast back loses nothing.
        auto mejor = static_cast<uint16_t>(std::labs(static_cast<long>(T[0]) - H[i]));
        for (int c = 1; c < n; ++c) {
            const auto d = static_cast<uint16_t>(std::labs(static_cast<long>(T[c]) - H[i]));
            // The strict comparison is what sends ties to the lower level. With targets 30, 30 and
            // 50 at levels 3, 4 and 5, a count of 40 is 10 away from all three and stays at 3.
            if (d < mejor) {
                mejor = d;
                j = c;
            }
        }
        t[i] = j;
    }
    return t;
}

TEST(IgualaAcumulados, NearestTargetTiesToTheLowerLevel) {
    // iguala_acumulados is given no length; the number of levels comes from the global COLORES.
    // Only the first 16 entries of the arrays are filled here, so nothing beyond them may be
    // compared.
    COLORES = 16;
    uint16_t T[256], H[256];
    for (int i = 0; i < 16; ++i) T[i] = static_cast<uint16_t>(10 * i);
    T[3] = T[4] = 30;   // a run of equal targets
    // 40 lies as far from the run 30, 30 as from 50: the run's first wins.
    const uint16_t h[16] = {0, 5, 15, 25, 30, 33, 35, 36, 200, 40, 45, 46, 95, 150, 151, 149};
    // The inputs deliberately do not rise: 200 comes before 40, so a search that only moved
    // forward from the previous match would fail. 95 lies midway between 90 and 100 and goes to
    // level 9, while 200 is above every target and takes the last level, 15.
    const int esperado[16] = {0, 0, 1, 2, 3, 3, 3, 3, 15, 3, 5, 5, 9, 15, 15, 15};
    for (int i = 0; i < 16; ++i) H[i] = h[i];
    int8_t t[256];
    iguala_acumulados(H, T, t);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], esperado[i]) << "H = " << h[i];
}

TEST(IgualaAcumulados, AgreesWithTheRuleOnRisingAndWrappedTargets) {
    // The seed is fixed, so a failing round comes back identically on the next run.
    std::mt19937 azar(7);
    for (int colores : {16, 256}) {
        COLORES = static_cast<int16_t>(colores);
        for (int vuelta = 0; vuelta < 200; ++vuelta) {
            uint16_t T[256], H[256];
            uint16_t t = 0, h = 0;
            for (int i = 0; i < colores; ++i) {
                // Small steps make runs of equal values; every tenth set of
                // targets wraps past 16 bits somewhere.
                t = static_cast<uint16_t>(t + azar() % (vuelta % 10 == 0 ? 40000 : 600));
                // With 256 levels these steps add up to about 64000 on average, so H too can pass
                // 65535 and start again from a small value.
                h = static_cast<uint16_t>(h + azar() % 500);
                T[i] = t;
                H[i] = h;
            }
            int8_t tabla_calculada[256];
            iguala_acumulados(H, T, tabla_calculada);
            const auto esperado = iguala_a_mano(H, T, colores);
            // The table's elements are int8_t, so levels from 128 up are stored as negative
            // numbers; the cast to uint8_t recovers the level before it is compared with an int.
            for (int i = 0; i < colores; ++i)
                ASSERT_EQ(static_cast<uint8_t>(tabla_calculada[i]), esperado[i]) << colores << " levels, round " << vuelta << ", level " << i;
        }
    }
}

// [SECTION] equalisation

class Ecualizar : public PorModo {};

TEST_P(Ecualizar, EveryLevelEquallyUsedGivesTheIdentity) {
    arranca_niveles(GetParam());
    Ranuras m;
    for (int k = 0; k < 64000; ++k) m.arriba[k] = static_cast<uint8_t>(k % COLORES);
    ecualizar1(&m.i1, &m.i2);
    for (int v = 0; v < COLORES; ++v) EXPECT_EQ(static_cast<uint8_t>(tabla[v]), v);
    EXPECT_EQ(m.abajo, m.arriba);
}

TEST_P(Ecualizar, RealPictureCumulativeWithinOneStepOfTheTarget) {
    arranca_niveles(GetParam());
    Ranuras m;
    m.arriba = paisaje();
    m.i1.buffer = m.arriba.data();
    const auto fuente = cuenta(m.arriba);
    ASSERT_GT(std::count_if(fuente.begin(), fuente.end(), [](int n) { return n > 0; }), 8) << "sample not loaded";
    ecualizar1(&m.i1, &m.i2);
    // Whole levels move, so a used level's cumulative count lies within one
    // step of its target (within half a step where a nearer one exists).
    const int q = 64000 / COLORES;
    const auto h = cuenta(m.abajo);
    int acumulado = 0;
    for (int j = 0; j < COLORES; ++j) {
        acumulado += h[j];
        if (h[j] == 0) continue;
        const int distancia = std::abs(acumulado - q * (j + 1));
        EXPECT_LE(distancia, acumulado < q / 2 ? q : q / 2) << "level " << j;
    }
    for (int v = 1; v < COLORES; ++v) EXPECT_LE(static_cast<uint8_t>(tabla[v - 1]), static_cast<uint8_t>(tabla[v]));
}

// The parameterised tests are registered under the prefix Modos/, so the plain TESTs named
// Ecualizar below form a separate suite and run once.
INSTANTIATE_TEST_SUITE_P(Modos, Ecualizar, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

TEST(Ecualizar, SmallSelectionsSpreadTheRemainderOverTheFirstLevels) {
    // 10 pixels over 16 levels: targets 0, 1, .. 10, 10, .. 10.
    struct Caso {
        std::vector<uint8_t> pixeles;
        std::vector<std::pair<int, int>> mapa;   // level -> new level
    };
    const Caso casos[] = {
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {{3, 10}}},
        {{2, 2, 2, 2, 2, 9, 9, 9, 9, 9}, {{2, 5}, {9, 10}}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 15}, {{0, 1}, {1, 2}, {8, 9}, {15, 10}}},
    };
    for (const Caso& c : casos) {
        arranca_niveles(Modo::C16);
        Ranuras m;
        for (size_t k = 0; k < c.pixeles.size(); ++k) m.arriba[50 * 320 + 100 + k] = c.pixeles[k];
        m.selecciona(100, 50, 110, 51);
        ecualizar1(&m.i1, &m.i2);
        for (auto [de, a] : c.mapa) EXPECT_EQ(tabla[de], a) << "level " << de;
    }
}

TEST(Ecualizar, WritesOnlyTheSelectionAndGivesTheDestinationTheSameOne) {
    arranca_niveles(Modo::C16);
    Ranuras m;
    for (int k = 0; k < 64000; ++k) m.arriba[k] = static_cast<uint8_t>(k % 16);
    m.selecciona(20, 30, 30, 40);
    ecualizar1(&m.i1, &m.i2);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool dentro = x >= 20 && x < 30 && y >= 30 && y < 40;
            const uint8_t v = m.abajo[y * 320 + x];
            if (dentro)
                ASSERT_EQ(v, static_cast<uint8_t>(tabla[m.arriba[y * 320 + x]])) << x << "," << y;
            else
                ASSERT_EQ(v, CLARO) << x << "," << y;
        }
    EXPECT_EQ(m.i2.x11, 36);
    EXPECT_EQ(m.i2.y11, 283);
    EXPECT_EQ(m.i2.x22, 46);
    EXPECT_EQ(m.i2.y22, 293);
    // The destination is shown at its place.
    EXPECT_EQ(getpixel(16 + 25, 253 + 35), static_cast<unsigned>(m.abajo[35 * 320 + 25]));
    EXPECT_EQ(getpixel(16 + 5, 253 + 5), CLARO);
}

// [SECTION] mean, deviation and entropy

TEST(Media, MeanAndPopulationDeviation) {
    arranca_niveles(Modo::C256);
    struct Caso {
        int tipo;   // 0 halves of 3 and 7, 1 the values 0 .. 99 in a 10 x 10 block
        int x1, y1, x2, y2;
        float media, desviacion;
    };
    // clang-format off
    const Caso casos[] = {
        // 64000 equal terms of 4 / 64000 summed in single precision fall
        // short of 4.
        {0, 0, 0, 320, 200, 5.0f, 1.9996322f},
        {0, 144, 0, 176, 32, 5.0f, 2.0f},   // 1024 terms of 2^-8: exact
        {0, 0, 0, 160, 200, 3.0f, 0.0f},
        {0, 150, 0, 170, 1, 5.0f, 2.0f},
        {1, 40, 60, 50, 70, 49.5f, 28.866070f},   // sqrt((100^2 - 1) / 12)
        {0, 10, 10, 10, 20, 0.0f, 0.0f},          // empty: no division by zero
    };
    // clang-format on
    for (const Caso& c : casos) {
        Ranuras m;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                m.arriba[y * 320 + x] = c.tipo == 0 ? (x < 160 ? 3 : 7)
                                                    : static_cast<uint8_t>((y - 60) * 10 + (x - 40));
        m.selecciona(c.x1, c.y1, c.x2, c.y2);
        float med = -1, desv = -1;
        media(m.i1, &med, &desv);
        EXPECT_FLOAT_EQ(med, c.media) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        EXPECT_FLOAT_EQ(desv, c.desviacion) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
}

// The deviation is the float sum, pixel by pixel in order, of the squared
// distances to the mean, as the coprocessor added them: bit for bit, over
// pictures of few and of many levels, whole and in parts.
TEST(Media, DeviationIsThePixelByPixelFloatSum) {
    arranca_niveles(Modo::C256);
    struct Caso {
        int niveles, x1, y1, x2, y2;
    };
    const Caso casos[] = {
        {16, 0, 0, 320, 200}, {256, 0, 0, 320, 200}, {64, 3, 5, 317, 199},
        {256, 100, 50, 101, 51}, {2, 0, 0, 320, 200}, {256, 7, 0, 29, 200},
    };
    uint32_t semilla = 7;
    for (const Caso& c : casos) {
        Ranuras m;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                semilla = semilla * 1103515245u + 12345u;
                const int v = (x / 3 + y / 2 + static_cast<int>(semilla >> 28)) % c.niveles;
                m.arriba[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)] = static_cast<uint8_t>(v);
            }
        m.selecciona(c.x1, c.y1, c.x2, c.y2);
        float med = -1, desv = -1;
        media(m.i1, &med, &desv);
        // The sums as written: one float rounding a pixel.
        float suma = 0.0f;
        for (int y = c.y1; y < c.y2; ++y)
            for (int x = c.x1; x < c.x2; ++x)
                suma = static_cast<float>(suma + static_cast<long double>(m.arriba[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)]));
        const auto cuenta = static_cast<float>((c.x2 - c.x1) * (c.y2 - c.y1));
        const auto esperada = static_cast<float>(suma / static_cast<long double>(cuenta));
        float d[256];
        for (int v = 0; v < 256; ++v) {
            const long double e = v - static_cast<long double>(esperada);
            d[v] = static_cast<float>(e * e / cuenta);
        }
        suma = 0.0f;
        for (int y = c.y1; y < c.y2; ++y)
            for (int x = c.x1; x < c.x2; ++x)
                suma = static_cast<float>(suma + static_cast<long double>(d[m.arriba[static_cast<size_t>(y) * 320 + static_cast<size_t>(x)]]));
        const auto desviada = static_cast<float>(std::sqrt(static_cast<long double>(suma)));
        auto bits = [](float f) {
            uint32_t b;
            std::memcpy(&b, &f, sizeof b);
            return b;
        };
        EXPECT_EQ(bits(med), bits(esperada)) << c.niveles << " " << c.x1;
        EXPECT_EQ(bits(desv), bits(desviada)) << c.niveles << " " << c.x1;
    }
}

TEST(Entropia, ShownOnTheMessageLine) {
    struct Caso {
        Modo modo;
        int otros;   // pixels of level 9 among level 2
        const char* texto;
    };
    const Caso casos[] = {
        {Modo::C16, 32000, "Entropia = 1.000000"},
        {Modo::C256, 32000, "Entropia = 1.000000"},
        {Modo::C16, 0, "Entropia = 0.000000"},
        // A share of 6 / 64000 is below 0.0001: only the big level counts.
        {Modo::C16, 6, "Entropia = 0.000135"},
    };
    for (const Caso& c : casos) {
        arranca_niveles(c.modo, "key x\n");
        Ranuras m;
        for (int k = 0; k < 64000; ++k) m.arriba[k] = k < c.otros ? 9 : 2;
        entropia(&m.i1);
        EXPECT_TRUE(en_mensaje(c.texto)) << c.texto;
        EXPECT_EQ(pc::machine().input().line_number(), 1u) << "waits for a key";
    }
}

// [SECTION] linear tables

// The level tables and the geometric ones share this truncation: a body
// that trusted the double (3 less 2^-62 is 3.0 there) or left the 32 bits
// to the processor (NaN, 1e30 and what rounds up to 2^31 come back as
// INT32_MIN) fails here.
TEST(Trunca, TowardZeroAcrossTheRangeSaturatedBeyondIt) {
    const std::pair<long double, int32_t> casos[] = {
        {2.5L, 2},
        {-2.5L, -2},
        {3.0L - 0x1p-62L, 2},
        {-(3.0L - 0x1p-62L), -2},
        {-(1.0L - 0x1p-64L), 0},
        {2147483648.0L - 0x1p-32L, INT32_MAX},
        {2147483646.0L + (1.0L - 0x1p-32L), 2147483646},
        {-2147483647.75L, -2147483647},
        {1e30L, INT32_MAX},
        {-1e30L, INT32_MIN},
        {std::numeric_limits<long double>::infinity(), INT32_MAX},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
    };
    for (auto [v, esperado] : casos) EXPECT_EQ(trunca(v), esperado) << v;
}

TEST(TablaLineal, TruncatedAndHeldInsideTheLevels) {
    struct Caso {
        int colores;
        float g, o;
        std::vector<std::pair<int, int>> mapa;
    };
    // Each entry is v * g + o, cut to an integer and limited to 0 .. COLORES - 1. For g = 0.5 and
    // o = 0.25, level 15 gives 7.75 and so 7; for g = -2 and o = 300, level 30 gives 240 and level
    // 150 gives 0. The gain of 1e30 reaches 255 only if the limit is applied before narrowing.
    const Caso casos[] = {
        {16, 1.0f, 2.0f, {{0, 2}, {12, 14}, {13, 15}, {14, 15}, {15, 15}}},
        {256, 1.0f, 2.0f, {{0, 2}, {253, 255}, {255, 255}}},
        {16, 1.0f, -3.5f, {{0, 0}, {3, 0}, {4, 0}, {5, 1}, {15, 11}}},   // -0.5 truncates to 0
        {16, 0.5f, 0.25f, {{0, 0}, {1, 0}, {3, 1}, {15, 7}}},
        {256, 1e30f, 0.0f, {{0, 0}, {1, 255}, {255, 255}}},              // no 16-bit wrap
        {256, -2.0f, 300.0f, {{0, 255}, {30, 240}, {150, 0}}},
    };
    for (const Caso& c : casos) {
        COLORES = static_cast<int16_t>(c.colores);
        int8_t t[256];
        tabla_lineal(c.g, c.o, t);
        for (auto [v, esperado] : c.mapa)
            EXPECT_EQ(static_cast<uint8_t>(t[v]), esperado) << c.colores << ": " << v << " * " << c.g << " + " << c.o;
    }
}

// Halves of 3 and 7: mean 5, deviation 2, stored in the record for the
// operations that read it.
class Lineal : public PorModo {
protected:
    void SetUp() override {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) m.arriba[y * 320 + x] = x < 160 ? 3 : 7;
        m.i1.media = 5.0f;
        m.i1.desvi = 2.0f;
    }
    // Level of the destination's left and right halves.
    std::pair<int, int> mitades() const { return {m.abajo[100 * 320 + 10], m.abajo[100 * 320 + 300]}; }
    Ranuras m;
};

TEST_P(Lineal, GainAndOffsetFromTheStoredStatistics) {
    struct Caso {
        const char* nombre;
        void (*op)(imagenes*, imagenes*);
        int izquierda, derecha;
    };
    const Caso casos[] = {
        {"brillo +2", [](imagenes* a, imagenes* b) { brillo(a, b, 7.0f); }, 5, 9},
        {"contrast x2", [](imagenes* a, imagenes* b) { contrast(a, b, 4.0f); }, 1, 9},
        {"varia", [](imagenes* a, imagenes* b) { varia(a, b, 6.0f, 4.0f); }, 2, 10},
        {"varia2", [](imagenes* a, imagenes* b) { varia2(a, b, 6.0f, 4.0f); }, 2, 10},
    };
    for (const Caso& c : casos) {
        arranca_niveles(GetParam());
        llena_pantalla(3);
        c.op(&m.i1, &m.i2);
        EXPECT_EQ(mitades(), std::make_pair(c.izquierda, c.derecha)) << c.nombre;
        // The destination's histogram panel, except for varia2.
        const bool panel = getpixel(350, 253) != 3u;
        EXPECT_EQ(panel, std::string(c.nombre) != "varia2") << c.nombre;
        EXPECT_EQ(getpixel(16 + 10, 253 + 100), static_cast<unsigned>(c.izquierda)) << c.nombre;
    }
}

TEST_P(Lineal, AjusteFromTheMeasuredAndTheTypedStatistics) {
    // Mean 5 + 2, the same deviation: every level 2 up, outside the selection
    // light grey. 32 x 32 pixels measure a deviation of exactly 2.
    arranca_niveles(GetParam(), "key 7\nkey enter\nkey 2\nkey enter\n");
    m.i1.media = m.i1.desvi = 0.0f;   // ajuste measures for itself
    m.selecciona(144, 0, 176, 32);
    ajuste(&m.i1, &m.i2);
    EXPECT_EQ(m.abajo[10 * 320 + 150], 5);
    EXPECT_EQ(m.abajo[10 * 320 + 170], 9);
    EXPECT_EQ(m.abajo[100 * 320 + 150], CLARO);
    EXPECT_EQ(m.abajo[100 * 320 + 10], CLARO);
    EXPECT_EQ(m.abajo[100 * 320 + 300], CLARO);
}

INSTANTIATE_TEST_SUITE_P(Modos, Lineal, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

// [SECTION] normalisation

TEST(ObjetivoNormal, FarMeanLeavesOnlyTheShortfallSpreadIn16BitSteps) {
    COLORES = 16;
    uint16_t T[256];
    for (int kind : {1, 2, 3}) {
        ASSERT_TRUE(objetivo_normal(kind, 1000.0f, 1.0f, 64000, T));
        // Nothing under the curve: dif = N, T[i] = ((i N) mod 65536) / 16,
        // which falls from level 1 on: 4096 - 96 i.
        EXPECT_EQ(T[0], 0) << kind;
        // For i from 1 on, i * 64000 mod 65536 is 65536 - 1536 i, and a sixteenth of that is 4096
        // - 96 i: 4000 at level 1 and 2656 at level 15.
        for (int i = 1; i < 16; ++i) EXPECT_EQ(T[i], 4096 - 96 * i) << "kind " << kind << " level " << i;
    }
}

TEST(ObjetivoNormal, ZeroDeviationHasNoGaussian) {
    COLORES = 16;
    uint16_t T[256];
    // The mean lies well inside the levels, so the zero deviation is the only reason for refusing.
    for (int kind : {1, 2, 3}) EXPECT_FALSE(objetivo_normal(kind, 7.5f, 0.0f, 64000, T)) << kind;
}

class Normalizar : public PorModo {};

// Typed mean and deviation; the result's statistics come out near them.
TEST_P(Normalizar, ResultHasTheRequestedMeanAndDeviation) {
    const bool c256 = GetParam() == Modo::C256;
    const std::string guion = c256 ? "key 1\nkey 2\nkey 8\nkey enter\nkey 4\nkey 0\nkey enter\n"
                                   : "key 7\nkey .\nkey 5\nkey enter\nkey 2\nkey .\nkey 5\nkey enter\n";
    const float media2 = c256 ? 128.0f : 7.5f, desvi2 = c256 ? 40.0f : 2.5f;
    const float tolerancia = c256 ? 3.0f : 0.6f;
    void (*const ops[])(imagenes*, imagenes*) = {normalizar, normalizar2, normalizar3};
    for (auto op : ops) {
        arranca_niveles(GetParam(), guion);
        Ranuras m;
        m.arriba = paisaje();
        m.i1.buffer = m.arriba.data();
        op(&m.i1, &m.i2);
        float med = 0, desv = 0;
        media(m.i2, &med, &desv);
        EXPECT_NEAR(med, media2, tolerancia);
        EXPECT_NEAR(desv, desvi2, tolerancia);
    }
}

TEST_P(Normalizar, TargetDialogGolden) {
    arranca_niveles(GetParam(), "snap objetivo.png\nkey 3\nkey enter\nkey 1\nkey enter\n");
    fondo_pon();
    Ranuras m;
    m.arriba = paisaje();
    m.i1.buffer = m.arriba.data();
    imagen_pon(m.i1, 1);
    normalizar(&m.i1, &m.i2);
    compara_golden(lee_snap((carpeta_.ruta() / "objetivo.png").string()), "objetivo_" + nombre(GetParam()) + ".png", __FILE__);
}

INSTANTIATE_TEST_SUITE_P(Modos, Normalizar, ::testing::Values(Modo::C16, Modo::C256), nombre_modo);

// [SECTION] refusals

TEST(Rechazos, NothingUndefinedReachesTheDestination) {
    struct Caso {
        const char* nombre;
        bool vacia;       // empty selection
        bool uniforme;    // the picture is one level
        const char* guion;
        void (*op)(imagenes*, imagenes*);
        const char* texto;
    };
    const Caso casos[] = {
        {"ecualizar1", true, false, "key x\n", ecualizar1, kSeleccionVacia},
        {"entropia", true, false, "key x\n", [](imagenes* a, imagenes*) { entropia(a); }, kSeleccionVacia},
        {"normalizar", true, false, "key x\n", normalizar, kSeleccionVacia},
        {"ajuste", true, false, "key x\n", ajuste, kSeleccionVacia},
        {"brillo", true, false, "key x\n", [](imagenes* a, imagenes* b) { brillo(a, b, 3.0f); }, kSeleccionVacia},
        {"normalizar2 s 0", false, false, "key 5\nkey enter\nkey 0\nkey enter\nkey x\n", normalizar2,
         kDesviacionPedidaNula},
        {"normalizar3 cancelled", false, false, "key esc\nkey esc\nkey x\n", normalizar3, kDesviacionPedidaNula},
        {"ajuste uniform", false, true, "key 5\nkey enter\nkey 2\nkey enter\nkey x\n", ajuste, kDesviacionNula},
        {"contrast desvi 0", false, false, "key x\n", [](imagenes* a, imagenes* b) { contrast(a, b, 2.0f); },
         kDesviacionNula},
        {"varia desvi 0", false, false, "key x\n", [](imagenes* a, imagenes* b) { varia(a, b, 2.0f, 2.0f); },
         kDesviacionNula},
    };
    for (const Caso& c : casos) {
        arranca_niveles(Modo::C16, c.guion);
        Ranuras m;
        for (int k = 0; k < 64000; ++k) m.arriba[k] = c.uniforme ? 4 : static_cast<uint8_t>(k % 16);
        for (auto& v : m.abajo) v = 11;
        if (c.vacia) m.selecciona(30, 30, 30, 60);
        c.op(&m.i1, &m.i2);
        EXPECT_TRUE(en_mensaje(c.texto)) << c.nombre;
        EXPECT_EQ(cuenta(m.abajo)[11], 64000) << c.nombre << ": destination changed";
        EXPECT_EQ(pc::machine().input().line_number(),
                  static_cast<size_t>(std::count(c.guion, c.guion + std::strlen(c.guion), '\n')))
            << c.nombre << ": the message waits for a key";
    }
}

// [SECTION] exhausted memory

struct OperacionFatal {
    void (*op)(imagenes*, imagenes*);
    const char* guion;
    // Matched as a regular expression against the error output. The $ after "normalizar" stops the
    // messages of normalizar 2 and normalizar3 from passing for it.
    const char* texto;
};

// EXPECT_EXIT runs each operation in a child process, so neither the exit with code 255 nor the
// small heap reaches the other tests. The normalizar scripts answer the dialog first, because the
// copy is only reserved after it.
TEST(SinMemoria, CopyOfTheSelectionIsFatal) {
    const OperacionFatal casos[] = {
        {ecualizar1, "", "Error, No hay memoria al reservar en ecualizar"},
        {[](imagenes* a, imagenes*) { entropia(a); }, "", "Error, No hay memoria al reservar en ecualizar"},
        {normalizar, "key 7\nkey enter\nkey 2\nkey enter\n", "Error, No hay memoria al reservar en normalizar$"},
        {normalizar2, "key 7\nkey enter\nkey 2\nkey enter\n", "Error, No hay memoria al reservar en normalizar 2"},
        {normalizar3, "key 7\nkey enter\nkey 2\nkey enter\n", "Error, No hay memoria al reservar en normalizar3"},
    };
    // Room for the dialog's windows and fields, not for the copy.
    for (const OperacionFatal& c : casos)
        EXPECT_EXIT(con_poca_memoria(40000, c.guion, c.op), ::testing::ExitedWithCode(255), c.texto);
}

}  // namespace
