// SDL wakes its own event wait by a message to the window, sent through a
// second connection to the X server. The server may take the last such
// message, sent at the game's last key, only after the window has been
// destroyed through the first connection; Xlib's default handler would then
// end the program with status 1 at SDL_Quit. A wake-up for a window that is
// gone wakes nothing: that error is let pass, every other goes on to the
// handler that was there before. Through the same Xlib that SDL loads: the
// program links no X library of its own.
#include "frontends/window/x11_errors.hpp"

#include <dlfcn.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace ruhalo::window {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler gPrevious = nullptr;

extern "C" int passLostWakeUp(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return gPrevious ? gPrevious(display, error) : 0;
}

}  // namespace

void passLostWakeUps()
{
    // Loaded and set before SDL's X11 driver starts: SDL puts its own handler
    // in front of this one and, at SDL_Quit, this one back before it closes
    // its connections, which is when the error arrives.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (xlib == nullptr) return;  // the driver will not start either
    using SetHandler = ErrorHandler (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) {
        gPrevious = set(passLostWakeUp);
    }
    // Kept loaded: the handler is called from it until the program ends.
}

}  // namespace ruhalo::window

#else

namespace ruhalo::window {
void passLostWakeUps() {}
}  // namespace ruhalo::window

#endif
