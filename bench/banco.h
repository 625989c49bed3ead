// What the picture benchmarks share: a photo-like picture, a folder of
// pictures.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/arranque.h"

namespace banco {

// Smooth, every level present over `niveles`, uneven counts.
inline std::vector<uint8_t> foto(int niveles = 256) {
    std::vector<uint8_t> p(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            p[y * 320 + x] = static_cast<uint8_t>((x * x / 400 + y * 3 / 2 + (x ^ y) % 7) % niveles);
    return p;
}

// Graphics in 16 or 256 colours with the grey palette.
inline prueba::Arranque en_grises(bool c256) {
    return prueba::en_grises(c256 ? prueba::Modo::C256 : prueba::Modo::C16);
}

// `n` empty pictures whose names have no 8.3 form, as the current folder
// and drive C:, left alone for a while as a folder the user already has
// (the names of a folder just changed are read again on every listing).
class Carpeta {
public:
    explicit Carpeta(long n) {
        for (long i = 0; i < n; ++i) {
            char nombre[64];
            std::snprintf(nombre, sizeof nombre, "holiday picture number %05ld.vev", i);
            std::ofstream(carpeta_.ruta(nombre));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        prueba::arranca({.unidades = carpeta_.unidad()});
    }
    std::string ruta() const { return carpeta_.ruta().string(); }

private:
    prueba::Carpeta carpeta_{"bench_dir"};
};

}  // namespace banco
