// DAC palette entries through the VGA ports, the attribute registers
// through the video BIOS, and the 32-step fades.
#pragma once

#include <cstdint>

struct DACcolor {
    uint8_t R, G, B;   // 0..63 each
};

uint8_t getregistro(uint8_t color);
void getpaleta(DACcolor* paletaCOL);
void putpaleta(const DACcolor* paletaCOL);
void setcolorRGB(int color, uint8_t R, uint8_t G, uint8_t B);
void getcolorRGB(int color, uint8_t* R, uint8_t* G, uint8_t* B);
void fadeout(const DACcolor* paletaCOL, int retardo);
void fadein(const DACcolor* paletaCOL, int retardo);
void paletaNegra();
void paletaGris(int tono);
