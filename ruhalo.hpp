// The program's entry: ProgramStart and the loop that runs the screens. Each
// front end builds its ports and calls runRuhalo from its own main().
#pragma once

#include "console/ports.hpp"
#include "game/screens.hpp"

namespace ruhalo {

// Runs screens from `first` until one ends the program or the input goes away.
void runScreens(Game& game, Next first);

// A whole run of the program in the catalogue's language (none: Finnish);
// returns its exit status (0 on every end).
int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock,
              const Catalogue* catalogue = nullptr);

}  // namespace ruhalo
