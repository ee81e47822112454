/*
 * Follows the bar from the map's 3 through BarEntry, which leads to the arrival while barPays is
 * kNo and to the lounge once it is kYes. The arrival's 1 starts the fight over protection money;
 * the lounge offers the dance in its place, so a won bar cannot be fought again. The tests type
 * keys and compare screens, rows and state, and the last one ends a day to see the bar's money
 * arrive.
 */
#include <gtest/gtest.h>

#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

const std::vector<std::string> kArrival{
    "",
    "",
    " Saavut Markuksen `tanssibaariin`...",
    "",
    "",
    " 1 = Vaadi suojelurahaa",
    "",
    " 2 = Mene pois",
    "",
    "? ",
};

// The note takes the place of the arrival's empty fourth row, so the prompt stands in row 10 on
// both screens.
const std::vector<std::string> kLounge{
    "",
    "",
    " Hillut Markuksen `tanssibaarissa`...",
    " Huom. Markus maksaa sinulle jo..",
    "",
    " 1 = Katso tanssia",
    "",
    " 2 = Mene pois",
    "",
    "? ",
};

TEST(MarkusBar, ArrivalFromTheMapWhileTheBarDoesNotPay)
{
    Scenario s{CityMap};
    s.type("3\r");
    EXPECT_EQ(lastScreens(s, 3), (std::vector<std::string>{"CityMap", "BarEntry", "BarArrival"}));
    EXPECT_EQ(printedRows(s, 10), kArrival);
    EXPECT_EQ(printedRow(s, 11), "");
    s.type("2\r");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.state().barChoice, "2");
}

TEST(MarkusBar, OtherLinesShowTheArrivalAgain)
{
    // Lines such as 01, 1.0 and +1 equal 1 as numbers but must not start the fight: a choice is
    // matched as text. The std::string type lets the carriage return be added to each literal.
    for (const std::string line : {"", "3", "01", "1.0", "+1", "q"}) {
        Scenario s{CityMap};
        s.type("3\r");
        s.type("x\r");  // spoils the screen, so the redraw shows
        s.type(line + "\r");
        EXPECT_EQ(lastScreens(s, 3),
                  (std::vector<std::string>{"BarArrival", "BarArrival", "BarArrival"}))
            << "line '" << line << "'";
        EXPECT_EQ(printedRows(s, 10), kArrival) << "line '" << line << "'";
        // The field keeps the line just as typed, even an empty one.
        EXPECT_EQ(s.state().barChoice, line);
        EXPECT_EQ(s.state().barPays, kNo);
    }
}

TEST(MarkusBar, AfterTheWinTheLoungeOnEveryVisitAndNoSecondFight)
{
    Scenario s{CityMap};
    s.state().henchmen = 40;
    // The last blank is the key that leaves the victory text. The win costs 15 of the 40 henchmen,
    // which gives the 25 checked below.
    s.type("3\r1\r ");
    EXPECT_EQ(s.current(), "BarLounge");
    EXPECT_EQ(printedRows(s, 10), kLounge);
    s.type("2\r");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(22), "   Roruvod :   25");
    EXPECT_EQ(s.text(24), "   Rahanlähteet : " + std::string(10, ' ') + " 1");
    EXPECT_EQ(s.text(26), "   Mafioso Rating : " + std::string(8, ' ') + " 10");
    s.type("3\r");
    EXPECT_EQ(lastScreens(s, 2), (std::vector<std::string>{"BarEntry", "BarLounge"}));
    EXPECT_EQ(printedRows(s, 10), kLounge);
    s.type("x\r");  // the lounge has no fight to offer
    EXPECT_EQ(s.current(), "BarLounge");
    EXPECT_EQ(s.state().barLoungeChoice, "x");
    // Still the 1 that started the fight, since the lounge reads into barLoungeChoice.
    EXPECT_EQ(s.state().barChoice, "1");
    EXPECT_EQ(s.state().henchmen, 25);
    EXPECT_EQ(s.state().incomeSources, 1);
}

TEST(MarkusBar, WatchingTheDanceChangesNothing)
{
    Scenario s{CityMap};
    // Set directly, without a fight, so income sources and rating start at 0 and must still be 0
    // at the end.
    s.state().barPays = kYes;
    s.state().henchmen = 30;
    s.type("3\r");
    for (int time = 0; time < 3; ++time) {
        s.type("1\r");
        EXPECT_EQ(s.current(), "BarDance");
        EXPECT_EQ(printedRows(s, 8), (std::vector<std::string>{
                                         "",
                                         "",
                                         " `Tanssi` on liian härskiä katsottavaa...",
                                         "",
                                         "",
                                         "",
                                         "",
                                         "",
                                     }));
        s.type("1");  // used up by the key wait, not read by the lounge's prompt
        EXPECT_EQ(s.current(), "BarLounge");
        EXPECT_EQ(printedRow(s, 10), "? ");
        // An empty line chooses nothing, so the next round begins at the lounge again. Had the
        // prompt read the key above, this would complete a 1 and open the dance.
        s.type("\r");
    }
    EXPECT_EQ(s.state().henchmen, 30);
    EXPECT_EQ(s.state().money, 1500);
    EXPECT_EQ(s.state().incomeSources, 0);
    EXPECT_EQ(s.state().mafiosoRating, 0);
}

TEST(MarkusBar, TheWonBarPaysThreeHundredWithTheNextDaysNews)
{
    Scenario s{CityMap};
    // The smallest number that wins, as the fight needs more than 25.
    s.state().henchmen = 26;
    s.type("3\r1\r 2\r");
    ASSERT_EQ(s.current(), "CityMap");
    // Rigged before the 8 that ends the day, so that the news is the quiet one; other news can
    // bring a different sum and spoil the count below.
    s.rigRolls(7, {1});
    s.type("8\r");
    EXPECT_EQ(s.current(), "QuietDayNews");
    // The starting money, 50 from the pickpockets and 300 from the bar: 1850, which the map then
    // shows.
    EXPECT_EQ(s.state().money, 1500 + 50 + 300);
    s.type("\r");
    EXPECT_EQ(s.text(20), "   Rahat   :   1850");
}

}  // namespace
}  // namespace ruhalo
