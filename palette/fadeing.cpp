/*
 * Moves colours between memory and the VGA DAC: a start index goes to one port, then red, green
 * and blue pass through the data port, relying on the DAC to advance its index after each third
 * byte. Fades send scaled copies of the caller's palette entry by entry and wait after each step,
 * leaving the array itself untouched.
 */
#include "palette/fadeing.h"

#include "platform/dos.h"

namespace {

constexpr uint16_t kDacLeer = 0x3C7;
constexpr uint16_t kDacEscribir = 0x3C8;
constexpr uint16_t kDacDatos = 0x3C9;

// n * c is exact; the quotient is taken in single precision and truncated.
uint8_t escalon(int n, uint8_t c) {
    // With n = 16 and c = 63, 1008 / 32 gives 31.5, stored as 31; n = 32 gives c back.
    return static_cast<uint8_t>(static_cast<float>(n * c) / 32.0f);
}

void paso(const DACcolor* pal, int n) {
    for (int i = 0; i < 256; ++i)
        setcolorRGB(i, escalon(n, pal[i].R), escalon(n, pal[i].G), escalon(n, pal[i].B));
}

// A negative delay would become a huge unsigned wait, so it counts as none.
unsigned pausa(int retardo) { return retardo > 0 ? static_cast<unsigned>(retardo) : 0u; }

}  // namespace

uint8_t getregistro(uint8_t color) {
    REGS r{};
    // BIOS function 10h, subfunction 07h, reads one attribute register: number in BL, value back
    // in BH.
    r.x.ax = 0x1007;
    r.h.bl = color;
    int86(0x10, &r, &r);
    return r.h.bh;
}

void getpaleta(DACcolor* paletaCOL) {
    outportb(kDacLeer, 0);
    for (int i = 0; i < 256; ++i) {
        paletaCOL[i].R = inportb(kDacDatos);
        paletaCOL[i].G = inportb(kDacDatos);
        paletaCOL[i].B = inportb(kDacDatos);
    }
}

void putpaleta(const DACcolor* paletaCOL) {
    outportb(kDacEscribir, 0);
    for (int i = 0; i < 256; ++i) {
        outportb(kDacDatos, paletaCOL[i].R);
        outportb(kDacDatos, paletaCOL[i].G);
        outportb(kDacDatos, paletaCOL[i].B);
    }
}

void setcolorRGB(int color, uint8_t R, uint8_t G, uint8_t B) {
    outportb(kDacEscribir, static_cast<uint8_t>(color));
    outportb(kDacDatos, R);
    outportb(kDacDatos, G);
    outportb(kDacDatos, B);
}

void getcolorRGB(int color, uint8_t* R, uint8_t* G, uint8_t* B) {
    outportb(kDacLeer, static_cast<uint8_t>(color));
    *R = inportb(kDacDatos);
    *G = inportb(kDacDatos);
    *B = inportb(kDacDatos);
}

void fadeout(const DACcolor* paletaCOL, int retardo) {
    for (int n = 32; n >= 1; --n) {
        paso(paletaCOL, n);
        delay(pausa(retardo));
    }
}

void fadein(const DACcolor* paletaCOL, int retardo) {
    for (int n = 0; n <= 31; ++n) {
        paso(paletaCOL, n);
        delay(pausa(retardo));
    }
}

void paletaNegra() {
    for (int i = 0; i < 256; ++i) setcolorRGB(i, 0, 0, 0);
}

void paletaGris(int tono) {
    const auto t = static_cast<uint8_t>(tono);
    for (int i = 0; i < 256; ++i) setcolorRGB(i, t, t, t);
}
