#include "intro/present.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <vector>
#include <strings.h>

#include "image/leerform.h"
#include "intro/putimage.h"
#include "intro/virtual.h"
#include "platform/dos.h"
#include "platform/font8x8.h"
#include "screen/buffer.h"
#include "screen/disco.h"
#include "screen/idioma.h"

namespace present {

InterruptHandler oldhandler = nullptr;
char texto[92] = {};
puntos dot[kDots] = {};
puntos punto[kEstrellas] = {};
sprites sprite[20] = {};
int16_t seno[360] = {};
int16_t indice = 0, ndot = 0, tics = 0, LONGITUD = 0;
DACcolor paleta[256] = {};
uint8_t* fondo = nullptr;
uint8_t* pant = nullptr;
uint8_t* tmp1 = nullptr;
int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
// The tick handler changes or reads these while the script runs, so volatile makes each test read
// memory again. siguiente and barra also serve as locks: 1 means that part of the tick may run.
volatile int16_t theend = 0, init = 0, siguiente = 0, barra = 0, cambiar_paleta = 0;

// Left, top, right and bottom of each image in the sheet. Right and bottom are excluded, so the
// first is 56 x 47 pixels.
const int16_t rectangulo[kSprites][4] = {
    {0, 0, 56, 47},      {57, 3, 113, 50},    {113, 4, 167, 49},   {167, 3, 222, 51},   {222, 3, 278, 48},
    {0, 47, 55, 93},     {55, 50, 109, 91},   {113, 50, 169, 88},  {171, 51, 227, 84},  {229, 49, 289, 93},
    {1, 93, 58, 140},    {58, 92, 115, 139},  {116, 91, 174, 139}, {175, 90, 231, 136}, {232, 93, 289, 140},
    {2, 140, 57, 179},   {61, 138, 115, 174}, {118, 138, 173, 173}, {177, 136, 233, 182},
};

}  // namespace present

using namespace present;

namespace {

constexpr uint16_t kVideo = 0xA000;
constexpr int kAncho = 320;

// The scroller's text, written here in UTF-8 and turned into the ROM
// font's code page when the introduction starts.
constexpr const char* kTexto =
    N_("¡Hola! Somos Pim y Pam. Bienvenidos al taller de imágenes: filtros, zooms y paletas...    ");

// The scroller's colour table: it rotates one entry a tick.
DACcolor tabla_color[65];

// As much of a text as the scroller holds, in the ROM font's code page.
void pon_texto(const char* utf8) {
    const std::vector<uint8_t> codigos = bgi::to_cp437(utf8);
    const size_t n = std::min(codigos.size(), sizeof texto - 1);
    std::memcpy(texto, codigos.data(), n);
    texto[n] = '\0';
}

// Port 3C8h selects the entry; 3C9h then takes red, green and blue in that order.
void pon_dac(int indice_dac, const DACcolor& c) {
    outportb(0x3C8, static_cast<uint8_t>(indice_dac));
    outportb(0x3C9, c.R);
    outportb(0x3C9, c.G);
    outportb(0x3C9, c.B);
}

// The last pixel is at 199 * 320 + 319 = 63999, so an offset on the screen fits in 16 bits.
uint8_t lee_pixel(int x, int y) { return peekb(kVideo, static_cast<uint16_t>(y * kAncho + x)); }
void pon_pixel(int x, int y, uint8_t v) { pokeb(kVideo, static_cast<uint16_t>(y * kAncho + x), v); }

// Rows 190..199 hold nothing of the sequence: the hint that a key ends it,
// in a grey of the stars' ramp that no star takes (entry 244).
void pon_aviso() {
    const std::vector<uint8_t> aviso = bgi::to_cp437(_("Pulse una tecla para empezar"));
    // A longer translation is cut at the row's 40 characters.
    const int letras = std::min(static_cast<int>(aviso.size()), kAncho / 8), kFila = 191;
    constexpr uint8_t kGris = 244;
    const int x0 = (kAncho - 8 * letras) / 2;
    for (int i = 0; i < letras; ++i)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (pc::kFont8x8[aviso[i]][r] & (0x80 >> c)) pon_pixel(x0 + 8 * i + c, kFila + r, kGris);
}

uint8_t gris(int v) { return static_cast<uint8_t>(v); }

// Runs inside the first tick, while init is 1, and clears init so that later ticks skip it. It
// prepares the scroller, the stars and their colours.
void primer_tic() {
    init = 0;
    initdot();
    tics = ndot = indice = 0;
    dos::randomize();
    LONGITUD = static_cast<int16_t>(std::strlen(texto));
    for (int n = 255; n >= 246; --n) {
        const uint8_t v = gris((n - 244) * 6 - 1);
        paleta[n] = DACcolor{v, v, v};
    }
    // A star of speed dx is drawn in entry 233 + dx. Speeds 1 to 10 use entries 234 to 243, with
    // levels 9 to 54, so faster stars are brighter.
    for (int n = 245; n >= 234; --n) {
        const uint8_t v = gris((n - 232) * 5 - 1);
        paleta[n] = DACcolor{v, v, v};
    }
    // One index is enough, as the DAC moves on after every three values. Entries 248 to 255 are
    // left to rota_colores.
    outportb(0x3C8, 234);
    for (int i = 234; i <= 247; ++i) {
        outportb(0x3C9, paleta[i].R);
        outportb(0x3C9, paleta[i].G);
        outportb(0x3C9, paleta[i].B);
    }
    dos::randomize();
    for (puntos& p : punto) {
        p.x = static_cast<int16_t>(random(320) + 1);
        p.y = static_cast<int16_t>(random(80) + 110);
        p.dx = static_cast<int8_t>(random(10) + 1);
        p.color = 0;
    }
    int r = random(2), g = random(2), b = random(2);
    // With all three channels off the scroller would be black on black, so red is forced on.
    if (r == 0 && g == 0 && b == 0) r = 1;
    for (int i = 0; i < 64; ++i) {
        // The level climbs 0, 2, ... 62, then falls 63, 61, ... 1, so the ends meet smoothly when
        // the table rotates.
        const auto v = static_cast<uint8_t>(i < 32 ? 2 * i : 63 - 2 * (i - 32));
        tabla_color[i] = DACcolor{static_cast<uint8_t>(r ? v : 0), static_cast<uint8_t>(g ? v : 0),
                                  static_cast<uint8_t>(b ? v : 0)};
    }
}

void rota_colores() {
    // The spare entry 64 holds the first colour during the shift and hands it to entry 63.
    tabla_color[64] = tabla_color[0];
    for (int i = 0; i < 64; ++i) tabla_color[i] = tabla_color[i + 1];
    // Each of the eight text rows has its own DAC entry, 255 for the top one down to 248. They
    // take every second table colour, which makes a moving gradient.
    for (int i = 0; i < 8; ++i) pon_dac(255 - i, tabla_color[2 * i]);
}

// Rows 92..109 one pixel to the left, column 0 round to column 319.
void rota_barra() {
    uint8_t fila[kAncho];
    for (int y = 92; y <= 109; ++y) {
        const auto desp = static_cast<uint16_t>(y * kAncho);
        video_read_block(desp, fila, kAncho);
        const uint8_t primero = fila[0];
        // Source and destination overlap, so memmove is needed; the first pixel was saved because
        // the shift overwrites it.
        std::memmove(fila, fila + 1, kAncho - 1);
        fila[kAncho - 1] = primero;
        video_write_block(desp, fila, kAncho);
    }
}

// The creature images: frames of (creature 1, creature 2, pause in ms).
struct Cuadro {
    int8_t a, b;
    int16_t ms;
};

template <size_t N>
void juega(const Cuadro (&cuadros)[N]) {
    for (const Cuadro& c : cuadros) {
        // Tested before each frame, so a key ends the sequence after at most the current pause.
        if (theend) return;
        p_ojos(present::x1, present::y1, c.a, present::x2, present::y2, c.b);
        delay(static_cast<unsigned>(c.ms));
    }
}

// One frame of a hop: x = 4j + 40h, y from the wave table.
int16_t salto(int h, int j, int imagen, int m, int c) {
    const int x = 4 * j + 40 * h;
    // The double remainder keeps the index within 0 to 359 even for a negative product. With h =
    // 1, j = 2, m = 16 and c = 40, x is 48, seno[32] is 157 and y is 58.
    const int s = seno[((m * j) % 360 + 360) % 360];
    const auto y = static_cast<int16_t>((s - c) / 2);
    // The frame is composed in pant, background first, and then copied to the screen in one go, so
    // the erased stage is not seen.
    showdest(fondo, 90, pant);
    putsprite(sprite[imagen], x, y, pant);
    show(pant, 90);
    delay(kPausaSalto);
    return y;
}

void un_sprite(int x, int y, int imagen, unsigned ms) {
    showdest(fondo, 90, pant);
    putsprite(sprite[imagen], x, y, pant);
    show(pant, 90);
    delay(ms);
}

// Takes the pointer by reference and nulls it, so a second release does nothing. The failure path
// and final can therefore both use libera_todo.
void libera(uint8_t*& p) {
    if (p != nullptr) farfree(p);
    p = nullptr;
}

void libera_todo() {
    libera(pant);
    libera(tmp1);
    libera(fondo);
    for (sprites& s : sprite) {
        libera(s.imagen);
        s.tamx = s.tamy = 0;
    }
}

}  // namespace

// [SECTION] screen

void show(const uint8_t* pant_, int num_lineas) {
    if (pant_ == nullptr || num_lineas <= 0) return;
    if (num_lineas > 200) num_lineas = 200;
    // Interrupts stay off during the copy, so the tick cannot draw in the middle of it.
    disable();
    video_write_block(0, pant_, static_cast<size_t>(num_lineas) * kAncho);
    enable();
}

// There is no upper limit here: both buffers must hold num_lineas * 320 bytes, 35200 for the 110
// rows used at the start.
void showdest(const uint8_t* pant_, int num_lineas, uint8_t* dest) {
    if (pant_ == nullptr || dest == nullptr || num_lineas <= 0) return;
    std::memcpy(dest, pant_, static_cast<size_t>(num_lineas) * kAncho);
}

void showBOX(const uint8_t* pant_, int bx1, int by1, int bx2, int by2, uint8_t* dest, unsigned tam) {
    if (pant_ == nullptr || dest == nullptr) return;
    bx1 = bx1 < 0 ? 0 : bx1;
    by1 = by1 < 0 ? 0 : by1;
    bx2 = bx2 > kAncho ? kAncho : bx2;
    disable();
    for (int y = by1; y < by2; ++y)
        for (int x = bx1; x < bx2; ++x) {
            const unsigned desp = static_cast<unsigned>(y * kAncho + x);
            // Right and bottom edges are excluded. The bottom is not clipped to the screen; tam
            // stops both the read and the write instead.
            if (desp < tam) dest[desp] = pant_[desp];
        }
    enable();
}

namespace {

// Scales a level by n/32 and drops the fraction: 63 at n = 16 gives 31, and n = 32 gives the full
// level.
uint8_t escalon(int n, uint8_t c) { return static_cast<uint8_t>(static_cast<float>(n * c) / 32.0f); }

void paso_fade(const DACcolor* pal, int colinicial, int colfinal, int n) {
    outportb(0x3C8, static_cast<uint8_t>(colinicial));
    for (int i = colinicial; i < colfinal; ++i) {
        outportb(0x3C9, escalon(n, pal[i].R));
        outportb(0x3C9, escalon(n, pal[i].G));
        outportb(0x3C9, escalon(n, pal[i].B));
    }
}

// A negative delay counts as none; converted directly it would become a huge unsigned wait.
unsigned pausa(int retardo) { return retardo > 0 ? static_cast<unsigned>(retardo) : 0u; }

}  // namespace

// Blocks for 32 steps of retardo each. colfinal is excluded, and the last step is n = 1, where a
// level of 63 is shown as 1.
void fadeout1(const DACcolor* paletaCOL, int colinicial, int colfinal, int retardo) {
    if (colinicial < 0) colinicial = 0;
    if (colfinal > 256) colfinal = 256;
    for (int n = 32; n >= 1; --n) {
        paso_fade(paletaCOL, colinicial, colfinal, n);
        delay(pausa(retardo));
    }
}

// The steps run from black to n = 31, where a level of 63 is shown as 61.
void fadein1(const DACcolor* paletaCOL, int colinicial, int colfinal, int retardo) {
    if (colinicial < 0) colinicial = 0;
    if (colfinal > 256) colfinal = 256;
    for (int n = 0; n <= 31; ++n) {
        paso_fade(paletaCOL, colinicial, colfinal, n);
        delay(pausa(retardo));
    }
}

void modografico() {
    REGS r{};
    r.x.ax = 0x13;
    int86(0x10, &r, &r);
}

void modotexto() {
    REGS r{};
    r.x.ax = 0x03;
    int86(0x10, &r, &r);
}

// [SECTION] sprites

void coge_sprite(const uint8_t* pant_fuente, int posx1, int posy1, int posx2, int posy2, sprites* s) {
    if (s == nullptr) return;
    // The old pointer is overwritten, not freed, so the entry must not own an image on arrival. On
    // a bad rectangle or no memory it stays null, and putsprite then draws nothing.
    s->imagen = nullptr;
    s->tamx = static_cast<int16_t>(posx2 - posx1);
    s->tamy = static_cast<int16_t>(posy2 - posy1);
    if (pant_fuente == nullptr || posx1 < 0 || posy1 < 0 || posx2 > kAncho || posy2 > 200 || s->tamx <= 0 ||
        s->tamy <= 0)
        return;
    // Rows are packed at the sprite's own width, without padding; putsprite steps through them by
    // tamx.
    auto* imagen = static_cast<uint8_t*>(farmalloc(static_cast<unsigned long>(s->tamx) * s->tamy));
    if (imagen == nullptr) return;
    for (int i = 0; i < s->tamy; ++i)
        std::memcpy(imagen + i * s->tamx, pant_fuente + (posy1 + i) * kAncho + posx1, static_cast<size_t>(s->tamx));
    s->imagen = imagen;
}

void putsprite(sprites s, int x, int y, uint8_t* pant_destino, unsigned tam_destino) {
    if (s.imagen == nullptr || pant_destino == nullptr || s.tamx <= 0 || s.tamy <= 0) return;
    // (x, y) is the middle of the sprite, not its corner: a 56 x 47 image at (100, 50) starts at
    // column 73, row 27.
    const int x0 = x - (static_cast<uint16_t>(s.tamx) >> 1) + 1;
    const int y0 = y - (static_cast<uint16_t>(s.tamy) >> 1);
    // The destination may end inside a row: 28900 bytes are 90 full rows and 100 columns of the
    // next, and the clipping below respects both.
    const long filas = static_cast<long>(tam_destino / kAncho);
    const long resto = static_cast<long>(tam_destino % kAncho);
    disable();
    for (int i = 0; i < s.tamy; ++i) {
        const long fila = y0 + i;
        if (fila < 0 || fila > filas) continue;
        const long columnas = fila < filas ? kAncho : resto;
        const uint8_t* origen = s.imagen + i * s.tamx;
        uint8_t* destino = pant_destino + fila * kAncho;
        for (int j = 0; j < s.tamx; ++j) {
            const long columna = x0 + j;
            // Colour 0 is transparent, and each pixel is clipped by itself, so a sprite may hang
            // over any edge.
            if (origen[j] != 0 && columna >= 0 && columna < columnas) destino[columna] = origen[j];
        }
    }
    enable();
}

// [SECTION] the sequence

int random(int n) { return static_cast<int>((static_cast<int32_t>(dos::rand()) * n) / 32768); }

// Fills one value a degree around row 143. With period 1 and radius 27 they run from 116 to 169,
// so the scroller, 15 rows high, stays within rows 116 to 183.
void initsen(float periodo, int radio) {
    for (int i = 0; i < 360; ++i) {
        // The argument was passed to sin as a double; the rest ran at 80 bits.
        const auto arg = static_cast<double>(static_cast<long double>(i) * periodo * static_cast<long double>(3.14) /
                                             180.0L);
        seno[i] = static_cast<int16_t>(static_cast<long double>(radio) * std::sin(arg) + 143.0L);
    }
}

void initdot() {
    // Column 0 marks a dot as idle, since scroll draws only columns 1 to 319.
    for (puntos& d : dot) d = puntos{0, 120, 0, 0};
}

// Draws both creatures in one frame, the second over the first. The enable at the end of show
// turns interrupts on again after the last copy.
void p_ojos(int px1, int py1, int imagen1, int px2, int py2, int imagen2) {
    if (imagen1 < 0 || imagen1 >= 20 || imagen2 < 0 || imagen2 >= 20) return;
    disable();
    showdest(fondo, 90, pant);
    putsprite(sprite[imagen1], px1, py1, pant);
    putsprite(sprite[imagen2], px2, py2, pant);
    show(pant, 90);
}

// Hops a creature across to column 292, turns it and hops it back to its place: column 116 for
// cual 0, 196 otherwise. If theend cuts it short, posx and posy keep their old values, which final
// relies on.
void saltando_desde_izq(int cual, int16_t* posx, int16_t* posy) {
    const int L = cual == 0 ? 2 : 4;
    for (int h = 0; h <= 6; ++h) {
        if (theend) return;
        salto(h, 0, 8, 16, 40);
        salto(h, 1, 7, 16, 40);
        salto(h, 2, 6, 16, 40);
        for (int j = 3; j <= 9; ++j) salto(h, j, 9, 34, 40);
    }
    int16_t y = 0;
    // Only the height of the last hop is kept, so the turning frames stand where the creature
    // landed.
    for (int j = 0; j <= 2; ++j) y = salto(7, j, 9, 36, 40);
    delay(100);
    for (int imagen : {12, 13, 14, 18}) un_sprite(292, y, imagen, 50);
    for (int h = 6; h >= L + 1; --h) {
        if (theend) return;
        // j counts down here, which moves the creature left within each hop.
        for (int j = 10; j >= 4; --j) salto(h, j, 18, 34, 30);
        salto(h, 3, 17, 16, 30);
        salto(h, 2, 16, 16, 30);
        salto(h, 1, 15, 16, 8);
    }
    y = salto(L + 1, 0, 18, 36, 8);
    delay(100);
    const int x = 40 * (L + 1) - 4;
    for (int imagen : {14, 13}) un_sprite(x, y, imagen, 50);
    // The resting creature becomes part of the background, so the next one can hop past it without
    // redrawing it. presentacion later restores the plain background from tmp1.
    showdest(pant, 90, fondo);
    *posx = static_cast<int16_t>(x);
    *posy = y;
}

void mover_ojos_aleator() {
    static const Cuadro c[] = {{5, 12, 200},  {14, 0, 100}, {13, 10, 100}, {12, 13, 200}, {13, 13, 100},
                               {0, 11, 50},   {10, 5, 100}, {0, 14, 200},  {12, 13, 100}, {13, 1, 100},
                               {11, 14, 200}, {5, 10, 100}, {14, 0, 100},  {1, 12, 100},  {13, 13, 200}};
    juega(c);
}

// The first creature holds frame 9 while the second changes.
void mover_ojo_der() {
    static const Cuadro c[] = {{12, 12, 200}, {9, 0, 100}, {9, 10, 100}, {9, 13, 50}, {9, 11, 100},
                               {9, 5, 100},   {9, 14, 250}, {9, 13, 100}, {9, 1, 100}, {9, 14, 200},
                               {9, 10, 100},  {9, 0, 100}, {9, 12, 50},  {9, 13, 100}};
    juega(c);
}

void ojo_izq_negando() {
    static const Cuadro primero[] = {{12, 14, 100}};
    static const Cuadro niega[] = {{13, 18, 50}, {14, 18, 50}, {13, 18, 50}, {12, 18, 50}};
    static const Cuadro ultimo[] = {{13, 14, 100}, {13, 13, 100}};
    juega(primero);
    // Seven rounds of four 50 ms frames, 1.4 seconds, with the second creature held on frame 18.
    for (int k = 0; k < 7; ++k) juega(niega);
    juega(ultimo);
}

// Both creatures get the same frame each time, so they move in step.
void sincron_aleat() {
    static const Cuadro c[] = {{5, 5, 200},   {14, 14, 100}, {13, 13, 100}, {12, 12, 100}, {0, 0, 200},
                               {10, 10, 100}, {0, 0, 100},   {12, 12, 200}, {13, 13, 100}, {11, 11, 200},
                               {5, 5, 100},   {14, 14, 100}, {1, 1, 200},   {13, 13, 200}};
    juega(c);
}

void sincron_leer() {
    static const Cuadro c[] = {{0, 0, 1300}, {10, 10, 1300}, {1, 1, 1300}};
    juega(c);
}

// [SECTION] the timer routine

void mover_espacio(int maxy) {
    const int n = maxy;
    for (puntos& p : punto) {
        // Only what lies on the screen is touched: a star that starts left
        // of column 0 would otherwise punch holes in the row above.
        if (p.x >= 0 && p.x < kAncho) pon_pixel(p.x, p.y, 0);
        p.x = static_cast<int16_t>(p.x + p.dx);
        if (p.x >= kAncho) {
            // A star that leaves on the right starts again up to 29 columns left of the screen,
            // with a new row and speed, so returning stars do not arrive in a line.
            p.x = static_cast<int16_t>(-random(30));
            p.y = static_cast<int16_t>(random(n) + 110);
            p.dx = static_cast<int8_t>(random(10) + 1);
        }
        // The pixel is read before drawing: a star shows only over colour 0 and passes behind
        // everything else.
        p.color = p.x >= 0 ? lee_pixel(p.x, p.y) : 0;
        if (p.x > 0 && p.color == 0) pon_pixel(p.x, p.y, static_cast<uint8_t>(233 + p.dx));
    }
}

void nextchar() {
    if (LONGITUD <= 0) return;
    // Unsigned, because the accented letters have codes above 127 and would otherwise give a
    // negative font offset.
    const auto c = static_cast<unsigned char>(texto[indice]);
    for (int r = 0; r < 8; ++r) {
        // The ROM font has eight bytes a character, one a row: row 0 of 'A' (65) is at FA6Eh +
        // 520.
        const uint8_t fila = peekb(0xF000, static_cast<uint16_t>(0xFA6E + 8 * c + r));
        for (int b = 0; b < 8; ++b) {
            if ((fila & (1 << b)) == 0) continue;
            // Bit 7 is the leftmost dot. Dots lie two pixels apart and start just off the right
            // edge, at columns 320 to 334; the row number later picks the colour.
            dot[ndot] = puntos{static_cast<int16_t>(320 + 2 * (7 - b)), static_cast<int16_t>(2 * r), 0,
                               static_cast<uint8_t>(r)};
            // The dots form a ring: when the table is full, new ones replace the oldest.
            if (++ndot >= kDots) ndot = 0;
        }
    }
    if (++indice >= LONGITUD) indice = 0;
}

void scroll() {
    // A character is 16 pixels wide and the text moves one pixel a call, so the next one enters
    // every 16 calls.
    if (tics % 16 == 0) nextchar();
    for (puntos& d : dot) {
        if (d.x > 0 && d.x < kAncho) {
            const int y = d.y + seno[d.x];
            const uint8_t v = lee_pixel(d.x, y);
            // Only black and colours above 210, which include the stars and the text itself, are
            // overwritten; picture pixels of 1 to 210 stay in front.
            if (v == 0 || v > 210) pon_pixel(d.x, y, 0);
        }
        d.x = static_cast<int16_t>(d.x - 1);
        if (d.x > 0 && d.x < kAncho) {
            const int y = d.y + seno[d.x];
            const uint8_t v = lee_pixel(d.x, y);
            if (v == 0 || v > 210) pon_pixel(d.x, y, static_cast<uint8_t>(255 - d.color));
        }
    }
    // The wrap from 32767 to -32768 lands on a multiple of 16 again, so the spacing of the
    // characters is kept.
    tics = static_cast<int16_t>(tics + 1);
}

void mostrar_scroll() {
    if (init == 1) primer_tic();
    // siguiente is 0 while this part runs, so a tick that arrives before it ends skips the drawing
    // and only passes on to the older handler.
    if (siguiente == 1) {
        siguiente = 0;
        // The key is only noticed, not taken; final removes it from the buffer.
        if (kbhit()) theend = 1;
        mover_espacio(80);
        // Two calls a tick: the text moves two pixels and a new character enters every eight
        // ticks.
        scroll();
        scroll();
        if (cambiar_paleta == 1) rota_colores();
        siguiente = 1;
    }
    if (barra == 1) {
        barra = 0;
        rota_barra();
        barra = 1;
    }
    if (oldhandler != nullptr) oldhandler();
}

// [SECTION] start and end

int c_break() {
    // The text cursor home; the program goes on.
    REGS r{};
    r.h.ah = 0x02;
    int86(0x10, &r, &r);
    return 1;
}

bool presentacion() {
    std::printf("%s", _("\nInicializando Pantalla gráfica.....\n"));
    std::fflush(stdout);
    dos::randomize();
    initsen(1.0f, 27);
    pon_texto(_(kTexto));

    // Nothing is shown unless both pictures and the memory can be had.
    pant = static_cast<uint8_t*>(farmalloc(kTamPant));
    tmp1 = static_cast<uint8_t*>(farmalloc(kTamPant));
    auto* hoja = static_cast<uint8_t*>(farcalloc(kTamImagen, 1));
    if (fondo != nullptr) libera(fondo);
    fondo = static_cast<uint8_t*>(farcalloc(kTamImagen, 1));
    char ruta_hoja[PATH_MAX + 64], ruta_fondo[PATH_MAX + 64];
    const bool leidas = pant != nullptr && tmp1 != nullptr && hoja != nullptr && fondo != nullptr &&
                        leerTGA(ruta_datos("Call.tga", ruta_hoja, sizeof ruta_hoja), hoja, paleta) == Lectura::Leida &&
                        leerTGA(ruta_datos("fondo.tga", ruta_fondo, sizeof ruta_fondo), fondo, paleta) == Lectura::Leida;
    if (!leidas) {
        libera(hoja);
        libera_todo();
        return false;
    }
    init = 1;
    siguiente = 1;
    barra = 0;
    cambiar_paleta = 1;
    theend = 0;
    present::x1 = present::y1 = present::x2 = present::y2 = 0;

    for (int k = 0; k < kSprites; ++k)
        coge_sprite(hoja, rectangulo[k][0], rectangulo[k][1], rectangulo[k][2], rectangulo[k][3], &sprite[k]);
    libera(hoja);

    showdest(fondo, 110, tmp1);
    showdest(fondo, 110, pant);

    modografico();
    paletaNegra();
    show(pant, 110);
    pon_aviso();
    fadein1(paleta, 0, 128, 32);

    oldhandler = getvect(0x1C);
    setvect(0x1C, mostrar_scroll);

    saltando_desde_izq(0, &present::x1, &present::y1);
    saltando_desde_izq(1, &present::x2, &present::y2);
    if (theend) return true;
    showdest(tmp1, 110, fondo);
    libera(tmp1);

    for (int k = 0; k < 3 && !theend; ++k) mover_ojos_aleator();
    if (!theend) mover_ojo_der();
    if (!theend) ojo_izq_negando();
    for (int k = 0; k < 3 && !theend; ++k) sincron_aleat();
    if (!theend) delay(500);
    static const Cuadro antes[] = {{13, 0, 1000}, {13, 13, 500}, {13, 0, 1000}};
    static const Cuadro despues[] = {{13, 13, 200}, {0, 0, 1000}};
    juega(antes);
    if (!theend) barra = 1;
    juega(despues);
    while (!theend) sincron_leer();
    return true;
}

void final() {
    // Column x2 passes 100 only when the second creature has landed, at 196; before that there is
    // no finished pair to draw.
    if (present::x2 > 100) p_ojos(present::x1, present::y1, 13, present::x2, present::y2, 13);
    // The tick's colour rotation would move the DAC index in the middle of a fade and send its
    // values to wrong entries, so it stops first.
    cambiar_paleta = 0;
    fadeout1(paleta, 129, 256, 16);
    // Entries 129 to 255 become white: stars and text fade out, come back white, and fade out
    // again before the picture does.
    for (int i = 129; i < 256; ++i) paleta[i] = DACcolor{63, 63, 63};
    fadein1(paleta, 129, 256, 16);
    delay(1000);
    fadeout1(paleta, 129, 256, 16);
    fadeout1(paleta, 0, 128, 16);

    // The stars and text keep moving through the fades; the tick is unhooked only now, before the
    // return to text mode.
    setvect(0x1C, oldhandler);
    oldhandler = nullptr;
    libera_todo();
    delay(500);
    // One key, an extended one with its second code.
    if (kbhit() && getch() == 0) getch();
    modotexto();
}

void pres() {
    const char* clave = std::getenv("ZEPHO");
    // When the environment variable holds the expected value, in either letter case, the
    // introduction is skipped and no break handler is set.
    if (clave != nullptr && strcasecmp(clave, "G&I_KSIU") == 0) return;
    ctrlbrk(c_break);
    // On failure presentacion has already freed its memory and has changed neither the video mode
    // nor the tick vector, so final must not run.
    if (presentacion()) final();
}
