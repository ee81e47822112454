// The fewest bytes that bring an xterm-256color terminal from one grid to the
// next: for each changed cell, in reading order, the cheapest way to get the
// cursor there (an absolute move, a relative one, or writing the cells in
// between again), a colour change when the colour differs, and the cell's
// character in UTF-8. The bytes are real: written to a terminal, they draw the
// new grid.
#pragma once

#include <string>

#include "console/ports.hpp"

namespace ruhalo::bench {

// What the terminal holds besides its cells: the cursor and the foreground.
struct TermState {
    int row = 1;
    int col = 1;     // 81 is the pending position after a write into column 80
    int color = -1;  // palette index of the current foreground; -1 when unknown
};

// The select-graphic-rendition sequence for a palette colour (16 colours on black).
std::string colorSequence(int color);

// The bytes from `before` to `after`; `state` is where the terminal stands
// before them and is updated to where they leave it.
std::string minimalUpdate(const Grid& before, const Grid& after, TermState& state);

// UTF-8 bytes of every cell of each row up to its last non-blank one: the
// characters a screen holds, without any cursor movement or colour.
std::size_t characterBytes(const Grid& grid);

}  // namespace ruhalo::bench
