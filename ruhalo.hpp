// The program's entry. Each front end builds its ports and calls runRuhalo
// from its own main().
#pragma once

#include <string_view>

#include "console/catalogue.hpp"
#include "console/ports.hpp"

namespace ruhalo {

struct Game;
class Next;

struct RunOptions {
    const Catalogue* catalogue = nullptr;  // the game's language; none is Finnish
    // Where the run starts (game/snapshot.hpp); empty, or not a snapshot: a new game.
    std::string_view snapshot{};
    void (*atScreen)(const Game& game, Next screen) = nullptr;  // called before every screen
};

// A whole run of the program; returns its exit status (0 on every end).
int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock, const RunOptions& options = {});

}  // namespace ruhalo
