// What a program of ours asks of the host beyond the emulated PC: the
// window's title and what the window's close button does.
#pragma once

#include <string>

namespace pc {

// A window shows the screen (false headless).
bool window_shown();
void set_window_title(const char* title);
// From now on closing the window is only a request the program takes
// (close_requested) and answers; a second close ends the program.
void ask_before_close();
// A close is waiting for an answer; taking it clears it.
bool close_requested();
// A file dropped on the window (or by an event script's drop line) at the
// screen position (x, y); taking it clears it.
bool take_dropped_file(int* x, int* y, std::string* file);

}  // namespace pc
