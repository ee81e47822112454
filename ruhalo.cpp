#include "ruhalo.hpp"

#include "game/loop.hpp"
#include "game/snapshot.hpp"

namespace ruhalo {

Next ProgramStart(Game& game)
{
    Console& con = game.console;
    con.openScreen();
    con.clearScreen();
    newGame(game.state);
    return TitleScreen;
}

int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock, const RunOptions& options)
{
    Console console{display, keyboard, clock};
    console.setCatalogue(options.catalogue);
    Game game{console, {}};
    Next first = ProgramStart;
    if (!options.snapshot.empty()) {
        if (Next saved = restoreSnapshot(game, options.snapshot)) first = saved;
    }
    const auto keep = [&options](const Game& at, Next screen) {
        if (options.atScreen) options.atScreen(at, screen);
        return true;
    };
    runScreens(game, first, keep);
    return 0;
}

}  // namespace ruhalo
