#include "platform/devices.h"

namespace pc {

namespace {

// The BIOS's user tick routine: nothing but a return.
void default_tick() {}

// After a long stall (a huge delay, a debugger) the routine is not run
// thousands of times in a row.
constexpr uint64_t kMaxCatchUp = 4096;

struct TickScope {
    bool& flag;
    explicit TickScope(bool& f) : flag(f) { flag = true; }
    ~TickScope() { flag = false; }
};

}  // namespace

InterruptHandler Timer::vector(int intno) const {
    const InterruptHandler h = vectors_[static_cast<size_t>(intno & 0xFF)];
    if (h == nullptr && (intno & 0xFF) == 0x1C) return &default_tick;
    return h;
}

bool Timer::has_work() const { return !masked_ && vector(0x1C) != &default_tick; }

void Timer::set_vector(int intno, InterruptHandler h) {
    vectors_[static_cast<size_t>(intno & 0xFF)] = h;
}

void Timer::deliver(uint64_t now_ms) {
    // Most calls come between two ticks: one comparison, no division.
    if (now_ms < next_due_ms_ || masked_ || in_tick_) return;
    // 1193182 / 65536 ticks a second, counted exactly in integers.
    const uint64_t due = now_ms * 1193182u / 65536000u;
    if (due <= ticks_delivered_) {
        next_due_ms_ = first_ms_of_tick(ticks_delivered_ + 1);
        return;
    }
    if (due - ticks_delivered_ > kMaxCatchUp) ticks_delivered_ = due - kMaxCatchUp;
    TickScope scope(in_tick_);
    // `due` is fixed on entry: a routine that lets time pass cannot keep
    // this loop going for ever.
    while (ticks_delivered_ < due && !masked_) {
        ++ticks_delivered_;
        const InterruptHandler h = vector(0x1C);
        if (h != nullptr) h();
    }
    next_due_ms_ = ticks_delivered_ < due ? 0 : first_ms_of_tick(ticks_delivered_ + 1);
}

uint64_t Timer::first_ms_of_tick(uint64_t tick) {
    // Smallest ms with ms * 1193182 / 65536000 >= tick.
    return (tick * 65536000u + 1193182u - 1) / 1193182u;
}

}  // namespace pc
