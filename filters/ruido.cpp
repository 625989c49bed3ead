#include "filters/ruido.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "filters/filtros.h"
#include "filters/vectorial.h"
#include "levels/normali.h"
#include "palette/colores.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/idioma.h"
#include "screen/sin_memoria.h"

long semilla_ruido = -1;

namespace {

[[noreturn]] void sin_memoria() {
    rechaza_sin_memoria("No tengo memoria intermedia");
    std::printf("%s", _("No tengo memoria intermedia"));
    std::fflush(stdout);
    std::exit(1);
}

void* reserva(long long bytes) {
    void* p = bytes > 0 && bytes <= 0xFFFFFFFFll ? farmalloc(static_cast<unsigned long>(bytes)) : nullptr;
    if (p == nullptr) sin_memoria();
    return p;
}

// Pixels to contaminate: cantidad per cent of the working rectangle's area.
long long total_de(const imagenes& i, int cantidad) {
    const rectangulo r = rectangulo_trabajo(i);
    const long long area = static_cast<long long>(r.ancho()) * r.alto();
    return area * cantidad / 100;
}

// Draws after which a position is taken by a search from the last one
// drawn: with one free position left the draws find it within 64000 on
// average, so this only ends a sequence that never reaches it.
constexpr long kIntentos = 1L << 20;

// One call's picture, forma, the used positions and their free count.
struct Contaminacion {
    uint8_t* pic;
    int forma;
    // The byte a position map the noise takes from the heap (its lack ends
    // the program); the used positions are kept in `mapa` as bits instead,
    // all of them within the first level of cache.
    uint8_t* usado;
    std::vector<uint32_t> mapa = std::vector<uint32_t>(2000);
    // Room for the positions of a level and the eight a step may store.
    std::unique_ptr<int32_t[]> halladas{new int32_t[kTamImagen + 8]};
    long libres;
    int tope;
    // The seed of the last level. A level seeded again with it draws the
    // same positions as that level first, all used by now: the generator,
    // left where that level left it, is where those redraws would take it.
    bool sembrado = false;
    unsigned semilla = 0;

    Contaminacion(imagenes* ima1, int f)
        : pic(ima1->buffer), forma(f), usado(static_cast<uint8_t*>(reserva(kTamImagen))), libres(kTamImagen),
          tope(filtros_comun::nivel_maximo()) {}
    ~Contaminacion() { farfree(usado); }
    Contaminacion(const Contaminacion&) = delete;
    Contaminacion& operator=(const Contaminacion&) = delete;

    void limpia() {
        std::fill(mapa.begin(), mapa.end(), 0u);
        libres = kTamImagen;
    }
    bool usada(int p) const { return (mapa[static_cast<size_t>(p) >> 5] >> (p & 31)) & 1u; }
    void marca(int p) { mapa[static_cast<size_t>(p) >> 5] |= 1u << (p & 31); }

    // The next n free positions as one draw at a time finds them: x then y
    // from the generator (state s, stepped as rand() steps it), again while
    // the position is used; after kIntentos draws in vain, the first free
    // one from the last drawn on.
    void busca(uint32_t& s, long n) {
        long k = 0;
        while (k < n) {
            if (filtros_vectoriales) {
                int ultima = 0;
                k += vectorial::sorteo(&s, mapa.data(), libres - k, n - k, kIntentos, halladas.get() + k, &ultima);
                if (k == n) break;
                int p = ultima;
                while (usada(p)) p = (p + 1) % kTamImagen;
                marca(p);
                halladas[static_cast<size_t>(k++)] = p;
                continue;
            }
            long fallos = 0;
            int p;
            for (;;) {
                s = dos::rand_step(s);
                const int x = dos::rand_value(s) * 320 / 32768;
                s = dos::rand_step(s);
                const int y = dos::rand_value(s) * 200 / 32768;
                p = y * 320 + x;
                if (!usada(p)) break;
                if (++fallos == kIntentos) {
                    while (usada(p)) p = (p + 1) % kTamImagen;
                    break;
                }
            }
            marca(p);
            halladas[static_cast<size_t>(k++)] = p;
        }
    }

    // `cuenta` pixels of level L, as many as there are free positions.
    void nivel(int L, long long cuenta) {
        const auto s = static_cast<unsigned>(semilla_ruido >= 0 ? semilla_ruido : dos::time(nullptr));
        if (!sembrado || s != semilla) dos::srand(s);
        sembrado = true;
        semilla = s;
        const long n = static_cast<long>(std::min<long long>(cuenta, libres));
        if (n <= 0) return;
        uint32_t estado = dos::rand_state();
        busca(estado, n);
        dos::srand(estado);
        libres -= n;
        for (long i = 0; i < n; ++i) {
            const int p = halladas[static_cast<size_t>(i)];
            // Replaced or added, within the mode's levels.
            const int v = forma == 1 ? pic[p] + L : L;
            pic[p] = static_cast<uint8_t>(std::clamp(v, 0, tope));
        }
    }
};

// trunc(v), at most `tope`; not a number gives 0.
long long parte(long double v, long long tope) {
    if (!(v > 0)) return 0;
    return v >= static_cast<long double>(tope) ? tope : static_cast<long long>(v);
}

// The shares of a narrow bell add up to more than the total: cut in
// proportion, and what the cut leaves goes one a level to the largest
// remainders (the first level on a tie), so that they add up to the total.
void recorta(std::vector<long long>& partes, long long suma, long long total) {
    std::vector<long long> resto(partes.size());
    long long dada = 0;
    for (size_t k = 0; k < partes.size(); ++k) {
        resto[k] = partes[k] * total % suma;
        partes[k] = partes[k] * total / suma;
        dada += partes[k];
    }
    for (; dada < total; ++dada) {
        const size_t k = static_cast<size_t>(std::max_element(resto.begin(), resto.end()) - resto.begin());
        ++partes[k];
        resto[k] = -1;
    }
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
    std::vector<long long> partes(static_cast<size_t>(niveles));
    long long suma = 0;
    for (int L = -n; L <= n; ++L) {
        partes[static_cast<size_t>(L + n)] =
            parte(static_cast<long double>(total) * normal2(0, sigma, static_cast<float>(L)), total);
        suma += partes[static_cast<size_t>(L + n)];
    }
    // What the truncated shares leave is spread over all levels, what the
    // division leaves is lost; shares beyond the total are cut instead, so
    // no count wraps and no more noise is added than was asked.
    const long long resto = suma <= total ? (total - suma) / niveles : 0;
    if (suma > total) recorta(partes, suma, total);
    for (int L = -n; L <= n; ++L) cuentas[L + n] = static_cast<uint16_t>(partes[static_cast<size_t>(L + n)] + resto);
    c.limpia();
    for (int L = -n; L <= n; ++L) c.nivel(L, cuentas[L + n]);
    farfree(cuentas);
}
