// The picture of the grid: glyph bits, the exact palette, the cursor shapes,
// and whole-number scaling, checked pixel by pixel, also on the city map.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontends/raster/raster.hpp"
#include "scenario.hpp"

namespace ruhalo {
namespace {

using raster::Frame;
using raster::PixelOrder;

// The colours as the screen is meant to show them, independent of the code.
constexpr std::uint32_t kExpectedRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// One cell's pixels as rows of palette digits ('0'-'F', '?' for no palette colour).
std::vector<std::string> cellColors(const Frame& frame, int row, int col,
                                    PixelOrder order = PixelOrder::kXrgb)
{
    // Rows and columns count from 1, a cell is 8 by 16 pixels and a frame line is 640 pixels long.
    // The top left pixel of row 5, column 10 is therefore at 64 * 640 + 72 = 41032.
    std::vector<std::string> rows;
    for (int y = 0; y < 16; ++y) {
        std::string line;
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t pixel =
                frame[static_cast<std::size_t>(((row - 1) * 16 + y) * 640 + (col - 1) * 8 + x)];
            std::uint32_t rgb = pixel & 0xFFFFFF;
            unsigned alpha = pixel >> 24;
            // This order is defined by the bytes in memory, red first and alpha last. Reading them
            // one by one gives the same result on machines of either byte order, which shifting
            // the whole number would not.
            if (order == PixelOrder::kRgbaBytes) {
                unsigned char bytes[4];
                std::memcpy(bytes, &pixel, 4);
                rgb = static_cast<std::uint32_t>(bytes[0] << 16 | bytes[1] << 8 | bytes[2]);
                alpha = bytes[3];
            }
            // A pixel that is not fully opaque keeps the '?' even if its colour is in the palette,
            // and so fails the comparison with an expected picture.
            char digit = '?';
            for (int i = 0; i < 16; ++i) {
                if (rgb == kExpectedRgb[i] && alpha == 0xFF) digit = "0123456789ABCDEF"[i];
            }
            line += digit;
        }
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> uniform(char digit, int height = 16)
{
    return std::vector<std::string>(static_cast<std::size_t>(height), std::string(8, digit));
}

// A glyph picture ('#' lit) in the digit of its colour.
std::vector<std::string> inColor(std::vector<std::string> picture, char digit)
{
    // The picture was passed by value, so the shared glyph constants stay as they are.
    for (auto& line : picture) {
        for (char& c : line) c = c == '#' ? digit : '0';
    }
    return picture;
}

// The glyph pictures have sixteen lines of eight dots, the size of one cell, from the top down.
const std::vector<std::string> kAUmlaut = {
    "........", "........", "..#..#..", "..#..#..", "........", "..####..", "......#.", "..#####.",
    ".#....#.", ".#....#.", ".#....#.", "..#####.", "........", "........", "........", "........"};
const std::vector<std::string> kOUmlaut = {
    "........", "........", "..#..#..", "..#..#..", "........", "..####..", ".#....#.", ".#....#.",
    ".#....#.", ".#....#.", ".#....#.", "..####..", "........", "........", "........", "........"};
const std::vector<std::string> kQuestion = {
    "........", "........", "..####..", ".#....#.", ".#....#.", ".#....#.", ".....#..", "....#...",
    "....#...", "........", "....#...", "....#...", "........", "........", "........", "........"};

// GoogleTest builds a new fixture for each test, so every test starts with its own frame and a
// grid in which no cell has been set.
class RasterTest : public ::testing::Test {
protected:
    std::unique_ptr<Frame> frame = std::make_unique<Frame>();
    Grid grid{};
};

TEST_F(RasterTest, EveryPaletteColourIsExactInBothPixelOrders)
{
    // Glyph 219 fills its whole cell, so all 128 pixels must carry the colour. Colour i stands in
    // column i + 1 of the first row.
    for (int i = 0; i < 16; ++i)
        grid[0][static_cast<std::size_t>(i)] = {219, static_cast<std::uint8_t>(i)};
    for (PixelOrder order : {PixelOrder::kXrgb, PixelOrder::kRgbaBytes}) {
        raster::drawScreen(*frame, grid, std::nullopt, true, order);
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cellColors(*frame, 1, i + 1, order), uniform("0123456789ABCDEF"[i]));
        }
        EXPECT_EQ(cellColors(*frame, 30, 80, order), uniform('0'));  // the background
    }
    // The opaque alpha goes in front of the three colour bytes.
    EXPECT_EQ(raster::pixelOf(0xAA5500, PixelOrder::kXrgb), 0xFFAA5500u);
}

TEST_F(RasterTest, GlyphsShowTheirBitsInTheirColour)
{
    grid[4][9] = {132, 7};     // ä at row 5, column 10
    grid[4][10] = {148, 14};   // ö beside it
    grid[29][79] = {219, 15};  // █ in the last cell
    // Without a mark there is no cursor to draw, whatever the flag after it says.
    raster::drawScreen(*frame, grid, std::nullopt, true);
    EXPECT_EQ(cellColors(*frame, 5, 10), inColor(kAUmlaut, '7'));
    EXPECT_EQ(cellColors(*frame, 5, 11), inColor(kOUmlaut, 'E'));
    EXPECT_EQ(cellColors(*frame, 30, 80), uniform('F'));
    // The cells beside the drawn ones must stay black, which shows that no glyph spills over its
    // edge.
    EXPECT_EQ(cellColors(*frame, 30, 79), uniform('0'));
    EXPECT_EQ(cellColors(*frame, 5, 9), uniform('0'));
}

TEST_F(RasterTest, CursorInvertsTheCellOrItsLowerHalfInItsColour)
{
    // The glyph has colour 7 and the mark colour 14, so the expected 'E' proves that the inverted
    // part takes the mark's colour and not the cell's.
    grid[9][19] = {'?', 7};
    // The reverse of inColor: the glyph's dots turn black and the ground around them takes the
    // colour.
    const auto inverted = [](std::vector<std::string> picture, char digit) {
        for (auto& line : picture) {
            for (char& c : line) c = c == '#' ? '0' : digit;
        }
        return picture;
    };
    struct Case {
        bool inserting;
        bool on;
        std::vector<std::string> expected;
    };
    auto half = inColor(kQuestion, '7');
    const auto lower = inverted(kQuestion, 'E');
    std::copy(lower.begin() + 8, lower.end(), half.begin() + 8);
    // In the blink's dark phase both shapes show the plain glyph.
    const std::vector<Case> cases{
        {false, true, inverted(kQuestion, 'E')},
        {true, true, half},
        {false, false, inColor(kQuestion, '7')},
        {true, false, inColor(kQuestion, '7')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "inserting " << c.inserting << " on " << c.on);
        raster::drawScreen(*frame, grid, CursorMark{10, 20, c.inserting, 14}, c.on);
        EXPECT_EQ(cellColors(*frame, 10, 20), c.expected);
        EXPECT_EQ(cellColors(*frame, 10, 21), uniform('0'));  // only the mark's cell
    }
    // A mark past the last column draws nothing.
    raster::drawScreen(*frame, grid, CursorMark{10, 81, false, 14}, true);
    EXPECT_EQ(cellColors(*frame, 10, 20), inColor(kQuestion, '7'));
}

TEST_F(RasterTest, ScalesByWholeMultiplesWithBlackBorders)
{
    struct Case {
        int w, h, scale, x, y;
    };
    // The scale is the largest whole multiple that fits both ways, but at least 1, and the space
    // left over is halved. 1920x1080 would allow 3 across but just 2 down, leaving (1920 - 1280) /
    // 2 = 320 and (1080 - 960) / 2 = 60. A window smaller than the frame gets negative offsets, so
    // the picture is centred and cut at its edges.
    for (const Case& c : std::vector<Case>{{640, 480, 1, 0, 0},
                                           {800, 600, 1, 80, 60},
                                           {1280, 960, 2, 0, 0},
                                           {1600, 1200, 2, 160, 120},
                                           {1920, 1080, 2, 320, 60},
                                           {3840, 2160, 4, 640, 120},
                                           {600, 400, 1, -20, -40}}) {
        const raster::Placement p = raster::place(c.w, c.h);
        EXPECT_EQ((std::vector<int>{p.scale, p.x, p.y}), (std::vector<int>{c.scale, c.x, c.y}))
            << c.w << "x" << c.h;
    }

    grid[0][0] = {148, 15};
    grid[29][79] = {219, 9};
    raster::drawScreen(*frame, grid, std::nullopt, true);
    // The pitch is ten pixels longer than the visible width, so a mix-up of the two would shift
    // every line after the first.
    const int w = 1700, h = 1100, pitch = 1710;  // scale 2 at (210, 70)
    // The filler is neither black nor a palette colour, so a pixel that was left unwritten can be
    // told from a border.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * h), 0x12345678);
    raster::scaleInto(*frame, out, w, h, pitch);
    // Nearly 1.9 million pixels are compared; counting the misses gives one failure instead of one
    // for each pixel.
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Division rounds toward zero, so x = 209 would also give sx = 0. The tests against
            // 210 and 70 below keep such border pixels out of the picture.
            const int sx = (x - 210) / 2, sy = (y - 70) / 2;
            const bool inside = x >= 210 && y >= 70 && sx < 640 && sy < 480;
            const std::uint32_t want =
                inside ? (*frame)[static_cast<std::size_t>(sy * 640 + sx)] : 0xFF000000u;
            if (out[static_cast<std::size_t>(y * pitch + x)] != want) ++wrong;
        }
        // The pitch's spare pixels are not the picture's.
        for (int x = w; x < pitch; ++x) {
            if (out[static_cast<std::size_t>(y * pitch + x)] != 0x12345678u) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);

    // One cell redrawn alone (the blink) lands where the whole picture put it.
    grid[0][0] = {'?', 7};
    // Just this cell is drawn into the frame; out still holds the earlier glyph until the cell is
    // scaled.
    raster::drawCell(*frame, grid, CursorMark{1, 1, true, 14}, true, 1, 1);
    const std::vector<std::uint32_t> before = out;
    // The returned area is in window pixels: the cell's 8 by 16 doubled, at the picture's corner.
    EXPECT_EQ(raster::scaleCellInto(*frame, out, w, h, pitch, 1, 1),
              (raster::Area{210, 70, 16, 32}));
    // A complete scaling into a fresh buffer is the reference. Comparing all of both buffers also
    // shows that the single cell wrote nothing outside its area.
    std::vector<std::uint32_t> whole(out.size(), 0x12345678);
    raster::scaleInto(*frame, whole, w, h, pitch);
    EXPECT_EQ(out, whole);
    // Without this the comparison would also pass if the redraw had changed nothing at all.
    EXPECT_NE(out, before);
    // Row 31 lies below the grid's 30 rows and gives an empty area.
    EXPECT_EQ(raster::scaleCellInto(*frame, out, w, h, pitch, 31, 1), raster::Area{});
}

TEST(RasterCityMap, MapAndPromptShowWhereTheGridSays)
{
    Scenario s{CityMap};
    s.run();
    // A copy, so it keeps the map as it is now while later keys change the display.
    const Grid grid = s.display().grid();
    const auto mark = s.display().mark();
    // The test must stop here if there is no mark, since the next line dereferences it.
    ASSERT_TRUE(mark);
    EXPECT_EQ(*mark, (CursorMark{28, 3, false, 7}));

    auto frame = std::make_unique<Frame>();
    raster::drawScreen(*frame, grid, mark, true);
    // Every cell of the map as its glyph's pixels: a building block lit grey,
    // a blank black, the prompt's question mark, the cursor inverted.
    int blocks = 0;
    for (int row = 1; row <= 30; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const Cell cell =
                grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
            // The colour indexes the sixteen digits directly, so it has to be below 16.
            const char digit = "0123456789ABCDEF"[cell.color];
            // This case must come first: the cursor stands on a blank, which the last branch would
            // expect to be black. Inverted, the blank is a full block of grey.
            if (row == 28 && col == 3) {
                EXPECT_EQ(cellColors(*frame, row, col), uniform('7'));
            } else if (cell.glyph == 219) {
                ++blocks;
                EXPECT_EQ(cellColors(*frame, row, col), uniform(digit)) << row << "," << col;
            } else if (cell.glyph == ' ') {
                EXPECT_EQ(cellColors(*frame, row, col), uniform('0')) << row << "," << col;
            }
        }
    }
    // Guards the loop itself: on a map without buildings its checks for blocks would never run and
    // the test would still pass.
    EXPECT_GT(blocks, 100);
    EXPECT_EQ(grid[27][0].glyph, '?');
    EXPECT_EQ(cellColors(*frame, 28, 1), inColor(kQuestion, '7'));

    // Ins: the lower half only; and the blink's dark phase shows the blank cell.
    s.press(key::extended(key::kIns));
    const auto inserting = s.display().mark();
    // Both the mark's presence and its insert state are required, because the expected half cell
    // below depends on them.
    ASSERT_TRUE(inserting && inserting->inserting);
    raster::drawScreen(*frame, s.display().grid(), inserting, true);
    auto half = uniform('0');
    // A blank has no dots, so the upper eight lines stay black and the lower eight are solid grey.
    std::fill(half.begin() + 8, half.end(), std::string(8, '7'));
    EXPECT_EQ(cellColors(*frame, 28, 3), half);
    raster::drawScreen(*frame, s.display().grid(), inserting, false);
    EXPECT_EQ(cellColors(*frame, 28, 3), uniform('0'));
}

}  // namespace
}  // namespace ruhalo
