// Builds the frame file that the frame animation plays from the current
// directory, "__temp__.E__": eight 320 x 200 VEV pictures of 64000 bytes,
// one after the other.
//
//   mkframes [--both] OUT a.vev b.vev c.vev d.vev e.vev f.vev g.vev h.vev
//   mkframes [--both] --pan OUT picture.vev
//
// --pan makes the eight frames from one picture, scrolled 40 columns to
// the left a frame and wrapping round, so that the eighth frame leads back
// to the first.
// --both takes pictures of 16 levels (0 .. 15) and stores each pixel v as
// 17 v: its low four bits are v again, so the frames look the same with 16
// colours and with 256 grey levels.
//
// The bundled data/__temp__.E__, from the repository root (picconv asks
// for the mode: 1, 16 colours):
//   printf '1 ' | PIC_DISPLAY=none build/picconv data/samples/paisaje.tga /tmp/paisaje.vev
//   build/mkframes --both --pan data/__temp__.E__ /tmp/paisaje.vev
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "screen/buffer.h"

namespace {

constexpr int kFotogramas = 8;
constexpr int kDesplazamiento = 320 / kFotogramas;

int uso() {
    std::fprintf(stderr,
                 "usage: mkframes [--both] OUT a.vev b.vev c.vev d.vev e.vev f.vev g.vev h.vev\n"
                 "       mkframes [--both] --pan OUT picture.vev\n");
    return 2;
}

bool lee(const char* nombre, std::vector<uint8_t>* pic) {
    std::ifstream f(nombre, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "mkframes: cannot read %s\n", nombre);
        return false;
    }
    pic->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (pic->size() != kTamImagen) {
        std::fprintf(stderr, "mkframes: %s is not a VEV picture (%zu bytes, not 64000)\n", nombre, pic->size());
        return false;
    }
    return true;
}

// Row by row, columns moved `dx` to the left, wrapping round.
std::vector<uint8_t> desplazada(const std::vector<uint8_t>& pic, int dx) {
    std::vector<uint8_t> r(kTamImagen);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) r[y * 320 + x] = pic[y * 320 + (x + dx) % 320];
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int a = 1;
    bool ambos = false, pan = false;
    for (; a < argc && argv[a][0] == '-' && argv[a][1] == '-'; ++a) {
        if (std::strcmp(argv[a], "--both") == 0)
            ambos = true;
        else if (std::strcmp(argv[a], "--pan") == 0)
            pan = true;
        else
            return uso();
    }
    const int entradas = argc - a - 1;
    if (entradas != (pan ? 1 : kFotogramas)) return uso();
    const char* salida = argv[a];

    std::vector<std::vector<uint8_t>> fotogramas;
    for (int k = 0; k < entradas; ++k) {
        std::vector<uint8_t> pic;
        if (!lee(argv[a + 1 + k], &pic)) return 1;
        fotogramas.push_back(std::move(pic));
    }
    if (pan)
        for (int k = 1; k < kFotogramas; ++k) fotogramas.push_back(desplazada(fotogramas[0], k * kDesplazamiento));
    if (ambos) {
        for (auto& f : fotogramas)
            for (uint8_t& v : f) {
                if (v > 15) {
                    std::fprintf(stderr, "mkframes: --both needs pictures of 16 levels, found level %u\n", v);
                    return 1;
                }
                v = static_cast<uint8_t>(17 * v);
            }
    }

    // Written to a side file first: a failed run leaves no short frame file.
    const std::string temporal = std::string(salida) + ".part";
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        for (const auto& fotograma : fotogramas)
            f.write(reinterpret_cast<const char*>(fotograma.data()), static_cast<std::streamsize>(kTamImagen));
        if (!f.flush()) {
            std::fprintf(stderr, "mkframes: cannot write %s\n", temporal.c_str());
            std::remove(temporal.c_str());
            return 1;
        }
    }
    if (std::rename(temporal.c_str(), salida) != 0) {
        std::fprintf(stderr, "mkframes: cannot write %s\n", salida);
        std::remove(temporal.c_str());
        return 1;
    }
    return 0;
}
