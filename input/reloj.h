// The clock flag: the timer-tick clock draws only while it is 1. Every
// drawing and disk routine clears it for its duration and puts it back;
// dialogs set it to 1 while they wait.
#pragma once

#include <cstdint>

extern uint8_t reloj;   // 1 = the clock may draw now

// Saves reloj, clears it, and puts it back when the scope ends.
class RelojGuard {
public:
    RelojGuard() : saved_(reloj) { reloj = 0; }
    ~RelojGuard() { reloj = saved_; }
    RelojGuard(const RelojGuard&) = delete;
    RelojGuard& operator=(const RelojGuard&) = delete;

private:
    uint8_t saved_;
};
