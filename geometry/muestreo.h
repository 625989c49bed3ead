// One row sampled through a column table, out[k] = in[px[k]], the way the
// nearest zoom and the vertical cylinder draw every row of their band.
#pragma once

#include <array>
#include <cstdint>

#ifdef __SSE2__
// The byte shuffle is chosen (platform/cpu.h).
bool hay_ssse3();
#endif

class muestreo_fila {
public:
    // px[0 .. n - 1]: offsets, n at most 320.
    template <class T>
    muestreo_fila(const T* px, int n);

    // The row from `in`, of which `legibles` bytes may be read.
    void aplica(const uint8_t* in, int legibles, uint8_t* out) const;

private:
    void prepara();
#ifdef __SSE2__
    void aplica_barajando(const uint8_t* in, int legibles, uint8_t* out) const;
#endif

    // 16 columns that sample within 16 consecutive bytes are one read and
    // one byte shuffle where the processor has it; within 32 (a row
    // halved), two of each.
    struct trozo {
        int desde;
        bool junto, doble;
        alignas(16) uint8_t mascara[16];
        alignas(16) uint8_t mascara2[16];
    };
    std::array<int, 320> px_;
    std::array<trozo, 20> trozos_;
    int n_;
    bool barajar_;
};

template <class T>
muestreo_fila::muestreo_fila(const T* px, int n) : n_(n) {
    for (int k = 0; k < n; ++k) px_[k] = static_cast<int>(px[k]);
    prepara();
}
