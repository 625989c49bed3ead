#include "filters/filtrop.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "filters/filtros.h"
#include "filters/vectorial.h"
#include "palette/colores.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "ui/barra.h"
#include "ui/ventana.h"

using namespace filtros_comun;

// [SECTION] insertion into the sorted buffers

uint8_t insertmediana(uint8_t* buffer, uint8_t dato, int* cuantos) {
    if (*cuantos == 0) {
        buffer[0] = dato;
        *cuantos = 1;
        return dato;
    }
    int i = *cuantos / 2;
    if (buffer[i] > dato) i = 0;
    while (i < *cuantos && buffer[i] <= dato) ++i;
    if (i < *cuantos) std::memmove(buffer + i + 1, buffer + i, static_cast<size_t>(*cuantos - i));
    buffer[i] = dato;
    ++*cuantos;
    return buffer[*cuantos / 2];
}

void insert_k_vecinos(datkvecinos* buffer, uint8_t dato, int rep, int* cuantos) {
    int i = 0;
    if (*cuantos > 0) {
        i = *cuantos / 2;
        if (buffer[i].proximidad > rep) i = 0;
        while (i < *cuantos && buffer[i].proximidad <= rep) ++i;
        if (i < *cuantos) std::memmove(buffer + i + 1, buffer + i, sizeof(datkvecinos) * static_cast<size_t>(*cuantos - i));
    }
    buffer[i].color = dato;
    buffer[i].proximidad = static_cast<int16_t>(rep);
    ++*cuantos;
}

// [SECTION] first group: median, mode, k nearest

namespace {

// Working memory kept from call to call: a copy of the source with room
// after it for the 32 pixels a vector step reads, a row of results and
// the column sums of the mean.
struct Memoria {
    std::vector<uint8_t> copia = std::vector<uint8_t>(kTamImagen + 512);
    std::vector<uint8_t> fila = std::vector<uint8_t>(320 + 64);
    std::vector<uint16_t> columnas = std::vector<uint16_t>(320 + 64);
};
Memoria& memoria() {
    static Memoria m;
    return m;
}

const uint8_t* copia_de(const uint8_t* src) {
    uint8_t* c = memoria().copia.data();
    std::memcpy(c, src, kTamImagen);
    return c;
}

// One row of the first group: pixels p .. p + ancho - 1 of src into dst.
struct Fila {
    const uint8_t* src;
    int p, ancho;
    const int* desp;
    int n;
    uint8_t* dst;
};

// The two blocks of the first group: the offset table and the filter's
// own buffer.
unsigned long bytes_desplazamientos(int k) {
    return (static_cast<unsigned long>(k) * static_cast<unsigned long>(k) + 2) * sizeof(int16_t);
}
unsigned long bytes_buffer(Rango filtro, int k) {
    const unsigned long n = static_cast<unsigned long>(k) * static_cast<unsigned long>(k);
    switch (filtro) {
        case Rango::mediana: return n + 2;
        case Rango::moda: return sizeof(datmoda) * static_cast<unsigned long>(std::max<int>(COLORES, 1));
        default: return sizeof(datkvecinos) * (n + 2);
    }
}

template <class Paso>
void primer_grupo(const imagenes& i1, imagenes* i2, int k, const char* titulo, Rango filtro, const char* sin,
                  Paso paso) {
    // A window that does not fit computes nothing and needs no memory.
    const auto [ya, yb, xa, xb, calcula] = prepara(i1, i2, k);
    int16_t* desplaz = nullptr;
    void* buffer = nullptr;
    std::vector<int> desp;
    if (calcula) {
        const unsigned long n = static_cast<unsigned long>(k) * static_cast<unsigned long>(k);
        desplaz = static_cast<int16_t*>(reserva(bytes_desplazamientos(k), sin));
        buffer = reserva(bytes_buffer(filtro, k), sin);
        tabla_desplazamientos(desplaz, k);
        desp.assign(desplaz, desplaz + n);
    }
    pon_barra(titulo);
    for (int y = ya; y < yb; ++y) {
        fija_barra(fraccion(y - ya, yb - ya));
        if (calcula)
            paso(Fila{i1.buffer, y * 320 + xa, xb - xa, desp.data(), static_cast<int>(desp.size()),
                      i2->buffer + y * 320 + xa});
    }
    quita_barra();
    farfree(desplaz);
    farfree(buffer);
}

// The vector forms hold a window count (up to 121) in a signed byte.
bool vectores_para(int k) { return filtros_vectoriales && k >= 1 && k <= 11; }

// A row through a vector loop over the copy with room, then into place.
template <class Bucle>
void por_vectores(const Fila& f, const uint8_t* copia, Bucle bucle) {
    uint8_t* fila = memoria().fila.data();
    bucle(copia + f.p, f.ancho, fila);
    std::memcpy(f.dst, fila, static_cast<size_t>(f.ancho));
}

// The mode of pictures of 16 levels, rows in order: the counts of each level
// in the band's columns and, per row, how far back each level was last
// met, kept for the band's k rows. The window's mode is the level of the
// highest count that reaches it first in window order, that is, whose last
// place in the window comes first: both are known per level at once.
class Moda16 {
public:
    Moda16(int k, int x0, int columnas)
        : k_(k), x0_(x0), n_(columnas), cuentas_(16 * static_cast<size_t>(columnas)),
          atras_(16 * static_cast<size_t>(columnas) * static_cast<size_t>(k)), filas_(static_cast<size_t>(k)) {}

    void fila(const uint8_t* src, int y, int ancho, uint8_t* dst) {
        const int arriba = y - k_ / 2;   // the band's top row
        auto pixeles = [&](int fila) { return src + fila * 320 + x0_; };
        auto atras = [&](int fila) { return atras_.data() + static_cast<size_t>(fila % k_) * 16 * static_cast<size_t>(n_); };
        if (!empezada_) {
            std::fill(cuentas_.begin(), cuentas_.end(), 0);
            for (int f = arriba; f < arriba + k_; ++f) {
                vectorial::moda16_columnas(cuentas_.data(), pixeles(f), nullptr, n_);
                vectorial::moda16_atras(pixeles(f), n_, atras(f));
            }
            empezada_ = true;
        } else {
            vectorial::moda16_columnas(cuentas_.data(), pixeles(arriba + k_ - 1), pixeles(arriba - 1), n_);
            vectorial::moda16_atras(pixeles(arriba + k_ - 1), n_, atras(arriba + k_ - 1));
        }
        for (int f = 0; f < k_; ++f) filas_[static_cast<size_t>(f)] = atras(arriba + f);
        vectorial::moda16_fila(cuentas_.data(), filas_.data(), k_, ancho, dst);
    }

private:
    int k_, x0_, n_;
    std::vector<uint8_t> cuentas_, atras_;
    std::vector<const uint8_t*> filas_;
    bool empezada_ = false;
};

// The mode of any picture, rows in order, without a look at every window
// value: the counts of each level in the band's columns (a byte each: a
// window holds at most 225 values) give the window's counts as the window
// moves, one column in and one out. The mode is the level of the highest
// count that reaches it first in window order, that is, whose last place
// comes first: with one such level it is that one; with every count 1, the
// window's first value; else the one whose last place in the lowest window
// row holding it lies furthest left. Ties are settled once the row's other
// pixels are known.
class ModaNiveles {
public:
    // Columns x0 .. x0 + columnas - 1. Counts are kept for the levels met
    // so far alone, in the order they were met.
    ModaNiveles(int k, int x0, int columnas) : k_(k), x0_(x0), n_(columnas) {
        std::fill(denso_, denso_ + 256, int16_t{-1});
        cuentas_.assign(paso_ * static_cast<size_t>(columnas) + 64, 0);
        base_ = alinea(cuentas_.data());
        ventana_.assign(256, 0);
    }

    void fila(const uint8_t* src, int y, int ancho, uint8_t* dst) {
        const int arriba = y - k_ / 2;   // the band's top row
        auto pixeles = [&](int f) { return src + f * 320 + x0_; };
        if (!empezada_) {
            for (int f = arriba; f < arriba + k_; ++f)
                for (int x = 0; x < n_; ++x) {
                    const size_t d = denso(pixeles(f)[x]);   // may widen the columns
                    ++base_[static_cast<size_t>(x) * paso_ + d];
                }
            empezada_ = true;
        } else {
            const uint8_t *entra = pixeles(arriba + k_ - 1), *sale = pixeles(arriba - 1);
            for (int x = 0;;) {
                x = paso_ == 64 ? cambia_fila<64>(base_, denso_, entra, sale, x, n_)
                                : cambia_fila<256>(base_, denso_, entra, sale, x, n_);
                if (x == n_) break;
                denso(entra[x]);
            }
        }
        grupos_ = std::max(1, (niveles_ + 15) / 16);
#ifdef __SSE2__
        // Up to 64 levels the window's counts stay in registers.
        switch (grupos_) {
            case 1: return ventanas<1>(pixeles(arriba), ancho, dst);
            case 2: return ventanas<2>(pixeles(arriba), ancho, dst);
            case 3: return ventanas<3>(pixeles(arriba), ancho, dst);
            case 4: return ventanas<4>(pixeles(arriba), ancho, dst);
            default: break;
        }
#endif
        uint8_t* v = ventana_.data();
        std::fill(ventana_.begin(), ventana_.end(), 0);
        for (int c = 0; c < k_; ++c) suma(v, columna(c), nullptr);
        for (int j = 0; j < ancho; ++j) {
            if (j > 0) suma(v, columna(j + k_ - 1), columna(j - 1));
            dst[j] = moda(v, pixeles(arriba) + j);
        }
    }

private:
    // Adds the row `entra` to the column counts at b and takes `sale` off,
    // from column x on; stops at the first level not met before, and
    // returns its column (n when there is none). Kept apart so that its
    // few values stay in registers.
    template <size_t paso>
    __attribute__((noinline)) static int cambia_fila(uint8_t* b, const int16_t* denso, const uint8_t* entra,
                                                     const uint8_t* sale, int x, int n) {
        for (; x < n; ++x) {
            const int d = denso[entra[x]];
            if (d < 0) return x;
            ++b[static_cast<size_t>(x) * paso + static_cast<size_t>(d)];
            --b[static_cast<size_t>(x) * paso + static_cast<size_t>(denso[sale[x]])];
        }
        return n;
    }

#ifdef __SSE2__
    // The highest of the sixteen bytes, in the first.
    static __m128i mayor_byte(__m128i m) {
        m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
        return _mm_max_epu8(m, _mm_srli_si128(m, 1));
    }

    template <int G>
    void ventanas(const uint8_t* esquina, int ancho, uint8_t* dst) {
        // Held in locals: stores through dst could otherwise alias them.
        const uint8_t* const cuentas = base_;
        const uint8_t* const nivel = nivel_;
        constexpr size_t paso = 64;   // up to 64 levels
        auto columna = [&](int x) { return cuentas + paso * static_cast<size_t>(x); };
        auto carga = [](const uint8_t* c, int q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 16 * q)); };
        uint8_t fila[320];
        __m128i v[G];
#pragma GCC unroll 16
        for (int q = 0; q < G; ++q) v[q] = _mm_setzero_si128();
        for (int c = 0; c < k_; ++c) {
#pragma GCC unroll 16
            for (int q = 0; q < G; ++q) v[q] = _mm_add_epi8(v[q], carga(columna(c), q));
        }
        const bool puede_uno = niveles_ >= k_ * k_;
        int empatados = 0;
        for (int j = 0; j < ancho; ++j) {
            if (j > 0) {
                const uint8_t *entra = columna(j + k_ - 1), *sale = columna(j - 1);
#pragma GCC unroll 16
                for (int q = 0; q < G; ++q) v[q] = _mm_sub_epi8(_mm_add_epi8(v[q], carga(entra, q)), carga(sale, q));
            }
            __m128i m = v[0];
#pragma GCC unroll 16
            for (int q = 1; q < G; ++q) m = _mm_max_epu8(m, v[q]);
            m = mayor_byte(m);
            const __m128i b = _mm_shuffle_epi32(_mm_unpacklo_epi16(_mm_unpacklo_epi8(m, m), _mm_unpacklo_epi8(m, m)), 0);
            uint64_t bits = 0;
#pragma GCC unroll 16
            for (int q = 0; q < G; ++q)
                bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v[q], b)))) << (16 * q);
            // Ties are settled after the row, so that this loop does not
            // branch on them.
            // Every count 1 needs as many levels as window values. Some
            // level reaches the highest count: bits is not 0.
            const bool todos_uno = puede_uno && (_mm_cvtsi128_si32(m) & 0xFF) == 1;
            fila[j] = todos_uno ? esquina[j] : nivel[__builtin_ctzll(bits)];
            empates_[empatados] = {j, bits};
            empatados += (bits & (bits - 1)) != 0 && !todos_uno ? 1 : 0;
        }
        std::memcpy(dst, fila, static_cast<size_t>(ancho));
        for (int e = 0; e < empatados; ++e) {
            uint8_t niveles[64];
            int n = 0;
            for (uint64_t resto = empates_[e].bits; resto != 0; resto &= resto - 1)
                niveles[n++] = nivel_[std::countr_zero(resto)];
            dst[empates_[e].j] = desempata(niveles, n, esquina + empates_[e].j);
        }
    }

    // The pixels of a row whose highest count several levels share.
    struct Empate {
        int j;
        uint64_t bits;
    };
    Empate empates_[321];

#endif

    // Of the levels `niveles` (all in the window), the one whose last place
    // in the window at `esquina` comes first: walking back a row at a time,
    // the one still unmet once the others were met. Rows are read 16 bytes
    // at a time, so each row of the window must have 16 readable bytes
    // from its first column.
    uint8_t desempata(const uint8_t* niveles, int n, const uint8_t* esquina) const {
        uint64_t quedan = n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
        for (int f = k_ - 1; f >= 0; --f) {
            const uint8_t* fila = esquina + f * 320;
            uint64_t halladas = 0;
            // Of those met in this row, the one whose last column comes
            // first: a level's columns as bits, the highest bit deciding
            // (no column holds two levels), so the least of these numbers.
            unsigned primera = 1u << 16;
            uint8_t ganador = 0;
            for (uint64_t r = quedan; r != 0; r &= r - 1) {
                const int i = std::countr_zero(r);
                const unsigned m = columnas_de(fila, niveles[i]);
                halladas |= static_cast<uint64_t>(m != 0) << i;
                const bool antes = m != 0 && m < primera;
                primera = antes ? m : primera;
                ganador = antes ? niveles[i] : ganador;
            }
            const uint64_t faltan = quedan & ~halladas;
            if (faltan == 0) return ganador;
            if ((faltan & (faltan - 1)) == 0) return niveles[std::countr_zero(faltan)];
            quedan = faltan;
        }
        return 0;
    }

    // The columns among the first k_ of `fila` that hold v, as bits.
    unsigned columnas_de(const uint8_t* fila, uint8_t v) const {
#ifdef __SSE2__
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fila));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(r, _mm_set1_epi8(static_cast<char>(v))))) &
               ((1u << k_) - 1);
#else
        unsigned m = 0;
        for (int c = 0; c < k_; ++c) m |= static_cast<unsigned>(fila[c] == v) << c;
        return m;
#endif
    }

private:
    // A column's counts: a cache line while there are up to 64 levels,
    // room for all of them past that.
    const uint8_t* columna(int x) const { return base_ + paso_ * static_cast<size_t>(x); }
    static uint8_t* alinea(uint8_t* p) { return p + (64 - reinterpret_cast<uintptr_t>(p) % 64) % 64; }
    void ensancha() {
        std::vector<uint8_t> anchas(256 * static_cast<size_t>(n_) + 64, 0);
        uint8_t* b = alinea(anchas.data());
        for (int x = 0; x < n_; ++x) std::memcpy(b + 256 * static_cast<size_t>(x), columna(x), paso_);
        cuentas_.swap(anchas);
        base_ = b;
        paso_ = 256;
    }

    // The place of level v among the counts, given at its first sight.
    size_t denso(uint8_t v) {
        if (denso_[v] < 0) {
            if (niveles_ == static_cast<int>(paso_)) ensancha();
            nivel_[niveles_] = v;
            denso_[v] = static_cast<int16_t>(niveles_++);
        }
        return static_cast<size_t>(denso_[v]);
    }

    // v += entra - sale, a level at a time (no count leaves 0..255).
    void suma(uint8_t* v, const uint8_t* entra, const uint8_t* sale) const {
#ifdef __SSE2__
        for (int q = 0; q < grupos_; ++q) {
            __m128i c = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 16 * q)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(entra + 16 * q)));
            if (sale != nullptr) c = _mm_sub_epi8(c, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sale + 16 * q)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 16 * q), c);
        }
#else
        for (int i = 0; i < 16 * grupos_; ++i) v[i] = static_cast<uint8_t>(v[i] + entra[i] - (sale != nullptr ? sale[i] : 0));
#endif
    }

    // The levels of count `mayor` as bits, sixteen a group.
    uint8_t mayor_cuenta(const uint8_t* v, uint32_t* bits) const {
#ifdef __SSE2__
        __m128i m = _mm_setzero_si128();
        for (int q = 0; q < grupos_; ++q) m = _mm_max_epu8(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 16 * q)));
        m = mayor_byte(m);
        const uint8_t mayor = static_cast<uint8_t>(_mm_cvtsi128_si32(m));
        const __m128i b = _mm_set1_epi8(static_cast<char>(mayor));
        for (int q = 0; q < grupos_; ++q)
            bits[q] = static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 16 * q)), b)));
#else
        uint8_t mayor = 0;
        for (int i = 0; i < 16 * grupos_; ++i) mayor = std::max(mayor, v[i]);
        for (int q = 0; q < grupos_; ++q) {
            bits[q] = 0;
            for (int i = 0; i < 16; ++i) bits[q] |= v[16 * q + i] == mayor ? 1u << i : 0u;
        }
#endif
        return mayor;
    }

    // `esquina` is the window's first value.
    uint8_t moda(const uint8_t* v, const uint8_t* esquina) {
        uint32_t bits[16];
        const uint8_t mayor = mayor_cuenta(v, bits);
        int cuantos = 0, una = 0;
        for (int q = 0; q < grupos_; ++q)
            if (bits[q] != 0) {
                cuantos += std::popcount(bits[q]);
                una = 16 * q + __builtin_ctz(bits[q]);
            }
        if (cuantos == 1) return nivel_[una];
        if (mayor == 1) return esquina[0];
        uint8_t niveles[256];
        int n = 0;
        for (int q = 0; q < grupos_; ++q)
            for (uint32_t b = bits[q]; b != 0; b &= b - 1) niveles[n++] = nivel_[16 * q + __builtin_ctz(b)];
        return desempata(niveles, n, esquina);
    }

    int k_, x0_, n_, grupos_ = 1, niveles_ = 0;
    std::vector<uint8_t> cuentas_, ventana_;
    uint8_t* base_;
    size_t paso_ = 64;
    int16_t denso_[256];
    uint8_t nivel_[256] = {};
    bool empezada_ = false;
};

// Every pixel of the working rectangle below 16.
bool de_16_niveles(const imagenes& i) {
    const rectangulo r = rectangulo_trabajo(i);
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x)
            if (i.buffer[y * 320 + x] >= 16) return false;
    return true;
}

// The middle value of nine, by a network of compare-exchanges.
uint8_t mediana_de_9(uint8_t* p) {
    auto o = [p](int a, int b) {
        const uint8_t x = std::min(p[a], p[b]), y = std::max(p[a], p[b]);
        p[a] = x;
        p[b] = y;
    };
    o(1, 2), o(4, 5), o(7, 8), o(0, 1), o(3, 4), o(6, 7), o(1, 2), o(4, 5), o(7, 8), o(0, 3);
    o(5, 8), o(4, 7), o(3, 6), o(1, 4), o(2, 5), o(4, 7), o(4, 2), o(6, 4), o(4, 2);
    return p[4];
}

}  // namespace

unsigned long mayor_reserva(Rango filtro, const imagenes& i1, int k) {
    if (!marco(i1, k).calcula) return 0;
    return std::max(bytes_desplazamientos(k), bytes_buffer(filtro, k));
}

void filtro_mediana(imagenes i1, imagenes* i2, int k) {
    const uint8_t* copia = vectores_para(k) ? copia_de(i1.buffer) : nullptr;
    std::vector<uint8_t> w;
    primer_grupo(i1, i2, k, _("Filtro de la Mediana"), Rango::mediana,
                 N_("Error, No hay memoria al reservar filtro_media_separada"), [&](const Fila& f) {
                     if (copia != nullptr && k == 3)
                         return por_vectores(f, copia, [](const uint8_t* s, int a, uint8_t* o) { vectorial::mediana3(s, a, o); });
                     if (copia != nullptr)
                         return por_vectores(f, copia, [&](const uint8_t* s, int a, uint8_t* o) {
                             vectorial::mediana(s, a, f.desp, f.n, o);
                         });
                     if (f.n == 9) {
                         // Nineteen exchanges find the middle of nine: what
                         // runs where there are no vectors (the page).
                         for (int j = 0; j < f.ancho; ++j) {
                             uint8_t v[9];
                             for (int i = 0; i < 9; ++i) v[i] = f.src[f.p + j + f.desp[i]];
                             f.dst[j] = mediana_de_9(v);
                         }
                         return;
                     }
                     w.resize(static_cast<size_t>(f.n));
                     for (int j = 0; j < f.ancho; ++j) {
                         for (int i = 0; i < f.n; ++i) w[i] = f.src[f.p + j + f.desp[i]];
                         std::nth_element(w.begin(), w.begin() + f.n / 2, w.end());
                         f.dst[j] = w[f.n / 2];
                     }
                 });
}

void filtro_moda(imagenes i1, imagenes* i2, int k) {
    // Counts and places per level fit bytes up to 15 x 15; below 7 x 7,
    // comparing each value with those before it is quicker.
    const bool por_niveles = filtros_vectoriales && k >= 7 && k <= 15 && de_16_niveles(i1);
    // From 9 x 9 up, counting as the window moves beats going through it.
    const bool por_columnas = !por_niveles && k >= 9 && k <= 15;
    // The counting form reads whole 16-byte rows of the windows: the copy
    // has room for them.
    const uint8_t* copia = !por_niveles && (por_columnas || vectores_para(k)) ? copia_de(i1.buffer) : nullptr;
    int cuenta[256] = {};
    std::unique_ptr<Moda16> niveles;
    std::unique_ptr<ModaNiveles> columnas;
    primer_grupo(i1, i2, k, _("Filtro de la Moda"), Rango::moda,
                 N_("Error, No hay memoria al reservar filtro_media_separada"), [&](const Fila& f) {
                     if (por_niveles) {
                         const int x0 = f.p % 320 - k / 2;
                         if (!niveles) niveles = std::make_unique<Moda16>(k, x0, f.ancho + k - 1);
                         return niveles->fila(f.src, f.p / 320, f.ancho, f.dst);
                     }
                     if (por_columnas) {
                         const int x0 = f.p % 320 - k / 2;
                         if (!columnas) columnas = std::make_unique<ModaNiveles>(k, x0, f.ancho + k - 1);
                         return columnas->fila(copia, f.p / 320, f.ancho, f.dst);
                     }
                     if (copia != nullptr)
                         return por_vectores(f, copia, [&](const uint8_t* s, int a, uint8_t* o) {
                             vectorial::moda(s, a, f.desp, f.n, o);
                         });
                     // Every byte has a count, not only the mode's levels.
                     for (int j = 0; j < f.ancho; ++j) {
                         const uint8_t* q = f.src + f.p + j;
                         int mejor = 0, veces = 0;
                         for (int i = 0; i < f.n; ++i) {
                             const uint8_t v = q[f.desp[i]];
                             if (++cuenta[v] > veces) {
                                 veces = cuenta[v];
                                 mejor = v;
                             }
                         }
                         for (int i = 0; i < f.n; ++i) cuenta[q[f.desp[i]]] = 0;
                         f.dst[j] = static_cast<uint8_t>(mejor);
                     }
                 });
}

void filtro_k_vecinos(imagenes i1, imagenes* i2, int k, int num_vecinos) {
    if (num_vecinos == 0) {
        mensaje(_("Número de vecinos erroneo"), 0);
        return;
    }
    // Compared as unsigned numbers: a negative count takes the whole window.
    const long long ventana = static_cast<long long>(k) * k;
    const int num = static_cast<unsigned long long>(static_cast<unsigned>(num_vecinos)) > static_cast<unsigned long long>(ventana)
                        ? static_cast<int>(std::min<long long>(ventana, 1 << 30))
                        : num_vecinos;
    const uint8_t* copia = vectores_para(k) ? copia_de(i1.buffer) : nullptr;
    // Per distance, how many window values lie at it and their sum.
    int cuantos[256] = {}, suma[256] = {};
    primer_grupo(i1, i2, k, _("Filtro de los k-vecinos"), Rango::k_vecinos,
                 N_("Error, No hay memoria al reservar filtro_k_vecinos"), [&](const Fila& f) {
                     if (copia != nullptr)
                         return por_vectores(f, copia, [&](const uint8_t* s, int a, uint8_t* o) {
                             vectorial::k_vecinos(s, a, f.desp, f.n, num, o);
                         });
                     for (int j = 0; j < f.ancho; ++j) {
                         const uint8_t* q = f.src + f.p + j;
                         const int c = q[0];
                         for (int i = 0; i < f.n; ++i) {
                             const int v = q[f.desp[i]], d = std::abs(c - v);
                             ++cuantos[d];
                             suma[d] += v;
                         }
                         // Every value nearer than D, then the first ones at D.
                         int D = 0, antes = 0, s = 0;
                         while (antes + cuantos[D] < num) {
                             antes += cuantos[D];
                             s += suma[D];
                             ++D;
                         }
                         for (int i = 0, faltan = num - antes; i < f.n && faltan > 0; ++i) {
                             const int v = q[f.desp[i]];
                             if (std::abs(c - v) != D) continue;
                             s += v;
                             --faltan;
                         }
                         for (int i = 0; i < f.n; ++i) {
                             const int d = std::abs(c - q[f.desp[i]]);
                             cuantos[d] = suma[d] = 0;
                         }
                         f.dst[j] = static_cast<uint8_t>(s / num);
                     }
                 });
}

// [SECTION] second group: mean, statistical difference, sigma

namespace {

// The working rectangle shrunk by r = tam / 2: rows y1..y2-1, columns
// x1..x2-1. A size below 1 has no rows.
struct Segundo {
    int tam, r, x1, y1, x2, y2;
    long double n;   // tam * tam, as the float the sums are divided by
    bool calcula;
};

Segundo segundo_grupo(const imagenes& i, int tam) {
    const rectangulo w = rectangulo_trabajo(i);
    Segundo g{tam, tam / 2, 0, 0, 0, 0, static_cast<float>(tam) * static_cast<float>(tam), false};
    g.x1 = w.x1 + g.r;
    g.y1 = w.y1 + g.r;
    g.x2 = w.x2 - g.r;
    g.y2 = tam >= 1 ? w.y2 - g.r : g.y1;
    g.calcula = g.y2 > g.y1 && g.x2 > g.x1;
    return g;
}

void avanza_barra(const Segundo& g, int y) { fija_barra(fraccion(y - g.y1, g.y2 - g.y1)); }

// The plain mean of the window: the byte of trunc(sum / n). Sums are held
// wide enough for any window (a 16-bit sum holds up to 11 x 11), and since
// sum and n are whole, the integer quotient is that of the float division.
void medias(const imagenes& i1, uint8_t* dst, const Segundo& g, bool barra) {
    const uint8_t* src = i1.buffer;
    const int r = g.r, c0 = g.x1 - r, ancho = g.x2 - g.x1, columnas = ancho + 2 * r;
    const int n = g.tam * g.tam;
    const bool vectores = filtros_vectoriales && g.tam % 2 == 1 && n >= 2 && 255 * n < 32768;
    uint16_t* cs = memoria().columnas.data();
    std::fill(cs + columnas, cs + columnas + 64, 0);
    for (int y = g.y1; y < g.y2; ++y) {
        if (barra) avanza_barra(g, y);
        if (!g.calcula) continue;
        // Column sums over rows y - r .. y + r (up to 200 x 255, below 2^16).
        auto suma = [&](const uint8_t* entra, const uint8_t* sale) {
            if (filtros_vectoriales) return vectorial::columnas(cs, entra, sale, columnas);
            for (int j = 0; j < columnas; ++j)
                cs[j] = static_cast<uint16_t>(cs[j] + entra[j] - (sale != nullptr ? sale[j] : 0));
        };
        if (y == g.y1) {
            std::fill(cs, cs + columnas, 0);
            for (int dy = -r; dy <= r; ++dy) suma(src + (y + dy) * 320 + c0, nullptr);
        } else {
            suma(src + (y + r) * 320 + c0, src + (y - r - 1) * 320 + c0);
        }
        uint8_t* fila = dst + y * 320 + g.x1;
        if (vectores) {
            uint8_t* tmp = memoria().fila.data();
            vectorial::media_caja(cs, ancho, 2 * r + 1, n, tmp);
            std::memcpy(fila, tmp, static_cast<size_t>(ancho));
            continue;
        }
        long s = 0;
        for (int t = 0; t < 2 * r + 1; ++t) s += cs[t];
        for (int j = 0;; ++j) {
            fila[j] = static_cast<uint8_t>(s / n);
            if (j + 1 == ancho) break;
            s += cs[j + 2 * r + 1] - cs[j];
        }
    }
}

// Sums and sum of squares of the window at (x, y), values and squares as
// floats (a float plus a float rounds once, as on the coprocessor).
void sumas_ventana(const uint8_t* src, int x, int y, int r, float* S1, float* S2) {
    *S1 = 0.0f;
    *S2 = 0.0f;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const float v = static_cast<float>(get_xy(x + dx, y + dy, src));
            *S1 += v;
            *S2 += v * v;
        }
}

// The window one column on: squares as 32-bit ints, so that values of 182
// and more do not overflow them. The whole numbers involved are exact in a
// double: one rounding, to the float stored.
void desliza(const uint8_t* src, int x, int y, int r, float* S1, float* S2) {
    for (int dy = -r; dy <= r; ++dy) {
        const int32_t a = get_xy(x - r - 1, y + dy, src), b = get_xy(x + r, y + dy, src);
        *S1 += static_cast<float>(b - a);
        *S2 = static_cast<float>(static_cast<double>(*S2) - a * a + b * b);
    }
}

struct Estadistica {
    float m, sigma;
};

Estadistica estadistica(float S1, float S2, long double n) {
    using L = long double;
    const float m = static_cast<float>(static_cast<L>(S1) / n);
    const float v = static_cast<float>((static_cast<L>(S2) - 2.0L * m * S1 + n * m * m) / n);
    return {m, static_cast<float>(std::sqrt(static_cast<double>(v)))};
}

// Walks the rows and columns of the second group with the window sums kept
// up to date (or recomputed at each pixel when `lento`).
template <class Pixel>
void recorre(imagenes* ima1, const Segundo& g, bool lento, Pixel pixel) {
    const uint8_t* src = ima1->buffer;
    for (int y = g.y1; y < g.y2; ++y) {
        avanza_barra(g, y);
        float S1 = 0.0f, S2 = 0.0f;
        for (int x = g.x1; x < g.x2; ++x) {
            if (lento || x == g.x1) sumas_ventana(src, x, y, g.r, &S1, &S2);
            else desliza(src, x, y, g.r, &S1, &S2);
            pixel(x, y, estadistica(S1, S2, g.n));
        }
    }
}

// Windows up to 16 x 16 hold sums of values and of squares below 2^24
// (256 x 255^2 = 16 646 400): every float sum of whole numbers the walk
// above makes is then exact, so S1 and S2 are the whole sums of the window,
// whatever the order and whether slid or recomputed. Running sums of ints
// give the same numbers.
bool sumas_enteras(const Segundo& g) { return g.tam <= 16; }

// The walk of recorre with integer sums: each row's window statistics in
// m[j] and s[j] for x = x1 + j, then fila(y).
template <class Fila>
void recorre_filas(imagenes* ima1, const Segundo& g, std::vector<float>& m, std::vector<float>& s, Fila fila) {
    const uint8_t* src = ima1->buffer;
    const int r = g.r, c0 = g.x1 - r, ancho = g.x2 - g.x1, columnas = ancho + 2 * r, lado = 2 * r + 1;
    std::vector<int32_t> c1(static_cast<size_t>(std::max(columnas, 0))), c2(c1.size());
    m.resize(static_cast<size_t>(std::max(ancho, 0)));
    s.resize(m.size());
    for (int y = g.y1; y < g.y2; ++y) {
        avanza_barra(g, y);
        if (ancho <= 0) continue;
        // Column sums over rows y - r .. y + r.
        auto suma = [&](int fila_y, int signo) {
            const uint8_t* q = src + fila_y * 320 + c0;
            for (int j = 0; j < columnas; ++j) {
                c1[j] += signo * q[j];
                c2[j] += signo * q[j] * q[j];
            }
        };
        if (y == g.y1) {
            std::fill(c1.begin(), c1.end(), 0);
            std::fill(c2.begin(), c2.end(), 0);
            for (int dy = -r; dy <= r; ++dy) suma(y + dy, 1);
        } else {
            suma(y + r, 1);
            suma(y - r - 1, -1);
        }
        int32_t S1 = 0, S2 = 0;
        for (int t = 0; t < lado; ++t) {
            S1 += c1[t];
            S2 += c2[t];
        }
        for (int j = 0;; ++j) {
            const Estadistica e = estadistica(static_cast<float>(S1), static_cast<float>(S2), g.n);
            m[j] = e.m;
            s[j] = e.sigma;
            if (j + 1 == ancho) break;
            S1 += c1[j + lado] - c1[j];
            S2 += c2[j + lado] - c2[j];
        }
        fila(y);
    }
}

void sigma(imagenes* ima1, imagenes* ima2, int tam_vent, bool lento) {
    const Segundo g = segundo_grupo(*ima1, tam_vent);
    const uint8_t* src = ima1->buffer;
    pon_barra(_("Filtro Sigma"));
    if (sumas_enteras(g)) {
        // Window values and the centre are whole, so d lies within sigma
        // exactly when |d| is at most floor(sigma) (none for not a number);
        // a and q are sums of whole numbers below 2^24, exact in floats in
        // any order; and floor(a / q + 0.5), a and q whole, is the integer
        // quotient (2a + q) div 2q: a / q + 1/2 is either whole, and then
        // exact in the double, or 1/2q or more from the next whole number,
        // far beyond the double's rounding.
        std::vector<float> m, s;
        std::vector<int16_t> d;
        const int r = g.r, ancho = g.x2 - g.x1;
        const uint8_t* copia = filtros_vectoriales ? copia_de(src) : nullptr;
        std::vector<int> desp;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) desp.push_back(dy * 320 + dx);
        recorre_filas(ima1, g, m, s, [&](int y) {
            d.assign(s.size() + 16, 0);
            for (size_t j = 0; j < s.size(); ++j)
                d[j] = s[j] >= 0 ? static_cast<int16_t>(std::min(std::floor(s[j]), 255.0f)) : int16_t{-1};
            uint8_t* fila = ima2->buffer + y * 320 + g.x1;
            const int p = y * 320 + g.x1;
            if (copia != nullptr) {
                uint8_t* tmp = memoria().fila.data();
                vectorial::sigma(copia + p, ancho, desp.data(), static_cast<int>(desp.size()), d.data(), tmp);
                std::memcpy(fila, tmp, static_cast<size_t>(ancho));
                return;
            }
            for (int j = 0; j < ancho; ++j) {
                const int c = src[p + j];
                int a = 0, q = 0;
                for (int o : desp) {
                    const int w = src[p + j + o];
                    if (std::abs(w - c) <= d[j]) {
                        a += w;
                        ++q;
                    }
                }
                fila[j] = static_cast<uint8_t>(q >= 1 ? (2 * a + q) / (2 * q) : c);
            }
        });
        quita_barra();
        return;
    }
    recorre(ima1, g, lento, [&](int x, int y, Estadistica e) {
        const int c = get_xy(x, y, src);
        float a = 0.0f, q = 0.0f;
        for (int dy = -g.r; dy <= g.r; ++dy)
            for (int dx = -g.r; dx <= g.r; ++dx) {
                const int w = get_xy(x + dx, y + dy, src);
                const float d = static_cast<float>(w - c);
                // Whole numbers below 2^24: exact in floats.
                if (-e.sigma <= d && d <= e.sigma) {
                    a += static_cast<float>(w);
                    q += 1;
                }
            }
        const int v = q >= 1 ? static_cast<int>(std::floor(static_cast<double>(a) / q + 0.5)) : c;
        push_xy(x, y, ima2->buffer, static_cast<uint8_t>(v));
    });
    quita_barra();
}

}  // namespace

void filtro_media(imagenes* ima1, imagenes* ima2, int tam_vent) {
    std::memcpy(ima2->buffer, ima1->buffer, kTamImagen);
    medias(*ima1, ima2->buffer, segundo_grupo(*ima1, tam_vent), false);
}

void filtro_media2(imagenes* ima1, imagenes* ima2, int tam_vent) {
    pon_barra(_("Filtro de la Media Optimizada sin Kernel"));
    medias(*ima1, ima2->buffer, segundo_grupo(*ima1, tam_vent), true);
    quita_barra();
}

void filtro_dif_est(imagenes* ima1, imagenes* ima2, int tam_vent, float nueva) {
    const Segundo g = segundo_grupo(*ima1, tam_vent);
    const uint8_t* src = ima1->buffer;
    auto pixel = [&](int x, int y, Estadistica e) {
        using L = long double;
        const int v = get_xy(x, y, src);
        float t = e.sigma > 0 ? static_cast<float>((v - static_cast<L>(e.m)) * (static_cast<L>(nueva) / e.sigma) + e.m)
                              : static_cast<float>(v);
        if (t > 15) t = 15;
        if (!(t >= 0)) t = 0;
        push_xy(x, y, ima2->buffer, static_cast<uint8_t>(static_cast<int>(t)));
    };
    pon_barra(_("Filtro de la Diferencia Estadística"));
    if (sumas_enteras(g)) {
        std::vector<float> m, s;
        recorre_filas(ima1, g, m, s, [&](int y) {
            for (size_t j = 0; j < m.size(); ++j) pixel(g.x1 + static_cast<int>(j), y, Estadistica{m[j], s[j]});
        });
    } else {
        recorre(ima1, g, false, pixel);
    }
    quita_barra();
}

void filtro_sigma(imagenes* ima1, imagenes* ima2, int tam_vent) { sigma(ima1, ima2, tam_vent, false); }

void filtro_sigma_lento(imagenes* ima1, imagenes* ima2, int tam_vent) { sigma(ima1, ima2, tam_vent, true); }
