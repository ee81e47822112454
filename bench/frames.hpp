// The grids the game shows, taken from the core itself on in-memory ports, so
// that the reference programs draw exactly the same frames.
#pragma once

#include <vector>

#include "console/ports.hpp"

namespace ruhalo::bench {

// The first `count` updates of the title screen: the whole screen with the
// first frame of the border, then one frame each.
std::vector<Grid> titleGrids(int count);

// The city map of a new game as it stands at its prompt.
Grid mapGrid();

}  // namespace ruhalo::bench
