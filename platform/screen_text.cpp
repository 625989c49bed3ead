#include "platform/screen_text.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "platform/bgi_internal.h"
#include "platform/font8x8.h"
#include "platform/vga.h"

namespace pc {

namespace {

uint64_t cell_of(const uint8_t rows[8]) {
    uint64_t m = 0;
    for (int r = 0; r < 8; ++r) m = (m << 8) | rows[r];
    return m;
}

// Whether the cell at (x, y) holds a character of pixel value c.
bool character_at(const uint8_t* px, int width, int x, int y, uint8_t c) {
    static const std::unordered_set<uint64_t> glyphs = [] {
        std::unordered_set<uint64_t> g;
        for (const auto& rows : kFont8x8)
            if (cell_of(rows) != 0) g.insert(cell_of(rows));
        return g;
    }();
    if (x < 0 || x + 8 > width) return false;
    uint8_t rows[8] = {};
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            if (px[static_cast<size_t>((y + r) * width + x + b)] == c) rows[r] |= static_cast<uint8_t>(0x80 >> b);
    return glyphs.count(cell_of(rows)) != 0;
}

uint64_t load8(const uint8_t* p) {
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

// 0x80 in each byte of v that is 0, nothing elsewhere.
uint64_t zero_bytes(uint64_t v) {
    constexpr uint64_t k7f = 0x7F7F7F7F7F7F7F7Full;
    return ~(((v & k7f) + k7f) | v | k7f);
}

}  // namespace

std::vector<TextBox> find_text(const Vga& vga, const std::string& text) {
    std::vector<TextBox> found;
    const int width = vga.width(), height = vga.height();
    const uint8_t* px = vga.linear();
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return found;
    const std::string trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const std::vector<uint8_t> codes = bgi::to_cp437(trimmed.c_str());
    const int w = 8 * static_cast<int>(codes.size());
    if (w > width || height < 8) return found;

    // Offsets in the screen of the pixels the text sets and of those it
    // leaves. Three tell most places apart at a glance: the first set one,
    // the last set one of its row, the unset one nearest to it.
    std::vector<int> lit, unlit;
    for (int r = 0; r < 8; ++r)
        for (int dx = 0; dx < w; ++dx) {
            const bool on = (kFont8x8[codes[static_cast<size_t>(dx / 8)]][r] & (0x80 >> (dx % 8))) != 0;
            (on ? lit : unlit).push_back(r * width + dx);
        }
    // Nothing but blanks or solid blocks: nothing to tell it by.
    if (lit.empty() || unlit.empty()) return found;
    const int probe = lit.front();
    int contrast = unlit.front(), also = probe, best = 1 << 30;
    for (int o : unlit) {
        const int dy = o / width - probe / width, dx = o % width - probe % width;
        if (dy * dy * 64 + dx * dx < best) {
            best = dy * dy * 64 + dx * dx;
            contrast = o;
        }
    }
    for (int o : lit)
        if (o / width == probe / width) also = o;   // the last set one of its row

    const int last = width - w;
    for (int y = 0; y + 8 <= height; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x <= last; ++x) {
            // Eight places a step while none has the probe's pixel value in
            // the other set pixel and not in the unset one beside it.
            while (x + 8 <= last + 1) {
                const uint64_t p = load8(row + probe + x);
                if ((zero_bytes(p ^ load8(row + also + x)) & ~zero_bytes(p ^ load8(row + contrast + x))) != 0) break;
                x += 8;
            }
            if (x > last) break;
            if (row[probe + x] != row[also + x] || row[probe + x] == row[contrast + x]) continue;
            const uint8_t* at = row + x;
            const uint8_t c = at[probe];
            bool same = true;
            for (size_t i = 0; same && i < lit.size(); ++i) same = at[lit[i]] == c;
            for (size_t i = 0; same && i < unlit.size(); ++i) same = at[unlit[i]] != c;
            if (same && !character_at(px, width, x - 8, y, c) && !character_at(px, width, x + w, y, c))
                found.push_back({x, y, w});
        }
    }
    return found;
}

}  // namespace pc
