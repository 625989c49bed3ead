/*
 * One flag decides whether want of memory throws or returns; each guard raises it and puts back
 * the value it found, so guards can nest.
 */
#include "screen/sin_memoria.h"

namespace {

bool rechazable = false;

}  // namespace

Rechazable::Rechazable() : antes_(rechazable) { rechazable = true; }

Rechazable::~Rechazable() { rechazable = antes_; }

void rechaza_sin_memoria(const char* texto) {
    if (rechazable) throw SinMemoria{texto};
}
