// The programs in a real window, on an X server of their own: what
// closing the window makes of the exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"
#include "tests/support/xvfb.h"

#ifdef PIC_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

#ifdef PIC_HAVE_X11

const std::string kConv = PIC_PICCONV_EXE;
const std::string kSamples = std::string(PIC_SOURCE_DIR) + "/data/samples/";

// The test's X server and a connection to it.
class Xvfb {
public:
    // Leaves display_ null if the server did not start or the connection failed; the other methods
    // use it unchecked, so callers test display() first. The error handler is process-wide and
    // replaces Xlib's default, which ends the process.
    Xvfb() {
        if (servidor_.display().empty()) return;
        // A window may go between listing it and asking about it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display_ = XOpenDisplay(servidor_.display().c_str());
    }
    ~Xvfb() {
        // The destructor body runs before the members go, so the connection closes while servidor_
        // still exists.
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    const std::string& nombre() const { return servidor_.display(); }
    std::string por_que() const { return servidor_.display().empty() ? servidor_.por_que() : "no connection"; }
    Display* display() const { return display_; }

    // The first top-level window shown, or 0 after `seconds`.
    Window shown_window(int seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // XQueryTree writes the root back into the same variable, which is harmless since it
            // is the same window. Children come in stacking order, bottom first, so the lowest
            // viewable one is taken.
            Window root = DefaultRootWindow(display_), parent, *children = nullptr;
            unsigned n = 0;
            Window found = 0;
            if (XQueryTree(display_, root, &root, &parent, &children, &n) != 0) {
                for (unsigned i = 0; i < n && found == 0; ++i) {
                    XWindowAttributes a;
                    // Zero means the window went away after it was listed; it is passed over and
                    // the next round lists again.
                    if (XGetWindowAttributes(display_, children[i], &a) != 0 && a.map_state == IsViewable) found = children[i];
                }
                // Xlib allocates the list anew on each round, so it is freed before the return
                // below.
                if (children != nullptr) XFree(children);
            }
            if (found != 0) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    // Waits until pixel (x, y) of the window is not black.
    bool wait_for_picture(Window w, int x, int y, int seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // A null image, as when the window is not viewable yet, counts as not ready and is
            // tried again until the time is up.
            if (XImage* im = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap)) {
                const unsigned long p = XGetPixel(im, 0, 0);
                XDestroyImage(im);
                if (p != 0) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // What the window manager's close button sends.
    void close(Window w) const {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        // Format 32 means items of 32 bits, yet Xlib takes them as longs, so they go in data.l
        // whatever the size of long.
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window. It is only a request: the program itself has to act on it.
        XSendEvent(display_, w, False, NoEventMask, &e);
        // Xlib buffers requests, and the test makes no further call on this connection that would
        // push this one out.
        XFlush(display_);
    }

private:
    prueba::ServidorX servidor_;
    Display* display_ = nullptr;
};

// Runs the converter once per case, closes its window from the at_prompt hook and checks the exit
// status: a failure must still give 1, and a success must still give 0.
TEST(WindowClose, ClosingItWhileAFailureWaitsKeepsTheFailure) {
    Xvfb x;
    if (x.display() == nullptr) GTEST_SKIP() << x.por_que();
    struct Case {
        std::string out;
        int status;
        std::string text;
    };
    // /dev/full exists but is not a regular file, so that write is refused with the message; the
    // second path is an ordinary file in the scratch folder.
    const Case cases[] = {
        {"/dev/full", 1, "No se puede escribir el fichero /dev/full: no es un fichero\n"},
        {"bien.vev", 0, ""},
    };
    for (const Case& c : cases) {
        e2e::Carpeta dir("window");
        e2e::Options o;
        bool closed = false;
        // Once the picture shows, the write is done and the key awaited:
        // the user closes the window instead of pressing one.
        o.at_prompt = [&] {
            const Window w = x.shown_window(20);
            // Tests the point (176, 126) of the window. On a timeout it leaves `closed` false,
            // which the assertion after the run reports.
            if (w == 0 || !x.wait_for_picture(w, 16 + 160, 26 + 100, 20)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            x.close(w);
            closed = true;
        };
        // The hook can take 20 + 20 seconds and a little more, and run() counts that time, so 60
        // leaves nearly 20 for the program to end.
        o.timeout_s = 60;
        // The input is empty, but its pipe stays open until the hook returns, so the program sees
        // no end of input while the hook waits. PIC_DISPLAY here overrides the "none" that run()
        // sets.
        auto r = e2e::run(kConv, {"--colores", "16", kSamples + "carta.tga", c.out}, dir.ruta().string(), "",
                          {{"PIC_DISPLAY", "window"},
                           {"DISPLAY", x.nombre()},
                           {"PIC_SCALE", "1"},
                           {"LSAN_OPTIONS", "suppressions=" + std::string(PIC_SOURCE_DIR) + "/tests/e2e/desktop_leaks.supp"}},
                          o);
        // Checked first: if the window was never closed, the status says nothing about closing it.
        ASSERT_TRUE(closed) << "the window never showed the picture: " << r.err;
        EXPECT_EQ(r.status, c.status) << c.out << ": " << r.err;
        // An empty text is found at position 0, so this holds for the success case whatever the
        // output.
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
        if (c.status == 0) {
            // The full size shows that closing the window did not cut the file short.
            EXPECT_EQ(e2e::read_file(dir.ruta(c.out)).size(), 64000u);
        }
    }
}

#else

// Keeps the same test name in builds without X11, so it is listed as skipped instead of
// disappearing.
TEST(WindowClose, ClosingItWhileAFailureWaitsKeepsTheFailure) { GTEST_SKIP() << "built without X11"; }

#endif

}  // namespace
