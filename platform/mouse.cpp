/*
 * Keeps the state of a DOS mouse driver, fed from two sides. The host reports movement and buttons
 * through host_move and host_button; the program asks through handle, with the function number in
 * AX and the answers left in the same registers. Moves and new limits end in clamp, which holds
 * the pointer inside the current range. Without a driver present, host events are dropped and
 * function 0 answers 0 in AX.
 */
#include <algorithm>
#include <utility>

#include "platform/devices.h"

namespace pc {

namespace {
constexpr int kButtons = 3;
}

void Mouse::reset() {
    // Driver reset: pointer hidden, centred, limits the whole screen,
    // counters cleared.
    min_x_ = 0;
    max_x_ = 639;
    min_y_ = 0;
    max_y_ = screen_height_ - 1;
    x_ = (max_x_ + 1) / 2;
    y_ = (max_y_ + 1) / 2;
    // Below 0 the pointer is hidden, so after a reset one call of function 1 shows it.
    hide_count_ = -1;
    buttons_ = 0;
    presses_.fill(0);
    releases_.fill(0);
    press_x_.fill(0);
    press_y_.fill(0);
    release_x_.fill(0);
    release_y_.fill(0);
}

// A new screen height drops limits the program set, but keeps buttons, counters and the hide
// count. Going from 480 to 200 lines moves a pointer at y 300 to 199.
void Mouse::set_screen(int screen_height) {
    screen_height_ = std::max(1, screen_height);
    min_x_ = 0;
    max_x_ = 639;
    min_y_ = 0;
    max_y_ = screen_height_ - 1;
    clamp();
}

void Mouse::clamp() {
    x_ = std::clamp(x_, min_x_, max_x_);
    y_ = std::clamp(y_, min_y_, max_y_);
}

void Mouse::host_move(int x, int y) {
    if (!present_) return;
    x_ = x;
    y_ = y;
    clamp();
}

void Mouse::host_button(MouseButton b, bool down) {
    if (!present_) return;
    const int i = static_cast<int>(b);
    if (i < 0 || i >= kButtons) return;
    const uint16_t bit = static_cast<uint16_t>(1u << i);
    const bool was = (buttons_ & bit) != 0;
    // A repeated report of the same state is no new press or release, so the counters stay.
    if (down == was) return;
    if (down) {
        buttons_ |= bit;
        ++presses_[static_cast<size_t>(i)];
        // The place is kept with the event: function 5 reports where the last press happened, even
        // if the pointer has moved since.
        press_x_[static_cast<size_t>(i)] = x_;
        press_y_[static_cast<size_t>(i)] = y_;
    } else {
        buttons_ &= static_cast<uint16_t>(~bit);
        ++releases_[static_cast<size_t>(i)];
        release_x_[static_cast<size_t>(i)] = x_;
        release_y_[static_cast<size_t>(i)] = y_;
    }
}

void Mouse::handle(REGPACK& r) {
    const uint16_t fn = r.r_ax;
    if (fn == 0) {
        if (!present_) {
            r.r_ax = 0;
            return;
        }
        reset();
        r.r_ax = 0xFFFF;
        r.r_bx = kButtons;
        return;
    }
    if (!present_) return;
    switch (fn) {
        case 1:
            // The count stops at 0, so extra show calls are not saved up; two hides still need two
            // shows.
            if (hide_count_ < 0) ++hide_count_;
            break;
        case 2:
            // The counter is a driver word; it does not run away below.
            if (hide_count_ > -32768) --hide_count_;
            break;
        case 3:
            r.r_bx = buttons_;
            r.r_cx = static_cast<uint16_t>(x_);
            r.r_dx = static_cast<uint16_t>(y_);
            break;
        case 4:
            x_ = static_cast<int16_t>(r.r_cx);
            y_ = static_cast<int16_t>(r.r_dx);
            clamp();
            break;
        case 5:
        case 6: {
            const unsigned b = r.r_bx;
            r.r_ax = buttons_;
            if (b >= kButtons) {
                r.r_bx = 0;
                break;
            }
            // A reference, because reading the count also clears it below. The position of the
            // last event stays.
            auto& count = fn == 5 ? presses_[b] : releases_[b];
            r.r_bx = static_cast<uint16_t>(count);
            r.r_cx = static_cast<uint16_t>(fn == 5 ? press_x_[b] : release_x_[b]);
            r.r_dx = static_cast<uint16_t>(fn == 5 ? press_y_[b] : release_y_[b]);
            count = 0;
            break;
        }
        case 7:
        case 8: {
            // Signed words, in either order: 500 and 100 give the range 100..500, and a pointer at
            // 600 moves to 500.
            int lo = static_cast<int16_t>(r.r_cx), hi = static_cast<int16_t>(r.r_dx);
            if (lo > hi) std::swap(lo, hi);
            if (fn == 7) {
                min_x_ = lo;
                max_x_ = hi;
            } else {
                min_y_ = lo;
                max_y_ = hi;
            }
            clamp();
            break;
        }
        case 9:   // graphics pointer shape: accepted, the standard arrow stays
            break;
        case 0x15:
            r.r_bx = 256;
            break;
        default:
            break;
    }
}

}  // namespace pc
