// The bytes that bring a terminal from what it shows to the console's grid: a
// copy of the last shown grid, so only cells that differ are sent; the message
// that replaces the picture on a terminal smaller than 80x30; the prompt's
// cursor. No I/O: the caller writes the bytes in one go. Cursor movement,
// clearing and colours use the ECMA-48 sequences where the terminal's
// description says it takes them, and the description's own bytes elsewhere.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/ports.hpp"
#include "frontends/terminal/colour_mode.hpp"

namespace ruhalo::term {

// What the terminal description says about the cursor.
struct CursorCaps {
    std::string hide;       // civis
    std::string show;       // cnorm
    std::string block;      // Ss with the steady block, or empty where the shape is fixed
    std::string underline;  // Ss with the steady underline
    // Writing the last column leaves the cursor on that row: the terminal has
    // no automatic margins, puts them off, or waits there to wrap.
    bool lastColumnKeepsRow = false;

    // The moves the renderer may make. By default those of an ECMA-48 terminal.
    bool ansiAbsolute = true;    // CSI row;col H (cup)
    bool ansiRow = true;         // CSI row d (vpa)
    bool ansiColumn = true;      // CSI col G (hpa)
    bool ansiRelative = true;    // CSI n A, B, C, D (cuu, cud, cuf, cub)
    bool carriageReturn = true;  // CR to the first column
    bool backspace = true;       // BS one column left
    bool lineFeed =
        true;  // LF one row down (where the output adds no CR, see setLineFeedMovesDown)
    // Without ansiAbsolute: the description's own move to each cell of the
    // grid, row by row (kRows * kCols).
    std::vector<std::string> cup{};
    // Attributes off, the screen cleared, the cursor at the top left.
    std::string clear = "\x1b[0m\x1b[H\x1b[2J";
    // The colour modes' SGR sequences; without them no attribute is sent.
    bool ansiAttributes = true;
};

struct TerminalSize {
    int rows = 0;
    int cols = 0;
    bool fits() const { return rows >= kRows && cols >= kCols; }
    bool operator==(const TerminalSize&) const = default;
};

// The message shown instead of the grid on a small terminal, one text per row.
std::string tooSmallMessage(TerminalSize size);

class ScreenRenderer {
public:
    ScreenRenderer(ColourMode mode, CursorCaps caps);

    // The bytes that show the grid and the mark on a terminal of this size. The
    // grid stands at the top left; cells right of and below it stay blank.
    // They stay valid until the next update.
    const std::string& update(const Grid& grid, std::optional<CursorMark> mark, TerminalSize size);

    // What the terminal shows is unknown (at start, after a resume): the next
    // update clears and draws everything.
    void invalidate();

    // The grid of the last update, whether it fitted the terminal or not.
    const Grid& latest() const { return shown_; }

    // A line feed moves the cursor straight down, the column kept: the
    // terminal's output adds no carriage return to it.
    void setLineFeedMovesDown(bool down) { lineFeedMovesDown_ = down; }

    // The shape was set at some time, so it is put back at exit.
    bool shapeChanged() const { return shapeChanged_; }

    const CursorCaps& caps() const { return caps_; }

private:
    // `grid` holds the cells between the cursor and the target as the terminal shows them.
    void moveTo(std::string& out, int row, int col, const Grid* grid = nullptr);
    void cursor(std::string& out, std::optional<CursorMark> mark);

    ColourMode mode_;
    CursorCaps caps_;
    Grid shown_{};  // the grid of the last update: what the terminal shows when valid_
    std::string out_;
    bool valid_ = false;
    TerminalSize size_;
    bool lineFeedMovesDown_ = false;
    int row_ = -1;     // where the terminal's cursor stands (from 1), -1 unknown
    int col_ = -1;     // kCols + 1 after the last column: the row known, the column not sure
    int colour_ = -1;  // the palette colour selected, -1 unknown
    enum class Shape { kUnknown, kBlock, kUnderline } shape_ = Shape::kUnknown;
    std::optional<bool> visible_;
    bool shapeChanged_ = false;
};

}  // namespace ruhalo::term
