#include "palette/colores.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "input/reloj.h"
#include "platform/cpu.h"
#include "screen/disco.h"
#include "screen/graficos.h"

DACcolor paletagris[256];
DACcolor paletacolor[256];
DACcolor paletaimagen[256];
DACcolor paletaactiva[256];
DACcolor paletagradac[256];
int8_t TIPOPALETA = 0;
int8_t activa_paleta_imagen = 0;
uint8_t BLANCO = 15, NEGRO = 0, CLARO = 7, OSCURO = 8;
int8_t tabla[256];

namespace {

bool modo256() { return TIPOVGA == 1; }

// The colours a picture can be reduced to: every DAC entry in 256 colours,
// the 16 attribute colours (through the DAC entry each points at) in 16.
struct Candidatos {
    int n = 0;
    int16_t indice[256];
    int32_t R[256], G[256], B[256];
};

void candidatos(const DACcolor* pal, Candidatos& c) {
    c.n = modo256() ? 256 : 16;
    for (int k = 0; k < c.n; ++k) {
        const int e = modo256() ? k : getregistro(static_cast<uint8_t>(k));
        c.indice[k] = static_cast<int16_t>(k);
        c.R[k] = pal[e].R;
        c.G[k] = pal[e].G;
        c.B[k] = pal[e].B;
    }
}

// Nearest-colour search of convertColores. The squares of these small
// integers are exact whether taken with pow(x, 2.0) or multiplied, and their
// sum (below 2^18) is exact in a float, so comparing the integer sums orders
// the candidates exactly as comparing the rounded square roots would: sqrt
// keeps distinct integers this small distinct in single precision. Among
// candidates at the same distance the lowest number is taken.
//
// Candidates of the same colour give the same distance, so each colour is
// measured once, for the first candidate that has it (a grey ramp of 256
// entries holds only 64 greys).
class Busqueda {
public:
    explicit Busqueda(const Candidatos& c) {
        uint32_t vistos[512];
        std::fill(std::begin(vistos), std::end(vistos), UINT32_MAX);
        for (int k = 0; k < c.n; ++k) {
            const uint32_t clave = static_cast<uint32_t>(c.R[k] << 16 | c.G[k] << 8 | c.B[k]);
            uint32_t h = (clave * 2654435761u) >> 23;
            while (vistos[h] != UINT32_MAX && vistos[h] != clave) h = (h + 1) & 511;
            if (vistos[h] == clave) continue;
            vistos[h] = clave;
            rg_[2 * m_] = static_cast<int16_t>(c.R[k]);
            rg_[2 * m_ + 1] = static_cast<int16_t>(c.G[k]);
            b0_[2 * m_] = static_cast<int16_t>(c.B[k]);
            b0_[2 * m_ + 1] = 0;
            indice_[m_] = c.indice[k];
            ++m_;
        }
        // Padding far from every colour, so that it never wins.
        for (int i = m_; i % 4 != 0; ++i) {
            rg_[2 * i] = rg_[2 * i + 1] = b0_[2 * i] = 1000;
            b0_[2 * i + 1] = 0;
        }
    }

    int16_t mas_cercano(int r, int g, int b) const {
#if defined(__SSE2__)
        // Two components a 32-bit lane; madd squares and adds them. The key
        // distance << 8 | position orders by distance, then by position.
        const __m128i prg = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(g) << 16 | static_cast<uint32_t>(r)));
        const __m128i pb = _mm_set1_epi32(b);
        __m128i mejor = _mm_set1_epi32(INT32_MAX);
        __m128i pos = _mm_setr_epi32(0, 1, 2, 3);
        const __m128i cuatro = _mm_set1_epi32(4);
        for (int i = 0; i < m_; i += 4) {
            const __m128i drg = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(rg_ + 2 * i)), prg);
            const __m128i db = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(b0_ + 2 * i)), pb);
            const __m128i d = _mm_add_epi32(_mm_madd_epi16(drg, drg), _mm_madd_epi16(db, db));
            const __m128i clave = _mm_or_si128(_mm_slli_epi32(d, 8), pos);
            mejor = minimo(mejor, clave);
            pos = _mm_add_epi32(pos, cuatro);
        }
        mejor = minimo(mejor, _mm_shuffle_epi32(mejor, _MM_SHUFFLE(1, 0, 3, 2)));
        mejor = minimo(mejor, _mm_shuffle_epi32(mejor, _MM_SHUFFLE(2, 3, 0, 1)));
        return indice_[_mm_cvtsi128_si32(mejor) & 255];
#else
        int32_t mejor = INT32_MAX;
        for (int i = 0; i < m_; ++i) {
            const int32_t dr = rg_[2 * i] - r, dg = rg_[2 * i + 1] - g, db = b0_[2 * i] - b;
            mejor = std::min(mejor, (dr * dr + dg * dg + db * db) << 8 | i);
        }
        return indice_[mejor & 255];
#endif
    }

private:
#if defined(__SSE2__)
    static __m128i minimo(__m128i a, __m128i b) {
        const __m128i mayor = _mm_cmpgt_epi32(a, b);
        return _mm_or_si128(_mm_and_si128(mayor, b), _mm_andnot_si128(mayor, a));
    }
#endif
    int m_ = 0;
    alignas(16) int16_t rg_[2 * 256];
    alignas(16) int16_t b0_[2 * 256];
    int16_t indice_[256];
};

uint8_t eligeGris(const Candidatos& c, int t) {
    disteuclidea mejor{0.0f, 0};
    for (int k = 0; k < c.n; ++k) {
        const long double suma = static_cast<long double>(std::pow(static_cast<double>(c.R[k] - t), 2.0)) +
                                 static_cast<long double>(std::pow(static_cast<double>(c.G[k] - t), 2.0)) +
                                 static_cast<long double>(std::pow(static_cast<double>(c.B[k] - t), 2.0));
        const disteuclidea cand{static_cast<float>(std::sqrt(suma)), c.indice[k]};
        if (k == 0 || sort_function(&cand, &mejor) < 0) mejor = cand;
    }
    return static_cast<uint8_t>(mejor.indice);
}

void activa(const DACcolor* pal, int8_t tipo) {
    std::memcpy(paletaactiva, pal, sizeof paletaactiva);
    TIPOPALETA = tipo;
}

}  // namespace

void guardarPaletas() {
    lee_datos("GRADAC.COL", paletagradac, 768, 0);
    if (TIPOVGA == 0) {
        static const int muestras[16] = {0, 8, 16, 23, 31, 39, 47, 56, 63, 71, 79, 88, 95, 103, 247, 244};
        for (int k = 0; k < 16; ++k) poner(muestras[k], getregistro(static_cast<uint8_t>(k)));
    }
    getpaleta(paletacolor);
    std::memcpy(paletaimagen, paletacolor, sizeof paletaimagen);

    const int n = modo256() ? 256 : 16;
    const float p = static_cast<float>(63.0L / (n - 1));
    for (int i = 0; i < n; ++i) {
        const auto nivel = static_cast<uint8_t>(static_cast<long double>(i) * p);
        const int e = modo256() ? i : getregistro(static_cast<uint8_t>(i));
        paletagris[e] = DACcolor{nivel, nivel, nivel};
    }
}

void poner(int indice, int en_indice) {
    if (indice < 0 || indice > 255 || en_indice < 0 || en_indice > 255) return;
    paletagradac[en_indice] = paletagradac[indice];
}

void Grises() {
    activa(paletagris, 0);
    // clang-format off
    if (COLORES == 16) {
        NEGRO = 0; OSCURO = 5; CLARO = 10; BLANCO = 15;
    } else if (COLORES == 256) {
        NEGRO = 0; OSCURO = 85; CLARO = 170; BLANCO = 255;
    }
    // clang-format on
}

void Color() {
    activa(paletacolor, 1);
    // clang-format off
    NEGRO = 0; OSCURO = 8; CLARO = 7; BLANCO = 15;
    // clang-format on
}

void ColorImage() {
    activa(paletaimagen, 2);
    eligecolores();
}

void ColorGradacion() {
    activa(paletagradac, 3);
    eligecolores();
}

void eligecolores() {
    RelojGuard guard;
    Candidatos c;
    candidatos(paletaactiva, c);
    NEGRO = eligeGris(c, 0);
    OSCURO = eligeGris(c, 21);
    CLARO = eligeGris(c, 42);
    BLANCO = eligeGris(c, 63);
}

void convertColores(uint8_t* pant) {
    RelojGuard guard;
    Candidatos c;
    candidatos(paletaactiva, c);
    const Busqueda busqueda(c);
    int8_t transf[256];
    for (int i = 0; i < 256; ++i)
        transf[i] = static_cast<int8_t>(busqueda.mas_cercano(paletaimagen[i].R, paletaimagen[i].G, paletaimagen[i].B));
    cambioNiveles(transf, pant, 0, 0, 320, 200, pant);
}

void paleta_mostrada(DACcolor* paleta) {
    for (int v = 0; v < 256; ++v)
        paleta[v] = COLORES == 256 ? paletaactiva[v] : paletaactiva[getregistro(static_cast<uint8_t>(v & 15))];
}

int sort_function(const void* a, const void* b) {
    const float da = static_cast<const disteuclidea*>(a)->dist;
    const float db = static_cast<const disteuclidea*>(b)->dist;
    if (da < db) return -1;
    if (da > db) return 1;
    return 0;
}

void limpiar(uint8_t* pant, unsigned int numbytes, int valor) {
    std::memset(pant, static_cast<uint8_t>(valor), numbytes);
}

namespace {

// Rows of n pixels, 320 bytes apart, through the table. The plain loop is
// about two cycles a pixel; where the processor has 64-byte permutes, two
// of them look up 64 pixels in the 256 entries at once, or with 32-byte
// shuffles, sixteen look up 32 (with the same result).
using MapeaFilas = void (*)(const uint8_t* t, const uint8_t* f, uint8_t* d, unsigned n, unsigned filas);

void mapea_fila(const uint8_t* t, const uint8_t* f, uint8_t* d, unsigned n) {
    for (unsigned x = 0; x < n; ++x) d[x] = t[f[x]];
}

template <void (*Fila)(const uint8_t*, const uint8_t*, uint8_t*, unsigned)>
void por_filas(const uint8_t* t, const uint8_t* f, uint8_t* d, unsigned n, unsigned filas) {
    for (unsigned y = 0; y < filas; ++y) Fila(t, f + y * 320, d + y * 320, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void mapea_fila_vbmi(const uint8_t* t, const uint8_t* f,
                                                                             uint8_t* d, unsigned n) {
    const __m512i t0 = _mm512_loadu_si512(t), t1 = _mm512_loadu_si512(t + 64);
    const __m512i t2 = _mm512_loadu_si512(t + 128), t3 = _mm512_loadu_si512(t + 192);
    for (unsigned x = 0; x < n; x += 64) {
        // The last block of a row reads and writes only the row's pixels.
        const __mmask64 k = n - x >= 64 ? ~0ull : (1ull << (n - x)) - 1;
        const __m512i v = _mm512_maskz_loadu_epi8(k, f + x);
        const __m512i bajo = _mm512_permutex2var_epi8(t0, v, t1);
        const __m512i alto = _mm512_permutex2var_epi8(t2, v, t3);
        _mm512_mask_storeu_epi8(d + x, k, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), bajo, alto));
    }
}

// A 256-entry table in sixteen rows of sixteen, each looked up by a byte
// shuffle (which gives 0 for an index with its top bit set). Of the first
// eight rows, shuffle k gets the pixel less 16 k, a valid index where the
// pixel lies in row k or above and 0 below; the rows stored as each one
// XOR the one before add up (XOR) to the pixel's own row. The last eight
// rows likewise for the pixel with its top bit flipped; the top bit picks.
struct TablaEnFilas {
    __m256i bajas[8], altas[8];
};

__attribute__((target("avx2"))) void filas_de(const uint8_t* t, TablaEnFilas* f) {
    for (int k = 0; k < 8; ++k) {
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16 * k));
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 128 + 16 * k));
        if (k > 0) {
            b = _mm_xor_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16 * (k - 1))));
            a = _mm_xor_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 128 + 16 * (k - 1))));
        }
        f->bajas[k] = _mm256_broadcastsi128_si256(b);
        f->altas[k] = _mm256_broadcastsi128_si256(a);
    }
}

__attribute__((target("avx2"))) inline __m256i busca32(const TablaEnFilas& f, __m256i v) {
    const __m256i dieciseis = _mm256_set1_epi8(16);
    __m256i x = v, y = _mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(0x80)));
    __m256i bajo = _mm256_setzero_si256(), alto = _mm256_setzero_si256();
    for (int k = 0; k < 8; ++k) {
        bajo = _mm256_xor_si256(bajo, _mm256_shuffle_epi8(f.bajas[k], x));
        alto = _mm256_xor_si256(alto, _mm256_shuffle_epi8(f.altas[k], y));
        x = _mm256_sub_epi8(x, dieciseis);
        y = _mm256_sub_epi8(y, dieciseis);
    }
    return _mm256_blendv_epi8(bajo, alto, v);
}

__attribute__((target("avx2"))) void mapea_avx2(const uint8_t* t, const uint8_t* f, uint8_t* d, unsigned n,
                                                  unsigned filas) {
    TablaEnFilas tabla;
    filas_de(t, &tabla);
    for (unsigned y = 0; y < filas; ++y, f += 320, d += 320) {
        unsigned x = 0;
        for (; x + 32 <= n; x += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), busca32(tabla, v));
        }
        for (; x < n; ++x) d[x] = t[f[x]];
    }
}
#endif

MapeaFilas elige_mapeo() {
#if defined(__x86_64__) && defined(__GNUC__)
    if (pc::vector_path(pc::VectorPath::LevelTables)) return por_filas<mapea_fila_vbmi>;
    if (pc::vector_path(pc::VectorPath::LevelShuffles)) return mapea_avx2;
#endif
    return por_filas<mapea_fila>;
}

}  // namespace

void cambioNiveles(const int8_t* transf, const uint8_t* fuente, int x1, int y1, int x2, int y2, uint8_t* destino) {
    // Bounds compared as 16-bit unsigned numbers, then kept inside the picture.
    const unsigned ux1 = static_cast<uint16_t>(x1), uy1 = static_cast<uint16_t>(y1);
    const unsigned ux2 = std::min<unsigned>(static_cast<uint16_t>(x2), 320);
    const unsigned uy2 = std::min<unsigned>(static_cast<uint16_t>(y2), 200);
    if (ux1 >= ux2) return;
    if (uy1 >= uy2) return;
    uint8_t t[256];
    std::memcpy(t, transf, sizeof t);
    elige_mapeo()(t, fuente + uy1 * 320 + ux1, destino + uy1 * 320 + ux1, ux2 - ux1, uy2 - uy1);
}
