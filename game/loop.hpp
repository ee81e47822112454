// The loop that runs the screens, for the program's entry and for the tests,
// the soak run, the benchmarks and the fuzzers that run the game their own way.
#pragma once

#include "game/screens.hpp"

namespace ruhalo {

// Runs screens from `first` until one ends the program, the input goes away
// or the hook says stop. The hook, any callable (it may capture), is called
// as each screen is about to run, with the game and the screen (to keep a
// snapshot of the game there, to trace or check a run); false ends the run
// before that screen.
template <typename Hook>
void runScreens(Game& game, Next first, Hook&& atScreen)
{
    // Screens never call screens: each returns its successor, so the stack stays flat.
    for (Next screen = first; screen && !game.console.ended(); screen = screen(game)) {
        if (!atScreen(static_cast<const Game&>(game), screen)) return;
    }
}

inline void runScreens(Game& game, Next first)
{
    runScreens(game, first, [](const Game&, Next) { return true; });
}

}  // namespace ruhalo
