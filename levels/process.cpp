// Logarithmic and exponential tables, block sampling, frame playback, the
// exact equalisation and the button wait with running selections.
#include "levels/process.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "image/leerform.h"
#include "input/graton.h"
#include "input/reloj.h"
#include "levels/histogr.h"
#include "levels/histogr1.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/disco.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "ui/ventana.h"

const char* const kFotogramas = "__temp__.E__";

namespace {

constexpr int kReparto = kTamImagen / 16;   // a level's share of the pixels over 16 levels
constexpr int kNumFotogramas = 8;

// The frames' pace: the disk set it once; now the eye does.
constexpr unsigned kPausaFotogramaMs = 80;

// f[v] for v = 0 .. C - 1, then tab[v] = trunc(f[v] * A + B) with the
// straight line that takes f[0] to 0 and f[C - 1] to C - 1 (in floats).
void tabla_curva(int8_t* tab, const float* f, int C) {
    const auto A = static_cast<float>((C - 1) / (static_cast<long double>(f[C - 1]) - f[0]));
    const auto B = static_cast<float>(0 - static_cast<long double>(A) * f[0]);
    for (int v = 0; v < C; ++v)
        tab[v] = static_cast<int8_t>(static_cast<uint8_t>(trunca(static_cast<long double>(f[v]) * A + B)));
}

// A float as the 8087 stored it: beyond the range it is infinite.
float a_float(long double v) {
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// Grey sampling in k x k cells that tile the picture: the column sums of a
// band of k rows, a cell's sum of k of them, the mean written to k rows.
template <int K>
void muestreo_gris(const uint8_t* fuente, uint8_t* destino) {
    for (int y0 = 0; y0 < 200; y0 += K) {
        uint16_t columna[320];
        const uint8_t* f = fuente + y0 * 320;
        for (int x = 0; x < 320; ++x) columna[x] = f[x];
        for (int r = 1; r < K; ++r)
            for (int x = 0; x < 320; ++x) columna[x] = static_cast<uint16_t>(columna[x] + f[r * 320 + x]);
        uint8_t fila[320];
        for (int x0 = 0; x0 < 320; x0 += K) {
            unsigned suma = 0;
            for (int c = 0; c < K; ++c) suma += columna[x0 + c];
            const auto v = static_cast<uint8_t>(suma / (K * K));
            for (int c = 0; c < K; ++c) fila[x0 + c] = v;
        }
        for (int r = 0; r < K; ++r) std::memcpy(destino + (y0 + r) * 320, fila, 320);
    }
}

// Colour sampling in k x k cells that tile the picture: mas_cercano of
// each cell, a band of k rows at a time. With n = k k a power of two the
// cell's mean sum / n is exact, so trunc(pixel - mean) is the quotient
// (pixel n - sum) / n, toward zero: its size is |pixel n - sum| >> log2 n.
// Each pixel's key, that size times 64 plus its place in the cell, makes
// the first of the nearest the least key of the cell.
template <int K>
void muestreo_color(const uint8_t* fuente, uint8_t* destino) {
    constexpr int N = K * K;
    constexpr int kLog = K == 2 ? 2 : K == 4 ? 4 : 6;
    static_assert(N == 1 << kLog);
    for (int y0 = 0; y0 < 200; y0 += K) {
        const uint8_t* f = fuente + y0 * 320;
        uint16_t columna[320];
        for (int x = 0; x < 320; ++x) columna[x] = f[x];
        for (int r = 1; r < K; ++r)
            for (int x = 0; x < 320; ++x) columna[x] = static_cast<uint16_t>(columna[x] + f[r * 320 + x]);
        // Each column's cell sum (at most 64 x 255).
        int16_t suma[320];
        for (int x0 = 0; x0 < 320; x0 += K) {
            int s = 0;
            for (int c = 0; c < K; ++c) s += columna[x0 + c];
            for (int c = 0; c < K; ++c) suma[x0 + c] = static_cast<int16_t>(s);
        }
        uint16_t menor[320];
        for (int x = 0; x < 320; ++x) menor[x] = 0xFFFF;
        for (int r = 0; r < K; ++r) {
            const uint8_t* fila = f + r * 320;
            for (int x = 0; x < 320; ++x) {
                const auto d = static_cast<uint16_t>(std::abs(fila[x] * N - suma[x]));
                const auto clave = static_cast<uint16_t>((d >> kLog) << 6 | (r * K + (x & (K - 1))));
                menor[x] = std::min(menor[x], clave);
            }
        }
        uint8_t salida[320];
        for (int x0 = 0; x0 < 320; x0 += K) {
            uint16_t m = menor[x0];
            for (int c = 1; c < K; ++c) m = std::min(m, menor[x0 + c]);
            const int i = m & 63;
            const uint8_t v = f[(i / K) * 320 + x0 + i % K];
            for (int c = 0; c < K; ++c) salida[x0 + c] = v;
        }
        for (int r = 0; r < K; ++r) std::memcpy(destino + (y0 + r) * 320, salida, 320);
    }
}

// Any cell size and palette. Cells that do not fit at the right or the
// bottom edge keep to the picture: they sample the pixels they cover.
void muestreo(const uint8_t* fuente, uint8_t* destino, int k) {
    uint8_t celda[64];
    for (int y0 = 0; y0 < 200; y0 += k)
        for (int x0 = 0; x0 < 320; x0 += k) {
            const int alto = std::min(k, 200 - y0), ancho = std::min(k, 320 - x0);
            const int n = alto * ancho;
            uint16_t suma = 0;
            for (int r = 0, i = 0; r < alto; ++r)
                for (int c = 0; c < ancho; ++c, ++i) {
                    celda[i] = fuente[(y0 + r) * 320 + x0 + c];
                    suma = static_cast<uint16_t>(suma + celda[i]);
                }
            // With a colour palette a mean index is no colour of the cell.
            const uint8_t v = TIPOPALETA == 0 ? static_cast<uint8_t>(suma / n)
                                              : mas_cercano(celda, static_cast<float>(suma / static_cast<long double>(n)), n);
            for (int r = 0; r < alto; ++r) std::memset(destino + (y0 + r) * 320 + x0, v, static_cast<size_t>(ancho));
        }
}

uint16_t rota_izquierda(uint16_t p) { return static_cast<uint16_t>((p << 2) | (p >> 14)); }
uint16_t rota_derecha(uint16_t p) { return static_cast<uint16_t>((p >> 2) | (p << 14)); }

bool con_seleccion(const imagenes& i) {
    return i.x1 != i.x11 || i.x2 != i.x22 || i.y1 != i.y11 || i.y2 != i.y22;
}

void dibuja_seleccion(const imagenes& i, uint16_t p) {
    setlinestyle(USERBIT_LINE, p, NORM_WIDTH);
    setcolor(BLANCO);
    myrectangle(i.x11, i.y11, i.x22, i.y22);
    setlinestyle(USERBIT_LINE, static_cast<uint16_t>(~p), NORM_WIDTH);
    setcolor(NEGRO);
    myrectangle(i.x11, i.y11, i.x22, i.y22);
}

// Whether the frame file holds all eight frames.
bool hay_fotogramas() {
    char ruta[PATH_MAX + 64];
    const int h = dos::open(ruta_datos(kFotogramas, ruta, sizeof ruta), dos::O_RDONLY | dos::O_BINARY);
    if (h < 0) return false;
    const long largo = dos::filelength(h);
    dos::close(h);
    return largo >= kNumFotogramas * static_cast<long>(kTamImagen);
}

}  // namespace

void func_log(int8_t* tab) {
    const int C = COLORES;
    if (C < 2 || C > 256) return;
    // ln(v + 1) as floats depends on v alone: worked out once.
    static const std::array<float, 256> L = [] {
        std::array<float, 256> l{};
        for (int v = 0; v < 256; ++v) l[v] = static_cast<float>(std::log(static_cast<long double>(v + 1)));
        return l;
    }();
    tabla_curva(tab, L.data(), C);
}

void func_exp(int8_t* tab) {
    const int C = COLORES;
    if (C < 2 || C > 256) return;
    // With 256 levels the top ones pass the float range: the line's slope is
    // then 0 and those levels, infinite times 0, go to 0 like all the rest.
    static const std::array<float, 256> E = [] {
        std::array<float, 256> e{};
        for (int v = 0; v < 256; ++v) e[v] = a_float(std::exp(static_cast<long double>(v)) - 1);
        return e;
    }();
    tabla_curva(tab, E.data(), C);
}

uint8_t mas_cercano(const uint8_t* col, float dato, int num_col) {
    if (num_col <= 0) return 0;
    float mejor = 32768.0f;
    int indice = 0;
    for (int i = 0; i < num_col; ++i) {
        const auto d = static_cast<float>(std::llabs(trunca(col[i] - static_cast<long double>(dato))));
        if (d < mejor) {
            indice = i;
            mejor = d;
            if (mejor < 0.5f) return col[indice];
        }
    }
    return col[indice];
}

void Muestreo(const uint8_t* fuente, uint8_t* destino, int tipo) {
    if (tipo < 1 || tipo > 8) return;
    const bool gris = TIPOPALETA == 0;
    switch (tipo) {
        case 2: gris ? muestreo_gris<2>(fuente, destino) : muestreo_color<2>(fuente, destino); return;
        case 4: gris ? muestreo_gris<4>(fuente, destino) : muestreo_color<4>(fuente, destino); return;
        case 8: gris ? muestreo_gris<8>(fuente, destino) : muestreo_color<8>(fuente, destino); return;
        default: break;
    }
    muestreo(fuente, destino, tipo);
}

int8_t boton_raton() {
    int8_t b = 0;
    if (GRaton::EstadoBoton(GRaton::Izquierdo)) b |= 1;
    if (GRaton::EstadoBoton(GRaton::Derecho)) b |= 2;
    return b;
}

void Anima_Regs(imagenes i1, int tipo) {
    if (!hay_fotogramas()) {
        mensaje(_("No hay ocho imágenes en el fichero __temp__.E__"), 0);
        return;
    }
    auto* buffer = static_cast<uint8_t*>(farmalloc(kTamImagen));
    if (buffer == nullptr) fallo_fatal(N_("Error, No hay memoria al reservar filtro_media_separada"));
    int fin = 0;
    do {
        for (int16_t f = 0; f < kNumFotogramas; ++f) {
            lee_datos(kFotogramas, buffer, kTamImagen, f);
            showVEV(i1.x1, i1.y1, buffer);
            delay(kPausaFotogramaMs);
            fin = boton_raton();
            if (fin == 1) {
                // Paused on this frame until a left (go on) or right (stop) press.
                do {
                    fin = boton_raton();
                } while (fin != 1 && fin != 2);
            }
            if (fin == 2) break;
            if (fin < 2) fin = 0;
        }
        if (tipo == 2) {
            do {
                fin = boton_raton();
            } while (fin == 0);
            if (fin != 2) fin = 0;
        }
    } while (fin == 0);
    farfree(buffer);
    imagen_pon(i1, 1);
    histograma2(i1, 0);
}

int convierte(uint8_t* fuente, int colinic, int coldest, int cuantos) {
    constexpr const char* kFallo = N_("Error en la función convierte, del modulo process\n");
    // The work buffer holds each pixel's weight: how many of its eight
    // neighbours are of the target level (kNinguno when it is not of the
    // level to convert). All weights come from the unchanged picture.
    constexpr uint8_t kNinguno = 0xFF;
    auto* peso = static_cast<uint8_t*>(farmalloc(kTamImagen));
    if (peso == nullptr) fallo_fatal(kFallo);
    randomize();
    int conv = 0;
    // A pixel already of the target level would not change: none is taken.
    if (cuantos > 0 && colinic != coldest) {
        static constexpr int kVecinos[8] = {-1, 1, -320, 320, -321, 319, -319, 321};
        for (int p = 0; p < kTamImagen; ++p) {
            if (fuente[p] != colinic) {
                peso[p] = kNinguno;
                continue;
            }
            uint8_t w = 0;
            for (int d : kVecinos) {
                const int q = p + d;
                // Off the buffer is no neighbour; at the left and right edges
                // the offsets reach into the next or previous row.
                if (q >= 0 && q < kTamImagen && fuente[q] == coldest) ++w;
            }
            peso[p] = w;
        }
        for (int w = 8; w >= 0 && cuantos > 0; --w)
            for (int p = 0; p < kTamImagen && cuantos > 0; ++p)
                if (peso[p] == w) {
                    fuente[p] = static_cast<uint8_t>(coldest);
                    ++conv;
                    --cuantos;
                }
    }
    farfree(peso);
    return conv;
}

void redistribuye(uint8_t* fuente, uint16_t* hist, int i) {
    if (hist[i] <= kReparto) return;
    // 32 bits: a level may hold nearly the whole picture.
    const int32_t exceso = hist[i] - kReparto;
    int32_t cuota = trunca(std::ceil(exceso / 2.0L));
    const auto paso = [&](int c) {
        const int32_t hueco = kReparto - hist[c];
        if (hueco <= 0) return;
        const int m = convierte(fuente, i, c, std::min(hueco, cuota));
        cuota -= m;
        hist[c] = static_cast<uint16_t>(hist[c] + m);
        hist[i] = static_cast<uint16_t>(hist[i] - m);
    };
    for (int c = i; c >= 0 && cuota > 0; --c) paso(c);
    // The other half, and what the darker levels could not take.
    cuota = trunca(std::floor(exceso / 2.0L + cuota));
    for (int c = i; c < COLORES && cuota > 0; ++c) paso(c);
}

void ecualizar(imagenes* i1, imagenes* i2) {
    constexpr const char* kSinMemoria = N_("Error, No hay memoria al reservar en ecualizar");
    uint16_t H[257];
    const uint16_t N = cuenta_seleccion(*i1, H, kSinMemoria);
    if (N == 0) return;
    tabla_ecualizada(H, N, tabla);
    limpiar(i2->buffer, kTamImagen, CLARO);
    const rectangulo r = seleccion(*i1);
    cambioNiveles(tabla, i1->buffer, r.x1, r.y1, r.x2, r.y2, i2->buffer);
    // The same rectangle, counted in the destination.
    imagenes resultado = *i1;
    resultado.buffer = i2->buffer;
    uint16_t hist[257];
    cuenta_seleccion(resultado, hist, kSinMemoria);
    for (bool hecho = false; !hecho;) {
        hecho = true;
        bool movido = false;
        for (int i = 0; i < COLORES; ++i) {
            if (hist[i] <= kReparto) continue;
            hecho = false;
            const uint16_t antes = hist[i];
            redistribuye(i2->buffer, hist, i);
            movido = movido || hist[i] != antes;
            imagen_pon(*i2, 1);
            histograma2(*i2, 0);
        }
        // No over-full level could give anything: another pass would not either.
        if (!movido) break;
    }
    imagen_pon(*i2, 1);
    histograma2(*i2, 4);
    histograma2(*i1, 4);
}

void lee_boton_raton(imagenes i1, imagenes i2, int* bi, int* bc, int* bd) {
    const uint8_t guardado = reloj;
    const bool sel1 = con_seleccion(i1), sel2 = con_seleccion(i2);
    uint16_t p1 = 0xFF00, p2 = 0xFF00;
    int cuenta = 0;
    const auto lee = [&] {
        *bc = GRaton::EstadoBoton(GRaton::Central);
        *bi = GRaton::EstadoBoton(GRaton::Izquierdo);
        *bd = GRaton::EstadoBoton(GRaton::Derecho);
    };
    lee();
    while (*bi == 0 && *bc == 0 && *bd == 0) {
        GRaton::MuestraCursor();
        lee();
        reloj = 0;
        if (cuenta <= 2000) {
            ++cuenta;
        } else {
            cuenta = 0;
            p1 = rota_izquierda(p1);
            p2 = rota_derecha(p2);
        }
        if (cuenta == 0 && (sel1 || sel2)) {
            GRaton::OcultaCursor();
            if (sel1) dibuja_seleccion(i1, p1);
            if (sel2) dibuja_seleccion(i2, p2);
            GRaton::MuestraCursor();
        }
        reloj = 1;
    }
    GRaton::OcultaCursor();
    reloj = guardado;
}

void randomize() { dos::srand(static_cast<unsigned>(dos::time(nullptr))); }

void dib_brillo(int x, int y) {
    setcolor(NEGRO);
    line(x - 7, y, x + 7, y);
    line(x, y - 7, x, y + 7);
    line(x - 5, y - 5, x + 5, y + 5);
    line(x + 5, y - 5, x - 5, y + 5);
    setfillstyle(SOLID_FILL, NEGRO);
    fillellipse(x, y, 3, 3);
}

void dib_contraste(int x, int y) {
    setcolor(NEGRO);
    circle(x, y, 7);
    setfillstyle(SOLID_FILL, NEGRO);
    sector(x, y, 90, 270, 7, 7);
}
