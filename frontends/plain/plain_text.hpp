// The screen as plain lines: what a row says once its decoration is left out,
// and the transcript that writes, at each wait, what is new on the screen
// since the last one. No I/O here: the front end writes what these return.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/ports.hpp"

namespace ruhalo::plain {

// The block and shade characters (█ ▀ ▄ ▌ ▐ ░ ▒ ▓): pictures, not text.
bool isBlockOrShade(std::uint8_t code);

// The text of a row's first `cols` cells, as code page 437 codes. Decoration
// (the block and shade characters, and a border of stars: a row of nothing but
// stars, or a lone star in the first or the last column) counts as blank.
// Leading blanks are dropped; a run of blanks that held decoration between two
// texts becomes three blanks; trailing blanks are dropped unless kept (the
// prompt's "? ").
std::string rowText(const Row& row, std::size_t cols = kCols, bool keepTrailing = false);

// The line the prompt's editor makes of characters typed one after another at
// the end of the line: Tab fills up to the next multiple of 8, and nothing
// goes beyond 255 characters.
std::string editedLine(std::string_view typed);

// The screen as a stream of lines. At each wait it returns what to write
// (UTF-8, '\n' line ends): a new screen as a block after one empty line, or
// else the rows that changed; at a prompt its row up to the cursor, with no
// line end.
class Transcript {
public:
    std::string atWait(const Grid& grid, std::optional<CursorMark> mark, Wait what);

    // The player's answer to the prompt last written, as code page 437 codes
    // (after editedLine). The terminal shows it already; `lineEnded` says whether
    // the terminal also ended the line (its echo of Enter).
    void answered(std::string_view line, bool lineEnded);

    // The terminal's echo of a key wait's or a pause's Enter left an empty line:
    // it separates the next block.
    void blankLineShown() { blankShown_ = true; }

    // The output stands after a prompt, with no line end yet.
    bool midLine() const { return midLine_; }

private:
    Grid known_{};  // the screen as the reader has it
    std::optional<CursorMark> prompt_;
    bool wroteAny_ = false;
    bool blankShown_ = false;
    bool midLine_ = false;
    int midRow_ = -1;      // the row the output line stands on (from 0)
    std::string midText_;  // what the output line holds of it
};

}  // namespace ruhalo::plain
