// Flood fill: the 4-connected area around a seed, bounded by one colour.
//
// The area is found first, on a private map of the screen rows it touches,
// and painted afterwards; so a fill pattern that contains the border colour,
// or a fill colour equal to what is there, cannot mislead the search.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"

namespace bgi {
namespace {

enum : uint8_t { kOpen = 0, kBorder = 1, kTaken = 2 };

// Rows are read in blocks as the search reaches them: the areas the
// charts fill are small, the rows wide.
constexpr int kBlock = 64;

struct FillMap {
    int width = 0, height = 0, blocks = 0;
    std::vector<uint8_t> cells;
    std::vector<uint8_t> loaded;   // by row and block
    std::vector<int> touched;
    uint8_t px[kBlock];

    void begin(int w, int h) {
        if (w != width || h != height) {
            width = w;
            height = h;
            blocks = (w + kBlock - 1) / kBlock;
            cells.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            loaded.assign(static_cast<size_t>(h) * static_cast<size_t>(blocks), 0);
            touched.clear();
        }
        for (int i : touched) loaded[static_cast<size_t>(i)] = 0;
        touched.clear();
    }

    uint8_t* line(int y) { return cells.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }

    // Makes columns x0..x1 of row y readable in line(y).
    void ensure(const pc::Vga& v, int y, int x0, int x1, uint8_t border) {
        for (int b = x0 / kBlock; b <= x1 / kBlock; ++b) {
            const int i = y * blocks + b;
            if (loaded[static_cast<size_t>(i)]) continue;
            loaded[static_cast<size_t>(i)] = 1;
            touched.push_back(i);
            const int x = b * kBlock, n = std::min(kBlock, width - x);
            read_pixels(v, y, x, n, px);
            uint8_t* c = line(y) + x;
            for (int k = 0; k < n; ++k) c[k] = px[k] == border ? kBorder : kOpen;
        }
    }
};

FillMap& fill_map() {
    static FillMap m;
    return m;
}

// First index in [i, end] whose cell is (open == true: open, else not
// open), or end + 1; eight cells at a time where it can.
int scan(const uint8_t* c, int i, int end, bool open) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    while (i + 8 <= end + 1) {
        uint64_t w;
        std::memcpy(&w, c + i, 8);
        const bool any_open = ((w - kOnes) & ~w & kHigh) != 0;
        if (open ? !any_open : w == 0) i += 8;
        else break;
    }
    while (i <= end && (c[i] == kOpen) != open) ++i;
    return i;
}

struct Span {
    int y, x0, x1;
};

}  // namespace
}  // namespace bgi

void floodfill(int x, int y, int border) {
    pc::Vga* v = bgi::surface();
    if (v == nullptr) return;
    const bgi::State& s = bgi::state();
    const int w = s.width, h = s.height;
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const uint8_t b = bgi::colour_of(border);
    bgi::FillMap& m = bgi::fill_map();
    m.begin(w, h);
    m.ensure(*v, y, x, x, b);
    if (m.line(y)[x] != bgi::kOpen) return;

    std::vector<bgi::Span> found;
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        uint8_t* c = m.line(sy);
        if (c[sx] != bgi::kOpen) continue;
        int l = sx;
        for (;;) {
            const int start = l / bgi::kBlock * bgi::kBlock;
            while (l > start && c[l - 1] == bgi::kOpen) --l;
            if (l == 0 || l > start) break;
            m.ensure(*v, sy, l - 1, l - 1, b);
            if (c[l - 1] != bgi::kOpen) break;
            --l;
        }
        int r = sx;
        for (;;) {
            const int end = std::min(w, (r / bgi::kBlock + 1) * bgi::kBlock) - 1;
            const int i = bgi::scan(c, r, end, false);
            if (i <= end || end == w - 1) {
                r = i - 1;
                break;
            }
            m.ensure(*v, sy, end + 1, end + 1, b);
            r = end + 1;
        }
        std::memset(c + l, bgi::kTaken, static_cast<size_t>(r - l + 1));
        found.push_back({sy, l, r});
        // One seed for each open run above and below the span.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            m.ensure(*v, ny, l, r, b);
            const uint8_t* n = m.line(ny);
            int i = l;
            while (i <= r) {
                i = bgi::scan(n, i, r, true);
                if (i > r) break;
                seeds.push_back({i, ny});
                i = bgi::scan(n, i, r, false);
            }
        }
    }
    for (const auto& sp : found) bgi::fill_row(*v, sp.x0, sp.x1, sp.y);
}
