// The fewest-bytes updates drawn by a real terminal (tmux): after each one the
// screen must show exactly the grid it was computed for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/frames.hpp"
#include "bench/min_update.hpp"
#include "console/cp437.hpp"

namespace ruhalo::bench {
namespace {

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The grid's rows as tmux prints them: UTF-8, trailing blanks dropped.
std::string text(const Grid& grid)
{
    std::string all;
    for (const Row& row : grid) {
        std::string line;
        for (const Cell& cell : row) cp437::appendUtf8(line, cp437::toUnicode(cell.glyph));
        all += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return all;
}

// What an 80x30 tmux pane shows once it has been sent `bytes` on a raw terminal.
std::string shown(const std::string& bytes)
{
    static int count = 0;
    const std::string name =
        "ruhalo-min-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    const std::string file = testing::TempDir() + name;
    std::ofstream(file, std::ios::binary) << bytes;
    const std::string tmux = "tmux -L " + name + " -f /dev/null ";
    run(tmux + "new-session -d -x 80 -y 30 \"stty raw -echo; cat " + file + "; touch " + file +
        ".done; sleep 60\"");
    // The pane has drawn it all once the file was read to its end.
    for (int i = 0; i < 500 && access((file + ".done").c_str(), F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{50});
    std::string screen = run(tmux + "capture-pane -p");
    run(tmux + "kill-server");
    std::remove(file.c_str());
    std::remove((file + ".done").c_str());
    return screen;
}

constexpr const char* kStart = "\x1b[H\x1b[2J";

TEST(MinimalUpdate, TitleFramesAndTheMapDrawOnTmux)
{
    const std::vector<Grid> grids = titleGrids(7);
    TermState state;
    std::string bytes = kStart + minimalUpdate(Grid{}, grids[0], state);
    EXPECT_EQ(shown(bytes), text(grids[0]));
    for (std::size_t i = 1; i < grids.size(); ++i) {
        bytes += minimalUpdate(grids[i - 1], grids[i], state);
        if (i == 3 || i == 6) {
            EXPECT_EQ(shown(bytes), text(grids[i])) << "after update " << i;
        }
    }
    const Grid map = mapGrid();
    bytes += minimalUpdate(grids.back(), map, state);
    EXPECT_EQ(shown(bytes), text(map));
}

// Scattered changes, many at the edges, in all colours: every kind of move.
TEST(MinimalUpdate, RandomChangesDrawOnTmux)
{
    std::mt19937 random{20260101};
    const std::uint8_t glyphs[] = {'*', 'a', 'Z', '0', 219, 132, 148, ' '};
    Grid grid{};
    TermState state;
    std::string bytes = kStart;
    for (int update = 0; update < 40; ++update) {
        Grid next = grid;
        for (int change = 0; change < 60; ++change) {
            int r = static_cast<int>(random() % kRows);
            int c = static_cast<int>(random() % kCols);
            if (random() % 3 == 0) c = random() % 2 ? 0 : kCols - 1;
            next[r][c] = Cell{glyphs[random() % 8], static_cast<std::uint8_t>(random() % 16)};
        }
        bytes += minimalUpdate(grid, next, state);
        grid = next;
    }
    EXPECT_EQ(shown(bytes), text(grid));
}

// The fewest bytes are fewer than writing every changed cell after a full move.
TEST(MinimalUpdate, BeatsAMovePerCell)
{
    const std::vector<Grid> grids = titleGrids(2);
    TermState state{1, 1, 15};
    const std::size_t bytes = minimalUpdate(grids[0], grids[1], state).size();
    std::size_t naive = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            if (grids[0][r][c] == grids[1][r][c]) continue;
            naive +=
                ("\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H").size() + 1;
        }
    }
    EXPECT_LT(bytes, naive * 2 / 3);
}

}  // namespace
}  // namespace ruhalo::bench
