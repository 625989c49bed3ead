// The emulated PC as one object made of small devices, and its settings.
//
// The machine is created on first use (static constructors of the system
// already reset the mouse driver) from the environment:
//
//   PIC_DISPLAY   window | none        default: window when $DISPLAY or
//                                      $WAYLAND_DISPLAY is set, else none
//   PIC_SCALE     1..8                 window scale (default: fit the desktop)
//   PIC_INPUT     FILE                 event script (the only input then), a
//                                      regular file of at most 64 MiB
//   PIC_SNAPSHOT  FILE.png             last graphics frame, written when the
//                                      program leaves graphics or exits in it
//   PIC_CLOCK     HH:MM:SS             starting time of day
//   PIC_DATE      YYYY-MM-DD           the calendar's day (headless default:
//                                      2026-12-21, at noon without PIC_CLOCK)
//   PIC_VESA      0 | 1                VESA BIOS present (default 1)
//   PIC_MOUSE     0 | 1                mouse driver present (default 1)
//   PIC_HEAP      bytes                far-heap budget (default 16 MiB)
//   PIC_DRIVES    "C:=/;D:=/mnt/x"     drive letters and their host folders
//   PIC_SOUNDLOG  FILE                 speaker events, one "ms hz" a line
//   PIC_VECTORS   0 | 1                0: the plain code (read by cpu.h)
//
// A bad value ends the program with a one-line message and status 2.
//
// Headless runs use virtual time: delays cost no wall time, and an input
// poll that finds nothing advances the clock by kIdleStepMs; the calendar
// and files' times are in universal time. With a window time is real and
// local, text mode is shown in the window too (standard output is
// written on its text screen) and keys come from the window only; a
// message left on the text screen at exit stays until a key or the window
// is closed. Tests build a machine of their own with reset_machine().
#pragma once

#include <errno.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display.h"

namespace bgi {
struct Library;
}

namespace pc {

class Vga;
class Timer;
class Clock;
class Keyboard;
class Mouse;
class Speaker;
class Heap;
class Disk;
class Input;
class Display;
class TextOutput;

enum class DisplayKind { Auto, Window, Headless };

struct Config {
    DisplayKind display = DisplayKind::Auto;
    int scale = 0;                  // 0 = fit
    std::string input_script;       // script file; empty: window events, else stdin bytes
    std::string input_text;         // its lines as read (or given directly by tests): read before the file
    std::string snapshot;
    long clock_start_s = -1;        // seconds after midnight, -1 = host time (headless: noon)
    long clock_day = -1;            // days since 1970, -1 = today (headless: 2026-12-21)
    bool vesa = true;
    bool mouse = true;
    unsigned long heap_bytes = 16ul << 20;
    std::string drives = "C:=/";
    std::string sound_log;
    bool stdin_keys = true;         // headless without script: keys from stdin
    // Tests: input exhausted throws InputExhausted instead of ending the
    // process with status 3, a script line that cannot be followed throws
    // ScriptFailed instead of ending it with status 2.
    bool throw_on_exhausted = false;

    // Reads the PIC_ variables; on a bad value prints one line to stderr
    // and ends the program with status 2.
    static Config from_environment();
    // The same from `variable` (null: not set); false with the message
    // ("PIC_SCALE=\"9\": expected a scale 1..8") on a bad value.
    static bool from_variables(const std::function<const char*(const char*)>& variable, Config* out, std::string* why);
};

constexpr unsigned kIdleStepMs = 1;
// An event script line that cannot be read or followed.
constexpr int kExitBadScript = 2;
constexpr int kExitInputExhausted = 3;
// A snapshot (PIC_SNAPSHOT or a script's snap) could not be written.
constexpr int kExitSnapshotFailed = 4;

struct InputExhausted {};
struct ScriptFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Machine {
public:
    explicit Machine(const Config& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const Config& config() const { return config_; }

    Vga& vga() { return *vga_; }
    Timer& timer() { return *timer_; }
    Clock& clock() { return *clock_; }
    Keyboard& keyboard() { return *keyboard_; }
    Mouse& mouse() { return *mouse_; }
    Speaker& speaker() { return *speaker_; }
    Heap& heap() { return *heap_; }
    Disk& disk() { return *disk_; }
    Input& input() { return *input_; }
    Display& display() { return *display_; }
    // The graphics library's state and driver table (bgi.h).
    bgi::Library& graphics() { return *graphics_; }

    bool headless() const { return headless_; }

    // Called on entry to every platform service: delivers due timer ticks,
    // a pending Ctrl-Break, and refreshes the window when the screen changed.
    void service();

    // An input poll found nothing: take the next script line, or advance
    // virtual time / wait a little for host events. May end the program
    // (input exhausted, window closed). `blocking`: the caller waits for a
    // key (getch), so exhausted input ends the program at once.
    void idle_poll(bool blocking = false);

    // Milliseconds an idle program may sleep before something of its own
    // is due: the next tick when a tick routine has work, else up to `cap`.
    uint64_t ms_until_work(uint64_t cap) const;
    // The same for a program waiting for input, which sees nothing of the
    // ticks but what their routine draws: a routine that draws every so
    // many ticks (the clock, once a second) is woken at those ticks alone,
    // and one that draws nothing for a while only every `cap`; the ticks in
    // between run, in order, on waking.
    uint64_t ms_until_visible(uint64_t cap);

    // Video mode changes go through here so that the display follows:
    // before_mode_change keeps the last graphics frame (and writes the
    // snapshot) while the old screen is still there.
    void before_mode_change();
    void on_mode_change();

    // Ctrl-Break seen (terminal or window): handled at the next service().
    void request_break();

    // The window's close button (or a "close" script line): ends the
    // program, unless the program asks the user first; then the request
    // waits for it (take_close_request) and a second one ends the program.
    void request_close();
    void set_close_asks(bool asks) { close_asks_ = asks; }
    bool take_close_request();

    // A file dropped on the window at (x, y), waiting for the program;
    // taking it clears it. One waits at a time: a newer drop replaces it.
    void drop_file(int x, int y, const std::string& file) {
        drop_ = {true, x, y, file};
    }
    bool drop_waiting() const { return drop_.waiting; }
    bool take_drop(int* x, int* y, std::string* file) {
        if (!drop_.waiting) return false;
        *x = drop_.x;
        *y = drop_.y;
        *file = drop_.file;
        drop_ = {};
        return true;
    }

    // The window's title (kept headless too, for tests).
    void set_title(const std::string& title);
    const std::string& title() const { return title_; }

    // Process exit with `status`: snapshot of a screen still in graphics,
    // terminal back. A snapshot that cannot be written turns status 0 into
    // kExitSnapshotFailed.
    void at_exit(int status);

    // The status the process ends with when the user closes the window.
    int close_status() const { return close_status_; }
    void set_close_status(int status) { close_status_ = status; }

    // Writes PIC_SNAPSHOT from the last graphics frame (if there is one);
    // false when it was wanted and could not be written (a message said
    // so on stderr).
    bool write_snapshot();

    // The screen as it is now (the mode's size; empty in text mode), without
    // the driver's pointer.
    Frame frame() const;

private:
    // What waiting has learnt of the tick routine: the last tick that drew,
    // the ticks between the last two that drew and the ticks in a row that
    // drew nothing.
    struct TicksQueDibujan {
        void (*rutina)() = nullptr;   // the routine it was learnt of
        uint64_t ultimo = 0, periodo = 0, quietos = 0;
    } dibujo_;
    TicksQueDibujan& ticks_learnt();
    void learn_ticks(bool drew);

    void handle_break();
    void refresh_window();
    void linger_on_text();

    Config config_;
    bool headless_ = true;
    bool break_pending_ = false;
    bool close_asks_ = false;
    bool close_pending_ = false;
    std::string title_;
    struct {
        bool waiting = false;
        int x = 0, y = 0;
        std::string file;
    } drop_;   // the program's name until told otherwise
    int close_status_ = 0;
    bool have_last_frame_ = false;
    Frame last_frame_;
    std::FILE* sound_log_ = nullptr;
    uint64_t last_refresh_ms_ = 0;
    std::unique_ptr<Vga> vga_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Mouse> mouse_;
    std::unique_ptr<Speaker> speaker_;
    std::unique_ptr<Heap> heap_;
    std::unique_ptr<Disk> disk_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<bgi::Library> graphics_;
    std::unique_ptr<TextOutput> text_output_;   // with a window
    bool breaking_ = false;                      // Ctrl-Break ends the program
};

// The running program's own name (picconv, picview, pictool), which its
// messages begin with.
inline const char* program_name() { return program_invocation_short_name; }

// The machine of this process, created from the environment on first use.
Machine& machine();
// Replaces it (tests): the old machine is destroyed first.
Machine& reset_machine(const Config& config);

}  // namespace pc
