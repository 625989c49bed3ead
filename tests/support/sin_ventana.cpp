// Linked into every test and benchmark program: they run headless whatever
// the shell that starts them has (a desktop, a terminal that lists them),
// from before the static constructors of the system build the machine. A
// window test starts an X server of its own and names it where it needs it.
#include <cstdlib>

namespace {

__attribute__((constructor(101))) void sin_ventana() {
    setenv("PIC_DISPLAY", "none", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

}  // namespace
