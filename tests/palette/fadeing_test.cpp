// DAC entries through the ports, the attribute registers and the fades.
#include <gtest/gtest.h>

#include "tests/support/arranque.h"
#include "tests/support/ficheros.h"
#include "tests/support/imagenes.h"
#include "tests/support/pantalla.h"
#include "palette/fadeing.h"
#include "platform/devices.h"

using namespace prueba;

namespace {

DACcolor dac(int i) {
    const pc::Rgb666 c = vga().dac(i);
    return DACcolor{c.r, c.g, c.b};
}

// Channels differ so that swapped or shifted ones show up: entry 200 is R 200 & 63 = 8, G 1000 &
// 63 = 40, B 63 - 8 = 55. All values stay within the 6 bits of a DAC channel.
std::vector<DACcolor> rampa() {
    std::vector<DACcolor> p(256);
    for (int i = 0; i < 256; ++i)
        p[i] = DACcolor{static_cast<uint8_t>(i & 63), static_cast<uint8_t>((i * 5) & 63), static_cast<uint8_t>(63 - (i & 63))};
    return p;
}

}  // namespace

TEST(Dac, EntriesRoundTripThroughThePorts) {
    arranca({.modo = Modo::C256});
    const auto p = rampa();
    putpaleta(p.data());
    std::vector<DACcolor> leida(256);
    getpaleta(leida.data());
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(leida[i].R, p[i].R) << i;
        ASSERT_EQ(leida[i].G, p[i].G) << i;
        ASSERT_EQ(leida[i].B, p[i].B) << i;
    }
    setcolorRGB(200, 1, 2, 3);
    uint8_t r = 0, g = 0, b = 0;
    getcolorRGB(200, &r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    // The ramp gives 199 and 201 their own values, so a write that missed entry 200 by one would
    // show here.
    EXPECT_EQ(dac(199).R, p[199].R);   // neighbours untouched
    EXPECT_EQ(dac(201).B, p[201].B);

    paletaGris(33);
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(dac(i).R == 33 && dac(i).G == 33 && dac(i).B == 33) << i;
    paletaNegra();
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(dac(i).R == 0 && dac(i).G == 0 && dac(i).B == 0) << i;
}

TEST(Dac, AttributeRegistersOf16Colours) {
    arranca({.modo = Modo::C16});
    // In 16-colour mode a colour number is not a DAC index: colour 6 goes to entry 20 and colours
    // 8 to 15 go to entries 56 to 63.
    const uint8_t esperado[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (uint8_t k = 0; k < 16; ++k) EXPECT_EQ(getregistro(k), esperado[k]) << int(k);
}

TEST(Fades, StopShortOfTheirTarget) {
    arranca({.modo = Modo::C256});
    std::vector<DACcolor> p(256, DACcolor{0, 0, 0});
    p[0] = {63, 32, 1};
    p[1] = {63, 31, 32};
    p[255] = {2, 40, 17};
    // The last step is 31/32 of the target, rounded down: 63 gives 61, 32 gives 31 and 1 gives 0.
    fadein(p.data(), 0);
    EXPECT_EQ(dac(0).R, 61);
    EXPECT_EQ(dac(0).G, 31);
    EXPECT_EQ(dac(0).B, 0);
    EXPECT_EQ(dac(255).G, 38);   // 31 * 40 / 32 = 38.75

    // The way down ends at 1/32, not at black: 63 and 32 leave 1, while 31 leaves 0.
    fadeout(p.data(), 0);
    EXPECT_EQ(dac(1).R, 1);
    EXPECT_EQ(dac(1).G, 0);
    EXPECT_EQ(dac(1).B, 1);
    EXPECT_EQ(dac(255).G, 1);
}

TEST(Fades, PauseAfterEachOfThe32Steps) {
    arranca({.modo = Modo::C16});
    std::vector<DACcolor> p(256, DACcolor{63, 63, 63});
    for (auto fade : {fadein, fadeout}) {
        const uint64_t antes = pc::machine().clock().now_ms();
        fade(p.data(), 5);
        // With a pause of 5 this asks for at least 160 ms on the machine's clock. It is only a
        // lower bound, since the fade may take longer.
        EXPECT_GE(pc::machine().clock().now_ms() - antes, 32u * 5u);
    }
}
