// Stock palettes, interface colours, colour reduction and level tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"
#include "input/reloj.h"
#include "input/timer.h"
#include "palette/colores.h"
#include "tests/support/vectores.h"

using namespace prueba;

namespace {

// The expectation does not stop the test: an entry with unequal channels is reported as a failure
// and its red is still returned, so the caller's own comparison runs as well.
uint8_t gris(const DACcolor& c) {
    EXPECT_TRUE(c.R == c.G && c.G == c.B);
    return c.R;
}

// Red holds the low six bits of j and green the high six, so the 256 colours all differ and a
// shifted or swapped entry shows. Entry 100 is {36, 25, 27}: 100 & 63, 100 >> 2 and 63 - 36. Each
// channel stays within 0 .. 63.
DACcolor gradac(int j) {
    return DACcolor{static_cast<uint8_t>(j & 63), static_cast<uint8_t>((j >> 2) & 63), static_cast<uint8_t>(63 - (j & 63))};
}

// The file is 768 bare bytes, red, green and blue of entry 0 first, with no header.
void escribe_gradac(const Carpeta& dir) {
    std::vector<uint8_t> b;
    for (int j = 0; j < 256; ++j) {
        const DACcolor c = gradac(j);
        b.insert(b.end(), {c.R, c.G, c.B});
    }
    escribe(dir.ruta("GRADAC.COL"), b);
}

bool mismo(const DACcolor& a, const DACcolor& b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

// The distance as the reduction defines it: squares as powers, the running
// sum kept in a float, the root rounded to a float.
float distancia(const DACcolor& a, const DACcolor& b) {
    // The channels are promoted to int before the subtraction, so a darker a gives a negative
    // difference, not a wrapped one. With 8-bit channels the sum is at most 3 x 65025 = 195075,
    // which a float holds exactly; only the root loses digits.
    float s = static_cast<float>(std::pow(static_cast<double>(a.R - b.R), 2.0));
    s = static_cast<float>(static_cast<long double>(s) + std::pow(static_cast<double>(a.G - b.G), 2.0));
    s = static_cast<float>(static_cast<long double>(s) + std::pow(static_cast<double>(a.B - b.B), 2.0));
    return static_cast<float>(std::sqrt(static_cast<long double>(s)));
}

// DAC entry that candidate k stands for in the current mode.
int entrada(int k) { return TIPOVGA == 1 ? k : getregistro(static_cast<uint8_t>(k)); }

}  // namespace

TEST(GuardarPaletas, GreyRampOfEachMode) {
    Carpeta dir;
    arranca({.modo = Modo::C16});
    guardarPaletas();
    // These are 4.2 k cut to whole numbers, except that attributes 5, 10 and 15 come out one
    // lower, at 20, 41 and 62. The 16-level ramp therefore ends at 62, while the one of 256 levels
    // reaches 63.
    const uint8_t niveles[16] = {0, 4, 8, 12, 16, 20, 25, 29, 33, 37, 41, 46, 50, 54, 58, 62};
    // The palette tables are indexed by DAC entry, so an attribute has to go through getregistro
    // first.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(gris(paletagris[getregistro(static_cast<uint8_t>(k))]), niveles[k]) << k;

    arranca({.modo = Modo::C256});
    guardarPaletas();
    EXPECT_EQ(gris(paletagris[0]), 0);
    EXPECT_EQ(gris(paletagris[85]), 21);
    EXPECT_EQ(gris(paletagris[170]), 42);
    EXPECT_EQ(gris(paletagris[255]), 63);
    // 256 entries share 64 greys: the ramp may repeat a value but never skips one or goes back.
    for (int i = 1; i < 256; ++i) {
        const int paso = gris(paletagris[i]) - gris(paletagris[i - 1]);
        ASSERT_TRUE(paso == 0 || paso == 1) << i;
    }
}

TEST(GuardarPaletas, ColourImageAndGradationPalettes) {
    Carpeta dir;
    escribe_gradac(dir);
    // Entry of the file whose colour attribute k receives. Attribute 1 takes entry 8, {8, 2, 55},
    // and attribute 15 takes entry 244, {52, 61, 11}.
    const int muestras[16] = {0, 8, 16, 23, 31, 39, 47, 56, 63, 71, 79, 88, 95, 103, 247, 244};

    arranca({.modo = Modo::C16});
    guardarPaletas();
    for (int k = 0; k < 16; ++k)
        EXPECT_TRUE(mismo(paletagradac[getregistro(static_cast<uint8_t>(k))], gradac(muestras[k]))) << k;
    // Outside the entries rewritten for the attributes, the table keeps the file's own order.
    EXPECT_TRUE(mismo(paletagradac[100], gradac(100)));

    arranca({.modo = Modo::C256});
    // Changed after the mode is started and before the palettes are saved, so paletacolor can only
    // hold {1, 2, 3} at 77 if guardarPaletas takes the colours then in force.
    setcolorRGB(77, 1, 2, 3);
    guardarPaletas();
    for (int j = 0; j < 256; ++j) ASSERT_TRUE(mismo(paletagradac[j], gradac(j))) << j;
    EXPECT_TRUE(mismo(paletacolor[77], DACcolor{1, 2, 3}));
    EXPECT_EQ(std::memcmp(paletaimagen, paletacolor, sizeof paletacolor), 0);

    // The table still holds the colours of the previous load. Once it is cleared, any colour found
    // below would have been put there by the call without a file.
    std::memset(paletagradac, 0, sizeof paletagradac);
    std::filesystem::remove(dir.ruta("GRADAC.COL"));
    guardarPaletas();
    for (int j = 0; j < 256; ++j) ASSERT_TRUE(mismo(paletagradac[j], DACcolor{0, 0, 0})) << j;
}

TEST(Activar, EachPaletteSetsItsKindAndInterfaceColours) {
    Carpeta dir;
    struct Caso {
        Modo modo;
        void (*activar)();
        int8_t tipo;
        const DACcolor* paleta;
        uint8_t negro, oscuro, claro, blanco;
    };
    // With grey the four interface colours lie a third of the range apart, 0, 85, 170 and 255 of
    // 256. The text case still changes the palette kind and the active palette; only the interface
    // colours stay.
    const Caso casos[] = {
        {Modo::C16, Grises, 0, paletagris, 0, 5, 10, 15},
        {Modo::C256, Grises, 0, paletagris, 0, 85, 170, 255},
        {Modo::C256, Color, 1, paletacolor, 0, 8, 7, 15},
        {Modo::Texto, Grises, 0, paletagris, 1, 2, 3, 4},   // no mode: unchanged
    };
    for (const Caso& c : casos) {
        arranca({.modo = c.modo});
        guardarPaletas();
        // Marker values that no graphics case expects as a complete set; the text case must find
        // them untouched. They are set after guardarPaletas, so only the activation is measured.
        NEGRO = 1; OSCURO = 2; CLARO = 3; BLANCO = 4;
        TIPOPALETA = -1;
        c.activar();
        EXPECT_EQ(TIPOPALETA, c.tipo);
        EXPECT_EQ(std::memcmp(paletaactiva, c.paleta, sizeof paletaactiva), 0);
        EXPECT_EQ(NEGRO, c.negro);
        EXPECT_EQ(OSCURO, c.oscuro);
        EXPECT_EQ(CLARO, c.claro);
        EXPECT_EQ(BLANCO, c.blanco);
    }
    arranca({.modo = Modo::C256});
    guardarPaletas();
    Grises();
    EXPECT_EQ(gris(paletaactiva[OSCURO]), 21);

    for (int i = 0; i < 256; ++i) paletaimagen[i] = DACcolor{static_cast<uint8_t>(63 - i / 4), 0, 0};
    ColorImage();
    EXPECT_EQ(TIPOPALETA, 2);
    EXPECT_EQ(std::memcmp(paletaactiva, paletaimagen, sizeof paletaactiva), 0);
    // Each grey fills four entries, 21 for example 84 to 87, so the checks below compare the grey
    // of the chosen entry and not its number.
    for (int i = 0; i < 256; ++i) paletagradac[i] = DACcolor{static_cast<uint8_t>(i / 4), static_cast<uint8_t>(i / 4), static_cast<uint8_t>(i / 4)};
    ColorGradacion();
    EXPECT_EQ(TIPOPALETA, 3);
    EXPECT_EQ(gris(paletaactiva[NEGRO]), 0);
    EXPECT_EQ(gris(paletaactiva[OSCURO]), 21);
    EXPECT_EQ(gris(paletaactiva[CLARO]), 42);
    EXPECT_EQ(gris(paletaactiva[BLANCO]), 63);
}

TEST(EligeColores, PicksTheNearestGreysAmongTheModesCandidates) {
    Carpeta dir;
    arranca({.modo = Modo::C256});
    // With every entry equal all candidates tie for all four colours, and the same tie rule must
    // give one answer four times.
    for (auto& e : paletaactiva) e = DACcolor{63, 63, 63};
    reloj = 1;
    eligecolores();
    EXPECT_EQ(reloj, 1);
    EXPECT_TRUE(NEGRO == OSCURO && OSCURO == CLARO && CLARO == BLANCO);

    // In 16 colours the answer is an attribute number, not a DAC entry.
    arranca({.modo = Modo::C16});
    // A background far from all four greys, so the entries set below decide. Light grey must
    // accept {44, 40, 42}, about 2.8 from 42, and white {60, 63, 63}, 3 away. Entry 30 is an exact
    // black, yet attribute 0 has to win at distance 1.
    for (auto& e : paletaactiva) e = DACcolor{63, 0, 63};
    paletaactiva[20] = DACcolor{21, 21, 21};   // attribute 6
    paletaactiva[61] = DACcolor{44, 40, 42};   // attribute 13
    paletaactiva[0] = DACcolor{0, 0, 1};
    paletaactiva[30] = DACcolor{0, 0, 0};   // no attribute points here
    paletaactiva[63] = DACcolor{60, 63, 63};
    eligecolores();
    EXPECT_EQ(NEGRO, 0);
    EXPECT_EQ(OSCURO, 6);
    EXPECT_EQ(CLARO, 13);
    EXPECT_EQ(BLANCO, 15);
}

TEST(ConvertColores, MapsEveryColourToTheNearestCandidate) {
    Carpeta dir;
    struct Caso {
        Modo modo;
        DACcolor color;
        uint8_t nivel;   // grey of the chosen candidate
    };
    // For pure red the squared distance to grey g is (63 - g)² + 2g², least at g = 21. Grey 30
    // lies between the levels 29 and 33 of the 16-colour ramp, and 29 is nearer.
    for (const Caso& c : {Caso{Modo::C256, {63, 0, 0}, 21}, Caso{Modo::C16, {30, 30, 30}, 29}}) {
        arranca({.modo = c.modo});
        guardarPaletas();
        Grises();
        paletaimagen[3] = c.color;
        std::vector<uint8_t> pic(64000, 3);
        convertColores(pic.data());
        EXPECT_EQ(gris(paletaactiva[entrada(pic[0])]), c.nivel);
        EXPECT_EQ(pic, std::vector<uint8_t>(64000, pic[0]));
        // Only attribute 7 has grey 29, so its number can be checked. With 256 colours several
        // entries may share grey 21, and the number is left open.
        if (c.modo == Modo::C16) {
            EXPECT_EQ(pic[0], 7);
        }
    }
}

TEST(ConvertColores, AgreesWithTheDefiningDistanceOnRandomPalettes) {
    Carpeta dir;
    std::mt19937 azar(1234);
    std::uniform_int_distribution<int> v(0, 63), ancho(0, 255);
    for (Modo modo : {Modo::C16, Modo::C256}) {
        arranca({.modo = modo});
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            // Few distinct colours in the active palette, so that ties occur;
            // the gradation file's 8-bit values reach beyond 63.
            for (auto& e : paletaactiva)
                e = DACcolor{static_cast<uint8_t>(v(azar) & 0x38), static_cast<uint8_t>(v(azar) & 0x30),
                             static_cast<uint8_t>(vuelta == 2 ? ancho(azar) : v(azar))};
            for (auto& e : paletaimagen)
                e = DACcolor{static_cast<uint8_t>(v(azar)), static_cast<uint8_t>(v(azar)), static_cast<uint8_t>(v(azar))};
            std::vector<uint8_t> pic(64000);
            // 7 is odd, so any 256 consecutive pixels meet all 256 colours, and elegido has no gap
            // left when it is read below.
            for (int i = 0; i < 64000; ++i) pic[i] = static_cast<uint8_t>(i * 7);
            // The conversion overwrites the picture, so the original colours are needed to match
            // each answer to its question.
            const auto antes = pic;
            reloj = 1;
            convertColores(pic.data());
            EXPECT_EQ(reloj, 1);

            const int n = modo == Modo::C256 ? 256 : 16;
            std::vector<int> elegido(256, -1);
            for (int i = 0; i < 64000; ++i) {
                const int color = antes[i];
                if (elegido[color] < 0) elegido[color] = pic[i];
                ASSERT_EQ(pic[i], elegido[color]) << "one colour, one answer";
            }
            for (int color = 0; color < 256; ++color) {
                float minima = INFINITY;
                for (int k = 0; k < n; ++k) minima = std::min(minima, distancia(paletaactiva[entrada(k)], paletaimagen[color]));
                ASSERT_LT(elegido[color], n);
                // Compares distances, not candidate numbers: any of several tied candidates is
                // accepted. The exact float comparison works because both sides go through
                // distancia.
                ASSERT_EQ(distancia(paletaactiva[entrada(elegido[color])], paletaimagen[color]), minima)
                    << "colour " << color << " mode " << n;
            }
        }
    }
}

// The first and third items differ only in their second field and still compare equal, so a sort
// with this function promises no order among ties.
TEST(SortFunction, OrdersByDistance) {
    const disteuclidea a{1.5f, 3}, b{2.0f, 1}, c{1.5f, 9};
    EXPECT_EQ(sort_function(&a, &b), -1);
    EXPECT_EQ(sort_function(&b, &a), 1);
    EXPECT_EQ(sort_function(&a, &c), 0);
}

TEST(Limpiar, FillsTheGivenBytes) {
    std::vector<uint8_t> b(100, 1);
    // The value is wider than a byte and only its low eight bits, 0xAB, are stored. The 40 bytes
    // past the count show an overrun.
    limpiar(b.data(), 60, 0x1AB);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(b[i], i < 60 ? 0xAB : 1) << i;
}

TEST(CambioNiveles, MapsTheRectangleBetweenExclusiveUnsignedBounds) {
    int8_t tabla_prueba[256];
    // Levels below 128 give entries above 127, stored as negative numbers: level 0 maps to -1,
    // which must come out as 255 in the picture.
    for (int v = 0; v < 256; ++v) tabla_prueba[v] = static_cast<int8_t>(255 - v);
    struct Caso {
        int x1, y1, x2, y2;
        int cx1, cy1, cx2, cy2;   // rectangle expected to change
    };
    const Caso casos[] = {
        {10, 20, 30, 25, 10, 20, 30, 25},
        {0, 0, 320, 200, 0, 0, 320, 200},
        {1, 3, 200, 7, 1, 3, 200, 7},        // rows of 199: three blocks of 64 and a few
        {50, 50, 50, 60, 0, 0, 0, 0},        // x1 = x2
        {50, 60, 70, 60, 0, 0, 0, 0},        // y1 = y2
        {-5, 0, 10, 10, 0, 0, 0, 0},         // -5 is 65531 unsigned
        {300, 190, 400, 260, 300, 190, 320, 200},   // kept inside the picture
    };
    const auto pic = patron(11);
    prueba::con_y_sin_vectores([&] {
        for (const Caso& c : casos) {
            // The fill marks pixels that were not written, so both a missed pixel and one written
            // outside the rectangle fail.
            std::vector<uint8_t> destino(64000, 0x33);
            cambioNiveles(tabla_prueba, pic.data(), c.x1, c.y1, c.x2, c.y2, destino.data());
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) {
                    const bool dentro = x >= c.cx1 && x < c.cx2 && y >= c.cy1 && y < c.cy2;
                    ASSERT_EQ(destino[y * 320 + x], dentro ? 255 - pic[y * 320 + x] : 0x33)
                        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " at " << x << "," << y;
                }
        }
        // Source and destination may be the same buffer. This table is its own inverse, so a pixel
        // mapped twice would return to its old level and be caught.
        auto mismo_buffer = pic;
        cambioNiveles(tabla_prueba, mismo_buffer.data(), 0, 0, 320, 200, mismo_buffer.data());
        for (int i = 0; i < 64000; ++i) ASSERT_EQ(mismo_buffer[i], 255 - pic[i]);
        // A table with no pattern, every level of the picture met.
        int8_t azar[256];
        uint32_t semilla = 3;
        // The generator wraps modulo 2^32 and its top byte is used, as the low bits repeat soon.
        // From seed 3 the first entry is 197, stored as -59. The seed is set inside the lambda, so
        // each run gets the same table.
        for (int8_t& v : azar) v = static_cast<int8_t>((semilla = semilla * 1103515245u + 12345u) >> 24);
        std::vector<uint8_t> todos(64000), destino(64000);
        // The row number shifts the sequence, and each row of 320 pixels still meets all 256
        // levels.
        for (int i = 0; i < 64000; ++i) todos[i] = static_cast<uint8_t>(i * 7 + i / 320);
        cambioNiveles(azar, todos.data(), 0, 0, 320, 200, destino.data());
        for (int i = 0; i < 64000; ++i) ASSERT_EQ(destino[i], static_cast<uint8_t>(azar[todos[i]])) << i;
    });
}
