/*
 * Checks the three kinds of noise in two ways. On flat pictures it counts the pixels of each level
 * against figures worked by hand. On random and nearly full pictures it runs the noise and a plain
 * form from literal.h on equal copies and compares them pixel by pixel. The contamina helpers
 * choose the noise, so one table can drive them all. The mode must be started before any noise is
 * applied, since the highest level depends on it, and the test that switches the vector path off
 * puts the shared flag back at its end.
 */
#include "filters/ruido.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "comun.h"
#include "literal.h"

using namespace filtros_test;

namespace {

// 10000 pixels, so a cantidad of 10 per cent asks for 1000.
constexpr Rect k100{50, 40, 150, 140};   // 100 x 100

// A level without pixels gets no entry, so comparing the whole map also catches levels that should
// not appear.
std::map<int, int> cuenta(const Imagen& p) {
    std::map<int, int> c;
    for (uint8_t v : p) ++c[v];
    return c;
}

enum Clase { Unif0n, UnifNn, Gauss };

// Only the Gaussian noise uses sigma; the uniform cases pass 0.
void contamina(Clase clase, imagenes* i, int n, int forma, int cantidad, float sigma) {
    if (clase == Unif0n) ruido_unif_0n(i, n, forma, cantidad);
    if (clase == UnifNn) ruido_unif_nn(i, n, forma, cantidad);
    if (clase == Gauss) ruido_gaussiano(i, n, forma, cantidad, sigma);
}

void contamina(Clase clase, Imagen& pic, Rect r, int n, int forma, int cantidad, float sigma) {
    imagenes i = registro(pic, r);
    contamina(clase, &i, n, forma, cantidad, sigma);
}

struct Caso {
    const char* que;
    Modo modo;
    Clase clase;
    // The picture is filled with base. The levels run from 0 to n, or from -n to n for UnifNn and
    // Gauss; forma 0 replaces the pixel with the level, 1 adds the level to it, and cantidad is a
    // percentage of r.
    int base, n, forma, cantidad;
    float sigma;
    Rect r;
    std::map<int, int> esperado;   // value -> pixels, over the whole picture
};

TEST(Ruido, PixelsOfEachLevel) {
    Carpeta carpeta;
    // Uniform noise gives each level the whole part of total / levels and drops the rest: with n =
    // 4, UnifNn has nine levels, 1000 / 9 = 111, and 999 pixels change. Results beyond the range
    // pile up at its ends: for 2 - 5, levels -5 to -2 all give 0, so 4 x 90 = 360.
    const Caso casos[] = {
        {"1000 pixels, 200 a level", Modo::C16, Unif0n, 9, 4, 0, 10, 0, k100,
         {{0, 200}, {1, 200}, {2, 200}, {3, 200}, {4, 200}, {9, 63000}}},
        {"111 a level, 999 in all", Modo::C16, UnifNn, 8, 4, 1, 10, 0, k100,
         {{4, 111}, {5, 111}, {6, 111}, {7, 111}, {8, 64000 - 888}, {9, 111}, {10, 111}, {11, 111}, {12, 111}}},
        {"negative levels replace with 0", Modo::C16, UnifNn, 9, 4, 0, 10, 0, k100,
         {{0, 555}, {1, 111}, {2, 111}, {3, 111}, {4, 111}, {9, 64000 - 999}}},
        {"Gaussian shares 55 243 400 243 55", Modo::C16, Gauss, 8, 2, 1, 10, 1, k100,
         {{6, 55}, {7, 243}, {8, 64000 - 596}, {9, 243}, {10, 55}}},
        {"Gaussian, replacing", Modo::C16, Gauss, 9, 2, 0, 10, 1, k100, {{0, 698}, {1, 243}, {2, 55}, {9, 64000 - 996}}},
        {"level 0 replacing", Modo::C16, Unif0n, 9, 0, 0, 10, 0, k100, {{0, 1000}, {9, 63000}}},
        {"level 0 added", Modo::C256, Unif0n, 200, 0, 1, 10, 0, k100, {{200, 64000}}},
        {"nothing to contaminate", Modo::C16, Gauss, 9, 3, 1, 0, 1, k100, {{9, 64000}}},
        {"14 + 3 stays 15", Modo::C16, Unif0n, 14, 3, 1, 10, 0, k100, {{14, 64000 - 750}, {15, 750}}},
        {"2 - 5 stays 0", Modo::C16, UnifNn, 2, 5, 1, 10, 0, k100,
         {{0, 360}, {1, 90}, {2, 64000 - 900}, {3, 90}, {4, 90}, {5, 90}, {6, 90}, {7, 90}}},
        {"16 levels: 16 and more replace with 15", Modo::C16, Unif0n, 9, 17, 0, 10, 0, k100,
         {{0, 55}, {1, 55}, {2, 55}, {3, 55}, {4, 55}, {5, 55}, {6, 55}, {7, 55}, {8, 55},
          {9, 64000 - 990 + 55}, {10, 55}, {11, 55}, {12, 55}, {13, 55}, {14, 55}, {15, 165}}},
        {"200 + 1 is 201 in 256 colours", Modo::C256, Unif0n, 200, 1, 1, 10, 0, k100, {{200, 64000 - 500}, {201, 500}}},
        {"250 + 10 stays 255", Modo::C256, Unif0n, 250, 10, 1, 100, 0, kTodo,
         {{250, 5820}, {251, 5818}, {252, 5818}, {253, 5818}, {254, 5818}, {255, 6 * 5818}}},
        {"256 colours replace with any level", Modo::C256, Unif0n, 9, 20, 0, 10, 0, k100,
         [] {
             std::map<int, int> m;
             // 21 levels of 47 pixels change 987. Level 9 equals the base, so its 47 are added to
             // the pixels left alone.
             for (int v = 0; v <= 20; ++v) m[v] = 47;
             m[9] += 64000 - 987;
             return m;
         }()},
        // More than there are positions: every position, once.
        {"200 per cent", Modo::C16, Unif0n, 9, 0, 0, 200, 0, kTodo, {{0, 64000}}},
        // The shares of a narrow bell, 797 107 107 of 1000, add up to more
        // than the total: cut to 788 105 105, the rest to the largest remainders.
        {"narrow bell", Modo::C16, Gauss, 8, 2, 1, 10, 0.5f, k100, {{7, 106}, {8, 64000 - 212}, {9, 106}}},
        // A share beyond the total: all of it at level 0, nothing wraps.
        {"needle bell", Modo::C16, Gauss, 8, 3, 0, 10, 0.05f, k100, {{0, 1000}, {8, 63000}}},
        {"no levels", Modo::C16, Unif0n, 9, -1, 0, 10, 0, k100, {{9, 64000}}},
    };
    for (const Caso& c : casos) {
        arranca(en_dialogo(c.modo));
        Imagen pic(64000, static_cast<uint8_t>(c.base));
        contamina(c.clase, pic, c.r, c.n, c.forma, c.cantidad, c.sigma);
        EXPECT_EQ(cuenta(pic), c.esperado) << c.que;
    }
}

// The positions come from the generator seeded from the clock at each
// level, as the plain form draws them.
TEST(Ruido, SamePixelsAsThePlainForm) {
    Carpeta carpeta;
    for (Modo modo : {Modo::C16, Modo::C256}) {
        arranca(en_dialogo(modo));
        // Fixed seeds make a failure repeatable, and a different one per mode varies the pictures.
        std::mt19937 g(modo == Modo::C16 ? 21 : 22);
        for (int prueba = 0; prueba < 50; ++prueba)
            for (Clase clase : {Unif0n, UnifNn, Gauss}) {
                // The copy is taken before the noise, so both forms start from the same pixels.
                Imagen pic = aleatoria(g, COLORES), esperada = pic;
                const Rect r = seleccion(g);
                // n runs from 0 to 8, forma from 0 to 2 and cantidad from 0 to 30 per cent. The
                // declarators are evaluated from left to right, so the drawn sequence is fixed.
                const int n = static_cast<int>(g() % 9), forma = static_cast<int>(g() % 3),
                          cantidad = static_cast<int>(g() % 31);
                // From 0.8 to 4.7, which keeps clear of the narrow bells that have their own rows
                // above.
                const float sigma = 0.8f + static_cast<float>(g() % 40) / 10.0f;
                contamina(clase, pic, r, n, forma, cantidad, sigma);
                // Both forms seed from the clock, so the pictures can agree only if the two runs
                // get the same seeds.
                if (clase == Gauss) literal::ruido_gaussiano(esperada, r, n, forma, cantidad, sigma, tope());
                else literal::ruido_uniforme(esperada, r, n, forma, cantidad, clase == UnifNn, tope());
                ASSERT_EQ(pic, esperada) << clase << " in " << nombre(modo) << ", picture " << prueba;
            }
    }
}

// Nearly full and full pictures take hundreds of thousands of draws, mostly
// on used positions: the same pixels, and the generator left where the
// plain form leaves it, with and without vectors.
TEST(Ruido, SamePixelsAndGeneratorWhenNearlyFull) {
    Carpeta carpeta;
    // The starting value is kept for two uses: to restore the flag at the end and to avoid turning
    // vectors on where they were off.
    const bool vectores = filtros_vectoriales;
    struct Lleno {
        Clase clase;
        int n, forma, cantidad;
        Rect r;
    };
    const Lleno casos[] = {
        {Unif0n, 4, 1, 100, kTodo}, {UnifNn, 3, 0, 95, kTodo}, {Gauss, 3, 1, 100, kTodo},
        {Unif0n, 0, 0, 100, kTodo}, {UnifNn, 7, 1, 100, k100}, {Gauss, 5, 0, 60, kTodo},
    };
    for (bool con_vectores : {true, false})
        for (Modo modo : {Modo::C16, Modo::C256}) {
            arranca(en_dialogo(modo));
            filtros_vectoriales = vectores && con_vectores;
            std::mt19937 g(modo == Modo::C16 ? 31 : 32);
            for (const Lleno& c : casos) {
                Imagen pic = aleatoria(g, COLORES), esperada = pic;
                contamina(c.clase, pic, c.r, c.n, c.forma, c.cantidad, 1.5f);
                // Drawn right after the noise and before the plain form runs, to record where the
                // noise left the generator.
                const int siguiente = dos::rand();
                if (c.clase == Gauss) literal::ruido_gaussiano(esperada, c.r, c.n, c.forma, c.cantidad, 1.5f, tope());
                else literal::ruido_uniforme(esperada, c.r, c.n, c.forma, c.cantidad, c.clase == UnifNn, tope());
                EXPECT_EQ(pic, esperada) << c.clase << " " << c.cantidad << "% vectors " << con_vectores;
                // Equal next values show that both forms left the generator at the same point,
                // which equal pictures alone would not prove.
                EXPECT_EQ(siguiente, dos::rand()) << c.clase << " " << c.cantidad << "% vectors " << con_vectores;
            }
        }
    // The flag is global, so later tests would otherwise run without vectors. The checks above use
    // EXPECT, which carries on after a failure and so still reaches this line.
    filtros_vectoriales = vectores;
}

TEST(Ruido, OutOfMemoryEndsTheProgram) {
    // No room for the used-position map, then none for the Gaussian counts.
    const std::pair<Clase, unsigned long> casos[] = {{Unif0n, 100}, {UnifNn, 100}, {Gauss, 100}, {Gauss, 64100}};
    for (const auto& caso : casos) {
        const Clase clase = caso.first;   // clang 14 cannot capture a structured binding
        // With n = 100 the Gaussian noise has 201 levels, -100 to 100, and its counts no longer
        // fit in the heap of 64100 that still takes the map. EXPECT_EXIT keeps the exit in a child
        // process.
        EXPECT_EXIT(con_heap(caso.second, [&](imagenes i, imagenes*) { contamina(clase, &i, 100, 0, 10, 1); }),
                    ::testing::ExitedWithCode(1), "No tengo memoria intermedia");
    }
}

}  // namespace
