// A game on the headless front end, for the tests, benchmarks and fuzzers
// that drive the console and the screens themselves.
#pragma once

#include "console/console.hpp"
#include "frontends/headless/headless.hpp"
#include "game/loop.hpp"
#include "game/screens.hpp"

namespace ruhalo {

// A game on the headless front end with an empty record (NewGame gives it a
// new game's values), for tests and fuzzers that drive the console and the
// screens.
struct HeadlessGame {
    HeadlessDisplay display;
    ManualClock clock;
    ScriptedKeyboard keys{clock};
    Console con{clock};
    Game game{con, {}};

    // Runs the screens from `first`, the script's keys typed as the game
    // waits, until it ends (the script used up closes the input).
    template <typename Hook>
    void run(Next first, Hook&& atScreen)
    {
        keys.giveAhead(con);
        for (Next next = first;;) {
            runToWait(game, next, atScreen);
            showFrame(display, con.takeFrame());
            if (!next) return;
            keys.settle(con, &display);
        }
    }
    void run(Next first)
    {
        run(first, [](const Game&, Next) { return true; });
    }
};

}  // namespace ruhalo
