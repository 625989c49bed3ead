// The processor's vector instructions: every part of the system that picks
// a vector path at run time asks here, so that one place says what was
// chosen and one setting turns them all off.
//
//   PIC_VECTORS   0 | 1   0: the plain code everywhere, what a processor
//                         without these instructions runs (default 1: what
//                         the processor has)
//
// Every vector path gives the plain path's bytes; the plain code is there
// to show it (and for processors without the instructions). A bad value
// ends the program with a one-line message and status 2. Paths that need no
// more than the x86-64 base (SSE2) are not chosen: they always run.
#pragma once

#include <string>

namespace pc {

enum class VectorPath {
    Shuffles,      // SSSE3 byte shuffles: sampled rows, the bilinear zoom
    PlaneSplit,    // AVX2: 16-colour pictures split into bit planes,
                   // plane bytes written back into pixel bytes, and
                   // 16-colour blocks packed two pixels a byte and back
    Filters,       // AVX2 with FMA: the neighbourhood filters and noise
    LevelTables,   // AVX-512 VBMI: a level table applied to a rectangle
    LevelShuffles, // AVX2: the same through 16-entry byte shuffles
    Samples,       // AVX2: pictures sampled through position tables (the
                   // turned disc, gathers) and the bilinear zoom enlarging
                   // (eight columns from one read)
};

// The processor has what `path` needs and the plain code is not forced.
bool vector_path(VectorPath path);

// What was chosen, one item a path, e.g. "byte shuffles ssse3, plane split
// avx2, filters avx2+fma, level tables plain (no avx512vbmi), level
// shuffles avx2, samples avx2".
std::string vector_report();

// PIC_VECTORS from the environment: true for 0 (the plain code). Read once
// by the first vector_path().
bool plain_code_from_environment();

// Tests: the plain code from now on (true), or the run's choice again. The
// filters take their switch (filtros_vectoriales) from here at start.
void force_plain_code(bool plain);

}  // namespace pc
