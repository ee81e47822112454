#include "frontends/terminal/screen_renderer.hpp"

#include <algorithm>

#include "console/cp437.hpp"

namespace ruhalo::term {

std::string tooSmallMessage(TerminalSize size)
{
    return "The terminal is " + std::to_string(size.cols) + "x" + std::to_string(size.rows) +
           ".\nruhalo needs at least " + std::to_string(kCols) + "x" + std::to_string(kRows) +
           ".\nMake the window larger: the game goes on.";
}

ScreenRenderer::ScreenRenderer(ColourMode mode, CursorCaps caps)
    : mode_(mode), caps_(std::move(caps))
{
}

void ScreenRenderer::invalidate()
{
    valid_ = false;
    visible_.reset();
    shape_ = Shape::kUnknown;
}

void ScreenRenderer::moveTo(std::string& out, int row, int col)
{
    if (row == row_ && col == col_) return;
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
    row_ = row;
    col_ = col;
}

void ScreenRenderer::cursor(std::string& out, std::optional<CursorMark> mark)
{
    if (!mark) {
        if (visible_ != false) out += caps_.hide;
        visible_ = false;
        return;
    }
    moveTo(out, std::clamp(mark->row, 1, kRows), std::clamp(mark->col, 1, kCols));
    const Shape shape = mark->inserting ? Shape::kUnderline : Shape::kBlock;
    const std::string& sequence = mark->inserting ? caps_.underline : caps_.block;
    if (shape != shape_ && !sequence.empty()) {
        out += sequence;
        shapeChanged_ = true;
    }
    shape_ = shape;
    if (visible_ != true) out += caps_.show;
    visible_ = true;
}

std::string ScreenRenderer::update(const Grid& grid, std::optional<CursorMark> mark,
                                   TerminalSize size)
{
    std::string out;
    if (!(size == size_)) valid_ = false;
    size_ = size;
    if (!valid_) {
        // Clear in the terminal's own colours, so cells beyond the grid are plain blanks.
        out += "\x1b[0m\x1b[H\x1b[2J";
        row_ = col_ = 1;
        colour_ = -1;
    }
    if (!size.fits()) {
        if (!valid_) {
            // The grid's picture would break: a short message instead. The
            // console's state is kept and drawn whole when the terminal grows.
            const std::string message = tooSmallMessage(size);
            std::size_t start = 0;
            for (int row = 1; row <= size.rows && start <= message.size(); ++row) {
                const std::size_t end = std::min(message.find('\n', start), message.size());
                const std::size_t width = static_cast<std::size_t>(std::max(size.cols, 0));
                moveTo(out, row, 1);
                out += message.substr(start, std::min(end - start, width));
                row_ = col_ = -1;
                start = end + 1;
            }
            valid_ = true;
            visible_.reset();
        }
        if (visible_ != false) out += caps_.hide;
        visible_ = false;
        return out;
    }
    const bool all = !valid_;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const Cell cell = grid[r][c];
            if (!all && cell == shown_[r][c]) continue;
            moveTo(out, r + 1, c + 1);
            if (cell.color != colour_) {
                out += sgrFor(mode_, cell.color);
                colour_ = cell.color;
            }
            cp437::appendUtf8(out, cp437::toUnicode(cell.glyph));
            // After the last column a terminal of 80 columns waits to wrap: place anew.
            if (c + 1 == kCols) {
                row_ = col_ = -1;
            } else {
                ++col_;
            }
        }
    }
    shown_ = grid;
    valid_ = true;
    cursor(out, mark);
    return out;
}

}  // namespace ruhalo::term
