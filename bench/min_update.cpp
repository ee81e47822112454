#include "bench/min_update.hpp"

#include <optional>
#include <vector>

#include "console/cp437.hpp"

namespace ruhalo::bench {

namespace {

// Longer runs of rewritten cells never beat an absolute move (at most 8 bytes).
constexpr int kMaxRewrite = 10;

std::string glyph(std::uint8_t code)
{
    std::string bytes;
    cp437::appendUtf8(bytes, cp437::toUnicode(code));
    return bytes;
}

std::string csi(int n, char final)
{
    return "\x1b[" + std::to_string(n) + final;
}

// A way to the target cell and the foreground it leaves.
struct Path {
    std::string bytes;
    int color;
};

void keepShorter(std::optional<Path>& best, Path candidate)
{
    if (!best || candidate.bytes.size() < best->bytes.size()) best = std::move(candidate);
}

int linear(int row, int col)
{
    return (row - 1) * kCols + (col - 1);
}

// Writing the cells between the cursor and the target again, in reading order
// (a write from the pending position wraps to the next row). They must share
// one colour: the current one, or the target's, switched to first.
std::optional<Path> rewrite(const Grid& g, int from, int to, int color, int targetColor)
{
    if (to < from || to - from > kMaxRewrite) return std::nullopt;
    if (from == to) return Path{{}, color};
    const int gapColor = g[from / kCols][from % kCols].color;
    if (gapColor != color && gapColor != targetColor) return std::nullopt;
    Path path{{}, color};
    if (gapColor != color) {
        path.bytes = colorSequence(gapColor);
        path.color = gapColor;
    }
    for (int i = from; i < to; ++i) {
        const Cell& cell = g[i / kCols][i % kCols];
        if (cell.color != gapColor) return std::nullopt;
        path.bytes += glyph(cell.glyph);
    }
    return path;
}

// Along one row, from a column that is not pending.
void horizontal(std::optional<Path>& best, const std::string& prefix, const Grid& g, int row,
                int col, int target, int color, int targetColor)
{
    auto add = [&](std::string bytes, int after) { keepShorter(best, {prefix + bytes, after}); };
    if (target == col) add({}, color);
    add(csi(target, 'G'), color);
    if (target > col) {
        add(target - col == 1 ? std::string{"\x1b[C"} : csi(target - col, 'C'), color);
    } else if (target < col) {
        add(std::string(static_cast<std::size_t>(col - target), '\b'), color);
        add(csi(col - target, 'D'), color);
        if (auto from1 = rewrite(g, linear(row, 1), linear(row, target), color, targetColor)) {
            add("\r" + from1->bytes, from1->color);
        }
    }
    if (auto again = rewrite(g, linear(row, col), linear(row, target), color, targetColor)) {
        add(again->bytes, again->color);
    }
}

// Down or up, keeping the column.
std::vector<std::string> verticals(int row, int target)
{
    if (target == row) return {""};
    std::vector<std::string> ways{csi(target, 'd')};
    if (target > row) {
        ways.push_back(std::string(static_cast<std::size_t>(target - row), '\n'));
        ways.push_back(csi(target - row, 'B'));
    } else {
        ways.push_back(target == row - 1 ? std::string{"\x1b[A"} : csi(row - target, 'A'));
    }
    return ways;
}

Path cheapestWay(const Grid& g, const TermState& s, int row, int col, int targetColor)
{
    std::optional<Path> best;
    keepShorter(best, {row == 1 && col == 1
                           ? std::string{"\x1b[H"}
                           : "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H",
                       s.color});
    if (auto again = rewrite(g, linear(s.row, s.col), linear(row, col), s.color, targetColor)) {
        keepShorter(best, std::move(*again));
    }
    if (s.col > kCols) {
        // From the pending position only moves that set the column are sure.
        for (const auto& down : verticals(s.row, row)) {
            horizontal(best, "\r" + down, g, row, 1, col, s.color, targetColor);
            keepShorter(best, {csi(col, 'G') + down, s.color});
        }
    } else {
        for (const auto& down : verticals(s.row, row)) {
            horizontal(best, down, g, row, s.col, col, s.color, targetColor);
        }
    }
    return *best;
}

}  // namespace

std::string colorSequence(int color)
{
    // The palette's order (blue before red) differs from the terminal's.
    static constexpr int kToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int base = kToTerminal[color & 7];
    return "\x1b[" + std::to_string((color & 8) ? 90 + base : 30 + base) + "m";
}

std::string minimalUpdate(const Grid& before, const Grid& after, TermState& state)
{
    std::string out;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = after[r - 1][c - 1];
            if (cell == before[r - 1][c - 1]) continue;
            Path way = cheapestWay(after, state, r, c, cell.color);
            out += way.bytes;
            if (way.color != cell.color) out += colorSequence(cell.color);
            out += glyph(cell.glyph);
            state = {r, c + 1, cell.color};
        }
    }
    return out;
}

std::size_t characterBytes(const Grid& grid)
{
    std::size_t bytes = 0;
    for (const Row& row : grid) {
        int last = kCols;
        while (last > 0 && row[last - 1].glyph == ' ') --last;
        for (int c = 0; c < last; ++c) bytes += glyph(row[c].glyph).size();
    }
    return bytes;
}

}  // namespace ruhalo::bench
