#include "image/leerform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/graton.h"
#include "input/timer.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/disco.h"
#include "screen/vga256.h"

namespace {

constexpr unsigned kPixeles = 64000;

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
    // Why it did not open.
    Lectura fallo() const {
        switch (motivo_) {
            case Motivo::NoExiste: return Lectura::NoExiste;
            case Motivo::NoEsFichero: return Lectura::NoEsFichero;
            case Motivo::SinPermiso: return Lectura::SinPermiso;
            default: return Lectura::ErrorDisco;
        }
    }

    bool situa(long desp) { return dos::lseek(h_, desp, dos::SEEK_SET_) == desp; }

    // Reads until n bytes or the end of the file; returns the count read.
    unsigned lee(void* destino, unsigned n) {
        auto* p = static_cast<uint8_t*>(destino);
        unsigned total = 0;
        while (total < n) {
            const int r = dos::read(h_, p + total, n - total);
            if (r <= 0) break;
            total += static_cast<unsigned>(r);
        }
        return total;
    }

    unsigned lee_en(long desp, void* destino, unsigned n) { return situa(desp) ? lee(destino, n) : 0; }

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
    std::printf("%s", texto);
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
    for (int g = 0; g < 8000; g += 4) {
        const __m256i v =
            _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + 8 * g)), vuelta);
        const uint32_t m[4] = {
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 4))),
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 5))),
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6))),
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_slli_epi16(v, 7))),
        };
        for (int q = 0; q < 4; ++q) std::memcpy(planos[q] + g, &m[q], 4);
    }
}
#endif

void divide_planos(const uint8_t* buffer, uint8_t* const planos[4]) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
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
        if (plano == nullptr) fatal(sin_memoria);
    }
    if (showTFEasm1_)
        for (auto* plano : planos) std::memset(plano, 0, 8000);

    divide_planos(buffer, planos);

    if (showTFEasm1_) disable();
    for (int p = 0; p < 4; ++p) {
        outportb(0x3C4, 2);
        outportb(0x3C5, static_cast<uint8_t>(1 << p));
        for (int r = 0; r < 200; ++r) {
            const long desp = static_cast<long>(posy + r) * 80 + c;
            if (desp < 0 || desp > 0xFFFF) continue;
            video_write_block(static_cast<uint16_t>(desp), planos[3 - p] + 40 * r, 40);
        }
    }
    outportb(0x3C4, 2);
    outportb(0x3C5, 0x0F);
    if (showTFEasm1_) enable();

    for (auto*& plano : planos) {
        if (plano == nullptr) fatal("Error al liberar los planos en función showTFEasm");
        farfree(plano);
        plano = nullptr;
    }
}

// [SECTION] TGA

struct CabeceraTGA {
    uint8_t id_largo, tipo_mapa, tipo_imagen;
    uint16_t mapa_primero, mapa_largo;
    uint8_t mapa_bits;
    uint16_t ancho, alto;
    uint8_t bits, descriptor;
};

// What leerTGA reads: the header, then the colour map it announces; Leida
// or why not (wrong kind, size or depth, a colour map that is not 24-bit
// or runs past entry 255, a file that ends before the map does).
Lectura abre_TGA(Fichero& f, CabeceraTGA& h, uint8_t mapa[768]) {
    uint8_t b[18];
    if (!f.abierto()) return f.fallo();
    if (f.lee_en(0, b, sizeof b) != sizeof b) return Lectura::NoReconocida;
    h = CabeceraTGA{b[0], b[1], b[2], le16(b + 3), le16(b + 5), b[7], le16(b + 12), le16(b + 14), b[16], b[17]};
    if (h.tipo_imagen == 9 || h.tipo_imagen == 10 || h.tipo_imagen == 11) return Lectura::Comprimida;
    if (h.tipo_imagen == 2) return Lectura::ColorVerdadero;
    if (h.tipo_imagen != 1 || h.tipo_mapa != 1) return Lectura::NoReconocida;
    if (h.ancho != 320 || h.alto != 200 || h.bits != 8) return Lectura::OtroTamano;
    if (h.mapa_bits != 24 || h.mapa_primero + h.mapa_largo > 256) return Lectura::NoReconocida;
    const unsigned bytes = 3u * h.mapa_largo;
    return f.lee_en(18L + h.id_largo, mapa, bytes) == bytes ? Lectura::Leida : Lectura::Truncada;
}

}  // namespace

// [SECTION] VEV

const char* lectura_texto(Lectura r) {
    switch (r) {
        case Lectura::Leida: return "leído";
        case Lectura::NoExiste: return motivo_texto(Motivo::NoExiste);
        case Lectura::NoEsFichero: return motivo_texto(Motivo::NoEsFichero);
        case Lectura::SinPermiso: return motivo_texto(Motivo::SinPermiso);
        case Lectura::ErrorDisco: return motivo_texto(Motivo::Otro);
        case Lectura::Comprimida: return "es un TGA comprimido";
        case Lectura::ColorVerdadero: return "es un TGA de color verdadero";
        case Lectura::OtroTamano: return "no es de 320x200 con 256 colores";
        case Lectura::Truncada: return "está incompleto";
        default: return "no es una imagen que se pueda leer";
    }
}

// A short file fills only the start of the buffer and is still read.
Lectura leerVEV(const char* fichero, uint8_t* buffer) {
    RelojGuard guard;
    Fichero f(fichero);
    if (!f.abierto()) return f.fallo();
    if (buffer != nullptr) f.lee(buffer, kPixeles);
    return Lectura::Leida;
}

void writeVEV(const char* fichero, const uint8_t* buffer) {
    RelojGuard guard;
    if (fichero == nullptr || buffer == nullptr) return;
    const int h = dos::creat(fichero, dos::S_IREAD | dos::S_IWRITE);
    if (h < 0) return;
    dos::write(h, buffer, kPixeles);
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
    muestra_planos(posx, posy, buffer, true, "Error, Sin memoria en showTFEasm1");
}

void showTFEasm(int posx, int posy, const uint8_t* buffer) {
    muestra_planos(posx, posy, buffer, false, "Error, Sin memoria en showTFEasm");
}

// [SECTION] TGA

int8_t es_TGA(const char* name, char* comment) {
    RelojGuard guard;
    uint8_t b[17] = {};
    bool reconocido = false;
    {
        Fichero f(name);
        reconocido = f.abierto() && f.lee_en(0, b, sizeof b) == sizeof b && b[0] == 0 && b[1] == 1 && b[2] == 1;
    }
    if (!reconocido) {
        std::strcpy(comment, "TGA no reconocido");
        return 0;
    }
    const uint16_t ancho = le16(b + 12), alto = le16(b + 14);
    const uint8_t bits = b[16];
    // The colour count lived in a 16-bit signed integer: 1 << 16 and up is 0.
    const int16_t colores = bits < 16 ? static_cast<int16_t>(1 << bits) : int16_t{0};
    std::snprintf(comment, 40, "Imagen TGA %ux%ux%d", unsigned{ancho}, unsigned{alto}, int{colores});
    return ancho == 320 && alto == 200 && bits == 8 ? 1 : 0;
}

bool tga_legible(const char* nombre) {
    RelojGuard guard;
    Fichero f(nombre);
    CabeceraTGA h;
    uint8_t mapa[768];
    return abre_TGA(f, h, mapa) == Lectura::Leida;
}

Lectura leerTGA(const char* nombre, uint8_t* buffer, DACcolor* paleta) {
    RelojGuard guard;
    Fichero f(nombre);
    CabeceraTGA h;
    uint8_t mapa[768];
    if (paleta == nullptr) return Lectura::NoReconocida;
    const Lectura cabecera = abre_TGA(f, h, mapa);
    if (cabecera != Lectura::Leida) return cabecera;

    // Everything is read, and the picture found whole, before anything is
    // stored.
    static thread_local uint8_t pixeles[kPixeles];
    if (buffer != nullptr && f.lee_en(18L + h.id_largo + 3L * h.mapa_largo, pixeles, kPixeles) != kPixeles)
        return Lectura::Truncada;

    for (unsigned j = 0; j < h.mapa_largo; ++j) {
        const uint8_t* e = mapa + 3 * j;   // blue, green, red
        paleta[h.mapa_primero + j] = DACcolor{static_cast<uint8_t>(e[2] >> 2), static_cast<uint8_t>(e[1] >> 2),
                                              static_cast<uint8_t>(e[0] >> 2)};
    }
    if (buffer == nullptr) return Lectura::Leida;

    // Bit 5 of the descriptor set: top row first; clear (the default): bottom
    // row first. Bit 4 set: each row right to left.
    const bool de_abajo = (h.descriptor & 0x20) == 0;
    const bool de_derecha = (h.descriptor & 0x10) != 0;
    for (unsigned fila = 0; fila < 200; ++fila) {
        const uint8_t* origen = pixeles + fila * 320;
        uint8_t* destino = buffer + (de_abajo ? 199 - fila : fila) * 320;
        if (de_derecha)
            for (unsigned j = 0; j < 320; ++j) destino[319 - j] = origen[j];
        else
            std::memcpy(destino, origen, 320);
    }
    return Lectura::Leida;
}

// [SECTION] LBM

Lectura leerLBM(const char* nombre, uint8_t* buffer, DACcolor* paleta) {
    RelojGuard guard;
    Fichero f(nombre);
    if (!f.abierto()) return f.fallo();
    if (paleta == nullptr) return Lectura::NoReconocida;

    uint8_t bmhd[11];
    if (f.lee_en(20, bmhd, sizeof bmhd) != sizeof bmhd) return Lectura::NoReconocida;
    if (be16(bmhd) != 320 || be16(bmhd + 2) != 200 || bmhd[8] != 4) return Lectura::OtroTamano;
    // A mask plane or a compressed body would be decoded as plain planes.
    if (bmhd[9] == 1 || bmhd[10] != 0) return Lectura::NoReconocida;

    // From the colour map on, chunks are found by identifier, each padded to
    // an even length; the first CMAP is taken, other chunks skipped, and a
    // file without BODY is refused.
    uint8_t mapa[768];
    unsigned mapa_bytes = 0;
    bool hay_mapa = false;
    long desp = 40;
    uint32_t cuerpo = 0;
    for (;;) {
        uint8_t trozo[8];
        if (f.lee_en(desp, trozo, 8) != 8) return Lectura::NoReconocida;
        const uint32_t largo = be32(trozo + 4);
        if (std::memcmp(trozo, "BODY", 4) == 0) {
            cuerpo = largo & 0xFFFFFF;
            break;
        }
        if (std::memcmp(trozo, "CMAP", 4) == 0 && !hay_mapa) {
            mapa_bytes = std::min(((largo & 0xFFFF) / 3) * 3, 768u);
            if (f.lee(mapa, mapa_bytes) != mapa_bytes) return Lectura::Truncada;
            hay_mapa = true;
        }
        desp += 8L + largo + (largo & 1);
    }
    if (!f.situa(desp + 8)) return Lectura::NoReconocida;

    auto* fila = static_cast<uint8_t*>(farmalloc(40));
    if (fila == nullptr) fatal("Error, Sin memoria en leerLBM");

    static thread_local uint8_t pixeles[kPixeles];
    std::memset(pixeles, 0, sizeof pixeles);
    const uint32_t planos_bytes = cuerpo / 4;
    bool fin = false;
    for (uint32_t cuenta = 0, y = 0; cuenta < planos_bytes && y < 200 && !fin; cuenta += 40, ++y) {
        for (int p = 0; p < 4 && !fin; ++p) {
            const unsigned n = f.lee(fila, 40);
            if (n < 40) {
                std::memset(fila + n, 0, 40 - n);
                fin = true;
            }
            uint8_t* destino = pixeles + y * 320;
            for (int j = 0; j < 40; ++j)
                for (int b = 7; b >= 0; --b)
                    if (fila[j] & (1 << b)) destino[8 * j + 7 - b] |= static_cast<uint8_t>(1 << p);
        }
    }

    for (unsigned e = 0; e < mapa_bytes / 3; ++e)
        paleta[e] = DACcolor{static_cast<uint8_t>(mapa[3 * e] >> 2), static_cast<uint8_t>(mapa[3 * e + 1] >> 2),
                             static_cast<uint8_t>(mapa[3 * e + 2] >> 2)};
    if (buffer != nullptr) std::memcpy(buffer, pixeles, kPixeles);

    if (fila == nullptr) fatal("Error al liberar bufferout en función LEERLBM");
    farfree(fila);
    return Lectura::Leida;
}
