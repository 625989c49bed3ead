// Console keys, the speaker and time.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/devices.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/machine.h"

int kbhit() {
    pc::Machine& m = pc::machine();
    m.service();
    // Idles only when no key is queued, then looks again, so a key that arrives during the poll is
    // reported by this call.
    if (!m.keyboard().waiting()) m.idle_poll(false);
    return m.keyboard().waiting() ? 1 : 0;
}

int getch() {
    pc::Machine& m = pc::machine();
    m.service();
    while (!m.keyboard().waiting()) {
        m.idle_poll(true);
        m.service();   // ticks and Ctrl-Break while the program waits
    }
    // Returns one byte, so an extended key takes two calls: first 0, then its code.
    return m.keyboard().read();
}

void discard_keys() {
    pc::Machine& m = pc::machine();
    m.service();
    // Clearing after the service also drops keys queued during it.
    m.keyboard().clear();
}

void sound(unsigned hz) {
    pc::Machine& m = pc::machine();
    m.service();
    m.speaker().set(m.clock().now_ms(), hz);
}

void nosound() {
    pc::Machine& m = pc::machine();
    m.service();
    m.speaker().set(m.clock().now_ms(), 0);
}

void delay(unsigned ms) {
    pc::Machine& m = pc::machine();
    m.service();
    if (m.clock().is_virtual()) {
        m.clock().advance_ms(ms);
        m.service();
        return;
    }
    // Real time: wake for the ticks that have work and for the window's
    // frames, not more often.
    const uint64_t end = m.clock().now_ms() + ms;
    for (uint64_t now = m.clock().now_ms(); now < end; now = m.clock().now_ms()) {
        const uint64_t nap = std::max<uint64_t>(1, m.ms_until_work(std::min<uint64_t>(end - now, 16)));
#ifdef __EMSCRIPTEN__
        m.display().wait(static_cast<unsigned>(nap));   // the page's turn, and the frames the delay shows
#else
        std::this_thread::sleep_for(std::chrono::milliseconds(nap));
#endif
        m.service();
    }
}

void gettime(dostime* t) {
    pc::Machine& m = pc::machine();
    m.service();
    m.clock().time_of_day(t);
}

namespace dos {

long time(long* t) {
    pc::Machine& m = pc::machine();
    m.service();
    const long now = m.clock().calendar_seconds();
    if (t != nullptr) *t = now;
    return now;
}

// Converts before subtracting, so times far apart cannot overflow a long.
double difftime(long t1, long t0) { return static_cast<double>(t1) - static_cast<double>(t0); }

}  // namespace dos
