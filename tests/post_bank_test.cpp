/*
 * The tests play the bank from the city map: "4" enters the hall, "1" there tries a heist and "2"
 * goes back. Fewer than a hundred henchmen are refused without a draw; otherwise a roll of 4
 * decides, where 1 and 2 fail, 3 succeeds and 0 draws again. The outcome's screen comes first, and
 * its losses and gains reach the state with the key that leaves it. Rolls are rigged before the
 * line that starts the heist, and the trace of screen names shows how often a step ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

using Lines = std::vector<std::string>;

// The trace keeps repeated visits, which current() cannot show because it names just the screen of
// the moment.
long countOf(const std::vector<std::string>& trace, const std::string& name)
{
    return std::count(trace.begin(), trace.end(), name);
}

TEST(PostBank, HallRowsAndItsWayBack)
{
    Scenario s{CityMap};
    s.type("4\r");
    EXPECT_EQ(s.current(), "BankHall");
    // printedRows keeps the blank after the question mark, while text() in the next test gives the
    // same row without it.
    EXPECT_EQ(printedRows(s, 9),
              (Lines{"", "", " Saavut postipankkiin..", "", " 1 = Ota rahat parempaan talteen", "",
                     " 2 = Mene pois", "", "? "}));
    s.type("2\r");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.state().bankChoice, "2");
}

TEST(PostBank, AnyOtherLineShowsTheHallAgain)
{
    // "01" and "1.0" equal 1 as numbers and still bring the hall back, so the choice is matched as
    // text. The list holds character pointers; naming std::string as the loop's type makes line +
    // "\r" possible.
    for (const std::string line : {"", "3", "q", "01", "1.0", "12"}) {
        Scenario s{CityMap};
        s.type("4\r");
        s.type(line + "\r");
        EXPECT_EQ(s.current(), "BankHall") << "line '" << line << "'";
        // Two visits are the arrival and the return. The screen's name alone would also match if
        // the line had been ignored.
        EXPECT_EQ(countOf(s.trace(), "BankHall"), 2) << "line '" << line << "'";
        EXPECT_EQ(s.state().bankChoice, line);
        EXPECT_EQ(s.text(3), " Saavut postipankkiin..");
        EXPECT_EQ(s.text(9), "?") << "the menu asks anew";
    }
}

TEST(PostBank, NinetyNineHenchmenAreTooFew)
{
    Scenario s{CityMap};
    s.state().henchmen = 99;
    s.type("4\r1\r");
    EXPECT_EQ(s.current(), "HeistTooFew");
    EXPECT_EQ(
        printedRows(s, 6),
        (Lines{"", "", " Palkkaa vähintään sata ruhaloa pankkikeikkaa varten!!!!", "", "", ""}));
    EXPECT_EQ(s.console().row(), 7) << "the cursor stands below the last line";
    s.type(" ");
    EXPECT_EQ(s.current(), "BankHall");
    EXPECT_EQ(s.text(9), "?") << "the key that left the message is used up";
    // The count of henchmen is tested before the draw, so a refusal uses up no roll.
    EXPECT_EQ(countOf(s.trace(), "HeistDraw"), 0);
    EXPECT_EQ(s.state().henchmen, 99);
    EXPECT_EQ(s.state().money, 1500);
}

// One heist with its start and its expected end. The last entry of draws decides the outcome, and
// each entry before it is a 0 that asks for another draw.
struct HeistCase {
    std::vector<int> draws;  // every roll of 4 the heist makes
    float henchmen;
    float rating;
    const char* outcome;
    float henchmenAfter;
    float moneyAfter;
    float ratingAfter;
};

TEST(PostBank, HeistOutcomesChangeTheStateAfterTheKey)
{
    // A failure costs 95 henchmen and leaves money and rating alone: 120 becomes 25. A success
    // costs 55, brings 50000 and sets the rating to 30 instead of adding to it, so 0, 10 and 80
    // all end at 30.
    const HeistCase cases[] = {
        {{1}, 100, 0, "HeistFailed", 5, 1500, 0},
        {{2}, 100, 20, "HeistFailed", 5, 1500, 20},
        {{3}, 100, 0, "HeistSucceeded", 45, 51500, 30},
        {{3}, 150, 80, "HeistSucceeded", 95, 51500, 30},
        {{0, 3}, 100, 10, "HeistSucceeded", 45, 51500, 30},
        {{0, 0, 2}, 120, 40, "HeistFailed", 25, 1500, 40},
    };
    for (const HeistCase& c : cases) {
        Scenario s{CityMap};
        s.state().henchmen = c.henchmen;
        s.state().mafiosoRating = c.rating;
        s.rigRolls(4, c.draws);
        s.type("4\r1\r");
        const std::string name =
            c.outcome + std::string{" after "} + std::to_string(c.draws.size()) + " draws";
        ASSERT_EQ(s.current(), c.outcome) << name;
        // Each 0 passes through HeistDraw once more, so {0, 0, 2} must leave three entries in the
        // trace.
        EXPECT_EQ(countOf(s.trace(), "HeistDraw"), static_cast<long>(c.draws.size())) << name;
        EXPECT_EQ(s.state().heistRoll, c.draws.back()) << name;
        // Nothing changes before the key.
        EXPECT_EQ(s.state().henchmen, c.henchmen) << name;
        EXPECT_EQ(s.state().money, 1500) << name;
        EXPECT_EQ(s.state().mafiosoRating, c.rating) << name;
        s.type("x");
        EXPECT_EQ(s.current(), "CityMap") << name;
        EXPECT_EQ(s.state().henchmen, c.henchmenAfter) << name;
        EXPECT_EQ(s.state().money, c.moneyAfter) << name;
        EXPECT_EQ(s.state().mafiosoRating, c.ratingAfter) << name;
        // Row 28 is the map's prompt; had the "x" also reached it, it would stand behind the
        // question mark.
        EXPECT_EQ(s.text(28), "?") << name << ": the key is used up";
    }
}

TEST(PostBank, HeistScreens)
{
    Scenario s{CityMap};
    s.state().henchmen = 100;
    s.rigRolls(4, {2});
    // No key follows, so the outcome's own screen is still there to be read.
    s.type("4\r1\r");
    EXPECT_EQ(
        printedRows(s, 8),
        (Lines{"", "", " Pankkikeikka epäonnistuu, mutta onnistut uhkailemaan itsesi ulos!",
               " Tosin suurin osa ruhaloista kuoli poliisien luotisateeseen!", "", "", "", ""}));
    EXPECT_EQ(s.console().row(), 9) << "the cursor stands below the last line";

    Scenario won{CityMap};
    won.state().henchmen = 100;
    won.rigRolls(4, {3});
    won.type("4\r1\r");
    EXPECT_EQ(printedRows(won, 8),
              (Lines{"", "", " Pankkikeikka onnistuu ja saat varastettua 50 000 dollaria!!",
                     " Liuta ruhalojasi kuoli poliisien luoteihin!", "", "", "", ""}));
    EXPECT_EQ(won.console().row(), 9) << "the cursor stands below the last line";
}

TEST(PostBank, TheMapShowsTheTakings)
{
    Scenario s{CityMap};
    s.state().henchmen = 100;
    s.state().mafiosoRating = 80;
    s.rigRolls(4, {0, 3});
    // The closing blank leaves the outcome's screen, and the map is then written with the new
    // values: 1500 + 50000 and 100 - 55.
    s.type("4\r1\r ");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(20), "   Rahat   :   51500");
    EXPECT_EQ(s.text(22), "   Roruvod :   45");
    EXPECT_EQ(s.text(26), "   Mafioso Rating :          30");
}

// The failure takes 200 to 105, which still allows a second heist; the success takes 105 to 50,
// and the third try is refused.
TEST(PostBank, TwoHeistsInADayWhileAHundredRemain)
{
    Scenario s{CityMap};
    s.state().henchmen = 200;
    s.rigRolls(4, {1});
    s.type("4\r1\r ");
    EXPECT_EQ(s.state().henchmen, 105);
    s.rigRolls(4, {3});
    s.type("4\r1\r");
    EXPECT_EQ(s.current(), "HeistSucceeded");
    s.type(" ");
    EXPECT_EQ(s.state().henchmen, 50);
    EXPECT_EQ(s.state().money, 51500);
    s.type("4\r1\r");
    EXPECT_EQ(s.current(), "HeistTooFew");
    // Heists do not use up the day, so the henchmen are what limits them here.
    EXPECT_EQ(s.state().day, 1);
}

}  // namespace
}  // namespace ruhalo
