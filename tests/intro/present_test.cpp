// The introduction: its tables and sprite routines, and whole runs in
// virtual time watched from a routine chained behind its timer routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "intro/present.h"
#include "intro/putimage.h"
#include "intro/virtual.h"
#include "image/leerform.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "tests/support/golden.h"
#include "tests/support/arranque.h"

namespace fs = std::filesystem;
using prueba::Carpeta;

namespace {

const fs::path kData = fs::path(PIC_SOURCE_DIR) / "data";
const fs::path kGolden = fs::path(PIC_SOURCE_DIR) / "tests" / "intro" / "golden";

// Input that lasts: a poll with nothing queued only lets time pass.
pc::Machine& texto(const std::string& guion = "wait 86400000") { return prueba::arranca({.guion = guion}); }

void copia_dibujos(const Carpeta& dir) {
    for (const char* f : {"Call.tga", "fondo.tga"}) fs::copy_file(kData / f, dir.ruta(f));
}

// The calendar at a fixed second, so that the clock-seeded stars and
// colours are the same in every run.
void fija_calendario(pc::Machine& m, long segundo) {
    pc::Clock& c = m.clock();
    const long inicio = c.calendar_seconds() - static_cast<long>(c.now_ms() / 1000);
    c.advance_ms(static_cast<uint64_t>(segundo - inicio) * 1000 - c.now_ms());
}

// Runs pres() with `cada_tic(n)` called at every tick n of the introduction
// (from 1), chained behind its timer routine as the BIOS routine would be.
std::function<void(int)> g_tic;
int g_tics = 0;
void vigia() {
    ++g_tics;
    if (g_tic) g_tic(g_tics);
}

// True when pres() left the tick routine as it found it.
bool corre(std::function<void(int)> cada_tic) {
    g_tics = 0;
    g_tic = std::move(cada_tic);
    setvect(0x1C, vigia);
    pres();
    const bool repuesto = getvect(0x1C) == vigia;
    setvect(0x1C, nullptr);
    g_tic = nullptr;
    return repuesto;
}

struct Dac {
    uint8_t r, g, b;
    bool operator==(const Dac&) const = default;
};
Dac dac(int i) {
    const auto c = pc::machine().vga().dac(i);
    return {c.r, c.g, c.b};
}

}  // namespace

TEST(Initsen, WaveBetween116And169) {
    initsen(1.0f, 27);
    int menor = 1000, mayor = -1000;
    for (int16_t v : present::seno) {
        menor = std::min<int>(menor, v);
        mayor = std::max<int>(mayor, v);
    }
    EXPECT_EQ(menor, 116);
    EXPECT_EQ(mayor, 169);
    EXPECT_EQ(present::seno[0], 143);
    EXPECT_EQ(present::seno[90], 169);
    EXPECT_EQ(present::seno[180], 143);   // sin(3.14) is a hair above 0
    EXPECT_EQ(present::seno[270], 116);
    EXPECT_EQ(present::seno[16], 150);
}

TEST(Random, StaysBelowItsArgument) {
    texto();
    dos::srand(7);
    for (int n : {1, 2, 10, 30, 80, 320}) {
        std::vector<int> visto(static_cast<size_t>(n), 0);
        for (int k = 0; k < 4000; ++k) {
            const int v = random(n);
            ASSERT_GE(v, 0) << n;
            ASSERT_LT(v, n) << n;
            ++visto[static_cast<size_t>(v)];
        }
        if (n <= 30) {
            for (int v = 0; v < n; ++v) EXPECT_GT(visto[static_cast<size_t>(v)], 0) << n << ": " << v << " never drawn";
        }
    }
}

TEST(Putsprite, ZeroIsTransparentAndNothingLandsOutside) {
    // A 4 x 3 sprite: value 0 in its middle column.
    uint8_t imagen[12] = {1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9};
    const sprites s{4, 3, imagen};
    struct Caso {
        const char* que;
        int x, y;
        unsigned tam;
    };
    const Caso casos[] = {
        {"inside", 100, 50, 38000},   {"past the left edge", 0, 50, 38000}, {"past the right edge", 319, 50, 38000},
        {"above row 0", 100, 0, 38000}, {"past the last row", 100, 118, 38000}, {"short last row", 300, 118, 38000},
    };
    for (const Caso& c : casos) {
        std::vector<uint8_t> pant(c.tam + 64, 0xEE);   // guard bytes after the buffer
        std::fill(pant.begin(), pant.begin() + c.tam, 0xAA);
        putsprite(s, c.x, c.y, pant.data(), c.tam);
        std::vector<uint8_t> esperado(c.tam + 64, 0xEE);
        std::fill(esperado.begin(), esperado.begin() + c.tam, 0xAA);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                const int col = c.x - 2 + j + 1, fila = c.y - 1 + i;
                const long desp = static_cast<long>(fila) * 320 + col;
                if (imagen[i * 4 + j] != 0 && col >= 0 && col < 320 && fila >= 0 && desp < static_cast<long>(c.tam))
                    esperado[static_cast<size_t>(desp)] = imagen[i * 4 + j];
            }
        EXPECT_EQ(pant, esperado) << c.que;
    }
    EXPECT_FALSE(pc::machine().timer().masked());
}

TEST(CogeSprite, SheetRectanglesHoldTheCreatures) {
    texto();
    Carpeta dir;
    copia_dibujos(dir);
    std::vector<uint8_t> hoja(64000, 0xFF);
    DACcolor pal[256];
    ASSERT_TRUE(tga_legible("Call.tga"));
    leerTGA("Call.tga", hoja.data(), pal);
    for (int k = 0; k < present::kSprites; ++k) {
        const int16_t* r = present::rectangulo[k];
        sprites s{};
        coge_sprite(hoja.data(), r[0], r[1], r[2], r[3], &s);
        ASSERT_NE(s.imagen, nullptr) << k;
        EXPECT_EQ(s.tamx, r[2] - r[0]) << k;
        EXPECT_EQ(s.tamy, r[3] - r[1]) << k;
        int pintados = 0, ultima = -1;
        for (int i = 0; i < s.tamy; ++i)
            for (int j = 0; j < s.tamx; ++j) {
                const uint8_t v = s.imagen[i * s.tamx + j];
                EXPECT_EQ(v, hoja[(r[1] + i) * 320 + r[0] + j]);
                EXPECT_LE(v, 127) << k << ": the introduction fades in entries 0..127 only";
                if (v == 0) continue;
                ++pintados;
                ultima = i;
                EXPECT_TRUE(i > 0 && j > 0 && j < s.tamx - 1) << k << ": touches its rectangle's edge at " << j << "," << i;
            }
        EXPECT_GT(pintados, s.tamx * s.tamy / 3) << k;
        // Standing images put the feet on row 89 when shown at y = 67.
        if (k <= 5 || (k >= 10 && k <= 14) || k == 18) {
            EXPECT_EQ(67 - (s.tamy >> 1) + ultima, 89) << k;
        }
        farfree(s.imagen);
    }
    sprites fuera{};
    coge_sprite(hoja.data(), 300, 190, 330, 201, &fuera);
    EXPECT_EQ(fuera.imagen, nullptr);
}

TEST(Pres, SkippedWhenZephoMatchesInAnyCase) {
    for (const char* valor : {"G&I_KSIU", "g&i_ksiu", "G&i_kSiU"}) {
        pc::Machine& m = texto();
        Carpeta dir;
        copia_dibujos(dir);
        ::setenv("ZEPHO", valor, 1);
        testing::internal::CaptureStdout();
        corre(nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << valor;
        ::unsetenv("ZEPHO");
        EXPECT_FALSE(m.vga().graphics()) << valor;
        EXPECT_EQ(g_tics, 0) << valor;
    }
}

TEST(Pres, MissingPictureLeavesTheIntroductionOut) {
    for (const char* falta : {"Call.tga", "fondo.tga"}) {
        pc::Machine& m = texto();
        Carpeta dir;
        copia_dibujos(dir);
        fs::remove(dir.ruta(falta));
        const unsigned long libre = farcoreleft();
        testing::internal::CaptureStdout();
        corre(nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(m.vga().graphics()) << falta;
        EXPECT_EQ(farcoreleft(), libre) << falta;
        EXPECT_EQ(present::pant, nullptr);
    }
}

// A whole run: frames at fixed ticks against goldens, what the timer
// routine may touch, the key, the flash and the fades, everything released.
TEST(Pres, KeyEndsWithFlashAndFade) {
    pc::Machine& m = texto();
    Carpeta dir;
    copia_dibujos(dir);
    fija_calendario(m, 3000000000L);
    const unsigned long libre = farcoreleft();
    const std::map<int, std::string> cuadros = {
        {30, "hop_in.png"}, {95, "second_hops.png"}, {200, "eyes.png"}, {470, "band.png"}};
    constexpr int kTecla = 480;
    int blanco_desde = 0, tics_tras_tecla = 0;
    std::vector<Dac> al_final;
    bool limpio = true;
    std::string fallos;
    testing::internal::CaptureStdout();
    const bool repuesto = corre([&](int n) {
        pc::Vga& v = m.vga();
        // Stars (234..243) and dots (248..255) stay below the picture and on
        // black; the hint (244) has the rows below them.
        for (int y = 0; y < 200 && limpio; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t p = v.get_pixel(x, y);
                const bool estrella = p >= 234 && p <= 243, punto = p >= 248, aviso = y >= 190 && p == 244;
                if ((y < 110 && p > 127) || (y >= 110 && p != 0 && !estrella && !punto && !aviso) ||
                    (y >= 190 && p != 0 && p != 244)) {
                    limpio = false;
                    fallos = "tick " + std::to_string(n) + ": " + std::to_string(p) + " at " + std::to_string(x) +
                             "," + std::to_string(y);
                    break;
                }
            }
        if (auto c = cuadros.find(n); c != cuadros.end()) prueba::expect_matches(m.frame(), kGolden / c->second);
        if (n == kTecla) m.keyboard().push_char(' ');
        if (n > kTecla) {
            ++tics_tras_tecla;
            al_final.clear();
            for (int i : {1, 50, 127, 129, 200, 255}) al_final.push_back(dac(i));
            if (blanco_desde == 0 && dac(200) == Dac{61, 61, 61}) {
                blanco_desde = n;
                prueba::expect_matches(m.frame(), kGolden / "flash.png");
            }
        }
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nInicializando Pantalla gráfica.....\n");
    EXPECT_TRUE(limpio) << fallos;
    EXPECT_TRUE(present::theend);
    EXPECT_GT(blanco_desde, kTecla) << "no white flash";
    // The flash holds a second, then everything fades out: the last tick
    // before the routine is removed sees the picture near black.
    EXPECT_GT(tics_tras_tecla, 18 + 18 + 9);
    for (const Dac& d : al_final) EXPECT_LE(d.r + d.g + d.b, 3);
    EXPECT_FALSE(m.vga().graphics());
    EXPECT_FALSE(m.keyboard().waiting());
    EXPECT_TRUE(repuesto) << "timer routine left installed";
    EXPECT_EQ(farcoreleft(), libre);
    EXPECT_LE(present::LONGITUD, 91);
}

// A key during the first hop: the sequence ends after that hop and the
// closing frame of both creatures is left out, creature 2 never came.
TEST(Pres, KeyDuringFirstHop) {
    pc::Machine& m = texto();
    Carpeta dir;
    copia_dibujos(dir);
    testing::internal::CaptureStdout();
    int ultimo = 0;
    corre([&](int n) {
        if (n == 20) m.keyboard().push_char('x');   // just after the fade-in: the first hop
        ultimo = n;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(present::x2, 0);
    EXPECT_EQ(present::x1, 0);
    // The whole sequence takes some 450 ticks before the band turns.
    EXPECT_LT(ultimo, 120);
    EXPECT_FALSE(m.vga().graphics());
}
