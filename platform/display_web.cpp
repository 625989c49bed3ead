// The page: the emulated screen in a canvas of the mode's own size (the page
// scales it), the driver's pointer on a canvas over it, keys and the mouse
// from the page's event queue. The program's blocking loop gives the
// browser its turn where it waits for input or a delay, as a program on
// the PC gave the machine back only there.
//
// With an event script the machine keeps virtual time and the headless
// calendar, as a headless run does, so its screens are the same pixels.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/bgi_internal.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/frame_scale.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/vga.h"

// The page's side (web/pictool.js).
EM_JS(void, web_frame, (int w, int h, const uint8_t* rgba), { Module.picFrame(w, h, rgba); });
EM_JS(void, web_pointer_shape, (int w, int h, const uint8_t* rgba), { Module.picPointerShape(w, h, rgba); });
EM_JS(void, web_pointer, (int shown, int x, int y), { Module.picPointer(shown, x, y); });
EM_JS(int, web_event, (), { return Module.picNextEvent(); });
EM_ASYNC_JS(void, web_wait, (int ms), { await Module.picWait(ms); });
EM_JS(void, web_title, (const char* t), { Module.picTitle(UTF8ToString(t)); });
EM_JS(void, web_tone, (int hz), { Module.picTone(hz); });
EM_JS(void, web_script_line, (int line, int exhausted), { Module.picScriptLine(line, exhausted); });
EM_JS(void, web_download, (const char* path, const char* name), { Module.picDownload(UTF8ToString(path), UTF8ToString(name)); });

namespace pc {

namespace {

// Events as the page queues them: the kind in the top byte.
enum EventKind { kChar = 1, kExtended = 2, kMove = 3, kButton = 4, kBreak = 5, kScreenshot = 6, kText = 7 };

// 0x00RRGGBB as the canvas's bytes R, G, B, A (opaque).
uint32_t canvas_pixel(uint32_t px) { return 0xFF000000u | ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF); }

constexpr double kFrameMs = 16;      // ~60 frames a second at most

class WebDisplay final : public Display {
public:
    explicit WebDisplay(bool real_time) : real_time_(real_time) {}

    bool is_window() const override { return true; }
    bool real_time() const override { return real_time_; }
    void mode_changed(const Vga& vga) override {
        mode_ = vga.mode();
        dirty_ = true;
    }
    void present(Vga& vga, const Mouse& mouse) override;
    HostEvents pump(Keyboard& kb, Mouse& mouse) override;
    void wait(unsigned ms) override;
    void tone(unsigned hz) override { web_tone(static_cast<int>(hz)); }
    void set_title(const char* title) override { web_title(title != nullptr ? title : "pictool"); }
    // The program ends: the screen as it is left, whatever the frame rate.
    void last_frame() {
        if (vga_ != nullptr && due(*vga_, *mouse_)) draw(*vga_, *mouse_);
    }

private:
    bool due(const Vga& vga, const Mouse& mouse) const {
        return (vga.graphics() || vga.text_written()) && (dirty_ || vga.changed() || pointer_for(vga, mouse) != pointer_);
    }
    void draw(Vga& vga, const Mouse& mouse);
    void report_script();
    void screenshot();

    bool real_time_;
    VideoMode mode_ = VideoMode::Text80x25;
    bool dirty_ = true;
    PointerState pointer_;
    bool pointer_sent_ = false;
    double last_draw_ = -1e9;
    std::vector<uint32_t> pixels_;
    size_t script_line_ = 0;
    bool script_done_ = false;
    Vga* vga_ = nullptr;
    const Mouse* mouse_ = nullptr;
};

void WebDisplay::draw(Vga& vga, const Mouse& mouse) {
    const PointerState p = pointer_for(vga, mouse);
    if (dirty_ || vga.changed()) {
        int w = vga.width(), h = vga.height();
        if (vga.graphics()) {
            pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
            vga.render(pixels_.data());
        } else {
            // The text screen as the window draws it, 8 x 16 cells.
            w = kTextWidth;
            h = kTextHeight;
            pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            draw_screen(vga, PointerState{}, layout_for(VideoMode::Text80x25, w, h), pixels_.data(),
                        static_cast<size_t>(w), w, h);
        }
        for (uint32_t& px : pixels_) px = canvas_pixel(px);
        web_frame(w, h, reinterpret_cast<const uint8_t*>(pixels_.data()));
        vga.clear_changed();
        dirty_ = false;
    }
    if (!pointer_sent_) {
        // The driver's arrow, once: the page draws it over the screen, so
        // the screen's own pixels stay those of the card.
        constexpr uint32_t kClear = 0x00FF00FFu;
        std::vector<uint32_t> arrow(kPointerWidth * kPointerHeight, kClear);
        draw_pointer(arrow.data(), kPointerWidth, kPointerWidth, kPointerHeight, 1, 0, 0);
        for (uint32_t& px : arrow)
            px = px == kClear ? 0 : canvas_pixel(px);
        web_pointer_shape(kPointerWidth, kPointerHeight, reinterpret_cast<const uint8_t*>(arrow.data()));
    }
    if (p != pointer_ || !pointer_sent_) {
        web_pointer(p.shown ? 1 : 0, p.x, p.y);
        pointer_ = p;
        pointer_sent_ = true;
    }
    last_draw_ = emscripten_get_now();
}

void WebDisplay::report_script() {
    // What the page measures a scripted session by: the line taken last,
    // and the moment the script ran out.
    Input& in = machine().input();
    if (in.source() != Input::Source::Script) return;
    if (in.line_number() == script_line_ && in.exhausted() == script_done_) return;
    script_line_ = in.line_number();
    script_done_ = in.exhausted();
    web_script_line(static_cast<int>(script_line_), script_done_ ? 1 : 0);
}

void WebDisplay::present(Vga& vga, const Mouse& mouse) {
    vga_ = &vga;
    mouse_ = &mouse;
    if (vga.mode() != mode_) mode_changed(vga);
    report_script();
    // A script runs through without the browser's turn: its screen is
    // shown when it ends (last_frame).
    if (!real_time_ || !due(vga, mouse)) return;
    if (emscripten_get_now() - last_draw_ >= kFrameMs) draw(vga, mouse);
}

HostEvents WebDisplay::pump(Keyboard& kb, Mouse& mouse) {
    HostEvents ev;
    for (int e = web_event(); e >= 0; e = web_event()) {
        const int kind = e >> 24, v = e & 0xFFFFFF;
        switch (kind) {
            case kChar: kb.push_char(static_cast<uint8_t>(v)); ev.any_input = true; break;
            case kExtended: kb.push_extended(static_cast<uint8_t>(v)); ev.any_input = true; break;
            case kText: {
                // A typed character, as its code point: its code page 437 byte.
                char utf8[5] = {};
                if (v < 0x80) utf8[0] = static_cast<char>(v);
                else if (v < 0x800) {
                    utf8[0] = static_cast<char>(0xC0 | (v >> 6));
                    utf8[1] = static_cast<char>(0x80 | (v & 0x3F));
                } else {
                    utf8[0] = static_cast<char>(0xE0 | (v >> 12));
                    utf8[1] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                    utf8[2] = static_cast<char>(0x80 | (v & 0x3F));
                }
                for (uint8_t c : bgi::to_cp437(utf8)) {
                    if (c == '?' && utf8[0] != '?') continue;   // no such character on the PC
                    kb.push_char(c);
                    ev.any_input = true;
                }
                break;
            }
            case kMove: mouse.host_move(v >> 12, v & 0xFFF); ev.any_input = true; break;
            case kButton: {
                const int b = v >> 1;
                if (b > 2) break;
                mouse.host_button(static_cast<MouseButton>(b), (v & 1) != 0);
                ev.any_input = true;
                break;
            }
            case kBreak: ev.ctrl_break = true; break;
            case kScreenshot: screenshot(); break;
            default: break;
        }
    }
    return ev;
}

void WebDisplay::wait(unsigned ms) {
    // A frame held back by the rate limit is shown when its time comes.
    if (vga_ != nullptr && due(*vga_, *mouse_)) {
        const double since = emscripten_get_now() - last_draw_;
        if (since >= kFrameMs) draw(*vga_, *mouse_);
        else if (ms > kFrameMs - since) ms = static_cast<unsigned>(kFrameMs - since) + 1;
    }
    // A glance: the page's events come with the next sleep. A routine on
    // the timer tick never gives the browser its turn: the tick's callers
    // are built without the means to be suspended (web/web.cmake).
    if (ms == 0 || machine().timer().in_tick()) return;
    web_wait(static_cast<int>(ms));
}

void WebDisplay::screenshot() {
    if (vga_ == nullptr || !vga_->graphics()) return;
    const Frame f = machine().frame();
    const std::time_t t = static_cast<std::time_t>(machine().clock().calendar_seconds());
    std::tm tm{};
    localtime_r(&t, &tm);
    char name[48];
    std::strftime(name, sizeof name, "pictool-%Y%m%d-%H%M%S.png", &tm);
    const std::string path = std::string("/tmp/") + name;
    if (write_png(path, f)) web_download(path.c_str(), name);
    std::remove(path.c_str());
}

}  // namespace

std::unique_ptr<Display> make_window_display(const Config& config) {
    // The page's C library starts with a file mask that denies everyone
    // everything: new files would be unreadable.
    ::umask(022);
    auto d = std::make_unique<WebDisplay>(config.input_script.empty() && config.input_text.empty());
    static WebDisplay* shown = nullptr;   // the machine's display lives as long as the process
    shown = d.get();
    static const bool hooked = std::atexit([] { shown->last_frame(); }) == 0;
    (void)hooked;
    return d;
}

}  // namespace pc
