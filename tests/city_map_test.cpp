/*
 * Drives the city map through scripted scenarios and compares what the player sees, and what the
 * game state holds, with literal rows and values. A Scenario starts on a given screen; a test
 * changes its state or feeds it keys, then reads rows, colours, the cursor mark or the trace of
 * screens entered. Typed text needs a "\r" before the prompt takes it as a line. Scenario rows
 * count from 1, while the console's own grid is indexed from 0.
 */
#include <gtest/gtest.h>

#include "scenario.hpp"

namespace ruhalo {
namespace {

TEST(CityMap, FirstMapRowByRow)
{
    Scenario s{CityMap};
    const std::vector<std::string> rows{
        "                                               ",
        "  █████████████████       ███████████████      Päivä :   1 ",
        "  █ Poliisilaitos █       █ Nuudelbaari █      ",
        "  █████████████████       ███████████████      1 = Poliisilaitokselle",
        "                                               ",
        "                                               2 = Nuudelbaariin",
        "  ███████████████████     ███████████████      ",
        "  █ Markuksen Baari █     █ Postipankki █      3 = Markuksen `baariin`",
        "  ███████████████████     ███████████████      ",
        "                                               4 = Postipankkiin",
        "                                               ",
        "  ███████████████████     █████████████████    5 = Giovannin Pizzaan",
        "  █ Giovannin Pizza █     █ Mafioso Klubi █    ",
        "  ███████████████████     █████████████████    6 = Mafioso Klubille",
        "                                               ",
        "  ███████████████████     █████████████████    7 = Hotelli Luxukseen",
        "  █ Varastorakennus █     █ Hotelli Luxus █",
        "  ███████████████████     █████████████████    8 = Seuraava päivä",
        "                                               ",
        "   Rahat   :   1500 ",
        "                                               Q = Lopeta",
        "   Roruvod :   0 ",
        "",
        "   Rahanlähteet : " + std::string(10, ' ') + " 0 ",
        "",
        "   Mafioso Rating : " + std::string(8, ' ') + " 0 ",
        "",
        "? ",
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string expected = rows[i];
        // Pad to 80 cells: the grid keeps every blank.
        std::size_t cells = 0;
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (top bits 10).
        // "Päivä" is 7 bytes but 5 cells, so padding by size() would leave the row two cells
        // short.
        for (unsigned char c : expected) cells += (c & 0xC0) != 0x80;
        expected += std::string(80 - cells, ' ');
        EXPECT_EQ(s.row(static_cast<int>(i) + 1), expected) << "row " << i + 1;
    }
}

}  // namespace
}  // namespace ruhalo

namespace ruhalo {
namespace {

TEST(CityMap, DrawsInColourSevenAndPromptsOnRow28)
{
    Scenario s{CityMap};
    // Another colour is made current first, so the 7s below have to come from the map itself.
    s.console().setColor(14);
    // Printed blanks carry colour 7 too; cells that were not written keep 0.
    EXPECT_EQ(s.colors(1), std::string(47, '7') + std::string(33, '0'));
    EXPECT_EQ(s.colors(2), std::string(59, '7') + std::string(21, '0'));
    EXPECT_EQ(s.colors(28).substr(0, 2), "77");
    // The prompt "? " takes columns 1 and 2, so typing starts in column 3. The third field is the
    // insert mode, which Ins switches on.
    EXPECT_EQ(s.display().mark(), (CursorMark{28, 3, false, 7}));
    s.press(key::extended(key::kIns));
    EXPECT_EQ(s.display().mark(), (CursorMark{28, 3, true, 7}));
}

TEST(CityMap, StatusPanelColumns)
{
    Scenario s{CityMap};
    s.state().day = 12;
    s.state().money = 10000000;
    s.state().henchmen = 25;
    s.state().incomeSources = 3;
    s.state().mafiosoRating = -5;
    EXPECT_EQ(s.text(2), "  █████████████████       ███████████████      Päivä :   12");
    EXPECT_EQ(s.text(20), "   Rahat   :   1E+07");
    EXPECT_EQ(s.text(22), "   Roruvod :   25");
    // The number's sign has column 29 and its first digit column 30. On row 26 the minus takes the
    // sign's column, so both panel values line up.
    EXPECT_EQ(s.text(24), "   Rahanlähteet :            3");
    EXPECT_EQ(s.text(26), "   Mafioso Rating :         -5");
}

// Case and inner blanks count, so a near miss draws the map again, yet the line is still kept in
// choice.
TEST(CityMap, EntriesAreComparedExactly)
{
    struct Case {
        const char* line;
        const char* next;  // the screen entered after the map
        float money;
        float henchmen;
        const char* choice;  // the line as the map keeps it
    };
    const Case cases[] = {
        {"tuli vesi", "HiddenMoneyEntry", 11500, 0, "tuli vesi"},
        {"  tuli vesi  ", "HiddenMoneyEntry", 11500, 0,
         "tuli vesi"},  // the prompt drops outer blanks
        {"\"tuli vesi\"", "HiddenMoneyEntry", 11500, 0, "tuli vesi"},
        {"tuli miehet", "HiddenHenchmanEntry", 1500, 1, "tuli miehet"},
        {"Tuli vesi", "CityMap", 1500, 0, "Tuli vesi"},
        {"tuli", "CityMap", 1500, 0, "tuli"},
        {"tuli  vesi", "CityMap", 1500, 0, "tuli  vesi"},
        {"", "CityMap", 1500, 0, ""},
        {"01", "CityMap", 1500, 0, "01"},
        {"8.0", "CityMap", 1500, 0, "8.0"},
        {"q", "FarewellScreen", 1500, 0, "q"},
        {"Q", "FarewellScreen", 1500, 0, "Q"},
        {"Lopeta", "CityMap", 1500, 0, "Lopeta"},
        {"Qx", "CityMap", 1500, 0, "Qx"},
        {"8", "AdvanceDay", 1500, 0, "8"},
    };
    for (const Case& c : cases) {
        Scenario s{CityMap};
        s.type(std::string{c.line} + "\r");
        const auto& trace = s.trace();
        // Stops before trace[1] is read if no second screen was entered; trace[0] is the map.
        ASSERT_GE(trace.size(), 2u) << c.line;
        EXPECT_EQ(trace[1], c.next) << c.line;
        EXPECT_EQ(s.state().money, c.money) << c.line;
        EXPECT_EQ(s.state().henchmen, c.henchmen) << c.line;
        EXPECT_EQ(s.state().choice, c.choice) << c.line;
    }
}

TEST(CityMap, HiddenEntriesAddEachTimeWithoutAMessage)
{
    Scenario s{CityMap};
    // Each hidden entry must return to the map without waiting for a key, or that wait would eat
    // part of the next line. Money goes 1500 + 2 * 10000 = 21500.
    s.type("tuli vesi\rtuli vesi\rtuli miehet\r");
    EXPECT_EQ(s.state().money, 21500);
    EXPECT_EQ(s.state().henchmen, 1);
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(20), "   Rahat   :   21500");
    EXPECT_EQ(s.text(22), "   Roruvod :   1");
}

TEST(CityMap, EightIsTheNextDay)
{
    Scenario s{CityMap};
    // Fixes the result of a roll of 7, so the day change does not depend on chance.
    s.rigRolls(7, {1});
    s.type("8\r");
    EXPECT_EQ(s.state().day, 2);
    EXPECT_EQ(s.text(2), " Päivä :       2");
}

TEST(CityMap, FarewellWaitsForAKeyAndEnds)
{
    Scenario s{CityMap};
    s.type("q\r");
    EXPECT_EQ(s.current(), "FarewellScreen");
    EXPECT_EQ(s.text(3), " Kiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!");
    EXPECT_EQ(s.colors(3).substr(0, 2), "EE");
    EXPECT_FALSE(s.display().mark());
    s.press(key::extended(key::kF1));
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.endReason(), Console::EndReason::kProgram);
    EXPECT_EQ(s.trace().back(), "EndOfGame");
    // Row 3, column 2, which held the K of "Kiitos".
    EXPECT_EQ(s.console().grid()[2][1].glyph, ' ');  // the end clears the screen
}

TEST(CityMap, AnArrowLeavingAKeyWaitLeavesNothingForThePrompt)
{
    Scenario s{IntroScreen};
    // An extended key is two characters. If the wait took just the first, the second would show up
    // after the question mark.
    s.press(key::extended(key::kUp));
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(28), "?");
    s.type("\r");
    // The empty line is no choice, so the map is entered a second time.
    EXPECT_EQ(s.trace(), (std::vector<std::string>{"IntroScreen", "CityMap", "CityMap"}));
}

}  // namespace
}  // namespace ruhalo
