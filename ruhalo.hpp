// The program's entry: ProgramStart and the loop that runs the screens. Each
// front end builds its ports and calls runRuhalo from its own main().
#pragma once

#include <string_view>

#include "console/ports.hpp"
#include "game/screens.hpp"

namespace ruhalo {

// Called as each screen is about to run (e.g. to keep a snapshot of the game there).
using ScreenHook = void (*)(const Game& game, Next screen);

// Runs screens from `first` until one ends the program or the input goes away.
void runScreens(Game& game, Next first, ScreenHook atScreen = nullptr);

struct RunOptions {
    const Catalogue* catalogue = nullptr;  // the game's language; none is Finnish
    // Where the run starts (game/snapshot.hpp); empty, or not a snapshot: a new game.
    std::string_view snapshot{};
    ScreenHook atScreen = nullptr;  // called before every screen
};

// A whole run of the program; returns its exit status (0 on every end).
int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock, const RunOptions& options = {});

}  // namespace ruhalo
