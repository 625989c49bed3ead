// Looks at the emulated screen and speaker: frames, rectangles of pixel
// values, the box of what changed, the beeps, and a busy background that
// shows any misplaced restore.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/bgi.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "screen/graficos.h"

namespace prueba {

inline pc::Frame pantalla() { return pc::machine().frame(); }
inline pc::Vga& vga() { return pc::machine().vga(); }

// Pixel values of a rectangle of the screen, row by row.
inline std::vector<unsigned> captura(int x1, int y1, int x2, int y2) {
    std::vector<unsigned> v;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) v.push_back(getpixel(x, y));
    return v;
}

// Bounding box of the pixels that differ between two frames of one size
// (x2 < 0 when none).
struct Caja {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool operator==(const Caja&) const = default;
};
inline Caja cambios(const pc::Frame& a, const pc::Frame& b) {
    Caja c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            if (a.pixels[i] == b.pixels[i]) continue;
            c.x1 = std::min(c.x1, x);
            c.y1 = std::min(c.y1, y);
            c.x2 = std::max(c.x2, x);
            c.y2 = std::max(c.y2, y);
        }
    return c;
}
inline std::ostream& operator<<(std::ostream& o, const Caja& c) {
    return o << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")";
}

// The warning beeps (220 Hz) the speaker has sounded on this machine.
inline int pitidos() {
    int n = 0;
    for (const auto& e : pc::machine().speaker().events()) n += e.hz == 220;
    return n;
}

// Stripes of uneven width and diagonals in many colours: a strip put back
// one column off, or not at all, changes the picture.
inline void fondo_variado() {
    for (int i = 0; i * 7 < 640; ++i) {
        setfillstyle(SOLID_FILL, (i * 5 + 1) % COLORES);
        bar(i * 7, 0, i * 7 + 6, 479);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    for (int i = 0; i < 90; ++i) {
        setcolor((i * 3 + 2) % COLORES);
        line(i * 13 - 480, 0, i * 13, 479);
    }
}

}  // namespace prueba
