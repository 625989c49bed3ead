// The programs in a real window, on an X display of their own (Xvfb :91):
// what closing the window makes of the exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_program.h"

#ifdef PIC_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

#ifdef PIC_HAVE_X11

const std::string kConv = PIC_PICCONV_EXE;
const std::string kSamples = std::string(PIC_SOURCE_DIR) + "/data/samples/";
const char kDisplay[] = ":91";

// Xvfb on :91 for the test, unless one is there already.
class Xvfb {
public:
    Xvfb() {
        const char* exe = "/usr/bin/Xvfb";
        if (!std::filesystem::exists("/tmp/.X11-unix/X91")) {
            if (::access(exe, X_OK) != 0) return;
            pid_ = fork();
            if (pid_ == 0) {
                // Quiet, and gone with the test even if the test is killed:
                // nothing may hold the output of the test runner open.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                const int nada = ::open("/dev/null", O_RDWR);
                dup2(nada, 0);
                dup2(nada, 1);
                dup2(nada, 2);
                execl(exe, exe, kDisplay, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
        }
        // A window may go between listing it and asking about it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        for (int i = 0; i < 500 && display_ == nullptr; ++i) {
            display_ = XOpenDisplay(kDisplay);
            if (display_ == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Xvfb() {
        if (display_ != nullptr) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Display* display() const { return display_; }

    // The first top-level window shown, or 0 after `seconds`.
    Window shown_window(int seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Window root = DefaultRootWindow(display_), parent, *children = nullptr;
            unsigned n = 0;
            Window found = 0;
            if (XQueryTree(display_, root, &root, &parent, &children, &n) != 0) {
                for (unsigned i = 0; i < n && found == 0; ++i) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(display_, children[i], &a) != 0 && a.map_state == IsViewable) found = children[i];
                }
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
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }

private:
    pid_t pid_ = -1;
    Display* display_ = nullptr;
};

TEST(WindowClose, ClosingItWhileAFailureWaitsKeepsTheFailure) {
    Xvfb x;
    if (x.display() == nullptr) GTEST_SKIP() << "no X display :91 (Xvfb is not installed or does not start)";
    struct Case {
        std::string out;
        int status;
        std::string text;
    };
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
            if (w == 0 || !x.wait_for_picture(w, 16 + 160, 26 + 100, 20)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            x.close(w);
            closed = true;
        };
        o.timeout_s = 60;
        auto r = e2e::run(kConv, {"--colores", "16", kSamples + "carta.tga", c.out}, dir.ruta().string(), "",
                          {{"PIC_DISPLAY", "window"},
                           {"DISPLAY", kDisplay},
                           {"PIC_SCALE", "1"},
                           {"LSAN_OPTIONS", "suppressions=" + std::string(PIC_SOURCE_DIR) + "/tests/e2e/desktop_leaks.supp"}},
                          o);
        ASSERT_TRUE(closed) << "the window never showed the picture: " << r.err;
        EXPECT_EQ(r.status, c.status) << c.out << ": " << r.err;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
        if (c.status == 0) {
            EXPECT_EQ(e2e::read_file(dir.ruta(c.out)).size(), 64000u);
        }
    }
}

#else

TEST(WindowClose, ClosingItWhileAFailureWaitsKeepsTheFailure) { GTEST_SKIP() << "built without X11"; }

#endif

}  // namespace
