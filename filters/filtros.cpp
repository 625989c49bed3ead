#include "filters/filtros.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "files/calcul.h"
#include "filters/vectorial.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "levels/normali.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "screen/sin_memoria.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "ui/barra.h"
#include "ui/boton.h"
#include "ui/ventana.h"

bool filtros_vectoriales = vectorial::disponible();

// [SECTION] shared helpers

namespace filtros_comun {

int nivel_maximo() { return COLORES == 16 ? 15 : 255; }

float fraccion(long double hecho, long double total) { return static_cast<float>(hecho / total); }

void sin_memoria(const char* texto) {
    rechaza_sin_memoria(texto);
    closegraph();
    std::printf("%s", _(texto));
    std::fflush(stdout);
    std::exit(255);
}

void* reserva(unsigned long bytes, const char* texto) {
    void* p = farmalloc(bytes);
    if (p == nullptr) sin_memoria(texto);
    return p;
}

Marco prepara(const imagenes& i1, imagenes* i2, int k) {
    limpiar(i2->buffer, kTamImagen, CLARO);
    i2->activa = 1;
    return marco(i1, k);
}

Marco marco(const imagenes& i1, int k) {
    const rectangulo r = rectangulo_trabajo(i1);
    const int h = k / 2;
    Marco m{r.y1 + h, k >= 1 ? r.y2 - h : r.y1 + h, r.x1 + h, r.x2 - h, false};
    m.calcula = m.yb > m.ya && m.xb > m.xa;
    return m;
}

}  // namespace filtros_comun

using namespace filtros_comun;

void tabla_desplazamientos(int16_t* t, int k) {
    const int h = k / 2;
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) t[r * k + c] = static_cast<int16_t>((r - h) * 320 + (c - h));
}

// [SECTION] weighted sums

namespace {

// floor(s + 0.5) kept within 0..tope; a sum that is not a number gives 0.
// s + 0.5 is exact in a double wherever the result is not clamped.
uint8_t redondea(float s, int tope) {
    const double v = std::floor(static_cast<double>(s) + 0.5);
    if (!(v > 0)) return 0;
    if (v > tope) return static_cast<uint8_t>(tope);
    return static_cast<uint8_t>(static_cast<int>(v));
}

// The weighted sum at p through n offsets, each step rounded to the float
// that holds the sum.
float suma_pesada(const uint8_t* src, int p, const int* desp, const float* pesos, int n) {
    float s = 0.0f;
    for (int i = 0; i < n; ++i)
        s = static_cast<float>(static_cast<long double>(s) + static_cast<long double>(src[p + desp[i]]) * pesos[i]);
    return s;
}

// Working memory of the vector forms, kept from call to call: two pictures
// of floats and two rows of sums, each with room past its end for the
// pixels a step computes.
struct Memoria {
    static constexpr int kHolgura = 128;
    std::vector<float> imagenes[2], sumas[2];
    float* imagen[2];   // on 64-byte lines: loads down a column stay in one
    Memoria() {
        for (int i = 0; i < 2; ++i) {
            imagenes[i].resize(kTamImagen + kHolgura + 16);
            const auto dir = reinterpret_cast<uintptr_t>(imagenes[i].data());
            imagen[i] = imagenes[i].data() + (64 - dir % 64) % 64 / sizeof(float);
        }
        for (auto& s : sumas) s.resize(320 + kHolgura);
    }
};
Memoria& memoria() {
    static Memoria m;
    return m;
}

// The rows of pixels a filter computes, with their offsets and weights, and
// the pictures they read as floats for the vector form.
struct Pasada {
    const uint8_t* src;          // source bytes
    const float* fsrc;           // the same as floats, or nullptr
    std::vector<int> desp;       // offsets, in kernel order
    const float* pesos;
    int xa, xb;                  // columns xa..xb-1
    // The taps as a block of rows and columns (tap (0, 0) at desp[0]) for
    // two rows at a time, and the end of the rows computed.
    int filas = 1, columnas = 1, yb = 0;
    int siguiente = -1;          // a row whose sums wait in sumas[1]
};

// The sums of row y, pixels xa .. xb - 1.
const float* sumas_fila(Pasada& p, int y) {
    float* s = memoria().sumas[0].data();
    float* s1 = memoria().sumas[1].data();
    const int base = y * 320 + p.xa, ancho = p.xb - p.xa, n = static_cast<int>(p.desp.size());
    if (p.fsrc == nullptr) {
        for (int j = 0; j < ancho; ++j) s[j] = suma_pesada(p.src, base + j, p.desp.data(), p.pesos, n);
        return s;
    }
    if (p.siguiente == y) {
        p.siguiente = -1;
        return s1;
    }
    // Rows next to each other share all their input rows but one.
    if (p.filas > 1 && p.columnas > 1 && y + 1 < p.yb) {
        vectorial::sumas2(p.fsrc + base + p.desp[0], ancho, p.filas, p.columnas, p.pesos, s, s1);
        p.siguiente = y + 1;
        return s;
    }
    vectorial::sumas(p.fsrc + base, ancho, p.desp.data(), p.pesos, n, s);
    return s;
}

void redondea_fila(const float* s, int ancho, int tope, uint8_t* dst, float* dstf) {
    if (filtros_vectoriales) {
        vectorial::redondea(s, ancho, tope, dst, dstf);
        return;
    }
    for (int j = 0; j < ancho; ++j) {
        const uint8_t v = redondea(s[j], tope);
        if (dst != nullptr) dst[j] = v;
        if (dstf != nullptr) dstf[j] = v;
    }
}

// The vector form gives the float sums of the plain form when every exact
// partial sum fits the 64 bits of the extended format: then the plain
// form's one rounding per step is the fused multiply-add's. Pixel values
// are 0..255, so the sums stay below 255 times the weights' absolute sum,
// and all are multiples of the smallest weight's last bit.
bool sumas_exactas(const float* pesos, int n) {
    long double cota = 0;
    int ultimo_bit = INT_MAX;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(pesos[i])) return false;
        if (pesos[i] == 0.0f) continue;
        cota += std::fabs(static_cast<long double>(pesos[i]));
        ultimo_bit = std::min(ultimo_bit, std::max(std::ilogb(pesos[i]) - 23, -149));
    }
    if (ultimo_bit == INT_MAX) return true;
    return std::ilogb(cota * 255.0L * 1.001L) + 1 - ultimo_bit <= 62;
}

bool usa_vectores(const float* pesos, int n) { return filtros_vectoriales && sumas_exactas(pesos, n); }

const float* como_flotantes(const uint8_t* src, int cual) {
    float* f = memoria().imagen[cual];
    vectorial::a_flotantes(src, f, kTamImagen);
    return f;
}

std::vector<int> desplazamientos(const int16_t* t, int n) { return std::vector<int>(t, t + n); }

}  // namespace

void filtro_media(imagenes i1, imagenes* i2, const float* kernel, int k) {
    const auto [ya, yb, xa, xb, calcula] = prepara(i1, i2, k);
    int16_t* desplaz = nullptr;
    Pasada p{i1.buffer, nullptr, {}, kernel, xa, xb, k, k, yb};
    if (calcula) {
        desplaz = static_cast<int16_t*>(reserva(static_cast<unsigned long>(k) * k * sizeof(int16_t),
                                                N_("Error, No hay memoria al reservar filtro_media")));
        tabla_desplazamientos(desplaz, k);
        p.desp = desplazamientos(desplaz, k * k);
        if (usa_vectores(kernel, k * k)) p.fsrc = como_flotantes(i1.buffer, 0);
    }
    pon_barra(_("Pasando Kernel"));
    const int tope = nivel_maximo();
    for (int y = ya; y < yb; ++y) {
        fija_barra(fraccion(y - ya, yb - ya));
        if (!calcula) continue;
        redondea_fila(sumas_fila(p, y), xb - xa, tope, i2->buffer + y * 320 + xa, nullptr);
    }
    quita_barra();
    farfree(desplaz);
}

void filtro_media_separada(imagenes i1, imagenes* i2, const float* kernelh, const float* kernelv, int k) {
    limpiar(i2->buffer, kTamImagen, CLARO);
    i2->activa = 1;
    const rectangulo r = rectangulo_trabajo(i1);
    const int h = k / 2;
    const bool hay_ventana = k >= 1;
    // First pass: rows y1..y2-1, columns x1+h..x2-h-1; second: rows
    // y1+h..y2-h-1, columns x1..x2-1.
    const int y1a = r.y1, y1b = hay_ventana ? r.y2 : r.y1, x1a = r.x1 + h, x1b = r.x2 - h;
    const int y2a = r.y1 + h, y2b = hay_ventana ? r.y2 - h : y2a, x2a = r.x1, x2b = r.x2;
    const bool primera = y1b > y1a && x1b > x1a, segunda = y2b > y2a && x2b > x2a;
    const char* sin = N_("Error, No hay memoria al reservar filtro_media_separada");
    int16_t *th = nullptr, *tv = nullptr;
    uint8_t* inter = nullptr;
    Pasada ph{i1.buffer, nullptr, {}, kernelh, x1a, x1b, 1, k, y1b};
    Pasada pv{nullptr, nullptr, {}, kernelv, x2a, x2b, k, 1, y2b};
    // With vectors both passes go a row at a time, each second-pass row
    // as soon as the first pass has made the rows it reads: those are
    // then still at hand. The first pass's bytes are kept as the floats the
    // second reads, CLARO where it writes nothing; the byte picture is not
    // needed.
    const bool vectores = (primera || segunda) && usa_vectores(kernelh, k) && usa_vectores(kernelv, k);
    if (primera || segunda) {
        th = static_cast<int16_t*>(reserva(static_cast<unsigned long>(k) * sizeof(int16_t), sin));
        tv = static_cast<int16_t*>(reserva(static_cast<unsigned long>(k) * sizeof(int16_t), sin));
        inter = static_cast<uint8_t*>(reserva(kTamImagen, sin));
        if (!vectores) limpiar(inter, kTamImagen, CLARO);
        for (int i = 0; i < k; ++i) {
            th[i] = static_cast<int16_t>(i - h);
            tv[i] = static_cast<int16_t>((i - h) * 320);
        }
        ph.desp = desplazamientos(th, k);
        pv.desp = desplazamientos(tv, k);
        pv.src = inter;
    }
    const int tope = nivel_maximo();
    auto fila_vectorial = [&](int y) {
        float* fuente = memoria().imagen[0];
        float* f = memoria().imagen[1];
        float* fila = f + y * 320;
        if (primera) {
            vectorial::a_flotantes(i1.buffer + y * 320, fuente + y * 320, 320);
            vectorial::sumas_redondeadas(fuente + y * 320 + x1a, x1b - x1a, ph.desp.data(), kernelh, k, 255, nullptr,
                                         fila + x1a);
            std::fill(fila + r.x1, fila + x1a, CLARO);
            std::fill(fila + x1b, fila + r.x2, CLARO);
        } else {
            std::fill(fila + r.x1, fila + r.x2, CLARO);
        }
        const int yo = y - h;
        if (!segunda || yo < y2a || yo >= y2b) return;
        vectorial::sumas_redondeadas(f + yo * 320 + x2a, x2b - x2a, pv.desp.data(), kernelv, k, tope,
                                     i2->buffer + yo * 320 + x2a, nullptr);
    };
    pon_barra(_("Pasando Kernel"));
    for (int y = y1a; y < y1b; ++y) {
        fija_barra(fraccion(static_cast<long double>(y - y1a) / (y1b - y1a), 2));
        if (vectores) {
            fila_vectorial(y);
            continue;
        }
        if (!primera) continue;
        // Whole bytes, kept within 0..255.
        redondea_fila(sumas_fila(ph, y), x1b - x1a, 255, inter + y * 320 + x1a, nullptr);
    }
    for (int y = y2a; y < y2b; ++y) {
        // Where the first pass ends, in rows of the second.
        const long double b = static_cast<long double>(r.y2 - r.y1 - h) / (2 * (r.y2 - r.y1 - 2 * h));
        fija_barra(static_cast<float>(b + static_cast<long double>(y - y2a) / (y2b - y2a) / 2));
        if (!segunda || vectores) continue;
        redondea_fila(sumas_fila(pv, y), x2b - x2a, tope, i2->buffer + y * 320 + x2a, nullptr);
    }
    farfree(th);
    farfree(tv);
    farfree(inter);
    quita_barra();
}

namespace {

// Whether |trunc(v - s)|, the difference truncated toward zero, is above
// umbral. The coprocessor's difference is exact unless s is tiny beside v,
// and then it rounds as it did there. Exact, for a whole v it is v - ceil(s)
// when s <= v, else floor(s) - v, both exact in doubles. A difference that
// is not a number is not far (the coprocessor made it the lowest int).
bool lejos(int v, float s, int umbral) {
    const double f = s;
    if (f != 0 && std::fabs(f) < 0x1p-32) return std::fabs(std::trunc(v - static_cast<long double>(s))) > umbral;
    const double d = f <= v ? v - std::ceil(f) : std::floor(f) - v;
    return d > umbral;
}

}  // namespace

void filtro_media_umbral(imagenes i1, imagenes* i2, int tipo, int umbral, const float* kernel, int /*k*/) {
    const auto [ya, yb, xa, xb, calcula] = prepara(i1, i2, 3);
    int16_t* desplaz = nullptr;
    Pasada p{i1.buffer, nullptr, {}, kernel, xa, xb, 3, 3, yb};
    if (calcula) {
        desplaz = static_cast<int16_t*>(
            reserva(9 * sizeof(int16_t), N_("Error, No hay memoria al reservar filtro_media_separada")));
        tabla_desplazamientos(desplaz, 3);
        p.desp = desplazamientos(desplaz, 9);
        if (usa_vectores(kernel, 9)) p.fsrc = como_flotantes(i1.buffer, 0);
    }
    pon_barra(_("Filtro de la Media con umbral"));
    const int tope = nivel_maximo();
    for (int y = ya; y < yb; ++y) {
        fija_barra(fraccion(y - ya, yb - ya));
        if (!calcula || (tipo != 1 && tipo != 2)) continue;
        const float* s = sumas_fila(p, y);
        for (int x = xa; x < xb; ++x) {
            const uint8_t v = i1.buffer[y * 320 + x];
            const float sx = s[x - xa];
            // Noise (1): far pixels take the mean; edges (2): near ones do.
            i2->buffer[y * 320 + x] = lejos(v, sx, umbral) == (tipo == 1) ? redondea(sx, tope) : v;
        }
    }
    quita_barra();
    farfree(desplaz);
}

// [SECTION] Gaussian kernels

float normal3d(float /*media*/, float desvia, float valx, float valy) {
    using L = long double;
    const float t1 = static_cast<float>(-(static_cast<L>(valx) * valx + static_cast<L>(valy) * valy));
    const float t2 = static_cast<float>(2.0L * desvia * desvia);
    const float e = static_cast<float>(std::exp(static_cast<L>(t1) / t2));
    return static_cast<float>(1.0L / (static_cast<L>(t2) * static_cast<L>(std::numbers::pi)) * e);
}

namespace {

constexpr const char* kGaussGrande = N_("El kernel gaussiano no cabe en la imagen");

float densidad(float desvi, int tipo, float v) { return tipo == 1 ? normal2(0, desvi, v) : normal3d(0, desvi, v, 0); }

}  // namespace

int tam_gauss(float desvi, int tipo) {
    if (tipo != 1 && tipo != 2) return 0;
    // A density that never falls to the limit (no deviation) ends the
    // search with the others that outgrow the picture.
    for (int n = 0; 2 * n + 1 <= 320; ++n)
        if (densidad(desvi, tipo, static_cast<float>(n)) <= 0.001) return 2 * n + 1;
    return 0;
}

void rellena_gauss(float* arr, int* tam, float desvi, int tipo) {
    if (tipo != 1 && tipo != 2) return;
    const int t = tam_gauss(desvi, tipo);
    if (t == 0) {
        mensaje(_(kGaussGrande), 0);
        return;
    }
    *tam = t;
    const int n = t / 2;
    if (tipo == 1) {
        for (int i = -n; i <= n; ++i) {
            const float g1 = normal2(0, desvi, static_cast<float>(i - 0.5));
            const float g2 = normal2(0, desvi, static_cast<float>(i));
            const float g3 = normal2(0, desvi, static_cast<float>(i + 0.5));
            float a = static_cast<float>(static_cast<long double>(g1) + g2);
            a = static_cast<float>(static_cast<float>(a / 2.0L) * 0.5L);
            float b = static_cast<float>(static_cast<long double>(g2) + g3);
            b = static_cast<float>(static_cast<float>(b / 2.0L) * 0.5L);
            arr[i + n] = static_cast<float>(static_cast<long double>(a) + b);
        }
        return;
    }
    for (int i = -n; i <= n; ++i)
        for (int j = -n; j <= n; ++j)
            arr[(i + n) * t + (j + n)] = normal3d(0, desvi, static_cast<float>(j), static_cast<float>(i));
}

// [SECTION] kernel dialogs

namespace {

constexpr const char* kTamanoFuera = N_("El tamaño del kernel ha de estar entre 3 y 11");

void letra_pequena() {
    setusercharsize(1, 1, 1, 1);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    desfaseY = 3;
}

void letra_normal() {
    setusercharsize(1, 1, 1, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    desfaseY = 0;
}

// The first five characters of a weight printed with `formato`.
void rotulo(char* texto, const char* formato, float v) {
    char largo[64];
    std::snprintf(largo, sizeof largo, formato, static_cast<double>(v));
    std::memcpy(texto, largo, 5);
    texto[5] = '\0';
}

// What the two dialogs share; `sep` tells them apart.
struct Dialogo {
    bool sep;
    float *kernel, *kh, *kv;
    int k;
    botones* b;
    ventanas v;
    int px1, py1, px2, py2;

    int valores() const { return sep ? 2 * k : k * k; }
    int control(int c) const { return valores() + c; }   // 0 Ok, 1 Cancel, 2 grow, 3 shrink
    float& valor(int i) const {
        if (!sep) return kernel[i];
        return i < k ? kh[i] : kv[i - k];
    }
    void posicion(int i, int* x, int* y) const {
        if (!sep) {
            *x = px1 + 20 + 45 * (i % k);
            *y = py1 + 5 + 20 * (i / k + 1);
        } else if (i < k) {
            *x = px1 + 20 + 45 * (i + 1);
            *y = py1 + 25;
        } else {
            *x = px1 + 20;
            *y = py1 + 5 + 20 * (i - k + 2);
        }
    }
    void limites() const { GRaton::FijaLimites(px1 + 10, py1 + 10, px2 - 10, py2 - 10); }
    float total() const {
        float t = 0.0f;
        for (int i = 0; i < k * k; ++i) t = static_cast<float>(static_cast<long double>(t) + kernel[i]);
        return t;
    }
    void suma() const {
        const int h = k / 2;
        char s[8], linea[32];
        rotulo(s, "%5.8f", total());
        settextjustify(LEFT_TEXT, TOP_TEXT);
        recuadro2(px1 + 10, 235 + 20 * (h + 1), px2 - 10, 230 + 20 * (h + 2));
        std::snprintf(linea, sizeof linea, _("Suma Total: %s"), s);
        myouttextxy(250, 240 + 20 * (h + 1), linea);
        settextjustify(LEFT_TEXT, TOP_TEXT);
    }

    void muestra() {
        const int h = k / 2;
        px1 = 320 - 45 * (h + 1);
        py1 = 240 - 20 * (h + 3);
        px2 = 320 + 45 * (h + (sep ? 2 : 1));
        py2 = 240 + 20 * (h + 5);
        ventana_ventana(&v, px1, py1, px2, py2, _("Petición de Kernel"), "WKernel.dat");
        ventana_pon(v);
        letra_pequena();
        for (int i = 0; i < valores(); ++i) {
            char texto[8];
            int x, y;
            rotulo(texto, "%5.4f", valor(i));
            posicion(i, &x, &y);
            boton_fija(&b[i], x, y, texto);
            boton_dibuja(b[i]);
        }
        if (sep) boton_fija(&b[2 * k + 4], px1 + 20, py1 + 25, "V \\ H");
        letra_normal();
        const int xc = 320 + 45 * (h - 2) + 20, y1 = 240 + 20 * (h + 2), y2 = 240 + 20 * (h + 3);
        const struct {
            int x, y;
            const char* texto;
        } controles[4] = {
            {xc, y1, _("   Ok   ")}, {xc, y2, _(" Cancel ")}, {px1 + 20, y1, " \x1E "}, {px1 + 20, y2, " \x1F "}};
        for (int c = 0; c < 4; ++c) {
            boton_fija(&b[control(c)], controles[c].x, controles[c].y, controles[c].texto);
            boton_dibuja(b[control(c)]);
        }
        if (!sep) suma();
        letra_pequena();
        limites();
    }

    // A value button was hit: its weight from the keypad.
    void edita(int i) {
        char texto[13];
        if (calculadora(GRaton::PosicionHorizontal(), GRaton::PosicionVertical(), texto, _("valor")) == 1) {
            valor(i) = static_cast<float>(std::atof(texto));
            rotulo(b[i].texto, "%5.8f", valor(i));
            letra_pequena();
            boton_dibuja(b[i]);
            letra_normal();
            if (!sep) suma();
        }
        limites();
    }

    void pon_a_cero() const {
        for (int i = 0; i < valores(); ++i) valor(i) = 0.0f;
    }

    enum Salida { Sigue, Acepta, Cancela, Cambia };

    // One display's event loop.
    Salida espera() {
        for (;;) {
            reloj = 1;
            bool izquierdo = false;
            while (!(izquierdo = GRaton::EstadoBoton(GRaton::Izquierdo) != 0) &&
                   !GRaton::EstadoBoton(GRaton::Derecho))
                GRaton::MuestraCursor();
            reloj = 0;
            GRaton::OcultaCursor();
            if (!izquierdo) {
                boton_pulsa(b[control(1)]);
                return Cancela;
            }
            letra_pequena();
            int tocado = -1;
            for (int i = 0; i < valores() && tocado < 0; ++i)
                if (boton_testea(b[i])) tocado = i;
            letra_normal();
            if (tocado >= 0) {
                edita(tocado);
                continue;
            }
            if (boton_testea(b[control(0)])) {
                ventana_quita(v);
                return Acepta;
            }
            if (boton_testea(b[control(1)])) {
                ventana_quita(v);
                return Cancela;
            }
            // The steps keep the buttons within the 125 records: 3..11.
            for (int c = 2; c <= 3; ++c) {
                if (!boton_testea(b[control(c)])) continue;
                const int nuevo = c == 2 ? k + 2 : k - 2;
                if (nuevo < 3 || nuevo > 11) {
                    beep();
                    break;
                }
                k = nuevo;
                if (sep) GRaton::OcultaCursor();
                ventana_quita(v);
                pon_a_cero();
                return Cambia;
            }
        }
    }

    int8_t ejecuta() {
        const uint8_t reloj_antes = reloj;
        reloj = 0;
        GRaton::OcultaCursor();
        b = static_cast<botones*>(farmalloc(125 * sizeof(botones)));
        if (b == nullptr)
            sin_memoria(sep ? N_("Error, No hay memoria al reservar en ecualizar")
                            : N_("Error, No hay memoria al reservar en pideKernel"));
        for (int i = 0; i < valores(); ++i)
            valor(i) = static_cast<float>(1.0L / (sep ? k : k * k));
        Salida s = Sigue;
        while (s == Sigue || s == Cambia) {
            muestra();
            s = espera();
            // Ok needs weights that add up to 0.9 .. 1 (and a little).
            if (s == Acepta && !sep) {
                const float t = total();
                if (static_cast<long double>(t) - 1 > 0.00001 || t < 0.9) s = Sigue;
            }
        }
        farfree(b);
        letra_normal();
        GRaton::OcultaCursor();
        ventana_quita(v);
        reloj = reloj_antes;
        return s == Cancela ? 0 : 1;
    }
};

int8_t pide(Dialogo d, int* k) {
    if (*k < 3 || *k > 11) {
        mensaje(_(kTamanoFuera), 0);
        return 0;
    }
    d.k = *k;
    const int8_t r = d.ejecuta();
    *k = d.k;
    return r;
}

}  // namespace

int8_t pideKernel(float* kernel, int* k) { return pide(Dialogo{false, kernel, nullptr, nullptr, 0, nullptr, {}, 0, 0, 0, 0}, k); }

int8_t pideKernel_sep(float* kernelh, float* kernelv, int* k) {
    return pide(Dialogo{true, nullptr, kernelh, kernelv, 0, nullptr, {}, 0, 0, 0, 0}, k);
}
