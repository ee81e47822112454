// The one X error the window lets pass: see x11_errors.cpp.
#pragma once

namespace ruhalo::window {

// Before SDL's X11 driver starts: from then on a wake-up message for a
// window that is gone no longer ends the program.
void passLostWakeUps();

}  // namespace ruhalo::window
