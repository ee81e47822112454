#include <gtest/gtest.h>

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
    s.rigRolls(7, {1});
    s.type("8\r");
    EXPECT_EQ(s.current(), "QuietDayNews");
    EXPECT_EQ(s.state().day, 2);
    EXPECT_EQ(s.state().money, 1550);
    s.type("q");
    EXPECT_EQ(s.current(), "CityMap");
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

}  // namespace
}  // namespace ruhalo
