#include "image/leerform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "platform/png_stb.h"
#else
#include <png.h>
#endif

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/ajuste.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "platform/bgi.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/disco.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "screen/sin_memoria.h"
#include "screen/vga256.h"

namespace {

// The colour reduction and the rows put in order teach a fuzzer nothing
// (their branches follow the colours) and their coverage calls would cost
// most of a read: they are left out of its instrumentation.
#if defined(__clang__)
#define SIN_COBERTURA __attribute__((no_sanitize("coverage")))
#else
#define SIN_COBERTURA
#endif

// An open file that closes itself on every way out.
class Fichero {
public:
    explicit Fichero(const char* nombre) : h_(nombre ? dos::open(nombre, dos::O_RDONLY | dos::O_BINARY) : -1) {
        if (h_ < 0) motivo_ = nombre ? motivo_disco() : Motivo::NoExiste;
    }
    ~Fichero() {
        if (h_ >= 0) dos::close(h_);
    }
    Fichero(const Fichero&) = delete;
    Fichero& operator=(const Fichero&) = delete;

    bool abierto() const { return h_ >= 0; }

    bool situa(long desp) { return dos::lseek(h_, desp, dos::SEEK_SET_) == desp; }

    // Reads until n bytes or the end of the file, a DOS-sized transfer at
    // a time; returns the count read.
    unsigned lee(void* destino, unsigned n) {
        auto* p = static_cast<uint8_t*>(destino);
        unsigned total = 0;
        while (total < n) {
            const int r = dos::read(h_, p + total, std::min(n - total, 0x8000u));
            if (r <= 0) break;
            total += static_cast<unsigned>(r);
        }
        return total;
    }

    unsigned lee_en(long desp, void* destino, unsigned n) { return situa(desp) ? lee(destino, n) : 0; }

    long largo() const { return dos::filelength(h_); }

    // Why it did not open.
    Lectura fallo() const {
        switch (motivo_) {
            case Motivo::NoExiste: return Lectura::NoExiste;
            case Motivo::NoEsFichero: return Lectura::NoEsFichero;
            case Motivo::SinPermiso: return Lectura::SinPermiso;
            default: return Lectura::ErrorDisco;
        }
    }

private:
    int h_;
    Motivo motivo_ = Motivo::Ninguno;
};

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

[[noreturn]] void fatal(const char* texto) {
    closegraph();
    std::printf("%s", _(texto));
    std::fflush(stdout);
    std::exit(255);
}

// [SECTION] 16-colour planar display

// Plane buffer q gets bit 3 - q of every pixel, eight pixels a byte with
// the leftmost in bit 7; only the low four bits of a pixel count.
//
// The vector forms turn each group of eight pixels round first, so that
// movemask, which gathers sign bits from the lowest byte up, puts the
// leftmost pixel of a group in bit 7 of its byte; a left shift of each
// 16-bit lane by 4 + q brings bit 3 - q of both of its bytes to their sign
// bits (each sign bit comes from its own byte).
#if defined(__x86_64__)
__attribute__((target("avx2"))) void divide_planos_avx2(const uint8_t* buffer, uint8_t* const planos[4]) {
    const __m256i vuelta = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2,
                                            1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    uint8_t *const q0 = planos[0], *const q1 = planos[1], *const q2 = planos[2], *const q3 = planos[3];
    for (int g = 0; g < 8000; g += 4) {
        const __m256i v =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + 8 * g)), vuelta);
        // Stored one by one into pointers held apart: the compiler would
        // otherwise go through the stack, the pointers being bytes too.
        const uint32_t m0 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 4)));
        const uint32_t m1 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 5)));
        const uint32_t m2 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6)));
        const uint32_t m3 = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 7)));
        std::memcpy(q0 + g, &m0, 4);
        std::memcpy(q1 + g, &m1, 4);
        std::memcpy(q2 + g, &m2, 4);
        std::memcpy(q3 + g, &m3, 4);
    }
}
#endif

void divide_planos(const uint8_t* buffer, uint8_t* const planos[4]) {
#if defined(__x86_64__)
    if (pc::vector_path(pc::VectorPath::PlaneSplit)) {
        divide_planos_avx2(buffer, planos);
        return;
    }
#endif
#if defined(__SSE2__)
    for (int g = 0; g < 8000; g += 2) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + 8 * g));
        // Words reversed in each half, then the bytes of each word swapped.
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        const uint16_t m[4] = {
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 4))),
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 5))),
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 6))),
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7))),
        };
        for (int q = 0; q < 4; ++q) std::memcpy(planos[q] + g, &m[q], 2);
    }
#else
    for (int g = 0; g < 8000; ++g) {
        uint8_t bits[4] = {0, 0, 0, 0};
        for (int k = 0; k < 8; ++k) {
            const uint8_t v = buffer[8 * g + k];
            for (int q = 0; q < 4; ++q) bits[q] |= static_cast<uint8_t>(((v >> (3 - q)) & 1) << (7 - k));
        }
        for (int q = 0; q < 4; ++q) planos[q][g] = bits[q];
    }
#endif
}

void muestra_planos(int posx, int posy, const uint8_t* buffer, bool showTFEasm1_, const char* sin_memoria) {
    const int c = posx / 8;
    uint8_t* planos[4];
    for (auto& plano : planos) {
        plano = static_cast<uint8_t*>(farmalloc(8000));
        if (plano == nullptr) {
            rechaza_sin_memoria(sin_memoria);
            fatal(sin_memoria);
        }
    }
    if (showTFEasm1_)
        for (auto* plano : planos) std::memset(plano, 0, 8000);

    divide_planos(buffer, planos);

    if (showTFEasm1_) disable();
    // VGA plane p from buffer 3 - p. No tick comes between the planes, so
    // the four are written a row at a time, all planes selected: the bytes
    // a plane at a time would leave.
    outportb(0x3C4, 2);
    outportb(0x3C5, 0x0F);
    for (int r = 0; r < 200; ++r) {
        const long desp = static_cast<long>(posy + r) * 80 + c;
        if (desp < 0 || desp > 0xFFFF) continue;
        const uint8_t* const fila[4] = {planos[3] + 40 * r, planos[2] + 40 * r, planos[1] + 40 * r, planos[0] + 40 * r};
        video_write_planes(static_cast<uint16_t>(desp), fila, 40);
    }
    if (showTFEasm1_) enable();

    for (auto*& plano : planos) {
        if (plano == nullptr) fatal(N_("Error al liberar los planos en función showTFEasm"));
        farfree(plano);
        plano = nullptr;
    }
}

// [SECTION] reading a whole picture file

// Larger files are not pictures that can be read (a 4096 x 4096 true-colour
// TGA with its alpha is 64 MB, the largest that is fitted).
constexpr long kMaxFichero = 64L << 20;
// The file manager describes every TGA it lists: larger ones are not read
// for it (a 320 x 200 one with every extension is a few hundred kilobytes).
constexpr long kMaxDescrito = 8L << 20;

// The whole file, read once.
Lectura lee_entero(const char* nombre, std::vector<uint8_t>& datos, long maximo = kMaxFichero) {
    Fichero f(nombre);
    if (!f.abierto()) return f.fallo();
    const long largo = f.largo();
    if (largo < 0) return Lectura::ErrorDisco;
    if (largo > maximo) return Lectura::NoReconocida;
    datos.resize(static_cast<size_t>(largo));
    if (largo > 0 && f.lee_en(0, datos.data(), static_cast<unsigned>(largo)) != static_cast<unsigned>(largo))
        return Lectura::Danada;
    return Lectura::Leida;
}

// Pictures of more pixels than this are not fitted (a 4096 x 4096 one).
constexpr size_t kMaxPixeles = size_t{1} << 24;

// A picture decoded and not yet stored: the pixels and the palette entries
// primero..primero + entradas - 1.
struct Decodificada {
    uint8_t pixeles[kTamImagen];
    DACcolor paleta[256];
    unsigned primero = 0, entradas = 0;
    // The picture's own size, and what to do when it is not 320 x 200.
    unsigned ancho = 320, alto = 200;
    Ajuste ajuste = Ajuste::Ninguno;
    // A picture of another size is decoded here, one index a pixel, and
    // fitted once whole; colores8 holds the 8-bit colours of the entries
    // of `paleta`.
    std::vector<uint8_t> otros;
    uint8_t colores8[256][3] = {};

    bool otra_medida() const { return ancho != 320 || alto != 200; }
    size_t pixeles_total() const { return static_cast<size_t>(ancho) * alto; }
    uint8_t* indices() { return otra_medida() ? otros.data() : pixeles; }
    void pon_entrada(unsigned e, uint8_t r, uint8_t g, uint8_t b);
};

using Decodifica = Lectura (*)(const std::vector<uint8_t>&, Decodificada&);

// The last file decoded, by its bytes and how it was to be fitted (kept
// here, not on the stack).
struct Recuerdo {
    Decodifica decodifica = nullptr;
    Ajuste ajuste = Ajuste::Ninguno;
    std::vector<uint8_t> datos;
    Lectura r = Lectura::NoReconocida;
    Decodificada d;
};

// Decodes `datos` (taking them) unless they are the bytes decoded last:
// asking again about the same picture (is it one, can it be read, read
// it, its palette alone) decodes it once. Compared byte for byte, since a
// file rewritten within the same clock tick keeps its size and times.
Lectura decodifica_una_vez(Decodifica decodifica, std::vector<uint8_t>& datos, const Decodificada** d,
                           Ajuste ajuste = Ajuste::Ninguno) {
    static thread_local Recuerdo m;
    *d = &m.d;
    if (m.decodifica == decodifica && m.ajuste == ajuste && m.datos == datos) return m.r;
    m.decodifica = nullptr;
    Decodificada& z = m.d;
    z.primero = z.entradas = 0;
    z.ancho = 320;
    z.alto = 200;
    z.ajuste = ajuste;
    m.r = decodifica(datos, z);
    m.datos.swap(datos);
    // A large file is not kept for the rest of the run.
    if (m.datos.size() > static_cast<size_t>(kMaxDescrito)) {
        std::vector<uint8_t>().swap(m.datos);
        return m.r;
    }
    m.decodifica = decodifica;
    m.ajuste = ajuste;
    return m.r;
}

// The size of the last picture refused for it, for its message.
thread_local unsigned medida_ancho = 0, medida_alto = 0;

// A picture that is not 320 x 200: refused unless it is to be fitted, and
// then read at its own size.
Lectura otra_medida(Decodificada& d, unsigned ancho, unsigned alto) {
    medida_ancho = ancho;
    medida_alto = alto;
    if (d.ajuste == Ajuste::Ninguno) return Lectura::Tamano;
    if (ancho == 0 || alto == 0) return Lectura::Danada;
    if (static_cast<size_t>(ancho) * alto > kMaxPixeles) return Lectura::Grande;
    d.ancho = ancho;
    d.alto = alto;
    d.otros.assign(d.pixeles_total(), 0);
    return Lectura::Leida;
}

void guarda(const Decodificada& d, uint8_t* buffer, DACcolor* paleta) {
    for (unsigned e = 0; e < d.entradas; ++e) paleta[d.primero + e] = d.paleta[e];
    if (buffer != nullptr) std::memcpy(buffer, d.pixeles, kTamImagen);
}

DACcolor dac_de_rgb(uint8_t r, uint8_t g, uint8_t b) {
    return DACcolor{static_cast<uint8_t>(r >> 2), static_cast<uint8_t>(g >> 2), static_cast<uint8_t>(b >> 2)};
}

void Decodificada::pon_entrada(unsigned e, uint8_t r, uint8_t g, uint8_t b) {
    paleta[e] = dac_de_rgb(r, g, b);
    colores8[e][0] = r;
    colores8[e][1] = g;
    colores8[e][2] = b;
}

// Grey pictures: level v is palette entry v.
void paleta_gris(Decodificada& d) {
    for (unsigned v = 0; v < 256; ++v) d.pon_entrada(v, static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
    d.primero = 0;
    d.entradas = 256;
}

// True colour (8-bit red, green, blue a pixel) reduced to `entradas`
// entries from `desde` on, the rest black.
void reduce_color(const uint8_t* rgb, unsigned n, uint8_t* indices, Decodificada& d, int entradas = 256,
                  unsigned desde = 0) {
    const unsigned hechas = static_cast<unsigned>(cuantiza(rgb, n, indices, d.paleta + desde, entradas));
    for (unsigned e = 0; e < 256; ++e)
        if (e < desde || e >= desde + hechas) d.paleta[e] = DACcolor{0, 0, 0};
    d.primero = 0;
    d.entradas = 256;
}

void reduce_color(const std::vector<uint8_t>& rgb, Decodificada& d) { reduce_color(rgb.data(), kTamImagen, d.pixeles, d); }

// A picture of another size, decoded whole (its indices in d.otros, or its
// colours in `rgb`), brought to 320 x 200 in 8-bit colour, then reduced to
// the palette. A border is entry 0, black; the picture takes the others.
Lectura acaba(Decodificada& d, const std::vector<uint8_t>* rgb = nullptr) {
    if (!d.otra_medida()) {
        if (rgb != nullptr) reduce_color(*rgb, d);
        return Lectura::Leida;
    }
    const size_t n = d.pixeles_total();
    std::vector<uint8_t> colores;
    if (rgb == nullptr) {
        colores.resize(n * 3);
        for (size_t i = 0; i < n; ++i) {
            const unsigned v = d.otros[i];
            if (v < d.primero || v >= d.primero + d.entradas) continue;   // black
            std::memcpy(&colores[3 * i], d.colores8[v - d.primero], 3);
        }
        rgb = &colores;
    }
    std::vector<uint8_t> marco(static_cast<size_t>(kTamImagen) * 3);
    const bool ajustada = ajusta(rgb->data(), d.ancho, d.alto, d.ajuste, marco.data());
    // A large picture's pixels are not kept for the rest of the run.
    std::vector<uint8_t>().swap(d.otros);
    if (!ajustada) return Lectura::Grande;
    const auto [x1, y1, x2, y2] = cubierto(encaje(d.ancho, d.alto, d.ajuste));
    d.ancho = 320;
    d.alto = 200;
    if (x1 == 0 && y1 == 0 && x2 == 320 && y2 == 200) {
        reduce_color(marco, d);
        return Lectura::Leida;
    }
    const unsigned w = static_cast<unsigned>(x2 - x1), h = static_cast<unsigned>(y2 - y1);
    std::vector<uint8_t> dentro(static_cast<size_t>(w) * h * 3), cuales(static_cast<size_t>(w) * h);
    for (unsigned y = 0; y < h; ++y)
        std::memcpy(&dentro[static_cast<size_t>(y) * w * 3], &marco[((y1 + y) * 320u + x1) * 3u], w * 3u);
    reduce_color(dentro.data(), w * h, cuales.data(), d, 255, 1);
    std::memset(d.pixeles, 0, kTamImagen);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) d.pixeles[(y1 + y) * 320u + x1 + x] = static_cast<uint8_t>(cuales[y * w + x] + 1);
    return Lectura::Leida;
}

// [SECTION] TGA

struct CabeceraTGA {
    uint8_t id_largo, tipo_mapa, tipo_imagen;
    uint16_t mapa_primero, mapa_largo;
    uint8_t mapa_bits;
    uint16_t ancho, alto;
    uint8_t bits, descriptor;
};

CabeceraTGA cabecera_TGA(const uint8_t* b) {
    return CabeceraTGA{b[0], b[1], b[2], le16(b + 3), le16(b + 5), b[7], le16(b + 12), le16(b + 14), b[16], b[17]};
}

// The kinds read: colour-mapped (1, 9 compressed), true colour (2, 10) and
// grey (3, 11).
bool tipo_TGA_conocido(const CabeceraTGA& h) {
    switch (h.tipo_imagen) {
        case 1: case 9: return h.tipo_mapa == 1;
        case 2: case 3: case 10: case 11: return h.tipo_mapa <= 1;
        default: return false;
    }
}

// A 15/16-bit colour (A1 R5 G5 B5, little-endian) to 8 bits a channel.
SIN_COBERTURA void rgb_de_16(const uint8_t* p, uint8_t rgb[3]) {
    const unsigned v = le16(p);
    const unsigned c[3] = {(v >> 10) & 31, (v >> 5) & 31, v & 31};
    for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>((c[i] << 3) | (c[i] >> 2));
}

// One stored colour (blue, green, red[, alpha] or 16 bits) to red, green, blue.
SIN_COBERTURA void rgb_de_TGA(const uint8_t* p, unsigned bits, uint8_t rgb[3]) {
    if (bits <= 16) {
        rgb_de_16(p, rgb);
        return;
    }
    rgb[0] = p[2];
    rgb[1] = p[1];
    rgb[2] = p[0];
}

// The pixels from file order into picture order, a row at a time: one
// byte each into `pixeles`, or (`bits` of true colour) red, green, blue
// into `rgb`.
SIN_COBERTURA void en_orden(const uint8_t* crudos, unsigned bpp, unsigned bits, unsigned ancho, unsigned alto,
                            bool de_abajo, bool de_derecha, uint8_t* pixeles, uint8_t* rgb) {
    for (unsigned fila = 0; fila < alto; ++fila) {
        const uint8_t* origen = crudos + static_cast<size_t>(fila) * ancho * bpp;
        const size_t base = static_cast<size_t>(de_abajo ? alto - 1 - fila : fila) * ancho;
        if (bits == 0) {
            if (!de_derecha) std::memcpy(pixeles + base, origen, ancho);
            else
                for (unsigned col = 0; col < ancho; ++col) pixeles[base + ancho - 1 - col] = origen[col];
            continue;
        }
        uint8_t* destino = rgb + base * 3;
        const ptrdiff_t paso = de_derecha ? -3 : 3;
        if (de_derecha) destino += (ancho - 1) * 3;
        for (unsigned col = 0; col < ancho; ++col, destino += paso) rgb_de_TGA(origen + col * bpp, bits, destino);
    }
}

Lectura decodifica_TGA(const std::vector<uint8_t>& f, Decodificada& d) {
    if (f.size() < 18) return Lectura::NoReconocida;
    const CabeceraTGA h = cabecera_TGA(f.data());
    if (!tipo_TGA_conocido(h)) return Lectura::NoReconocida;
    if (h.ancho != 320 || h.alto != 200) {
        const Lectura r = otra_medida(d, h.ancho, h.alto);
        if (r != Lectura::Leida) return r;
    }
    const unsigned clase = h.tipo_imagen & 7u;
    const bool rle = (h.tipo_imagen & 8u) != 0;
    const unsigned bits = h.bits;
    if (clase == 1 && bits != 8) return Lectura::NoSoportada;
    if (clase == 3 && bits != 8) return Lectura::NoSoportada;
    if (clase == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return Lectura::NoSoportada;
    const unsigned mapa_bytes = (h.mapa_bits + 7u) / 8u;
    if (h.tipo_mapa == 1 && h.mapa_bits != 15 && h.mapa_bits != 16 && h.mapa_bits != 24 && h.mapa_bits != 32)
        return Lectura::NoSoportada;
    if (clase == 1 && h.mapa_primero + h.mapa_largo > 256) return Lectura::NoSoportada;

    size_t p = 18u + h.id_largo;
    const size_t mapa = p;
    if (h.tipo_mapa == 1) p += static_cast<size_t>(h.mapa_largo) * mapa_bytes;
    if (p > f.size()) return Lectura::Danada;
    if (clase == 1) {
        for (unsigned j = 0; j < h.mapa_largo; ++j) {
            uint8_t rgb[3];
            rgb_de_TGA(f.data() + mapa + j * mapa_bytes, h.mapa_bits, rgb);
            d.pon_entrada(j, rgb[0], rgb[1], rgb[2]);
        }
        d.primero = h.mapa_primero;
        d.entradas = h.mapa_largo;
    }

    // The pixels in file order, each of `bpp` bytes: the file's own when
    // they are plain, else unpacked here (kept, not made again each time,
    // unless the picture is of another size).
    const unsigned bpp = (bits + 7u) / 8u;
    const size_t total = d.pixeles_total();
    const size_t bytes = total * bpp;
    static thread_local std::vector<uint8_t> guardados[2];
    std::vector<uint8_t> propios[2];
    std::vector<uint8_t>* const trabajo = total == kTamImagen ? guardados : propios;
    std::vector<uint8_t>& desempaquetados = trabajo[0];
    const uint8_t* crudos = nullptr;
    if (!rle) {
        // A short file is refused whole: half a picture would be taken
        // for the picture.
        if (f.size() - p < bytes) return Lectura::Danada;
        crudos = f.data() + p;
    } else {
        desempaquetados.resize(bytes);
        uint8_t* salida = desempaquetados.data();
        for (size_t hechos = 0; hechos < total;) {
            if (p >= f.size()) return Lectura::Danada;
            const uint8_t c = f[p++];
            const size_t n = (c & 0x7Fu) + 1u;
            if (hechos + n > total) return Lectura::Danada;   // a run past the picture
            const bool repite = (c & 0x80u) != 0;
            const size_t leer = repite ? bpp : n * bpp;
            if (f.size() - p < leer) return Lectura::Danada;
            if (!repite) std::memcpy(salida + hechos * bpp, f.data() + p, leer);
            else if (bpp == 1) std::memset(salida + hechos, f[p], n);
            else
                for (size_t k = 0; k < n; ++k) std::memcpy(salida + (hechos + k) * bpp, f.data() + p, bpp);
            p += leer;
            hechos += n;
        }
        crudos = desempaquetados.data();
    }

    // Into picture order: bit 5 of the descriptor clear (the default) means
    // the bottom row comes first, bit 4 set that rows run right to left.
    const bool de_abajo = (h.descriptor & 0x20) == 0;
    const bool de_derecha = (h.descriptor & 0x10) != 0;
    std::vector<uint8_t>& rgb = trabajo[1];
    if (clase == 2) rgb.resize(total * 3);
    en_orden(crudos, bpp, clase == 2 ? bits : 0, d.ancho, d.alto, de_abajo, de_derecha, d.indices(), rgb.data());
    if (clase == 3) paleta_gris(d);
    return acaba(d, clase == 2 ? &rgb : nullptr);
}

// [SECTION] LBM

Lectura decodifica_LBM(const std::vector<uint8_t>& f, Decodificada& d) {
    if (f.size() < 12 || std::memcmp(f.data(), "FORM", 4) != 0 || std::memcmp(f.data() + 8, "ILBM", 4) != 0)
        return Lectura::NoReconocida;
    // Chunks by identifier, each padded to an even length; the first BMHD,
    // CMAP and BODY are taken wherever they stand, the others skipped.
    const uint8_t* bmhd = nullptr;
    const uint8_t* mapa = nullptr;
    const uint8_t* cuerpo = nullptr;
    size_t mapa_bytes = 0, cuerpo_bytes = 0;
    uint32_t cuerpo_dice = 0;
    for (size_t p = 12; p <= f.size() && f.size() - p >= 8;) {
        const uint8_t* t = f.data() + p;
        const uint32_t largo = be32(t + 4);
        const size_t hay = std::min<size_t>(largo, f.size() - p - 8);
        if (std::memcmp(t, "BMHD", 4) == 0 && bmhd == nullptr && hay >= 20) bmhd = t + 8;
        if (std::memcmp(t, "CMAP", 4) == 0 && mapa == nullptr) {
            mapa = t + 8;
            mapa_bytes = std::min<size_t>(std::min<size_t>(largo & 0xFFFF, hay), 768) / 3 * 3;
        }
        if (std::memcmp(t, "BODY", 4) == 0 && cuerpo == nullptr) {
            cuerpo = t + 8;
            cuerpo_dice = largo & 0xFFFFFF;
            cuerpo_bytes = std::min<size_t>(cuerpo_dice, hay);
        }
        if (largo > f.size() - p - 8) break;
        p += 8 + static_cast<size_t>(largo) + (largo & 1);
    }
    if (bmhd == nullptr || cuerpo == nullptr) return Lectura::NoReconocida;
    if (be16(bmhd) != 320 || be16(bmhd + 2) != 200) {
        const Lectura r = otra_medida(d, be16(bmhd), be16(bmhd + 2));
        if (r != Lectura::Leida) return r;
    }
    const unsigned planos = bmhd[8], mascara = bmhd[9], compresion = bmhd[10];
    if (planos < 1 || planos > 8 || compresion > 1) return Lectura::NoSoportada;
    // A mask plane follows the picture's planes in every row; each plane's
    // row is a whole number of 16-bit words.
    const unsigned por_fila = planos + (mascara == 1 ? 1 : 0);
    const unsigned ancho = d.ancho, alto = d.alto;
    const unsigned kBytesPlano = (ancho + 15) / 16 * 2;
    const size_t total = static_cast<size_t>(alto) * por_fila * kBytesPlano;
    std::vector<uint8_t> planos_datos(total, 0);
    unsigned filas = alto;
    if (compresion == 0) {
        // As many rows as the body says (at most the picture's), each of
        // them in the file: one cut short is refused, as a cut compressed
        // body is.
        filas = static_cast<unsigned>(std::min<size_t>(alto, (cuerpo_dice + por_fila * kBytesPlano - 1) / (por_fila * kBytesPlano)));
        const size_t n = static_cast<size_t>(filas) * por_fila * kBytesPlano;
        if (cuerpo_bytes < n) return Lectura::Danada;
        std::memcpy(planos_datos.data(), cuerpo, n);
    } else {
        // ByteRun1: n in 0..127 copies n + 1 bytes, -127..-1 repeats the next
        // byte 1 - n times, -128 does nothing. Every row must be there, and
        // no run may reach past the picture.
        size_t p = 0, hecho = 0;
        while (hecho < total) {
            if (p >= cuerpo_bytes) return Lectura::Danada;
            const auto n = static_cast<int8_t>(cuerpo[p++]);
            if (n == -128) continue;
            const size_t cuenta = n >= 0 ? static_cast<size_t>(n) + 1 : static_cast<size_t>(1 - n);
            if (hecho + cuenta > total) return Lectura::Danada;
            const size_t leer = n >= 0 ? cuenta : 1;
            if (cuerpo_bytes - p < leer) return Lectura::Danada;
            if (n >= 0)
                std::memcpy(planos_datos.data() + hecho, cuerpo + p, cuenta);
            else
                std::memset(planos_datos.data() + hecho, cuerpo[p], cuenta);
            p += leer;
            hecho += cuenta;
        }
    }

    uint8_t* indices = d.indices();
    std::memset(indices, 0, d.pixeles_total());
    for (unsigned y = 0; y < filas; ++y)
        for (unsigned pl = 0; pl < planos; ++pl) {
            const uint8_t* fila = planos_datos.data() + (static_cast<size_t>(y) * por_fila + pl) * kBytesPlano;
            uint8_t* destino = indices + static_cast<size_t>(y) * ancho;
            for (unsigned j = 0; j < kBytesPlano; ++j)
                for (int b = 7; b >= 0; --b)
                    if ((fila[j] & (1 << b)) && 8 * j + 7 - b < ancho)
                        destino[8 * j + 7 - b] |= static_cast<uint8_t>(1u << pl);
        }
    for (size_t e = 0; e < mapa_bytes / 3; ++e)
        d.pon_entrada(static_cast<unsigned>(e), mapa[3 * e], mapa[3 * e + 1], mapa[3 * e + 2]);
    d.primero = 0;
    d.entradas = static_cast<unsigned>(mapa_bytes / 3);
    return acaba(d);
}

// [SECTION] PNG

constexpr uint8_t kFirmaPNG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

#ifdef __EMSCRIPTEN__
// The page's PNG coding (platform/png_stb.h): the same pictures, read as
// libpng reads them here.
Lectura decodifica_PNG_(const std::vector<uint8_t>* f, Decodificada* d, std::vector<uint8_t>* filas_rgb,
                        bool* en_color) {
    pc::PngPixels p;
    if (pc::decode_png(f->data(), f->size(), &p, true) != pc::PngResult::Ok) return Lectura::Danada;
    if (p.width != 320 || p.height != 200) {
        const Lectura r = otra_medida(*d, static_cast<unsigned>(p.width), static_cast<unsigned>(p.height));
        if (r != Lectura::Leida) return r;
    }
    if (pc::decode_png(f->data(), f->size(), &p) != pc::PngResult::Ok) return Lectura::Danada;
    if (!p.indexed && !p.grey) filas_rgb->resize(d->pixeles_total() * 3);
    if (p.pixels.size() != d->pixeles_total() * (p.indexed || p.grey ? 1 : 3)) return Lectura::Danada;
    std::memcpy(p.indexed || p.grey ? d->indices() : filas_rgb->data(), p.pixels.data(), p.pixels.size());
    if (p.indexed) {
        const size_t n = std::min<size_t>(p.palette.size() / 3, 256);
        for (size_t e = 0; e < n; ++e)
            d->pon_entrada(static_cast<unsigned>(e), p.palette[3 * e], p.palette[3 * e + 1], p.palette[3 * e + 2]);
        d->primero = 0;
        d->entradas = static_cast<unsigned>(n);
    }
    if (p.grey && !p.indexed) paleta_gris(*d);
    *en_color = !p.indexed && !p.grey;
    return Lectura::Leida;
}
#else
struct MemoriaPNG {
    const std::vector<uint8_t>* datos;
    size_t p;
    unsigned alto;
    bool entrelazada;
    volatile bool filas_leidas;   // read after a longjmp
};

// Every row of every pass is in: libpng only wants more to inflate the
// rest of the stream, and that is refused.
bool filas_completas(png_structp png, const MemoriaPNG& m) {
    return m.entrelazada ? png_get_current_pass_number(png) >= 7 : png_get_current_row_number(png) >= m.alto;
}

void lee_memoria(png_structp png, png_bytep destino, png_size_t n) {
    auto* m = static_cast<MemoriaPNG*>(png_get_io_ptr(png));
    if (filas_completas(png, *m)) {
        m->filas_leidas = true;
        png_error(png, "rows read");
    }
    if (m->datos->size() - m->p < n) png_error(png, "truncated");
    std::memcpy(destino, m->datos->data() + m->p, n);
    m->p += n;
}

void sin_avisos(png_structp, png_const_charp) {}
// A damaged file is refused without a word on the terminal.
[[noreturn]] void error_png(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The rows are in: the palette, and libpng's memory given back.
Lectura acaba_PNG(png_structp png, png_infop info, Decodificada* d, bool* en_color) {
    const int color = png_get_color_type(png, info);
    const bool indexada = color == PNG_COLOR_TYPE_PALETTE;
    const bool gris = (color & PNG_COLOR_MASK_COLOR) == 0;
    if (indexada) {
        png_colorp pal = nullptr;
        int n = 0;
        if (png_get_PLTE(png, info, &pal, &n) == 0 || n <= 0) n = 0;
        for (int e = 0; e < n && e < 256; ++e) d->pon_entrada(static_cast<unsigned>(e), pal[e].red, pal[e].green, pal[e].blue);
        d->primero = 0;
        d->entradas = static_cast<unsigned>(std::min(n, 256));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (gris) paleta_gris(*d);
    *en_color = !indexada && !gris;
    return Lectura::Leida;
}

// libpng reports errors by longjmp: nothing with a destructor lives in the
// function that calls setjmp.
// `en_color`: the pixels went to `filas_rgb`, to be reduced.
Lectura decodifica_PNG_(const std::vector<uint8_t>* f, Decodificada* d, std::vector<uint8_t>* filas_rgb,
                        bool* en_color, std::vector<png_bytep>* filas) {
    MemoriaPNG m{f, 0, 200, false, false};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, error_png, sin_avisos);
    if (png == nullptr) return Lectura::Danada;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Lectura::Danada;
    }
    if (setjmp(png_jmpbuf(png))) {
        // Stopped after the last row: the picture is whole.
        if (m.filas_leidas) return acaba_PNG(png, info, d, en_color);
        png_destroy_read_struct(&png, &info, nullptr);
        return Lectura::Danada;
    }
    png_set_read_fn(png, &m, lee_memoria);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);   // let the fuzzer past the checksums
#else
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
#endif
    // Text, profiles and unknown chunks are never looked at, so none of
    // them is inflated; whatever libpng keeps of a chunk stays small.
    static const png_byte kSinLeer[] = {'i', 'C', 'C', 'P', 0, 'i', 'T', 'X', 't', 0, 't', 'E', 'X', 't', 0,
                                        'z', 'T', 'X', 't', 0, 's', 'P', 'L', 'T', 0, 'e', 'X', 'I', 'f', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSinLeer, static_cast<int>(sizeof kSinLeer / 5));
    png_set_chunk_malloc_max(png, 1u << 20);
    png_set_chunk_cache_max(png, 64);
    png_read_info(png, info);
    png_uint_32 ancho = 0, alto = 0;
    int profundidad = 0, color = 0, entrelazado = 0;
    png_get_IHDR(png, info, &ancho, &alto, &profundidad, &color, &entrelazado, nullptr, nullptr);
    if (ancho != 320 || alto != 200) {
        const Lectura r = otra_medida(*d, static_cast<unsigned>(ancho), static_cast<unsigned>(alto));
        if (r != Lectura::Leida) {
            png_destroy_read_struct(&png, &info, nullptr);
            return r;
        }
    }
    const bool indexada = color == PNG_COLOR_TYPE_PALETTE;
    const bool gris = (color & PNG_COLOR_MASK_COLOR) == 0;
    if (indexada || gris) {
        png_set_packing(png);                      // 1, 2, 4 bits: one byte a pixel, values kept
        if (gris) png_set_expand_gray_1_2_4_to_8(png);
    }
    png_set_strip_16(png);
    if (color & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    m.entrelazada = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    const size_t bytes_fila = png_get_rowbytes(png, info);
    const size_t canales = indexada || gris ? 1 : 3;
    if (bytes_fila != d->ancho * canales) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Lectura::NoSoportada;
    }
    if (canales == 3) filas_rgb->resize(d->pixeles_total() * 3);
    uint8_t* base = canales == 1 ? d->indices() : filas_rgb->data();
    filas->resize(d->alto);
    for (unsigned y = 0; y < d->alto; ++y) (*filas)[y] = base + y * bytes_fila;
    m.alto = d->alto;
    png_read_image(png, filas->data());
    return acaba_PNG(png, info, d, en_color);
}

#endif

Lectura decodifica_PNG(const std::vector<uint8_t>& f, Decodificada& d) {
    if (f.size() < 8 || std::memcmp(f.data(), kFirmaPNG, 8) != 0) return Lectura::NoReconocida;
    static thread_local std::vector<uint8_t> rgb;
    bool en_color = false;
#ifdef __EMSCRIPTEN__
    const Lectura r = decodifica_PNG_(&f, &d, &rgb, &en_color);
#else
    std::vector<png_bytep> filas;
    const Lectura r = decodifica_PNG_(&f, &d, &rgb, &en_color, &filas);
#endif
    const Lectura hecha = r == Lectura::Leida ? acaba(d, en_color ? &rgb : nullptr) : r;
    // A picture of another size leaves none of its pixels kept.
    if (rgb.size() > static_cast<size_t>(kTamImagen) * 3) std::vector<uint8_t>().swap(rgb);
    return hecha;
}

// 6-bit DAC values to 8 bits, the top bits repeated below.
void paleta_8_bits(const DACcolor* paleta, uint8_t pal[768]) {
    auto ocho = [](uint8_t v) { return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4)); };
    for (int e = 0; e < 256; ++e) {
        pal[3 * e] = ocho(paleta[e].R);
        pal[3 * e + 1] = ocho(paleta[e].G);
        pal[3 * e + 2] = ocho(paleta[e].B);
    }
}

#ifdef __EMSCRIPTEN__
bool codifica_PNG(const uint8_t* buffer, const DACcolor* paleta, std::vector<uint8_t>* salida) {
    uint8_t pal[768];
    paleta_8_bits(paleta, pal);
    return pc::encode_png_indexed(buffer, 320, 200, pal, salida);
}
#else
void escribe_memoria(png_structp png, png_bytep datos, png_size_t n) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), datos, datos + n);
}

void sin_vaciar(png_structp) {}

bool codifica_PNG(const uint8_t* buffer, const DACcolor* paleta, std::vector<uint8_t>* salida) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, error_png, sin_avisos);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, salida, escribe_memoria, sin_vaciar);
    png_set_IHDR(png, info, 320, 200, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    uint8_t ocho[768];
    paleta_8_bits(paleta, ocho);
    png_color pal[256];
    for (int e = 0; e < 256; ++e) pal[e] = png_color{ocho[3 * e], ocho[3 * e + 1], ocho[3 * e + 2]};
    png_set_PLTE(png, info, pal, 256);
    png_write_info(png, info);
    for (unsigned y = 0; y < 200; ++y) png_write_row(png, buffer + y * 320);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

#endif

}  // namespace

// [SECTION] VEV

const char* lectura_texto(Lectura r) {
    switch (r) {
        case Lectura::Leida: return _("leído");
        case Lectura::NoExiste: return motivo_texto(Motivo::NoExiste);
        case Lectura::NoEsFichero: return motivo_texto(Motivo::NoEsFichero);
        case Lectura::SinPermiso: return motivo_texto(Motivo::SinPermiso);
        case Lectura::ErrorDisco: return motivo_texto(Motivo::Otro);
        case Lectura::Tamano:
        case Lectura::Grande: {
            static thread_local char texto[120];
            std::snprintf(texto, sizeof texto,
                          r == Lectura::Tamano ? _("no es de 320x200 (es de %ux%u); use --ajustar")
                                               : _("es demasiado grande para ajustarla (es de %ux%u)"),
                          medida_ancho, medida_alto);
            return texto;
        }
        case Lectura::NoSoportada: return _("es un tipo de imagen que no se lee");
        case Lectura::Danada: return _("está incompleto o dañado");
        case Lectura::Vacia: return _("está vacío");
        case Lectura::Texto: return _("es un fichero de texto, no una imagen");
        default: return _("no es una imagen que se pueda leer");
    }
}

Lectura leerVEV(const char* fichero, uint8_t* buffer) {
    RelojGuard guard;
    Fichero f(fichero);
    if (!f.abierto()) return f.fallo();
    if (buffer != nullptr) f.lee(buffer, kTamImagen);
    return Lectura::Leida;
}

Lectura mira_VEV(const char* fichero) {
    RelojGuard guard;
    Fichero f(fichero);
    if (!f.abierto()) return f.fallo();
    const long largo = f.largo();
    if (largo == 0) return Lectura::Vacia;
    if (largo < 0 || largo >= static_cast<long>(kTamImagen)) return Lectura::Leida;
    std::vector<uint8_t> datos(static_cast<size_t>(largo));
    const unsigned n = f.lee_en(0, datos.data(), static_cast<unsigned>(largo));
    // Printable ASCII, tabs and line ends, and the bytes of UTF-8 beyond.
    const bool es_texto = n == static_cast<unsigned>(largo) &&
                          std::all_of(datos.begin(), datos.end(), [](uint8_t c) {
                              return (c >= 0x20 && c != 0x7F) || c == '\t' || c == '\n' || c == '\r';
                          });
    return es_texto ? Lectura::Texto : Lectura::Leida;
}

void writeVEV(const char* fichero, const uint8_t* buffer) {
    RelojGuard guard;
    if (fichero == nullptr || buffer == nullptr) return;
    const int h = dos::creat(fichero, dos::S_IREAD | dos::S_IWRITE);
    if (h < 0) return;
    dos::write(h, buffer, kTamImagen);
    dos::close(h);
}

void takeVEV(int posx, int posy, uint8_t* buffer) {
    GRaton::OcultaCursor();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) buffer[y * 320 + x] = static_cast<uint8_t>(getpixel(posx + x, posy + y));
    GRaton::MuestraCursor();
}

void showVEV(int posx, int posy, const uint8_t* buffer) {
    if (buffer == nullptr) return;
    RelojGuard guard;
    GRaton::OcultaCursor();
    if (TIPOVGA == 1)
        showVEV256(posx, posy, buffer);
    else
        showTFEasm1(posx, posy, buffer);
    GRaton::MuestraCursor();
}

void showTFEasm1(int posx, int posy, const uint8_t* buffer) {
    muestra_planos(posx, posy, buffer, true, N_("Error, Sin memoria en showTFEasm1"));
}

void showTFEasm(int posx, int posy, const uint8_t* buffer) {
    muestra_planos(posx, posy, buffer, false, N_("Error, Sin memoria en showTFEasm"));
}

// [SECTION] TGA

int8_t es_TGA(const char* name, char* comment) {
    RelojGuard guard;
    std::vector<uint8_t> datos;
    if (lee_entero(name, datos, kMaxDescrito) == Lectura::Leida && datos.size() >= 17) {
        uint8_t b[18] = {};
        std::memcpy(b, datos.data(), std::min<size_t>(datos.size(), sizeof b));
        const CabeceraTGA h = cabecera_TGA(b);
        const Decodificada* d = nullptr;
        const bool carga = datos.size() >= 18 && decodifica_una_vez(decodifica_TGA, datos, &d) == Lectura::Leida;
        // Described by its header when it loads, and when it is the plain
        // colour-mapped kind of another size or depth; a file that does not
        // load is never described as a picture it can show.
        const bool otra_medida = h.ancho != 320 || h.alto != 200 || h.bits != 8;
        if (carga || (b[0] == 0 && b[1] == 1 && b[2] == 1 && otra_medida)) {
            // The colour count lived in a 16-bit signed integer: 1 << 16 and up is 0.
            const int16_t colores = h.bits < 16 ? static_cast<int16_t>(1 << h.bits) : int16_t{0};
            std::snprintf(comment, 40, _("Imagen TGA %ux%ux%d"), unsigned{h.ancho}, unsigned{h.alto}, int{colores});
            return carga ? 1 : 0;
        }
    }
    std::snprintf(comment, 40, "%s", _("TGA no reconocido"));
    return 0;
}

namespace {

// Reads the file whole and decodes it (once for the same bytes).
Lectura lee_y_decodifica(Decodifica decodifica, const char* nombre, Ajuste ajuste, const Decodificada** d) {
    std::vector<uint8_t> datos;
    const Lectura r = lee_entero(nombre, datos);
    return r != Lectura::Leida ? r : decodifica_una_vez(decodifica, datos, d, ajuste);
}

// Reads, decodes and, when the whole picture is good, stores it.
Lectura lee_con(Decodifica decodifica, const char* nombre, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste) {
    RelojGuard guard;
    const Decodificada* d = nullptr;
    const Lectura r = lee_y_decodifica(decodifica, nombre, ajuste, &d);
    if (r == Lectura::Leida && paleta != nullptr) guarda(*d, buffer, paleta);
    return r;
}

}  // namespace

bool tga_legible(const char* nombre) { return imagen_legible(nombre, 1); }

Lectura leerTGA(const char* nombre, uint8_t* buffer, DACcolor* paleta) {
    return leerTGA(nombre, buffer, paleta, Ajuste::Ninguno);
}

Lectura leerTGA(const char* nombre, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste) {
    return lee_con(decodifica_TGA, nombre, buffer, paleta, ajuste);
}

// [SECTION] LBM

Lectura leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta) {
    return leerLBM(nombre, buffer, paleta, Ajuste::Ninguno);
}

Lectura leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste) {
    RelojGuard guard;
    if (paleta == nullptr) return Lectura::NoReconocida;
    const Decodificada* d = nullptr;
    const Lectura r = lee_y_decodifica(decodifica_LBM, nombre, ajuste, &d);
    if (r != Lectura::Leida) return r;

    auto* fila = static_cast<uint8_t*>(farmalloc(40));
    if (fila == nullptr) {
        rechaza_sin_memoria("Error, Sin memoria en leerLBM");
        fatal(N_("Error, Sin memoria en leerLBM"));
    }
    guarda(*d, buffer, paleta);
    if (fila == nullptr) fatal(N_("Error al liberar bufferout en función LEERLBM"));
    farfree(fila);
    return r;
}

// [SECTION] PNG

Lectura leerPNG(const char* nombre, uint8_t* buffer, DACcolor* paleta) {
    return leerPNG(nombre, buffer, paleta, Ajuste::Ninguno);
}

Lectura leerPNG(const char* nombre, uint8_t* buffer, DACcolor* paleta, Ajuste ajuste) {
    return lee_con(decodifica_PNG, nombre, buffer, paleta, ajuste);
}

bool escribe_png(const char* nombre, const uint8_t* buffer, const DACcolor* paleta) {
    RelojGuard guard;
    if (nombre == nullptr || buffer == nullptr || paleta == nullptr) return false;
    std::vector<uint8_t> png;
    if (!codifica_PNG(buffer, paleta, &png)) return false;
    // A new file put in place of the old one only once it is whole: a
    // failure never leaves half a picture or loses the old one.
    const int h = dos::creat_replacement(nombre);
    if (h < 0) return false;
    bool bien = true;
    for (size_t p = 0; p < png.size() && bien;) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(png.size() - p, 0x8000));
        const int w = dos::write(h, png.data() + p, n);
        bien = w == static_cast<int>(n);
        p += n;
    }
    if (!bien) {
        dos::close(h);
        return false;
    }
    return dos::commit_replacement(h) == 0;
}

// [SECTION] by content

namespace {

Lectura prueba_lectura(const char* nombre, int tipo) {
    static const Decodifica decodificadores[] = {decodifica_TGA, decodifica_LBM, decodifica_PNG};
    RelojGuard guard;
    if (tipo == 0) return Fichero(nombre).abierto() ? Lectura::Leida : Lectura::NoExiste;
    if (tipo < 1 || tipo > 3) return Lectura::NoReconocida;
    const Decodificada* d = nullptr;
    return lee_y_decodifica(decodificadores[tipo - 1], nombre, Ajuste::Ninguno, &d);
}

}  // namespace

bool imagen_legible(const char* nombre, int tipo) { return prueba_lectura(nombre, tipo) == Lectura::Leida; }

bool otra_medida(const char* nombre, int tipo, unsigned* ancho, unsigned* alto) {
    if (prueba_lectura(nombre, tipo) != Lectura::Tamano) return false;
    *ancho = medida_ancho;
    *alto = medida_alto;
    return true;
}

int8_t tipo_imagen(const char* nombre) {
    RelojGuard guard;
    Fichero f(nombre);
    uint8_t b[18] = {};
    if (!f.abierto()) return -1;
    const long largo = f.largo();
    const unsigned n = f.lee_en(0, b, sizeof b);
    if (n >= 8 && std::memcmp(b, kFirmaPNG, 8) == 0) return 3;
    if (n >= 12 && std::memcmp(b, "FORM", 4) == 0 && std::memcmp(b + 8, "ILBM", 4) == 0) return 2;
    // A VEV has no header: 64000 bytes are a VEV whatever they begin with.
    if (largo == kTamImagen) return 0;
    if (n == sizeof b && tipo_TGA_conocido(cabecera_TGA(b))) return 1;
    return largo > static_cast<long>(kTamImagen) ? 0 : -1;
}

// [SECTION] colour reduction

namespace {

struct ColorCuenta {
    uint32_t clave;   // 6-bit red, green, blue
    uint32_t cuenta;
};

SIN_COBERTURA int canal(uint32_t clave, int c) { return static_cast<int>((clave >> (12 - 6 * c)) & 63); }

// The 6-bit key of an 8-bit red, green, blue.
SIN_COBERTURA uint32_t clave_de(const uint8_t* p) {
    return ((uint32_t{p[0]} >> 2) << 12) | ((uint32_t{p[1]} >> 2) << 6) | (uint32_t{p[2]} >> 2);
}

// A box of colours: a range of the colour list, kept in key order.
struct Caja {
    size_t desde, hasta;
    uint64_t pixeles;
    int eje, largo;   // the longest side (the first of equal ones) and its length
};

// The channel values present in a box, one bit each, and its pixels.
struct Medida {
    uint64_t hay[3] = {0, 0, 0};
    uint64_t pixeles = 0;
    void suma(const ColorCuenta& c) {
        pixeles += c.cuenta;
        for (int k = 0; k < 3; ++k) hay[k] |= uint64_t{1} << canal(c.clave, k);
    }
    void pon(Caja* c) const {
        int lado[3];
        for (int k = 0; k < 3; ++k) lado[k] = hay[k] == 0 ? 0 : 63 - __builtin_clzll(hay[k]) - __builtin_ctzll(hay[k]);
        c->pixeles = pixeles;
        c->eje = 0;
        for (int k = 1; k < 3; ++k)
            if (lado[k] > lado[c->eje]) c->eje = k;
        c->largo = lado[c->eje];
    }
};

// Splits `c` at the pixel median of its longest side: the colours ordered
// by that side (then by key) up to the first at which half the pixels are
// reached go to the first box, the rest (at least one) to the second. A
// counting pass finds the cut and one stable pass moves the colours, so
// both boxes stay in key order.
SIN_COBERTURA void parte(std::vector<ColorCuenta>& colores, std::vector<ColorCuenta>& otro, const Caja& c, Caja* a, Caja* b) {
    const size_t m = c.hasta - c.desde;
    uint64_t pix[64] = {};
    size_t cuantos[64] = {};
    for (size_t i = c.desde; i < c.hasta; ++i) {
        const int v = canal(colores[i].clave, c.eje);
        pix[v] += colores[i].cuenta;
        ++cuantos[v];
    }
    // How many go first: the position, in that order, of the colour that
    // reaches half the pixels, at most m - 1.
    size_t primeros = m - 1, pasados = 0;
    uint64_t acumulado = 0;
    for (int v = 0; v < 64 && primeros == m - 1; ++v) {
        if (cuantos[v] == 0) continue;
        if (pasados + cuantos[v] < m - 1 && 2 * (acumulado + pix[v]) < c.pixeles) {
            acumulado += pix[v];
            pasados += cuantos[v];
            continue;
        }
        for (size_t i = c.desde; i < c.hasta && pasados < m - 1; ++i) {
            if (canal(colores[i].clave, c.eje) != v) continue;
            acumulado += colores[i].cuenta;
            ++pasados;
            if (2 * acumulado >= c.pixeles) {
                primeros = pasados;
                break;
            }
        }
        break;
    }
    // The value where the cut falls, and how many of that value go first.
    int corte = 0;
    size_t antes = 0;
    while (antes + cuantos[corte] < primeros) antes += cuantos[corte++];
    size_t del_corte = primeros - antes, vistos = 0;
    otro.resize(m);
    size_t pa = 0, pb = primeros;
    Medida ma, mb;
    for (size_t i = c.desde; i < c.hasta; ++i) {
        const ColorCuenta& e = colores[i];
        const int v = canal(e.clave, c.eje);
        const bool primero = v < corte || (v == corte && vistos++ < del_corte);
        if (primero) {
            otro[pa++] = e;
            ma.suma(e);
        } else {
            otro[pb++] = e;
            mb.suma(e);
        }
    }
    std::copy(otro.begin(), otro.begin() + static_cast<long>(m), colores.begin() + static_cast<long>(c.desde));
    *a = Caja{c.desde, c.desde + primeros, 0, 0, 0};
    *b = Caja{c.desde + primeros, c.hasta, 0, 0, 0};
    ma.pon(a);
    mb.pon(b);
}

// The nearest entry of the palette to each colour (the first of equally
// near ones). The colour cube is cut into cells of 8 x 8 x 8; a cell's
// candidates are the entries that can be as near to some colour of it as
// the entry whose farthest colour of the cell is nearest, in entry order.
class Cercana {
public:
    Cercana(const DACcolor* paleta, int entradas) : paleta_(paleta), entradas_(entradas) {}
    SIN_COBERTURA int de(uint32_t clave) {
        const int r = canal(clave, 0), g = canal(clave, 1), b = canal(clave, 2);
        std::vector<uint8_t>& lista = candidatas((r >> 3) * 64 + (g >> 3) * 8 + (b >> 3));
        long menor = -1;
        int mejor = 0;
        for (uint8_t e : lista) {
            const long dr = r - paleta_[e].R, dg = g - paleta_[e].G, db = b - paleta_[e].B;
            const long d = dr * dr + dg * dg + db * db;
            if (menor < 0 || d < menor) {
                menor = d;
                mejor = e;
            }
        }
        return mejor;
    }

private:
    SIN_COBERTURA std::vector<uint8_t>& candidatas(int celda) {
        std::vector<uint8_t>& lista = celdas_[static_cast<size_t>(celda)];
        if (!lista.empty()) return lista;
        if (!lados_) {
            // Per entry, channel and cell row: the squared distance to the
            // nearest and to the farthest value of the row.
            for (int e = 0; e < entradas_; ++e)
                for (int k = 0; k < 3; ++k) {
                    const int v = k == 0 ? paleta_[e].R : (k == 1 ? paleta_[e].G : paleta_[e].B);
                    for (int f = 0; f < 8; ++f) {
                        const int bajo = 8 * f, alto = bajo + 7;
                        const int fuera = v < bajo ? bajo - v : (v > alto ? v - alto : 0);
                        const int lejos = std::max(std::abs(v - bajo), std::abs(v - alto));
                        cerca_[e][k][f] = static_cast<uint16_t>(fuera * fuera);
                        lejos_[e][k][f] = static_cast<uint16_t>(lejos * lejos);
                    }
                }
            lados_ = true;
        }
        const int f[3] = {celda >> 6, (celda >> 3) & 7, celda & 7};
        int cerca[256], lejos_min = 1 << 30;
        for (int e = 0; e < entradas_; ++e) {
            cerca[e] = cerca_[e][0][f[0]] + cerca_[e][1][f[1]] + cerca_[e][2][f[2]];
            lejos_min = std::min(lejos_min, lejos_[e][0][f[0]] + lejos_[e][1][f[1]] + lejos_[e][2][f[2]]);
        }
        for (int e = 0; e < entradas_; ++e)
            if (cerca[e] <= lejos_min) lista.push_back(static_cast<uint8_t>(e));
        return lista;
    }

    const DACcolor* paleta_;
    int entradas_;
    bool lados_ = false;
    uint16_t cerca_[256][3][8], lejos_[256][3][8];
    std::vector<uint8_t> celdas_[512];
};

}  // namespace

SIN_COBERTURA int cuantiza(const uint8_t* rgb, unsigned n, uint8_t* indices, DACcolor* paleta, int maximo) {
    if (rgb == nullptr || n == 0 || indices == nullptr || paleta == nullptr) return 0;
    const size_t cajas_max = static_cast<size_t>(std::clamp(maximo, 1, 256));
    // The counts of the 2^18 colours, kept from one call to the next and
    // cleared as they are taken; the colours present, in key order, from a
    // bit a colour.
    static thread_local std::vector<uint32_t> cuenta(1u << 18, 0);
    static thread_local std::vector<uint8_t> indice(1u << 18, 0);
    static thread_local std::vector<uint64_t> hay(1u << 12, 0);
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t k = clave_de(rgb + 3 * static_cast<size_t>(i));
        ++cuenta[k];
        hay[k >> 6] |= uint64_t{1} << (k & 63);
    }
    std::vector<ColorCuenta> colores, otro;
    for (uint32_t w = 0; w < hay.size(); ++w)
        for (uint64_t bits = hay[w]; bits != 0; bits &= bits - 1) {
            const uint32_t k = (w << 6) | static_cast<uint32_t>(__builtin_ctzll(bits));
            colores.push_back({k, cuenta[k]});
            cuenta[k] = 0;
        }
    std::fill(hay.begin(), hay.end(), 0);

    // Median cut: the box with the most pixels times its longest side is
    // split at the pixel median of that side, until there are 256 boxes.
    std::vector<Caja> cajas;
    cajas.push_back({0, colores.size(), 0, 0, 0});
    Medida todo;
    for (const ColorCuenta& c : colores) todo.suma(c);
    todo.pon(&cajas[0]);
    while (cajas.size() < cajas_max) {
        size_t mejor = cajas.size();
        uint64_t puntos = 0;
        for (size_t i = 0; i < cajas.size(); ++i) {
            const uint64_t p = cajas[i].pixeles * static_cast<uint64_t>(cajas[i].largo);
            if (cajas[i].hasta - cajas[i].desde > 1 && p > puntos) {
                puntos = p;
                mejor = i;
            }
        }
        if (mejor == cajas.size()) break;
        Caja a, b;
        parte(colores, otro, cajas[mejor], &a, &b);
        cajas[mejor] = a;
        cajas.push_back(b);
    }

    // Each box's mean colour; every colour to its nearest entry.
    const int entradas = static_cast<int>(cajas.size());
    for (int e = 0; e < entradas; ++e) {
        uint64_t suma[3] = {0, 0, 0};
        for (size_t i = cajas[e].desde; i < cajas[e].hasta; ++i)
            for (int k = 0; k < 3; ++k) suma[k] += static_cast<uint64_t>(canal(colores[i].clave, k)) * colores[i].cuenta;
        const uint64_t p = cajas[e].pixeles;
        paleta[e] = DACcolor{static_cast<uint8_t>((suma[0] + p / 2) / p), static_cast<uint8_t>((suma[1] + p / 2) / p),
                             static_cast<uint8_t>((suma[2] + p / 2) / p)};
    }
    Cercana cercana(paleta, entradas);
    for (const ColorCuenta& c : colores) indice[c.clave] = static_cast<uint8_t>(cercana.de(c.clave));
    for (unsigned i = 0; i < n; ++i) indices[i] = indice[clave_de(rgb + 3 * static_cast<size_t>(i))];
    return entradas;
}
