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

// A whole run of the program; returns its exit status (0 on every end).
int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock);

// A run that starts where a snapshot (game/snapshot.hpp) says, or with a new
// game when it is empty or not one; atScreen is called before every screen.
int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock, std::string_view snapshot,
              ScreenHook atScreen);

}  // namespace ruhalo
