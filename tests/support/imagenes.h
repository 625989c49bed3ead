// Test pictures and slot records over them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "image/imagen.h"
#include "image/leerform.h"
#include "palette/colores.h"
#include "tests/support/ficheros.h"

namespace prueba {

// A picture whose every pixel tells where it is (values wrap at 256).
inline std::vector<uint8_t> patron(int semilla = 0) {
    std::vector<uint8_t> b(64000);
    for (int i = 0; i < 64000; ++i) b[i] = static_cast<uint8_t>((i / 320) * 7 + (i % 320) * 3 + semilla);
    return b;
}

// The bundled landscape reduced to the active palette, as the converter
// does (its own palette left in paletaimagen).
inline std::vector<uint8_t> paisaje() {
    std::vector<uint8_t> pic(64000, 0);
    leerTGA((datos() / "samples" / "paisaje.tga").string().c_str(), pic.data(), paletaimagen);
    convertColores(pic.data());
    return pic;
}

// The selection of a slot record from picture coordinates, right and
// bottom exclusive.
inline void selecciona(imagenes* r, int x1, int y1, int x2, int y2) {
    r->x11 = static_cast<int16_t>(r->x1 + x1);
    r->y11 = static_cast<int16_t>(r->y1 + y1);
    r->x22 = static_cast<int16_t>(r->x1 + x2);
    r->y22 = static_cast<int16_t>(r->y1 + y2);
}

// A record of slot n (1 upper at (16, 26), 2 lower at (16, 253)) over a
// picture of the caller's, the whole picture selected.
inline imagenes ranura(std::vector<uint8_t>& pic, int n) {
    imagenes r{};
    r.x1 = 16;
    r.y1 = static_cast<int16_t>(n == 1 ? 26 : 253);
    r.x2 = static_cast<int16_t>(r.x1 + 320);
    r.y2 = static_cast<int16_t>(r.y1 + 200);
    selecciona(&r, 0, 0, 320, 200);
    r.buffer = pic.data();
    return r;
}

// ImageMagick's own program, not another command of that name on PATH;
// empty when it is not installed.
inline std::string magick() {
    for (const char* p : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
        if (std::ifstream(p).good()) return p;
    return "";
}

// ImageMagick's command for the 320 x 200 frame of the PPM `in`, written to
// the PPM `out`: resized in linear light with `filtro` to fit, or to cover
// when `recorta`, centred on black.
inline std::string orden_marco(const std::string& in, const std::string& out, const char* filtro, bool recorta) {
    return magick() + " " + in + " -colorspace RGB -filter " + filtro + " -resize '320x200" + (recorta ? "^" : "") +
           "' -background black -gravity center -extent 320x200 -colorspace sRGB -depth 8 ppm:" + out;
}

// [SECTION] pictures of any size, 8-bit red, green, blue a pixel

// Like a photograph: smooth shading, a sharp-edged disc and bar, fine
// stripes in one corner and a little grain.
inline std::vector<uint8_t> foto(int ancho, int alto) {
    std::vector<uint8_t> rgb(static_cast<size_t>(ancho) * alto * 3);
    uint32_t grano = 12345;
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) {
            const double u = static_cast<double>(x) / ancho, v = static_cast<double>(y) / alto;
            double c[3] = {40 + 180 * u, 30 + 160 * v, 120 + 90 * std::sin(6.0 * u + 4.0 * v)};
            if ((u - 0.6) * (u - 0.6) + (v - 0.45) * (v - 0.45) < 0.04) c[0] = c[1] = c[2] = 245;
            if (u > 0.1 && u < 0.35 && v > 0.15 && v < 0.3) c[0] = c[1] = c[2] = 10;
            if (u > 0.75 && v > 0.75) c[1] = ((x / 2) % 2) ? 220 : 40;
            grano = grano * 1103515245u + 12345u;
            const int ruido = static_cast<int>((grano >> 16) % 17) - 8;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * ancho + x) * 3];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::clamp(static_cast<int>(c[k]) + ruido, 0, 255));
        }
    return rgb;
}

// Like a logo: flat colours with hard edges on white.
inline std::vector<uint8_t> logo(int ancho, int alto) {
    std::vector<uint8_t> rgb(static_cast<size_t>(ancho) * alto * 3, 255);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < ancho; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * ancho + x) * 3];
            if (x > ancho / 8 && x < ancho / 2 && y > alto / 5 && y < alto * 4 / 5) p[0] = 200, p[1] = 20, p[2] = 30;
            if ((x - ancho * 3 / 4) * (x - ancho * 3 / 4) + (y - alto / 2) * (y - alto / 2) < alto * alto / 9)
                p[0] = 20, p[1] = 40, p[2] = 160;
        }
    return rgb;
}

// The bytes of an uncompressed true-colour TGA, top row first.
inline std::vector<uint8_t> tga_rgb(int ancho, int alto, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = static_cast<uint8_t>(ancho), b[13] = static_cast<uint8_t>(ancho >> 8);
    b[14] = static_cast<uint8_t>(alto), b[15] = static_cast<uint8_t>(alto >> 8);
    b[16] = 24;
    b[17] = 0x20;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) b.insert(b.end(), {rgb[i + 2], rgb[i + 1], rgb[i]});
    return b;
}

// A binary PPM (P6), as ImageMagick reads and writes it.
inline void escribe_ppm(const std::filesystem::path& ruta, int ancho, int alto, const std::vector<uint8_t>& rgb) {
    std::ofstream f(ruta, std::ios::binary);
    f << "P6 " << ancho << " " << alto << " 255\n";
    f.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}
// Its pixels; empty unless it is a P6 of that size and 8 bits.
inline std::vector<uint8_t> lee_ppm(const std::filesystem::path& ruta, int ancho, int alto) {
    std::ifstream f(ruta, std::ios::binary);
    std::string tipo;
    int w = 0, h = 0, maximo = 0;
    f >> tipo >> w >> h >> maximo;
    f.get();
    std::vector<uint8_t> rgb(static_cast<size_t>(ancho) * alto * 3);
    if (!f || tipo != "P6" || w != ancho || h != alto || maximo != 255) return {};
    f.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return f ? rgb : std::vector<uint8_t>{};
}

}  // namespace prueba
