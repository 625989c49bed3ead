#include "filters/ruido.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "filters/filtros.h"
#include "levels/normali.h"
#include "palette/colores.h"
#include "platform/dos.h"

namespace {

[[noreturn]] void sin_memoria() {
    std::printf("No tengo memoria intermedia");
    std::fflush(stdout);
    std::exit(1);
}

void* reserva(long long bytes) {
    void* p = bytes > 0 && bytes <= 0xFFFFFFFFll ? farmalloc(static_cast<unsigned long>(bytes)) : nullptr;
    if (p == nullptr) sin_memoria();
    return p;
}

// 0 .. m - 1 from the generator.
int aleatorio(int m) { return static_cast<int>(static_cast<int32_t>(dos::rand()) * m / 32768); }

// Pixels to contaminate: cantidad per cent of the working rectangle's area.
long long total_de(const imagenes& i, int cantidad) {
    const filtros_comun::Zona r = filtros_comun::zona_trabajo(i);
    const long long area = static_cast<long long>(r.X2 - r.X1) * (r.Y2 - r.Y1);
    return area * cantidad / 100;
}

// Draws after which a position is taken by a search from the last one
// drawn: with one free position left the draws find it within 64000 on
// average, so this only ends a sequence that never reaches it.
constexpr long kIntentos = 1L << 20;

// One call's picture, forma, the used-position map and its free count.
struct Contaminacion {
    uint8_t* pic;
    int forma;
    uint8_t* usado;
    long libres;
    int tope;
    // The seed of the last level. A level seeded again with it draws the
    // same positions as that level first, all used by now: the generator,
    // left where that level left it, is where those redraws would take it.
    bool sembrado = false;
    unsigned semilla = 0;

    Contaminacion(imagenes* ima1, int f)
        : pic(ima1->buffer), forma(f), usado(static_cast<uint8_t*>(reserva(64000))), libres(64000),
          tope(filtros_comun::nivel_maximo()) {}
    ~Contaminacion() { farfree(usado); }
    Contaminacion(const Contaminacion&) = delete;
    Contaminacion& operator=(const Contaminacion&) = delete;

    void limpia() {
        limpiar(usado, 64000, 0);
        libres = 64000;
    }

    int posicion_libre() {
        int x = 0, y = 0;
        for (long i = 0; i < kIntentos; ++i) {
            x = aleatorio(320);
            y = aleatorio(200);
            if (usado[y * 320 + x] == 0) return y * 320 + x;
        }
        int p = y * 320 + x;
        while (usado[p] != 0) p = (p + 1) % 64000;
        return p;
    }

    // `cuenta` pixels of level L, as many as there are free positions.
    void nivel(int L, long long cuenta) {
        const auto s = static_cast<unsigned>(dos::time(nullptr));
        if (!sembrado || s != semilla) dos::srand(s);
        sembrado = true;
        semilla = s;
        for (long long i = 0, n = std::min<long long>(cuenta, libres); i < n; ++i) {
            const int p = posicion_libre();
            usado[p] = 1;
            --libres;
            // Replaced or added, within the mode's levels.
            const int v = forma == 1 ? pic[p] + L : L;
            pic[p] = static_cast<uint8_t>(std::clamp(v, 0, tope));
        }
    }
};

// Low 16 bits of trunc(v); a value beyond a 64-bit integer gives 0.
uint16_t bajos16(long double v) {
    if (!(std::fabs(v) < 9.2e18L)) return 0;
    return static_cast<uint16_t>(static_cast<long long>(v));
}

}  // namespace

void ruido_unif_0n(imagenes* ima1, int n, int forma, int cantidad) {
    if (n < 0) return;
    const long long cuenta = total_de(*ima1, cantidad) / (static_cast<long long>(n) + 1);
    Contaminacion c(ima1, forma);
    c.limpia();
    for (int L = 0; cuenta > 0 && L <= n; ++L) c.nivel(L, cuenta);
}

void ruido_unif_nn(imagenes* ima1, int n, int forma, int cantidad) {
    if (n < 0) return;
    const long long cuenta = total_de(*ima1, cantidad) / (2 * static_cast<long long>(n) + 1);
    Contaminacion c(ima1, forma);
    c.limpia();
    for (int L = -n; cuenta > 0 && L <= n; ++L) c.nivel(L, cuenta);
}

void ruido_gaussiano(imagenes* ima1, int n, int forma, int cantidad, float sigma) {
    if (n < 0) return;
    const long long total = total_de(*ima1, cantidad), niveles = 2 * static_cast<long long>(n) + 1;
    Contaminacion c(ima1, forma);
    auto* cuentas = static_cast<uint16_t*>(reserva(niveles * static_cast<long long>(sizeof(uint16_t))));
    long long suma = 0;
    for (int L = -n; L <= n; ++L) {
        cuentas[L + n] = bajos16(static_cast<long double>(total) * normal2(0, sigma, static_cast<float>(L)));
        suma += cuentas[L + n];
    }
    // What the truncated shares leave is spread over all levels; a share
    // taken below zero wraps, and the level then fills the free positions.
    const long long resto = (total - suma) / niveles;
    for (int L = -n; L <= n; ++L) cuentas[L + n] = static_cast<uint16_t>(cuentas[L + n] + resto);
    c.limpia();
    for (int L = -n; L <= n; ++L) c.nivel(L, cuentas[L + n]);
    farfree(cuentas);
}
