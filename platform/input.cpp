// The host's read-only flag, taken before dos.h (through input.h) takes
// its name for the DOS one.
#include <fcntl.h>
namespace {
constexpr int kHostReadOnly = O_RDONLY;
}  // namespace

#include "platform/input.h"

#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/display.h"
#include "platform/machine.h"
#include "platform/screen_text.h"
#include "platform/vga.h"

namespace pc {

namespace {

struct termios g_saved_termios;
// True only while g_saved_termios holds settings to go back to. It is also read in a signal
// handler: end_by_signal in machine.cpp calls restore_terminal.
volatile bool g_terminal_raw = false;

// poll_stdin calls this before each read, so it must do nothing the second time: saving the
// settings again once raw would make the raw ones the state to restore. Standard input that is no
// terminal is left alone, and g_terminal_raw then stays false.
void make_terminal_raw() {
    if (g_terminal_raw || !isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0) return;
    struct termios raw = g_saved_termios;
    // Keys one at a time and no echo; Ctrl-C still raises SIGINT.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With this translation off Enter arrives as 13, the code the emulated keyboard wants, and not
    // as a newline.
    raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);
    // A read returns as soon as one byte is there and sets no time limit of its own; waits with a
    // limit go through byte_ready.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) g_terminal_raw = true;
}

// The letters a Spanish keyboard types, UTF-8 to code page 437.
int cp437_of(unsigned cp) {
    // ASCII has the same codes in both sets, so only letters and signs beyond it need the table. A
    // character found in neither gives -1, which to_keys turns into a refusal.
    if (cp < 0x80) return static_cast<int>(cp);
    struct Pair {
        unsigned cp;
        uint8_t code;
    };
    static const Pair kPairs[] = {
        {0xE1, 160}, {0xE9, 130}, {0xED, 161}, {0xF3, 162}, {0xFA, 163}, {0xF1, 164}, {0xD1, 165},
        {0xFC, 129}, {0xDC, 154}, {0xE7, 135}, {0xC7, 128}, {0xBF, 168}, {0xA1, 173}, {0xC9, 144},
        {0xE0, 133}, {0xE8, 138}, {0xEC, 141}, {0xF2, 149}, {0xF9, 151}, {0xAA, 166}, {0xBA, 167},
    };
    for (const Pair& p : kPairs)
        if (p.cp == cp) return p.code;
    return -1;
}

// UTF-8 text as console key codes; false for anything else.
bool to_keys(const std::string& s, std::string* out) {
    out->clear();
    for (size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        unsigned cp = 0;
        if (b0 < 0x80) {
            cp = b0;
            i += 1;
        } else if ((b0 & 0xE0) == 0xC0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            // Five bits from the lead byte and six from the next: the bytes C3 B1 give (0x03 << 6)
            // | 0x31 = 0xF1, which cp437_of turns into 164.
            cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            // Longer sequences, stray continuation bytes and a sequence cut off by the end of the
            // text all end here. No entry of the table needs more than two bytes.
            return false;
        }
        const int code = cp437_of(cp);
        if (code < 0) return false;
        // Codes from 128 up may become negative in a char; apply casts them back to uint8_t before
        // they reach the keyboard.
        out->push_back(static_cast<char>(code));
    }
    return true;
}

// Takes the whole string or nothing: an optional sign, then at least one digit. *out is written
// only on success, so a refused number leaves the caller's value as it was.
bool parse_int(const std::string& s, long lo, long hi, int* out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Stops long digit strings before v can overflow. The bound lies above the largest limit a
        // caller passes, 86400000, so it refuses nothing that the range check would accept.
        if (v > 100000000L) return false;
    }
    if (neg) v = -v;
    if (v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

// On false *b is untouched. Lines that name no button do not call this and keep the Left that Line
// starts with.
bool parse_button(const std::string& s, MouseButton* b) {
    if (s == "left") *b = MouseButton::Left;
    else if (s == "right") *b = MouseButton::Right;
    else if (s == "middle") *b = MouseButton::Middle;
    else return false;
    return true;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

}  // namespace

// On failure *text is empty and *why holds the reason; on success *why is empty. The checks run
// twice, on the name and then on the opened descriptor, because the two may differ by then.
bool read_event_script(const std::string& path, std::string* text, std::string* why) {
    text->clear();
    why->clear();
    // Looked at before it is opened: opening a device may do something,
    // opening a pipe nobody writes to would wait for ever.
    auto kind = [why](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) *why = "a folder, not an event script";
        else if (!S_ISREG(st.st_mode)) *why = "not a regular file (a device, pipe or socket)";
        else if (static_cast<uint64_t>(st.st_size) > kMaxScriptBytes) *why = "larger than 64 MiB";
        // The verdict is whether a reason was written, so it depends on *why having been cleared
        // at the start.
        return why->empty();
    };
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (!kind(st)) return false;
    // O_NONBLOCK keeps the open from hanging if a pipe has taken the file's place since the stat,
    // and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), kHostReadOnly | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) *why = std::strerror(errno);
    ok = ok && kind(st);   // what was opened, should the name have changed hands
    // It may grow while it is read: never more than the bound, read or kept.
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text->size() + static_cast<size_t>(n) > kMaxScriptBytes) {
            *why = "larger than 64 MiB";
            ok = false;
        } else {
            text->append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // A script read halfway is not handed out: its first lines could parse well and run without
    // the rest.
    if (!ok) text->clear();
    return ok;
}

void Input::forget_typed_keys() {
    // Only from the foreground: anything else would stop the program.
    if (isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp()) tcflush(STDIN_FILENO, TCIFLUSH);
}

void Input::restore_terminal() {
    if (!g_terminal_raw) return;
    // The settings go back before the flag is cleared. A signal between the two steps then
    // restores them a second time, which changes nothing; the other order could leave the terminal
    // raw.
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    g_terminal_raw = false;
}

// Picks one source for the life of the object: script text, then a script file, then the window,
// then standard input. When both text and file name are given the text is used and the name only
// appears in messages.
Input::Input(const Config& config, bool window) : throw_on_exhausted_(config.throw_on_exhausted) {
    if (!config.input_text.empty()) {
        load_script(config.input_text, config.input_script.empty() ? "input" : config.input_script);
        source_ = Source::Script;
    } else if (!config.input_script.empty()) {
        std::string text, why;
        // An unreadable file ends the program with status 2, while a file that reads well but has
        // a bad line ends it in load_script with kExitBadScript.
        if (!read_event_script(config.input_script, &text, &why)) {
            std::fprintf(stderr, "%s: cannot read the event script %s: %s\n", program_name(),
                         config.input_script.c_str(), why.c_str());
            std::exit(2);
        }
        load_script(text, config.input_script);
        source_ = Source::Script;
    } else if (window) {
        source_ = Source::Window;
    } else if (config.stdin_keys) {
        source_ = Source::Stdin;
    } else {
        source_ = Source::None;
    }
}

Input::~Input() { restore_terminal(); }

void Input::load_script(const std::string& text, const std::string& origin) {
    std::string why;
    if (!parse(text, origin, &lines_, &why)) {
        std::fprintf(stderr, "%s: %s\n", program_name(), why.c_str());
        std::exit(kExitBadScript);
    }
}

bool Input::check_script(const std::string& text, std::string* why) {
    std::vector<Line> lines;
    return parse(text, "input", &lines, why);
}

// Checks the whole script before a single event is applied, so a mistake on the last line shows up
// at the start. It stops at the first bad line; *lines then still holds the good ones before it,
// which neither caller uses.
bool Input::parse(const std::string& text, const std::string& origin, std::vector<Line>* lines, std::string* why) {
    lines->clear();
    std::istringstream in(text);
    std::string raw;
    size_t number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number in a message is the one an editor
        // shows.
        ++number;
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.pop_back();
        const std::vector<std::string> w = words(raw);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const char* reason) {
            *why = origin + " line " + std::to_string(number) + ": " + reason + ": \"" + raw + "\"";
            return false;
        };
        Line line{};
        line.number = number;
        const std::string& kind = w[0];
        if (kind == "key") {
            line.kind = Line::Key;
            if (w.size() != 2) return fail("expected key CHARACTER or key NAME");
            std::string codes;
            // The length is tested after conversion: a letter of two UTF-8 bytes is still one key.
            // A word such as "enter" converts to five codes and goes on to be looked up as a name.
            if (to_keys(w[1], &codes) && codes.size() == 1) {
                line.text = codes;
                line.x = 0;   // a character
            } else {
                // key_by_name both checks a name and types it, so the check types into a throwaway
                // keyboard. The name is stored and looked up again in apply, this time with the
                // real one.
                Keyboard probe;
                if (!key_by_name(w[1], probe)) return fail("unknown key");
                line.text = w[1];
                line.x = 1;   // a name
            }
        } else if (kind == "text") {
            line.kind = Line::Text;
            const size_t at = raw.find("text") + 4;
            // Just one separator is dropped after the word, so further blanks are typed: "text  A"
            // with two blanks gives a space and an A. A bare "text" gives no keys at all.
            std::string rest = at < raw.size() ? raw.substr(at + 1) : std::string();
            if (!to_keys(rest, &line.text)) return fail("text has a character no key types");
        } else if (kind == "click" && w.size() >= 2 && w[1][0] == '"') {
            line.kind = Line::Click;
            const char* usage = "expected click \"TEXT\" [left|right|middle]";
            // The caption is cut from the raw line because words() would split it at its blanks.
            // It ends at the next quote, so a caption cannot contain one.
            const size_t open = raw.find('"');
            const size_t close = raw.find('"', open + 1);
            if (close == std::string::npos) return fail(usage);
            line.target = raw.substr(open + 1, close - open - 1);
            if (line.target.find_first_not_of(' ') == std::string::npos) return fail(usage);
            const std::vector<std::string> rest = words(raw.substr(close + 1));
            if (rest.size() > 1 || (rest.size() == 1 && !parse_button(rest[0], &line.button))) return fail(usage);
        } else if (kind == "move" || kind == "click") {
            // A click that does not start with a quote lands here, a bare "click" included, which
            // the word count then refuses. Only click may have a fourth word, the button.
            line.kind = kind == "move" ? Line::Move : Line::Click;
            const size_t max_words = kind == "move" ? 3 : 4;
            if (w.size() < 3 || w.size() > max_words) return fail(kind == "move" ? "expected move X Y" : "expected click X Y [left|right|middle]");
            if (!parse_int(w[1], -32768, 32767, &line.x) || !parse_int(w[2], -32768, 32767, &line.y)) return fail("bad number");
            if (w.size() == 4 && !parse_button(w[3], &line.button)) return fail("expected left, right or middle");
        } else if (kind == "press") {
            line.kind = Line::Press;
            if (w.size() > 2) return fail("expected press [left|right|middle]");
            if (w.size() == 2 && !parse_button(w[1], &line.button)) return fail("expected left, right or middle");
        } else if (kind == "wait") {
            line.kind = Line::Wait;
            if (w.size() != 2 || !parse_int(w[1], 0, 86400000L, &line.x)) return fail("expected wait MILLISECONDS");
        } else if (kind == "close") {
            line.kind = Line::Close;
            if (w.size() != 1) return fail("expected close");
        } else if (kind == "drop") {
            line.kind = Line::Drop;
            if (w.size() < 4) return fail("expected drop X Y FILE");
            if (!parse_int(w[1], -32768, 32767, &line.x) || !parse_int(w[2], -32768, 32767, &line.y)) return fail("bad number");
            // The rest of the line, blanks and all (blanks as words() takes them).
            const char* blancos = " \t\r\n\v\f";
            // Steps over three words, the event and its two numbers, so that "drop 10 20 my
            // file.txt" leaves at on the "m" and keeps the blank inside the name. Blanks at the
            // end of the line stay part of the name.
            size_t at = 0;
            for (int k = 0; k < 3 && at != std::string::npos; ++k) {
                at = raw.find_first_not_of(blancos, at);
                at = at == std::string::npos ? at : raw.find_first_of(blancos, at);
            }
            at = at == std::string::npos ? at : raw.find_first_not_of(blancos, at);
            if (at == std::string::npos) return fail("expected drop X Y FILE");
            line.text = raw.substr(at);
        } else if (kind == "snap") {
            line.kind = Line::Snap;
            if (w.size() != 2) return fail("expected snap FILE.png");
            line.text = w[1];
        } else {
            return fail("unknown event");
        }
        lines->push_back(std::move(line));
    }
    return true;
}

void Input::apply(Machine& m, const Line& line) {
    switch (line.kind) {
        case Line::Key:
            // For a key line x is no coordinate but the mark set by parse: 0 for a character code
            // in text, 1 for a name.
            if (line.x == 0) m.keyboard().push_char(static_cast<uint8_t>(line.text[0]));
            else key_by_name(line.text, m.keyboard());
            break;
        case Line::Text:
            for (char c : line.text) m.keyboard().push_char(static_cast<uint8_t>(c));
            break;
        case Line::Move: m.mouse().host_move(line.x, line.y); break;
        case Line::Click:
            m.mouse().host_move(line.x, line.y);
            [[fallthrough]];
        case Line::Press:
            // Press and release come in one step, with no time between them. The press stays
            // counted in the mouse until the program reads it, and input_pending uses that count
            // to hold back the next line.
            m.mouse().host_button(line.button, true);
            m.mouse().host_button(line.button, false);
            break;
        // Counts from the moment the line is taken, not from the line before it. apply returns at
        // once; it is idle that lets the time pass and holds the following lines.
        case Line::Wait: wait_until_ms_ = m.clock().now_ms() + static_cast<uint64_t>(line.x); break;
        case Line::Close: m.request_close(); break;
        case Line::Drop:
            m.mouse().host_move(line.x, line.y);
            m.drop_file(line.x, line.y, line.text);
            break;
        case Line::Snap: {
            const Frame f = m.frame();
            // Snap in text mode is only reported and the script goes on; a file that cannot be
            // written ends the program, so a run does not seem to succeed without its picture.
            if (f.width == 0) std::fprintf(stderr, "%s: line %zu: snap in text mode, nothing written\n", program_name(), line.number);
            else if (std::string why; !write_png(line.text, f, &why)) {
                std::fprintf(stderr, "%s: line %zu: cannot write %s: %s\n", program_name(), line.number,
                             line.text.c_str(), why.c_str());
                restore_terminal();
                std::exit(kExitSnapshotFailed);
            }
            break;
        }
    }
}

// True when the line can be applied now; for a caption its x and y have then been filled in. On
// false the line stays next, and idle asks again at a later poll. When the time is up it does not
// return: fail_line throws or exits.
bool Input::aimed(Machine& m, Line& line) {
    if (line.target.empty()) return true;
    const uint64_t now = m.clock().now_ms();
    // While it is not there, the screen is looked at again only now and then.
    if (aiming_ && now - aim_looked_ms_ < kAimStepMs) return false;
    aim_looked_ms_ = now;
    const std::vector<TextBox> at = find_text(m.vga(), line.target);
    // Exactly one match is needed. With two the click would be a guess, so that is waited out like
    // a missing caption, as one of them may still go away.
    if (at.size() == 1) {
        // A caption found at x = 100 with a width of 40 is clicked at x = 120.
        line.x = at[0].x + at[0].width / 2;
        line.y = at[0].y + 4;
        aiming_ = false;
        return true;
    }
    // The two seconds run from the first look that failed, not from the time the line before was
    // applied.
    if (!aiming_) {
        aiming_ = true;
        aim_since_ms_ = now;
    }
    if (now - aim_since_ms_ < kAimMs) return false;
    const std::string where =
        at.empty() ? std::string("not on the screen") : "on the screen " + std::to_string(at.size()) + " times";
    fail_line(line, "\"" + line.target + "\" is " + where);
}

void Input::fail_line(const Line& line, const std::string& why) {
    const std::string what = "line " + std::to_string(line.number) + ": " + why;
    std::fprintf(stderr, "%s: %s\n", program_name(), what.c_str());
    if (throw_on_exhausted_) throw ScriptFailed(what);
    restore_terminal();
    std::exit(kExitBadScript);
}

void Input::idle(Machine& m, bool blocking) {
    // Some other device was polled, so the program is not in a loop that reads only the position,
    // and the count of position_polled starts over.
    position_run_ = 0;
    switch (source_) {
        case Source::Script:
            if (m.clock().now_ms() < wait_until_ms_) {
                let_time_pass(m);
                return;
            }
            // Events happen in order: a line waits until the keys and
            // presses of the earlier lines were read, unless the program
            // leaves them unread for a while (it polls another device).
            if (input_pending(m) && next_ < lines_.size()) {
                if (!stall_started_) {
                    stall_started_ = true;
                    stall_since_ms_ = m.clock().now_ms();
                }
                if (m.clock().now_ms() - stall_since_ms_ < kStallMs) {
                    let_time_pass(m);
                    return;
                }
            }
            stall_started_ = false;
            if (next_ < lines_.size()) {
                if (!aimed(m, lines_[next_])) {
                    let_time_pass(m);
                    return;
                }
                idle_run_ = 0;
                // One line for each call: the program gets to read the result of an event before
                // the next one happens.
                apply(m, lines_[next_++]);
                // Virtual time moves only when it is told to, so events have to cost a step too,
                // or a long script would run within one millisecond.
                if (m.clock().is_virtual()) m.clock().advance_ms(kIdleStepMs);
                return;
            }
            exhausted_poll(m, blocking, "the event script ended");
            return;
        case Source::Window:
            // Text mode too: the window shows it and has its keys.
            poll_window(m);
            return;
        case Source::Stdin: poll_stdin(m, blocking); return;
        case Source::None: exhausted_poll(m, blocking, "no input"); return;
    }
}

namespace {
uint32_t position_state(const Mouse& ms) {
    // Packs the low ten bits of x and y above the buttons, so one compare sees a change in any of
    // them: x = 3, y = 2 and button bits 1 give 3145728 + 2048 + 1 = 3147777.
    return (static_cast<uint32_t>(ms.x() & 0x3FF) << 20) | (static_cast<uint32_t>(ms.y() & 0x3FF) << 10) | ms.buttons();
}
}  // namespace

// The first read of a new state sets the count to 0, so 512 repeats must follow it before an event
// is taken. A moving pointer or a changed button restarts the count.
void Input::position_polled(Machine& m) {
    const uint32_t state = position_state(m.mouse());
    if (state != last_position_state_) {
        last_position_state_ = state;
        position_run_ = 0;
        return;
    }
    // A button hit test reads the position once or twice a button; only a
    // loop that reads nothing else for much longer is waiting on it.
    if (++position_run_ < 512) return;
    idle(m, false);
    // Counting restarts at this read, so the next event is taken at the
    // same read of a pair again.
    last_position_state_ = position_state(m.mouse());
    position_run_ = 0;
}

namespace {
uint64_t steady_us() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
}  // namespace

// What an empty poll costs. In virtual time it is one fixed step, which makes a headless run
// independent of the host's speed; in real time it is a wait on the display that grows from
// nothing to a real sleep.
void Input::let_time_pass(Machine& m) {
    ++idle_run_;
    if (m.clock().is_virtual()) {
        m.clock().advance_ms(kIdleStepMs);
        return;
    }
    // Real time. A program that comes back to poll at once, without having
    // drawn anything, is waiting: after a few such polls it sleeps until a
    // host event, a frame held back, or the next tick its tick routine draws
    // in. One that computed or drew between polls is only glanced at.
    const uint64_t now = steady_us();
    if (now - last_idle_us_ > kBusyUs || m.vga().changed()) idle_run_ = 1;
    // A script's lines and waits keep their own time.
    const uint64_t cap = source_ == Source::Script ? 2 : kLongestSleepMs;
    // With kQuickPolls at 4, the first three polls of a run wait 0 ms and the fourth is the first
    // to sleep, for as long as ms_until_visible allows.
    m.display().wait(idle_run_ < kQuickPolls ? 0 : static_cast<unsigned>(m.ms_until_visible(cap)));
    pump(m);
    // Taken after the sleep, so the time slept is not mistaken for work the program did between
    // two polls.
    last_idle_us_ = steady_us();
}

void Input::exhausted_poll(Machine& m, bool blocking, const char* why) {
    exhausted_ = true;
    if (blocking) end_exhausted(why, "a key");
    // Must come before the clock is read: in virtual time this step is what brings the limit
    // nearer, and without it a polling program would run for ever.
    let_time_pass(m);
    const uint64_t now = m.clock().now_ms();
    if (!exhausted_clock_started_) {
        exhausted_clock_started_ = true;
        exhausted_since_ms_ = now;
        return;
    }
    // Keys or presses still queued may yet be read: give them longer.
    const uint64_t limit = input_pending(m) ? 10 * kExhaustedMs : kExhaustedMs;
    if (now - exhausted_since_ms_ >= limit) end_exhausted(why, "input");
}

// A press counts until the program fetches it, and a dropped file until it is taken. Pointer moves
// do not count, so a move line does not hold up the next one.
bool Input::input_pending(Machine& m) {
    const Mouse& ms = m.mouse();
    return m.keyboard().waiting() || ms.press_count(MouseButton::Left) != 0 || ms.press_count(MouseButton::Right) != 0 ||
           ms.press_count(MouseButton::Middle) != 0 || m.drop_waiting();
}

void Input::end_exhausted(const char* why, const char* what) {
    std::fprintf(stderr, "%s: input exhausted (%s) while the program waits for %s\n", program_name(), why, what);
    // With throw_on_exhausted_ the caller gets control back as an exception. The exit below would
    // run the exit handlers and end its process.
    if (throw_on_exhausted_) throw InputExhausted{};
    restore_terminal();
    std::exit(kExitInputExhausted);
}

bool Input::pump(Machine& m) {
    if (!m.display().is_window()) return false;
    const bool scripted = source_ == Source::Script;
    // While a script drives, the window still has to be served, but its keys and mouse go to
    // scratch devices so that a person at the window cannot disturb the run.
    const HostEvents ev = scripted ? m.display().pump(scratch_keys_, scratch_mouse_) : m.display().pump(m.keyboard(), m.mouse());
    // Nobody reads the scratch keys, so they are emptied at once. Ctrl-Break and the close button
    // still work during a script.
    if (scripted) scratch_keys_.clear();
    if (ev.ctrl_break) m.request_break();
    if (ev.quit) m.request_close();
    if (ev.dropped && !scripted) m.drop_file(ev.drop_x, ev.drop_y, ev.drop_file);
    if (!ev.any_input || scripted) return false;
    // Someone is typing or moving the mouse: the next empty polls are quick again and do not
    // sleep.
    idle_run_ = 0;
    return true;
}

void Input::poll_window(Machine& m) {
    // Time passes only when no input came, so a key is handed over without a wait first.
    if (!pump(m)) let_time_pass(m);
}

namespace {

bool byte_ready(int timeout_ms) {
    struct pollfd p {};
    p.fd = STDIN_FILENO;
    p.events = POLLIN;
    const int r = ::poll(&p, 1, timeout_ms);
    // A closed or broken input counts as ready as well: the read that follows returns at once and
    // shows the end. An interrupted poll counts as not ready.
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Terminal escape sequences of the cursor and function keys.
void push_escape(Keyboard& kb) {
    // The Esc key and the start of a cursor key send the same byte. If nothing follows within 20
    // ms it was the key itself.
    if (!byte_ready(20)) {
        kb.push_char(27);
        return;
    }
    std::string seq;
    unsigned char c = 0;
    while (seq.size() < 6 && byte_ready(5) && ::read(STDIN_FILENO, &c, 1) == 1) {
        seq.push_back(static_cast<char>(c));
        // The length test is needed because "OP" begins with a capital: without it the sequence
        // would end at the "O". "[A" ends at its second byte and gives code 72, "[15~" ends at the
        // "~" and gives 63.
        if (seq.size() >= 2 && ((c >= 'A' && c <= 'Z') || c == '~')) break;
    }
    struct Seq {
        const char* s;
        uint8_t code;
    };
    static const Seq kSeqs[] = {
        {"[A", 72},  {"[B", 80},   {"[C", 77},   {"[D", 75},   {"[H", 71},   {"[F", 79},   {"OH", 71},
        {"OF", 79},  {"[5~", 73},  {"[6~", 81},  {"[2~", 82},  {"[3~", 83},  {"OP", 59},   {"OQ", 60},
        {"OR", 61},  {"OS", 62},   {"[15~", 63}, {"[17~", 64}, {"[18~", 65}, {"[19~", 66}, {"[20~", 67},
        {"[21~", 68}, {"[23~", 133}, {"[24~", 134}, {"[1~", 71}, {"[4~", 79},
    };
    for (const Seq& s : kSeqs)
        if (seq == s.s) {
            kb.push_extended(s.code);
            return;
        }
    kb.push_char(27);   // unknown sequence: the Esc alone
}

}  // namespace

void Input::poll_stdin(Machine& m, bool blocking) {
    if (stdin_eof_) {
        exhausted_poll(m, blocking, "end of standard input");
        return;
    }
    make_terminal_raw();
    // True only for a terminal. Piped input has Esc and 127 passed on as plain bytes, since no
    // person's keys are behind them.
    const bool tty = g_terminal_raw;
    if (!blocking && !byte_ready(0)) {
        if (tty) usleep(1000);   // a person types slowly; do not spin
        let_time_pass(m);
        return;
    }
    unsigned char c = 0;
    // In a blocking call this waits as long as it takes. The signal handlers are set without
    // restart, so Ctrl-C breaks the wait and gives EINTR.
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) {
        idle_run_ = 0;
        // Lines piped in end with a newline, while the emulated Enter key is 13.
        if (c == '\n') c = 13;
        if (tty && c == 0x7F) c = 8;
        if (tty && c == 27) push_escape(m.keyboard());
        else m.keyboard().push_char(c);
        if (m.clock().is_virtual()) m.clock().advance_ms(kIdleStepMs);
        return;
    }
    if (n < 0 && errno == EINTR) return;   // Ctrl-C: the next service() sees it
    // End of input and read errors other than EINTR are treated alike, and for good: later polls
    // no longer read.
    stdin_eof_ = true;
    exhausted_poll(m, blocking, "end of standard input");
}

}  // namespace pc
