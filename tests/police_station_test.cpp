/*
 * The tests play visits to the police station from the city map and compare the screen's name, its
 * rows and the game state after each step. At the map "1" opens the offer, where a second "1"
 * tries to buy the Don into jail for 250000 and "2" leaves. A deal raises the rating by 50 and
 * sets donJailed, and the last two tests go on from there to the idle station and the changed
 * news. Each case builds its own Scenario, so money and choices never carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.hpp"

namespace ruhalo {
namespace {

// Compares from screen row 1 down, so rows[0] is row 1. Just as many rows as the list holds are
// checked, and whatever stands below them goes unnoticed.
void expectRows(Scenario& s, const std::vector<std::string>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(s.text(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
    }
}

TEST(PoliceStation, OfferBeginsWithOneEmptyRow)
{
    Scenario s{CityMap};
    s.type("1\r");
    EXPECT_EQ(s.current(), "PoliceOffer");
    expectRows(s, {"", " Poliisit ovat liitossa vihollis Donin kanssa, pitää maksaa jos",
                   " haluaa eroon siitä!", "", " 1 = Osta Don vankilaan (250000 dollaria)", "",
                   " 2 = Mene pois", "", "?"});
    // colors() gives one digit per cell, so ten sevens cover the first ten cells of the text.
    EXPECT_EQ(s.colors(2).substr(0, 10), std::string(10, '7'));
}

TEST(PoliceStation, DealNeedsTheWholePrice)
{
    struct Case {
        float money;
        std::string screen;
        std::string text;
        float moneyAfter;
        float ratingAfter;
        float jailedAfter;
    };
    // The three amounts surround the price: 249999 is refused and kept, 250000 leaves 0 and 250001
    // leaves 1. The rating starts at 10, so a deal gives 10 + 50 = 60.
    const std::vector<Case> cases{
        {249999, "PoliceNoMoney", " Hommaa rahaa!!!", 249999, 10, kNo},
        {250000, "PoliceDeal", " Yeah!! Vihollinen on putkassa!!", 0, 60, kYes},
        {250001, "PoliceDeal", " Yeah!! Vihollinen on putkassa!!", 1, 60, kYes},
    };
    for (const Case& c : cases) {
        Scenario s{CityMap};
        s.state().money = c.money;
        s.state().mafiosoRating = 10;
        // The first line answers the map, the second the offer.
        s.type("1\r1\r");
        EXPECT_EQ(s.current(), c.screen) << "money " << c.money;
        expectRows(s, {"", "", c.text, ""});
        EXPECT_EQ(s.state().money, c.moneyAfter) << "money " << c.money;
        EXPECT_EQ(s.state().mafiosoRating, c.ratingAfter) << "money " << c.money;
        EXPECT_EQ(s.state().donJailed, c.jailedAfter) << "money " << c.money;
        // Both end on the map, the refusal too: not back at the offer.
        s.type(" ");
        EXPECT_EQ(s.current(), "CityMap") << "money " << c.money;
    }
}

TEST(PoliceStation, LeavingAndOtherLinesChangeNothing)
{
    struct Case {
        std::string line;
        std::string screen;
    };
    // The answer is matched as text: "01" equals 1 as a number, yet it stays at the offer and buys
    // nothing, though the money would suffice.
    const std::vector<Case> cases{
        {"2", "CityMap"}, {"", "PoliceOffer"}, {"01", "PoliceOffer"}, {"3", "PoliceOffer"}};
    for (const Case& c : cases) {
        Scenario s{CityMap};
        s.state().money = 300000;
        s.type("1\r" + c.line + "\r");
        EXPECT_EQ(s.current(), c.screen) << "line '" << c.line << "'";
        // The line is kept as typed even when it matches no choice, the empty one included.
        EXPECT_EQ(s.state().policeChoice, c.line);
        EXPECT_EQ(s.state().money, 300000) << "line '" << c.line << "'";
        EXPECT_EQ(s.state().donJailed, kNo) << "line '" << c.line << "'";
    }
}

TEST(PoliceStation, AfterTheDealTheStationIsIdle)
{
    Scenario s{CityMap};
    s.state().money = 250000;
    // The blank at the end is the key that leaves the deal's screen; after it the next line goes
    // to the map.
    s.type("1\r1\r ");
    ASSERT_EQ(s.state().donJailed, kYes);
    s.type("1\r");
    EXPECT_EQ(s.current(), "PoliceIdle");
    expectRows(s, {"", "", " Asemalla ei ole enää tekemistä..", "", "", "", ""});
    // The text's trailing blank is written in colour 7; the cells after it stay unwritten.
    EXPECT_EQ(s.colors(3).substr(0, 35), std::string(34, '7') + "0");
    // Enough for two more deals, so an unchanged sum afterwards shows that the idle station
    // charges nothing.
    s.state().money = 500000;
    s.type(" ");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.state().money, 500000);
    EXPECT_EQ(s.state().mafiosoRating, 50);
}

// The jailed Don no longer comes: the draw that would shoot a boss without
// henchmen gives the quiet day.
TEST(PoliceStation, JailedDonTurnsHisDrawIntoTheQuietDay)
{
    struct Case {
        float money;
        std::string news;
        float moneyAfter;
    };
    // One dollar decides the case: with 249999 the Don stays free and the draw shoots, while
    // 250000 pays for the deal down to 0 and the quiet day then brings 50.
    const std::vector<Case> cases{
        {249999, "DonShootsNews", 249999},
        {250000, "QuietDayNews", 50},
    };
    for (const Case& c : cases) {
        Scenario s{CityMap};
        s.state().money = c.money;
        s.type("1\r1\r ");
        ASSERT_EQ(s.current(), "CityMap");
        // The roll of 7 is fixed before "8" ends the day, because the news is drawn then.
        s.rigRolls(7, {2});
        s.type("8\r");
        EXPECT_EQ(s.current(), c.news) << "money " << c.money;
        EXPECT_EQ(s.state().money, c.moneyAfter) << "money " << c.money;
        EXPECT_EQ(s.state().henchmen, 0);
    }
}

}  // namespace
}  // namespace ruhalo
