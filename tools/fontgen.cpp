// Build-time font generator.
//
//   fontgen <console.psf[.gz]> <font.jhf> <out font8x8.cpp> <out strokefont.cpp>
//
// The 8 x 8 set: the 256 glyphs of code page 437 in code order, looked up
// by Unicode in the console font's table (PSF 1 or 2). The stroked font:
// the printable ASCII glyphs of a Hershey .jhf file, plus the accented
// letters of code page 437 composed from a base letter and an accent.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Code page 437 -> Unicode.
// clang-format off
const uint16_t kCp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// Other names some console fonts give the same shapes.
const std::pair<uint16_t, uint16_t> kAliases[] = {
    {0x25BA, 0x25B6}, {0x25BA, 0x25B8}, {0x25C4, 0x25C0}, {0x25C4, 0x25C2}, {0x2219, 0x00B7}, {0x00DF, 0x03B2},
    {0x00B5, 0x03BC}, {0x03A9, 0x2126}, {0x2302, 0x25B3},
};

// A visible box for glyphs the console font lacks.
const uint8_t kMissingGlyph[8] = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};

// Our own drawings of shapes console fonts often lack, or only stand in for
// with another shape (the up and down arrows for the triangles): used
// unless the font lists a glyph of its own first.
const std::pair<uint32_t, std::array<uint8_t, 8>> kOwnGlyphs[] = {
    {0x25B2, {0x00, 0x18, 0x18, 0x3C, 0x3C, 0x7E, 0x7E, 0x00}},   // black up-pointing triangle
    {0x25BC, {0x00, 0x7E, 0x7E, 0x3C, 0x3C, 0x18, 0x18, 0x00}},   // black down-pointing triangle
    {0x20A7, {0xF0, 0x88, 0x88, 0xF4, 0x8E, 0x84, 0x84, 0x83}},   // peseta sign
    {0x2310, {0x00, 0x00, 0x00, 0x7E, 0x60, 0x60, 0x00, 0x00}},   // reversed not sign
    {0x221E, {0x00, 0x00, 0x66, 0x99, 0x99, 0x66, 0x00, 0x00}},   // infinity
    {0x2229, {0x00, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00}},   // intersection
    {0x2261, {0x00, 0x7E, 0x00, 0x7E, 0x00, 0x7E, 0x00, 0x00}},   // identical to
};

bool fail(const std::string& msg) {
    std::fprintf(stderr, "fontgen: %s\n", msg.c_str());
    return false;
}

bool read_gz(const char* path, std::vector<uint8_t>* out) {
    gzFile f = gzopen(path, "rb");
    if (!f) return fail(std::string("cannot open ") + path);
    uint8_t buf[16384];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out->insert(out->end(), buf, buf + n);
    const bool ok = n == 0;
    gzclose(f);
    if (!ok) return fail(std::string("cannot read ") + path);
    return true;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t{d[at]} | (uint32_t{d[at + 1]} << 8) | (uint32_t{d[at + 2]} << 16) | (uint32_t{d[at + 3]} << 24);
}

// Decodes one UTF-8 character of the PSF2 table; returns false on a bad one.
bool utf8_next(const std::vector<uint8_t>& d, size_t* at, size_t end, uint32_t* cp) {
    const uint8_t b = d[*at];
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || *at + static_cast<size_t>(extra) >= end) return false;
    uint32_t v = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t c = d[*at + static_cast<size_t>(k)];
        if ((c & 0xC0) != 0x80) return false;
        v = (v << 6) | (c & 0x3Fu);
    }
    *at += static_cast<size_t>(extra) + 1;
    *cp = v;
    return true;
}

// Glyph rows of the console font by Unicode scalar.
bool load_psf(const char* path, std::map<uint32_t, std::vector<uint8_t>>* by_unicode,
              std::set<uint32_t>* listed_first) {
    // A glyph that lists a code point first is drawn for it; one that lists
    // it further down only stands in for it when no glyph lists it first.
    std::map<uint32_t, size_t> rank;
    auto offer = [&](uint32_t cp, size_t position, std::vector<uint8_t> rows) {
        auto it = rank.find(cp);
        if (it != rank.end() && it->second <= position) return;
        rank[cp] = position;
        if (position == 0) listed_first->insert(cp);
        (*by_unicode)[cp] = std::move(rows);
    };
    std::vector<uint8_t> d;
    if (!read_gz(path, &d)) return false;
    size_t glyphs = 0, charsize = 0, height = 0, width = 0, data = 0;
    bool has_table = false, psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        glyphs = (d[2] & 1) ? 512 : 256;
        charsize = d[3];
        height = charsize;
        width = 8;
        has_table = (d[2] & 6) != 0;
        data = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
        psf2 = true;
        data = le32(d, 8);
        has_table = (le32(d, 12) & 1) != 0;
        glyphs = le32(d, 16);
        charsize = le32(d, 20);
        height = le32(d, 24);
        width = le32(d, 28);
    } else {
        return fail(std::string(path) + " is not a PSF font");
    }
    if (height != 8 || width == 0 || width > 8 || charsize < 8) return fail("the console font must be 8 x 8");
    if (!has_table) return fail("the console font has no Unicode table");
    const size_t table = data + glyphs * charsize;
    if (table > d.size() || glyphs == 0) return fail("truncated console font");
    auto rows = [&](size_t g) { return std::vector<uint8_t>(d.begin() + static_cast<long>(data + g * charsize),
                                                            d.begin() + static_cast<long>(data + g * charsize + 8)); };
    size_t at = table;
    for (size_t g = 0; g < glyphs && at < d.size(); ++g) {
        bool in_sequence = false;
        size_t position = 0;
        if (!psf2) {
            while (at + 1 < d.size()) {
                const uint32_t v = uint32_t{d[at]} | (uint32_t{d[at + 1]} << 8);
                at += 2;
                if (v == 0xFFFF) break;
                if (v == 0xFFFE) in_sequence = true;
                else if (!in_sequence) offer(v, position++, rows(g));
            }
        } else {
            while (at < d.size()) {
                if (d[at] == 0xFF) { ++at; break; }
                if (d[at] == 0xFE) { in_sequence = true; ++at; continue; }
                uint32_t cp = 0;
                if (!utf8_next(d, &at, d.size(), &cp)) { ++at; continue; }
                if (!in_sequence) offer(cp, position++, rows(g));
            }
        }
    }
    return true;
}

struct Pt {
    int x, y;
    bool draw;
};
struct Glyph {
    int left = 0, right = 0;
    std::vector<Pt> pts;
    bool present = false;
};

bool load_jhf(const char* path, std::vector<Glyph>* out) {
    std::ifstream in(path);
    if (!in) return fail(std::string("cannot open ") + path);
    std::string all, line;
    std::vector<std::string> records;
    // A record may continue on the following lines; the vertex count says
    // how long it is.
    std::string pending;
    size_t need = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (pending.empty()) {
            if (line.size() < 8) continue;
            const int count = std::atoi(line.substr(5, 3).c_str());
            if (count <= 0) continue;
            need = 8 + 2 * static_cast<size_t>(count);
        }
        pending += line;
        if (pending.size() >= need) {
            records.push_back(pending.substr(0, need));
            pending.clear();
        }
    }
    for (const auto& r : records) {
        Glyph g;
        g.left = r[8] - 'R';
        g.right = r[9] - 'R';
        g.present = true;
        bool pen_up = true;
        for (size_t i = 10; i + 1 < r.size(); i += 2) {
            if (r[i] == ' ' && r[i + 1] == 'R') { pen_up = true; continue; }
            g.pts.push_back({r[i] - 'R', r[i + 1] - 'R', !pen_up});
            pen_up = false;
        }
        out->push_back(g);
    }
    if (out->size() < 95) return fail(std::string(path) + " has fewer than the 95 printable glyphs");
    return true;
}

enum class Accent { Acute, Grave, Circumflex, Diaeresis, Tilde, Ring, Cedilla };

void bbox(const Glyph& g, int* minx, int* maxx, int* miny, int* maxy) {
    *minx = *miny = 1000;
    *maxx = *maxy = -1000;
    for (const auto& p : g.pts) {
        *minx = std::min(*minx, p.x);
        *maxx = std::max(*maxx, p.x);
        *miny = std::min(*miny, p.y);
        *maxy = std::max(*maxy, p.y);
    }
    if (g.pts.empty()) *minx = *maxx = *miny = *maxy = 0;
}

// An i without its dot: drop strokes that lie wholly above the x-height.
Glyph dotless(const Glyph& g) {
    Glyph out = g;
    out.pts.clear();
    size_t i = 0;
    while (i < g.pts.size()) {
        size_t j = i + 1;
        while (j < g.pts.size() && g.pts[j].draw) ++j;
        bool above = true;
        for (size_t k = i; k < j; ++k) above = above && g.pts[k].y < -6;
        if (!above) out.pts.insert(out.pts.end(), g.pts.begin() + static_cast<long>(i), g.pts.begin() + static_cast<long>(j));
        i = j;
    }
    return out;
}

void add_stroke(Glyph* g, std::initializer_list<std::pair<int, int>> pts) {
    bool first = true;
    for (const auto& [x, y] : pts) {
        g->pts.push_back({x, y, !first});
        first = false;
    }
}

Glyph compose(const Glyph& base_in, Accent a, bool upper, bool no_dot) {
    Glyph g = no_dot ? dotless(base_in) : base_in;
    int minx, maxx, miny, maxy;
    bbox(g, &minx, &maxx, &miny, &maxy);
    const int cx = (minx + maxx) / 2;
    const int t = upper ? -19 : -14;   // top of the accent, clear of the letter
    switch (a) {
        case Accent::Acute: add_stroke(&g, {{cx - 1, t + 4}, {cx + 2, t}}); break;
        case Accent::Grave: add_stroke(&g, {{cx - 2, t}, {cx + 1, t + 4}}); break;
        case Accent::Circumflex: add_stroke(&g, {{cx - 3, t + 3}, {cx, t}, {cx + 3, t + 3}}); break;
        case Accent::Diaeresis:
            add_stroke(&g, {{cx - 3, t + 2}, {cx - 3, t + 3}});
            add_stroke(&g, {{cx + 3, t + 2}, {cx + 3, t + 3}});
            break;
        case Accent::Tilde: add_stroke(&g, {{cx - 4, t + 3}, {cx - 2, t + 1}, {cx + 1, t + 3}, {cx + 4, t + 1}}); break;
        case Accent::Ring: add_stroke(&g, {{cx, t - 1}, {cx + 2, t + 1}, {cx, t + 3}, {cx - 2, t + 1}, {cx, t - 1}}); break;
        case Accent::Cedilla: add_stroke(&g, {{cx, 9}, {cx, 11}, {cx + 2, 12}, {cx, 14}, {cx - 2, 14}}); break;
    }
    return g;
}

// Turned upside down and hung from the x-height: the Spanish opening marks.
Glyph turned(const Glyph& base) {
    Glyph g = base;
    int minx, maxx, miny, maxy;
    bbox(base, &minx, &maxx, &miny, &maxy);
    for (auto& p : g.pts) {
        p.x = minx + maxx - p.x;
        p.y = maxy - p.y - 5;
    }
    return g;
}

// Raised, smaller and underlined: the ordinal indicators.
Glyph ordinal(const Glyph& base) {
    Glyph g = base;
    int minx, maxx, miny, maxy;
    bbox(base, &minx, &maxx, &miny, &maxy);
    const int cx = (minx + maxx) / 2;
    for (auto& p : g.pts) {
        p.x = cx + (p.x - cx) * 6 / 10;
        p.y = -12 + (p.y + 5) * 6 / 10;
    }
    add_stroke(&g, {{cx + (minx - cx) * 6 / 10, -1}, {cx + (maxx - cx) * 6 / 10, -1}});
    return g;
}

Glyph degree(const Glyph& space_like) {
    Glyph g;
    g.left = space_like.left / 2 - 3;
    g.right = -g.left;
    add_stroke(&g, {{-1, -12}, {1, -12}, {2, -11}, {2, -9}, {1, -8}, {-1, -8}, {-2, -9}, {-2, -11}, {-1, -12}});
    g.present = true;
    return g;
}

bool write_font8x8(const char* path, const std::map<uint32_t, std::vector<uint8_t>>& by_unicode,
                   const std::set<uint32_t>& listed_first, int* missing) {
    std::ofstream out(path);
    if (!out) return fail(std::string("cannot write ") + path);
    out << "// Generated by tools/fontgen from the console font. Do not edit.\n"
           "#include \"platform/font8x8.h\"\n\nnamespace pc {\nconst uint8_t kFont8x8[256][8] = {\n";
    *missing = 0;
    for (int c = 0; c < 256; ++c) {
        const uint8_t* rows = kMissingGlyph;
        static const uint8_t blank[8] = {};
        auto it = by_unicode.find(kCp437[c]);
        for (const auto& [u, alt] : kAliases)
            if (it == by_unicode.end() && u == kCp437[c]) it = by_unicode.find(alt);
        if (c == 0 || c == 0x20) rows = blank;
        else if (it != by_unicode.end()) rows = it->second.data();
        else if (c == 0xFF) rows = blank;   // no-break space
        else ++*missing;
        for (const auto& [u, own] : kOwnGlyphs)
            if (u == kCp437[c] && listed_first.count(u) == 0) {
                if (rows == kMissingGlyph) --*missing;
                rows = own.data();
            }
        out << "    {";
        for (int r = 0; r < 8; ++r) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", rows[r]);
            out << buf << (r < 7 ? ", " : "");
        }
        out << "},\n";
    }
    out << "};\n}  // namespace pc\n";
    return static_cast<bool>(out);
}

bool write_strokes(const char* path, const std::vector<Glyph>& ascii) {
    std::vector<Glyph> font(256);
    for (int c = 32; c < 127; ++c) font[static_cast<size_t>(c)] = ascii[static_cast<size_t>(c - 32)];
    auto at = [&](char c) -> const Glyph& { return font[static_cast<unsigned char>(c)]; };
    struct Composite {
        int code;
        char base;
        Accent accent;
    };
    const Composite composites[] = {
        {0x80, 'C', Accent::Cedilla},    {0x81, 'u', Accent::Diaeresis}, {0x82, 'e', Accent::Acute},
        {0x83, 'a', Accent::Circumflex}, {0x84, 'a', Accent::Diaeresis}, {0x85, 'a', Accent::Grave},
        {0x86, 'a', Accent::Ring},       {0x87, 'c', Accent::Cedilla},   {0x88, 'e', Accent::Circumflex},
        {0x89, 'e', Accent::Diaeresis},  {0x8A, 'e', Accent::Grave},     {0x8B, 'i', Accent::Diaeresis},
        {0x8C, 'i', Accent::Circumflex}, {0x8D, 'i', Accent::Grave},     {0x8E, 'A', Accent::Diaeresis},
        {0x8F, 'A', Accent::Ring},       {0x90, 'E', Accent::Acute},     {0x93, 'o', Accent::Circumflex},
        {0x94, 'o', Accent::Diaeresis},  {0x95, 'o', Accent::Grave},     {0x96, 'u', Accent::Circumflex},
        {0x97, 'u', Accent::Grave},      {0x98, 'y', Accent::Diaeresis}, {0x99, 'O', Accent::Diaeresis},
        {0x9A, 'U', Accent::Diaeresis},  {0xA0, 'a', Accent::Acute},     {0xA1, 'i', Accent::Acute},
        {0xA2, 'o', Accent::Acute},      {0xA3, 'u', Accent::Acute},     {0xA4, 'n', Accent::Tilde},
        {0xA5, 'N', Accent::Tilde},
    };
    for (const auto& k : composites) {
        const bool upper = k.base >= 'A' && k.base <= 'Z';
        font[static_cast<size_t>(k.code)] = compose(at(k.base), k.accent, upper && k.accent != Accent::Cedilla, k.base == 'i');
    }
    font[0xA6] = ordinal(at('a'));
    font[0xA7] = ordinal(at('o'));
    font[0xA8] = turned(at('?'));
    font[0xAD] = turned(at('!'));
    font[0xF8] = degree(at(' '));
    font[0xFF] = at(' ');

    std::ofstream out(path);
    if (!out) return fail(std::string("cannot write ") + path);
    out << "// Generated by tools/fontgen from the stroke font. Do not edit.\n"
           "#include \"platform/bgi_fonts.h\"\n\nnamespace pc {\n\nconst uint16_t kCp437Unicode[256] = {";
    for (int c = 0; c < 256; ++c) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s0x%04X,", c % 16 == 0 ? "\n    " : " ", kCp437[c]);
        out << buf;
    }
    out << "\n};\n\nconst StrokePoint kStrokePoints[] = {\n";
    std::vector<std::pair<size_t, size_t>> spans(256);
    size_t total = 0;
    for (int c = 0; c < 256; ++c) {
        const Glyph& g = font[static_cast<size_t>(c)];
        spans[static_cast<size_t>(c)] = {total, g.pts.size()};
        if (g.pts.empty()) continue;
        out << "    // " << c << "\n   ";
        for (const auto& p : g.pts) out << " {" << p.x << ", " << p.y << ", " << (p.draw ? 1 : 0) << "},";
        out << "\n";
        total += g.pts.size();
    }
    if (total == 0) out << "    {0, 0, 0},\n";
    out << "};\nconst int kStrokePointCount = " << total << ";\n\nconst StrokeGlyph kStrokeGlyphs[256] = {\n";
    for (int c = 0; c < 256; ++c) {
        const Glyph& g = font[static_cast<size_t>(c)];
        out << "    {" << g.left << ", " << g.right << ", " << spans[static_cast<size_t>(c)].first << ", "
            << spans[static_cast<size_t>(c)].second << ", " << (g.present ? 1 : 0) << "},\n";
    }
    out << "};\n\n}  // namespace pc\n";
    if (total > 65535) return fail("too many stroke points");
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: fontgen <console.psf[.gz]> <font.jhf> <out font8x8.cpp> <out strokefont.cpp>\n");
        return 1;
    }
    std::map<uint32_t, std::vector<uint8_t>> by_unicode;
    std::set<uint32_t> listed_first;
    std::vector<Glyph> ascii;
    if (!load_psf(argv[1], &by_unicode, &listed_first) || !load_jhf(argv[2], &ascii)) return 1;
    int missing = 0;
    if (!write_font8x8(argv[3], by_unicode, listed_first, &missing) || !write_strokes(argv[4], ascii)) return 1;
    if (missing > 0) std::fprintf(stderr, "fontgen: %d code page 437 glyphs missing from the console font, boxes drawn\n", missing);
    return 0;
}
