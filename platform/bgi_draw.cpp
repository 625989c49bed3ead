// Curves, slices and polygons.
//
// An ellipse is the set of pixels whose centres lie within the ellipse of
// half-axes rx + 1/2 and ry + 1/2; its outline is, on each row, the run of
// pixels from the next row's edge out to this row's edge. That outline is
// 8-connected all round, so a 4-connected flood fill stays inside it, and
// only the rows on the screen are ever computed, whatever the radii.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"
#include "platform/x87.h"

namespace bgi {

namespace {

constexpr int64_t kMaxRadius = int64_t{1} << 20;
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Floor and ceiling of a value well inside the int64 range, without the
// rounding-mode switches a direct extended-precision conversion costs.
int64_t floor_i64(long double v) {
    int64_t f = static_cast<int64_t>(static_cast<double>(v));
    while (static_cast<long double>(f) > v) --f;
    while (static_cast<long double>(f + 1) <= v) ++f;
    return f;
}
int64_t ceil_i64(long double v) { return -floor_i64(-v); }

struct Ellipse {
    int64_t cx, cy, rx, ry;
    Wide a2, b2;   // (2 rx + 1)^2, (2 ry + 1)^2
    int64_t* rows = nullptr;   // remembered half widths

    Ellipse(int64_t x, int64_t y, int64_t xr, int64_t yr)
        : cx(x), cy(y), rx(std::min(xr, kMaxRadius)), ry(std::min(yr, kMaxRadius)) {
        a2 = Wide{2 * rx + 1} * (2 * rx + 1);
        b2 = Wide{2 * ry + 1} * (2 * ry + 1);
        if (ry <= kCachedRows) {
            HalfCache& c = cache();
            if (c.rx != rx || c.ry != ry) {
                c.rx = rx;
                c.ry = ry;
                c.rows.assign(static_cast<size_t>(ry) + 1, -1);
            }
            rows = c.rows.data();
        }
    }

    bool inside(int64_t x, int64_t d) const { return Wide{4} * x * x * b2 + Wide{4} * d * d * a2 <= a2 * b2; }

    // Half width of row d of the filled ellipse, -1 beyond it. Pie charts
    // draw many slices of one ellipse, so the widths are remembered (for
    // the latest radii: one ellipse is drawn at a time).
    int64_t half(int64_t d) const {
        if (d < 0) d = -d;
        if (d > ry) return -1;
        if (rows == nullptr) return compute_half(d);
        int64_t& slot = rows[d];
        if (slot < 0) slot = compute_half(d);
        return slot;
    }

    static constexpr int64_t kCachedRows = 4096;
    struct HalfCache {
        int64_t rx = -1, ry = -1;
        std::vector<int64_t> rows;
    };
    static HalfCache& cache() {
        static HalfCache c;
        return c;
    }

    int64_t compute_half(int64_t d) const {
        const long double fa = 2.0L * static_cast<long double>(rx) + 1, fb = 2.0L * static_cast<long double>(ry) + 1;
        const long double fd = static_cast<long double>(d);
        const long double r = std::max(0.0L, fb * fb - 4.0L * fd * fd);
        int64_t x = static_cast<int64_t>(fa / (2.0L * fb) * std::sqrt(r));
        x = std::min(x, rx);
        while (x > 0 && !inside(x, d)) --x;
        while (x < rx && inside(x + 1, d)) ++x;
        return x;
    }

    // The outline on row d, right half: |dx| in [lo, hi]; the top and bottom
    // rows are caps, one run through the middle.
    void run(int64_t d, int64_t* lo, int64_t* hi) const {
        if (d < 0) d = -d;
        *hi = half(d);
        *lo = d >= ry ? 0 : std::min(*hi, half(d + 1) + 1);
    }

    bool on_outline(int64_t dx, int64_t dy) const {
        const int64_t d = dy < 0 ? -dy : dy;
        if (d > ry) return false;
        int64_t lo, hi;
        run(d, &lo, &hi);
        const int64_t a = dx < 0 ? -dx : dx;
        return a >= lo && a <= hi;
    }

    // Direction of a pixel offset in the ellipse's own angle (the one
    // the start and end angles are measured in), y up.
    void direction(int64_t dx, int64_t dy, long double* px, long double* py) const {
        *px = static_cast<long double>(dx) * static_cast<long double>(std::max<int64_t>(ry, 1));
        *py = -static_cast<long double>(dy) * static_cast<long double>(std::max<int64_t>(rx, 1));
    }
};

void unit_of(long double deg, long double* c, long double* s) {
    const long double q = deg / 90.0L;
    if (q == std::floor(q)) {
        static const long double kc[4] = {1, 0, -1, 0}, ks[4] = {0, 1, 0, -1};
        const int i = static_cast<int>(static_cast<int64_t>(q) & 3);
        *c = kc[i];
        *s = ks[i];
        return;
    }
    // A slice's edge runs through pixels exactly on it (45 degrees): which
    // side they fall on is the last bit of these, as the coprocessor had it.
    const long double a = pc::x87(pc::x87(deg * pc::x87(kPi)) / 180.0L);
    *c = pc::x87(std::cos(a));
    *s = pc::x87(std::sin(a));
}

// Slices only ask for whole degrees below 720; each is computed once.
constexpr int kDegrees = 720;

void unit(int deg, long double* c, long double* s) {
    struct Table {
        bool known[kDegrees] = {};
        long double c[kDegrees], s[kDegrees];
    };
    static Table t;
    if (deg < 0 || deg >= kDegrees) {
        unit_of(deg, c, s);
        return;
    }
    if (!t.known[deg]) {
        unit_of(deg, &t.c[deg], &t.s[deg]);
        t.known[deg] = true;
    }
    *c = t.c[deg];
    *s = t.s[deg];
}

// Angles from start counter-clockwise to end, in degrees.
struct Range {
    bool full = false, empty = false;
    long double start = 0, span = 0;
    long double sc = 1, ss = 0, ec = 1, es = 0;
    int start_deg = 0, end_deg = 0;   // start and start + span

    Range(int st, int en) {
        const int64_t d = static_cast<int64_t>(en) - st;
        if (d == 0) empty = true;
        else if (d % 360 == 0) full = true;
        int64_t s0 = st % 360;
        if (s0 < 0) s0 += 360;
        int64_t sp = d % 360;
        if (sp < 0) sp += 360;
        start = static_cast<long double>(s0);
        span = static_cast<long double>(sp);
        start_deg = static_cast<int>(s0);
        end_deg = static_cast<int>(s0 + sp);
        unit(start_deg, &sc, &ss);
        unit(end_deg, &ec, &es);
    }

    bool contains(long double px, long double py) const {
        if (full) return true;
        if (empty) return false;
        const long double cs = pc::x87(pc::x87(sc * py) - pc::x87(ss * px));   // from the start ray
        const long double ce = pc::x87(pc::x87(px * es) - pc::x87(py * ec));   // to the end ray
        if (span <= 180) return cs >= 0 && ce >= 0;
        return cs >= 0 || ce >= 0;
    }
};

// The outline pixel that best stands for the direction deg: slices end
// their radii there, so the radius and the arc always touch.
void find_end_pixel(const Ellipse& e, int degree, int64_t* ox, int64_t* oy) {
    const long double deg = degree;
    long double c, s;
    unit(degree, &c, &s);
    const int64_t px = std::llround(static_cast<long double>(e.rx) * c);
    const int64_t py = std::llround(-static_cast<long double>(e.ry) * s);
    const long double want = deg * kPi / 180.0L;
    long double best = 1e30L;
    int64_t bd = 0;
    *ox = px;
    *oy = py;
    for (int64_t dy = -2; dy <= 2; ++dy) {
        for (int64_t dx = -2; dx <= 2; ++dx) {
            if (!e.on_outline(px + dx, py + dy)) continue;
            long double fx, fy;
            e.direction(px + dx, py + dy, &fx, &fy);
            const long double a = (fx == 0 && fy == 0) ? want : std::atan2(fy, fx);
            const long double diff = std::fabs(std::remainder(a - want, 2 * kPi));
            const int64_t dist = dx * dx + dy * dy;
            if (diff < best - 1e-12L || (diff <= best + 1e-12L && dist < bd)) {
                best = diff;
                bd = dist;
                *ox = px + dx;
                *oy = py + dy;
            }
        }
    }
}

void slice_box(const Ellipse& e, const Range& r, int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1);

// A pie chart asks for the same few directions of one ellipse over and
// over; the search depends on the radii and the angle only.
void end_pixel(const Ellipse& e, int deg, int64_t* ox, int64_t* oy) {
    struct Memo {
        int64_t rx = -1, ry = -1;
        bool known[kDegrees] = {};
        int64_t x[kDegrees], y[kDegrees];
    };
    static Memo m;
    if (deg < 0 || deg >= kDegrees) {
        find_end_pixel(e, deg, ox, oy);
        return;
    }
    if (m.rx != e.rx || m.ry != e.ry) {
        m.rx = e.rx;
        m.ry = e.ry;
        std::fill(std::begin(m.known), std::end(m.known), false);
    }
    if (!m.known[deg]) {
        find_end_pixel(e, deg, &m.x[deg], &m.y[deg]);
        m.known[deg] = true;
    }
    *ox = m.x[deg];
    *oy = m.y[deg];
}

// Bounding box of a slice, as offsets from the centre.
void slice_box(const Ellipse& e, const Range& r, int64_t* x0, int64_t* y0, int64_t* x1, int64_t* y1) {
    if (r.full) {
        *x0 = -e.rx, *x1 = e.rx, *y0 = -e.ry, *y1 = e.ry;
        return;
    }
    long double lx = 0, hx = 0, ly = 0, hy = 0;
    auto take = [&](long double x, long double y) {
        lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
    };
    const long double rx = static_cast<long double>(e.rx), ry = static_cast<long double>(e.ry);
    take(rx * r.sc, -ry * r.ss);
    take(rx * r.ec, -ry * r.es);
    if (r.contains(1, 0)) take(rx, 0);
    if (r.contains(0, 1)) take(0, -ry);
    if (r.contains(-1, 0)) take(-rx, 0);
    if (r.contains(0, -1)) take(0, ry);
    *x0 = floor_i64(lx) - 1;
    *x1 = ceil_i64(hx) + 1;
    *y0 = floor_i64(ly) - 1;
    *y1 = ceil_i64(hy) + 1;
}

// The columns of [a, b] where a test that is monotone in x holds: lo > hi
// when there are none. gd is where the test is expected to change; it
// only saves steps, the answer is the bisection's either way.
template <class Test>
void monotone_run(int64_t a, int64_t b, Test test, double gd, int64_t* lo, int64_t* hi) {
    if (b > a && std::isfinite(gd)) {
        // A change between the guess and its neighbour is the only one.
        const int64_t g = static_cast<int64_t>(std::clamp(gd, static_cast<double>(a), static_cast<double>(b - 1)));
        const bool t0 = test(g), t1 = test(g + 1);
        if (t0 != t1) {
            if (t0) *lo = a, *hi = g;
            else *lo = g + 1, *hi = b;
            return;
        }
    }
    const bool ta = test(a), tb = test(b);
    if (ta == tb) {
        *lo = ta ? a : b + 1;
        *hi = b;
        return;
    }
    int64_t l = a, h = b;   // test(l) == ta, test(h) == tb
    if (h - l > 1 && std::isfinite(gd)) {
        const int64_t g = static_cast<int64_t>(std::clamp(gd, static_cast<double>(l + 1), static_cast<double>(h - 1)));
        (test(g) == ta ? l : h) = g;
        if (h - l > 1) {
            const int64_t g2 = l == g ? g + 1 : g - 1;
            (test(g2) == ta ? l : h) = g2;
        }
    }
    while (h - l > 1) {
        const int64_t m = l + (h - l) / 2;
        (test(m) == ta ? l : h) = m;
    }
    if (ta) *lo = a, *hi = l;
    else *lo = h, *hi = b;
}

// The two straight sides of a slice, row by row.
struct Sides {
    // A side's run on one row, over every column the ellipse can reach,
    // relative to the centre (lo > hi: none).
    struct Run {
        int32_t lo, hi;
    };
    static constexpr int32_t kUnknown = INT32_MIN;
    static constexpr int64_t kMemoRows = 256;

    // The charts draw the same rays of one ellipse on many rows and at
    // many heights, so each ray's runs are remembered by row.
    struct Memo {
        int64_t rx = -1, ry = -1;
        std::vector<Run> rays[2][kDegrees];   // [start, end side][degree][row + ry + 1]
    };
    static Memo& memo() {
        static Memo m;
        return m;
    }

    const Ellipse& e;
    const Range& r;
    long double fk, frx;
    double cx, start_slope, end_slope;   // hints: the rays' x per unit of fy
    Run* start_rows = nullptr;
    Run* end_rows = nullptr;

    Sides(const Ellipse& el, const Range& ra) : e(el), r(ra) {
        fk = static_cast<long double>(std::max<int64_t>(e.ry, 1));
        frx = static_cast<long double>(std::max<int64_t>(e.rx, 1));
        cx = static_cast<double>(e.cx);
        start_slope = static_cast<double>(r.sc / (r.ss * fk));
        end_slope = static_cast<double>(r.ec / (fk * r.es));
        if (e.ry > kMemoRows || e.rx > kMaxRadius || r.full || r.empty) return;
        Memo& m = memo();
        if (m.rx != e.rx || m.ry != e.ry) {
            m.rx = e.rx;
            m.ry = e.ry;
            for (auto& side : m.rays)
                for (auto& rows : side) rows.clear();
        }
        start_rows = table(m.rays[0][r.start_deg]);
        end_rows = table(m.rays[1][r.end_deg]);
    }

    Run* table(std::vector<Run>& rows) const {
        if (rows.empty()) rows.assign(static_cast<size_t>(2 * e.ry + 3), Run{kUnknown, kUnknown});
        return rows.data();
    }

    template <class Test>
    void side(Run* rows, int64_t d, int64_t a, int64_t b, Test test, double gd, int64_t* lo, int64_t* hi) const {
        if (rows == nullptr || d < -e.ry - 1 || d > e.ry + 1 || a < e.cx - e.rx - 2 || b > e.cx + e.rx + 2) {
            monotone_run(a, b, test, gd, lo, hi);
            return;
        }
        Run& run = rows[d + e.ry + 1];
        if (run.lo == kUnknown) {
            // Slices and arcs never reach further than this from the centre.
            int64_t l, h;
            monotone_run(e.cx - e.rx - 2, e.cx + e.rx + 2, test, gd, &l, &h);
            run = l <= h ? Run{static_cast<int32_t>(l - e.cx), static_cast<int32_t>(h - e.cx)} : Run{1, 0};
        }
        *lo = std::max<int64_t>(e.cx + run.lo, a);
        *hi = std::min<int64_t>(e.cx + run.hi, b);
    }

    // On row d, the columns of [a, b] on the inner side of the start ray
    // (l1..h1) and of the end ray (l2..h2). Each side is a half-plane, so
    // on one row it holds on a run of columns, found with the same test
    // the pixels would get one by one.
    void row(int64_t d, int64_t a, int64_t b, int64_t* l1, int64_t* h1, int64_t* l2, int64_t* h2) const {
        const long double fy = -static_cast<long double>(d) * frx;
        auto start_side = [&](int64_t x) { return r.sc * fy - r.ss * (static_cast<long double>(x - e.cx) * fk) >= 0; };
        auto end_side = [&](int64_t x) { return (static_cast<long double>(x - e.cx) * fk) * r.es - fy * r.ec >= 0; };
        const double fyd = static_cast<double>(fy);
        side(start_rows, d, a, b, start_side, cx + fyd * start_slope, l1, h1);
        side(end_rows, d, a, b, end_side, cx + fyd * end_slope, l2, h2);
    }
};

// The runs of a filled slice on rows ylo..yhi within columns xlo..xhi,
// handed to sink(lo, hi, y) (never empty).
template <class Sink>
void fill_runs(const Ellipse& e, const Range& r, int64_t xlo, int64_t xhi, int64_t ylo, int64_t yhi, Sink sink) {
    if (r.empty) return;
    int64_t bx0, by0, bx1, by1;
    slice_box(e, r, &bx0, &by0, &bx1, &by1);
    const Sides sd(e, r);
    const int64_t y0 = std::max<int64_t>(e.cy + by0, ylo), y1 = std::min<int64_t>(e.cy + by1, yhi);
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t d = y - e.cy;
        const int64_t h = e.half(d);
        if (h < 0) continue;
        const int64_t a = std::max({e.cx - h, e.cx + bx0, xlo});
        const int64_t b = std::min({e.cx + h, e.cx + bx1, xhi});
        if (a > b) continue;
        if (r.full) {
            sink(a, b, y);
            continue;
        }
        int64_t l1, h1, l2, h2;
        sd.row(d, a, b, &l1, &h1, &l2, &h2);
        if (r.span <= 180) {
            const int64_t lo = std::max(l1, l2), hi = std::min(h1, h2);
            if (lo <= hi) sink(lo, hi, y);
        } else if (l1 <= h1 && l2 <= h2 && std::max(l1, l2) <= std::min(h1, h2) + 1) {
            sink(std::min(l1, l2), std::max(h1, h2), y);
        } else {
            if (l1 <= h1) sink(l1, h1, y);
            if (l2 <= h2) sink(l2, h2, y);
        }
    }
}

// The runs of the arc's outline pixels, the same way (runs may be empty).
template <class Sink>
void outline_runs(const Ellipse& e, const Range& r, int64_t xlo, int64_t xhi, int64_t ylo, int64_t yhi, Sink sink) {
    if (r.empty) return;
    // Only the rows and columns the arc can reach.
    int64_t bx0, by0, bx1, by1;
    slice_box(e, r, &bx0, &by0, &bx1, &by1);
    const Sides sd(e, r);
    const int64_t y0 = std::max<int64_t>(e.cy + by0, ylo), y1 = std::min<int64_t>(e.cy + by1, yhi);
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t d = y - e.cy;
        int64_t lo, hi;
        e.run(d, &lo, &hi);
        const int64_t runs[2][2] = {{lo, hi}, {-hi, -lo}};
        const int nruns = (d == e.ry || d == -e.ry) ? 1 : 2;
        for (int k = 0; k < nruns; ++k) {
            int64_t a = nruns == 1 ? -hi : runs[k][0], b = nruns == 1 ? hi : runs[k][1];
            a = std::max({e.cx + a, e.cx + bx0, xlo});
            b = std::min({e.cx + b, e.cx + bx1, xhi});
            if (a > b) continue;
            if (r.full) {
                sink(a, b, y);
                continue;
            }
            // The arc is the outline inside the slice: the same two sides.
            int64_t l1, h1, l2, h2;
            sd.row(d, a, b, &l1, &h1, &l2, &h2);
            if (r.span <= 180) {
                sink(std::max(l1, l2), std::min(h1, h2), y);
            } else {
                sink(l1, h1, y);
                sink(l2, h2, y);
            }
        }
    }
}

// A slice's fill and outline runs relative to its centre. The charts draw
// the same slices at many heights, so the runs of the latest radii are
// remembered; clipping them later gives what clipping first would.
struct Shape {
    struct Run {
        int32_t lo, hi, d;
    };
    bool filled = false, outlined = false;
    std::vector<Run> fill, line;
};

constexpr int64_t kShapeRadius = 256;

// Runs of one row each, clipped, written straight into memory: slices are
// mostly runs of a few pixels.
class Rows {
public:
    explicit Rows(pc::Vga& v) : v_(v), s_(state()), w_(s_.width), h_(s_.height), lin_(v.linear_raw()) {}
    ~Rows() {
        if (drew_) v_.mark_rows(static_cast<int>(arriba_), static_cast<int>(abajo_));
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    void solid(int64_t x0, int64_t x1, int64_t y, uint8_t c) {
        if (y < 0 || y >= h_) return;
        if (x0 > x1) std::swap(x0, x1);
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, w_ - 1);
        if (x0 > x1) return;
        uint8_t* p = lin_ + y * w_ + x0;
        const size_t n = static_cast<size_t>(x1 - x0 + 1);
        arriba_ = std::min(arriba_, y);
        abajo_ = std::max(abajo_, y);
        if (n <= 8) {
            for (size_t i = 0; i < n; ++i) p[i] = c;
        } else {
            std::memset(p, c, n);
        }
        drew_ = true;
    }

    // fill_row, in the current fill style and colour.
    void fill(int64_t x0, int64_t x1, int64_t y) {
        if (y < 0 || y >= h_) {
            fill_row(v_, x0, x1, y);
            return;
        }
        const uint8_t bits = kFillPatterns[s_.fillstyle][y & 7];
        if (bits == 0xFF) solid(x0, x1, y, static_cast<uint8_t>(s_.fillcolor & s_.maxcolor));
        else if (bits == 0x00) solid(x0, x1, y, 0);
        else fill_row(v_, x0, x1, y);
    }

private:
    pc::Vga& v_;
    const State& s_;
    int64_t w_, h_;
    uint8_t* lin_;
    bool drew_ = false;
    int64_t arriba_ = INT64_MAX, abajo_ = -1;   // the rows drawn in
};

Shape* shape_of(const Ellipse& e, const Range& r) {
    struct Memo {
        int64_t rx = -1, ry = -1;
        std::unordered_map<uint32_t, Shape> shapes;   // by start degree, span and full
    };
    static Memo m;
    if (e.rx > kShapeRadius || e.ry > kShapeRadius || r.empty) return nullptr;
    // Each shape holds at most a few runs a row; this bounds the memory.
    if (m.rx != e.rx || m.ry != e.ry || m.shapes.size() >= 2048) {
        m.rx = e.rx;
        m.ry = e.ry;
        m.shapes.clear();
    }
    const uint32_t key = static_cast<uint32_t>((r.start_deg * 360 + (r.end_deg - r.start_deg)) * 2 + (r.full ? 1 : 0));
    return &m.shapes[key];
}

void fill_slice(pc::Vga& v, const Ellipse& e, const Range& r) {
    const State& s = state();
    Shape* sh = shape_of(e, r);
    if (sh == nullptr) {
        fill_runs(e, r, 0, s.width - 1, 0, s.height - 1, [&](int64_t lo, int64_t hi, int64_t y) { fill_row(v, lo, hi, y); });
        return;
    }
    if (!sh->filled) {
        const Ellipse at0(0, 0, e.rx, e.ry);
        fill_runs(at0, r, -e.rx - 2, e.rx + 2, -e.ry - 2, e.ry + 2, [&](int64_t lo, int64_t hi, int64_t d) {
            sh->fill.push_back({static_cast<int32_t>(lo), static_cast<int32_t>(hi), static_cast<int32_t>(d)});
        });
        sh->filled = true;
    }
    Rows rows(v);
    for (const Shape::Run& run : sh->fill) rows.fill(e.cx + run.lo, e.cx + run.hi, e.cy + run.d);
}

void outline(pc::Vga& v, const Ellipse& e, const Range& r, uint8_t c, int thickness) {
    const State& s = state();
    const int64_t t = thickness == THICK_WIDTH ? 1 : 0;
    Rows rows(v);
    // Pixels lo..hi of row y, each a square when thick.
    auto put = [&](int64_t lo, int64_t hi, int64_t y) {
        if (lo > hi) return;
        rows.solid(lo - t, hi + t, y, c);
        if (t) {
            rows.solid(lo - t, hi + t, y - 1, c);
            rows.solid(lo - t, hi + t, y + 1, c);
        }
    };
    Shape* sh = shape_of(e, r);
    if (sh == nullptr) {
        outline_runs(e, r, -t, s.width - 1 + t, -t, s.height - 1 + t, put);
        return;
    }
    if (!sh->outlined) {
        const Ellipse at0(0, 0, e.rx, e.ry);
        outline_runs(at0, r, -e.rx - 2, e.rx + 2, -e.ry - 2, e.ry + 2, [&](int64_t lo, int64_t hi, int64_t d) {
            if (lo <= hi) sh->line.push_back({static_cast<int32_t>(lo), static_cast<int32_t>(hi), static_cast<int32_t>(d)});
        });
        sh->outlined = true;
    }
    for (const Shape::Run& run : sh->line) put(e.cx + run.lo, e.cx + run.hi, e.cy + run.d);
}

// Arc with its end points, in the current colour and thickness.
void arc_with_ends(pc::Vga& v, const Ellipse& e, const Range& r, int64_t* sx, int64_t* sy, int64_t* ex, int64_t* ey) {
    const State& s = state();
    const uint8_t c = colour_of(s.color);
    outline(v, e, r, c, s.thickness);
    if (r.full) return;
    end_pixel(e, r.start_deg, sx, sy);
    end_pixel(e, r.end_deg, ex, ey);
    plot_thick(v, e.cx + *sx, e.cy + *sy, c, s.thickness);
    plot_thick(v, e.cx + *ex, e.cy + *ey, c, s.thickness);
}

void slice(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    pc::Vga* v = surface();
    if (v == nullptr || xradius < 0 || yradius < 0) return;
    const State& s = state();
    const Ellipse e(x, y, xradius, yradius);
    const Range r(stangle, endangle);
    fill_slice(*v, e, r);
    int64_t sx = 0, sy = 0, ex = 0, ey = 0;
    arc_with_ends(*v, e, r, &sx, &sy, &ex, &ey);
    if (r.full) return;
    const uint8_t c = colour_of(s.color);
    draw_line(*v, e.cx, e.cy, e.cx + sx, e.cy + sy, 0xFFFF, s.thickness, c);
    draw_line(*v, e.cx, e.cy, e.cx + ex, e.cy + ey, 0xFFFF, s.thickness, c);
}

}  // namespace

}  // namespace bgi

void circle(int x, int y, int radius) { ellipse(x, y, 0, 360, radius, radius); }

void arc(int x, int y, int stangle, int endangle, int radius) { ellipse(x, y, stangle, endangle, radius, radius); }

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    pc::Vga* v = bgi::surface();
    if (v == nullptr || xradius < 0 || yradius < 0) return;
    const bgi::Ellipse e(x, y, xradius, yradius);
    const bgi::Range r(stangle, endangle);
    int64_t sx, sy, ex, ey;
    bgi::arc_with_ends(*v, e, r, &sx, &sy, &ex, &ey);
}

void pieslice(int x, int y, int stangle, int endangle, int radius) { bgi::slice(x, y, stangle, endangle, radius, radius); }

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    bgi::slice(x, y, stangle, endangle, xradius, yradius);
}

void fillellipse(int x, int y, int xradius, int yradius) { bgi::slice(x, y, 0, 360, xradius, yradius); }

void fillpoly(int numpoints, const int* polypoints) {
    pc::Vga* v = bgi::surface();
    if (v == nullptr || polypoints == nullptr || numpoints < 1) return;
    const bgi::State& s = bgi::state();
    const size_t n = static_cast<size_t>(numpoints);
    auto px = [&](size_t i) { return static_cast<int64_t>(polypoints[2 * i]); };
    auto py = [&](size_t i) { return static_cast<int64_t>(polypoints[2 * i + 1]); };
    int64_t ymin = py(0), ymax = py(0);
    for (size_t i = 1; i < n; ++i) ymin = std::min(ymin, py(i)), ymax = std::max(ymax, py(i));
    ymin = std::max<int64_t>(ymin, 0);
    ymax = std::min<int64_t>(ymax, s.height - 1);
    // Pixel centres inside by the even-odd rule; edges half-open in y so a
    // vertex is counted once.
    std::vector<long double> xs;
    const long double right = static_cast<long double>(s.width);
    for (int64_t y = ymin; y <= ymax; ++y) {
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const int64_t yi = py(i), yj = py(j);
            if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
                const long double t = static_cast<long double>(y - yi) / static_cast<long double>(yj - yi);
                xs.push_back(static_cast<long double>(px(i)) + t * static_cast<long double>(px(j) - px(i)));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const long double a = std::max(std::ceil(xs[k]), -1.0L), b = std::min(std::floor(xs[k + 1]), right);
            if (a <= b) bgi::fill_row(*v, static_cast<int64_t>(a), static_cast<int64_t>(b), y);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        if (j == 0 && n > 1 && px(0) == px(n - 1) && py(0) == py(n - 1)) break;
        bgi::styled_line(*v, px(i), py(i), px(j), py(j));
    }
}
