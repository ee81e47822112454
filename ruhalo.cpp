#include "ruhalo.hpp"

namespace ruhalo {

Next ProgramStart(Game& game)
{
    Console& con = game.console;
    con.openScreen();
    con.clearScreen();
    NewGame(game.state);
    return TitleScreen;
}

void runScreens(Game& game, Next first)
{
    // Screens never call screens: each returns its successor, so the stack stays flat.
    for (Next screen = first; screen && !game.console.ended(); screen = screen(game)) {
    }
}

int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock, const Catalogue* catalogue)
{
    Console console{display, keyboard, clock};
    console.setCatalogue(catalogue);
    Game game{console, {}};
    runScreens(game, ProgramStart);
    return 0;
}

}  // namespace ruhalo
