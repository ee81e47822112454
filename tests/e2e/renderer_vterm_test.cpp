// The screen renderer's bytes drawn by a real terminal emulator (libvterm):
// after every update the emulator shows the grid, in its colours, with the
// cursor at the mark, whatever moves were chosen on the way. Every way the
// terminal may treat the last column and the line feed.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>

#include "console/cp437.hpp"
#include "frontends/terminal/screen_renderer.hpp"

namespace ruhalo::term {
namespace {

struct Emulator {
    explicit Emulator(bool autowrap)
    {
        vterm_set_utf8(vt, 1);
        vterm_screen_reset(screen, 1);
        if (!autowrap) write("\x1b[?7l");
    }
    ~Emulator() { vterm_free(vt); }
    void write(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

    VTerm* vt = vterm_new(kRows, kCols);
    VTermScreen* screen = vterm_obtain_screen(vt);
};

// The first difference between the emulator and the grid, or empty.
std::string difference(Emulator& e, const Grid& grid)
{
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(e.screen, VTermPos{r, c}, &cell);
            const Cell& want = grid[r][c];
            const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
            const Pen pen = penFor(ColourMode::kAnsi16, want.color);
            const bool colour =
                VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == pen.index;
            if (ch != cp437::toUnicode(want.glyph) || !colour) {
                return "row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
            }
        }
    }
    return {};
}

struct Treatment {
    bool lastColumnKeepsRow;
    bool lineFeedMovesDown;
    bool autowrap;  // the emulator's automatic margins: it waits at the last column to wrap
};
// Shown by its fields in test logs instead of as raw bytes.
void PrintTo(const Treatment& t, std::ostream* os)
{
    *os << "keeps row " << t.lastColumnKeepsRow << ", line feeds " << t.lineFeedMovesDown
        << ", autowrap " << t.autowrap;
}

class RendererOnAnEmulator : public testing::TestWithParam<Treatment> {};

// Scattered changes, many at the edges and in runs, in all colours, and the
// prompt's cursor anywhere: every kind of move, up and down.
TEST_P(RendererOnAnEmulator, ShowsEveryUpdateExactly)
{
    const Treatment t = GetParam();
    CursorCaps caps{"\x1b[?25l", "\x1b[?25h", "", ""};
    caps.lastColumnKeepsRow = t.lastColumnKeepsRow;
    ScreenRenderer renderer{ColourMode::kAnsi16, caps};
    renderer.setLineFeedMovesDown(t.lineFeedMovesDown);
    Emulator emulator{t.autowrap};
    std::mt19937 random{20260214};
    const std::uint8_t glyphs[] = {'*', 'a', ' ', '0', 219, 132, 148, 8, 10, 13};
    Grid grid{};
    for (int update = 0; update < 120; ++update) {
        const int changes = static_cast<int>(random() % 80);
        for (int change = 0; change < changes; ++change) {
            int r = static_cast<int>(random() % kRows);
            int c = static_cast<int>(random() % kCols);
            if (random() % 3 == 0) c = random() % 2 ? 0 : kCols - 1;
            const Cell cell{glyphs[random() % std::size(glyphs)],
                            static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 16 : 7)};
            const int run = random() % 4 == 0 ? static_cast<int>(random() % 12) : 1;
            for (int i = 0; i < run && c + i < kCols; ++i) grid[r][c + i] = cell;
        }
        std::optional<CursorMark> mark;
        if (random() % 2) {
            mark = CursorMark{static_cast<int>(random() % kRows) + 1,
                              static_cast<int>(random() % kCols) + 1, false, 7};
        }
        emulator.write(renderer.update(grid, mark, {kRows, kCols}));
        ASSERT_EQ(difference(emulator, grid), "") << "after update " << update;
        if (mark) {
            VTermPos pos{};
            vterm_state_get_cursorpos(vterm_obtain_state(emulator.vt), &pos);
            ASSERT_EQ(pos.row + 1, mark->row) << "after update " << update;
            ASSERT_EQ(pos.col + 1, mark->col) << "after update " << update;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererOnAnEmulator,
                         testing::Values(Treatment{true, true, true}, Treatment{true, true, false},
                                         Treatment{true, false, true},
                                         Treatment{false, false, true},
                                         Treatment{false, true, false}),
                         [](const auto& info) {
                             const Treatment& t = info.param;
                             return std::string(t.lastColumnKeepsRow ? "KeepsRow" : "RowUnknown") +
                                    (t.lineFeedMovesDown ? "LineFeeds" : "NoLineFeeds") +
                                    (t.autowrap ? "Autowrap" : "NoAutowrap");
                         });

}  // namespace
}  // namespace ruhalo::term
