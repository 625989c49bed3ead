// Where the emulated screen is shown: a window for people, memory alone for
// tests and scripts. Both show the VGA's current mode; only the window
// draws the mouse driver's pointer (in the 16-colour mode), over the frame,
// and the text screen (in text mode).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {

class Vga;
class Keyboard;
class Mouse;
struct Config;

struct HostEvents {
    bool quit = false;        // window closed
    bool ctrl_break = false;  // Ctrl-C
    bool any_input = false;   // a key or mouse event reached the devices
    // A file dropped on the window (the first of a pump), at the driver's
    // position; plain storage, as the window module has a run time of its own.
    bool dropped = false;
    int drop_x = 0, drop_y = 0;
    char drop_file[4096] = {};
};

class Display {
public:
    virtual ~Display() = default;
    virtual bool is_window() const = 0;
    // Time runs as the host's clock (a person at it), else virtual.
    virtual bool real_time() const { return is_window(); }
    // The video mode changed.
    virtual void mode_changed(const Vga& vga) = 0;
    // Shows the screen if it changed since the last call.
    virtual void present(Vga& vga, const Mouse& mouse) = 0;
    // Host events into the keyboard and mouse.
    virtual HostEvents pump(Keyboard& kb, Mouse& mouse) = 0;
    // Waits up to ms for host events (window) or returns at once.
    virtual void wait(unsigned ms) = 0;
    // Speaker tone (0 = off).
    virtual void tone(unsigned hz) = 0;
    // What the window's title bar says (nothing headless).
    virtual void set_title(const char*) {}
    // The person closed the window (a pump reported quit).
    virtual bool closed() const { return false; }
};

std::unique_ptr<Display> make_headless_display();
// nullptr when no window can be opened here.
std::unique_ptr<Display> make_window_display(const Config& config);

// Last graphics frame as 8-bit RGB rows (the mode's size), for snapshots.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0x00RRGGBB
};
// Writes the frame whole in place of `path` (see tempfiles.h): false with
// the reason when it cannot, and nothing but a temporary of ours removed.
bool write_png(const std::string& path, const Frame& frame, std::string* why = nullptr);
// The frame as R, G, B bytes, row by row; empty when its pixels are short.
inline std::vector<uint8_t> rgb_bytes(const Frame& frame) {
    const size_t n = frame.width > 0 && frame.height > 0 ? static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) : 0;
    if (n == 0 || frame.pixels.size() < n) return {};
    std::vector<uint8_t> rgb(n * 3);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = frame.pixels[i];
        rgb[i * 3] = static_cast<uint8_t>(p >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(p >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(p);
    }
    return rgb;
}
bool read_png(const std::string& path, Frame* frame);

}  // namespace pc
