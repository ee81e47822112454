// Reference: a plain ncurses program drawing the title's frames at the same
// rate: every cell of the border written each frame, refresh, and a timed getch.
#include <curses.h>

#include <chrono>
#include <clocale>
#include <vector>

#include "bench/frames.hpp"
#include "console/cp437.hpp"

using namespace ruhalo;

namespace {

// Rows and columns count from 1 here and from 0 in ncurses. Pair 0 is the terminal's default, so
// colour n uses pair n + 1.
void putCell(int row, int col, const Cell& cell)
{
    wchar_t text[2] = {static_cast<wchar_t>(cp437::toUnicode(cell.glyph)), 0};
    cchar_t ch;
    setcchar(&ch, text, 0, static_cast<short>(cell.color + 1), nullptr);
    mvadd_wch(row - 1, col - 1, &ch);
}

bool onBorder(int row, int col)
{
    return row == 1 || row == 22 || (row <= 22 && (col == 1 || col == 80));
}

}  // namespace

int main()
{
    // Grid 0 is the whole first screen, 1 to 5 the cycle: frame 5 draws grid 5, frame 6 grid 1
    // again.
    const std::vector<Grid> grids = bench::titleGrids(6);
    std::setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    curs_set(0);
    start_color();
    // Blue and red trade bits between the grid's colours and the terminal's: 1 becomes 4, 3
    // becomes 6. Bit 3 stays, so 9 becomes 12.
    static constexpr short kToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (short i = 0; i < 16; ++i) {
        init_pair(static_cast<short>(i + 1), static_cast<short>(kToTerminal[i & 7] + (i & 8)),
                  COLOR_BLACK);
    }
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) putCell(r, c, grids[0][r - 1][c - 1]);
    }
    refresh();

    using namespace std::chrono;
    auto next = steady_clock::now();
    for (std::size_t frame = 1;; ++frame) {
        // Counted from the last deadline, so one late frame does not shift the later ones.
        next += milliseconds{55};
        const auto left = duration_cast<milliseconds>(next - steady_clock::now()).count();
        // A negative timeout would make getch block, so a missed deadline becomes 0.
        timeout(left > 0 ? static_cast<int>(left) : 0);
        if (getch() != ERR) break;
        const Grid& grid = grids[1 + (frame - 1) % 5];
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kCols; ++c) {
                if (onBorder(r, c)) putCell(r, c, grid[r - 1][c - 1]);
            }
        }
        refresh();
    }
    endwin();
    return 0;
}
