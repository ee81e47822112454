#include "game/loop.hpp"

namespace ruhalo {

void runScreens(Game& game, Next first, ScreenHook atScreen)
{
    // Screens never call screens: each returns its successor, so the stack stays flat.
    for (Next screen = first; screen && !game.console.ended(); screen = screen(game)) {
        if (atScreen && !atScreen(game, screen)) return;
    }
}

}  // namespace ruhalo
