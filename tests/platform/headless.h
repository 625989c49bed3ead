// A fresh headless machine for one test, driven by an event script, and
// the BIOS calls the tests make.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "support/maquina.h"

namespace testing_pc {

// The shared headless set-up with the clock at midnight.
inline pc::Config headless_config(const std::string& script = "") {
    pc::Config cfg = maquina_test::config(script);
    cfg.clock_start_s = 0;
    return cfg;
}

inline pc::Machine& headless(const std::string& script = "") { return pc::reset_machine(headless_config(script)); }

inline REGS video(uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
    REGS r{};
    r.x.ax = ax;
    r.x.bx = bx;
    r.x.dx = dx;
    int86(0x10, &r, &r);
    return r;
}

inline REGS mouse(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    REGS r{};
    r.x.ax = ax;
    r.x.bx = bx;
    r.x.cx = cx;
    r.x.dx = dx;
    int86(0x33, &r, &r);
    return r;
}

}  // namespace testing_pc
