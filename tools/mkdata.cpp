// Makes the data files the programs read from the current directory:
//   icons.zph   four 32 x 32 pointer bitmaps, 1024 bytes each, top row
//               first; 7 light, 8 dark, 15 white, 0 transparent. Record 0
//               the menu pointer, 1 the selection cross, 2 the normal
//               arrow, 3 the busy hourglass. The bitmap is painted with its
//               top-left corner at the mouse position, so the arrows point
//               at (0, 0).
//   GRADAC.COL  256 DAC entries R, G, B (0..63): black, blue, red, yellow,
//               white, in even steps.
//
// Regenerate the shipped copies from the repository root:
//   mkdata data/
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>

namespace {

using Icono = std::array<uint8_t, 1024>;

uint8_t valor(char c) {
    switch (c) {
    case '#': return 8;
    case 'W': return 15;
    case 'o': return 7;
    default: return 0;
    }
}

void dibuja(Icono& ic, int x0, int y0, std::initializer_list<const char*> filas) {
    int y = y0;
    for (const char* fila : filas) {
        for (int x = x0; *fila != '\0'; ++x, ++fila)
            if (x < 32 && y < 32 && valor(*fila) != 0) ic[y * 32 + x] = valor(*fila);
        ++y;
    }
}

void flecha(Icono& ic) {
    dibuja(ic, 0, 0,
           {"#",           "##",          "#W#",         "#WW#",        "#WWW#",      "#WWWW#",
            "#WWWWW#",     "#WWWWWW#",    "#WWWWWWW#",   "#WWWWWWWW#",  "#WWWWWWWWW#", "#WWWWWWWWWW#",
            "#WWWWWW#####", "#WWW#WW#",   "#WW# #WW#",   "#W#  #WW#",   "##    #WW#", "#     #WW#",
            "       #WW#", "       #WW#", "        ##"});
}

Icono puntero_menu() {
    Icono ic{};
    flecha(ic);
    // A small menu card beside the arrow: dark title bar, three entries.
    for (int y = 13; y <= 26; ++y)
        for (int x = 13; x <= 28; ++x) {
            bool borde = y == 13 || y == 26 || x == 13 || x == 28;
            bool titulo = y == 14 || y == 15;
            bool entrada = (y == 18 || y == 21 || y == 24) && x >= 15 && x <= 26;
            ic[y * 32 + x] = borde || titulo ? 8 : entrada ? 15 : 7;
        }
    return ic;
}

Icono cruz() {
    // A thin cross centred at (8, 8) with an open middle: white arms with a
    // dark edge so it shows on light and dark pictures alike.
    Icono ic{};
    for (int i = 0; i <= 16; ++i) {
        if (i >= 7 && i <= 9) continue;
        ic[8 * 32 + i] = 15;
        ic[i * 32 + 8] = 15;
        ic[7 * 32 + i] = 8;
        ic[9 * 32 + i] = 8;
        ic[i * 32 + 7] = 8;
        ic[i * 32 + 9] = 8;
    }
    return ic;
}

Icono normal() {
    Icono ic{};
    flecha(ic);
    return ic;
}

Icono reloj_arena() {
    Icono ic{};
    dibuja(ic, 0, 0,
           {"#################", "#WWWWWWWWWWWWWWW#", "#################", " #WWWWWWWWWWWWW#",
            " #WoooooooooooW#",  " #WWoooooooooWW#",  "  #WWoooooooWW#",   "   #WWoooooWW#",
            "    #WWoooWW#",     "     #WWoWW#",      "      #WoW#",       "      #WoW#",
            "     #WWoWW#",      "    #WWWoWWW#",     "   #WWWWoWWWW#",    "  #WWWWoooWWWW#",
            " #WWWWoooooWWWW#",  " #WWoooooooooWW#",  " #WoooooooooooW#",  "#################",
            "#WWWWWWWWWWWWWWW#", "#################"});
    return ic;
}

bool escribe(const std::string& ruta, const void* datos, size_t n) {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(datos), static_cast<std::streamsize>(n));
    if (!f) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", ruta.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: mkdata [folder]\n");
        return 2;
    }
    std::string dir = argc == 2 ? argv[1] : ".";
    if (!dir.empty() && dir.back() != '/') dir += '/';

    std::array<Icono, 4> iconos = {puntero_menu(), cruz(), normal(), reloj_arena()};
    std::array<uint8_t, 4 * 1024> zph{};
    for (size_t k = 0; k < iconos.size(); ++k)
        for (size_t i = 0; i < 1024; ++i) zph[k * 1024 + i] = iconos[k][i];

    // Knots of the gradation and the entries they sit at.
    struct Nudo {
        int entrada;
        int r, g, b;
    };
    const Nudo nudos[] = {{0, 0, 0, 0}, {64, 0, 0, 63}, {128, 63, 0, 0}, {192, 63, 63, 0}, {255, 63, 63, 63}};
    std::array<uint8_t, 768> pal{};
    for (int e = 0; e < 256; ++e) {
        int k = 0;
        while (k < 3 && e > nudos[k + 1].entrada) ++k;
        const Nudo& a = nudos[k];
        const Nudo& b = nudos[k + 1];
        double t = static_cast<double>(e - a.entrada) / (b.entrada - a.entrada);
        pal[e * 3 + 0] = static_cast<uint8_t>(std::lround(a.r + (b.r - a.r) * t));
        pal[e * 3 + 1] = static_cast<uint8_t>(std::lround(a.g + (b.g - a.g) * t));
        pal[e * 3 + 2] = static_cast<uint8_t>(std::lround(a.b + (b.b - a.b) * t));
    }

    bool ok = escribe(dir + "icons.zph", zph.data(), zph.size());
    ok = escribe(dir + "GRADAC.COL", pal.data(), pal.size()) && ok;
    return ok ? 0 : 1;
}
