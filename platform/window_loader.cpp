// Opens the window display from its module. The desktop libraries it needs
// (some fifty, with sound and input stacks) are loaded only when a window is
// wanted, so headless runs start in a millisecond or two.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "platform/machine.h"

extern "C" {
using WindowFactory = pc::Display* (*)(const pc::Config*);
}

namespace pc {

namespace {

std::string executable_dir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string{} : p.substr(0, slash);
}

WindowFactory find_factory() {
    // Linked in already (the window's own tests).
    if (void* f = dlsym(RTLD_DEFAULT, "pictool_window_display")) return reinterpret_cast<WindowFactory>(f);
    // Beside the program in the build folder, in ../lib/pictool once
    // installed.
    std::string candidates[4];
    if (const char* env = std::getenv("PIC_WINDOW_MODULE")) candidates[0] = env;
    const std::string dir = executable_dir();
    if (!dir.empty()) {
        candidates[1] = dir + "/pictool_window.so";
        candidates[2] = dir + "/../lib/pictool/pictool_window.so";
    }
#ifdef PIC_WINDOW_MODULE_PATH
    candidates[3] = PIC_WINDOW_MODULE_PATH;
#endif
    for (const std::string& path : candidates) {
        if (path.empty() || ::access(path.c_str(), R_OK) != 0) continue;
        // Never closed: the display it makes lives as long as the process.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            std::fprintf(stderr, "%s: cannot load the window module %s: %s\n", program_name(), path.c_str(), dlerror());
            continue;
        }
        if (void* f = dlsym(module, "pictool_window_display")) return reinterpret_cast<WindowFactory>(f);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Display> make_window_display(const Config& config) {
    const WindowFactory factory = find_factory();
    if (factory == nullptr) return nullptr;
    return std::unique_ptr<Display>(factory(&config));
}

}  // namespace pc
