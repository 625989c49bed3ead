// A fresh headless machine for in-process tests, optionally in one of the
// two 640 x 480 graphics modes, started as the programs start them.
#pragma once

#include <string>

#include "platform/machine.h"
#include "screen/disco.h"

namespace maquina_test {

// Texto: the machine stays in text mode.
enum class Modo { C16, C256, Texto };

inline const char* nombre(Modo m) {
    switch (m) {
        case Modo::C16: return "16";
        case Modo::C256: return "256";
        default: return "texto";
    }
}

// Headless, driven by `guion`, failing loudly when the script runs out,
// the clock at noon so that time-stamped output does not depend on the host.
inline pc::Config config(const std::string& guion = "") {
    pc::Config cfg;
    cfg.display = pc::DisplayKind::Headless;
    cfg.input_text = guion;
    cfg.throw_on_exhausted = true;
    cfg.clock_start_s = 12 * 3600;
    return cfg;
}

// Resets the machine with `cfg` and, unless Texto, starts the mode and sets
// TIPOVGA and COLORES to match.
inline pc::Machine& arranca(Modo modo, const pc::Config& cfg) {
    pc::Machine& m = pc::reset_machine(cfg);
    TIPOVGA = 0;
    COLORES = 0;
    if (modo == Modo::C16) {
        initVGA();
        COLORES = 16;
    } else if (modo == Modo::C256) {
        initSVGA256();
        TIPOVGA = 1;
        COLORES = 256;
    }
    return m;
}

}  // namespace maquina_test
