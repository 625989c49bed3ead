// Linked into every test and benchmark program: they run headless whatever
// the shell that starts them has (a desktop, a terminal that lists them),
// from before the static constructors of the system build the machine. A
// window test starts an X server of its own and names it where it needs it.
// Nor does the shell's language reach them or the programs they start: the
// texts are the ones written, unless a test asks for another language.
#include <cstdlib>
#include <initializer_list>

namespace {

__attribute__((constructor(101))) void sin_ventana() {
    setenv("PIC_DISPLAY", "none", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* lengua : {"PIC_LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(lengua);
}

}  // namespace
