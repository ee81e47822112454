/*
 * Plays the club through typed keys and checks the screen reached, the printed rows and the game
 * state. From the map 6 leads to the arrival; there and in the lounge 1 opens the hiring corner,
 * whose own 1 buys a henchman and whose 2 goes out to the lounge. A carriage return ends a menu
 * choice, while the refusal message takes one bare key. Each test starts a fresh Scenario on the
 * map, so money and henchmen set in one never reach another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

using Lines = std::vector<std::string>;

const std::string kArrival = " Saavut hämäräheikkien suosikkimestaan Mafioso Klubille...";
const std::string kLounge = " Hillut hämäräheikkien suosikkimestassa Mafioso Klubissa...";

TEST(MafiosoClub, ArrivalAndLoungeDifferInTheirThirdRow)
{
    Scenario s{CityMap};
    s.type("6\r");
    EXPECT_EQ(s.current(), "ClubArrival");
    EXPECT_EQ(printedRows(s, 9), (Lines{"", "", kArrival, "", " 1 = Palkkaa ruhaloja", "",
                                        " 2 = Mene pois", "", "? "}));
    // The lounge is reached only by way of the corner here: 1 goes in, and the corner's 2 comes
    // out.
    s.type("1\r2\r");
    EXPECT_EQ(s.current(), "ClubLounge");
    EXPECT_EQ(printedRows(s, 9), (Lines{"", "", kLounge, "", " 1 = Palkkaa ruhaloja", "",
                                        " 2 = Mene pois", "", "? "}));
}

TEST(MafiosoClub, HiringCornerShowsTheCountsInTheirZones)
{
    Scenario s{CityMap};
    // Money is left alone, so the 1500 in the last rows is what a scenario starts with.
    s.state().henchmen = 3;
    s.type("6\r1\r");
    EXPECT_EQ(s.current(), "HiringCorner");
    EXPECT_EQ(printedRows(s, 14),
              (Lines{
                  "",
                  "",
                  " Hämärissä nurkissa lymyää kaikenlaisia ruhaloja. Liukkaita sisiliaaneja,",
                  " vahvoja mongoleja, nopeasormisia mutta rumia somaaleja...",
                  "",
                  " 1 = Palkkaa ruhalo (1000 dollaria)",
                  "",
                  " 2 = Poistu hämäristä nurkista",
                  "",
                  " Nyk. ruhalot : " + std::string(12, ' ') + " 3 ",
                  "",
                  " Rahat : " + std::string(5, ' ') + " 1500 ",
                  "",
                  "? ",
              }));
}

TEST(MafiosoClub, ExactlyAThousandLeavesNothing)
{
    Scenario s{CityMap};
    // The price itself is enough: 1000 - 1000 leaves 0, where a check for more than the price
    // would refuse.
    s.state().money = 1000;
    s.type("6\r1\r1\r");
    EXPECT_EQ(s.current(), "HiringCorner");
    EXPECT_EQ(lastScreens(s, 4),
              (std::vector<std::string>{"HiringCorner", "HireCheck", "HireDone", "HiringCorner"}));
    // text() gives the row without the blank after the number, which printedRows() keeps in the
    // test above.
    EXPECT_EQ(s.text(10), " Nyk. ruhalot : " + std::string(12, ' ') + " 1");
    EXPECT_EQ(s.text(12), " Rahat : " + std::string(5, ' ') + " 0");
}

TEST(MafiosoClub, RefusalShowsItsTextThenTheArrival)
{
    Scenario s{CityMap};
    s.state().money = 999;
    s.type("6\r1\r2\r1\r1\r");  // into the corner, out to the lounge and back
    EXPECT_EQ(s.current(), "HireRefused");
    EXPECT_EQ(printedRows(s, 6),
              (Lines{"", "", " Sinulla ei ole varaa palkata ruhaloa!!!!", "", "", ""}));
    EXPECT_EQ(s.console().row(), 7) << "the cursor stands below the last line";
    s.type(" ");
    EXPECT_EQ(s.current(), "ClubArrival");
    EXPECT_EQ(s.text(3), kArrival);
    EXPECT_EQ(s.text(9), "?") << "the key that left the message is used up";
    EXPECT_EQ(s.state().money, 999);
    EXPECT_EQ(s.state().henchmen, 0);
}

TEST(MafiosoClub, FiveHiresWithNoKeyBetweenAndASixthRefused)
{
    Scenario s{CityMap};
    s.state().money = 5000;
    s.type("6\r1\r");
    // Each hire comes straight back to the corner's prompt, so the next 1 is read as a choice: 5 *
    // 1000 uses up the 5000.
    s.type("1\r1\r1\r1\r1\r");
    EXPECT_EQ(s.current(), "HiringCorner");
    EXPECT_EQ(s.state().henchmen, 5);
    EXPECT_EQ(s.state().money, 0);
    EXPECT_EQ(s.text(10), " Nyk. ruhalot : " + std::string(12, ' ') + " 5");
    EXPECT_EQ(s.text(12), " Rahat : " + std::string(5, ' ') + " 0");
    s.type("1\r");
    EXPECT_EQ(s.current(), "HireRefused");
    EXPECT_EQ(s.state().henchmen, 5);
}

TEST(MafiosoClub, TheLoungeLeadsToTheMapAndTheMapBackToTheArrival)
{
    Scenario s{CityMap};
    s.state().money = 2500;
    // Two hires and out to the lounge: 2500 - 2 * 1000 = 500, the sum the map shows below.
    s.type("6\r1\r1\r1\r2\r");
    EXPECT_EQ(s.current(), "ClubLounge");
    s.type("1\r");
    EXPECT_EQ(s.current(), "HiringCorner") << "the lounge's 1 leads back to the corner";
    s.type("2\r2\r");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(20), "   Rahat   :   500");
    EXPECT_EQ(s.text(22), "   Roruvod :   2");
    // Corner and club menus keep their last line in separate fields; both were left with 2.
    EXPECT_EQ(s.state().clubChoice, "2");
    EXPECT_EQ(s.state().hireChoice, "2");
    s.type("6\r");
    EXPECT_EQ(s.current(), "ClubArrival");
    EXPECT_EQ(s.text(3), kArrival);
}

}  // namespace
}  // namespace ruhalo
