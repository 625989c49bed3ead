// Kept apart: the X headers define macros (None, Bool, Status ...) that
// clash with ordinary names elsewhere.
#include "platform/display_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace pc {

int x11_connection_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (window == nullptr) return -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

}  // namespace pc
