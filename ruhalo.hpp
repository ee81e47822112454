// The program's entry: ProgramStart and the loop that runs the screens. Each
// front end builds its ports and calls runRuhalo from its own main().
#pragma once

#include <functional>
#include <string_view>

#include "console/ports.hpp"
#include "game/screens.hpp"

namespace ruhalo {

// Runs screens from `first` until one ends the program or the input goes away,
// calling atScreen(game, screen) as each is about to run. (A template, so that
// no call through a std::function sits in the loop every wait unwinds
// through in the browser build.)
template <typename Hook>
void runScreens(Game& game, Next first, Hook&& atScreen)
{
    // Screens never call screens: each returns its successor, so the stack stays flat.
    for (Next screen = first; screen && !game.console.ended(); screen = screen(game)) {
        atScreen(static_cast<const Game&>(game), screen);
    }
}
inline void runScreens(Game& game, Next first)
{
    runScreens(game, first, [](const Game&, Next) {});
}

// Takes the game as a snapshot's bytes (printable ASCII lines), each time the
// game reaches a point it can come back to; the front end keeps the latest and
// hands it back as RunOptions::snapshot on its next start. An empty snapshot
// says there is nothing to come back to (the game ended, or the snapshot
// handed over was refused): whatever was kept goes.
using Keep = std::function<void(std::string_view snapshot)>;

struct RunOptions {
    const Catalogue* catalogue = nullptr;  // the game's language; none is Finnish
    // Where the run starts; empty, or not a snapshot of a game: a new game.
    std::string_view snapshot{};
    Keep keep = nullptr;
};

// A whole run of the program; returns its exit status (0 on every end).
int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock, const RunOptions& options = {});

}  // namespace ruhalo
