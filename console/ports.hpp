// What the core and its front ends share: the grid, the cursor mark, the
// clock the core reads (its only port), and the display a front end shows
// each frame on (showFrame in ruhalo.hpp calls it). The core owns the grid,
// the keyboard queue and the game; front ends bring it events.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/reading.hpp"

namespace ruhalo {

constexpr int kRows = 30;
constexpr int kCols = 80;

// The 16 colours a cell's palette index stands for, as 0xRRGGBB: every front
// end that shows colours exactly takes them from here.
constexpr std::array<std::uint32_t, 16> kPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Cell {
    std::uint8_t glyph = ' ';  // code page 437
    std::uint8_t color = 0;    // palette index 0-15, on black
    bool operator==(const Cell&) const = default;
};

using Row = std::array<Cell, kCols>;
using Grid = std::array<Row, kRows>;

// Where the typed-line prompt's editing position stands (rows and columns from 1).
struct CursorMark {
    int row = 1;
    int col = 1;
    bool inserting = false;
    std::uint8_t color = 7;
    bool operator==(const CursorMark&) const = default;
};

class Display {
public:
    virtual ~Display() = default;
    // A whole update: the grid as it now stands and the prompt's cursor, if one shows.
    virtual void present(const Grid& grid, std::optional<CursorMark> mark) = 0;
    virtual void beep() = 0;
    // The game began a wait: what the screen says, what is new in it to tell,
    // and what the wait is for. It comes for every wait of a step, even one
    // that a keystroke already queued ended at once. Front ends that read
    // the screen out rather than show it (a stream of lines, a screen
    // reader's text) act on it.
    virtual void waiting(const Reading& /*reading*/, const Announcement& /*said*/) {}
    // The line being typed at the prompt (UTF-8, as the line editor holds it)
    // and its editing position in characters from its start, after the present
    // that first shows either changed; an empty line at 0 once the prompt has
    // ended. A front end with a text field of its own keeps it equal to them.
    virtual void editing(std::string_view /*line*/, std::size_t /*position*/) {}
};

// One key press as a front end's keyboard delivers it (see Event for what
// the core takes).
struct KeyPress {
    // The keystroke it yields: one character (codes 1-255), or an extended key
    // as two characters (0, then its scan code). Empty for a press that yields
    // none, such as Shift alone: it still ends a pause.
    std::string keystroke;
    // The input has gone away (hang-up, end of file, window closed): the program ends.
    bool closed = false;
    // A tap on a touch screen, with no keystroke: it stands for a key where any
    // key will do (the title, a key wait, a pause) and is nothing at the prompt.
    bool tap = false;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int hundredthsSinceMidnight() = 0;       // local time, for the rolls
    virtual std::chrono::milliseconds steady() = 0;  // monotonic, for pacing
};

}  // namespace ruhalo
