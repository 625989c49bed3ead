// Linked into every benchmark: its report says which vector paths ran.
#include <benchmark/benchmark.h>

#include "platform/cpu.h"

namespace {

const bool registrado = [] {
    benchmark::AddCustomContext("vector paths", pc::vector_report());
    return true;
}();

}  // namespace
