// A game in text, to come back to where it was: the screen to start at, the
// whole record, the generator's state and the current colour, one name=value
// line each. A front end keeps it where it likes and hands it back on the
// next start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "game/screens.hpp"

namespace ruhalo {

// The game as it stands when `screen` is about to run.
std::string saveSnapshot(const Game& game, Next screen);

// What a game waiting to go on with `next` keeps to come back to: its
// snapshot, or nothing once it is over or past its end (the farewell and the
// game over: a start from them would only end it again).
std::string keptSnapshot(const Game& game, Next next);

// Puts a snapshot's record, generator and colour into the game and returns its
// screen. Text that is not a whole snapshot of this program (too long,
// damaged, cut short, from another version, or holding a value no game can
// reach) changes nothing and returns an empty Next; text longer than
// kSnapshotLimit (ruhalo.hpp) is not read.
Next restoreSnapshot(Game& game, std::string_view text);

}  // namespace ruhalo
