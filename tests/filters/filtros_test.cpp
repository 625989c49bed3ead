/*
 * Checks the means weighted by a kernel (square, separable and with a threshold) and the routines
 * that size and fill Gaussian kernels. Fixed cases pin down rounding, clamping, borders and
 * refusals; after them, random pictures, selections and kernels go through each filter and through
 * its plain form in literal, and every byte must agree, with the vector forms on and off. A square
 * kernel is a flat array of side times side weights, row by row, and a separable one is two arrays
 * of one side each. The destination vector is read directly after the call, since its record only
 * points to it.
 */
#include "filters/filtros.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "comun.h"
#include "levels/normali.h"
#include "literal.h"
#include "platform/bgi.h"
#include "platform/machine.h"

using namespace filtros_test;

namespace {

const Modo kModos[] = {Modo::C16, Modo::C256};

// A 3 x 3 kernel with w in the centre.
std::vector<float> centro(float w) {
    std::vector<float> k(9, 0.0f);
    // Index 4 is row 1, column 1. With zeros around it the sum is the pixel times w, which makes
    // the expected value easy to set.
    k[4] = w;
    return k;
}

// [SECTION] rounding, borders and levels

TEST(MediaKernel, WritesOnlyWhereTheWindowFitsAndRestoresTheScreen) {
    Carpeta carpeta;
    for (Modo modo : kModos) {
        arranca(en_dialogo(modo));
        // An uneven background makes any pixel the progress window fails to give back show up in
        // the comparison.
        fondo_variado();
        const pc::Frame antes = pantalla();
        Imagen src(64000, 3), dst(64000, 0);
        imagenes i1 = registro(src), i2 = registro(dst);
        const auto k = centro(2.0f);
        filtro_media(i1, &i2, k.data(), 3);
        EXPECT_EQ(i2.activa, 1);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // A window of 3 reaches one pixel each way, so it fits in rows 1 to 198 and
                // columns 1 to 318. There the centre weight gives 3 * 2 = 6; elsewhere the CLARO
                // fill stays, although dst began at 0.
                const bool dentro = y >= 1 && y <= 198 && x >= 1 && x <= 318;
                ASSERT_EQ(dst[y * 320 + x], dentro ? 6 : CLARO) << x << "," << y;
            }
        // All back but the message line, which shows the time taken.
        EXPECT_EQ(cambios(antes, pantalla()), (Caja{15, 464, 566, 471}));
    }
}

// The three means through a kernel that gives the sum s = v * w at every
// pixel of a uniform picture of v.
struct Redondeo {
    int v;
    float w;
    // The result is floor(s + 0.5) held between 0 and the top level. For -3.2 that is -3, which
    // would be 253 if cut to a byte, and must be 0. For 256.2 it is 256, which would be cut to 0,
    // and must be 15 or 255 by mode.
    int en16, en256;
};
// clang-format off
const Redondeo kRedondeos[] = {
    {5, 0.5f, 3, 3},         // 2.5
    {1, 2.4999f, 2, 2},
    {1, -0.5f, 0, 0},        // floor(0) = 0
    {1, -3.2f, 0, 0},        // below the levels: 0, never 253
    {1, 256.2f, 15, 255},    // above: the top level, never 0
    {17, 1.0f, 15, 17},
    {9, 1.0f / 3, 3, 3},
};
// clang-format on

TEST(MediaKernel, RoundsHalfUpAndKeepsResultsWithinTheLevels) {
    Carpeta carpeta;
    const int umbral_alto = 1 << 30;   // every pixel near enough: the mean
    using Filtro = std::function<void(imagenes, imagenes*, float)>;
    // The vector returned by centro is a temporary that lives until the end of the whole call
    // expression, so its data pointer stays valid while the filter runs.
    const std::pair<const char*, Filtro> filtros[] = {
        {"media", [](imagenes a, imagenes* b, float w) { filtro_media(a, b, centro(w).data(), 3); }},
        {"separada",
         [](imagenes a, imagenes* b, float w) {
             // All of w sits in the horizontal pass. The vertical pass multiplies already rounded
             // bytes by 1, so it adds no second rounding and the same table serves all three
             // filters.
             const float kh[3] = {0, w, 0}, kv[3] = {0, 1, 0};
             filtro_media_separada(a, b, kh, kv, 3);
         }},
        {"umbral", [&](imagenes a, imagenes* b, float w) { filtro_media_umbral(a, b, 2, umbral_alto, centro(w).data(), 3); }},
    };
    for (Modo modo : kModos) {
        arranca(en_dialogo(modo));
        for (const auto& [nombre, filtro] : filtros)
            for (const Redondeo& c : kRedondeos) {
                Imagen src(64000, static_cast<uint8_t>(c.v)), dst(64000);
                imagenes i1 = registro(src), i2 = registro(dst);
                filtro(i1, &i2, c.w);
                EXPECT_EQ(dst[100 * 320 + 100], modo == Modo::C16 ? c.en16 : c.en256)
                    << nombre << " " << c.v << " x " << c.w << " in " << prueba::nombre(modo);
            }
    }
}

TEST(MediaKernel, SelectionNoWiderThanTheWindowComputesNothing) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C16));
    Imagen src(64000, 3), dst(64000, 9);
    const std::vector<float> k(9, 0.04f);
    // Two columns, then two rows, and an empty selection: a window of 3 fits in none of them.
    for (Rect r : {Rect{10, 10, 12, 100}, Rect{10, 10, 200, 12}, Rect{50, 50, 50, 50}}) {
        imagenes i1 = registro(src, r), i2 = registro(dst);
        filtro_media(i1, &i2, k.data(), 3);
        EXPECT_EQ(dst, Imagen(64000, CLARO));
        filtro_media_umbral(i1, &i2, 1, 0, k.data(), 3);
        EXPECT_EQ(dst, Imagen(64000, CLARO));
        // The second pass still runs down the columns of a narrow band:
        // CLARO times the vertical weights, 7 * 0.12.
        filtro_media_separada(i1, &i2, k.data(), k.data(), 3);
        // The 2 x 90 band gives 2 * 88 = 176 pixels, as the vertical window loses one row at each
        // end. The 190 x 2 band gives none, and max keeps the -2 of the empty selection from
        // making the height negative.
        EXPECT_EQ(std::count(dst.begin(), dst.end(), 1), (r.X2 - r.X1) * std::max(0, r.Y2 - r.Y1 - 2));
        EXPECT_EQ(std::count(dst.begin(), dst.end(), CLARO) + std::count(dst.begin(), dst.end(), 1), 64000);
    }
}

// [SECTION] the threshold and separable means

TEST(Umbral, NoiseTakesTheMeanWhereThePixelIsFarEdgesWhereItIsNear) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C16));
    Imagen src(64000, 8);
    src[100 * 320 + 100] = 15;   // the window mean around it is 79 / 9 = 8.78
    const std::vector<float> k(9, 1.0f / 9);
    struct Caso {
        // Kind 1 replaces a pixel further than the threshold from the mean, kind 2 one that is
        // near it, and any other kind computes nothing, so the CLARO fill stays.
        int tipo, umbral, impulso, vecino, lejano;
    };
    // The mean 8.78 is written as 9. The impulse counts as a whole 6 away from it, not 6.22, or a
    // threshold of 6 would replace it too. The neighbour at (101, 101) has the impulse in its
    // window, so its mean is also 9 and it is 1 away: kind 1 keeps its 8, kind 2 writes 9.
    const Caso casos[] = {
        {1, 3, 9, 8, 8},      // the impulse is 6 away: it takes the mean
        {1, 6, 15, 8, 8},     // not more than 6 away: kept
        {2, 3, 15, 9, 8},     // edges: the impulse stays, its neighbours take the mean
        {3, 3, CLARO, CLARO, CLARO},
    };
    for (const Caso& c : casos) {
        Imagen dst(64000);
        imagenes i1 = registro(src), i2 = registro(dst);
        filtro_media_umbral(i1, &i2, c.tipo, c.umbral, k.data(), 3);
        EXPECT_EQ(dst[100 * 320 + 100], c.impulso) << c.tipo << " " << c.umbral;
        EXPECT_EQ(dst[101 * 320 + 101], c.vecino) << c.tipo << " " << c.umbral;
        EXPECT_EQ(dst[10 * 320 + 10], c.lejano) << c.tipo << " " << c.umbral;
    }
}

TEST(Umbral, ReadsTheFirstNineWeightsAsThreeByThree) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C256));
    std::mt19937 g(7);
    Imagen src = aleatoria(g, 256), a(64000), b(64000);
    std::vector<float> k5(25);
    // Weights from -0.1 to 0.2 that change from one index to the next, so reading the nine from a
    // 5 x 5 layout instead of the first nine would give another picture.
    for (int i = 0; i < 25; ++i) k5[i] = static_cast<float>(i % 7) / 20.0f - 0.1f;
    const std::vector<float> k3(k5.begin(), k5.begin() + 9);
    imagenes i1 = registro(src), ia = registro(a), ib = registro(b);
    filtro_media_umbral(i1, &ia, 1, 10, k5.data(), 5);
    filtro_media_umbral(i1, &ib, 1, 10, k3.data(), 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], CLARO);
    // The seed is fixed, so this pixel cannot come out equal to CLARO by chance on one run and not
    // on another.
    EXPECT_NE(a[1 * 320 + 1], CLARO);   // computed from row 1, not 2
}

TEST(Separada, TheSquareKernelWhereTheFirstPassGivesWholeBytes) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C256));
    std::mt19937 g(3);
    Imagen src(64000), a(64000), b(64000);
    // With pixels 4a, 4b and 4c the row sum is a + 2b + c, at most 252. The first pass then rounds
    // nothing away, which is the condition for two passes to equal one square kernel.
    for (auto& v : src) v = static_cast<uint8_t>(4 * (g() % 64));   // rows of quarters sum whole
    const float kh[3] = {0.25f, 0.5f, 0.25f}, kv[3] = {0.5f, 0.25f, 0.25f};
    std::vector<float> k(9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) k[r * 3 + c] = kv[r] * kh[c];
    // The products of these weights are powers of two, exact in a float, so the comparison can ask
    // for equal bytes and not nearly equal ones.
    imagenes i1 = registro(src), ia = registro(a), ib = registro(b);
    filtro_media_separada(i1, &ia, kh, kv, 3);
    filtro_media(i1, &ib, k.data(), 3);
    for (int y = 1; y < 199; ++y) {
        for (int x = 1; x < 319; ++x) ASSERT_EQ(a[y * 320 + x], b[y * 320 + x]) << x << "," << y;
        // The side columns: the vertical weights over CLARO (252 * 1).
        ASSERT_EQ(a[y * 320], CLARO);
        ASSERT_EQ(a[y * 320 + 319], CLARO);
    }
}

// [SECTION] Gaussian kernels

TEST(Gauss, SizeFollowsTheDeviation) {
    struct Caso {
        float desvi;
        // The size is the side of the kernel, odd wherever it is not 0. A size of 0 means refused:
        // an unknown kind, a deviation of 0, or one that asks for a kernel that is too wide. For
        // kind 1 the deviations 2 and -2 give the same 15.
        int tipo, tam;
    };
    const Caso casos[] = {{0.5f, 1, 5}, {0.5f, 2, 5}, {1, 1, 9},    {1, 2, 9},     {2, 1, 15},
                          {2, 2, 13},   {5, 1, 31},   {5, 2, 21},   {12.7f, 2, 1}, {-2, 1, 15},
                          {1, 0, 0},    {1, 3, 0},    {0, 1, 0},    {100, 1, 0},   {1000, 1, 1}};
    for (const Caso& c : casos) EXPECT_EQ(tam_gauss(c.desvi, c.tipo), c.tam) << c.desvi << " " << c.tipo;
}

TEST(Gauss, FillsSymmetricWeightsThatAddUpToAboutOne) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C16));
    // 5 makes the 441 weights of a 21 x 21 kernel.
    for (float desvi : {1.0f, 2.0f, 5.0f, 12.7f})
        for (int tipo : {1, 2}) {
            const int t = tam_gauss(desvi, tipo);
            ASSERT_GT(t, 0);
            // Kind 1 is a single row of t weights, kind 2 a square of t * t: a deviation of 2
            // gives 15 weights for the first and 13 * 13 = 169 for the second.
            const int n = tipo == 1 ? t : t * t;
            // One element more than the kernel, holding a value no weight can have; if it changes,
            // the fill ran past the end. The sums and maximum below stop before it.
            std::vector<float> arr(n + 1, -1.0f);
            int tam = 0;
            rellena_gauss(arr.data(), &tam, desvi, tipo);
            ASSERT_EQ(tam, t);
            EXPECT_EQ(arr[n], -1.0f) << "wrote past the kernel";
            for (int i = 0; i < n; ++i) EXPECT_EQ(arr[i], arr[n - 1 - i]) << desvi << " " << tipo << " " << i;
            const float centro = arr[n / 2];
            EXPECT_EQ(*std::max_element(arr.begin(), arr.end() - 1), centro);
            const double total = std::accumulate(arr.begin(), arr.end() - 1, 0.0);
            // The total is checked only for the narrower deviations. At 12.7 kind 2 has a single
            // weight of about 0.001, far from a total of 1.
            if (desvi <= 2) {
                EXPECT_NEAR(total, 1.0, 0.02) << desvi << " " << tipo;
            }
        }
    // The density at the grid point, and the two trapezoids around it.
    std::vector<float> arr(81);
    int tam = 0;
    rellena_gauss(arr.data(), &tam, 1.0f, 2);
    // In the 9 x 9 kernel the centre is row 4, column 4, so this weight is one step to its right:
    // the density at (1, 0), compared exactly.
    EXPECT_EQ(arr[4 * 9 + 5], normal3d(0, 1, 1, 0));
    rellena_gauss(arr.data(), &tam, 1.0f, 1);
    // Kind 1 integrates over the width of the pixel. Two trapezoids 0.5 wide add up to 0.5 *
    // (f(-0.5) + f(0)) / 2 + 0.5 * (f(0) + f(0.5)) / 2, which is the quarter sum used here.
    EXPECT_NEAR(arr[4], (normal2(0, 1, -0.5f) + 2 * normal2(0, 1, 0) + normal2(0, 1, 0.5f)) / 4, 1e-7);
    // A deviation of 12.7: one weight of about 0.00099, and a picture that
    // becomes almost all 0.
    rellena_gauss(arr.data(), &tam, 12.7f, 2);
    EXPECT_EQ(tam, 1);
    EXPECT_NEAR(arr[0], 1 / (2 * std::numbers::pi * 12.7 * 12.7), 1e-7);
    Imagen src(64000, 15), dst(64000);
    imagenes i1 = registro(src), i2 = registro(dst);
    filtro_media(i1, &i2, arr.data(), tam);
    // 15 * 0.00099 is about 0.015 and rounds to 0. A window of 1 fits at every pixel, so no CLARO
    // border is left either.
    EXPECT_EQ(dst, Imagen(64000, 0));
}

TEST(Gauss, KernelsWiderThanThePictureAreRefused) {
    Carpeta carpeta;
    // One key for each of the two refusals, which wait for it. The unknown kind further down gets
    // none, so a message there would find no key left in the script.
    arranca(en_dialogo(Modo::C16, "key x\nkey x\n"));
    std::vector<float> arr(4, -1.0f);
    for (float desvi : {100.0f, 0.0f}) {
        int tam = 7;
        rellena_gauss(arr.data(), &tam, desvi, 1);
        // A refusal leaves both outputs as they were, so a caller cannot tell it from the size
        // alone if that was already set.
        EXPECT_EQ(tam, 7);
        EXPECT_EQ(arr, std::vector<float>(4, -1.0f));
    }
    // Another kind writes nothing and says nothing.
    int tam = 7;
    rellena_gauss(arr.data(), &tam, 1, 3);
    EXPECT_EQ(tam, 7);
    EXPECT_EQ(arr, std::vector<float>(4, -1.0f));
}

TEST(Gauss, TwoDimensionalDensity) {
    // At (0, 0) the density is at its peak, 1 / (2 * pi), whatever the first argument: the 5 does
    // not move it.
    EXPECT_FLOAT_EQ(normal3d(5, 1, 0, 0), static_cast<float>(1 / (2 * std::numbers::pi)));
    // The point (1, 2) has a squared distance of 5 and the deviation 2 a variance of 4: the
    // exponent is -5 / (2 * 4) and the divisor 2 * pi * 4.
    EXPECT_FLOAT_EQ(normal3d(0, 2, 1, 2), static_cast<float>(std::exp(-5.0 / 8) / (8 * std::numbers::pi)));
    EXPECT_EQ(normal3d(0, 2, 1, 2), normal3d(0, 2, -2, 1));
}

// [SECTION] the fast forms against the plain ones

struct Forma {
    const char* filtro;
    int k;
};

// Draws one of four sorts of kernel, as each stresses the arithmetic differently. The negative
// weights of the second and third sort push sums below 0 and the larger ones past the top level,
// so clamping is exercised as well.
std::vector<float> kernel_aleatorio(std::mt19937& g, int n) {
    std::vector<float> k(n);
    switch (g() % 4) {
        case 0: std::fill(k.begin(), k.end(), 1.0f / static_cast<float>(n)); break;
        case 1:   // typed on the keypad: a few digits
            // Values from -0.4 to 1.599 in steps of a thousandth.
            for (auto& w : k) w = static_cast<float>(g() % 2000) / 1000.0f - 0.4f;
            break;
        case 2:
            for (auto& w : k) w = std::uniform_real_distribution<float>(-1, 1)(g);
            break;
        default:   // weights far apart: the per-pixel form's sums
            // A float cannot hold 0.7 + 1e-30 as anything but 0.7, so small weights vanish beside
            // large ones. The factor from 0 to 4 also gives some zero weights.
            for (auto& w : k) w = (g() % 2 ? 1e-30f : 0.7f) * static_cast<float>(g() % 5);
    }
    return k;
}

class RapidaKernel : public ::testing::TestWithParam<Forma> {
protected:
    Carpeta carpeta_;

    // `pruebas` pictures and selections a mode, vectors on or off.
    void compara(int pruebas, bool vectores) {
        // Filter, picture, selection and weights all come from one generator seeded by the side,
        // so the order of the draws is part of each case. The top level is read inside the lambda,
        // after the machine has started in the mode under test.
        const Forma f = GetParam();
        const std::string nombre = f.filtro;
        en_modos(pruebas, vectores, static_cast<unsigned>(f.k * 131), [&](std::mt19937& g, Modo modo, int prueba) {
            // All three filters first fill the destination with CLARO, so a 1 left over in dst
            // would show a pixel that fill missed.
            Imagen src = aleatoria(g, COLORES), dst(64000, 1);
            const Rect r = seleccion(g);
            imagenes i1 = registro(src, r), i2 = registro(dst);
            Imagen esperada;
            if (nombre == "media") {
                const auto k = kernel_aleatorio(g, f.k * f.k);
                filtro_media(i1, &i2, k.data(), f.k);
                esperada = literal::media(src, r, k.data(), f.k, tope(), CLARO);
            } else if (nombre == "separada") {
                const auto kh = kernel_aleatorio(g, f.k), kv = kernel_aleatorio(g, f.k);
                filtro_media_separada(i1, &i2, kh.data(), kv.data(), f.k);
                esperada = literal::separada(src, r, kh.data(), kv.data(), f.k, tope(), CLARO);
            } else {
                // Nine weights whatever the side, since this filter reads just the first nine. The
                // thresholds 0 to 19 go past the 15 levels of difference possible in 16 colours,
                // so there both outcomes of the test occur.
                const auto k = kernel_aleatorio(g, 9);
                const int tipo = 1 + static_cast<int>(g() % 2), u = static_cast<int>(g() % 20);
                filtro_media_umbral(i1, &i2, tipo, u, k.data(), f.k);
                esperada = literal::umbral(src, r, tipo, u, k.data(), tope(), CLARO);
            }
            ASSERT_EQ(dst, esperada) << nombre << " " << f.k << " in " << prueba::nombre(modo) << ", picture "
                                     << prueba;
        });
    }
};

TEST_P(RapidaKernel, SamePixelsAsThePlainForm) { compara(50, true); }
// Same seeds as the vector run: its first eight pictures in each mode, without the vector forms.
TEST_P(RapidaKernel, SamePixelsWithoutVectors) { compara(8, false); }

INSTANTIATE_TEST_SUITE_P(Kernels, RapidaKernel,
                         ::testing::Values(Forma{"media", 3}, Forma{"media", 4}, Forma{"media", 5}, Forma{"media", 11},
                                           Forma{"separada", 3}, Forma{"separada", 5}, Forma{"separada", 11},
                                           Forma{"separada", 31}, Forma{"umbral", 3}),
                         [](const ::testing::TestParamInfo<Forma>& i) {
                             return std::string(i.param.filtro) + std::to_string(i.param.k);
                         });

// [SECTION] out of memory

TEST(MediaKernel, OutOfMemoryIsFatal) {
    struct Caso {
        const char* mensaje;
        unsigned long heap;
        std::function<void(imagenes, imagenes*)> llamada;
    };
    // Static, so the lambdas can use it without capturing it, and zero from the start.
    static float k[121];
    // A heap of 10 bytes fails at once. The separable mean gets 30000, still less than the 64000
    // bytes of a whole picture, and must stop with its own message as well.
    const Caso casos[] = {
        {"Error, No hay memoria al reservar filtro_media", 10, [](imagenes a, imagenes* b) { filtro_media(a, b, k, 3); }},
        {"Error, No hay memoria al reservar filtro_media_separada", 30000,
         [](imagenes a, imagenes* b) { filtro_media_separada(a, b, k, k, 3); }},
        {"Error, No hay memoria al reservar filtro_media_separada", 10,
         [](imagenes a, imagenes* b) { filtro_media_umbral(a, b, 1, 1, k, 3); }},
    };
    for (const Caso& c : casos) EXPECT_EXIT(con_heap(c.heap, c.llamada), ::testing::ExitedWithCode(255), c.mensaje);
}

}  // namespace
