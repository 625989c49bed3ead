// Text-mode output in the window. With a window there may be no terminal
// at all (a desktop launcher, standard input from /dev/null), so what the
// program writes to standard output is also written, as the BIOS teletype
// writes it, on the emulated text screen. Standard output still gets every
// byte, unchanged.
#pragma once

#include <cstddef>
#include <string>

namespace pc {

class Vga;

class TextOutput {
public:
    // Standard output goes to `vga` as well from now on.
    explicit TextOutput(Vga& vga);
    // Standard output as it was.
    ~TextOutput();
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    // UTF-8 bytes written by the program: whole characters to the screen,
    // an unfinished one kept for the next write.
    void write(const char* bytes, size_t n);

private:
    Vga& vga_;
    std::string pending_;
    [[maybe_unused]] void* original_ = nullptr;   // the FILE that was stdout
    [[maybe_unused]] void* stream_ = nullptr;     // the FILE that is stdout now
};

}  // namespace pc
