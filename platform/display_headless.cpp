// The display of tests and scripts: the screen lives in video memory only.
#include "platform/display.h"

namespace pc {

namespace {

class HeadlessDisplay final : public Display {
public:
    bool is_window() const override { return false; }
    void mode_changed(const Vga&) override {}
    void present(Vga&, const Mouse&) override {}
    HostEvents pump(Keyboard&, Mouse&) override { return {}; }
    void wait(unsigned) override {}
    void tone(unsigned) override {}
};

}  // namespace

std::unique_ptr<Display> make_headless_display() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace pc
