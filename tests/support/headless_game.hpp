// A game on the headless ports, for the tests, benchmarks and fuzzers that
// drive the console and the screens themselves.
#pragma once

#include "console/console.hpp"
#include "frontends/headless/headless.hpp"
#include "game/screens.hpp"

namespace ruhalo {

// A game on the headless ports with an empty record (NewGame gives it a new game's
// values), for tests and fuzzers that drive the console and the screens.
struct HeadlessGame {
    HeadlessDisplay display;
    ManualClock clock;
    ScriptedKeyboard keys{clock};
    Console con{display, keys, clock};
    Game game{con, {}};
};

}  // namespace ruhalo
