// What the window makes of host input: keys into console bytes, pointer
// positions into the mouse driver's coordinates. The window itself is
// made by make_window_display (display.h).
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga.h"

struct SDL_Window;

namespace pc {

// A key event (not text) seen by the window.
struct KeyAction {
    enum class Kind { None, Char, Extended, CtrlBreak, Screenshot };
    Kind kind = Kind::None;
    uint8_t code = 0;   // the character, or the second byte of an extended key
    bool operator==(const KeyAction&) const = default;
};

// Keys the host reports as key presses: Enter, Esc, Backspace, Tab, the
// function, cursor and editing keys, the keypad without Num Lock, Ctrl with
// a letter, and the window's own hotkeys. Printable characters arrive as
// text instead (console_bytes); for them this gives Kind::None.
KeyAction key_action(SDL_Keycode sym, uint16_t mod);

// Console byte of a typed character: ASCII 32..126 as they are, the
// Latin-1 letters and signs that code page 437 has at its own codes;
// -1 for anything else.
int console_char(uint32_t codepoint);

// UTF-8 text typed in the window as console bytes; characters without a
// code, and malformed sequences, are dropped.
std::vector<uint8_t> console_bytes(const char* utf8);

// Where the frame sits in the window, in window pixels.
struct Placement {
    VideoMode mode = VideoMode::Text80x25;
    int scale = 1;
    int off_x = 0, off_y = 0;
    bool tall = false;   // mode 13h at 4:3: rows 6 / 5 of scale high
};

// A window pixel as the driver reports it: 640 x 480 in the 640 x 480
// modes; x 0..639 and y 0..199 in mode 13h. Positions outside the frame
// are pulled to its edge. False in text mode.
bool driver_position(const Placement& p, int wx, int wy, int* x, int* y);

// File name of a screenshot taken at this local time:
// pictool-YYYYMMDD-HHMMSS.png, with -2, -3 ... when that file exists.
std::string screenshot_name(long calendar_seconds);

// The socket of the window's X connection, -1 on other desktops. Waiting
// on it directly is one system call; the library's own event wait reads
// the connection twice before it sleeps.
int x11_connection_fd(SDL_Window* window);

}  // namespace pc
