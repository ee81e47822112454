// The title screen: its fixed rows and the turning border of stars.
#include <gtest/gtest.h>

#include <set>

#include "scenario.hpp"

namespace ruhalo {
namespace {

using std::chrono::milliseconds;

// Every fifth position from `first`, within 1..last.
std::set<int> everyFifth(int first, int last)
{
    // everyFifth(1, 80) gives 1, 6, 11 and so on to 76; everyFifth(5, 21) gives 5, 10, 15, 20.
    std::set<int> at;
    for (int i = first; i <= last; i += 5) at.insert(i);
    return at;
}

std::set<int> starsInRow(Scenario& s, int row)
{
    std::set<int> at;
    const std::string text = s.row(row);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '*') at.insert(static_cast<int>(i) + 1);
    }
    return at;
}

std::set<int> starsInColumn(Scenario& s, int col)
{
    std::set<int> at;
    // Rows 1 and 22 are left to starsInRow(), so a star in a corner is not counted for a side. The
    // grid counts from 0: row 2, column 80 is grid()[1][79].
    for (int r = 2; r <= 21; ++r) {
        if (s.console().grid()[r - 1][col - 1].glyph == '*') at.insert(r);
    }
    return at;
}

TEST(TitleScreen, FramesTurnTheBorderOfStars)
{
    struct Frame {
        int top, bottom, right, left;  // the first star of each side
    };
    // Each side moves by one place a frame: the top row's first star goes 1, 5, 4, 3, 2, so
    // leftwards, the left side down, the bottom row rightwards and the right side up. The fifth
    // frame leads on to the first.
    const Frame frames[] = {{1, 2, 5, 3}, {5, 3, 4, 4}, {4, 4, 3, 5}, {3, 5, 2, 6}, {2, 1, 6, 2}};
    Scenario s{TitleScreen};
    s.run();
    // The second cycle shows that frame 1 follows frame 5.
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int f = 0; f < 5; ++f) {
            const Frame& frame = frames[f];
            EXPECT_EQ(starsInRow(s, 1), everyFifth(frame.top, 80)) << "frame " << f + 1;
            EXPECT_EQ(starsInRow(s, 22), everyFifth(frame.bottom, 80)) << "frame " << f + 1;
            EXPECT_EQ(starsInColumn(s, 80), everyFifth(frame.right, 21)) << "frame " << f + 1;
            EXPECT_EQ(starsInColumn(s, 1), everyFifth(frame.left, 21)) << "frame " << f + 1;
            EXPECT_EQ(s.colors(1), std::string(80, 'F'));
            s.wait(milliseconds{55});
        }
    }
    // Ten frames of 55 ms have passed without a key, and the title still stands.
    EXPECT_EQ(s.current(), "TitleScreen");
}

TEST(TitleScreen, FixedRowsAndColours)
{
    Scenario s{TitleScreen};
    s.run();
    // The first column is dropped because it belongs to the border, where a star may stand.
    EXPECT_EQ(s.text(14).substr(1),
              std::string("         Paras manageri/business peli pitkästä aikaa..."));
    // Index 10 is column 11, where the text begins after the border column and nine blanks.
    EXPECT_EQ(s.colors(14)[10], 'A');
    for (int row : {4, 6}) {
        EXPECT_EQ(s.row(row).substr(1, 9), std::string(9, ' ')) << row;
        EXPECT_NE(s.row(row)[10], ' ') << row;
        EXPECT_EQ(s.colors(row)[10], 'A') << row;
    }
    for (int row = 8; row <= 12; ++row) {
        const std::string line = s.row(row);
        EXPECT_EQ(line.substr(1, 9), std::string(9, ' ')) << row;
        EXPECT_EQ(s.colors(row)[10], 'E') << row;
        // Index 78 is column 79, the last one before the right border.
        EXPECT_EQ(s.console().grid()[row - 1][78].glyph, ' ')
            << "row " << row << " meets the border";
    }
    const std::string banner = s.text(12);
    // Counted in bytes: the block character takes three in UTF-8 and the rest eight, which makes
    // 11.
    EXPECT_EQ(banner.substr(banner.size() - 11), "█  v. 0.2");
    // Columns 2 to 79; the two left out are the border's.
    for (int row : {2, 3, 5, 7, 13, 15, 16, 17}) {
        EXPECT_EQ(s.row(row).substr(1, 78), std::string(78, ' ')) << row;
    }
}

TEST(TitleScreen, AKeyTypedBeforeTheTitleDoesNotSkipIt)
{
    Scenario s{TitleScreen};
    s.typeAhead("x").run();
    EXPECT_EQ(s.current(), "TitleScreen");
}

TEST(TitleScreen, AKeyEndsItAfterTheCycleWithoutWaitingAndIsUsedUp)
{
    Scenario s{TitleScreen};
    s.wait(milliseconds{55});  // now in frame 2
    s.type("x");
    EXPECT_EQ(s.current(), "IntroScreen");
    // Frames 3 to 5 were drawn at once: no more time passed.
    EXPECT_EQ(s.clock().steady(), milliseconds{55});
    // One past the fifth frame, so the cycle was drawn to its end.
    EXPECT_EQ(s.state().titleFrame, 6);
    // A key left in the queue would go on to act on the introduction.
    EXPECT_EQ(s.console().queued(), 0u);
}

// Taps alone play from the title to the map's prompt, where a tap types nothing.
TEST(TitleScreen, TapsEndTheTitleAndTheIntroductionButTypeNothingAtTheMap)
{
    Scenario s{ProgramStart};
    s.tap();
    EXPECT_EQ(s.current(), "IntroScreen");
    s.tap();
    EXPECT_EQ(s.current(), "CityMap");
    s.tap();
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.console().cursorMark()->col, 3);
    EXPECT_EQ(s.console().queued(), 0u);
}

TEST(TitleScreen, TheWholeStartOfAGame)
{
    Scenario s{ProgramStart};
    s.type("x");
    EXPECT_EQ(s.current(), "IntroScreen");
    // Each screen takes a key of its own: the first ended the title, this one ends the
    // introduction.
    s.type("y");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(20), "   Rahat   :   1500");
    EXPECT_EQ(s.text(22), "   Roruvod :   0");
    EXPECT_EQ(s.text(24), "   Rahanlähteet :            0");
    EXPECT_EQ(s.text(26), "   Mafioso Rating :          0");
    EXPECT_EQ(s.text(2).substr(s.text(2).size() - 3), "  1");
}

}  // namespace
}  // namespace ruhalo
