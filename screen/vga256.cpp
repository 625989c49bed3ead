/*
 * Reaches 256-colour video memory in two ways: through the movable 64 KB window of a 640-wide
 * SuperVGA screen, and directly as a 320 x 200 screen of one byte a pixel. Bank changes go through
 * interrupt 10h with the shared `registros`, which is both input and output, so an answer must be
 * read before the next call. Saved blocks carry a four-byte header, height then width, followed by
 * their rows without gaps. Cutting and scrolling touch only buffers in memory, never the screen.
 */
#include "screen/vga256.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "palette/colores.h"
#include "screen/buffer.h"

REGS registros;

namespace {

constexpr uint16_t kVideo = 0xA000;
constexpr long kBanco = 65536;
constexpr long kFilaPantalla = 640;

}  // namespace

// The caller loads the other registers beforehand and finds the answer in `registros` afterwards.
void video(unsigned ax) {
    registros.x.ax = static_cast<uint16_t>(ax);
    int86(0x10, &registros, &registros);
}

void setbank1(int bank) {
    // Windows A and B always move together.
    registros.x.bx = 0;
    registros.x.dx = static_cast<uint16_t>(bank);
    video(0x4F05);
    // The first call wrote its returned registers into `registros`, so DX is loaded again along
    // with BX for the second window.
    registros.x.bx = 1;
    registros.x.dx = static_cast<uint16_t>(bank);
    video(0x4F05);
}

int getbank() {
    // BH = 1 asks for the position of a window instead of moving it, and BL = 0 names window A;
    // the answer comes in DX.
    registros.x.bx = 0x0100;
    video(0x4F05);
    return registros.x.dx;
}

// Copies a 320 x 200 picture row by row to (posx, posy) and leaves the bank as it found it. Rows
// go down in order, so the bank only ever moves forward.
void showVEV256(int posx, int posy, const uint8_t* buffer) {
    const int anterior = getbank();
    int actual = -1;   // the first row always sets both windows
    auto selecciona = [&actual](int banco) {
        // A change of bank costs two interrupts, so it is made only when the row needs another
        // one.
        if (banco != actual) setbank1(banco);
        actual = banco;
    };
    for (int r = 0; r < 200; ++r) {
        const long a = static_cast<long>(posy + r) * kFilaPantalla + posx;
        if (a < 0) continue;
        const int banco = static_cast<int>(a / kBanco);
        const auto desp = static_cast<uint16_t>(a % kBanco);
        const uint8_t* fila = buffer + r * 320;
        selecciona(banco);
        if (desp + 320L <= kBanco) {
            video_write_block(desp, fila, 320);
        } else {
            // The row crosses the end of the bank and is written in two pieces. At posx 16, screen
            // row 102 starts at 102 * 640 + 16 = 65296: 240 bytes fit in bank 0 and the other 80
            // go to the start of bank 1.
            const auto primero = static_cast<size_t>(kBanco - desp);
            video_write_block(desp, fila, primero);
            selecciona(banco + 1);
            video_write_block(0, fila + primero, 320 - primero);
        }
    }
    if (actual != anterior) setbank1(anterior);
}

// Packs a rectangle into `destino` without a header and returns the bytes written; x2 and y2 are
// exclusive. From (300, 190) to (340, 210), clamping leaves 20 x 10, so 200 is returned.
unsigned getpant(const uint8_t* fuente, int x1, int y1, int x2, int y2, uint8_t* destino) {
    // Only the part inside the 320 x 200 picture is copied and counted.
    x1 = std::clamp(x1, 0, 320);
    x2 = std::clamp(x2, 0, 320);
    y1 = std::clamp(y1, 0, 200);
    y2 = std::clamp(y2, 0, 200);
    if (x2 <= x1 || y2 <= y1) return 0;
    const auto ancho = static_cast<size_t>(x2 - x1);
    for (int y = y1; y < y2; ++y) {
        std::memcpy(destino, fuente + y * 320 + x1, ancho);
        destino += ancho;
    }
    return static_cast<unsigned>(ancho) * static_cast<unsigned>(y2 - y1);
}

// Moves the picture by `cuantos` pixels, 0 left, 1 up, 2 right and 3 down, and paints the
// uncovered strip CLARO. An int8_t reaches at most 127, so the strip is always narrower than the
// 200 rows or 320 columns.
void scroll(uint8_t* buffer, int8_t sentido, int8_t cuantos) {
    const int n = cuantos;
    if (n <= 0) return;
    switch (sentido) {
        case 0:
            // The buffer moves as one run, so the first n pixels of each row land at the end of
            // the row above; the fill that follows covers them. Source and target overlap, hence
            // memmove.
            std::memmove(buffer, buffer + n, static_cast<size_t>(kTamImagen - n));
            for (int y = 0; y < 200; ++y) std::memset(buffer + y * 320 + 320 - n, CLARO, static_cast<size_t>(n));
            break;
        case 1:
            std::memmove(buffer, buffer + 320 * n, static_cast<size_t>(kTamImagen - 320 * n));
            std::memset(buffer + 320 * (200 - n), CLARO, static_cast<size_t>(320 * n));
            break;
        case 2:
            std::memmove(buffer + n, buffer, static_cast<size_t>(kTamImagen - n));
            for (int y = 0; y < 200; ++y) std::memset(buffer + y * 320, CLARO, static_cast<size_t>(n));
            break;
        case 3:
            std::memmove(buffer + 320 * n, buffer, static_cast<size_t>(kTamImagen - 320 * n));
            std::memset(buffer, CLARO, static_cast<size_t>(320 * n));
            break;
        default: break;
    }
}

void putpixel256(int x, int y, uint8_t c) {
    // Both coordinates are checked, since x = 320 would otherwise land on the next row; the
    // largest offset, 63999, fits 16 bits.
    if (x >= 0 && x <= 319 && y >= 0 && y < 200) pokeb(kVideo, static_cast<uint16_t>(x + 320 * y), c);
}

uint8_t getpixel256(int x, int y) {
    // Unchecked, as the 16-bit offset it always was: it wraps inside the window.
    return peekb(kVideo, static_cast<uint16_t>(x + 320 * y));
}

// Far corner exclusive, plus the four header bytes: (10, 10) to (30, 20) needs 20 * 10 + 4 = 204.
unsigned imagesize256(int x1, int y1, int x2, int y2) {
    return static_cast<unsigned>(std::abs(x2 - x1)) * static_cast<unsigned>(std::abs(y2 - y1)) + 4;
}

void getimage256(int x1, int y1, int x2, int y2, uint8_t* buffer) {
    const auto alto = static_cast<uint16_t>(std::abs(y2 - y1));
    const auto ancho = static_cast<uint16_t>(std::abs(x2 - x1));
    // Height first, then width, each with its low byte first; pon_bloque reads them from these
    // places.
    buffer[0] = static_cast<uint8_t>(alto);
    buffer[1] = static_cast<uint8_t>(alto >> 8);
    buffer[2] = static_cast<uint8_t>(ancho);
    buffer[3] = static_cast<uint8_t>(ancho >> 8);
    uint8_t* p = buffer + 4;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) *p++ = getpixel256(x, y);
}

namespace {

// Draws a block laid out as getimage256 leaves it. When `transparente` is set, value 0 leaves the
// screen pixel alone. putpixel256 drops the pixels that fall outside, so a block may hang over an
// edge.
void pon_bloque(int x, int y, const uint8_t* buffer, bool transparente) {
    // The counts are the low bytes of the header read as signed 8-bit numbers.
    const int filas = static_cast<int8_t>(buffer[0]);
    const int columnas = static_cast<int8_t>(buffer[2]);
    for (int i = 0; i < filas; ++i)
        for (int j = 0; j < columnas; ++j) {
            const uint8_t v = buffer[4 + i * columnas + j];
            if (v != 0 || !transparente) putpixel256(x + j, y + i, v);
        }
}

}  // namespace

void putimage256(int x, int y, const uint8_t* buffer) { pon_bloque(x, y, buffer, true); }

void putallimage256(int x, int y, const uint8_t* buffer) { pon_bloque(x, y, buffer, false); }
