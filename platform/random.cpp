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
    next_value = rand_step(next_value);
    return rand_value(next_value);
}

void srand(unsigned seed) { next_value = seed; }

uint32_t rand_state() { return next_value; }

void randomize() {
    pc::Machine& m = pc::machine();
    m.service();
    srand(static_cast<unsigned>(m.clock().calendar_seconds()));
}

}  // namespace dos
