/*
 * Builds the emulated PC from its settings, keeps its time and window going and ends it in order.
 * Platform calls reach the single Machine through machine(), which creates it at first use from
 * the PIC_ variables. service() is the heartbeat: it turns Ctrl-C into a break, delivers timer
 * ticks and refreshes the window. Signal handlers only leave a mark for it or end the process at
 * once. Exits through std::exit pass through exit_hook, so at_exit can write the snapshot, silence
 * the speaker and give the terminal back.
 */
#include "platform/machine.h"

#include <errno.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/bgi_internal.h"
#include "platform/devices.h"
#include "platform/disk.h"
#include "platform/display.h"
#include "platform/heap.h"
#include "platform/input.h"
#include "platform/tempfiles.h"
#include "platform/text_output.h"
#include "platform/vga.h"

namespace pc {

namespace {

Machine* g_machine = nullptr;
bool g_hooks_installed = false;
// Set at the start of the exit hook and not cleared; from then on idle_poll does nothing.
bool g_exiting = false;
volatile std::sig_atomic_t g_sigint = 0;

[[noreturn]] void bad_setting(const char* var, const char* value, const char* expected) {
    std::fprintf(stderr, "%s: %s=\"%s\": %s\n", program_name(), var, value, expected);
    std::exit(2);
}

// Whole-string decimal number in [lo, hi].
bool parse_number(const char* s, unsigned long lo, unsigned long hi, unsigned long* out) {
    if (s == nullptr || *s == '\0') return false;
    unsigned long v = 0;
    for (const char* p = s; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<unsigned long>(*p - '0');
        // Checked after each digit, not by length, so leading zeros do no harm: with a limit of 8,
        // "08" gives 8 while "12" is refused at its second digit.
        if (v > hi) return false;
    }
    if (v < lo) return false;
    *out = v;
    return true;
}

bool parse_clock(const char* s, long* seconds) {
    // HH:MM:SS, two digits each.
    if (std::strlen(s) != 8 || s[2] != ':' || s[5] != ':') return false;
    int f[3];
    for (int i = 0; i < 3; ++i) {
        // The fields start at 0, 3 and 6. "01:02:03" gives 3600 + 120 + 3 = 3723 seconds.
        const char a = s[i * 3], b = s[i * 3 + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        f[i] = (a - '0') * 10 + (b - '0');
    }
    if (f[0] > 23 || f[1] > 59 || f[2] > 59) return false;
    *seconds = f[0] * 3600L + f[1] * 60L + f[2];
    return true;
}

// YYYY-MM-DD, a real day from 1980 (DOS's first) to 2099, as days since 1970.
bool parse_date(const char* s, long* days) {
    if (std::strlen(s) != 10 || s[4] != '-' || s[7] != '-') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    // atoi stops at the dash after each field, and the digits were checked above, so signs and
    // blanks cannot slip in.
    const int y = std::atoi(s), m = std::atoi(s + 5), d = std::atoi(s + 8);
    if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0;   // exact within 1980..2099
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
    // Whole years, then whole months, then days from 0. For 2000-03-01: 10957 days up to 2000, 31
    // + 29 for January and the leap February, and 1 - 1 for the day, 11017 in all.
    long n = 0;
    for (int yy = 1970; yy < y; ++yy) n += yy % 4 == 0 ? 366 : 365;
    for (int mm = 1; mm < m; ++mm) n += kDays[mm - 1] + (mm == 2 && leap ? 1 : 0);
    *days = n + d - 1;
    return true;
}

bool parse_flag(const char* s, bool* out) {
    if (std::strcmp(s, "0") == 0) {
        *out = false;
        return true;
    }
    if (std::strcmp(s, "1") == 0) {
        *out = true;
        return true;
    }
    return false;
}

// The program ends now, wherever it was: what it made on the host goes,
// the terminal is put back, and the status says which signal it was.
[[noreturn]] void end_by_signal(int sig) {
    tempfiles::remove_all();
    Input::restore_terminal();
    // _exit runs no exit handlers, so at_exit is skipped and no snapshot is written; that is why
    // the temporary files and the terminal are seen to here. SIGTERM, 15, gives status 143.
    _exit(128 + sig);
}

void on_sigint(int) {
    // A second Ctrl-C before the program got to the first: give up.
    if (g_sigint) end_by_signal(SIGINT);
    g_sigint = 1;
}

void exit_hook(int status, void*) {
    g_exiting = true;
    if (g_machine != nullptr) g_machine->at_exit(status);
    Input::restore_terminal();
}

void install_hooks() {
    // reset_machine comes through here each time. Registering again would run at_exit more than
    // once at the end.
    if (g_hooks_installed) return;
    g_hooks_installed = true;
#ifdef __EMSCRIPTEN__
    std::atexit([] { exit_hook(0, nullptr); });   // no on_exit in the page's C library
#else
    on_exit(&exit_hook, nullptr);   // with the status: a failed snapshot must not end as a success
#endif
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    // Each handler runs with all four signals held back, so the cleanup in end_by_signal is not
    // interrupted by another of them.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&sa.sa_mask, sig);
    sa.sa_flags = 0;   // no restart: a blocking read of stdin returns to see it
    sa.sa_handler = &on_sigint;
    sigaction(SIGINT, &sa, nullptr);
    sa.sa_handler = &end_by_signal;
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
}

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

}  // namespace

// Reads into a local Config and hands it over only when every variable was good, so *out keeps its
// old value on failure. The lookup is passed in, so settings can come from somewhere other than
// the environment.
bool Config::from_variables(const std::function<const char*(const char*)>& variable, Config* out, std::string* why) {
    Config c;
    const char* var = nullptr;
    const char* v = nullptr;
    // The message for the variable being read.
    auto bad = [&](const std::string& expected) {
        *why = std::string(var) + "=\"" + v + "\": " + expected;
        return false;
    };
    auto get = [&](const char* name) {
        var = name;
        v = variable(name);
        // A variable set to nothing still counts as set. Most settings refuse an empty value,
        // while PIC_DISPLAY takes it as auto.
        return v != nullptr;
    };
    if (get("PIC_DISPLAY")) {
        if (std::strcmp(v, "window") == 0) c.display = DisplayKind::Window;
        else if (std::strcmp(v, "none") == 0 || std::strcmp(v, "headless") == 0) c.display = DisplayKind::Headless;
        else if (*v == '\0' || std::strcmp(v, "auto") == 0) c.display = DisplayKind::Auto;
        else return bad("expected window or none");
    }
    if (get("PIC_SCALE")) {
        unsigned long n = 0;
        if (!parse_number(v, 1, 8, &n)) return bad("expected a scale 1..8");
        c.scale = static_cast<int>(n);
    }
    if (get("PIC_INPUT")) {
        if (*v == '\0') return bad("expected an event script file");
        std::string reason;
        if (!read_event_script(v, &c.input_text, &reason)) return bad("cannot read the event script: " + reason);
        // The text is already read; the name is kept for messages. An empty file leaves input_text
        // empty, and Input then goes by the name and reads the file itself.
        c.input_script = v;
    }
    if (get("PIC_SNAPSHOT")) {
        if (*v == '\0') return bad("expected a PNG file name");
        c.snapshot = v;
    }
    if (get("PIC_CLOCK")) {
        long s = 0;
        if (!parse_clock(v, &s)) return bad("expected a time of day HH:MM:SS");
        c.clock_start_s = s;
    }
    if (get("PIC_DATE")) {
        long d = 0;
        if (!parse_date(v, &d)) return bad("expected a day YYYY-MM-DD from 1980 to 2099");
        c.clock_day = d;
    }
    if (get("PIC_VESA") && !parse_flag(v, &c.vesa)) return bad("expected 0 or 1");
    if (get("PIC_MOUSE") && !parse_flag(v, &c.mouse)) return bad("expected 0 or 1");
    if (get("PIC_HEAP")) {
        unsigned long n = 0;
        if (!parse_number(v, 1, 1ul << 30, &n)) return bad("expected a byte count 1..1073741824");
        c.heap_bytes = n;
    }
    if (get("PIC_DRIVES")) {
        std::string reason;
        if (!Disk::valid_table(v, &reason)) return bad("expected drives like C:=/;D:=/mnt/x (" + reason + ")");
        c.drives = v;
    }
    if (get("PIC_SOUNDLOG")) {
        if (*v == '\0') return bad("expected a file name");
        c.sound_log = v;
    }
    *out = std::move(c);
    return true;
}

Config Config::from_environment() {
    Config c;
    std::string why;
    if (!from_variables([](const char* name) -> const char* { return std::getenv(name); }, &c, &why)) {
        std::fprintf(stderr, "%s: %s\n", program_name(), why.c_str());
        std::exit(2);
    }
    return c;
}

// The display comes first because later parts depend on it: whether it runs in real time decides
// the clock, and whether it is a window decides the input source and the text output.
Machine::Machine(const Config& config) : config_(config) {
    bool want_window = config_.display == DisplayKind::Window;
    if (config_.display == DisplayKind::Auto) want_window = env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
    if (want_window) display_ = make_window_display(config_);
    // A window that cannot be opened is no failure. The message appears only if one was asked for
    // by name; auto falls back silently.
    if (!display_) {
        if (config_.display == DisplayKind::Window) std::fprintf(stderr, "%s: no window can be opened, running headless\n", program_name());
        display_ = make_headless_display();
    }
    headless_ = !display_->is_window();
    // Each program's window carries its own name until it sets a title.
    title_ = program_invocation_short_name;
    display_->set_title(title_.c_str());

    vga_ = std::make_unique<Vga>();
    clock_ = std::make_unique<Clock>(!display_->real_time(), config_.clock_start_s, config_.clock_day);
    timer_ = std::make_unique<Timer>();
    keyboard_ = std::make_unique<Keyboard>();
    mouse_ = std::make_unique<Mouse>(config_.mouse);
    mouse_->set_screen(200);   // text mode: the driver's 640 x 200 screen
    mouse_->reset();
    speaker_ = std::make_unique<Speaker>();
    heap_ = std::make_unique<Heap>(config_.heap_bytes);
    disk_ = std::make_unique<Disk>(config_.drives, !headless_);
    input_ = std::make_unique<Input>(config_, !headless_);
    graphics_ = std::make_unique<bgi::Library>();
    if (!headless_) text_output_ = std::make_unique<TextOutput>(*vga_);

    if (!config_.sound_log.empty()) {
        sound_log_ = std::fopen(config_.sound_log.c_str(), "w");
        if (sound_log_ == nullptr) bad_setting("PIC_SOUNDLOG", config_.sound_log.c_str(), "cannot write the file");
    }
    // Each change of tone goes to the log as time and frequency, "1500 440" for 440 Hz at 1500 ms.
    // It is flushed line by line, so the log is complete up to the moment a program is cut short.
    speaker_->on_change = [this](unsigned hz) {
        if (sound_log_ != nullptr) {
            std::fprintf(sound_log_, "%llu %u\n", static_cast<unsigned long long>(clock_->now_ms()), hz);
            std::fflush(sound_log_);
        }
        display_->tone(hz);
    };
}

Machine::~Machine() {
    // It was built on *vga_, so it has to go while vga_ still exists.
    text_output_.reset();
    if (display_) display_->tone(0);
    if (sound_log_ != nullptr) std::fclose(sound_log_);
    // The speaker's on_change tests this pointer, so a late change of tone does not write to the
    // closed file.
    sound_log_ = nullptr;
    input_.reset();   // puts the terminal back
}

void Machine::service() {
    if (g_sigint) {
        g_sigint = 0;
        break_pending_ = true;
    }
    if (break_pending_) handle_break();
    // Ticks one at a time, each seen drawing or not (a long stall's as the
    // timer catches them up).
    const uint64_t now = clock_->now_ms();
    for (uint64_t n = 0; n < 64; ++n) {
        const uint64_t g0 = vga_->generation(), t0 = timer_->ticks();
        // Goes no further than the start of the next tick. With 102 ticks done and the time inside
        // tick 105, three rounds deliver 103, 104 and 105, and the fourth stops at now, changes
        // nothing and ends the loop.
        timer_->deliver(std::min(now, Timer::first_ms_of_tick(t0 + 1)));
        if (timer_->ticks() == t0) break;
        learn_ticks(vga_->generation() != g0);
    }
    // Whatever the bounded loop left over is delivered in one go, without learning from it.
    timer_->deliver(now);
    if (!headless_) refresh_window();
}

Machine::TicksQueDibujan& Machine::ticks_learnt() {
    // Another routine on the tick: nothing learnt holds.
    if (timer_->vector(0x1C) != dibujo_.rutina) dibujo_ = TicksQueDibujan{timer_->vector(0x1C)};
    return dibujo_;
}

void Machine::learn_ticks(bool drew) {
    TicksQueDibujan& d = ticks_learnt();
    const uint64_t t = timer_->ticks();
    if (drew) {
        // The period is the latest gap, not an average: drawing at ticks 100 and 103 gives 3. The
        // first drawing after a change of routine has nothing to measure from and only sets
        // ultimo.
        if (d.ultimo != 0 && t > d.ultimo) d.periodo = t - d.ultimo;
        d.ultimo = t;
        d.quietos = 0;
    } else {
        ++d.quietos;
    }
}

// How long an idle program may sleep without a frame coming late: 0 if the drawing tick is due,
// cap if no drawing is expected.
uint64_t Machine::ms_until_visible(uint64_t cap) {
    if (!timer_->has_work() || timer_->in_tick()) return cap;
    TicksQueDibujan& d = ticks_learnt();
    const uint64_t now = clock_->now_ms();
    // About two seconds of ticks.
    constexpr uint64_t kLargo = 36;
    if (d.quietos >= kLargo) return cap;   // a routine that draws seldom, if at all
    // No usable period yet, so the next tick could be the one that draws, and the sleep ends
    // there.
    if (d.periodo == 0 || d.periodo > kLargo) return ms_until_work(cap);
    uint64_t tick = d.ultimo + d.periodo;
    // Jumps ahead in whole periods to the first one after the present tick. With ultimo 103,
    // periodo 3 and 110 ticks done, 106 has passed and the result is 106 + 3 + 3 = 112.
    if (tick <= timer_->ticks()) tick += (timer_->ticks() - tick) / d.periodo * d.periodo + d.periodo;
    const uint64_t due = Timer::first_ms_of_tick(tick);
    return due <= now ? 0 : std::min(cap, due - now);
}

void Machine::refresh_window() {
    const uint64_t now = clock_->now_ms();
    // Called from each service(), so it is held to one frame in 10 ms; otherwise a busy program
    // would spend its time drawing the window.
    if (now - last_refresh_ms_ < 10) return;
    last_refresh_ms_ = now;
    display_->present(*vga_, *mouse_);
    // Events are fetched here too, so the close button and Ctrl-Break work in a program that
    // computes without polling its input.
    input_->pump(*this);
}

uint64_t Machine::ms_until_work(uint64_t cap) const {
    if (!timer_->has_work() || timer_->in_tick()) return cap;
    const uint64_t now = clock_->now_ms(), due = timer_->next_due_ms();
    return due <= now ? 0 : std::min(cap, due - now);
}

void Machine::idle_poll(bool blocking) {
    if (g_exiting) return;   // static destructors poll the mouse after exit()
    input_->idle(*this, blocking);
}

void Machine::request_break() { break_pending_ = true; }

void Machine::request_close() {
    // Only a close that is still unanswered makes the next one final. Once take_close_request has
    // cleared it, another close is a request again.
    if (close_asks_ && !close_pending_) {
        close_pending_ = true;
        return;
    }
    Input::restore_terminal();
    std::exit(close_status_);
}

bool Machine::take_close_request() {
    const bool pending = close_pending_;
    close_pending_ = false;
    return pending;
}

void Machine::set_title(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    display_->set_title(title.c_str());
}

void Machine::handle_break() {
    // Cleared before the handler runs, so a break that arrives during it stays pending for the
    // next service().
    break_pending_ = false;
    if (int (*h)() = timer_->ctrlbreak_handler) {
        // A ctrlbrk handler decides by its result: nonzero goes on, 0 ends the program without
        // trying vector 0x23. That vector is used only when no such handler is set, and the
        // program goes on after it returns.
        if (h() != 0) return;
    } else if (InterruptHandler v = timer_->vector(0x23)) {
        v();
        return;
    }
    breaking_ = true;
    Input::restore_terminal();
    std::exit(128 + SIGINT);   // as the shell tells an interrupted program
}

void Machine::before_mode_change() {
    // The frame is rendered only for a snapshot: nothing else reads it.
    if (!vga_->graphics()) return;
    // Has to happen while the old mode's picture is still there. Each graphics mode that is left
    // writes the same file again, so the last picture is the one that remains.
    if (!write_snapshot()) {
        config_.snapshot.clear();   // said once; the exit does not try again
        Input::restore_terminal();
        std::exit(kExitSnapshotFailed);
    }
}

void Machine::on_mode_change() {
    mouse_->set_screen(vga_->graphics() ? vga_->height() : 200);
    display_->mode_changed(*vga_);
    // Lets the next service() show the new mode without waiting out the 10 ms.
    last_refresh_ms_ = 0;
}

void Machine::at_exit(int status) {
    const bool written = !vga_ || !vga_->graphics() || write_snapshot();
    // Silence comes before linger_on_text, or a tone would sound on until someone pressed a key.
    if (display_) display_->tone(0);
    if (sound_log_ != nullptr) std::fflush(sound_log_);
    if (!headless_) {
        linger_on_text();
        Input::forget_typed_keys();
    }
    Input::restore_terminal();
    // A failed snapshot replaces only a status of success; a program that ended with its own error
    // keeps that status.
    if (!written && status == 0) {
        // Already inside exit(): end here, with what is buffered written.
        std::fflush(nullptr);
        std::_Exit(kExitSnapshotFailed);
    }
}

void Machine::linger_on_text() {
    // A message on the text screen (usage, a failure) would vanish with
    // the window: it stays until a key or the window closes. Never for a
    // script, a Ctrl-Break or a window already closed.
    if (!display_ || !vga_ || vga_->graphics() || !vga_->text_written() || breaking_ || display_->closed() ||
        input_->source() != Input::Source::Window)
        return;
    std::fflush(stdout);
    display_->set_title((std::string(program_invocation_short_name) + " - press a key to close").c_str());
    // Separate devices, so the key that closes the window is not put into the program's own
    // keyboard.
    Keyboard keys;
    Mouse pointer(true);
    for (;;) {
        display_->present(*vga_, *mouse_);
        const HostEvents ev = display_->pump(keys, pointer);
        if (ev.quit || ev.ctrl_break || keys.waiting() || g_sigint) return;
        display_->wait(1000);
    }
}

bool Machine::write_snapshot() {
    if (config_.snapshot.empty()) return true;
    if (vga_->graphics()) {
        last_frame_ = frame();
        have_last_frame_ = true;
    }
    if (!have_last_frame_) return true;
    std::string why;
    if (write_png(config_.snapshot, last_frame_, &why)) return true;
    std::fprintf(stderr, "%s: cannot write the snapshot %s: %s\n", program_name(), config_.snapshot.c_str(), why.c_str());
    return false;
}

Frame Machine::frame() const {
    Frame f;
    f.width = vga_->width();
    f.height = vga_->height();
    f.pixels.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), 0);
    // With a width or height of 0 there are no pixels and nothing is rendered. Input::apply takes
    // a width of 0 to mean text mode.
    if (!f.pixels.empty()) vga_->render(f.pixels.data());
    return f;
}

Machine& machine() {
    if (g_machine == nullptr) {
        install_hooks();
        // Never destroyed: static destructors of the system still call the
        // mouse driver after main has returned.
        g_machine = new Machine(Config::from_environment());
    }
    return *g_machine;
}

Machine& reset_machine(const Config& config) {
    install_hooks();
    delete g_machine;
    // The constructor may end the program over a bad setting, and the exit hook then looks at this
    // pointer: it must not still point at the deleted machine.
    g_machine = nullptr;
    g_machine = new Machine(config);
    return *g_machine;
}

}  // namespace pc
