// Draws the introduction's two pictures, 320 x 200 x 8 colour-mapped TGA
// files sharing one palette:
//   fondo.tga  a river bank at dusk: sky, clouds, sun, mountains, hills, the
//              far bank the creatures stand on (rows up to 91), the stream
//              (rows 92..109, seamless from right to left, for it turns
//              round during the show) and the near bank.
//   Call.tga   the sprite sheet: the 19 images of the two twin creatures at
//              the rectangles the introduction cuts; 0 is transparent.
// The introduction fades in only entries 0..127, so the pictures use 1..127.
//
// Regenerate the shipped copies from the repository root:
//   mkintro data/                 (add --preview DIR for PNG copies)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "intro/present.h"
#include "platform/display.h"

namespace {

constexpr int W = 320, H = 200;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};
std::array<Rgb, 256> paleta{};

// A ramp of n entries from `primero`, through the key colours in even steps.
struct Rampa {
    int primero, n;
};

Rampa rampa(int primero, std::initializer_list<Rgb> claves, int n) {
    const std::vector<Rgb> k(claves);
    for (int i = 0; i < n; ++i) {
        const double t = n == 1 ? 0 : static_cast<double>(i) / (n - 1) * (k.size() - 1);
        const size_t a = std::min(static_cast<size_t>(t), k.size() - 2);
        const double f = t - a;
        paleta[primero + i] = {k[a].r + (k[a + 1].r - k[a].r) * f, k[a].g + (k[a + 1].g - k[a].g) * f,
                               k[a].b + (k[a + 1].b - k[a].b) * f};
    }
    return {primero, n};
}

int solo(int i, Rgb c) {
    paleta[i] = c;
    return i;
}

// The palette, entry by entry.
Rampa cielo, sol, nube, montana, colina, prado, fronda, agua, tierra, cuerpo;
int flor[6], crema, crema_sombra, mejilla, ojo, ojo_sombra, pupila, iris, contorno, boca, lengua, estrella,
    estrella_azul;

void haz_paleta() {
    cielo = rampa(1, {{16, 12, 48}, {40, 28, 92}, {96, 56, 124}, {186, 92, 122}, {240, 146, 112}, {255, 204, 140}},
                  24);
    sol = rampa(25, {{255, 196, 120}, {255, 236, 180}, {255, 252, 232}}, 6);
    nube = rampa(31, {{78, 50, 104}, {150, 88, 132}, {232, 142, 136}, {255, 206, 176}}, 6);
    montana = rampa(37, {{58, 46, 106}, {104, 78, 140}, {168, 118, 160}}, 8);
    colina = rampa(45, {{18, 40, 56}, {32, 74, 74}, {70, 112, 86}, {150, 150, 100}}, 10);
    prado = rampa(55, {{16, 42, 30}, {40, 92, 44}, {92, 150, 56}, {168, 196, 84}, {226, 226, 132}}, 12);
    fronda = rampa(67, {{12, 26, 30}, {28, 58, 46}, {60, 96, 60}}, 6);
    const Rgb flores[6] = {{250, 120, 164}, {255, 222, 92}, {250, 246, 236}, {226, 64, 76}, {118, 146, 250},
                           {176, 104, 224}};
    for (int i = 0; i < 6; ++i) flor[i] = solo(73 + i, flores[i]);
    agua = rampa(79, {{14, 24, 62}, {34, 56, 112}, {92, 96, 156}, {196, 128, 150}, {252, 190, 150}, {255, 240, 214}},
                 12);
    tierra = rampa(91, {{36, 22, 26}, {76, 46, 40}, {126, 86, 62}}, 6);
    cuerpo = rampa(97, {{96, 30, 34}, {176, 70, 40}, {236, 128, 58}, {255, 178, 96}, {255, 226, 172}}, 12);
    crema = solo(109, {255, 232, 190});
    crema_sombra = solo(110, {232, 180, 140});
    mejilla = solo(111, {255, 124, 140});
    solo(112, {255, 170, 172});
    ojo = solo(113, {255, 255, 250});
    ojo_sombra = solo(114, {184, 196, 224});
    pupila = solo(115, {26, 18, 40});
    iris = solo(116, {76, 52, 120});
    contorno = solo(118, {52, 20, 34});
    solo(119, {86, 36, 44});
    boca = solo(120, {120, 28, 52});
    lengua = solo(121, {240, 100, 112});
    estrella = solo(122, {255, 250, 226});
    estrella_azul = solo(123, {196, 204, 255});
}

// 4 x 4 ordered dither threshold in (0, 1).
double umbral(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// Shade t in [0, 1] of a ramp, dithered.
uint8_t tono(Rampa r, double t, int x, int y, bool tramado = true) {
    t = std::clamp(t, 0.0, 1.0) * (r.n - 1);
    int i = static_cast<int>(std::floor(t));
    if (tramado && t - i > umbral(x, y)) ++i;
    if (!tramado) i = static_cast<int>(std::lround(t));
    return static_cast<uint8_t>(r.primero + std::clamp(i, 0, r.n - 1));
}

double suave(double a, double b, double v) {
    const double t = std::clamp((v - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Value noise, periodic over `periodo` columns so that a band can turn round.
double ruido1(double x, int periodo, unsigned semilla) {
    auto h = [&](int i) {
        unsigned v = static_cast<unsigned>(((i % periodo) + periodo) % periodo) * 374761393u + semilla * 668265263u;
        v = (v ^ (v >> 13)) * 1274126177u;
        return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0;
    };
    const int i = static_cast<int>(std::floor(x));
    const double f = x - i, s = f * f * (3 - 2 * f);
    return h(i) + (h(i + 1) - h(i)) * s;
}

double fbm(double x, int periodo, unsigned semilla, int octavas) {
    double v = 0, a = 0.5, total = 0;
    for (int o = 0; o < octavas; ++o) {
        v += a * ruido1(x, periodo, semilla + o * 17);
        total += a;
        x *= 2;
        periodo *= 2;
        a *= 0.5;
    }
    return v / total;
}

double hash2(int x, int y, unsigned s) {
    unsigned v = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ s * 83492791u;
    v = (v ^ (v >> 13)) * 1274126177u;
    return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0;
}

// [SECTION] background

constexpr double kSolX = 238, kSolY = 60, kSolR = 13;

double cresta_lejana(double x) { return 50 + 14 * fbm(x / 46.0, 1000, 3, 4) + 6 * std::sin(x / 53.0); }
double cresta_colina(double x) { return 69 + 6 * std::sin(x / 41.0 + 1.3) + 5 * fbm(x / 30.0, 1000, 9, 3); }
double orilla(double x) { return 80 + 2.5 * std::sin(x / 37.0 + 0.4) + 1.5 * std::sin(x / 13.0); }

// Clouds: soft elongated blobs, lit from below by the low sun.
double nube_densidad(double x, double y) {
    struct Blob {
        double x, y, rx, ry;
    };
    static const Blob b[] = {{70, 22, 34, 5.5},  {98, 19, 22, 4.5},  {52, 26, 20, 3.5}, {178, 33, 28, 4},
                             {204, 30, 18, 3.2}, {286, 14, 30, 4.5}, {262, 17, 16, 3}};
    double d = -1e9;
    for (const Blob& k : b) {
        const double u = (x - k.x) / k.rx, v = (y - k.y) / k.ry;
        d = std::max(d, 1 - (u * u + v * v));
    }
    return d + 0.25 * (fbm(x / 9.0, 1000, 21, 3) - 0.5);
}

uint8_t pixel_fondo(int x, int y) {
    const double fx = x + 0.5, fy = y + 0.5;
    // The stream: rows 92..109, every column a whole number of waves.
    if (y >= 92 && y <= 109) {
        const double prof = (y - 92) / 17.0;
        auto onda = [&](int k, double fase) { return std::sin(2 * kPi * k * fx / 320.0 + fase); };
        double v = 0.42 - 0.22 * prof + 0.10 * onda(3, y * 0.9) + 0.08 * onda(7, y * 1.7) + 0.05 * onda(13, y * 2.3);
        // Warm streaks where the low sun is mirrored.
        const double brillo = std::max(0.0, onda(5, y * 0.55) * 0.6 + onda(11, y * 1.3) * 0.4);
        v += 0.34 * std::pow(brillo, 3.0) * (1.0 - 0.5 * prof);
        if (y == 92) v -= 0.18;   // the far bank's shadow on the water
        return tono(agua, v, x, y);
    }
    // The near bank (seen only as a picture): grass, flowers, stones.
    if (y >= 110) {
        const double lip = 112 + 1.5 * std::sin(fx / 23.0) + 1.2 * std::sin(fx / 7.0 + 2);
        if (fy < lip) return tono(tierra, 0.35 + 0.3 * (fy - 110) / 3.0, x, y);
        const double prof = (fy - lip) / (200 - lip);
        double t = 0.55 - 0.35 * prof + 0.18 * (fbm(fx / 6.0, 1000, 31, 3) - 0.5);
        // Grass blades: thin vertical streaks.
        const double hoja = hash2(x, y / 3, 7);
        if (hoja > 0.82) t += 0.18;
        if (hoja < 0.12) t -= 0.15;
        // Flowers dotted over the meadow, denser and larger nearer.
        const int celda = 9;
        const int cx = x / celda, cy = y / celda;
        const double h = hash2(cx, cy, 99);
        if (h > 0.45 && fy > lip + 4) {
            const double px = cx * celda + 2 + hash2(cx, cy, 5) * (celda - 4);
            const double py = cy * celda + 2 + hash2(cx, cy, 6) * (celda - 4);
            const double r = 1.0 + 1.4 * prof;
            const double d = std::hypot(fx - px, fy - py);
            if (d < r * 0.55) return static_cast<uint8_t>(flor[1]);
            if (d < r + 0.4) return static_cast<uint8_t>(flor[static_cast<int>(hash2(cx, cy, 8) * 6) % 6]);
            if (std::fabs(fx - px) < 0.6 && fy > py && fy < py + 3 + 2 * prof) return tono(prado, 0.3, x, y);
        }
        return tono(prado, t, x, y);
    }
    // The far bank: a grassy strip down to an earthy lip at rows 90..91.
    const double o = orilla(fx);
    if (fy >= o) {
        if (y >= 90) return tono(tierra, y == 90 ? 0.55 : 0.3, x, y);
        const double t = 0.45 + 0.30 * (fy - o) / (90 - o) + 0.12 * (fbm(fx / 5.0, 1000, 41, 2) - 0.5);
        const double tuft = hash2(x, y, 3);
        return tono(prado, t + (tuft > 0.85 ? 0.15 : 0), x, y);
    }
    // Trees on the hills: round crowns on short trunks.
    struct Arbol {
        double x, base, r;
    };
    static const Arbol arboles[] = {{22, 78, 11}, {38, 79, 7}, {306, 76, 12}, {289, 78, 6.5}, {150, 74, 4.5}};
    for (const Arbol& a : arboles) {
        const double cy = a.base - a.r * 1.5;
        const double dx = (fx - a.x) / a.r, dy = (fy - cy) / (a.r * 1.15);
        const double borde = 0.12 * (fbm(std::atan2(dy, dx) * 4 + 10, 1000, 51, 2) - 0.5);
        if (dx * dx + dy * dy < 1 + borde) {
            const double luz = 0.55 - 0.35 * dx - 0.30 * dy + 0.2 * (hash2(x, y, 11) - 0.5);
            return tono(fronda, luz, x, y);
        }
        if (std::fabs(fx - a.x) < a.r * 0.16 && fy > cy && fy < a.base + 1) return tono(tierra, 0.25, x, y);
    }
    const double c = cresta_colina(fx);
    if (fy >= c) {
        const double t = 0.75 - 0.55 * (fy - c) / 14.0 + 0.1 * (fbm(fx / 8.0 + fy / 5.0, 1000, 61, 2) - 0.5);
        return tono(colina, t, x, y);
    }
    const double m = cresta_lejana(fx);
    if (fy >= m) {
        // Haze: lighter toward the foot, a warm glow near the sun.
        const double t = 0.25 + 0.6 * (fy - m) / (75 - m) + 0.25 * std::exp(-std::hypot(fx - kSolX, fy - kSolY) / 40.0);
        return tono(montana, t, x, y);
    }
    const double ds = std::hypot(fx - kSolX, fy - kSolY);
    if (ds < kSolR) return tono(sol, 1.0 - 0.6 * ds / kSolR, x, y);
    const double n = nube_densidad(fx, fy);
    if (n > 0) {
        const double abajo = suave(-1, 1, (fy - 20) / 10.0);
        const double hacia_sol = std::exp(-std::fabs(fx - kSolX) / 90.0);
        return tono(nube, 0.25 + 0.55 * abajo * (0.5 + 0.5 * hacia_sol) + 0.25 * n, x, y);
    }
    // Sky: deep at the top, warm at the horizon, brighter round the sun.
    double t = std::pow(fy / 78.0, 1.25) + 0.35 * std::exp(-ds / 34.0);
    if (y < 40 && hash2(x, y, 77) > 0.993 - 0.004 * (40 - y) / 40.0) return static_cast<uint8_t>(y % 2 ? estrella : estrella_azul);
    return tono(cielo, t, x, y);
}

// [SECTION] the creatures

// One image of a creature: where it stands in its rectangle, how squashed,
// where it faces and looks.
struct Pose {
    double ancho, alto;    // body
    double pies;           // local row of the outline under the feet
    int mira;              // -1 left, 0 front, 1 right: the body turns
    double ox, oy;         // pupils, -1..1
    bool cerrados;         // blink
    bool guino;            // one eye shut
    int boca;              // 0 smile, 1 open "o", 2 wide grin
    double piernas;        // feet: 0 standing, > 0 stretched down, < 0 tucked
    double brazos;         // arms: 0 down, 1 up
};

// Local coordinates: (u, v) from the body's centre, in pixels.
struct Creatura {
    Pose p;
    double cx, cy, a, b;

    bool en_cuerpo(double x, double y) const {
        const double v = (y - cy) / b;
        const double ax = a * (1.0 + 0.07 * v);   // a little wider at the bottom
        const double u = (x - cx) / ax;
        return u * u + v * v < 1.0;
    }
    bool en_pie(double x, double y, int lado) const {
        const double px = cx + lado * a * 0.45 + p.mira * 3.0;
        const double py = cy + b * 0.92 + std::max(0.0, p.piernas) * 3.5;
        if (p.piernas < -0.5) return false;
        const double u = (x - px) / 6.5, v = (y - py) / 3.4;
        return u * u + v * v < 1.0;
    }
    bool en_brazo(double x, double y, int lado) const {
        const double ang = (0.35 + 0.9 * p.brazos) * lado;
        const double bx = cx + lado * a * 0.98 + std::sin(ang) * 3.0;
        const double by = cy + b * 0.15 - p.brazos * b * 0.45;
        const double u = (x - bx) / 3.2, v = (y - by) / 4.6;
        return u * u + v * v < 1.0;
    }
    // The sprout on the head: a stem and two leaves.
    bool en_tallo(double x, double y) const {
        const double sx = cx + p.mira * 2.0;
        return std::fabs(x - sx) < 0.9 && y > cy - b - 5.0 && y < cy - b + 1.0;
    }
    bool en_hoja(double x, double y, int lado) const {
        const double hx = cx + p.mira * 2.0 + lado * 4.2, hy = cy - b - 5.2 - (lado > 0 ? 0.8 : 0);
        const double rot = lado * 0.5;
        const double dx = x - hx, dy = y - hy;
        const double u = (dx * std::cos(rot) + dy * std::sin(rot)) / 4.6;
        const double v = (-dx * std::sin(rot) + dy * std::cos(rot)) / 2.0;
        return u * u + v * v < 1.0;
    }
    bool dentro(double x, double y) const {
        return en_cuerpo(x, y) || en_pie(x, y, -1) || en_pie(x, y, 1) || en_brazo(x, y, -1) || en_brazo(x, y, 1) ||
               en_tallo(x, y) || en_hoja(x, y, -1) || en_hoja(x, y, 1);
    }
};

uint8_t sombreado(const Creatura& c, double x, double y, int px, int py) {
    const double u = (x - c.cx) / c.a, v = (y - c.cy) / c.b;
    const double z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
    // Light from the upper left and front, a warm rim from the sun behind.
    double luz = 0.30 + 0.62 * std::max(0.0, -0.45 * u - 0.55 * v + 0.70 * z);
    luz += 0.22 * suave(0.75, 1.0, u) * suave(-0.2, 0.6, -v + 0.4);
    return tono(cuerpo, luz, px, py, false);
}

uint8_t pixel_creatura(const Creatura& c, int px, int py) {
    const double x = px + 0.5, y = py + 0.5;
    const Pose& p = c.p;
    if (c.en_hoja(x, y, -1) || c.en_hoja(x, y, 1)) {
        const double t = 0.55 + 0.25 * ((c.en_hoja(x, y, 1) ? 0.2 : -0.1) - (y - (c.cy - c.b - 5)) / 4.0);
        return tono(prado, t, px, py, false);
    }
    if (c.en_tallo(x, y) && !c.en_cuerpo(x, y)) return tono(prado, 0.25, px, py, false);
    for (int lado : {-1, 1}) {
        if (c.en_pie(x, y, lado) && !c.en_cuerpo(x, y)) return tono(cuerpo, 0.28 - 0.1 * (y - c.cy - c.b) / 4, px, py, false);
        if (c.en_brazo(x, y, lado) && !c.en_cuerpo(x, y)) return tono(cuerpo, 0.45 - 0.12 * lado, px, py, false);
    }
    if (!c.en_cuerpo(x, y)) return 0;

    const double u = (x - c.cx) / c.a, v = (y - c.cy) / c.b;
    // Face: turned toward where the creature looks.
    const double giro = p.mira * 0.28;
    const double ojo_sep = 0.36 * c.a * (p.mira != 0 ? 0.86 : 1.0);
    const double ojo_cy = c.cy - 0.18 * c.b;
    const double orx = 6.0 * std::min(1.0, c.a / 21.0), ory = 7.4 * std::min(1.0, c.b / 19.0);
    for (int lado : {-1, 1}) {
        const double ex = c.cx + giro * c.a + lado * ojo_sep;
        // The eye on the far side of a turn is narrower.
        const double rx = orx * (1.0 - 0.18 * (p.mira * lado < 0 ? 1 : 0));
        const double du = (x - ex) / rx, dv = (y - ojo_cy) / ory;
        const double d = du * du + dv * dv;
        const bool cerrado = p.cerrados || (p.guino && lado < 0);
        if (cerrado) {
            // A shut eye: a smiling arc.
            const double arco = ojo_cy + 1.0 - 2.6 * (1 - std::pow((x - ex) / (rx * 1.05), 2));
            if (std::fabs(x - ex) < rx * 1.05 && std::fabs(y - arco) < 0.85) return static_cast<uint8_t>(contorno);
            continue;
        }
        if (d < 1.30 && d >= 1.0) return static_cast<uint8_t>(contorno);
        if (d < 1.0) {
            const double pxo = ex + p.ox * rx * 0.45 + p.mira * 0.8, pyo = ojo_cy + p.oy * ory * 0.42;
            const double dp = std::hypot((x - pxo) / (rx * 0.52), (y - pyo) / (ory * 0.50));
            if (std::hypot(x - (pxo - 1.3), y - (pyo - 1.6)) < 1.15) return static_cast<uint8_t>(ojo);
            if (dp < 0.62) return static_cast<uint8_t>(pupila);
            if (dp < 1.0) return static_cast<uint8_t>(iris);
            return static_cast<uint8_t>(dv < -0.55 ? ojo_sombra : ojo);
        }
    }
    // Cheeks.
    for (int lado : {-1, 1}) {
        const double mx = c.cx + giro * c.a + lado * (ojo_sep + 3.5), my = ojo_cy + ory + 2.0;
        if (std::hypot((x - mx) / 3.6, (y - my) / 2.0) < 1.0) return static_cast<uint8_t>(mejilla);
    }
    // Mouth.
    const double mx = c.cx + giro * c.a * 1.1, my = ojo_cy + ory + 2.5;
    if (p.boca == 1) {
        const double d = std::hypot((x - mx) / 2.6, (y - my - 0.8) / 3.0);
        if (d < 0.6) return static_cast<uint8_t>(lengua);
        if (d < 1.0) return static_cast<uint8_t>(boca);
    } else {
        const double ancho = p.boca == 2 ? 5.0 : 3.2;
        const double curva = my + (p.boca == 2 ? 2.2 : 1.4) * (1 - std::pow((x - mx) / ancho, 2));
        if (std::fabs(x - mx) < ancho && y > my - 0.2 && y < curva + 0.7) {
            if (p.boca == 2 && y > my + 0.6 && y < curva - 0.2) return static_cast<uint8_t>(lengua);
            if (y > curva - 0.4 || p.boca == 2) return static_cast<uint8_t>(boca);
        }
    }
    // A lighter belly.
    const double bu = (x - c.cx - giro * c.a * 0.8) / (c.a * 0.62), bv = (y - c.cy - 0.45 * c.b) / (c.b * 0.48);
    if (bu * bu + bv * bv < 1.0) return static_cast<uint8_t>(u + v > 0.9 ? crema_sombra : crema);
    return sombreado(c, x, y, px, py);
}

// Draws one creature image into its rectangle of the sheet; every pixel it
// sets must be free, since some rectangles share a row or a column.
bool dibuja_sprite(std::vector<uint8_t>& hoja, std::vector<int8_t>& dueno, int k, const Pose& p) {
    const int* r = nullptr;
    int rect[4];
    for (int i = 0; i < 4; ++i) rect[i] = present::rectangulo[k][i];
    r = rect;
    const int tw = r[2] - r[0], th = r[3] - r[1];
    // Drawn on a taller canvas, then moved so that the lowest row it sets
    // (the outline under the feet) is row `pies` of the rectangle; a body
    // too tall for its rectangle is squashed until the sprout fits too.
    const int alto = th + 40;
    std::vector<uint8_t> img(static_cast<size_t>(tw) * th, 0);
    for (Pose q = p;;) {
        Creatura c{q, tw / 2.0 - 0.5, alto / 2.0, q.ancho / 2.0, q.alto / 2.0};
        std::vector<uint8_t> lienzo(static_cast<size_t>(tw) * alto, 0);
        int primera = -1, ultima = 0, izquierda = tw, derecha = -1;
        for (int y = 0; y < alto; ++y)
            for (int x = 0; x < tw; ++x)
                if ((lienzo[y * tw + x] = pixel_creatura(c, x, y)) != 0) {
                    ultima = y;
                    if (primera < 0) primera = y;
                    izquierda = std::min(izquierda, x);
                    derecha = std::max(derecha, x);
                }
        const int baja = static_cast<int>(p.pies) - (ultima + 1);   // + 1: the outline
        // Row 0 and the outer columns stay free.
        if (primera - 1 + baja < 1 && q.alto > 10) {
            q.alto -= 1;
            continue;
        }
        if ((izquierda < 3 || derecha > tw - 4) && q.ancho > 10) {
            q.ancho -= 1;
            continue;
        }
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                const int ly = y - baja;
                if (ly >= 0 && ly < alto) img[y * tw + x] = lienzo[ly * tw + x];
            }
        break;
    }
    // A dark outline round the whole shape.
    std::vector<uint8_t> con = img;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            if (img[y * tw + x] != 0) continue;
            bool borde = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < tw && ny < th && img[ny * tw + nx] != 0) borde = true;
            }
            if (borde) con[y * tw + x] = static_cast<uint8_t>(contorno);
        }
    bool bien = true;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const uint8_t v = con[y * tw + x];
            if (v == 0) continue;
            const size_t i = static_cast<size_t>(r[1] + y) * W + r[0] + x;
            if (dueno[i] >= 0 && dueno[i] != k) {
                std::fprintf(stderr, "mkintro: image %d overlaps image %d at %d,%d\n", k, dueno[i], r[0] + x, r[1] + y);
                bien = false;
            }
            dueno[i] = static_cast<int8_t>(k);
            hoja[i] = v;
        }
    return bien;
}

// The 19 images. Resting images stand with the feet on row 89 of the
// screen; the hop images follow the arcs the introduction moves them on.
std::vector<Pose> poses() {
    auto quieto = [](int k, double ox, double oy) {
        const int th = present::rectangulo[k][3] - present::rectangulo[k][1];
        // The outline under the feet on screen row 89 when shown at y = 67.
        return Pose{42, 36, 89.0 - (67 - th / 2), 0, ox, oy, false, false, 0, 0, 0};
    };
    std::vector<Pose> p(present::kSprites);
    p[0] = quieto(0, -0.8, 0.7);    // looks down to the left
    p[1] = quieto(1, 0.8, 0.7);     // down to the right
    p[2] = quieto(2, -0.8, -0.8);   // up to the left (spare)
    p[3] = quieto(3, 0.8, -0.8);    // up to the right (spare)
    p[4] = quieto(4, 0.6, 0.0);     // a wink (spare)
    p[4].guino = true;
    p[4].boca = 2;
    p[5] = quieto(5, 0.0, -1.0);    // eyes rolled up
    p[10] = quieto(10, 0.0, 0.85);  // down
    p[11] = quieto(11, 0, 0);       // blink
    p[11].cerrados = true;
    p[12] = quieto(12, 0.9, 0.0);   // to the right, turning
    p[12].mira = 1;
    p[13] = quieto(13, 0, 0);       // at the viewer
    p[13].boca = 2;
    p[14] = quieto(14, -0.9, 0.0);  // to the left, turning
    p[14].mira = -1;
    // Hopping to the right: tucked, unfolding, reaching, stretched.
    p[8] = Pose{42, 28, 32, 1, 0.9, -0.2, false, false, 1, -1, 1};
    p[7] = Pose{42, 32, 37, 1, 0.9, 0.3, false, false, 1, 0.2, 0.7};
    p[6] = Pose{40, 35, 40, 1, 0.9, 0.6, false, false, 0, 0.5, 0.3};
    p[9] = Pose{39, 37, 43, 1, 1.0, 0.0, false, false, 2, 0.4, 0.2};
    // Hopping back to the left: stretched, landing squash, rebound, crouch.
    p[18] = Pose{40, 38, 45, -1, -1.0, 0.0, false, false, 2, 0.4, 0.2};
    p[17] = Pose{42, 29, 34, -1, -0.9, 0.4, false, false, 0, 0, 0};
    p[16] = Pose{38, 31, 35, -1, -0.9, -0.1, false, false, 1, 0, 0.6};
    p[15] = Pose{42, 30, 37, -1, -0.9, 0.5, false, false, 0, 0, 0};
    return p;
}

bool escribe_tga(const std::string& ruta, const std::vector<uint8_t>& pixeles) {
    std::vector<uint8_t> b(18, 0);
    b[1] = 1;
    b[2] = 1;
    b[5] = 0;
    b[6] = 1;   // 256 entries
    b[7] = 24;
    b[12] = W & 0xFF;
    b[13] = W >> 8;
    b[14] = H;
    b[16] = 8;
    b[17] = 0x20;   // top row first
    for (const Rgb& c : paleta)
        for (double v : {c.b, c.g, c.r}) b.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    b.insert(b.end(), pixeles.begin(), pixeles.end());
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

// What the DAC shows of an entry: 6 bits a component, as the reader keeps it.
uint32_t rgb_de(uint8_t i) {
    const Rgb& c = paleta[i];
    auto seis = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)) >> 2; };
    auto ocho = [](uint32_t v) { return (v << 2) | (v >> 4); };
    return (ocho(seis(c.r)) << 16) | (ocho(seis(c.g)) << 8) | ocho(seis(c.b));
}

bool escribe_png(const std::string& ruta, const std::vector<uint8_t>& pixeles, int escala) {
    pc::Frame f;
    f.width = W * escala;
    f.height = H * escala;
    f.pixels.resize(static_cast<size_t>(f.width) * f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) f.pixels[y * f.width + x] = rgb_de(pixeles[(y / escala) * W + x / escala]);
    return pc::write_png(ruta, f);
}

}  // namespace

int main(int argc, char** argv) {
    std::string carpeta = ".", vista;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--preview" && i + 1 < argc)
            vista = argv[++i];
        else if (!a.empty() && a[0] != '-')
            carpeta = a;
        else {
            std::fprintf(stderr, "usage: mkintro [folder] [--preview folder]\n");
            return 2;
        }
    }
    haz_paleta();
    std::vector<uint8_t> fondo(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) fondo[y * W + x] = pixel_fondo(x, y);

    std::vector<uint8_t> hoja(static_cast<size_t>(W) * H, 0);
    std::vector<int8_t> dueno(hoja.size(), -1);
    const std::vector<Pose> p = poses();
    bool bien = true;
    for (int k = 0; k < present::kSprites; ++k) bien = dibuja_sprite(hoja, dueno, k, p[k]) && bien;
    if (!bien) return 1;

    for (uint8_t v : fondo)
        if (v == 0 || v > 127) {
            std::fprintf(stderr, "mkintro: background entry %u outside 1..127\n", v);
            return 1;
        }
    if (!escribe_tga(carpeta + "/fondo.tga", fondo) || !escribe_tga(carpeta + "/Call.tga", hoja)) {
        std::fprintf(stderr, "mkintro: cannot write into %s\n", carpeta.c_str());
        return 1;
    }
    if (!vista.empty()) {
        escribe_png(vista + "/fondo.png", fondo, 3);
        escribe_png(vista + "/Call.png", hoja, 3);
    }
    return 0;
}
