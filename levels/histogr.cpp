// Histogram count and the ten chart kinds beside each picture.
#include "levels/histogr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input/graton.h"
#include "input/reloj.h"
#include "palette/colores.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "screen/buffer.h"
#include "screen/graficos.h"
#include "screen/idioma.h"
#include "screen/outtext.h"
#include "screen/primitivas.h"
#include "screen/sin_memoria.h"
#include "screen/vga256.h"

namespace {

// Conversion to a 16-bit integer, toward zero, as the 8087 stored it.
int16_t trunc16(long double v) {
    // NaN fails both comparisons, so it gives 0 as any value outside the 32-bit range does. Inside
    // that range only the low 16 bits are kept: 40000.0 becomes -25536.
    if (!(v > -2147483648.0L && v < 2147483648.0L)) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

// Grid patterns, from the top line down.
struct LineaRejilla {
    uint16_t patron;
    int cuarto;   // offset from the bottom in quarters of the height
};
// The patterns have 12, 8 and 6 of their 16 bits set, so the lines thin out towards the base.
constexpr LineaRejilla kRejilla[3] = {{0xF99F, 3}, {0xE187, 2}, {0xC183, 1}};

// Three quarters are multiplied before dividing, so that less is lost: H = 50 gives 37, where 3 *
// (50 / 4) would give 36.
int desplazamiento(int H, int cuarto) {
    return cuarto == 3 ? (3 * H) / 4 : (cuarto == 2 ? H / 2 : H / 4);
}

// The flat grid of the bar kinds, in the current colour.
void rejilla_plana(int x1, int y1, int x2, int y2, int H) {
    for (const LineaRejilla& l : kRejilla) {
        setlinestyle(USERBIT_LINE, l.patron, NORM_WIDTH);
        int y = y2 - desplazamiento(H, l.cuarto);
        line(x1, y, x2, y);
    }
    // The line style outlives the call, so it goes back to solid for the two edges below and for
    // whatever is drawn next.
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    line(x1, y2 - H, x2, y2 - H);
    line(x2, y1, x2, y2);
}

// The total in histogr[256] must not be zero; showHISTOGR checks that first. If levels from n up
// hold pixels, the shares add up to less than 1.
void proporciones(const uint16_t* histogr, int n, float* p) {
    const long double total = histogr[256];
    for (int i = 0; i < n; ++i) p[i] = static_cast<float>(histogr[i] / total);
}

// Frame of the 16-level bar kinds: axes in OSCURO; returns W and H.
struct Marco {
    int x1, y1, x2, y2, W, H;
};

Marco marco_barras(int x1, int y1, int x2, int y2) {
    y1 += 13;
    // The 38 columns cover the left offset of 5 and fifteen gaps of 2, with 3 to spare. A box 229
    // wide gives W = 191 and bars of 11, the last ending at x1 + 211.
    Marco m{x1, y1, x2, y2, x2 - x1 - 38, y2 - y1};
    setcolor(OSCURO);
    line(x1, y1, x1, y2);
    line(x1, y2, x2, y2);
    setcolor(NEGRO);
    return m;
}

void barra_plana(int left, int top, int right, int bottom, int color) {
    setfillstyle(SOLID_FILL, color);
    bar(left, top, right, bottom);
    // Only three sides are outlined, in the colour current at the call; the base has no line of
    // its own.
    line(left, bottom, left, top);
    line(left, top, right, top);
    line(right, top, right, bottom);
}

void tipo0(int x1, int y1, int x2, int y2, const float* p) {
    const Marco m = marco_barras(x1, y1, x2, y2);
    // The integer division comes before the conversion, so that each bar is a whole number of
    // pixels wide.
    const float w = static_cast<float>(m.W / 16);
    const int b = m.y2 - 1;
    for (int i = 0; i < 16; ++i) {
        int16_t left = trunc16(i * (static_cast<long double>(w) + 2.0L) + (m.x1 + 5));
        // A share of 1 rises H - 2 rows. With H = 102, a share of 0.25 puts the top 25 rows above
        // b.
        int16_t top = trunc16(b - (m.H - 2) * static_cast<long double>(p[i]));
        int16_t right = trunc16(left + static_cast<long double>(w));
        barra_plana(left, top, right, b, i);
    }
    rejilla_plana(m.x1, m.y1, m.x2, m.y2, m.H);
}

void tipo4(int x1, int y1, int x2, int y2, const float* p) {
    const Marco m = marco_barras(x1, y1, x2, y2);
    const float w = static_cast<float>(m.W / 16);
    const int b = m.y2 - 1;
    for (int i = 0; i < 16; ++i) {
        // Column i stacks the shares of levels 0 to i, each segment starting where the last one
        // ended. The running height stays a float, so rounding does not build up from segment to
        // segment.
        float s = static_cast<float>(b);
        for (int j = 0; j <= i; ++j) {
            int16_t left = trunc16(i * (static_cast<long double>(w) + 2.0L) + (m.x1 + 5));
            float t = static_cast<float>(s - (m.H - 2) * static_cast<long double>(p[j]));
            int16_t right = trunc16(left + static_cast<long double>(w));
            setfillstyle(SOLID_FILL, j);
            bar(left, trunc16(t), right, trunc16(s));
            line(left, trunc16(s), left, trunc16(t));
            line(left, trunc16(t), right, trunc16(t));
            line(right, trunc16(t), right, trunc16(s));
            s = t;
        }
    }
    rejilla_plana(m.x1, m.y1, m.x2, m.y2, m.H);
}

void tipo6(int x1, int y1, int x2, int y2, const float* p) {
    y1 += 13;
    const int b = y2 - 1;
    const int W = x2 - x1 - 4;
    const int H = b - y1;
    setcolor(OSCURO);
    line(x1, y1, x1, b);
    line(x1, b, x2, b);
    x1 += 2;
    x2 -= 2;
    setcolor(NEGRO);
    const float w = static_cast<float>(W / 256.0L);
    for (int i = 0; i < 256; ++i) {
        // With W below 256 some neighbouring levels share a column, and the later line covers the
        // earlier one up to its own height. W = 225 gives a step of about 0.88, so levels 0 and 1
        // both fall on x1.
        int16_t x = trunc16(x1 + i * static_cast<long double>(w));
        int16_t top = trunc16(b - (H - 2.0L) * p[i]);
        setcolor(i);
        line(x, b, x, top);
    }
    rejilla_plana(x1, y1, x2, y2, H);
}

void tipo7(int x1, int y1, int x2, int y2, const float* p) {
    y1 += 13;
    const int W = x2 - x1 - 4;
    const int H = y2 - y1;
    setcolor(OSCURO);
    line(x1, y1, x1, y2);
    line(x1, y2, x2, y2);
    setcolor(NEGRO);
    x1 += 2;
    x2 -= 2;
    const float w = static_cast<float>(W / 256.0L);
    const int b = y2 - 1;
    for (int i = 0; i < 256; ++i) {
        float s = static_cast<float>(b);
        const int16_t x = trunc16(x1 + i * static_cast<long double>(w));
        // The same running stack as tipo4, but with one bare line a segment and no outline. The
        // 256 columns take 32896 lines in all, zero shares included.
        for (int j = 0; j <= i; ++j) {
            float t = static_cast<float>(s - (H - 2.0L) * p[j]);
            setcolor(j);
            line(x, trunc16(t), x, trunc16(s));
            s = t;
        }
    }
    rejilla_plana(x1, y1, x2, y2, H);
}

// The box of the 3-D bar kinds after the backdrop is drawn.
struct Caja3D {
    int x1, y1, x2, y2, H, d;
    float w;
};

Caja3D fondo_3d(int x1, int y1, int x2, int y2) {
    y1 += 10;
    x2 -= 5;
    x1 += 5;
    y1 += 5;
    y2 -= 5;
    // The 23 spare columns and the seventeenth share of the width leave room for the bar gaps and
    // for the side face of the last bar. A box 229 wide comes here as 219, giving W = 196 and w =
    // 11.
    const int W = x2 - x1 - 23;
    const float w = static_cast<float>(W / 17);
    // The back wall stands w columns to the right of the front and d rows above it; w = 11 gives d
    // = 8.
    const int d = trunc16(w * 3.0L / 4.0L);
    x2 = trunc16(x2 - static_cast<long double>(w));
    y1 += 10;
    const int H = y2 - y1;
    const int16_t wi = trunc16(w);
    const int16_t xa = trunc16(x1 + static_cast<long double>(w));
    const int16_t xb = trunc16(x2 + static_cast<long double>(w));

    setcolor(NEGRO);
    setfillstyle(SOLID_FILL, CLARO);
    bar3d(x1, y1, x2, y2, wi, 1);
    // Each grid line runs along the back wall and then slants down the left wall to the front
    // edge. This must come before the bars, which have to cover it.
    for (const LineaRejilla& l : kRejilla) {
        setlinestyle(USERBIT_LINE, l.patron, NORM_WIDTH);
        int y = y2 - desplazamiento(H, l.cuarto);
        line(xa, y - d, xb, y - d);
        line(xa, y - d, x1, y);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    line(xa, y1 - d, xa, y2 - d);
    line(xa, y2 - d, x1, y2);
    line(xa, y2 - d, xb, y2 - d);
    // The front outline is painted over in the backdrop's fill colour, so that the box looks open
    // while the bars go in; rejilla_3d draws it again in NEGRO.
    setcolor(CLARO);
    myrectangle(x1, y1, x2, y2);
    return Caja3D{x1, y1, x2, y2, H, d, w};
}

void rejilla_3d(const Caja3D& c) {
    // The front grid goes over the finished bars. Its colour is the one the last barra_3d left:
    // both callers end on level 15, so it is NEGRO.
    const int16_t xb = trunc16(c.x2 + static_cast<long double>(c.w));
    for (const LineaRejilla& l : kRejilla) {
        setlinestyle(USERBIT_LINE, l.patron, NORM_WIDTH);
        int y = c.y2 - desplazamiento(c.H, l.cuarto);
        line(c.x1, y, c.x2, y);
        line(c.x2, y, xb, y - c.d);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    line(c.x1, c.y2 - c.H, c.x2, c.y2 - c.H);
    line(c.x2, c.y1, c.x2, c.y2);
    setcolor(NEGRO);
    myrectangle(c.x1, c.y1, c.x2, c.y2);
}

// One 3-D bar: outlined in OSCURO so that its faces can be flood-filled,
// then outlined again in black (white for level 0, which is black itself).
void barra_3d(int nivel, int left, int top, int right, int bottom, int depth, int semilla_top) {
    setfillstyle(SOLID_FILL, nivel == CLARO ? NEGRO : nivel);
    setcolor(OSCURO);
    bar3d(left, top, right, bottom, depth, 1);
    // The first seed lies just above the top edge, in the top face, and the second just right of
    // the front, in the side face. Both fills stop only at OSCURO, so the outline must be drawn in
    // that colour first.
    floodfill(right - 1, semilla_top, OSCURO);
    floodfill(right + 1, top, OSCURO);
    // This level has the backdrop's own colour, so its two faces were first filled with NEGRO and
    // now get their real colour in a second pass.
    if (nivel == CLARO) {
        setfillstyle(SOLID_FILL, nivel);
        floodfill(right - 1, semilla_top, OSCURO);
        floodfill(right + 1, top, OSCURO);
    }
    setcolor(nivel == 0 ? BLANCO : NEGRO);
    // The front is filled again with the style now set; for level CLARO this is what turns it from
    // NEGRO to its own colour.
    bar3d(left, top, right, bottom, depth, 1);
}

void tipo1(int x1, int y1, int x2, int y2, const float* p) {
    const Caja3D c = fondo_3d(x1, y1, x2, y2);
    const int b = c.y2 - 1;
    const int16_t wi = trunc16(c.w);
    for (int i = 0; i < 16; ++i) {
        int16_t left = trunc16(i * (static_cast<long double>(c.w) + 1.0L) + (c.x1 + 5));
        int16_t top = trunc16(b - (c.H - 2) * static_cast<long double>(p[i]));
        // An empty level still gets a bar one row high, so that top and bottom never coincide.
        if (top == b) top = static_cast<int16_t>(b - 1);
        // Bars start every w + 1 columns but span w - 3, which leaves a gap for the side face:
        // with w = 11 they start 12 apart and end 8 columns on.
        int16_t right = trunc16(left + static_cast<long double>(c.w) - 3.0L);
        barra_3d(i, left, top, right, b, wi, top - 1);
    }
    rejilla_3d(c);
}

void tipo5(int x1, int y1, int x2, int y2, const float* p) {
    const Caja3D c = fondo_3d(x1, y1, x2, y2);
    const int b = c.y2 - 1;
    const int16_t wi = trunc16(c.w);
    for (int i = 0; i < 16; ++i) {
        float s = static_cast<float>(b);
        for (int j = 0; j <= i; ++j) {
            int16_t left = trunc16(i * (static_cast<long double>(c.w) + 1.0L) + (c.x1 + 5));
            float t = static_cast<float>(s - (c.H - 2) * static_cast<long double>(p[j]));
            // Segments of one row or less are drawn two rows high. With s = 100 and half a row to
            // add, t goes from 99.5 to 98, and the next segment starts from 100 again.
            if (static_cast<long double>(s) - t <= 1.0L) t = static_cast<float>(s - 2.0L);
            int16_t right = trunc16(left + static_cast<long double>(c.w) - 3.0L);
            barra_3d(j, left, trunc16(t), right, trunc16(s), wi, trunc16(t - 1.0L));
            // A segment raised to two pixels (or exactly two high) leaves
            // the base where it was.
            if (static_cast<long double>(s) - 2.0L != t) s = t;
        }
    }
    rejilla_3d(c);
}

void tarta(int n, int x1, int y1, int x2, int y2, bool ancha, const float* p) {
    y1 += 10;
    x2 -= 5;
    x1 += 5;
    // The wide form, used for 256 levels, gives up 8 more rows at the top and 10 more pixels each
    // way.
    y1 += ancha ? 13 : 5;
    y2 -= 5;
    const int W = x2 - x1 - (ancha ? 10 : 0);
    const int H = y2 - y1 - (ancha ? 10 : 0);
    const int cx = x1 + W / 2, cy = y1 + H / 2;
    const int r = (W < H ? W : H) / 2;
    float a[257];
    angulos(p, n, a);
    setcolor(NEGRO);
    for (int i = 0; i < n; ++i) {
        // Angles are whole degrees here, so a slice running from 10.2 to 10.9 has both ends at 10
        // and is left out.
        if (a[i] == a[i + 1]) continue;
        setfillstyle(SOLID_FILL, i);
        pieslice(cx, cy, trunc16(a[i]), trunc16(a[i + 1]), r);
    }
}

void tarta_3d(int n, int x1, int y1, int x2, int y2, const float* p) {
    y1 += 10;
    const int W = x2 - x1 - 5;
    const int H = y2 - y1 - 10;
    // The centre sits 12 rows low because the layers below climb 13 rows from it.
    const int cx = x1 + W / 2, cy = y1 + H / 2 + 12;
    const int r = (W < H ? W : H) / 2;
    const int ry = trunc16(r / 1.5L);
    float a[257];
    angulos(p, n, a);
    setcolor(NEGRO);
    ellipse(cx, cy, 0, 360, r, ry);
    // The thickness is fourteen ellipses, each one row above the last. The bottom and top layers
    // draw every slice that is not empty; those between draw only slices starting from 180 to 360
    // degrees, the half facing the viewer, and the last level.
    for (int j = 0; j < 14; ++j) {
        const int y = cy - j;
        for (int i = 0; i < n; ++i) {
            setcolor(i);
            setfillstyle(SOLID_FILL, i);
            const bool vacio = a[i] == a[i + 1];
            if (j == 0 || j == 13) {
                setcolor(NEGRO);
                setfillstyle(SOLID_FILL, i);
                if (!vacio) sector(cx, y, trunc16(a[i]), trunc16(a[i + 1]), r, ry);
            } else if (((a[i] >= 180.0f && a[i] <= 360.0f) || i == n - 1) && !vacio) {
                setfillstyle(SOLID_FILL, i);
                sector(cx, y, trunc16(a[i]), trunc16(a[i + 1]), r, ry);
                setcolor(NEGRO);
                // A black arc one degree long at the slice's start, repeated in each layer, builds
                // the upright edge between neighbours on the rim.
                ellipse(cx, y, trunc16(a[i]), trunc16(a[i] + 1.0L), r, ry);
            }
        }
    }
}

}  // namespace

void angulos(const float* p, int n, float* a) {
    a[0] = 0.0f;
    for (int i = 0; i < n; ++i) {
        // The next sum must be formed before a[i] is floored, or the fractions would be lost at
        // every step. Shares of 0.004 run 1.44, 2.88, 4.32 and give 1, 2, 4; floored first they
        // would give 1, 2, 3.
        a[i + 1] = static_cast<float>(p[i] * 360.0L + a[i]);
        a[i] = std::floor(a[i]);
    }
    // The last slice closes the circle, taking whatever rounding or missing shares leave.
    a[n] = 360.0f;
}

// `histogr` needs 257 entries: the counts, then their total. With TIPOVGA 0 only the low four bits
// of a byte count, so entries 16 to 255 come out zero.
void cuantosCOLasm(const uint8_t* pant, uint16_t* histogr, uint16_t numbytes) {
    RelojGuard guard;
    const uint8_t mascara = TIPOVGA == 0 ? 0x0F : 0xFF;
    // Eight bytes a load into four tables, so that runs of equal bytes do
    // not wait on one counter.
    uint32_t parcial[4][256] = {};
    // The product repeats the mask in all eight bytes: 0x0F becomes 0x0F0F0F0F0F0F0F0F.
    const uint64_t mascaras = 0x0101010101010101ull * mascara;
    unsigned k = 0;
    for (; k + 8 <= numbytes; k += 8) {
        uint64_t v;
        // memcpy allows `pant` to have any alignment. The byte order of the load does not matter,
        // since all eight bytes are counted.
        std::memcpy(&v, pant + k, 8);
        v &= mascaras;
        ++parcial[0][v & 0xFF];
        ++parcial[1][(v >> 8) & 0xFF];
        ++parcial[2][(v >> 16) & 0xFF];
        ++parcial[3][(v >> 24) & 0xFF];
        ++parcial[0][(v >> 32) & 0xFF];
        ++parcial[1][(v >> 40) & 0xFF];
        ++parcial[2][(v >> 48) & 0xFF];
        ++parcial[3][v >> 56];
    }
    // The last 0 to 7 bytes, too few for a full load, go one at a time.
    for (; k < numbytes; ++k) ++parcial[0][pant[k] & mascara];
    uint16_t suma = 0;
    for (int i = 0; i < 256; ++i) {
        histogr[i] = static_cast<uint16_t>(parcial[0][i] + parcial[1][i] + parcial[2][i] + parcial[3][i]);
        suma = static_cast<uint16_t>(suma + histogr[i]);
    }
    histogr[256] = suma;
}

// The plain form of the same count. Here a TIPOVGA other than 0 or 1 counts nothing and leaves a
// zero total, while cuantosCOLasm then counts whole bytes.
void cuantosCOL(const uint8_t* pant, uint16_t* histogr, uint16_t numbytes) {
    for (int i = 0; i < 256; ++i) histogr[i] = 0;
    if (TIPOVGA == 1) {
        for (unsigned k = 0; k < numbytes; ++k) ++histogr[pant[k]];
    } else if (TIPOVGA == 0) {
        for (unsigned k = 0; k < numbytes; ++k) ++histogr[pant[k] & 0x0F];
    }
    uint16_t suma = 0;
    for (int i = 0; i < 256; ++i) suma = static_cast<uint16_t>(suma + histogr[i]);
    histogr[256] = suma;
}

void histograma2(imagenes i1, int tipo) {
    // The selection's screen corners become offsets within the picture. The chart takes the
    // picture's own rows, from column 350.
    histograma(i1.buffer, i1.x11 - i1.x1, i1.y11 - i1.y1, i1.x22 - i1.x1, i1.y22 - i1.y1, 350, i1.y1, 570, i1.y2,
               tipo);
}

void histograma(const uint8_t* fuente, int x1, int y1, int x2, int y2, int px1, int py1, int px2, int py2,
                int tipo) {
    RelojGuard guard;
    // With 256 colours the 16-level kinds give way to their 256-level forms; kinds 1 and 5 have
    // none and stay as they are.
    if (TIPOVGA == 1) {
        if (tipo == 0) tipo = 6;
        else if (tipo == 4) tipo = 7;
        else if (tipo == 2) tipo = 8;
        else if (tipo == 3) tipo = 9;
    }
    if (fuente == nullptr) return;
    // Keep the copy inside the picture: a rectangle reaching outside it is
    // cut to the picture, an inverted one is empty.
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 > 320) x2 = 320;
    if (y2 > 200) y2 = 200;
    if (x2 <= x1 || y2 <= y1) return;
    // After the clipping the area is at most 64000, so it fits in 16 bits.
    const uint16_t tam = static_cast<uint16_t>((x2 - x1) * (y2 - y1));
    if (tam == 0) return;
    auto* buffer = static_cast<uint8_t*>(farmalloc(tam));
    if (buffer == nullptr) {
        rechaza_sin_memoria("Error, No hay memoria al reservar en histograma");
        // Graphics mode is closed before printing, so that the message lands on the text screen.
        closegraph();
        std::printf("%s", _("Error, No hay memoria al reservar en histograma\n"));
        std::fflush(stdout);
        std::exit(255);
    }
    const unsigned numbytes = getpant(fuente, x1, y1, x2, y2, buffer);
    uint16_t histogr[257];
    // The count is capped at the buffer's size. If nothing was copied the total is zero, and
    // showHISTOGR draws just the frame and caption.
    cuantosCOLasm(buffer, histogr, static_cast<uint16_t>(numbytes > tam ? tam : numbytes));
    setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    showHISTOGR(px1, py1, px2 + 9, py2, histogr, tipo);
    farfree(buffer);
}

void showHISTOGR(int x1, int y1, int x2, int y2, const uint16_t* histogr, int tipo) {
    // The cursor is not shown again in this function, on any return; that is left to the callers.
    GRaton::OcultaCursor();
    RelojGuard guard;
    setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    if (tipo < 0 || tipo > 9) return;

    uint16_t maximo = 0;
    for (int i = 0; i < 256; ++i)
        if (histogr[i] > maximo) maximo = histogr[i];
    char rotulo[40];
    std::snprintf(rotulo, sizeof rotulo, _("Máx: %u/%u"), static_cast<unsigned>(maximo),
                  static_cast<unsigned>(histogr[256]));

    recuadro2(x1, y1, x2, y2);
    const int n = tipo <= 5 ? 16 : 256;
    float p[256];
    // A zero total has no shares: the frame and the caption alone.
    if (histogr[256] != 0) proporciones(histogr, n, p);
    setcolor(NEGRO);
    myouttextxy(x1 + 5, y1 + 5, rotulo);
    // With a zero total `p` was never filled, so this return has to come before the charts read
    // it.
    if (histogr[256] == 0) return;

    switch (tipo) {
    case 0: tipo0(x1, y1, x2, y2, p); break;
    case 1: tipo1(x1, y1, x2, y2, p); break;
    case 2: tarta(16, x1, y1, x2, y2, false, p); break;
    case 3: tarta_3d(16, x1, y1, x2, y2, p); break;
    case 4: tipo4(x1, y1, x2, y2, p); break;
    case 5: tipo5(x1, y1, x2, y2, p); break;
    case 6: tipo6(x1, y1, x2, y2, p); break;
    case 7: tipo7(x1, y1, x2, y2, p); break;
    case 8: tarta(256, x1, y1, x2, y2, true, p); break;
    case 9: tarta_3d(256, x1, y1, x2, y2, p); break;
    default: break;
    }
}

void punto(int x, int y) {
    RelojGuard guard;
    line(x, 0, x, 480);
    line(0, y, 640, y);
}

void flecha(int x, int y, int longy, int color) {
    RelojGuard guard;
    const int mitad = longy / 2, cuarto = longy / 4;
    // An arrow pointing left, 20 columns wide, its tip halfway down. For longy = 12 the shaft runs
    // from y + 3 to y + 9. The first point is repeated at the end so that drawpoly closes the
    // outline.
    const int puntos[16] = {x,      y + mitad,          x + 10, y,
                            x + 10, y + cuarto,         x + 20, y + cuarto,
                            x + 20, y + cuarto + mitad, x + 10, y + cuarto + mitad,
                            x + 10, y + longy,          x,      y + mitad};
    setfillstyle(SOLID_FILL, color);
    fillpoly(8, puntos);
    setcolor(NEGRO);
    drawpoly(8, puntos);
}

void vaciarhistogr(const uint8_t* pant, int x, int y) {
    GRaton::OcultaCursor();
    if (TIPOVGA == 0 && pant != nullptr) {
        RelojGuard guard;
        uint16_t histogr[257];
        cuantosCOLasm(pant, histogr, kTamImagen);
        for (int i = 0; i < 16; ++i) {
            // Level 0 gets the lowest arrow, at y + 182, and level 15 the highest, at y + 2.
            flecha(x + 320, y + 12 * (15 - i) + 2, 12, i);
            // A level with no pixels skips the scan of all 64000 positions.
            if (histogr[i] == 0) continue;
            for (int col = 319; col >= 0; --col) {
                for (int row = 0; row < 200; ++row) {
                    // Compare as the count does, so that every counted
                    // pixel is repainted.
                    if ((pant[row * 320 + col] & 0x0F) != i) continue;
                    setcolor(i);
                    putpixel(x + col, y + row, i);
                }
            }
        }
    }
    // Runs even when nothing was repainted, to match the OcultaCursor at the top.
    GRaton::MuestraCursor();
}
