// The small devices of the emulated PC besides the VGA card (vga.h), the
// far heap (heap.h) and the disks (disk.h). Each keeps its own state; the
// machine (machine.h) owns one of each and the free calls of dos.h reach
// them through it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace pc {

// [SECTION] clock: virtual (headless) or real (window) time
class Clock {
public:
    // Headless calendar unless a run names its own: 2026-12-21 at noon,
    // counted as universal time.
    static constexpr long kHeadlessDay = 20808;   // days since 1970-01-01
    static constexpr long kHeadlessTimeOfDay = 12 * 3600L;

    // start_of_day_s: seconds after midnight, -1 = host time (window) or
    // the headless hour; day: days since 1970, -1 = today (window) or the
    // headless day.
    Clock(bool virtual_time, long start_of_day_s, long day = -1);
    bool is_virtual() const { return virtual_; }
    uint64_t now_ms() const;          // since the machine started
    void advance_ms(uint64_t ms);     // virtual time only; real time ignores it
    void sleep_ms(uint64_t ms);       // delay(): virtual advances, real sleeps
    long calendar_seconds() const;    // time(): seconds since 1970
    void time_of_day(dostime* t) const;

private:
    bool virtual_;
    uint64_t virtual_ms_ = 0;
    uint64_t real_start_ns_ = 0;
    long start_calendar_s_ = 0;       // calendar second at machine start
    long start_of_day_ms_ = 0;        // time of day at machine start
};

// [SECTION] timer tick (interrupt 1Ch) and interrupt masking
class Timer {
public:
    static constexpr double kTickHz = 1193182.0 / 65536.0;   // about 18.2

    InterruptHandler vector(int intno) const;
    void set_vector(int intno, InterruptHandler h);
    void mask() { masked_ = true; }
    void unmask() { masked_ = false; }
    bool masked() const { return masked_; }
    // Runs the 1Ch routine once for every tick due at now_ms, unless masked
    // or already inside a tick routine.
    void deliver(uint64_t now_ms);
    uint64_t ticks() const { return ticks_delivered_; }
    // A routine of the program's own is on the tick (the BIOS's does
    // nothing), and ticks are let through.
    bool has_work() const;
    // The first millisecond at which another tick is due.
    uint64_t next_due_ms() const { return next_due_ms_; }
    bool in_tick() const { return in_tick_; }
    // The first millisecond of tick `tick`.
    static uint64_t first_ms_of_tick(uint64_t tick);

    int (*ctrlbreak_handler)() = nullptr;

private:
    std::array<InterruptHandler, 256> vectors_{};
    bool masked_ = false;
    bool in_tick_ = false;
    uint64_t ticks_delivered_ = 0;
    uint64_t next_due_ms_ = 0;   // no tick is due before this
};

// [SECTION] console keyboard: a queue of bytes, extended keys as 0, code
class Keyboard {
public:
    void push_char(uint8_t c) { queue_.push_back(c); }
    void push_extended(uint8_t code) { queue_.push_back(0); queue_.push_back(code); }
    bool waiting() const { return !queue_.empty(); }
    int read();   // -1 when empty
    void clear() { queue_.clear(); }

private:
    std::deque<uint8_t> queue_;
};

// Names accepted by "key NAME" in scripts and their codes: "enter", "esc",
// "backspace", "tab", "space", "f1".."f12", "up", "down", "left", "right",
// "pgup", "pgdn", "home", "end", "ins", "del", "ctrl-a".."ctrl-z" (codes
// 1..26). Returns false for unknown.
bool key_by_name(const std::string& name, Keyboard& kb);

// [SECTION] mouse driver (interrupt 33h)
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class Mouse {
public:
    explicit Mouse(bool present) : present_(present) {}
    bool present() const { return present_; }

    // Host side: a position in the mode's 640 x 480 coordinates and button
    // changes.
    void host_move(int x, int y);
    void host_button(MouseButton b, bool down);

    // Driver side, as interrupt 33h serves it.
    void handle(REGPACK& r);

    int x() const { return x_; }
    int y() const { return y_; }
    bool visible() const { return present_ && hide_count_ == 0; }
    int hide_counter() const { return hide_count_; }
    unsigned press_count(MouseButton b) const { return presses_[static_cast<int>(b)]; }
    unsigned release_count(MouseButton b) const { return releases_[static_cast<int>(b)]; }
    bool down(MouseButton b) const { return (buttons_ >> static_cast<int>(b)) & 1; }
    uint16_t buttons() const { return buttons_; }
    void reset();
    // The video mode changed: the limits become the new screen (rows
    // 0..screen_height - 1), as the driver does on a mode switch.
    void set_screen(int screen_height);

private:
    void clamp();
    bool present_;
    int x_ = 320, y_ = 240;
    int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 479;
    int screen_height_ = 480;
    int hide_count_ = -1;   // 0 = visible
    uint16_t buttons_ = 0;
    std::array<unsigned, 3> presses_{}, releases_{};
    std::array<int, 3> press_x_{}, press_y_{}, release_x_{}, release_y_{};
};

// [SECTION] speaker
class Speaker {
public:
    struct Event {
        uint64_t at_ms;
        unsigned hz;   // 0 = off
    };
    void set(uint64_t now_ms, unsigned hz);
    unsigned frequency() const { return hz_; }
    const std::vector<Event>& events() const { return events_; }
    // Called with every change (the window's audio follows it).
    std::function<void(unsigned)> on_change;

private:
    unsigned hz_ = 0;
    std::vector<Event> events_;
};

}  // namespace pc
