// The loop that runs the screens from wait to wait, for the program's
// machine and for the tests, the soak run, the benchmarks and the fuzzers
// that run the game their own way.
#pragma once

#include "game/screens.hpp"

namespace ruhalo {

// Runs the game from `next` until a wait needs an event it does not have,
// the game ends (then `next` is empty) or the hook says stop. The hook, any
// callable (it may capture), is called as each screen is entered (not when
// a screen is called again with its wait's answer), with the game and the
// screen; false ends the run before that screen.
template <typename Hook>
void runToWait(Game& game, Next& next, Hook&& atScreen)
{
    Console& con = game.console;
    // Screens never call screens: each returns its successor, so the stack stays flat.
    while (next && !con.ended()) {
        if (con.waiting() && !con.settle()) return;
        if (con.ended()) break;
        if (!con.answered() && !atScreen(static_cast<const Game&>(game), next)) break;
        game.here = next;
        next = next(game);
        con.forgetAnswer();
    }
    next = {};
}

inline void runToWait(Game& game, Next& next)
{
    runToWait(game, next, [](const Game&, Next) { return true; });
}

}  // namespace ruhalo
