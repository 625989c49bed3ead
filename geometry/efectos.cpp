#include "geometry/efectos.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PIC_GIRO_AVX2 1
#endif

#include "files/calcul.h"
#include "geometry/comun.h"
#include "geometry/muestreo.h"
#include "input/graton.h"
#include "levels/histogr1.h"
#include "platform/cpu.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/idioma.h"
#include "ui/ventana.h"

namespace {

using L = long double;

constexpr double kPi = 3.14159265358979323846;

// d x d entries counted in a signed 16-bit int: beyond 181 the count is
// negative and no table can be had.
constexpr int kLadoMaximo = 181;
constexpr int kEntradasCilindro = 320;

using marco = void (*)(imagenes*, imagenes*, int, int, int, int, uint16_t*);

// What a button did to the effect.
enum class cambio { hecho, fuera, fin };

// The state one effect carries from frame to frame.
struct efecto {
    float r;
    int ancho, alto;   // the square or band
    uint16_t* tabla;   // the disc's from the far heap, else `banda`
    marco op;
    std::array<uint16_t, kEntradasCilindro> banda;
};

// The square or band for the mouse at (mx, my), its top-left corner trunc(r)
// above and left of the pointer, pushed back inside the picture.
rectangulo coloca(int mx, int my, const imagenes& ima1, const efecto& e) {
    const int izq = mx - static_cast<int>(e.r) - ima1.x1, arriba = my - static_cast<int>(e.r) - ima1.y1;
    rectangulo b{izq, arriba, izq + e.ancho, arriba + e.alto};
    if (b.x1 < 0) {
        b.x1 = 0;
        b.x2 = e.ancho;
    }
    if (b.y1 < 0) {
        b.y1 = 0;
        b.y2 = e.alto;
    }
    if (b.x2 > 320) {
        b.x1 = 320 - e.ancho;
        b.x2 = 320;
    }
    if (b.y2 > 200) {
        b.y1 = 200 - e.alto;
        b.y2 = 200;
    }
    return b;
}

void dibuja(imagenes* ima1, imagenes* ima2, const efecto& e, int mx, int my) {
    const rectangulo b = coloca(mx, my, *ima1, e);
    e.op(ima1, ima2, b.x1, b.y1, b.x2, b.y2, e.tabla);
    imagen_pon(*ima2, 1);
}

// The frame loop shared by the four effects. `boton` applies the left
// (true) or right button to the effect.
template <class Boton>
void bucle(imagenes* ima1, imagenes* ima2, efecto& e, Boton boton) {
    int mx = GRaton::PosicionHorizontal(), my = GRaton::PosicionVertical();
    discard_keys();
    for (;;) {
        const bool izquierdo = GRaton::EstadoBoton(GRaton::Izquierdo) != 0;
        const bool derecho = GRaton::EstadoBoton(GRaton::Derecho) != 0;
        const bool central = GRaton::EstadoBoton(GRaton::Central) != 0;
        if (!izquierdo && !derecho && !central) {
            const int x = GRaton::PosicionHorizontal(), y = GRaton::PosicionVertical();
            if (x != mx || y != my) {
                dibuja(ima1, ima2, e, x, y);
                mx = x;
                my = y;
            }
        }
        for (const bool lado : {true, false}) {
            if (!(lado ? izquierdo : derecho)) continue;
            switch (boton(lado)) {
                case cambio::fin: return;
                case cambio::fuera: beep(); break;
                case cambio::hecho:
                    dibuja(ima1, ima2, e, GRaton::PosicionHorizontal(), GRaton::PosicionVertical());
                    break;
            }
        }
        // The key stays unread, for whoever reads next.
        if (central || kbhit()) return;
    }
}

// Refusals before anything is drawn.
bool rechaza(const imagenes& ima1, bool disco) {
    const rectangulo s = rectangulo_trabajo(ima1);
    if (s.vacio()) {
        mensaje(_("La selección está vacía"), 0);
        return true;
    }
    if (disco && s.ancho() > kLadoMaximo) {
        mensaje(_("La selección ha de tener menos de 182 puntos de ancho"), 0);
        return true;
    }
    return false;
}

// A disc of d x d entries, from the far heap.
uint16_t* reserva_disco(int d) {
    return static_cast<uint16_t*>(farmalloc(static_cast<unsigned long>(d) * static_cast<unsigned long>(d) * 2));
}

// The radius after a button press on a cylinder: 5 less (left) or more,
// while the band fits in `largo` pixels (and so its table, see
// tabla_cilindro, in 320 entries).
bool radio_cilindro(float r, bool izquierdo, int largo, float* nuevo) {
    const float n = static_cast<float>(izquierdo ? r - 5.0L : r + 5.0L);
    const int d = static_cast<int>(2.0L * n);
    if (!(n > 0) || d < 1 || d > largo) return false;
    *nuevo = n;
    return true;
}

// The effect as it starts, its table built: the radius r (or, r <= 0,
// half the selection's width, or height for the horizontal cylinder), the
// disc turned `grados`. False when refused or no table could be had.
bool empieza(Efecto cual, const imagenes& ima1, float r, int grados, efecto* e) {
    const bool disco = cual == Efecto::esfera || cual == Efecto::giro;
    const bool propio = r <= 0 || cual == Efecto::giro;
    // A lens of a given radius does not look at the selection.
    if ((propio || !disco) && rechaza(ima1, disco)) return false;
    const rectangulo s = rectangulo_trabajo(ima1);
    e->r = propio ? static_cast<float>((cual == Efecto::cilindro_horizontal ? s.alto() : s.ancho()) / 2.0L) : r;
    const int d = static_cast<int>(2.0L * e->r);
    switch (cual) {
        case Efecto::cilindro_vertical:
            e->op = cilindro_vertical;
            e->ancho = d;
            e->alto = s.alto();
            break;
        case Efecto::cilindro_horizontal:
            e->op = cilindro_horizontal;
            e->ancho = s.ancho();
            e->alto = d;
            break;
        default:
            e->op = cual == Efecto::giro ? giro : esfera;
            e->ancho = e->alto = d;
            break;
    }
    if (!disco) {
        e->tabla = e->banda.data();
        tabla_cilindro(e->tabla, e->r);
        return true;
    }
    e->tabla = reserva_disco(d);
    if (e->tabla == nullptr) return false;
    if (cual == Efecto::giro) tabla_giro(e->tabla, e->r, d, grados);
    else tabla_esfera(e->tabla, e->r, d);
    return true;
}

void termina(efecto* e) {
    if (e->tabla != nullptr && e->tabla != e->banda.data()) farfree(e->tabla);
}

// The cylinders: the band d long across and the selection's other side
// along; nothing is drawn until the mouse moves.
bool anima_cilindro(imagenes* ima1, imagenes* ima2, bool vertical) {
    efecto e{};
    if (!empieza(vertical ? Efecto::cilindro_vertical : Efecto::cilindro_horizontal, *ima1, 0, 0, &e)) return false;
    bucle(ima1, ima2, e, [&](bool izquierdo) {
        if (!radio_cilindro(e.r, izquierdo, vertical ? 320 : 200, &e.r)) return cambio::fuera;
        const int d = static_cast<int>(2.0L * e.r);
        (vertical ? e.ancho : e.alto) = d;
        tabla_cilindro(e.tabla, e.r);
        return cambio::hecho;
    });
    return true;
}

}  // namespace

// [SECTION] tables

float cuerda(float r, int j) {
    return static_cast<float>(r * std::sin(std::acos((r - static_cast<L>(j)) / r)));
}

bool en_disco(float r, int j, int i) {
    const L c = cuerda(r, j);
    return trunca(r - c) < i && i < trunca(r + c);
}

void tabla_giro(uint16_t* temp, float r, int d, int grados) {
    const L t = static_cast<L>(grados) * kPi / 180;
    const L co = std::cos(t), si = std::sin(t);
    for (int j = 0; j < d; ++j) {
        const L c = cuerda(r, j);
        const int desde = trunca(r - c), hasta = trunca(r + c);
        const float vy = static_cast<float>(j - static_cast<L>(r));
        for (int i = 0; i < d; ++i) {
            uint16_t& entrada = temp[j * d + i];
            if (i <= desde || i >= hasta) {
                entrada = static_cast<uint16_t>(j * d + i);
                continue;
            }
            const float vx = static_cast<float>(i - static_cast<L>(r));
            const float sx = static_cast<float>(vx * co + vy * si + r);
            const float sy = static_cast<float>(-vx * si + vy * co + r);
            // A float plus one half is exact in a double.
            auto redondea = [](float v) { return static_cast<int>(static_cast<double>(v) + 0.5); };
            entrada = static_cast<uint16_t>(redondea(sy) * d + redondea(sx));
        }
    }
}

void tabla_esfera(uint16_t* temp, float r, int d) {
    for (int j = 0; j < d; ++j) {
        const float c = cuerda(r, j);
        const int desde = trunca(r - static_cast<L>(c)), hasta = trunca(r + static_cast<L>(c));
        const L paso = 2 * static_cast<L>(c) / kPi;
        const double paso_d = 2 * static_cast<double>(c) / kPi;
        for (int i = 0; i < d; ++i) {
            uint16_t& entrada = temp[j * d + i];
            if (i <= desde || i >= hasta) {
                entrada = static_cast<uint16_t>(i);
                continue;
            }
            // Worked in double first, within 1e-10 of the extended value
            // even at the rim, where the arc cosine is steepest; only an
            // entry near a whole number (the centre column is one) is worked
            // again at extended precision.
            const double v = static_cast<double>(r) - c + std::acos((static_cast<double>(r) - i) / c) * paso_d;
            if (lejos_de_entero(v)) {
                entrada = static_cast<uint16_t>(static_cast<int>(v));
                continue;
            }
            const L x = (r - static_cast<L>(i)) / c;
            entrada = static_cast<uint16_t>(trunca(r - static_cast<L>(c) + std::acos(x) * paso));
        }
    }
}

int tabla_cilindro(uint16_t* temp, float r) {
    // A band d long reads entries 0 to d - 1 only: the last one of the 321
    // a whole-width selection asks for is never looked at. A radius that is
    // not a multiple of a half would reach past -1 on the last entry.
    const L paso = 2 * static_cast<L>(r) / kPi;
    int t = 0;
    for (; t < kEntradasCilindro && t < 2.0L * r + 1; ++t) {
        const L x = std::max((r - static_cast<L>(t)) / r, -1.0L);
        temp[t] = static_cast<uint16_t>(trunca(std::acos(x) * paso));
    }
    return t;
}

// [SECTION] frames
// Pixels are read with lee_xy's rule (a table entry on the far edge may
// name column 320 or row 200); where that cannot happen the read is direct.

#ifdef PIC_GIRO_AVX2
namespace {

// Sixteen pixels of a row of the disc at a time: the quotient by the
// square's width through the same 32-bit inverse, even and odd lanes
// multiplied apart, and each pixel's word gathered, its low byte kept.
// Returns how many pixels were done (a multiple of 16).
__attribute__((target("avx2"))) int giro_fila_avx2(const uint16_t* t, int n, const uint8_t* esquina, uint32_t inverso,
                                                   uint32_t salto, uint8_t* out) {
    const __m256i inv = _mm256_set1_epi32(static_cast<int>(inverso)), sal = _mm256_set1_epi32(static_cast<int>(salto));
    const __m256i byte = _mm256_set1_epi32(0xFF), orden = _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0);
    auto ocho = [&](const uint16_t* p) __attribute__((target("avx2"))) {
        const __m256i a = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        const __m256i par = _mm256_srli_epi64(_mm256_mul_epu32(a, inv), 32);
        const __m256i impar = _mm256_mul_epu32(_mm256_srli_epi64(a, 32), inv);
        const __m256i q = _mm256_blend_epi32(par, impar, 0xAA);
        const __m256i i = _mm256_add_epi32(a, _mm256_mullo_epi32(q, sal));
        return _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(esquina), i, 1), byte);
    };
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        // Narrowed lane by lane: four-byte groups of pixels 0-3, 8-11, (again),
        // 4-7, 12-15, (again), put back in order.
        const __m256i p = _mm256_packus_epi32(ocho(t + j), ocho(t + j + 8));
        const __m256i b = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(p, p), orden);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(b));
    }
    return j;
}

}  // namespace
#endif

void giro(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp) {
    const uint8_t* src = ima1->buffer;
    uint8_t* dst = ima2->buffer;
    std::memcpy(dst, src, kTamImagen);
    if (x2 <= x1) return;
    const uint32_t ancho = static_cast<uint32_t>(x2 - x1);
    // A division a pixel would cost more than the rest of the frame: a
    // 16-bit entry times ceil(2^32 / ancho), shifted, is its exact quotient.
    const uint64_t inverso = ((uint64_t{1} << 32) + ancho - 1) / ancho;
    const int lado = y2 - y1;
    // Entries reach one row past the square at most.
    const bool directo = (y2 + 1) * 320 <= kTamImagen;
    // Position a of the square is a + (a div ancho) (320 - ancho) bytes on
    // from its corner.
    const uint8_t* esquina = src + y1 * 320 + x1;
    const uint32_t salto = 320 - ancho;
    // A gather reads four bytes: the last entries' three more must be there.
    const bool juntos = (y2 + 1) * 320 + 3 <= kTamImagen && inverso <= UINT32_MAX &&
                        pc::vector_path(pc::VectorPath::Samples);
    for (int i = y1; i < y2; ++i) {
        const uint16_t* t = temp + (i - y1) * lado;
        uint8_t* out = dst + i * 320 + x1;
        int j = 0;
#ifdef PIC_GIRO_AVX2
        if (juntos) j = giro_fila_avx2(t, x2 - x1, esquina, static_cast<uint32_t>(inverso), salto, out);
#else
        (void)juntos;
#endif
        for (; j < x2 - x1; ++j) {
            const uint32_t a = t[j];
            const uint32_t q = static_cast<uint32_t>((a * inverso) >> 32);
            if (directo) {
                out[j] = esquina[a + q * salto];
            } else {
                const int x = x1 + static_cast<int>(a - q * ancho), y = y1 + static_cast<int>(q);
                out[j] = static_cast<uint8_t>(lee_xy(x, y, src));
            }
        }
    }
}

void esfera(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp) {
    const uint8_t* src = ima1->buffer;
    uint8_t* dst = ima2->buffer;
    std::memcpy(dst, src, kTamImagen);
    const int lado = y2 - y1;
    for (int i = y1; i < y2; ++i) {
        const uint16_t* t = temp + (i - y1) * lado;
        uint8_t* out = dst + i * 320;
        // Entries stay within one column past the square.
        if (i * 320 + x2 < kTamImagen) {
            const uint8_t* in = src + i * 320 + x1;
            for (int j = x1; j < x2; ++j) out[j] = in[t[j - x1]];
        } else {
            for (int j = x1; j < x2; ++j) out[j] = static_cast<uint8_t>(lee_xy(x1 + t[j - x1], i, src));
        }
    }
}

void cilindro_vertical(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp) {
    const uint8_t* src = ima1->buffer;
    uint8_t* dst = ima2->buffer;
    std::memcpy(dst, src, kTamImagen);
    if (x2 <= x1) return;
    const muestreo_fila columnas(temp, x2 - x1);
    for (int i = y1; i < y2; ++i) {
        uint8_t* out = dst + i * 320;
        if (i * 320 + x2 < kTamImagen) {
            columnas.aplica(src + i * 320 + x1, kTamImagen - (i * 320 + x1), out + x1);
        } else {
            for (int j = x1; j < x2; ++j) out[j] = static_cast<uint8_t>(lee_xy(x1 + temp[j - x1], i, src));
        }
    }
}

void cilindro_horizontal(imagenes* ima1, imagenes* ima2, int x1, int y1, int x2, int y2, uint16_t* temp) {
    const uint8_t* src = ima1->buffer;
    uint8_t* dst = ima2->buffer;
    std::memcpy(dst, src, kTamImagen);
    // Every pixel of a row comes from one source row: row 200, one past the
    // picture, reads as row 199.
    for (int i = y1; i < y2; ++i) {
        const int y = std::min(y1 + temp[i - y1], 199);
        std::memcpy(dst + i * 320 + x1, src + y * 320 + x1, static_cast<size_t>(x2 - x1));
    }
}

// [SECTION] effects

bool anima_rotacion(imagenes* ima1, imagenes* ima2) {
    efecto e{};
    if (!empieza(Efecto::giro, *ima1, 0, 45, &e)) return false;
    int grados = 45;
    const int d = e.ancho;
    giro(ima1, ima2, 0, 0, d, d, e.tabla);
    imagen_pon(*ima2, 1);
    bucle(ima1, ima2, e, [&](bool izquierdo) {
        grados += izquierdo ? 2 : -2;
        tabla_giro(e.tabla, e.r, d, grados);
        return cambio::hecho;
    });
    termina(&e);
    return true;
}

bool anima_esfera(imagenes* ima1, imagenes* ima2) {
    efecto e{};
    if (!empieza(Efecto::esfera, *ima1, 0, 0, &e)) return false;
    esfera(ima1, ima2, 0, 0, e.ancho, e.ancho, e.tabla);
    imagen_pon(*ima2, 1);
    bucle(ima1, ima2, e, [&](bool izquierdo) {
        const float r = static_cast<float>(izquierdo ? e.r - 5.0L : e.r + 5.0L);
        const int d = static_cast<int>(2.0L * r);
        if (!(r > 0) || d < 1 || d > kLadoMaximo) return cambio::fuera;
        farfree(e.tabla);
        e.tabla = reserva_disco(d);
        if (e.tabla == nullptr) return cambio::fin;
        e.r = r;
        e.ancho = e.alto = d;
        tabla_esfera(e.tabla, e.r, d);
        return cambio::hecho;
    });
    termina(&e);
    return true;
}

bool anima_cilindrov(imagenes* ima1, imagenes* ima2) { return anima_cilindro(ima1, ima2, true); }

bool anima_cilindroh(imagenes* ima1, imagenes* ima2) { return anima_cilindro(ima1, ima2, false); }

bool efecto_fijo(Efecto cual, imagenes* ima1, imagenes* ima2, int x, int y, float r, int grados) {
    efecto e{};
    if (!empieza(cual, *ima1, r, grados, &e)) return false;
    const rectangulo b = coloca(ima1->x1 + x, ima1->y1 + y, *ima1, e);
    e.op(ima1, ima2, b.x1, b.y1, b.x2, b.y2, e.tabla);
    termina(&e);
    return true;
}
