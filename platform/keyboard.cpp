/*
 * Takes keys out of the queue and turns key names into queued keys. key_by_name() pushes into the
 * Keyboard it is given, as a plain character or an extended key, and read() later hands queued
 * codes to the program.
 */
#include <cstring>

#include "platform/devices.h"

namespace pc {

int Keyboard::read() {
    // An empty queue answers -1 without waiting, and front() must not run on it.
    if (queue_.empty()) return -1;
    const int c = queue_.front();
    queue_.pop_front();
    return c;
}

bool key_by_name(const std::string& name, Keyboard& kb) {
    struct Named {
        const char* name;
        bool extended;
        uint8_t code;
    };
    static const Named kNames[] = {
        {"enter", false, 13}, {"esc", false, 27},   {"backspace", false, 8}, {"tab", false, 9},
        {"space", false, 32}, {"f1", true, 59},     {"f2", true, 60},        {"f3", true, 61},
        {"f4", true, 62},     {"f5", true, 63},     {"f6", true, 64},        {"f7", true, 65},
        {"f8", true, 66},     {"f9", true, 67},     {"f10", true, 68},       {"f11", true, 133},
        {"f12", true, 134},   {"up", true, 72},     {"down", true, 80},      {"left", true, 75},
        {"right", true, 77},  {"pgup", true, 73},   {"pgdn", true, 81},      {"home", true, 71},
        {"end", true, 79},    {"ins", true, 82},    {"del", true, 83},
    };
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // ctrl-a .. ctrl-z: the control codes 1 .. 26.
    if (lower.size() == 6 && lower.rfind("ctrl-", 0) == 0 && lower[5] >= 'a' && lower[5] <= 'z') {
        // ctrl-c gives 'c' - 'a' + 1 = 3.
        kb.push_char(static_cast<uint8_t>(lower[5] - 'a' + 1));
        return true;
    }
    for (const Named& n : kNames) {
        if (lower != n.name) continue;
        // The flag keeps code 75 for left apart from the character K, which is also 75.
        if (n.extended) kb.push_extended(n.code);
        else kb.push_char(n.code);
        return true;
    }
    // An unknown name queues nothing.
    return false;
}

}  // namespace pc
