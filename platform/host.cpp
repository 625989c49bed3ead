#include "platform/host.h"

#include "platform/machine.h"

namespace pc {

bool window_shown() { return !machine().headless(); }

void set_window_title(const char* title) { machine().set_title(title); }

bool take_dropped_file(int* x, int* y, std::string* file) {
    Machine& m = machine();
    m.service();
    return m.take_drop(x, y, file);
}

void ask_before_close() { machine().set_close_asks(true); }

bool close_requested() {
    Machine& m = machine();
    m.service();   // a close seen by the window since the last platform call
    return m.take_close_request();
}

}  // namespace pc
