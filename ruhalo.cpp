#include "ruhalo.hpp"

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

void runScreens(Game& game, Next first, ScreenHook atScreen)
{
    // Screens never call screens: each returns its successor, so the stack stays flat.
    for (Next screen = first; screen && !game.console.ended(); screen = screen(game)) {
        if (atScreen) atScreen(game, screen);
    }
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
    runScreens(game, first, options.atScreen);
    return 0;
}

}  // namespace ruhalo
