// Where keys and mouse events come from: an event script (PIC_INPUT or
// Config::input_text), the window, or standard input, one byte a key.
//
// Script lines, one event each:
//   key a | key enter       one key (a character, or a name of key_by_name)
//   text HELLO              each character a key
//   move X Y                pointer to (X, Y)
//   press [left|right|middle]        press and release where the pointer is
//   click X Y [left|right|middle]    move, then press
//   click "TEXT" [left|right|middle] the same at the middle of TEXT where the
//                           screen shows it (a menu option, a button's
//                           caption); the line waits up to two seconds for
//                           it to show, then ends the program (status 2)
//                           naming it
//   wait MS                 MS milliseconds pass with no input
//   snap FILE.png           write the current frame
//   close                   the window's close button
//   # comment, blank lines
//
// A line is taken only when the program polls a device and finds nothing
// pending, and once the keys and presses of earlier lines were read (or
// left unread for a second). When the input is exhausted, a blocking read ends the program
// (status 3) at once; repeated empty polls end it after about two seconds
// without input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices.h"

namespace pc {

class Machine;
struct Config;

// An event script is a regular file of at most this many bytes.
constexpr size_t kMaxScriptBytes = size_t{64} << 20;
// Reads a whole event script; false with the reason (a folder, a device or
// pipe, too large, or the host's error) when it is none. Never waits: a
// pipe is refused, not read.
bool read_event_script(const std::string& path, std::string* text, std::string* why);

class Input {
public:
    enum class Source { Script, Window, Stdin, None };

    explicit Input(const Config& config, bool window);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Source source() const { return source_; }

    // An input poll found nothing: apply the next event, or let a little
    // time pass. A blocking poll (getch) that finds the input exhausted
    // ends the program at once.
    void idle(Machine& m, bool blocking);

    // Interrupt 33h function 3 is about to answer: a loop that reads only
    // the position takes script lines after a long run of unchanged
    // answers, always at the same read of an x/y pair, so the two reads of
    // a pair never straddle an event and a button hit test never takes one.
    void position_polled(Machine& m);

    // Window events: keys and the mouse reach the devices (unless a script
    // is the input), Ctrl-C becomes Ctrl-Break, closing the window ends the
    // program.
    // Returns whether a key or mouse event reached the devices.
    bool pump(Machine& m);

    bool exhausted() const { return exhausted_; }

    // Whether `text` is a good event script; false with the message about
    // its first bad line ("input line 3: unknown event: \"squash\"").
    static bool check_script(const std::string& text, std::string* why);
    size_t line_number() const { return next_; }   // lines consumed so far

    // Puts the terminal back as it was (raw stdin mode).
    static void restore_terminal();
    // Throws away what was typed into the terminal and not read (keys
    // typed there while a window had the input): the shell must not get
    // them after the program ends.
    static void forget_typed_keys();

private:
    struct Line {
        enum Kind { Key, Text, Move, Press, Click, Wait, Snap, Close, Drop } kind;
        std::string text;
        int x = 0, y = 0;
        MouseButton button = MouseButton::Left;
        size_t number = 0;
        std::string target;   // click "TEXT": x and y are found when it is due
    };
    void load_script(const std::string& text, const std::string& origin);
    static bool parse(const std::string& text, const std::string& origin, std::vector<Line>* lines, std::string* why);
    // A click on a caption finds it on the screen: false while it is not
    // there (yet).
    bool aimed(Machine& m, Line& line);
    [[noreturn]] void fail_line(const Line& line, const std::string& why);
    void apply(Machine& m, const Line& line);
    void poll_stdin(Machine& m, bool blocking);
    void poll_window(Machine& m);
    void let_time_pass(Machine& m);
    void exhausted_poll(Machine& m, bool blocking, const char* why);
    static bool input_pending(Machine& m);
    static constexpr uint64_t kStallMs = 1000;       // unread input holds the script this long
    static constexpr uint64_t kExhaustedMs = 2000;   // empty polls after the end before status 3
    static constexpr uint64_t kAimMs = 2000;         // a caption may take this long to show
    static constexpr uint64_t kAimStepMs = 20;       // between two looks for it
    static constexpr uint64_t kBusyUs = 200;         // longer between polls: the program is working
    static constexpr unsigned kQuickPolls = 4;       // empty polls before sleeping
    static constexpr uint64_t kLongestSleepMs = 1000;
    [[noreturn]] void end_exhausted(const char* why, const char* what);

    Source source_ = Source::None;
    bool throw_on_exhausted_ = false;
    std::vector<Line> lines_;
    size_t next_ = 0;
    uint64_t wait_until_ms_ = 0;
    bool exhausted_ = false;
    bool exhausted_clock_started_ = false;
    bool aiming_ = false;
    uint64_t aim_since_ms_ = 0;
    uint64_t aim_looked_ms_ = 0;
    bool stall_started_ = false;
    uint64_t stall_since_ms_ = 0;
    uint64_t exhausted_since_ms_ = 0;
    bool stdin_eof_ = false;
    unsigned idle_run_ = 0;          // consecutive empty polls (window: sleep longer)
    uint64_t last_idle_us_ = 0;      // real time: when the last empty poll returned
    Keyboard scratch_keys_;          // window input while a script drives
    Mouse scratch_mouse_{true};
    uint32_t last_position_state_ = 0xFFFFFFFFu;
    unsigned position_run_ = 0;
};

}  // namespace pc
