#include "frontends/terminal/screen_renderer.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace ruhalo::term {
namespace {

const CursorCaps kCaps{"<hide>", "<show>", "<block>", "<underline>"};
constexpr TerminalSize kFull{30, 80};

// The text a terminal would show from the bytes: escape sequences and the
// cursor capabilities taken out.
std::string textOf(const std::string& bytes)
{
    static const std::regex sequences{"\x1b\\[[0-9;]*[A-Za-z]|<[a-z]+>"};
    return std::regex_replace(bytes, sequences, "");
}

Grid gridOf(char fill, std::uint8_t colour)
{
    Grid grid{};
    for (auto& row : grid) row.fill(Cell{static_cast<std::uint8_t>(fill), colour});
    return grid;
}

TEST(ScreenRenderer, FirstUpdateDrawsEverythingThenOnlyChangedCells)
{
    ScreenRenderer renderer{ColourMode::kIndexed256, kCaps};
    Grid grid = gridOf('.', 7);
    const std::string first = renderer.update(grid, std::nullopt, kFull);
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "starts from a clear screen";
    EXPECT_EQ(textOf(first), std::string(kRows * kCols, '.'));
    EXPECT_EQ(renderer.update(grid, std::nullopt, kFull), "") << "nothing changed, nothing sent";

    grid[4][9] = Cell{'X', 14};
    grid[4][10] = Cell{'Y', 14};
    grid[20][0] = Cell{'Z', 7};
    EXPECT_EQ(renderer.update(grid, std::nullopt, kFull),
              "\x1b[5;10H\x1b[0;38;5;227;48;5;16mXY\x1b[21d\r\x1b[0;38;5;248;48;5;16mZ");
}

TEST(ScreenRenderer, TheLastColumnIsFollowedByAPlacement)
{
    ScreenRenderer renderer{ColourMode::kMono, kCaps};
    Grid grid{};
    renderer.update(grid, std::nullopt, kFull);
    grid[2][79] = Cell{'a', 7};
    grid[3][0] = Cell{'b', 7};
    EXPECT_EQ(renderer.update(grid, std::nullopt, kFull), "\x1b[3;80H\x1b[0ma\x1b[4;1Hb");
}

TEST(ScreenRenderer, TheShortestMoveBetweenChangedCells)
{
    ScreenRenderer renderer{ColourMode::kMono, kCaps};
    Grid grid = gridOf('.', 7);
    grid[6][34] = Cell{'o', 14};
    renderer.update(grid, std::nullopt, kFull);
    grid[4][9] = Cell{'a', 7};
    grid[4][12] = Cell{'b', 7};  // two cells on: they are written again
    grid[4][30] = Cell{'c', 7};  // far on the same row: the column alone
    grid[6][31] = Cell{'d', 7};  // the same column further down: the row alone
    grid[6][35] = Cell{'e', 7};  // a cell between has another colour: moved over
    EXPECT_EQ(renderer.update(grid, std::nullopt, kFull),
              "\x1b[5;10Ha..b\x1b[31Gc\x1b[7dd\x1b[3Ce");
}

// The moves of the description: the same changes as above on a terminal
// without hpa and vpa (vt100), and on one whose own cup is its only move and
// that takes no attributes (vt52), with no ECMA-48 byte at all.
TEST(ScreenRenderer, OnlyTheMovesTheDescriptionHas)
{
    CursorCaps noColumnOrRow = kCaps;
    noColumnOrRow.ansiRow = noColumnOrRow.ansiColumn = false;
    CursorCaps ownMoves = kCaps;
    ownMoves.ansiAbsolute = ownMoves.ansiRow = ownMoves.ansiColumn = false;
    ownMoves.ansiRelative = ownMoves.ansiAttributes = false;
    ownMoves.clear = "<clear>";
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 1; col <= kCols; ++col) {
            ownMoves.cup.push_back("<" + std::to_string(row) + "," + std::to_string(col) + ">");
        }
    }
    const struct {
        const char* name;
        CursorCaps caps;
        const char* expected;
    } cases[] = {
        {"ECMA-48", kCaps, "\x1b[5;10Ha..b\x1b[31Gc\x1b[7dd\x1b[3Ce"},
        {"no hpa, no vpa", noColumnOrRow, "\x1b[5;10Ha..b\x1b[17Cc\x1b[2Bd\x1b[3Ce"},
        {"its own cup only", ownMoves, "<5,10>a..b<5,31>c<7,32>d<7,36>e"},
    };
    for (const auto& c : cases) {
        ScreenRenderer renderer{ColourMode::kMono, c.caps};
        Grid grid = gridOf('.', 7);
        grid[6][34] = Cell{'o', 14};
        const std::string first = renderer.update(grid, std::nullopt, kFull);
        EXPECT_EQ(first.rfind(c.caps.clear, 0), 0u) << c.name;
        grid[4][9] = Cell{'a', 7};
        grid[4][12] = Cell{'b', 7};
        grid[4][30] = Cell{'c', 7};
        grid[6][31] = Cell{'d', 7};
        grid[6][35] = Cell{'e', 7};
        EXPECT_EQ(renderer.update(grid, CursorMark{28, 3, false, 7}, kFull)
                      .substr(0, std::string{c.expected}.size()),
                  c.expected)
            << c.name;
        if (!c.caps.ansiAbsolute) {
            EXPECT_EQ(first.find('\x1b'), std::string::npos) << c.name;
            EXPECT_EQ(renderer.update(grid, CursorMark{28, 3, false, 7}, kFull), "") << c.name;
            grid[27][4] = Cell{'f', 7};
            EXPECT_EQ(renderer.update(grid, CursorMark{28, 3, false, 7}, kFull), "..f\b\b\b")
                << c.name;
        }
    }
}

TEST(ScreenRenderer, LineFeedsAndBackspacesWhereTheTerminalLeavesThemAlone)
{
    CursorCaps caps = kCaps;
    caps.lastColumnKeepsRow = true;
    ScreenRenderer renderer{ColourMode::kMono, caps};
    renderer.setLineFeedMovesDown(true);
    Grid grid{};
    renderer.update(grid, std::nullopt, kFull);
    grid[2][79] = Cell{'a', 7};
    grid[3][0] = Cell{'b', 7};   // from after the last column: a return, a line feed
    grid[4][79] = Cell{'c', 7};  // a line feed, then the column
    grid[5][79] = Cell{'d', 7};  // from after the last column the column first, then down
    grid[8][5] = Cell{'e', 7};   // the absolute move, as short as the two
    grid[9][3] = Cell{'f', 7};   // a line feed and three backspaces
    EXPECT_EQ(renderer.update(grid, std::nullopt, kFull),
              "\x1b[3;80H\x1b[0ma\r\nb\n\x1b[80Gc\x1b[80G\nd\x1b[9;6He\n\b\b\bf");

    // Without line feeds, the relative row; upwards to the prompt as well.
    renderer.setLineFeedMovesDown(false);
    grid[10][0] = Cell{'g', 7};
    EXPECT_EQ(renderer.update(grid, CursorMark{10, 2, false, 7}, kFull),
              "\x1b[B\rg\x1b[A<block><show>");
}

TEST(ScreenRenderer, EveryCodeIsDrawnAsItsCharacterNeverAsAControlByte)
{
    ScreenRenderer renderer{ColourMode::kDirect, kCaps};
    Grid grid{};
    for (int i = 0; i < 256; ++i) grid[i / 80][i % 80] = Cell{static_cast<std::uint8_t>(i), 7};
    const std::string text = textOf(renderer.update(grid, std::nullopt, kFull));
    for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a raw control byte";
    EXPECT_EQ(text.substr(0, 1 + 3 + 3), " ☺☻");   // 0 is a blank, 1 and 2 the faces
    EXPECT_NE(text.find("⌂"), std::string::npos);  // 127
    EXPECT_NE(text.find("ÇüéâäàåçêëèïîìÄÅ"), std::string::npos);
    EXPECT_NE(text.find("█▄▌▐▀"), std::string::npos);
}

TEST(ScreenRenderer, CursorShowsOnlyWithTheMarkBlockOrUnderline)
{
    ScreenRenderer renderer{ColourMode::kAnsi16, kCaps};
    const Grid grid{};
    EXPECT_NE(renderer.update(grid, std::nullopt, kFull).find("<hide>"), std::string::npos);
    EXPECT_EQ(renderer.update(grid, CursorMark{28, 3, false, 7}, kFull), "\x1b[28;3H<block><show>");
    EXPECT_EQ(renderer.update(grid, CursorMark{28, 4, false, 7}, kFull), "\x1b[C");
    EXPECT_EQ(renderer.update(grid, CursorMark{28, 4, true, 7}, kFull), "<underline>");
    EXPECT_EQ(renderer.update(grid, std::nullopt, kFull), "<hide>");
    EXPECT_TRUE(renderer.shapeChanged());

    ScreenRenderer fixedShape{ColourMode::kAnsi8, {"<hide>", "<show>", "", ""}};
    fixedShape.update(grid, std::nullopt, kFull);
    EXPECT_EQ(fixedShape.update(grid, CursorMark{1, 1, true, 7}, kFull), "\x1b[1;1H<show>");
    EXPECT_FALSE(fixedShape.shapeChanged());
}

TEST(ScreenRenderer, SmallTerminalShowsAMessageAndGrowingRedrawsTheLatestGrid)
{
    ScreenRenderer renderer{ColourMode::kIndexed256, kCaps};
    Grid grid = gridOf('a', 7);
    renderer.update(grid, CursorMark{28, 3, false, 7}, kFull);

    const std::string small = renderer.update(grid, CursorMark{28, 3, false, 7}, {24, 70});
    EXPECT_EQ(textOf(small),
              "The terminal is 70x24.ruhalo needs at least 80x30.Make the window larger: the "
              "game goes on.");
    EXPECT_NE(small.find("<hide>"), std::string::npos) << "no cursor over the message";

    // The game goes on meanwhile; nothing of its picture reaches the small terminal.
    grid[27][2] = Cell{'t', 7};
    EXPECT_EQ(renderer.update(grid, CursorMark{28, 4, false, 7}, {24, 70}), "");
    const std::string narrow = renderer.update(grid, std::nullopt, {2, 12});
    EXPECT_EQ(textOf(narrow), "The terminalruhalo needs");

    const std::string grown = renderer.update(grid, CursorMark{28, 4, false, 7}, {30, 80});
    std::string expected(kRows * kCols, 'a');
    expected[27 * 80 + 2] = 't';
    EXPECT_EQ(textOf(grown), expected);
    EXPECT_NE(grown.find("\x1b[28;4H<show>"), std::string::npos);

    // Larger than needed: the same grid at the top left, the rest cleared.
    const std::string larger = renderer.update(grid, std::nullopt, {50, 132});
    EXPECT_EQ(textOf(larger), expected);
    EXPECT_EQ(larger.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

TEST(ScreenRenderer, InvalidateRedrawsAllAndTheCursorState)
{
    ScreenRenderer renderer{ColourMode::kAnsi16, kCaps};
    const Grid grid = gridOf('b', 2);
    renderer.update(grid, CursorMark{28, 3, true, 7}, kFull);
    renderer.invalidate();
    const std::string again = renderer.update(grid, CursorMark{28, 3, true, 7}, kFull);
    EXPECT_EQ(textOf(again), std::string(kRows * kCols, 'b'));
    EXPECT_NE(again.find("<underline><show>"), std::string::npos);
}

}  // namespace
}  // namespace ruhalo::term
