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

}  // namespace
}  // namespace ruhalo
