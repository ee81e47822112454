/*
 * Checks how the game's 16 colours reach terminals of differing ability: first the choice of a
 * mode from the terminal's traits, then the pen a mode gives each colour, then the escape sequence
 * for it. The palette orders its colours differently from ANSI, so the 16- and 8-colour
 * expectations hinge on that translation. The modes run from 24-bit colour down to no colour at
 * all.
 */
#include "frontends/terminal/colour_mode.hpp"

#include <gtest/gtest.h>

namespace ruhalo::term {
namespace {

TEST(ColourMode, ChosenFromTheDescriptionAndColorterm)
{
    // COLORTERM lifts a 256-colour terminal to direct colour only when it says "truecolor" or
    // "24bit"; with 8 colours or none it changes nothing.
    struct Case {
        TerminalTraits traits;
        ColourMode mode;
    } cases[] = {
        {{"xterm-256color", 256, false, ""}, ColourMode::kIndexed256},
        {{"xterm-256color", 256, false, "truecolor"}, ColourMode::kDirect},
        {{"xterm-256color", 256, false, "24bit"}, ColourMode::kDirect},
        {{"xterm-256color", 256, false, "yes"}, ColourMode::kIndexed256},
        {{"xterm-direct", 0x1000000, true, ""}, ColourMode::kDirect},
        {{"tmux-256color", 256, false, ""}, ColourMode::kIndexed256},
        {{"tmux-256color", 256, false, "truecolor"}, ColourMode::kDirect},
        // GNU screen hands COLORTERM on but cannot show 24-bit colour.
        {{"screen-256color", 256, false, "truecolor"}, ColourMode::kIndexed256},
        {{"xterm-16color", 16, false, ""}, ColourMode::kAnsi16},
        {{"screen", 8, false, "truecolor"}, ColourMode::kAnsi8},
        {{"linux", 8, false, ""}, ColourMode::kAnsi8},
        {{"xterm", 8, false, "truecolor"}, ColourMode::kAnsi8},
        {{"vt100", -1, false, ""}, ColourMode::kMono},
        {{"xterm-mono", -1, false, "truecolor"}, ColourMode::kMono},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseColourMode(c.traits), c.mode)
            << c.traits.term << " " << c.traits.colorterm << " got "
            << colourModeName(chooseColourMode(c.traits));
    }
}

TEST(ColourMode, SixteenColoursInAnsiOrderBrightAsEightToFifteen)
{
    // The palette: black, blue, green, cyan, red, magenta, brown, grey; ANSI
    // has red at 1 and blue at 4.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(ansiColour(c), ansi[c]) << c;
        const Pen pen = penFor(ColourMode::kAnsi16, c);
        EXPECT_EQ(pen.index, ansi[c]);
        EXPECT_FALSE(pen.bold) << "bright through bold at " << c;
        const Pen eight = penFor(ColourMode::kAnsi8, c);
        // With eight colours the brightness moves out of the index into bold: colour 14 is ANSI
        // 11, which becomes index 3 plus bold.
        EXPECT_EQ(eight.index, ansi[c] & 7);
        EXPECT_EQ(eight.bold, c >= 8);
    }
}

TEST(ColourMode, NearestFixedEntriesOf256BlackAs16)
{
    // Hand-picked: the cube levels are 0 95 135 175 215 255, the greys 8 to 238.
    const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};
    for (int c = 0; c < 16; ++c) {
        // Brown, colour 6, is 170,85,0. Its nearest entry is 130: 130 - 16 = 114 = 3*36 + 1*6 + 0,
        // which picks the levels 175, 95 and 0.
        EXPECT_EQ(nearest256(paletteRgb(c)), expected[c]) << c;
        const Pen pen = penFor(ColourMode::kIndexed256, c);
        EXPECT_GE(pen.index, 16) << "a themable entry for " << c;
        EXPECT_EQ(pen.backgroundIndex, 16);
    }
    EXPECT_EQ(entry256(16), (Rgb{0, 0, 0}));
    EXPECT_EQ(entry256(231), (Rgb{255, 255, 255}));
    EXPECT_EQ(entry256(130), (Rgb{175, 95, 0}));
    EXPECT_EQ(entry256(248), (Rgb{168, 168, 168}));
}

TEST(ColourMode, SequencesPerMode)
{
    // The leading 0 resets the attributes, so bold from an earlier colour cannot linger.
    EXPECT_EQ(sgrFor(ColourMode::kDirect, 9), "\x1b[0;38;2;85;85;255;48;2;0;0;0m");
    EXPECT_EQ(sgrFor(ColourMode::kDirect, 6), "\x1b[0;38;2;170;85;0;48;2;0;0;0m");
    EXPECT_EQ(sgrFor(ColourMode::kIndexed256, 7), "\x1b[0;38;5;248;48;5;16m");
    EXPECT_EQ(sgrFor(ColourMode::kAnsi16, 1), "\x1b[0;34;40m");
    // Bright foregrounds start at 90, so ANSI 11 gives 90 + 3 = 93.
    EXPECT_EQ(sgrFor(ColourMode::kAnsi16, 14), "\x1b[0;93;40m");
    EXPECT_EQ(sgrFor(ColourMode::kAnsi8, 14), "\x1b[0;1;33;40m");
    EXPECT_EQ(sgrFor(ColourMode::kAnsi8, 4), "\x1b[0;31;40m");
    EXPECT_EQ(sgrFor(ColourMode::kMono, 14), "\x1b[0m");
}

}  // namespace
}  // namespace ruhalo::term
