/*
 * Plays the Golden Noodle part of the game through typed keys and checks which screens follow,
 * what they print and how the game state changes. Each test builds its own Scenario at the city
 * map, sets the state fields it depends on before typing, and then reads back the screen history,
 * the printed rows and the state. The expected menus are shared row lists, compared from row 1
 * down to the prompt. Two flags steer the routes: noodlesPay decides between the arrival and the
 * lounge on the way back, and ownsParlour decides which back room is shown.
 */
#include <gtest/gtest.h>

#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

using Screens = std::vector<std::string>;

// The last entry is the prompt row, so the list's length is also the row count to ask for: 12 here
// and for the lounge, 10 for the back room, 9 for the owned back room and the offer. Adding or
// dropping a row means changing the counts written out in the tests below.
const std::vector<std::string> kArrival{
    "",
    "",
    " Saavut Kultaiseen Nuudeliin...",
    "",
    "",
    " 1 = Vaadi suojelurahaa",
    "",
    " 2 = Mene takahuoneeseen",
    "",
    " 3 = Mene pois",
    "",
    "? ",
};

const std::vector<std::string> kLounge{
    "",
    "",
    " Hillut Kultaisessa Nuudelissa...",
    " Huom. Nuudelit maksavat sinulle jo..",
    "",
    " 1 = Popsi nuudeleita",
    "",
    " 2 = Mene takahuoneeseen",
    "",
    " 3 = Mene pois",
    "",
    "? ",
};

const std::vector<std::string> kBackRoom{
    "",
    "",
    " Kultaisen Nuudelin takahuoneessa on thai-`hieromo`.",
    "",
    " 1 = Osta paikka",
    "",
    " 2 = Mene pois",
    "",
    "",
    "? ",
};

// With nothing left to buy, leaving moves from "2" to "1". Key strings that pass through the back
// room must therefore match the ownership flag.
const std::vector<std::string> kBackRoomOwned{
    "",
    "",
    " Kultaisen Nuudelin takahuoneessa on thai-`hieromo`.",
    " Omistat jo tämän murjun.",
    "",
    " 1 = Mene pois",
    "",
    "",
    "? ",
};

const std::vector<std::string> kOffer{
    "",
    "",
    " Mei Ling suostuu myymään `hieromonsa` hintaan 20 000 dollaria...",
    "",
    " 1 = Osta",
    "",
    " 2 = Ei onnistu",
    "",
    "? ",
};

// Entering from the map ignores both flags; they matter only once the player comes back from the
// back room or a message. The two flags are switched together, so this covers both off and both
// on.
TEST(GoldenNoodle, TheMapsTwoAlwaysLeadsToTheArrival)
{
    for (const float pays : {kNo, kYes}) {
        Scenario s{CityMap};
        s.state().noodlesPay = pays;
        s.state().ownsParlour = pays;
        s.type("2\r");
        EXPECT_EQ(lastScreens(s, 2), (Screens{"CityMap", "NoodleArrival"})) << "pays " << pays;
        EXPECT_EQ(printedRows(s, 12), kArrival) << "pays " << pays;
        s.type("3\r");
        EXPECT_EQ(s.current(), "CityMap");
        EXPECT_EQ(s.state().noodleChoice, "3");
    }
}

TEST(GoldenNoodle, OtherLinesShowTheSameMenuAgain)
{
    // Each case types its keys from the map to reach the menu, and the flags must agree with that
    // route. The lounge, for example, is reached by "2" to the arrival, "2" to the back room and
    // "2" out again, which ends in the lounge only because noodlesPay is kYes.
    struct Case {
        std::string keys;  // into the menu
        std::string menu;
        std::vector<std::string> rows;
        float noodlesPay, ownsParlour;
    };
    const std::vector<Case> cases{
        {"2\r", "NoodleArrival", kArrival, kNo, kNo},
        {"2\r2\r2\r", "NoodleLounge", kLounge, kYes, kNo},
        {"2\r2\r", "BackRoom", kBackRoom, kNo, kNo},
        {"2\r2\r", "BackRoomOwned", kBackRoomOwned, kNo, kYes},
        {"2\r2\r1\r", "ParlourOffer", kOffer, kNo, kNo},
    };
    for (const Case& c : cases) {
        // "01" and "1.0" equal 1 as numbers but must not choose item 1, so the answer has to be
        // matched as text. The empty line stands for a bare Enter.
        for (const std::string line : {"", "4", "01", "1.0", "x"}) {
            Scenario s{CityMap};
            s.state().noodlesPay = c.noodlesPay;
            s.state().ownsParlour = c.ownsParlour;
            // Enough money for the 20000 parlour and enough henchmen for a winning fight, so a
            // line wrongly taken as a choice would show up in the state checks below.
            s.state().money = 50000;
            s.state().henchmen = 100;
            s.type(c.keys);
            ASSERT_EQ(s.current(), c.menu);
            s.type("y\r");  // spoils the screen, so the redraw shows
            s.type(line + "\r");
            // One entry is the menu as first reached, one the redraw after "y" and one the redraw
            // after the tested line.
            EXPECT_EQ(lastScreens(s, 3), (Screens{c.menu, c.menu, c.menu}))
                << c.menu << " line '" << line << "'";
            EXPECT_EQ(printedRows(s, static_cast<int>(c.rows.size())), c.rows)
                << c.menu << " line '" << line << "'";
            EXPECT_EQ(s.state().money, 50000);
            EXPECT_EQ(s.state().henchmen, 100);
            EXPECT_EQ(s.state().noodlesPay, c.noodlesPay);
            EXPECT_EQ(s.state().ownsParlour, c.ownsParlour);
        }
    }
}

// A win takes 35 henchmen and adds one income source and 35 rating. Starting with 140, the first
// win leaves 105 and the second 70, with 2 sources and a rating of 70. The arrival still offers
// the fight although noodlesPay is already kYes.
TEST(GoldenNoodle, TheFightStaysOnOfferAndRepeatsItsChanges)
{
    Scenario s{CityMap};
    s.state().henchmen = 140;
    // "2" opens the arrival, "1" starts the fight, and the space leaves the victory message for
    // the lounge.
    s.type("2\r1\r ");
    EXPECT_EQ(s.current(), "NoodleLounge");
    EXPECT_EQ(printedRows(s, 12), kLounge);
    s.type("3\r2\r");
    EXPECT_EQ(s.current(), "NoodleArrival");
    s.type("1\r");
    EXPECT_EQ(s.current(), "NoodleFightWon");
    EXPECT_EQ(s.state().henchmen, 70);
    EXPECT_EQ(s.state().noodlesPay, kYes);
    EXPECT_EQ(s.state().incomeSources, 2);
    EXPECT_EQ(s.state().mafiosoRating, 70);
    s.type(" 3\r");
    EXPECT_EQ(s.text(22), "   Roruvod :   70");
    EXPECT_EQ(s.text(24), "   Rahanlähteet : " + std::string(10, ' ') + " 2");
    EXPECT_EQ(s.text(26), "   Mafioso Rating : " + std::string(8, ' ') + " 70");
    // Won twice, the bar still pays 500 a day.
    s.rigRolls(7, {1});
    // The rolls are rigged before this line because it is the one that ends the day. The starting
    // 1500 grows by 50 and a single 500 to 2050, although incomeSources says 2; the counter is not
    // what the payment is multiplied by.
    s.type("8\r");
    EXPECT_EQ(s.current(), "QuietDayNews");
    EXPECT_EQ(s.state().money, 1500 + 50 + 500);
}

TEST(GoldenNoodle, TheLoungeServesNoodlesOpensTheBackRoomAndLeaves)
{
    Scenario s{CityMap};
    s.state().noodlesPay = kYes;
    // The map's "2" leads to the arrival even when the noodles pay, so the lounge is reached by
    // going into the back room and out again.
    s.type("2\r2\r2\r");
    ASSERT_EQ(s.current(), "NoodleLounge");
    s.type("1\r");
    EXPECT_EQ(s.current(), "NoodleMeal");
    EXPECT_EQ(printedRows(s, 7), (std::vector<std::string>{
                                     "",
                                     "",
                                     " Vedät kupillisen nuudeleita..",
                                     "",
                                     "",
                                     "",
                                     "",
                                 }));
    // The key that ends the meal is used up by the pause. If it were passed on, the lounge prompt
    // would read "? 3" instead of "? ".
    s.type("3");
    EXPECT_EQ(s.current(), "NoodleLounge");
    EXPECT_EQ(printedRow(s, 12), "? ");
    s.type("2\r");
    // BackRoomEntry and NoodleEntry appear in the history but take no key: they only pick the next
    // screen from the flags. Counts given to lastScreens have to include them.
    EXPECT_EQ(lastScreens(s, 3), (Screens{"NoodleLounge", "BackRoomEntry", "BackRoom"}));
    s.type("2\r3\r");
    EXPECT_EQ(lastScreens(s, 3), (Screens{"NoodleEntry", "NoodleLounge", "CityMap"}));
    // Neither the meal nor the walk through the rooms costs or earns anything, so the starting
    // values are still there: 1500 dollars, no henchmen and no income sources.
    EXPECT_EQ(s.state().money, 1500);
    EXPECT_EQ(s.state().henchmen, 0);
    EXPECT_EQ(s.state().incomeSources, 0);
    EXPECT_EQ(s.state().noodleLoungeChoice, "3");
}

TEST(GoldenNoodle, TheWayBackFromTheBackRoomGoesThroughTheEntry)
{
    struct Case {
        float noodlesPay, ownsParlour;
        std::string keys;  // from the arrival's "2" on, out of the back room
        Screens path;
    };
    // The path begins with the back room itself. In the third case the parlour is owned, so "2" is
    // no choice and shows the same room again, and only "1" leaves; that is why BackRoomOwned
    // stands there twice. Owning the parlour has no say in where the entry leads.
    const std::vector<Case> cases{
        {kNo, kNo, "2\r", {"BackRoom", "NoodleEntry", "NoodleArrival"}},
        {kYes, kNo, "2\r", {"BackRoom", "NoodleEntry", "NoodleLounge"}},
        {kNo, kYes, "2\r1\r", {"BackRoomOwned", "BackRoomOwned", "NoodleEntry", "NoodleArrival"}},
        {kYes, kYes, "1\r", {"BackRoomOwned", "NoodleEntry", "NoodleLounge"}},
        {kNo,
         kNo,
         "1\r2\r2\r",
         {"BackRoom", "ParlourOffer", "BackRoom", "NoodleEntry", "NoodleArrival"}},
        {kYes,
         kNo,
         "1\r2\r2\r",
         {"BackRoom", "ParlourOffer", "BackRoom", "NoodleEntry", "NoodleLounge"}},
    };
    for (const Case& c : cases) {
        Scenario s{CityMap};
        s.state().noodlesPay = c.noodlesPay;
        s.state().ownsParlour = c.ownsParlour;
        // More than the parlour's price, so the unchanged 30000 shows that turning the offer down
        // is free and not merely unaffordable.
        s.state().money = 30000;
        s.type("2\r2\r");
        s.type(c.keys);
        EXPECT_EQ(lastScreens(s, c.path.size()), c.path) << "keys " << c.keys;
        EXPECT_EQ(printedRows(s, 12), c.noodlesPay == kYes ? kLounge : kArrival);
        EXPECT_EQ(s.state().money, 30000);
        EXPECT_EQ(s.state().ownsParlour, c.ownsParlour);
    }
}

TEST(GoldenNoodle, TheParlourCostsTwentyThousand)
{
    struct Case {
        float money;
        float noodlesPay;
        Screens path;  // after the offer's "1"; a key then leaves the message
        std::string next;
        float moneyAfter, ownsParlour, sources, rating;
    };
    // The price itself is enough: 19999 is refused and keeps its money, while 20000 buys and
    // leaves 0, and 123456 leaves 103456. A refusal goes back to the arrival or the lounge by
    // noodlesPay, but a purchase goes to the map. All these whole amounts fit a float exactly, so
    // comparing with EXPECT_EQ works.
    const std::vector<Case> cases{
        {0, kNo, {"ParlourMoneyCheck", "ParlourNoCash"}, "NoodleArrival", 0, kNo, 0, 0},
        {19999, kNo, {"ParlourMoneyCheck", "ParlourNoCash"}, "NoodleArrival", 19999, kNo, 0, 0},
        {19999, kYes, {"ParlourMoneyCheck", "ParlourNoCash"}, "NoodleLounge", 19999, kNo, 0, 0},
        {20000, kNo, {"ParlourMoneyCheck", "ParlourDeal"}, "CityMap", 0, kYes, 1, 20},
        {123456, kYes, {"ParlourMoneyCheck", "ParlourDeal"}, "CityMap", 103456, kYes, 1, 20},
    };
    for (const Case& c : cases) {
        Scenario s{CityMap};
        s.state().money = c.money;
        s.state().noodlesPay = c.noodlesPay;
        s.type("2\r2\r");
        ASSERT_EQ(s.current(), "BackRoom");
        EXPECT_EQ(printedRows(s, 10), kBackRoom);
        s.type("1\r");
        ASSERT_EQ(s.current(), "ParlourOffer");
        EXPECT_EQ(printedRows(s, 9), kOffer);
        s.type("1\r");
        EXPECT_EQ(lastScreens(s, 2), c.path) << c.money << " dollars";
        // The changes come with the text, before the wait.
        EXPECT_EQ(s.state().money, c.moneyAfter) << c.money << " dollars";
        EXPECT_EQ(s.state().ownsParlour, c.ownsParlour);
        EXPECT_EQ(s.state().incomeSources, c.sources);
        EXPECT_EQ(s.state().mafiosoRating, c.rating);
        s.type("\r");
        EXPECT_EQ(lastScreens(s, 1), Screens{c.next}) << c.money << " dollars";
    }
}

// Unlike the meal, this pause hands its key on: "2" ends it and is already standing in the map's
// prompt. The Enter typed later completes that line and opens the arrival, and the next "2" then
// finds the owned back room.
TEST(GoldenNoodle, TheDealsPauseLeavesItsKeyForTheMap)
{
    Scenario s{CityMap};
    s.state().money = 20000;
    s.type("2\r2\r1\r1\r");
    ASSERT_EQ(s.current(), "ParlourDeal");
    EXPECT_EQ(printedRows(s, 7), (std::vector<std::string>{
                                     "",
                                     "",
                                     " Saat hieromon! Se tuottaa 500 dollaria per day!",
                                     "",
                                     "",
                                     "",
                                     "",
                                 }));
    s.type("2");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(printedRow(s, 28), "? 2");
    EXPECT_EQ(s.text(20), "   Rahat   :   0");
    EXPECT_EQ(s.text(24), "   Rahanlähteet : " + std::string(10, ' ') + " 1");
    EXPECT_EQ(s.text(26), "   Mafioso Rating : " + std::string(8, ' ') + " 20");
    s.type("\r2\r");
    EXPECT_EQ(lastScreens(s, 4),
              (Screens{"CityMap", "NoodleArrival", "BackRoomEntry", "BackRoomOwned"}));
    EXPECT_EQ(printedRows(s, 9), kBackRoomOwned);
}

// A key press that carries no character still ends the pause, but there is nothing to hand on to
// the map's line.
TEST(GoldenNoodle, ThePausesKeyWithoutAKeystrokeLeavesTheMapPromptEmpty)
{
    Scenario s{CityMap};
    s.state().money = 20000;
    s.type("2\r2\r1\r1\r");
    ASSERT_EQ(s.current(), "ParlourDeal");
    s.pressWithoutKeystroke();
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(printedRow(s, 28), "? ");
}

TEST(GoldenNoodle, TheOwnedBackRoomHasOnlyTheWayOut)
{
    // "2" is the way out and "Osta" the label of the purchase in the room not yet owned; here
    // neither means anything. The typed line is still stored in backRoomChoice as it was entered.
    for (const std::string line : {"2", "3", "Osta", ""}) {
        Scenario s{CityMap};
        s.state().ownsParlour = kYes;
        s.state().money = 50000;
        s.type("2\r2\r");
        s.type(line + "\r");
        EXPECT_EQ(lastScreens(s, 2), (Screens{"BackRoomOwned", "BackRoomOwned"}))
            << "line '" << line << "'";
        EXPECT_EQ(s.state().backRoomChoice, line);
        EXPECT_EQ(s.state().money, 50000);
    }
}

// Follows both incomes through one day. The fight takes 35 of 66 henchmen and leaves 31, the
// purchase empties the 20000, and the rating becomes 35 + 20 = 55.
TEST(GoldenNoodle, TheProtectionAndTheParlourPayWithTheNextDaysNews)
{
    Scenario s{CityMap};
    s.state().henchmen = 66;
    s.state().money = 20000;
    s.type("2\r1\r ");    // won: the lounge
    s.type("2\r1\r1\r");  // the parlour bought, the pause
    ASSERT_EQ(s.current(), "ParlourDeal");
    // This key both ends the deal's pause and starts the map's line, so only Enter is needed to
    // end the day. The rolls can still be rigged in between.
    s.type("8");
    EXPECT_EQ(printedRow(s, 28), "? 8");
    s.rigRolls(7, {1});
    s.type("\r");
    EXPECT_EQ(s.current(), "QuietDayNews");
    EXPECT_EQ(s.state().day, 2);
    // Each of the two businesses pays its own 500, so the day brings 1050 in all.
    EXPECT_EQ(s.state().money, 0 + 50 + 500 + 500);
    s.type("\r");
    EXPECT_EQ(s.text(20), "   Rahat   :   1050");
    EXPECT_EQ(s.text(22), "   Roruvod :   31");
    EXPECT_EQ(s.text(24), "   Rahanlähteet : " + std::string(10, ' ') + " 2");
    EXPECT_EQ(s.text(26), "   Mafioso Rating : " + std::string(8, ' ') + " 55");
}

}  // namespace
}  // namespace ruhalo
