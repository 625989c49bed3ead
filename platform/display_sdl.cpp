// The window: the emulated screen for people. Video memory is turned into
// window pixels only when something on it changed, at most ~60 times a
// second; while the program waits for input the process sleeps in the
// event wait.
#include "platform/display_sdl.h"

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/devices.h"
#include "platform/display.h"
#include "platform/frame_scale.h"
#include "platform/machine.h"

namespace pc {

// [SECTION] keys

KeyAction key_action(SDL_Keycode sym, uint16_t mod) {
    using K = KeyAction::Kind;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool num = (mod & KMOD_NUM) != 0;

    // The window's own keys never reach the program.
    if (sym == SDLK_PRINTSCREEN || (ctrl && shift && sym == SDLK_s)) return {K::Screenshot, 0};
    if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE)) return {K::CtrlBreak, 0};

    auto ext = [](uint8_t code) { return KeyAction{K::Extended, code}; };
    auto chr = [](uint8_t code) { return KeyAction{K::Char, code}; };
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return chr(13);
        case SDLK_ESCAPE: return chr(27);
        case SDLK_BACKSPACE: return chr(8);
        case SDLK_TAB: return shift ? ext(15) : chr(9);
        // clang-format off
        case SDLK_F1: case SDLK_F2: case SDLK_F3: case SDLK_F4: case SDLK_F5:
        case SDLK_F6: case SDLK_F7: case SDLK_F8: case SDLK_F9: case SDLK_F10:
        // clang-format on
            return ext(static_cast<uint8_t>(59 + (sym - SDLK_F1)));
        case SDLK_F11: return ext(133);
        case SDLK_F12: return ext(134);
        case SDLK_UP: return ext(72);
        case SDLK_DOWN: return ext(80);
        case SDLK_LEFT: return ext(75);
        case SDLK_RIGHT: return ext(77);
        case SDLK_PAGEUP: return ext(73);
        case SDLK_PAGEDOWN: return ext(81);
        case SDLK_HOME: return ext(71);
        case SDLK_END: return ext(79);
        case SDLK_INSERT: return ext(82);
        case SDLK_DELETE: return ext(83);
        default: break;
    }
    // With Num Lock the keypad types digits (as text); without, it moves.
    if (!num) {
        switch (sym) {
            case SDLK_KP_8: return ext(72);
            case SDLK_KP_2: return ext(80);
            case SDLK_KP_4: return ext(75);
            case SDLK_KP_6: return ext(77);
            case SDLK_KP_9: return ext(73);
            case SDLK_KP_3: return ext(81);
            case SDLK_KP_7: return ext(71);
            case SDLK_KP_1: return ext(79);
            case SDLK_KP_0: return ext(82);
            case SDLK_KP_PERIOD: return ext(83);
            default: break;
        }
    }
    // Ctrl with a letter is a control character; the host sends no text.
    if (ctrl && sym >= SDLK_a && sym <= SDLK_z) return chr(static_cast<uint8_t>(sym - SDLK_a + 1));
    return {};
}

int console_char(uint32_t cp) {
    if (cp >= 32 && cp <= 126) return static_cast<int>(cp);
    struct Pair {
        uint16_t unicode;
        uint8_t code;
    };
    static constexpr Pair kHigh[] = {
        {0xC7, 128}, {0xFC, 129}, {0xE9, 130}, {0xE2, 131}, {0xE4, 132}, {0xE0, 133}, {0xE5, 134}, {0xE7, 135},
        {0xEA, 136}, {0xEB, 137}, {0xE8, 138}, {0xEF, 139}, {0xEE, 140}, {0xEC, 141}, {0xC4, 142}, {0xC5, 143},
        {0xC9, 144}, {0xE6, 145}, {0xC6, 146}, {0xF4, 147}, {0xF6, 148}, {0xF2, 149}, {0xFB, 150}, {0xF9, 151},
        {0xFF, 152}, {0xD6, 153}, {0xDC, 154}, {0xA2, 155}, {0xA3, 156}, {0xA5, 157}, {0xE1, 160}, {0xED, 161},
        {0xF3, 162}, {0xFA, 163}, {0xF1, 164}, {0xD1, 165}, {0xAA, 166}, {0xBA, 167}, {0xBF, 168}, {0xAC, 170},
        {0xBD, 171}, {0xBC, 172}, {0xA1, 173}, {0xAB, 174}, {0xBB, 175}, {0xDF, 225}, {0xB5, 230}, {0xB1, 241},
        {0xF7, 246}, {0xB0, 248}, {0xB7, 250}, {0xB2, 253}, {0xA0, 255},
    };
    for (const Pair& p : kHigh)
        if (p.unicode == cp) return p.code;
    return -1;
}

std::vector<uint8_t> console_bytes(const char* utf8) {
    std::vector<uint8_t> out;
    if (utf8 == nullptr) return out;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        uint32_t cp;
        int extra;
        // clang-format off
        if (*s < 0x80) { cp = *s; extra = 0; }
        else if ((*s & 0xE0) == 0xC0) { cp = *s & 0x1F; extra = 1; }
        else if ((*s & 0xF0) == 0xE0) { cp = *s & 0x0F; extra = 2; }
        else if ((*s & 0xF8) == 0xF0) { cp = *s & 0x07; extra = 3; }
        else { ++s; continue; }   // stray continuation or invalid lead byte
        // clang-format on
        ++s;
        bool ok = true;
        for (int k = 0; k < extra; ++k) {
            if ((*s & 0xC0) != 0x80) { ok = false; break; }   // also stops at the terminator
            cp = (cp << 6) | (*s & 0x3F);
            ++s;
        }
        if (!ok) continue;
        const int c = console_char(cp);
        if (c >= 0) out.push_back(static_cast<uint8_t>(c));
    }
    return out;
}

// [SECTION] pointer

bool driver_position(const Placement& p, int wx, int wy, int* x, int* y) {
    if (p.mode == VideoMode::Text80x25 || p.scale < 1 || x == nullptr || y == nullptr) return false;
    const int fx = wx - p.off_x, fy = wy - p.off_y;
    if (p.mode == VideoMode::Linear320x200) {
        // The driver keeps 640 columns in this mode, two to a pixel; rows
        // shown at 4:3 are 6 / 5 times as tall.
        *x = std::clamp(fx * 2 / p.scale, 0, 639);
        *y = std::clamp(p.tall ? (fy < 0 ? -1 : fy * 5 / (6 * p.scale)) : fy / p.scale, 0, 199);
    } else {
        *x = std::clamp(fx / p.scale, 0, 639);
        *y = std::clamp(fy / p.scale, 0, 479);
    }
    return true;
}

// [SECTION] screenshots

std::string screenshot_name(long calendar_seconds) {
    const std::time_t t = static_cast<std::time_t>(calendar_seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = std::string("pictool-") + stamp;
    std::string name = base + ".png";
    std::error_code ec;
    // Never write over an earlier shot taken in the same second.
    for (int n = 2; std::filesystem::exists(name, ec) && n < 1000; ++n) name = base + "-" + std::to_string(n) + ".png";
    return name;
}

namespace {

// [SECTION] the window

constexpr uint64_t kFrameMs = 16;   // ~60 frames a second at most
// The machine asks for events many times in a row while it idles. The
// connection to the desktop is read at most every kPumpMs, not at all just
// after a wait that saw it silent, and at least every kPumpAnywayMs: that
// is what keeps an idle program near 0 % of a core.
constexpr uint64_t kPumpMs = 2;
constexpr uint64_t kPumpAnywayMs = 100;
constexpr int kAudioRate = 44100;
constexpr int16_t kAmplitude = 3000;   // a beep, not a blast
constexpr uint64_t kAudioIdleMs = 2000;   // silence after which the device is closed

// The window is a 4:3 monitor of 640 x 480 pixels times its scale; every
// mode fills it as the layout says. Frames are drawn by the processor
// straight into the window's own surface: no graphics processor, nor a
// software stand-in for one, is asked for anything.
class WindowDisplay final : public Display {
public:
    explicit WindowDisplay(int scale) : config_scale_(scale) {}
    ~WindowDisplay() override;

    bool open();

    bool is_window() const override { return true; }
    void mode_changed(const Vga& vga) override;
    void present(Vga& vga, const Mouse& mouse) override;
    HostEvents pump(Keyboard& kb, Mouse& mouse) override;
    void wait(unsigned ms) override;
    void tone(unsigned hz) override;
    void set_title(const char* title) override;
    bool closed() const override { return closed_; }

private:
    void show();
    bool has_content(const Vga& vga) const { return vga.graphics() || vga.text_written(); }
    bool redraw_due(const Vga& vga, const Mouse& mouse) const;
    void draw(Vga& vga, const Mouse& mouse, uint64_t now);
    bool window_to_driver(int wx, int wy, int* x, int* y) const;
    void read_desktop(uint64_t now);   // host events into the event queue
    void screenshot() const;
    bool open_audio();
    void close_idle_audio(uint64_t now);
    static void audio_callback(void* self, Uint8* stream, int len);

    int config_scale_;
    SDL_Window* window_ = nullptr;
    std::vector<uint32_t> scratch_;   // for a surface of another pixel format
    Layout layout_;
    int out_w_ = 0, out_h_ = 0;
    VideoMode mode_ = VideoMode::Text80x25;
    bool shown_ = false;
    bool closed_ = false;
    bool presented_ = false;   // a frame was drawn (the rate limit counts from it)
    bool dirty_ = false;        // redraw whatever the card says
    PointerState last_pointer_;
    uint64_t last_present_ms_ = 0;
    uint64_t last_pump_ms_ = 0;
    uint64_t quiet_until_ms_ = 0;   // a wait found the connection silent
    bool stirred_ = true;   // the desktop may have sent something: read it
    int x11_fd_ = -1;
    // The card and driver last presented; the machine owns them and
    // outlives its display.
    Vga* vga_ = nullptr;
    const Mouse* mouse_ = nullptr;

    SDL_AudioDeviceID audio_ = 0;
    bool audio_failed_ = false;
    std::atomic<unsigned> hz_{0};
    uint32_t phase_ = 0;   // audio thread only
    uint64_t silent_since_ms_ = 0;
};

bool WindowDisplay::open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // Ctrl-C in the terminal stays the machine's
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // On X the window's own surface is shared memory the server reads:
    // never one made through a renderer, for which SDL would load the GL
    // stack (a software GPU of 30 threads where there is no real one).
    // Desktops without such a surface keep SDL's own choice.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int scale = config_scale_;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 480};
        // Room for the frame the desktop puts around a window.
        scale = fit_scale(640, 480, usable.w - 16, usable.h - 48);
    }
    scale = std::clamp(scale, 1, kMaxScale);
    window_ = SDL_CreateWindow("pictool", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                               SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    SDL_ShowCursor(SDL_DISABLE);   // over our window only; the driver draws its own
    SDL_StartTextInput();
    x11_fd_ = x11_connection_fd(window_);
    return true;
}

WindowDisplay::~WindowDisplay() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void WindowDisplay::set_title(const char* title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title != nullptr ? title : "pictool");
}

void WindowDisplay::mode_changed(const Vga& vga) {
    mode_ = vga.mode();
    dirty_ = true;
    stirred_ = true;
    SDL_GetWindowSize(window_, &out_w_, &out_h_);
    layout_ = layout_for(mode_, out_w_, out_h_);
    // A graphics screen is there at once; text when something is written.
    if (vga.graphics()) show();
}

void WindowDisplay::show() {
    if (shown_) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    shown_ = true;
}

bool WindowDisplay::redraw_due(const Vga& vga, const Mouse& mouse) const {
    if (!has_content(vga)) return false;
    return !shown_ || dirty_ || vga.changed() || pointer_for(vga, mouse) != last_pointer_;
}

void WindowDisplay::present(Vga& vga, const Mouse& mouse) {
    vga_ = &vga;
    mouse_ = &mouse;
    if (vga.mode() != mode_) mode_changed(vga);   // a switch we were not told of
    if (!redraw_due(vga, mouse)) return;
    const uint64_t now = SDL_GetTicks64();
    if (presented_ && now - last_present_ms_ < kFrameMs) return;   // still due next time (or in wait)
    draw(vga, mouse, now);
}

void WindowDisplay::draw(Vga& vga, const Mouse& mouse, uint64_t now) {
    show();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    const PointerState pointer = pointer_for(vga, mouse);
    const bool same_place = presented_ && out_w_ == surface->w && out_h_ == surface->h;
    out_w_ = surface->w;
    out_h_ = surface->h;
    const Layout before = layout_;
    layout_ = layout_for(vga.mode(), out_w_, out_h_);
    const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // A few rows changed (the clock's hands) and nothing else: those rows
    // alone, unless the pointer lies over them.
    int y0 = 0, y1 = -1;
    const bool fits = layout_.off_x >= 0 && layout_.off_y >= 0 && layout_.off_x + layout_.width <= out_w_ &&
                      layout_.off_y + layout_.height <= out_h_;
    if (direct && same_place && fits && !dirty_ && vga.graphics() && !layout_.tall && layout_.mode == before.mode &&
        layout_.scale == before.scale && layout_.off_x == before.off_x && layout_.off_y == before.off_y &&
        pointer == last_pointer_ && vga.changed_rows(&y0, &y1) &&
        (!pointer.shown || pointer.y + 32 < y0 || pointer.y - 32 > y1)) {
        if (y1 >= y0) {
            const int s = layout_.scale;
            uint32_t* at = static_cast<uint32_t*>(surface->pixels) +
                           static_cast<size_t>(layout_.off_y) * static_cast<size_t>(surface->pitch / 4) +
                           static_cast<size_t>(layout_.off_x);
            convert_rows(vga, s, at, static_cast<size_t>(surface->pitch) / 4, y0, y1);
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            const SDL_Rect rect{layout_.off_x, layout_.off_y + y0 * s, layout_.width, (y1 - y0 + 1) * s};
            SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
        } else if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
        vga.clear_changed();
        last_present_ms_ = now;
        stirred_ = true;
        return;
    }
    if (direct) {
        draw_screen(vga, pointer, layout_, static_cast<uint32_t*>(surface->pixels), static_cast<size_t>(surface->pitch) / 4,
                    out_w_, out_h_);
    } else {
        scratch_.resize(static_cast<size_t>(out_w_) * static_cast<size_t>(out_h_));
        draw_screen(vga, pointer, layout_, scratch_.data(), static_cast<size_t>(out_w_), out_w_, out_h_);
        SDL_ConvertPixels(out_w_, out_h_, SDL_PIXELFORMAT_RGB888, scratch_.data(), out_w_ * 4, surface->format->format,
                          surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
    vga.clear_changed();
    last_pointer_ = pointer;
    dirty_ = false;
    last_present_ms_ = now;
    presented_ = true;
    stirred_ = true;   // drawing talks to the desktop, which may answer with events
}

bool WindowDisplay::window_to_driver(int wx, int wy, int* x, int* y) const {
    if (!shown_ || layout_.mode != mode_) return false;
    const Placement p{mode_, layout_.scale, layout_.off_x, layout_.off_y, layout_.tall};
    return driver_position(p, wx, wy, x, y);
}

void WindowDisplay::read_desktop(uint64_t now) {
    SDL_PumpEvents();
    last_pump_ms_ = now;
    stirred_ = false;
}

HostEvents WindowDisplay::pump(Keyboard& kb, Mouse& mouse) {
    HostEvents ev;
    const uint64_t now = SDL_GetTicks64();
    const uint64_t since = now - last_pump_ms_;
    if (stirred_ || since >= kPumpAnywayMs || (since >= kPumpMs && now >= quiet_until_ms_)) read_desktop(now);
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (e.type) {
            case SDL_QUIT: ev.quit = true; break;
            case SDL_DROPFILE: {
                // Where the pointer is now: the drop carries no position.
                int gx = 0, gy = 0, wx = 0, wy = 0, x = 0, y = 0;
                SDL_GetGlobalMouseState(&gx, &gy);
                SDL_GetWindowPosition(window_, &wx, &wy);
                if (e.drop.file != nullptr && !ev.dropped && window_to_driver(gx - wx, gy - wy, &x, &y)) {
                    ev.dropped = true;
                    ev.drop_x = x;
                    ev.drop_y = y;
                    std::snprintf(ev.drop_file, sizeof ev.drop_file, "%s", e.drop.file);
                    mouse.host_move(x, y);
                    ev.any_input = true;
                }
                SDL_free(e.drop.file);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: ev.quit = true; break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESTORED:
                        // The surface may be new: all of it again.
                        dirty_ = true;
                        if (vga_ != nullptr && mouse_ != nullptr && shown_) draw(*vga_, *mouse_, now);
                        break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN: {
                const KeyAction a = key_action(e.key.keysym.sym, e.key.keysym.mod);
                switch (a.kind) {
                    case KeyAction::Kind::Char: kb.push_char(a.code); ev.any_input = true; break;
                    case KeyAction::Kind::Extended: kb.push_extended(a.code); ev.any_input = true; break;
                    case KeyAction::Kind::CtrlBreak: ev.ctrl_break = true; break;
                    case KeyAction::Kind::Screenshot:
                        if (e.key.repeat == 0) screenshot();
                        break;
                    case KeyAction::Kind::None: break;
                }
                break;
            }
            case SDL_TEXTINPUT:
                for (uint8_t c : console_bytes(e.text.text)) {
                    kb.push_char(c);
                    ev.any_input = true;
                }
                break;
            case SDL_MOUSEMOTION: {
                int x, y;
                if (window_to_driver(e.motion.x, e.motion.y, &x, &y)) {
                    mouse.host_move(x, y);
                    ev.any_input = true;
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseButton b;
                if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
                else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::Middle;
                else break;
                int x, y;
                if (window_to_driver(e.button.x, e.button.y, &x, &y)) {
                    mouse.host_move(x, y);
                    mouse.host_button(b, e.type == SDL_MOUSEBUTTONDOWN);
                    ev.any_input = true;
                }
                break;
            }
            default: break;
        }
    }
    if (ev.quit) closed_ = true;
    return ev;
}

void WindowDisplay::wait(unsigned ms) {
    // A frame held back by the rate limit is shown when its time comes,
    // even if the program does nothing but wait.
    const bool due = vga_ != nullptr && mouse_ != nullptr && redraw_due(*vga_, *mouse_);
    uint64_t timeout = ms;
    if (due) {
        const uint64_t since = SDL_GetTicks64() - last_present_ms_;
        timeout = std::min<uint64_t>(timeout, since < kFrameMs && presented_ ? kFrameMs - since : 0);
    }
    // What drawing made the desktop say may sit in its client library,
    // where waiting on the connection cannot see it.
    if (stirred_) read_desktop(SDL_GetTicks64());
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        // Already something to take.
    } else if (x11_fd_ >= 0) {
        pollfd p{};
        p.fd = x11_fd_;
        p.events = POLLIN;
        if (::poll(&p, 1, static_cast<int>(std::min<uint64_t>(timeout, 1u << 30))) != 0) stirred_ = true;
        else quiet_until_ms_ = SDL_GetTicks64() + kPumpMs;
    } else if (timeout > 0) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint64_t>(timeout, 1u << 30)));
    } else {
        stirred_ = true;
    }
    const uint64_t now = SDL_GetTicks64();
    if (due && (!presented_ || now - last_present_ms_ >= kFrameMs)) draw(*vga_, *mouse_, now);
    close_idle_audio(now);
}

// [SECTION] speaker

void WindowDisplay::audio_callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<WindowDisplay*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / static_cast<int>(sizeof(int16_t));
    const unsigned hz = d->hz_.load(std::memory_order_relaxed);
    if (hz == 0 || hz >= kAudioRate / 2) {
        // Off, or beyond what the samples can carry.
        std::fill_n(out, n, int16_t{0});
        return;
    }
    // Phase as a fraction of a turn in 32 bits: the wave runs on smoothly
    // across buffers and frequency changes.
    const uint32_t step = static_cast<uint32_t>((static_cast<uint64_t>(hz) << 32) / kAudioRate);
    for (int i = 0; i < n; ++i) {
        out[i] = (d->phase_ & 0x80000000u) ? static_cast<int16_t>(-kAmplitude) : kAmplitude;
        d->phase_ += step;
    }
}

// Sound libraries complain on stderr when a machine has no sound card;
// going without sound is not worth a message.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        if (std::FILE* null = std::fopen("/dev/null", "w")) {
            if (saved_ >= 0) ::dup2(::fileno(null), STDERR_FILENO);
            std::fclose(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

bool WindowDisplay::open_audio() {
    QuietStderr quiet;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &WindowDisplay::audio_callback;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    return audio_ != 0;
}

void WindowDisplay::tone(unsigned hz) {
    if (audio_failed_) return;
    if (audio_ == 0) {
        if (hz == 0) return;   // silence needs no device
        if (!open_audio()) {
            audio_failed_ = true;   // no sound here; the program goes on without
            return;
        }
    }
    hz_.store(hz, std::memory_order_relaxed);
    SDL_PauseAudioDevice(audio_, hz == 0 ? 1 : 0);
    if (hz == 0) silent_since_ms_ = SDL_GetTicks64();
}

void WindowDisplay::close_idle_audio(uint64_t now) {
    // A paused device still wakes its thread for every buffer of silence;
    // the speaker beeps in bursts, so let it go between them.
    if (audio_ == 0 || hz_.load(std::memory_order_relaxed) != 0 || now - silent_since_ms_ < kAudioIdleMs) return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
}

// [SECTION] screenshots

void WindowDisplay::screenshot() const {
    if (vga_ == nullptr || !vga_->graphics()) {
        std::fprintf(stderr, "%s: no graphics screen to capture\n", program_name());
        return;
    }
    Frame f;
    f.width = vga_->width();
    f.height = vga_->height();
    f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    vga_->render(f.pixels.data());
    const std::string name = screenshot_name(static_cast<long>(std::time(nullptr)));
    if (write_png(name, f)) std::fprintf(stderr, "%s: screenshot written to %s\n", program_name(), name.c_str());
    else std::fprintf(stderr, "%s: cannot write screenshot %s\n", program_name(), name.c_str());
}

}  // namespace

}  // namespace pc

// The window lives in a module of its own (see window_loader.cpp), so that
// headless runs never load the desktop libraries.
extern "C" __attribute__((visibility("default"))) pc::Display* pictool_window_display(const pc::Config* config) {
    // Without a desktop SDL might take over the console's graphics device;
    // only an explicit video driver choice allows that.
    if (config == nullptr ||
        (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
         std::getenv("SDL_VIDEODRIVER") == nullptr))
        return nullptr;
    auto d = std::make_unique<pc::WindowDisplay>(config->scale);
    if (!d->open()) return nullptr;
    return d.release();
}
