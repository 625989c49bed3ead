// The one start of the in-process tests, benchmarks and fuzz targets: a
// fresh headless machine, every global of the system as a fresh process
// has it, then the mode and what the options ask for (see Arranque in
// maquina.h). A test that starts twice meets the same state both times,
// whatever ran before it in the process.
#pragma once

#include "platform/machine.h"
#include "tests/support/maquina.h"

namespace prueba {

// Every global of the system back to the value its definition gives it.
// The mouse driver's own count and buffer stay: they belong to the objects
// built before main.
void reinicia_globales();

pc::Machine& arranca(const Arranque& a = {});

}  // namespace prueba
