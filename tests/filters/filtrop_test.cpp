/*
 * Checks the window filters (median, mode, nearest neighbours, sigma, deviation and running means)
 * at three levels: the sorted insertions alone, single windows with results worked by hand, and
 * random pictures compared byte for byte with the plain forms in literal. Pictures are plain byte
 * vectors; registro wraps one in a record with a selection, and the filter writes through the
 * destination record into the vector that the test then reads, so the vector must outlive the
 * record. The machine has to be started before a filter runs, because the mode decides how many
 * levels there are.
 */
#include "filters/filtrop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "comun.h"
#include "literal.h"
#include "platform/bgi.h"
#include "ui/ventana.h"

using namespace filtros_test;

namespace {

const Modo kModos[] = {Modo::C16, Modo::C256};

// [SECTION] the sorted buffers

TEST(Insercion, MedianaKeepsTheValuesSortedAndReturnsTheMiddleOne) {
    // Ties, a falling run, the byte extremes and a single value. The longest sequence has eleven
    // values, within the sixteen of the buffer.
    const std::vector<std::vector<uint8_t>> secuencias = {
        {5, 1, 9, 2, 8, 3, 7, 4, 6}, {3, 3, 3, 1, 1, 9, 9, 3, 0}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0},
        {0, 255, 0, 255, 128, 128, 1}, {7}};
    for (const auto& s : secuencias) {
        uint8_t buffer[16];
        int cuantos = 0;
        std::vector<uint8_t> visto;
        for (uint8_t v : s) {
            const uint8_t m = insertmediana(buffer, v, &cuantos);
            visto.push_back(v);
            std::sort(visto.begin(), visto.end());
            ASSERT_EQ(cuantos, static_cast<int>(visto.size()));
            ASSERT_EQ(std::vector<uint8_t>(buffer, buffer + cuantos), visto);
            // With an even count the upper of the two middle values is returned: after 5 and 1 the
            // buffer is 1, 5 and index 2 / 2 = 1 gives 5.
            ASSERT_EQ(m, visto[visto.size() / 2]);
        }
    }
    uint8_t buffer[9];
    int cuantos = 0, m = 0;
    for (uint8_t v : {5, 1, 9, 2, 8, 3, 7, 4, 6}) m = insertmediana(buffer, v, &cuantos);
    EXPECT_EQ(m, 5);
}

TEST(Insercion, KVecinosByDistanceEqualOnesInWindowOrder) {
    datkvecinos buffer[12];
    int cuantos = 0;
    // Distances from 8 arrive as 0, 1, 1, 2, 2, 0, 4, 4. The second 8 comes sixth but moves up
    // behind the first; 7 stays ahead of 9 because it came earlier. That order matters: a filter
    // that takes only the first few neighbours gets its result from it.
    for (int v : {8, 7, 9, 10, 6, 8, 12, 4}) insert_k_vecinos(buffer, static_cast<uint8_t>(v), std::abs(8 - v), &cuantos);
    ASSERT_EQ(cuantos, 8);
    const int colores[] = {8, 8, 7, 9, 10, 6, 12, 4}, distancias[] = {0, 0, 1, 1, 2, 2, 4, 4};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer[i].color, colores[i]) << i;
        EXPECT_EQ(buffer[i].proximidad, distancias[i]) << i;
    }
}

// [SECTION] windows of the first group

// A 3 x 3 selection at (100, 100) holding `ventana`: the filters compute
// its centre only.
struct Ventana {
    // Compared by text in centro_filtrado; a name that matches no branch runs no filter and leaves
    // the centre at 0.
    const char* filtro;
    std::vector<uint8_t> ventana;
    // The parameter is the number of neighbours for k-vecinos and the wanted deviation for
    // dif-est; the other filters ignore it.
    int param, resultado;
};

// Lays the nine values out row by row, runs the named filter with a window of 3 and returns the
// one pixel where that window fits. Only the source carries the small selection; the destination
// record covers the whole picture, so a write outside the selection would land in dst and be
// counted.
uint8_t centro_filtrado(const Ventana& c) {
    Imagen src(64000, 0), dst(64000, 0);
    for (int i = 0; i < 9; ++i) src[(100 + i / 3) * 320 + 100 + i % 3] = c.ventana[i];
    imagenes i1 = registro(src, {100, 100, 103, 103}), i2 = registro(dst);
    const std::string f = c.filtro;
    if (f == "mediana") filtro_mediana(i1, &i2, 3);
    if (f == "moda") filtro_moda(i1, &i2, 3);
    if (f == "k-vecinos") filtro_k_vecinos(i1, &i2, 3, c.param);
    if (f == "sigma") filtro_sigma(&i1, &i2, 3);
    if (f == "dif-est") filtro_dif_est(&i1, &i2, 3, static_cast<float>(c.param));
    int otros = 0;
    // Median, mode and k-vecinos first fill the destination with CLARO, while sigma and dif-est
    // leave what was there, here 0. Any pixel but (101, 101) that differs from that ground counts
    // as a stray write.
    for (int p = 0; p < 64000; ++p) otros += p != 101 * 320 + 101 && dst[p] != (f == "sigma" || f == "dif-est" ? 0 : CLARO);
    EXPECT_EQ(otros, 0) << f;
    return dst[101 * 320 + 101];
}

TEST(Ventanas, ResultsOfSingleWindows) {
    Carpeta carpeta;
    // Mode ties go to the value that first reaches the final count: in 1 2 2 1 1 2 0 0 0 the 1
    // gets its third at the fifth value, before 2 and 0. For dif-est the side of the mean decides:
    // a centre of 6 over 46 / 9 = 5.11 goes to 15, a centre of 4 under 44 / 9 = 4.89 goes to 0.
    // Both modes expect the same numbers.
    const Ventana casos[] = {
        {"mediana", {5, 1, 9, 2, 8, 3, 7, 4, 6}, 0, 5},
        {"mediana", {4, 4, 4, 4, 9, 9, 9, 9, 9}, 0, 9},
        // 3, 5, 1 and 2 all reach two; 3 first, at the third value.
        {"moda", {5, 3, 3, 5, 1, 1, 2, 2, 7}, 0, 3},
        {"moda", {9, 2, 7, 4, 5, 6, 3, 8, 1}, 0, 9},
        {"moda", {1, 2, 2, 1, 1, 2, 0, 0, 0}, 0, 1},
        {"k-vecinos", {1, 14, 3, 0, 8, 15, 2, 13, 6}, 1, 8},
        // 20 and -1 are more than the nine: the truncated mean of all, 62 / 9.
        {"k-vecinos", {1, 14, 3, 0, 8, 15, 2, 13, 6}, 20, 6},
        {"k-vecinos", {1, 14, 3, 0, 8, 15, 2, 13, 6}, -1, 6},
        // 8, then 7 and 9 (1 away), then 10 and 6 (2 away), in window order.
        {"k-vecinos", {7, 9, 10, 6, 8, 0, 15, 15, 0}, 3, 8},   // (8 + 7 + 9) / 3
        {"k-vecinos", {7, 9, 10, 6, 8, 0, 15, 15, 0}, 4, 8},   // 34 / 4
        {"k-vecinos", {6, 9, 10, 7, 8, 0, 15, 15, 0}, 4, 7},   // 8, 9, 7, then 6 before 10: 30 / 4
        // sigma about 3.14: the 15 is rejected.
        {"sigma", {5, 5, 5, 5, 5, 5, 5, 5, 15}, 0, 5},
        {"sigma", {5, 5, 5, 5, 7, 5, 5, 5, 15}, 0, 5},   // all but the 15: 42 / 8 = 5.25
        // No deviation: copied; a large one pushes the pixel out to 0 or 15.
        {"dif-est", {9, 9, 9, 9, 9, 9, 9, 9, 9}, 5, 9},
        {"dif-est", {4, 6, 4, 6, 6, 4, 6, 4, 6}, 1000, 15},
        {"dif-est", {4, 6, 4, 6, 4, 4, 6, 4, 6}, 1000, 0},
    };
    for (Modo modo : kModos) {
        arranca(en_dialogo(modo));
        for (const Ventana& c : casos)
            EXPECT_EQ(centro_filtrado(c), c.resultado) << c.filtro << " " << c.param << " in " << prueba::nombre(modo);
    }
}

TEST(Ventanas, ZeroNeighboursIsRefused) {
    Carpeta carpeta;
    // The snapshot is taken while the message is up; the key that follows lets the filter return.
    arranca(en_dialogo(Modo::C16, "wait 100\nsnap mensaje.png\nkey x\n"));
    Imagen src(64000, 3), dst(64000, 9);
    imagenes i1 = registro(src), i2 = registro(dst);
    filtro_k_vecinos(i1, &i2, 3, 0);
    // The refusal comes before the destination is touched: neither the CLARO fill nor the active
    // mark has happened.
    EXPECT_EQ(dst, Imagen(64000, 9));
    EXPECT_EQ(i2.activa, 0);
    // The message line, as mensaje draws it.
    const pc::Frame f = lee_snap("mensaje.png");
    // Draws the same text directly, so the rows of the message line can be compared without a
    // stored picture.
    mensaje("Número de vecinos erroneo", 1);
    const pc::Frame e = pantalla();
    for (int y = 460; y < 475; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(f.pixels[y * 640 + x], e.pixels[y * 640 + x]) << x << "," << y;
}

TEST(Ventanas, SecondGroupCoversTheShrunkRectangleWithItsEdges) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C256));
    Imagen src(64000);
    // Columns alternate 200 and 100, so each window holds three equal rows. Around an even column
    // that is 3 * 200 + 6 * 100 = 1200, and 1200 / 9 = 133; around an odd one 1500 / 9 = 166. Both
    // means truncate.
    for (int p = 0; p < 64000; ++p) src[p] = static_cast<uint8_t>(p % 320 % 2 == 0 ? 200 : 100);
    Imagen a(64000, 1), b(64000, 1);
    imagenes i1 = registro(src), ia = registro(a), ib = registro(b);
    filtro_media(&i1, &ia, 3);
    filtro_media2(&i1, &ib, 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool dentro = y >= 1 && y <= 198 && x >= 1 && x <= 318;
            const int media = x % 2 == 0 ? (3 * 200 + 6 * 100) / 9 : (6 * 200 + 3 * 100) / 9;
            // The two forms differ only at the edges: filtro_media copies the source there,
            // filtro_media2 leaves the destination's 1.
            ASSERT_EQ(a[y * 320 + x], dentro ? media : src[y * 320 + x]) << x << "," << y;
            ASSERT_EQ(b[y * 320 + x], dentro ? media : 1) << x << "," << y;
        }
}

TEST(Ventanas, NarrowSelectionsComputeNothing) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C16));
    Imagen src(64000, 3);
    // Four columns, then four rows, which a window of 5 does not fit, and an empty selection.
    // Sizes 0 and -3 must compute nothing either.
    for (Rect r : {Rect{10, 10, 14, 100}, Rect{10, 10, 200, 14}, Rect{60, 60, 60, 60}})
        for (int k : {5, 0, -3}) {
            Imagen dst(64000, 9);
            imagenes i1 = registro(src, r), i2 = registro(dst);
            filtro_mediana(i1, &i2, k);
            EXPECT_EQ(dst, Imagen(64000, CLARO));
            filtro_moda(i1, &i2, k);
            EXPECT_EQ(dst, Imagen(64000, CLARO));
            filtro_k_vecinos(i1, &i2, k, 3);
            EXPECT_EQ(dst, Imagen(64000, CLARO));
            filtro_media(&i1, &i2, k);
            EXPECT_EQ(dst, src);
            // Refilled because filtro_media has just copied the source over it. The next three
            // filters leave the destination alone, so one comparison after them covers all three.
            dst.assign(64000, 9);
            filtro_media2(&i1, &i2, k);
            filtro_dif_est(&i1, &i2, k, 2);
            filtro_sigma(&i1, &i2, k);
            EXPECT_EQ(dst, Imagen(64000, 9));
        }
}

// Squares of 182 and more no longer overflow: the running sums agree with
// those from scratch on 256-level pictures too.
TEST(Ventanas, RunningSumsAgreeWithFreshOnesAtAnyLevel) {
    Carpeta carpeta;
    arranca(en_dialogo(Modo::C256));
    std::mt19937 g(11);
    for (int prueba = 0; prueba < 6; ++prueba) {
        Imagen src = aleatoria(g, 256), a(64000, 0), b(64000, 0);
        // 181 squared is 32761 and still fits a signed 16-bit integer; 182 squared is 33124 and
        // does not. Raising every pixel to 182 or more puts each square past that limit.
        for (auto& v : src) v = static_cast<uint8_t>(std::max<int>(v, 182));
        imagenes i1 = registro(src), ia = registro(a), ib = registro(b);
        filtro_sigma(&i1, &ia, 5);
        filtro_sigma_lento(&i1, &ib, 5);
        ASSERT_EQ(a, b);
        filtro_dif_est(&i1, &ia, 5, 3.5f);
        // The picture a still holds the sigma result, yet the plain form starts from zeros. This
        // works because both filters write the same inner rectangle and leave the border at 0.
        ASSERT_EQ(a, literal::dif_est(src, Imagen(64000, 0), kTodo, 5, 3.5f));
    }
}

// [SECTION] the fast forms against the plain ones

struct Forma {
    const char* filtro;
    int k;
};

class RapidaVentana : public ::testing::TestWithParam<Forma> {
protected:
    Carpeta carpeta_;

    // Runs one filter and its plain form over the same random picture and selection. Pictures,
    // selections and parameters come from one generator seeded by the window side, so a failing
    // picture number can be reproduced, and adding or moving a draw changes all the cases after
    // it.
    void compara(int pruebas, bool vectores) {
        const Forma f = GetParam();
        const std::string nombre = f.filtro;
        en_modos(pruebas, vectores, static_cast<unsigned>(f.k * 71 + 4), [&](std::mt19937& g, Modo modo, int prueba) {
            // COLORES is read here, after en_modos has started the machine in this mode. The 1 in
            // dst marks pixels the filter leaves alone; the plain forms of media2, dif-est and
            // sigma get the same ground to start from.
            Imagen src = aleatoria(g, COLORES), dst(64000, 1);
            const Rect r = seleccion(g);
            imagenes i1 = registro(src, r), i2 = registro(dst);
            Imagen esperada;
            if (nombre == "mediana") {
                filtro_mediana(i1, &i2, f.k);
                esperada = literal::mediana(src, r, f.k, CLARO);
            } else if (nombre == "moda") {
                filtro_moda(i1, &i2, f.k);
                esperada = literal::moda(src, r, f.k, COLORES, CLARO);
            } else if (nombre == "k-vecinos") {
                // From 1 to k * k + 2, so a window of 3 gets 1 to 11 and the counts above nine
                // exercise the mean of all values. 0 is never drawn: it would bring up the message
                // and wait for a key.
                const int num = 1 + static_cast<int>(g() % static_cast<unsigned>(f.k * f.k + 2));
                filtro_k_vecinos(i1, &i2, f.k, num);
                esperada = literal::k_vecinos(src, r, f.k, num, CLARO);
            } else if (nombre == "media") {
                filtro_media(&i1, &i2, f.k);
                esperada = literal::media_plana(src, r, f.k);
            } else if (nombre == "media2") {
                filtro_media2(&i1, &i2, f.k);
                esperada = literal::media_corrida(src, Imagen(64000, 1), r, f.k);
            } else if (nombre == "dif-est") {
                const float nueva = static_cast<float>(g() % 100) / 10.0f;
                filtro_dif_est(&i1, &i2, f.k, nueva);
                esperada = literal::dif_est(src, Imagen(64000, 1), r, f.k, nueva);
            } else {
                // Reached by every name not tested above, so a new filter needs its own branch
                // before this one.
                filtro_sigma(&i1, &i2, f.k);
                esperada = literal::sigma(src, Imagen(64000, 1), r, f.k);
            }
            // The int parameter prueba does not hide the namespace here: a name before :: is
            // looked up among namespaces and types only. A failed assertion leaves just this
            // lambda; en_modos then sees the fatal failure and stops.
            ASSERT_EQ(dst, esperada) << nombre << " " << f.k << " in " << prueba::nombre(modo) << ", picture "
                                     << prueba << ", selection " << r.X1 << "," << r.Y1 << "-" << r.X2 << "," << r.Y2;
        });
    }
};

// Windows of 128 values and more have no vector form: fewer pictures.
TEST_P(RapidaVentana, SamePixelsAsThePlainForm) { compara(GetParam().k * GetParam().k < 128 ? 50 : 8, true); }
// The seeds match those of the vector run, so these are its first eight pictures again in each
// mode, now through the other code path.
TEST_P(RapidaVentana, SamePixelsWithoutVectors) { compara(8, false); }

INSTANTIATE_TEST_SUITE_P(Ventanas, RapidaVentana,
                         ::testing::Values(Forma{"mediana", 3}, Forma{"mediana", 4}, Forma{"mediana", 5},
                                           Forma{"mediana", 11}, Forma{"mediana", 13}, Forma{"moda", 3},
                                           Forma{"moda", 5}, Forma{"moda", 7}, Forma{"moda", 8},
                                           Forma{"moda", 11}, Forma{"moda", 13}, Forma{"moda", 15},
                                           Forma{"k-vecinos", 3}, Forma{"k-vecinos", 5}, Forma{"k-vecinos", 11},
                                           Forma{"k-vecinos", 13}, Forma{"media", 1}, Forma{"media", 3},
                                           Forma{"media", 5}, Forma{"media", 11}, Forma{"media", 13},
                                           Forma{"media2", 3}, Forma{"media2", 4}, Forma{"media2", 11},
                                           Forma{"media2", 15}, Forma{"dif-est", 3}, Forma{"dif-est", 5},
                                           Forma{"dif-est", 11}, Forma{"dif-est", 17}, Forma{"sigma", 3},
                                           Forma{"sigma", 5}, Forma{"sigma", 11}, Forma{"sigma", 16},
                                           Forma{"sigma", 17}),
                         [](const ::testing::TestParamInfo<Forma>& i) {
                             // Test names may hold only letters, digits and underscores, so
                             // k-vecinos with 3 becomes k_vecinos3.
                             std::string n = i.param.filtro;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n + std::to_string(i.param.k);
                         });

// [SECTION] out of memory

TEST(Ventanas, OutOfMemoryIsFatal) {
    struct Caso {
        const char* mensaje;
        std::function<void(imagenes, imagenes*)> llamada;
    };
    const Caso casos[] = {
        {"Error, No hay memoria al reservar filtro_media_separada", [](imagenes a, imagenes* b) { filtro_mediana(a, b, 3); }},
        {"Error, No hay memoria al reservar filtro_media_separada", [](imagenes a, imagenes* b) { filtro_moda(a, b, 3); }},
        {"Error, No hay memoria al reservar filtro_k_vecinos", [](imagenes a, imagenes* b) { filtro_k_vecinos(a, b, 3, 2); }},
    };
    // Each call runs in a child process, so the tiny heap and the exit do not reach the other
    // tests. The message is looked for in the child's standard error, which is why con_heap sends
    // the text screen there.
    for (const Caso& c : casos) EXPECT_EXIT(con_heap(12, c.llamada), ::testing::ExitedWithCode(255), c.mensaje);
}

}  // namespace
