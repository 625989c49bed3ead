/*
 * Decides which vector code the process may run and describes that decision in words. The first
 * question builds a single shared Choice from the environment setting and the processor's answers;
 * later questions only read it. The processor is not asked again: force_plain_code moves just the
 * one switch that overrides its answers.
 */
#include "platform/cpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"

namespace pc {

namespace {

struct Path {
    const char* name;
    const char* needs;
};
// Rows must stand in the order of VectorPath, whose values index both this table and Choice::has.
// A path added without a row would index past the end of has. The second column is only report
// text; processor_has does the testing.
constexpr Path kPaths[] = {
    {"byte shuffles", "ssse3"},
    {"plane split", "avx2"},
    {"filters", "avx2+fma"},
    {"level tables", "avx512vbmi"},
    {"level shuffles", "avx2"},
    {"samples", "avx2"},
};
constexpr int kCount = static_cast<int>(sizeof kPaths / sizeof kPaths[0]);

bool processor_has(VectorPath p) {
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    __builtin_cpu_init();   // this may run before the constructors that set it up
    switch (p) {
        case VectorPath::Shuffles: return __builtin_cpu_supports("ssse3");
        case VectorPath::PlaneSplit: return __builtin_cpu_supports("avx2");
        case VectorPath::Filters: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        case VectorPath::LevelTables:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vbmi");
        case VectorPath::LevelShuffles: return __builtin_cpu_supports("avx2");
        case VectorPath::Samples: return __builtin_cpu_supports("avx2");
    }
#endif
    (void)p;
    return false;
}

// Asked on first use, which may come from a static constructor.
struct Choice {
    bool has[kCount];
    bool plain;
    bool plain_from_environment;
    // Members are initialised in declaration order, so plain must stay declared before
    // plain_from_environment, which copies it.
    Choice() : plain(plain_code_from_environment()), plain_from_environment(plain) {
        for (int i = 0; i < kCount; ++i) has[i] = processor_has(static_cast<VectorPath>(i));
    }
};

Choice& choice() {
    static Choice c;
    return c;
}

}  // namespace

bool plain_code_from_environment() {
    const char* v = std::getenv("PIC_VECTORS");
    if (v == nullptr || *v == '\0' || std::strcmp(v, "1") == 0) return false;
    if (std::strcmp(v, "0") == 0) return true;
    std::fprintf(stderr, "%s: PIC_VECTORS=\"%s\": expected 0 or 1\n", program_name(), v);
    std::exit(2);
}

bool vector_path(VectorPath path) {
    const Choice& c = choice();
    return !c.plain && c.has[static_cast<int>(path)];
}

std::string vector_report() {
    const Choice& c = choice();
    if (c.plain) return c.plain_from_environment ? "plain code (PIC_VECTORS=0)" : "plain code";
    std::string s;
    for (int i = 0; i < kCount; ++i) {
        if (i > 0) s += ", ";
        s += kPaths[i].name;
        s += c.has[i] ? std::string(" ") + kPaths[i].needs : std::string(" plain (no ") + kPaths[i].needs + ")";
    }
    return s;
}

void force_plain_code(bool plain) {
    Choice& c = choice();
    // Passing false cannot lift a PIC_VECTORS=0 given by the environment; it only undoes an
    // earlier true.
    c.plain = plain || c.plain_from_environment;
}

}  // namespace pc
