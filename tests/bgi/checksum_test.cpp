// Exactness of the curve, slice, flood-fill and line rasterisers: a few
// hundred seeded random calls of each kind, the screen hashed after every
// call. The checksums were taken from the straightforward per-pixel
// rasterisers; faster code paths must reproduce them bit for bit.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "bgi_fixture.h"

using namespace bgitest;

namespace {

// A fixed generator, so the cases are the same on every library.
struct Lcg {
    uint64_t s;
    // The seed goes through one step of the generator first, so neighbouring seeds such as 1000
    // and 1001 start far apart.
    explicit Lcg(uint64_t seed) : s(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the top 31 bits, because the low bits of such a generator repeat after short
        // periods.
        return static_cast<uint32_t>(s >> 33);
    }
    // Both ends are included: in(-2, 2) takes a remainder of 5 and gives -2 to 2. `hi` must not be
    // below `lo`.
    int in(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
    bool one_in(int n) { return next() % static_cast<uint32_t>(n) == 0; }
};

// Takes eight bytes at a time, put together low byte first by shifts, so the byte order of the
// host does not matter. A short last group counts as padded with zeros. The running `h` enters
// each step, so the order of the data matters too.
uint64_t mix(uint64_t h, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i += 8) {
        uint64_t w = 0;
        for (size_t k = 0; k < 8 && i + k < n; ++k) w |= uint64_t{p[i + k]} << (8 * k);
        h = (h ^ w) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h;
}

uint64_t screen_hash(uint64_t h) {
    pc::Vga& v = vga();
    if (v.mode() == pc::VideoMode::Planar640x480) {
        // Four planes of one bit a pixel: 640 / 8 = 80 bytes a row, 480 rows each. The other modes
        // hold one byte a pixel in a single run.
        for (int p = 0; p < 4; ++p) h = mix(h, v.plane(p), 80 * 480);
        return h;
    }
    return mix(h, v.linear(), static_cast<size_t>(v.width()) * static_cast<size_t>(v.height()));
}

// Angles near the axes and the diagonals, where rounding decides.
int angle(Lcg& g) {
    // One case in six falls within two degrees of an axis, one within a degree of a diagonal, one
    // may lie more than two turns away, and half are plain angles from 0 to 360.
    switch (g.in(0, 5)) {
        case 0: return g.in(-2, 2) + 90 * g.in(-4, 4);
        case 1: return g.in(-1, 1) + 45 + 90 * g.in(-4, 4);
        case 2: return g.in(-800, 800);
        default: return g.in(0, 360);
    }
}

// Mostly ordinary sizes; one in eight is 0 to 3, and one in eight runs from half the extent to
// four times it. For w = 640 these are 4 to 213, 0 to 3 and 320 to 2560.
int radius(Lcg& g, int w) {
    switch (g.in(0, 7)) {
        case 0: return g.in(0, 3);
        case 1: return g.in(w / 2, 4 * w);
        default: return g.in(4, w / 3);
    }
}

// Fill patterns 0 to 11 are the built-in ones, which leaves out the user-defined 12. The random
// 16-bit line pattern matters only for line style 4, the user-defined one, but it is drawn from
// the generator each time.
void style(Lcg& g, int maxc) {
    setcolor(g.in(0, maxc));
    setfillstyle(g.one_in(3) ? g.in(0, 11) : SOLID_FILL, g.in(0, maxc));
    setlinestyle(g.one_in(4) ? g.in(0, 4) : SOLID_LINE, g.next() & 0xFFFF, g.one_in(4) ? THICK_WIDTH : NORM_WIDTH);
}

using Case = std::function<void(Lcg&, int w, int h, int maxc)>;

// A kind of drawing call. Every draw takes its numbers from the one generator, so adding, dropping
// or moving a use of `g` changes the later cases of the group and with them its checksum.
struct Group {
    const char* name;
    int calls;
    Case draw;
};

// The position of a group in this table is part of its seed, so new groups belong at the end.
const Group kGroups[] = {
    {"slices", 400,
     [](Lcg& g, int w, int h, int maxc) {
         style(g, maxc);
         // Centres may lie up to a quarter of the screen beyond any edge, to exercise clipping.
         const int cx = g.in(-w / 4, w + w / 4), cy = g.in(-h / 4, h + h / 4);
         // One time in five the slice spans only 0 to 2 degrees, so empty and sliver slices turn
         // up too.
         const int a = angle(g), b = g.one_in(5) ? a + g.in(0, 2) : angle(g);
         switch (g.in(0, 3)) {
             case 0: pieslice(cx, cy, a, b, radius(g, w)); break;
             case 1: fillellipse(cx, cy, radius(g, w), radius(g, h)); break;
             default: sector(cx, cy, a, b, radius(g, w), radius(g, h)); break;
         }
     }},
    {"arcs", 400,
     [](Lcg& g, int w, int h, int maxc) {
         style(g, maxc);
         const int cx = g.in(-w / 4, w + w / 4), cy = g.in(-h / 4, h + h / 4);
         const int a = angle(g), b = g.one_in(4) ? a + g.in(0, 2) : angle(g);
         switch (g.in(0, 2)) {
             case 0: circle(cx, cy, radius(g, w)); break;
             case 1: arc(cx, cy, a, b, radius(g, w)); break;
             default: ellipse(cx, cy, a, b, radius(g, w), radius(g, h)); break;
         }
     }},
    // A layered pie of many thin slices with one-degree ticks, as the
    // charts draw them.
    {"pies", 40,
     [](Lcg& g, int w, int h, int maxc) {
         const int cx = g.in(0, w), cy = g.in(0, h), rx = g.in(5, w / 3), ry = g.in(3, h / 3);
         const int n = g.in(2, 64);
         int a = 0;
         for (int i = 0; i < n && a < 360; ++i) {
             // The last slice closes the circle whatever is left; the others advance 0 to 20
             // degrees, so some are empty. The loop also ends early once 360 is reached.
             const int b = i == n - 1 ? 360 : std::min(360, a + g.in(0, 20));
             setfillstyle(SOLID_FILL, i & maxc);
             setcolor(g.one_in(2) ? 0 : i & maxc);
             // The centre moves up by 0, 1 or 2 pixels in turn, which lays the slices over one
             // another.
             sector(cx, cy - i % 3, a, b, rx, ry);
             setcolor(0);
             ellipse(cx, cy - i % 3, a, a + 1, rx, ry);
             a = b;
         }
     }},
    {"floods", 150,
     [](Lcg& g, int w, int h, int maxc) {
         style(g, maxc);
         const int border = g.in(0, maxc);
         setcolor(border);
         // Replaces the style chosen above: the outlines must be unbroken to hold the fill, though
         // one in five is thick.
         setlinestyle(SOLID_LINE, 0, g.one_in(5) ? THICK_WIDTH : NORM_WIDTH);
         for (int k = g.in(0, 3); k > 0; --k) {
             const int x = g.in(-20, w + 20), y = g.in(-20, h + 20);
             switch (g.in(0, 3)) {
                 case 0: rectangle(x, y, x + g.in(-w / 2, w / 2), y + g.in(-h / 2, h / 2)); break;
                 case 1: circle(x, y, g.in(0, w / 3)); break;
                 case 2: pieslice(x, y, angle(g), angle(g), g.in(0, w / 3)); break;
                 default: line(x, y, g.in(-20, w + 20), g.in(-20, h + 20)); break;
             }
         }
         setfillstyle(g.one_in(3) ? g.in(0, 11) : SOLID_FILL, g.in(0, maxc));
         // The seed may fall just off the screen. One time in six the border colour is drawn anew,
         // so the fill may run straight through the outlines.
         floodfill(g.in(-2, w + 1), g.in(-2, h + 1), g.one_in(6) ? g.in(0, maxc) : border);
     }},
    {"lines", 600,
     [](Lcg& g, int w, int h, int maxc) {
         style(g, maxc);
         const int x = g.in(-w / 4, w + w / 4), y = g.in(-h / 4, h + h / 4);
         switch (g.in(0, 5)) {
             // Vertical, horizontal and very short lines have cases of their own, as random end
             // points would seldom give them.
             case 0: line(x, y, x, g.in(-h / 4, h + h / 4)); break;
             case 1: line(x, y, g.in(-w / 4, w + w / 4), y); break;
             case 2: line(x, y, x + g.in(-3, 3), y + g.in(-3, 3)); break;
             case 3: bar(x, y, g.in(-w / 4, w + w / 4), g.in(-h / 4, h + h / 4)); break;
             case 4: bar3d(x, y, x + g.in(-60, 60), y + g.in(-60, 60), g.in(0, 20), g.in(0, 1)); break;
             default: line(x, y, g.in(-w / 4, w + w / 4), g.in(-h / 4, h + h / 4)); break;
         }
     }},
};

// The final hash of one group on one driver; the group is found by its name.
struct Expected {
    Drv drv;
    const char* group;
    uint64_t hash;
};

// clang-format off
const Expected kExpected[] = {
    {Drv::Vga16, "slices", 0xBD1DB1A4D71E0A41ull},
    {Drv::Vga16, "arcs", 0xC12D4173EB49840Aull},
    {Drv::Vga16, "pies", 0x8BC6A2A6BBA48CA3ull},
    {Drv::Vga16, "floods", 0x60F782450E09CBE3ull},
    {Drv::Vga16, "lines", 0x476F5A98737AE338ull},
    {Drv::Svga256, "slices", 0xD602B8154E57BED5ull},
    {Drv::Svga256, "arcs", 0x3B66DB29D4A36219ull},
    {Drv::Svga256, "pies", 0x362AC363B0951765ull},
    {Drv::Svga256, "floods", 0x519597EC644C0408ull},
    {Drv::Svga256, "lines", 0x86CA24FEEFD9B4F8ull},
    {Drv::Svga320, "slices", 0x7342E94C8DAC4D7Full},
    {Drv::Svga320, "arcs", 0x094F0438B2572B2Eull},
    {Drv::Svga320, "pies", 0xB665BD6CE4A07CE1ull},
    {Drv::Svga320, "floods", 0x76247F4B78CB6FCCull},
    {Drv::Svga320, "lines", 0x4687531D68B381C0ull},
};
// clang-format on

}  // namespace

TEST(BgiChecksums, RandomCallsDrawExactlyThePinnedPixels) {
    for (const Expected& e : kExpected) {
        const Group* grp = nullptr;
        for (const Group& gr : kGroups)
            if (std::string(gr.name) == e.group) grp = &gr;
        // Stops at a name missing from kGroups, before the pointer is used for the seed and the
        // drawing.
        ASSERT_NE(grp, nullptr);
        // Starts on a fresh machine, so no row of the table depends on the one before.
        ASSERT_EQ(start(e.drv), grOk);
        // Driver number times 1000 plus the group's position: Svga256 is 1 and \"pies\" is 2, so
        // the seed is 1002.
        Lcg g(static_cast<uint64_t>(e.drv) * 1000 + static_cast<uint64_t>(grp - kGroups));
        const int w = getmaxx() + 1, h = getmaxy() + 1, maxc = getmaxcolor();
        uint64_t hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < grp->calls; ++i) {
            // Now and then a clean screen, so that later calls are not all
            // hidden under earlier ones.
            if (i % 25 == 0) cleardevice();
            grp->draw(g, w, h, maxc);
            // Chained after each call, so a wrong pixel still counts when later drawing covers it.
            hash = screen_hash(hash);
        }
        char got[32];
        std::snprintf(got, sizeof got, "0x%016llX", static_cast<unsigned long long>(hash));
        // The message shows the hash in the form the table uses, and the remaining rows still run.
        EXPECT_EQ(hash, e.hash) << drv_name(e.drv) << " " << e.group << ": got " << got;
    }
}
