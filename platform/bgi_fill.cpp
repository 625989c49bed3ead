// Flood fill: the 4-connected area around a seed, bounded by one colour.
//
// The area is found first, on a private map of the screen rows it touches,
// and painted afterwards; so a fill pattern that contains the border colour,
// or a fill colour equal to what is there, cannot mislead the search.
#include <cstring>
#include <vector>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"

namespace bgi {
namespace {

enum : uint8_t { kOpen = 0, kBorder = 1, kTaken = 2 };

struct FillMap {
    int width = 0, height = 0;
    std::vector<uint8_t> cells;
    std::vector<uint8_t> loaded;
    std::vector<int> touched;
    std::vector<uint8_t> row;

    void begin(int w, int h) {
        if (w != width || h != height) {
            width = w;
            height = h;
            cells.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            loaded.assign(static_cast<size_t>(h), 0);
            row.assign(static_cast<size_t>(w), 0);
        }
        for (int y : touched) loaded[static_cast<size_t>(y)] = 0;
        touched.clear();
    }

    uint8_t* line(const pc::Vga& v, int y, uint8_t border) {
        uint8_t* c = cells.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (!loaded[static_cast<size_t>(y)]) {
            loaded[static_cast<size_t>(y)] = 1;
            touched.push_back(y);
            read_row(v, y, row.data());
            for (int x = 0; x < width; ++x) c[x] = row[static_cast<size_t>(x)] == border ? kBorder : kOpen;
        }
        return c;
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
    if (m.line(*v, y, b)[x] != bgi::kOpen) return;

    std::vector<bgi::Span> found;
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        uint8_t* c = m.line(*v, sy, b);
        if (c[sx] != bgi::kOpen) continue;
        int l = sx;
        while (l > 0 && c[l - 1] == bgi::kOpen) --l;
        const int r = bgi::scan(c, sx, w - 1, false) - 1;
        std::memset(c + l, bgi::kTaken, static_cast<size_t>(r - l + 1));
        found.push_back({sy, l, r});
        // One seed for each open run above and below the span.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) continue;
            const uint8_t* n = m.line(*v, ny, b);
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
