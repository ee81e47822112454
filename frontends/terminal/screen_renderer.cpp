#include "frontends/terminal/screen_renderer.hpp"

#include <algorithm>
#include <cstring>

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

namespace {

int digits(int n)
{
    return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

int utf8Size(std::uint8_t glyph)
{
    const char32_t ch = cp437::toUnicode(glyph);
    return ch < 0x80 ? 1 : ch < 0x800 ? 2 : 3;
}

void appendNumber(std::string& out, int n)
{
    char text[4];
    int length = 0;
    do {
        text[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0) out += text[--length];
}

}  // namespace

void ScreenRenderer::moveTo(std::string& out, int row, int col, const Grid* grid)
{
    if (row == row_ && col == col_) return;
    // The shortest way there: the absolute move, or a move to the row and one
    // to the column, each the shortest of its kind: line feeds or a relative
    // or absolute row; a carriage return, backspaces, a relative or absolute
    // column, or the few cells in between written again as the terminal
    // already shows them (those of the target row between the two columns
    // are unchanged, for changed cells are drawn in reading order). Sizes
    // first, then the one chosen.
    const bool cupTable = !caps_.ansiAbsolute && caps_.cup.size() == std::size_t{kRows} * kCols;
    const std::string* cup = nullptr;
    if (cupTable) {
        const int r = std::clamp(row, 1, kRows);
        const int c = std::clamp(col, 1, kCols);
        cup = &caps_.cup[static_cast<std::size_t>((r - 1) * kCols + (c - 1))];
    }
    const int absolute = cup ? static_cast<int>(cup->size()) : 4 + digits(row) + digits(col);
    // A move the terminal lacks costs more than the absolute one: never chosen.
    constexpr int kNoWay = 1000;
    enum class Down { kNone, kLineFeeds, kRelative, kAbsolute } down = Down::kNone;
    enum class Across { kNone, kReturn, kBackspaces, kRelative, kAbsolute, kAgain };
    Across across = Across::kNone;
    int downSize = 0;
    int acrossSize = 0;
    const bool known = row_ > 0 && col_ > 0;
    const bool pending = col_ > kCols;  // only a move that sets the column is sure
    if (known) {
        const int rows = row - row_;
        if (rows != 0) {
            down = Down::kAbsolute;
            downSize = caps_.ansiRow ? 3 + digits(row) : kNoWay;
            auto consider = [&](Down candidate, int size) {
                if (size < downSize) down = candidate, downSize = size;
            };
            if (rows > 0 && lineFeedMovesDown_ && caps_.lineFeed) consider(Down::kLineFeeds, rows);
            const int n = rows > 0 ? rows : -rows;
            if (caps_.ansiRelative) consider(Down::kRelative, n == 1 ? 3 : 3 + digits(n));
        }
        const int cols = col - col_;
        if (cols != 0 || pending) {
            across = Across::kAbsolute;
            acrossSize = caps_.ansiColumn ? 3 + digits(col) : kNoWay;
            auto consider = [&](Across candidate, int size) {
                if (size < acrossSize) across = candidate, acrossSize = size;
            };
            if (col == 1 && caps_.carriageReturn) consider(Across::kReturn, 1);
            if (!pending && cols < 0 && caps_.backspace) consider(Across::kBackspaces, -cols);
            if (!pending && caps_.ansiRelative)
                consider(Across::kRelative,
                         (cols == 1 || cols == -1) ? 3 : 3 + digits(cols < 0 ? -cols : cols));
            if (!pending && grid && cols > 0 && cols < acrossSize && row >= row_) {
                int size = 0;
                for (int c = col_; c < col && size < acrossSize; ++c) {
                    const Cell& cell = (*grid)[row - 1][c - 1];
                    size = cell.color == colour_ ? size + utf8Size(cell.glyph) : acrossSize;
                }
                consider(Across::kAgain, size);
            }
        }
    }
    if (!known || downSize + acrossSize >= absolute) {
        if (cup) {
            out += *cup;
        } else {
            out += "\x1b[";
            appendNumber(out, row);
            out += ';';
            appendNumber(out, col);
            out += 'H';
        }
        row_ = row;
        col_ = col;
        return;
    }
    auto moveDown = [&] {
        const int rows = row - row_;
        switch (down) {
            case Down::kNone:
                break;
            case Down::kLineFeeds:
                out.append(static_cast<std::size_t>(rows), '\n');
                break;
            case Down::kRelative:
                out += "\x1b[";
                if (rows != 1 && rows != -1) appendNumber(out, rows < 0 ? -rows : rows);
                out += rows > 0 ? 'B' : 'A';
                break;
            case Down::kAbsolute:
                out += "\x1b[";
                appendNumber(out, row);
                out += 'd';
                break;
        }
    };
    auto moveAcross = [&] {
        const int cols = col - col_;
        switch (across) {
            case Across::kNone:
                break;
            case Across::kReturn:
                out += '\r';
                break;
            case Across::kBackspaces:
                out.append(static_cast<std::size_t>(-cols), '\b');
                break;
            case Across::kRelative:
                out += "\x1b[";
                if (cols != 1 && cols != -1) appendNumber(out, cols < 0 ? -cols : cols);
                out += cols > 0 ? 'C' : 'D';
                break;
            case Across::kAbsolute:
                out += "\x1b[";
                appendNumber(out, col);
                out += 'G';
                break;
            case Across::kAgain:
                for (int c = col_; c < col; ++c) {
                    cp437::appendUtf8(out, cp437::toUnicode((*grid)[row - 1][c - 1].glyph));
                }
                break;
        }
    };
    // From after the last column the column is set first; elsewhere the row
    // first, so that cells written again are those of the target row.
    if (pending) {
        moveAcross();
        moveDown();
    } else {
        moveDown();
        moveAcross();
    }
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

const std::string& ScreenRenderer::update(const Grid& grid, std::optional<CursorMark> mark,
                                          TerminalSize size)
{
    // The buffer of the update before, its room kept: an update allocates nothing.
    std::string& out = out_;
    out.clear();
    if (!(size == size_)) valid_ = false;
    size_ = size;
    if (!valid_) {
        // Clear in the terminal's own colours, so cells beyond the grid are plain blanks.
        out += caps_.clear;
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
        if (&grid != &shown_) shown_ = grid;  // drawn whole when the terminal grows
        return out;
    }
    const bool all = !valid_;
    for (int r = 0; r < kRows; ++r) {
        const Row& now = grid[r];
        const Row& was = shown_[r];
        // Rows and runs of four cells as the terminal shows them are passed
        // over whole: most of a frame is unchanged.
        if (!all && std::memcmp(now.data(), was.data(), sizeof(Row)) == 0) continue;
        for (int c = 0; c < kCols; ++c) {
            if (!all) {
                while (c + 4 <= kCols && std::memcmp(&now[c], &was[c], 4 * sizeof(Cell)) == 0) {
                    c += 4;
                }
                if (c == kCols) break;
                if (now[c] == was[c]) continue;
            }
            const Cell cell = now[c];
            moveTo(out, r + 1, c + 1, &grid);
            if (cell.color != colour_) {
                if (caps_.ansiAttributes) out += sgrFor(mode_, cell.color);
                colour_ = cell.color;
            }
            cp437::appendUtf8(out, cp437::toUnicode(cell.glyph));
            // After the last column a terminal of 80 columns may wait to wrap
            // there, or have wrapped already.
            if (c + 1 < kCols) {
                ++col_;
            } else if (caps_.lastColumnKeepsRow) {
                col_ = kCols + 1;
            } else {
                row_ = col_ = -1;
            }
        }
        if (&grid != &shown_) shown_[r] = now;  // the rows that changed only
    }
    valid_ = true;
    cursor(out, mark);
    return out;
}

}  // namespace ruhalo::term
