/*
 * Drives the Hotel Luxus lobby, the dog purchase and the entry to the dog fight with typed lines,
 * and checks the screens, the money and the dog flag. Apart from the first test, which comes in
 * from the city map, scenarios start directly in the lobby. State is set before the key that
 * depends on it, since ownsDog decides whether a choice opens an offer or a refusal. Messages wait
 * for one key and then return to the lobby.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.hpp"

namespace ruhalo {
namespace {

// Compares from screen row 1 downwards and reports each mismatch without stopping. Rows below the
// end of the list are not looked at, so the empty strings at the end of a list are real checks
// that nothing is printed there.
void expectRows(Scenario& s, const std::vector<std::string>& rows, const std::string& where)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(s.text(static_cast<int>(i) + 1), rows[i]) << where << " row " << i + 1;
    }
}

TEST(HotelLuxus, LobbyFromTheMap)
{
    Scenario s{CityMap};
    s.type("7\r");
    EXPECT_EQ(s.current(), "HotelLobby");
    expectRows(s,
               {"", "", " Saavut hämärään Hotelli Luxukseen, jossa venäläinen mafia tappeluttaa",
                " taistelukoiria laittomasti..", "", " 1 = Osallistu koiratappeluun", "",
                " 2 = Osta koira", "", " 3 = Mene pois", "", "?"},
               "lobby");
    // " 2 = Osta koira " keeps its trailing blank, written in colour 7.
    EXPECT_EQ(s.colors(8).substr(0, 17), std::string(16, '7') + "0");
    s.type("3\r");
    EXPECT_EQ(s.current(), "CityMap");
}

TEST(HotelLuxus, DogCostsMoreThanItsPrice)
{
    struct Case {
        float money;
        std::string screen;
        std::vector<std::string> rows;
        float moneyAfter;
        float dogAfter;
    };
    // The money must exceed the price: exactly 25000 is refused and stays whole, while 25001 buys
    // the dog and leaves 1. This differs from a price that may be met exactly, so the comparison
    // must not be loosened.
    const std::vector<Case> cases{
        {25000,
         "DogTooDear",
         {"", "", " Sinulla ei ole varaa koiraan!!", "", "", "", "", ""},
         25000,
         kNo},
        {25001,
         "DogBought",
         {"", "", " Saat koiran! Varo ettei se kuole!!!", "", "", "", "", "", ""},
         1,
         kYes},
    };
    for (const Case& c : cases) {
        Scenario s{HotelLobby};
        s.state().money = c.money;
        s.type("2\r");
        // A fatal check, because the "1" typed next only means "buy" on this screen.
        ASSERT_EQ(s.current(), "DogOffer");
        expectRows(s,
                   {"", "", " Laadukas tappelukoira maksaa 25000 dollaria...", "", " 1 = Osta", "",
                    " 2 = Ei", "", "?"},
                   "offer");
        s.type("1\r");
        EXPECT_EQ(s.current(), c.screen) << "money " << c.money;
        expectRows(s, c.rows, c.screen);
        // The purchase is made before the key wait.
        EXPECT_EQ(s.state().money, c.moneyAfter) << "money " << c.money;
        EXPECT_EQ(s.state().ownsDog, c.dogAfter) << "money " << c.money;
        s.type(" ");
        EXPECT_EQ(s.current(), "HotelLobby") << "money " << c.money;
    }
}

TEST(HotelLuxus, FeeIsMoreThanFiveThousandAndTakenOnce)
{
    struct Case {
        float money;
        std::string screen;
        float moneyAfter;
    };
    // The same strict limit as for the dog: 5000 is turned away untouched, and 5001 gets in with 1
    // left. Had the fee been taken twice, the balance would be below zero.
    const std::vector<Case> cases{
        {5000, "FightNoMoney", 5000},
        {5001, "FightScreen", 1},
    };
    for (const Case& c : cases) {
        Scenario s{HotelLobby};
        s.state().money = c.money;
        // Without a dog the lobby's "1" ends in the NoDog message and never reaches the fee.
        s.state().ownsDog = kYes;
        s.type("1\r");
        ASSERT_EQ(s.current(), "FightFeeOffer");
        expectRows(
            s,
            {"", "", " Sinulla on koira, voit osallistua tappeluun maksamalla 5000 dollaria..", "",
             " 1 = Okay", "", " 2 = No way", "", "", "?"},
            "fee offer");
        s.type("1\r");
        EXPECT_EQ(s.current(), c.screen) << "money " << c.money;
        EXPECT_EQ(s.state().money, c.moneyAfter) << "money " << c.money;
    }
    // Repeats the refused case to look at its text and at the way back, which the loop above
    // leaves out because its two cases end on different screens.
    Scenario s{HotelLobby};
    s.state().money = 5000;
    s.state().ownsDog = kYes;
    s.type("1\r1\r");
    expectRows(s, {"", "", " Sinulla ei ole rahaa tapella!!", "", "", "", "", ""}, "no money");
    s.type(" ");
    EXPECT_EQ(s.current(), "HotelLobby");
}

TEST(HotelLuxus, OwnedDogAndNoDogChargeNothing)
{
    struct Case {
        float dog;
        std::string keys;
        std::string screen;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {kYes, "2\r", "DogAlreadyOwned", {"", "", " Sinulla on jo koira!!", "", "", "", ""}},
        {kNo, "1\r", "NoDog", {"", "", " Sinulla ei ole koiraa!!", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        Scenario s{HotelLobby};
        // Enough for both the dog and the fee, so an unchanged balance means that nothing was
        // charged, not that the player could not pay.
        s.state().money = 100000;
        s.state().ownsDog = c.dog;
        s.type(c.keys);
        EXPECT_EQ(s.current(), c.screen);
        expectRows(s, c.rows, c.screen);
        s.type(" ");
        EXPECT_EQ(s.current(), "HotelLobby") << c.screen;
        EXPECT_EQ(s.state().money, 100000) << c.screen;
        EXPECT_EQ(s.state().ownsDog, c.dog) << c.screen;
    }
}

// Each menu keeps its line in its own field; "2" goes back to the lobby and
// any other line shows the same menu again, with nothing changed.
TEST(HotelLuxus, MenusAnswerTheirKeysOnly)
{
    struct Case {
        float dog;
        std::string keys;
        std::string screen;
    };
    // The lines are matched as whole text: "01" does not buy, and "okay" does not accept although
    // the menu labels its first item that way. Cases ending in the lobby cover both an unanswered
    // lobby line and a "2" that declines an offer.
    const std::vector<Case> cases{
        {kNo, "\r", "HotelLobby"},
        {kNo, "4\r", "HotelLobby"},
        {kNo, "2\r2\r", "HotelLobby"},
        {kNo, "2\r\r", "DogOffer"},
        {kNo, "2\r01\r", "DogOffer"},
        {kYes, "1\r2\r", "HotelLobby"},
        {kYes, "1\rokay\r", "FightFeeOffer"},
        {kYes, "1\r3\r", "FightFeeOffer"},
    };
    for (const Case& c : cases) {
        Scenario s{HotelLobby};
        s.state().money = 100000;
        s.state().ownsDog = c.dog;
        s.type(c.keys);
        EXPECT_EQ(s.current(), c.screen) << "keys " << c.keys;
        EXPECT_EQ(s.state().money, 100000) << "keys " << c.keys;
        EXPECT_EQ(s.state().ownsDog, c.dog) << "keys " << c.keys;
    }
    Scenario s{HotelLobby};
    s.state().ownsDog = kYes;
    // "x" is stored and then overwritten by "1", which opens the fee offer. There "y" and "2" go
    // to fightFeeChoice, so hotelChoice must still be "1" afterwards.
    s.type("x\r1\ry\r2\r");
    EXPECT_EQ(s.state().hotelChoice, "1");
    EXPECT_EQ(s.state().fightFeeChoice, "2");
    // The scenario is back in the lobby, and the dog has to go before "2" is typed; with a dog
    // owned, that choice shows a message instead of the offer that stores "z".
    s.state().ownsDog = kNo;
    s.type("2\rz\r");
    EXPECT_EQ(s.state().hotelChoice, "2");
    EXPECT_EQ(s.state().dogOfferChoice, "z");
}

}  // namespace
}  // namespace ruhalo
