// A fresh headless machine for one test, driven by an event script, and
// the BIOS calls the tests make.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "tests/support/maquina.h"

namespace testing_pc {

// The shared headless set-up with the clock at midnight.
inline pc::Config headless_config(const std::string& script = "") { return prueba::config({.guion = script, .hora_s = 0}); }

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
