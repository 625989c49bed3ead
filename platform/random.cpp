// The run-time library's generator: the linear congruential one of the C
// standard's example, so that a seed always gives the same sequence.
#include <cstdint>

#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/machine.h"

namespace dos {

namespace {
uint32_t next_value = 1;
}

int rand() {
    next_value = next_value * 1103515245u + 12345u;
    return static_cast<int>((next_value / 65536u) % 32768u);
}

void srand(unsigned seed) { next_value = seed; }

void randomize() {
    pc::Machine& m = pc::machine();
    m.service();
    srand(static_cast<unsigned>(m.clock().calendar_seconds()));
}

}  // namespace dos
