// The program's entry. Each front end builds its ports and calls runRuhalo
// from its own main().
#pragma once

#include <functional>
#include <string_view>

#include "console/catalogue.hpp"
#include "console/ports.hpp"

namespace ruhalo {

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
