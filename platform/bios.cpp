// Software interrupts: the video BIOS (10h, with the VESA functions) and the
// mouse driver (33h).
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/vga.h"

namespace {

using pc::Machine;
using pc::VideoMode;

// The machine is told first while the card still holds the old mode, then again once the new one
// is in place, so the order of these three calls matters.
void set_mode(Machine& m, VideoMode mode) {
    m.before_mode_change();
    m.vga().set_mode(mode);
    m.on_mode_change();
}

uint16_t vesa_mode_number(VideoMode mode) { return static_cast<uint16_t>(mode); }

// Returns false for a function the BIOS does not have (registers unchanged).
bool video_bios(Machine& m, REGS& r) {
    pc::Vga& vga = m.vga();
    const bool vesa = m.config().vesa;
    switch (r.h.ah) {
        case 0x00: {
            // Bit 7 (keep memory) is accepted; memory is cleared anyway.
            const uint8_t mode = r.h.al & 0x7F;
            // AL = 92h loses bit 7 and becomes 12h, the 640 x 480 mode. A number not listed fails
            // before set_mode, so the screen stays as it was.
            if (mode == 0x03) set_mode(m, VideoMode::Text80x25);
            else if (mode == 0x12) set_mode(m, VideoMode::Planar640x480);
            else if (mode == 0x13) set_mode(m, VideoMode::Linear320x200);
            else return false;
            return true;
        }
        case 0x0F:
            // AH, which held the function number, answers with the text columns: 640 pixels at 8
            // each are 80, 320 are 40.
            switch (vga.mode()) {
                // clang-format off
                case VideoMode::Text80x25: r.h.al = 0x03; r.h.ah = 80; break;
                case VideoMode::Planar640x480: r.h.al = 0x12; r.h.ah = 80; break;
                case VideoMode::Linear320x200: r.h.al = 0x13; r.h.ah = 40; break;
                case VideoMode::Vesa640x480: r.h.al = 0x62; r.h.ah = 80; break;   // no VGA number: an extended mode
                // clang-format on
            }
            r.h.bh = 0;
            return true;
        case 0x10:
            if (r.h.al == 0x00) {   // set one attribute register
                // An index above 15 is ignored, yet the call still counts as served.
                if (r.h.bl < 16) vga.set_attribute(r.h.bl, r.h.bh);
                return true;
            }
            if (r.h.al == 0x07) {   // read one attribute register
                r.h.bh = r.h.bl < 16 ? vga.attribute(r.h.bl) : 0;
                return true;
            }
            return false;
        case 0x4F:
            // With VESA off the whole group fails like an unknown function: the caller gets AX
            // back unchanged and the carry field set, not a VESA status.
            if (!vesa) return false;
            switch (r.h.al) {
                case 0x02: {
                    const uint16_t want = r.x.bx & 0x3FFF;   // bit 15: keep memory, bit 14: linear
                    if (want == 0x101) {
                        set_mode(m, VideoMode::Vesa640x480);
                        r.x.ax = 0x004F;
                    } else {
                        // 4Fh in AL says the function exists, 01h in AH that it failed. The return
                        // is still true, so int86 reports no carry and the program has to look at
                        // AX.
                        r.x.ax = 0x014F;
                    }
                    return true;
                }
                case 0x03:
                    r.x.ax = 0x004F;
                    r.x.bx = vesa_mode_number(vga.mode());
                    return true;
                case 0x05: {
                    const int which = r.h.bl;
                    if (which > 1) {
                        r.x.ax = 0x014F;
                        return true;
                    }
                    if (r.h.bh == 0) {
                        r.x.ax = vga.set_window(which, r.x.dx) ? 0x004F : 0x014F;
                    } else if (r.h.bh == 1) {
                        // Setting leaves the verdict to set_window; reading has no such result to
                        // go by, so the mode is checked here.
                        if (vga.mode() == VideoMode::Vesa640x480) {
                            r.x.dx = vga.window(which);
                            r.x.ax = 0x004F;
                        } else {
                            r.x.ax = 0x014F;
                        }
                    } else {
                        r.x.ax = 0x014F;
                    }
                    return true;
                }
                default: return false;
            }
        default: return false;
    }
}

// Interrupt 33h. Polls that find nothing let the input advance, so a
// program waiting for a click in a loop gets the next scripted event.
void mouse_driver(Machine& m, REGPACK& r) {
    pc::Mouse& mouse = m.mouse();
    const uint16_t fn = r.r_ax;
    if (fn == 5 || fn == 6) {
        const unsigned b = r.r_bx;
        const auto button = static_cast<pc::MouseButton>(b < 3 ? b : 0);
        const unsigned pending = b >= 3 ? 0 : fn == 5 ? mouse.press_count(button) : mouse.release_count(button);
        // The poll comes before handle, so that an event it brings in can already show in this
        // call's answer. A button number above 2 has no counter and counts as finding nothing.
        if (pending == 0) m.idle_poll();
    } else if (fn == 3) {
        m.input().position_polled(m);
    }
    mouse.handle(r);
}

REGPACK pack_of(const REGS& in) {
    REGPACK p{};
    p.r_ax = in.x.ax;
    p.r_bx = in.x.bx;
    p.r_cx = in.x.cx;
    p.r_dx = in.x.dx;
    p.r_si = in.x.si;
    p.r_di = in.x.di;
    p.r_flags = in.x.flags;
    return p;
}

void regs_of(const REGPACK& p, REGS* out) {
    out->x.ax = p.r_ax;
    out->x.bx = p.r_bx;
    out->x.cx = p.r_cx;
    out->x.dx = p.r_dx;
    out->x.si = p.r_si;
    out->x.di = p.r_di;
    out->x.flags = p.r_flags;
}

bool known_mouse_function(uint16_t fn) {
    return fn <= 9 || fn == 0x15;
}

}  // namespace

// Works on a copy of the registers, so in and out may be the same object. A null in returns 0 and
// leaves out alone, but only after the machine has been serviced.
int int86(int intno, REGS* in, REGS* out) {
    Machine& m = pc::machine();
    m.service();
    if (in == nullptr) return 0;
    REGS r = *in;
    bool ok = false;
    if (intno == 0x10) {
        ok = video_bios(m, r);
    } else if (intno == 0x33) {
        REGPACK p = pack_of(r);
        // Kept aside because the driver may answer in AX, and the function number is still needed
        // to judge the call afterwards.
        const uint16_t fn = p.r_ax;
        mouse_driver(m, p);
        regs_of(p, &r);
        ok = known_mouse_function(fn);
    }
    if (!ok) r = *in;   // unknown: everything as it was
    r.x.cflag = ok ? 0 : 1;
    if (out != nullptr) *out = r;
    return r.x.ax;
}

void intr(int intno, REGPACK* regs) {
    if (regs == nullptr) return;
    REGS r{};
    r.x.ax = regs->r_ax;
    r.x.bx = regs->r_bx;
    r.x.cx = regs->r_cx;
    r.x.dx = regs->r_dx;
    r.x.si = regs->r_si;
    r.x.di = regs->r_di;
    r.x.flags = regs->r_flags;
    REGS out{};
    int86(intno, &r, &out);
    regs->r_ax = out.x.ax;
    regs->r_bx = out.x.bx;
    regs->r_cx = out.x.cx;
    regs->r_dx = out.x.dx;
    regs->r_si = out.x.si;
    regs->r_di = out.x.di;
    // Folds int86's separate carry field into bit 0 of the flags: 0246h comes back as 0247h after
    // an unknown function.
    regs->r_flags = static_cast<uint16_t>((out.x.flags & ~1u) | (out.x.cflag ? 1u : 0u));
}
