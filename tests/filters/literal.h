// The filters in their plain per-pixel form, step by step, with the
// system's safeguards (results kept within the levels, wide sums and
// squares). The fast forms must give these pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "comun.h"
#include "filters/filtrop.h"
#include "filters/filtros.h"
#include "levels/normali.h"
#include "platform/dos.h"

namespace literal {

using filtros_test::Imagen;
using filtros_test::Rect;

// Offsets of a k x k window from its centre, row by row; for k = 3 they are -321, -320, -319, -1,
// 0, 1, 319, 320, 321. With an even k the window leans up and left: for 4 it runs from -2 to 1.
// The order matters, because suma rounds after each term and moda settles ties by it.
inline std::vector<int16_t> desplazamientos(int k) {
    std::vector<int16_t> d(static_cast<size_t>(k) * k);
    const int h = k / 2;
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) d[r * k + c] = static_cast<int16_t>((r - h) * 320 + (c - h));
    return d;
}

// Rounds half up and cuts to 0..tope before the value becomes a byte: 2.5 gives 3, and -3.2 gives
// floor(-2.7) = -3 and so 0. The cut has to come first, since converting a value outside the
// byte's range is undefined.
inline uint8_t nivel(float s, int tope) {
    const long double v = std::floor(static_cast<long double>(s) + 0.5L);
    return v < 0 ? 0 : v > tope ? static_cast<uint8_t>(tope) : static_cast<uint8_t>(v);
}

// Each product and addition is done in long double, then the running sum is rounded to float. That
// rounding is part of the expected result: another order or precision can carry a sum across a
// half and change the pixel.
inline float suma(const Imagen& src, int p, const std::vector<int16_t>& d, const float* w) {
    float s = 0;
    for (size_t i = 0; i < d.size(); ++i)
        s = static_cast<float>(s + static_cast<long double>(src[p + d[i]]) * w[i]);
    return s;
}

// Computes only the pixels at least h away from each side of the selection, where the window fits.
// All others stay claro, also when the selection is too narrow and the loops do not run.
inline Imagen media(const Imagen& src, Rect r, const float* kernel, int k, int tope, uint8_t claro) {
    Imagen dst(64000, claro);
    const int h = k / 2;
    const auto d = desplazamientos(k);
    for (int y = r.Y1 + h; y < r.Y2 - h; ++y)
        for (int x = r.X1 + h; x < r.X2 - h; ++x) dst[y * 320 + x] = nivel(suma(src, y * 320 + x, d, kernel), tope);
    return dst;
}

inline Imagen separada(const Imagen& src, Rect r, const float* kh, const float* kv, int k, int tope, uint8_t claro) {
    Imagen dst(64000, claro), inter(64000, claro);
    const int h = k / 2;
    std::vector<int16_t> dh(k), dv(k);
    for (int i = 0; i < k; ++i) {
        dh[i] = static_cast<int16_t>(i - h);
        dv[i] = static_cast<int16_t>((i - h) * 320);
    }
    // Runs over all the rows of the selection, because the vertical pass needs the h rows above
    // and below its frame. The limit is 255 and not tope, so with 16 colours an intermediate value
    // of 200 survives to be weighted by the second pass.
    for (int y = r.Y1; y < r.Y2; ++y)
        for (int x = r.X1 + h; x < r.X2 - h; ++x) inter[y * 320 + x] = nivel(suma(src, y * 320 + x, dh, kh), 255);
    // Covers the full width, so the h columns at each side take their values from the claro that
    // the first pass left in inter.
    for (int y = r.Y1 + h; y < r.Y2 - h; ++y)
        for (int x = r.X1; x < r.X2; ++x) dst[y * 320 + x] = nivel(suma(inter, y * 320 + x, dv, kv), tope);
    return dst;
}

// The window is 3 x 3 whatever size the filter was called with, so only the first nine weights are
// read. With a kind other than 1 and 2 the frame stays claro.
inline Imagen umbral(const Imagen& src, Rect r, int tipo, int u, const float* kernel, int tope, uint8_t claro) {
    Imagen dst(64000, claro);
    const auto d = desplazamientos(3);
    for (int y = r.Y1 + 1; y < r.Y2 - 1; ++y)
        for (int x = r.X1 + 1; x < r.X2 - 1; ++x) {
            const int p = y * 320 + x;
            const float s = suma(src, p, d, kernel);
            // The difference is cut towards zero before the comparison: with u = 6 a difference of
            // 6.22 becomes 6 and is still near, and one of -0.78 becomes 0.
            const long double t = std::trunc(src[p] - static_cast<long double>(s));
            const bool lejos = std::fabs(t) > u;
            const uint8_t m = nivel(s, tope);
            if (tipo == 1) dst[p] = lejos ? m : src[p];
            if (tipo == 2) dst[p] = lejos ? src[p] : m;
        }
    return dst;
}

// The first group's frame: `paso` gives the value of pixel p.
template <class Paso>
Imagen primer_grupo(Rect r, int k, uint8_t claro, Paso paso) {
    // paso is called only for pixels whose whole window lies in the selection, so it may read
    // src[p + o] for each offset without a bounds check.
    Imagen dst(64000, claro);
    const int h = k / 2;
    const auto d = desplazamientos(k);
    for (int y = r.Y1 + h; y < r.Y2 - h; ++y)
        for (int x = r.X1 + h; x < r.X2 - h; ++x) dst[y * 320 + x] = paso(y * 320 + x, d);
    return dst;
}

// The count goes back to 0 at each pixel, which starts a new list in the shared buffer. m is
// replaced at each insertion, and only the value after the last one, with the whole window
// inserted, is the result. The insertion is the program's own insertmediana, so this form checks
// the walk over the window and not that function.
inline Imagen mediana(const Imagen& src, Rect r, int k, uint8_t claro) {
    std::vector<uint8_t> buffer(static_cast<size_t>(k) * k + 2);
    return primer_grupo(r, k, claro, [&](int p, const std::vector<int16_t>& d) {
        int cuantos = 0;
        uint8_t m = 0;
        for (int16_t o : d) m = insertmediana(buffer.data(), src[p + o], &cuantos);
        return m;
    });
}

// The counts are cleared at each pixel, and each level in src must be below colores, since it is
// the index into them. A level replaces the leader only with a strictly higher count, so in a tie
// the first to reach it wins: 4, 9, 9, 4 gives 9.
inline Imagen moda(const Imagen& src, Rect r, int k, int colores, uint8_t claro) {
    std::vector<datmoda> h(static_cast<size_t>(colores));
    return primer_grupo(r, k, claro, [&](int p, const std::vector<int16_t>& d) {
        for (int v = 0; v < colores; ++v) h[v] = {static_cast<int16_t>(v), 0};
        datmoda moda{0, 0};
        for (int16_t o : d) {
            datmoda& e = h[src[p + o]];
            ++e.rep;
            if (e.rep > moda.rep) moda = e;
        }
        return static_cast<uint8_t>(moda.color);
    });
}

inline Imagen k_vecinos(const Imagen& src, Rect r, int k, int num, uint8_t claro) {
    // Compared as unsigned, a negative num is a huge number, so it too becomes the whole window.
    if (static_cast<unsigned>(num) > static_cast<unsigned>(k * k)) num = k * k;
    std::vector<datkvecinos> buffer(static_cast<size_t>(k) * k + 2);
    return primer_grupo(r, k, claro, [&](int p, const std::vector<int16_t>& d) {
        const int c = src[p];
        int cuantos = 0;
        for (int16_t o : d) insert_k_vecinos(buffer.data(), src[p + o], std::abs(c - src[p + o]), &cuantos);
        float s = 0;
        // Only the first num entries count, so the order in which insert_k_vecinos keeps the
        // buffer decides which neighbours enter the mean. The mean is cut, not rounded: 7.8 gives
        // 7.
        for (int i = 0; i < num; ++i) s += buffer[i].color;
        return static_cast<uint8_t>(static_cast<int>(s / num));
    });
}

// The second group's rows and columns.
struct Segundo {
    int r, x1, y1, x2, y2;
    float n;
};
// Gives the frame where the window fits, with x2 and y2 exclusive. n is the number of pixels in
// the window for an odd tam, where 2 * r + 1 equals tam.
inline Segundo segundo(Rect w, int tam) {
    const int r = tam / 2;
    return {r, w.X1 + r, w.Y1 + r, w.X2 - r, w.Y2 - r, static_cast<float>(tam * tam)};
}

// The brute-force mean over a copy of the source (32-bit sums).
inline Imagen media_plana(const Imagen& src, Rect w, int tam) {
    // Pixels outside the frame keep their source level here, unlike the first group, where they
    // become claro. Reads always come from src, never from values already averaged.
    Imagen dst = src;
    const Segundo g = segundo(w, tam);
    for (int y = g.y1; y < g.y2; ++y)
        for (int x = g.x1; x < g.x2; ++x) {
            int32_t s = 0;
            for (int dy = -g.r; dy <= g.r; ++dy)
                for (int dx = -g.r; dx <= g.r; ++dx) s += get_xy(x + dx, y + dy, src.data());
            push_xy(x, y, dst.data(), static_cast<uint8_t>(static_cast<int>(s / g.n)));
        }
    return dst;
}

// The running mean along each row, over the caller's destination.
inline Imagen media_corrida(const Imagen& src, Imagen dst, Rect w, int tam) {
    const Segundo g = segundo(w, tam);
    // The first pixel of a row is written before the inner loop tests anything, so a selection too
    // narrow for the window has to be stopped here.
    for (int y = g.y1; y < g.y2 && g.x2 > g.x1; ++y) {
        int32_t s = 0;
        for (int dy = -g.r; dy <= g.r; ++dy)
            for (int dx = -g.r; dx <= g.r; ++dx) s += get_xy(g.x1 + dx, y + dy, src.data());
        push_xy(g.x1, y, dst.data(), static_cast<uint8_t>(static_cast<int>(s / g.n)));
        for (int x = g.x1 + 1; x < g.x2; ++x) {
            // Moves the window one step: the column that leaves is subtracted and the one that
            // enters is added. With r = 1, going from x = 4 to 5 drops column 3 and adds column 6.
            for (int dy = -g.r; dy <= g.r; ++dy)
                s = s - get_xy(x - g.r - 1, y + dy, src.data()) + get_xy(x + g.r, y + dy, src.data());
            push_xy(x, y, dst.data(), static_cast<uint8_t>(static_cast<int>(s / g.n)));
        }
    }
    return dst;
}

// Window sums from scratch, m, v and sigma.
struct Local {
    float S1, S2, m, sigma;
};
inline Local local(const Imagen& src, int x, int y, const Segundo& g) {
    Local l{0, 0, 0, 0};
    for (int dy = -g.r; dy <= g.r; ++dy)
        for (int dx = -g.r; dx <= g.r; ++dx) {
            const float v = static_cast<float>(get_xy(x + dx, y + dy, src.data()));
            l.S1 += v;
            l.S2 += v * v;
        }
    l.m = static_cast<float>(static_cast<long double>(l.S1) / g.n);
    // The mean of (v - m) squared, expanded so that the two sums are enough. Eight pixels of 8 and
    // one of 15 give S1 = 79, S2 = 737, m = 8.78 and a sigma of about 2.2.
    const float v = static_cast<float>((l.S2 - 2.0L * l.m * l.S1 + static_cast<long double>(g.n) * l.m * l.m) / g.n);
    l.sigma = static_cast<float>(std::sqrt(static_cast<double>(v)));
    return l;
}

inline Imagen dif_est(const Imagen& src, Imagen dst, Rect w, int tam, float nueva) {
    const Segundo g = segundo(w, tam);
    for (int y = g.y1; y < g.y2; ++y)
        for (int x = g.x1; x < g.x2; ++x) {
            const Local l = local(src, x, y, g);
            const int c = get_xy(x, y, src.data());
            // Stretches the distance from the local mean so that the deviation becomes nueva. With
            // m = 8.78, sigma = 2.2 and nueva = 3, a level of 8 becomes 7.72 and is stored as 7,
            // while 15 becomes 17.3 and is cut to 15. A flat window has sigma 0 and keeps its
            // pixel, which avoids the division.
            float t = l.sigma > 0 ? static_cast<float>((c - static_cast<long double>(l.m)) *
                                                           (static_cast<long double>(nueva) / l.sigma) + l.m)
                                  : static_cast<float>(c);
            // The limit is a fixed 15 here, not a tope handed in as in the first group.
            if (t > 15) t = 15;
            if (t < 0) t = 0;
            push_xy(x, y, dst.data(), static_cast<uint8_t>(static_cast<int>(t)));
        }
    return dst;
}

inline Imagen sigma(const Imagen& src, Imagen dst, Rect w, int tam) {
    const Segundo g = segundo(w, tam);
    for (int y = g.y1; y < g.y2; ++y)
        for (int x = g.x1; x < g.x2; ++x) {
            const Local l = local(src, x, y, g);
            const int c = get_xy(x, y, src.data());
            float a = 0, q = 0;
            for (int dy = -g.r; dy <= g.r; ++dy)
                for (int dx = -g.r; dx <= g.r; ++dx) {
                    const int v = get_xy(x + dx, y + dy, src.data());
                    // Only neighbours within one sigma of the centre pixel enter the mean. A 15
                    // among eights, with sigma 2.2, finds only itself and stays 15, and the eights
                    // around it leave the 15 out.
                    if (-l.sigma <= v - c && v - c <= l.sigma) {
                        a += v;
                        q += 1;
                    }
                }
            // The centre always counts when sigma is a number, so q is 0 only if sigma came out as
            // NaN, which fails each comparison; the pixel is then kept.
            const int r = q >= 1 ? static_cast<int>(std::floor(static_cast<long double>(a) / q + 0.5L)) : c;
            push_xy(x, y, dst.data(), static_cast<uint8_t>(r));
        }
    return dst;
}

// Noise: `cuenta` distinct positions of level L, the generator seeded from
// the clock for the level.
struct Ruido {
    Imagen& pic;
    int forma, tope;
    // Shared by all the levels of one run, so a position that has received one level is not
    // touched again by a later one.
    std::vector<uint8_t> usado = std::vector<uint8_t>(64000, 0);

    // Scales a number from 0 to 32767 down to 0..m - 1: for m = 320 the largest gives 32767 * 320
    // / 32768 = 319.
    static int aleatorio(int m) { return dos::rand() * m / 32768; }
    void nivel(int L, long cuenta) {
        // Seeding again for each level repeats the same positions while the clock reads the same;
        // usado then makes the loop pass over those already taken. Seeding once for the whole run
        // would give other pixels.
        dos::srand(static_cast<unsigned>(dos::time(nullptr)));
        for (uint16_t i = 0; i < cuenta; ++i) {
            int x, y;
            do {
                // x is drawn before y, and both again after a hit on a used position; the sequence
                // of draws is part of the result. Positions come from the whole picture, as the
                // selection only sets how many there are, and the counts of all levels together
                // must not exceed its 64000 pixels.
                x = aleatorio(320);
                y = aleatorio(200);
            } while (usado[y * 320 + x]);
            usado[y * 320 + x] = 1;
            // Form 1 adds the level to the pixel, any other form replaces the pixel with it. The
            // cut to 0..tope is done on the int, before a negative level could wrap round in a
            // byte.
            int v = forma == 1 ? get_xy(x, y, pic.data()) + L : L;
            v = v < 0 ? 0 : v > tope ? tope : v;
            push_xy(x, y, pic.data(), static_cast<uint8_t>(v));
        }
    }
};

inline long total(Rect w, int cantidad) { return static_cast<long>((w.X2 - w.X1) * (w.Y2 - w.Y1)) * cantidad / 100; }

inline void ruido_uniforme(Imagen& pic, Rect w, int n, int forma, int cantidad, bool simetrico, int tope) {
    Ruido r{pic, forma, tope};
    const long t = total(w, cantidad);
    // The total is shared equally among the levels and the remainder is dropped. For 10 per cent
    // of the full picture, 6400 pixels, and n = 3, the symmetric noise puts 6400 / 7 = 914 at each
    // level and the other 6400 / 4 = 1600.
    const long cuenta = simetrico ? t / (2 * n + 1) : t / (n + 1);
    for (int L = simetrico ? -n : 0; L <= n; ++L) r.nivel(L, cuenta);
}

inline void ruido_gaussiano(Imagen& pic, Rect w, int n, int forma, int cantidad, float sigma, int tope) {
    Ruido r{pic, forma, tope};
    const long t = total(w, cantidad);
    std::vector<uint16_t> cuentas(2 * n + 1);
    long s = 0;
    for (int L = -n; L <= n; ++L) {
        // The index L + n moves the levels -n..n to 0..2n. Each count is cut to a whole number, so
        // their sum usually falls short of t.
        cuentas[L + n] = static_cast<uint16_t>(static_cast<long>(t * static_cast<long double>(normal2(0, sigma, L))));
        s += cuentas[L + n];
    }
    // Spreads the shortfall evenly over the levels: 25 missing pixels over 9 levels add 2 to each,
    // and the last 7 are not placed. It needs the sum of all the counts, so no noise can be placed
    // before this point.
    const long resto = (t - s) / (2 * n + 1);
    for (int L = -n; L <= n; ++L) cuentas[L + n] = static_cast<uint16_t>(cuentas[L + n] + resto);
    for (int L = -n; L <= n; ++L) r.nivel(L, cuentas[L + n]);
}

}  // namespace literal
