/*
 * Plays the game by typing keys into a Scenario and checks which screen each key leads to, what
 * the screen shows and what the game's record holds. A scenario begins at ProgramStart for the
 * whole way in from the title, or at CityMap to reach the places directly. Record values and
 * rigged rolls have to be in place before the keys that use them are typed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.hpp"

namespace ruhalo {
namespace {

TEST(Flow, TitleIntroductionMapNewsMap)
{
    Scenario s{ProgramStart};
    EXPECT_EQ(s.current(), "TitleScreen");
    s.type("x");
    EXPECT_EQ(s.current(), "IntroScreen");
    EXPECT_EQ(s.text(3), " Olet juuri aloittanut uuden Roruvod-pelin! Woohoo!");
    s.type("y");
    EXPECT_EQ(s.current(), "CityMap");
    // Rigged before "8\r", because typing that line ends the day and draws the roll at once. The
    // day then takes the money from 1500 to 1550.
    s.rigRolls(7, {1});
    s.type("8\r");
    EXPECT_EQ(s.current(), "QuietDayNews");
    EXPECT_EQ(s.state().day, 2);
    EXPECT_EQ(s.state().money, 1550);
    s.type("q");
    EXPECT_EQ(s.current(), "CityMap");
    // The key that ends the news pause is not lost: "q" already stands at the map's prompt, so
    // Enter alone is enough to leave the game.
    EXPECT_EQ(s.text(28), "? q");
    s.type("\r");
    EXPECT_EQ(s.current(), "FarewellScreen");
    s.type(" ");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.endReason(), Console::EndReason::kProgram);
}

// A new start of the program is a new game: whatever the record held before,
// the start gives every field of a new game its first value again.
TEST(Flow, StartGivesTheNewGameValuesWhateverCameBefore)
{
    Scenario s{ProgramStart};
    // A reference, so the old values go into the record while the title waits, and the later
    // checks through g see what the start made of that same record.
    GameState& g = s.state();
    for (float* flag : {&g.tobaccoShare, &g.ownsParlour, &g.donJailed, &g.pizzeriaPays, &g.barPays,
                        &g.noodlesPay, &g.ownsDog}) {
        *flag = kYes;
    }
    g.dogHp = 20;
    g.money = 98765;
    g.henchmen = 42;
    g.incomeSources = 5;
    g.mafiosoRating = 170;
    g.day = 33;
    s.type("x");
    ASSERT_EQ(s.current(), "IntroScreen") << "day 1 shows the introduction";
    s.type("y");
    ASSERT_EQ(s.current(), "CityMap");
    for (float flag : {g.tobaccoShare, g.ownsParlour, g.donJailed, g.pizzeriaPays, g.barPays,
                       g.noodlesPay, g.ownsDog}) {
        EXPECT_EQ(flag, kNo);
    }
    EXPECT_EQ(g.dogHp, 0);
    EXPECT_EQ(s.text(2), "  █████████████████       ███████████████      Päivä :   1");
    EXPECT_EQ(s.text(20), "   Rahat   :   1500");
    EXPECT_EQ(s.text(22), "   Roruvod :   0");
    EXPECT_EQ(s.text(24), "   Rahanlähteet :            0");
    EXPECT_EQ(s.text(26), "   Mafioso Rating :          0");
}

struct PlaceScreen {
    const char* keys;  // from the map
    float henchmen;
    float money;
    std::vector<int> heistDraws;  // the rolls of 4 the bank's heist makes
    const char* screen;
};

// The places set no colour of their own: each of their screens prints in the
// light grey that the map set last.
TEST(Flow, ThePlacesPrintInTheMapsColour)
{
    // Rows come in pairs around a limit: 99 henchmen are too few for the heist and 100 are enough,
    // the bar needs 26, the noodle place 66, and the parlour 20000 in money. A space moves on from
    // a won fight, so "3\r1\r" stops at BarFightWon and "3\r1\r " at BarLounge.
    const PlaceScreen screens[] = {
        {"4\r", 0, 1500, {}, "BankHall"},
        {"4\r1\r", 99, 1500, {}, "HeistTooFew"},
        {"4\r1\r", 100, 1500, {0, 2}, "HeistFailed"},
        {"4\r1\r", 100, 1500, {3}, "HeistSucceeded"},
        {"6\r", 0, 1500, {}, "ClubArrival"},
        {"6\r1\r", 0, 1500, {}, "HiringCorner"},
        {"6\r1\r2\r", 0, 1500, {}, "ClubLounge"},
        {"6\r1\r1\r", 0, 999, {}, "HireRefused"},
        {"5\r", 0, 1500, {}, "PizzeriaArrival"},
        {"5\r1\r", 0, 1500, {}, "PizzeriaNoHenchmen"},
        {"5\r1\r", 1, 1500, {}, "PizzeriaProtectionWon"},
        {"5\r1\r 1\r", 1, 1500, {}, "PizzeriaLunch"},
        {"5\r1\r 3\r5\r", 1, 1500, {}, "PizzeriaPaidArrival"},
        {"5\r1\r ", 1, 1500, {}, "PizzeriaStay"},
        {"5\r2\r", 0, 1500, {}, "TobaccoOffer"},
        {"5\r2\r1\r", 0, 1500, {}, "TobaccoNoCash"},
        {"5\r2\r1\r", 0, 1501, {}, "TobaccoDeal"},
        {"5\r2\r1\r 2\r", 0, 1501, {}, "TobaccoAlready"},
        {"3\r", 0, 1500, {}, "BarArrival"},
        {"3\r1\r", 25, 1500, {}, "BarThrownOut"},
        {"3\r1\r", 26, 1500, {}, "BarFightWon"},
        {"3\r1\r ", 26, 1500, {}, "BarLounge"},
        {"3\r1\r 1\r", 26, 1500, {}, "BarDance"},
        {"2\r", 0, 1500, {}, "NoodleArrival"},
        {"2\r1\r", 65, 1500, {}, "NoodleThrownOut"},
        {"2\r1\r", 66, 1500, {}, "NoodleFightWon"},
        {"2\r1\r ", 66, 1500, {}, "NoodleLounge"},
        {"2\r1\r 1\r", 66, 1500, {}, "NoodleMeal"},
        {"2\r2\r", 0, 1500, {}, "BackRoom"},
        {"2\r2\r1\r", 0, 1500, {}, "ParlourOffer"},
        {"2\r2\r1\r1\r", 0, 19999, {}, "ParlourNoCash"},
        {"2\r2\r1\r1\r", 0, 20000, {}, "ParlourDeal"},
        {"2\r2\r1\r1\r2\r2\r", 0, 20000, {}, "BackRoomOwned"},
    };
    for (const PlaceScreen& p : screens) {
        // A new scenario for each row, since the keys change the record and would carry a purchase
        // or a won fight into the next row.
        Scenario s{CityMap};
        s.state().henchmen = p.henchmen;
        s.state().money = p.money;
        if (!p.heistDraws.empty()) s.rigRolls(4, p.heistDraws);
        s.type(p.keys);
        ASSERT_EQ(s.current(), p.screen);
        // Row 3 must really begin in colour 7; the loop below would also accept a screen that is
        // black throughout.
        EXPECT_EQ(s.colors(3).substr(0, 2), "77") << p.screen << ": the text of row 3";
        for (int row = 1; row <= 30; ++row) {
            EXPECT_EQ(s.colors(row).find_first_not_of("07"), std::string::npos)
                << p.screen << " row " << row;
        }
    }
}

}  // namespace
}  // namespace ruhalo
