// The on-screen clock driven by the timer tick, and the clock flag that
// every drawing and disk routine clears for its duration.
#pragma once

#include <cstdint>

extern uint8_t reloj;    // 1 = the clock may draw now
extern int8_t analog;    // 1 = dial, 0 = text
extern int8_t oldtipo;
extern float coseno1[60], seno1[60];
extern uint16_t contador;

void intercepta();
void restaura();
void INT_1C();
void ponhora();
void concat(char* dst, const char* src);
void formato(char* s);
void int2ascii(int n, char* s);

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
