// ruhalo-window: the game in a window of its own.
#include <iostream>

#include "frontends/clock/system_clock.hpp"
#include "frontends/language.hpp"
#include "frontends/process/standard_streams.hpp"
#include "frontends/window/window.hpp"
#include "ruhalo.hpp"

int main()
{
    ruhalo::fillClosedStandardDescriptors();
    const ruhalo::Catalogue* catalogue = ruhalo::catalogueFromEnvironment();
    std::string error;
    auto window = ruhalo::window::Window::open(error, catalogue);
    if (!window) {
        std::cerr << "ruhalo-window: " << error << "\n";
        return 1;
    }
    ruhalo::SystemClock clock;
    ruhalo::Machine game{clock, {.catalogue = catalogue}};
    // SDL's wait sleeps until an event or the game's deadline.
    return ruhalo::runOnPresses(game, *window, clock,
                                [&](auto timeout) { return window->nextPress(timeout); });
}
