/*
 * Follows the pizzeria's two deals, protection money and a share of the tobacco trade, from the
 * map's 5 to the money they bring the next day. PizzeriaEntry picks the arrival by pizzeriaPays:
 * an unpaid one whose 1 demands protection, or a paid one whose 1 is lunch. Lunch and a won
 * protection deal lead to the stay screen, while the tobacco screens go back through the entry.
 * Message screens take one bare key, and the deals change the state before that key is typed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

using Lines = std::vector<std::string>;

const std::string kArrivalText =
    " Saavut Giovannin Pizzaan. Siellä se rasvaletti pizzoja paistaakin.";
// Shown after lunch or the protection deal, where the player has not left; coming in through the
// entry shows the arrival text instead.
const std::string kStayText = " Olet Giovannin Pizzassa. Siellä se rasvaletti pizzoja paistaakin.";
const std::string kPaidNote = " Huom. Olet jo saanut Giovannin pizzan puolellesi!";

TEST(Pizzeria, ArrivalWhileGiovanniDoesNotPay)
{
    Scenario s{CityMap};
    s.type("5\r");
    EXPECT_EQ(s.current(), "PizzeriaArrival");
    EXPECT_EQ(printedRows(s, 12),
              (Lines{"", "", kArrivalText, "", "", " 1 = Vaadi suojelurahaa", "",
                     " 2 = Puhu tupakka-asioita", "", " 3 = Mene pois", "", "? "}));
    s.type("3\r");
    EXPECT_EQ(s.current(), "CityMap");
}

TEST(Pizzeria, PaidArrivalAndStayBeginWithAnEmptyLineAndALineOfOneBlank)
{
    Scenario s{CityMap};
    // Setting the field is enough to get the paid screens; no deal has to be played first.
    s.state().pizzeriaPays = kYes;
    s.type("5\r");
    EXPECT_EQ(s.current(), "PizzeriaPaidArrival");
    EXPECT_EQ(printedRows(s, 12),
              (Lines{"", " ", kArrivalText, kPaidNote, "", " 1 = Syö lounas", "",
                     " 2 = Puhu tupakka-asioita", "", " 3 = Mene pois", "", "? "}));

    s.type("1\r");
    EXPECT_EQ(s.current(), "PizzeriaLunch");
    EXPECT_EQ(
        printedRows(s, 6),
        (Lines{"", "", " Syöt italialaista Pasta Bolognesea ja juot punaviiniä..", "", "", ""}));
    EXPECT_EQ(s.console().row(), 7) << "the cursor stands below the last line";

    s.type(" ");
    EXPECT_EQ(s.current(), "PizzeriaStay");
    EXPECT_EQ(printedRows(s, 12),
              (Lines{"", " ", kStayText, kPaidNote, "", " 1 = Syö lounas", "",
                     " 2 = Puhu tupakka-asioita", "", " 3 = Mene pois", "", "? "}));
    s.type("3\r");
    EXPECT_EQ(s.current(), "CityMap");
}

TEST(Pizzeria, LunchChangesNothingAndAlwaysReturnsToTheStay)
{
    Scenario s{CityMap};
    s.state().pizzeriaPays = kYes;
    s.state().henchmen = 4;
    // One lunch from the arrival brings the game to the stay, so the rounds below all start from
    // the stay's menu.
    s.type("5\r1\r ");
    for (int i = 0; i < 3; ++i) {
        s.type("1\r");
        EXPECT_EQ(s.current(), "PizzeriaLunch");
        s.type(" ");
        EXPECT_EQ(s.current(), "PizzeriaStay");
    }
    EXPECT_EQ(s.text(12), "?") << "the key that left lunch is used up";
    EXPECT_EQ(s.state().money, 1500);
    EXPECT_EQ(s.state().henchmen, 4);
    EXPECT_EQ(s.state().incomeSources, 0);
    EXPECT_EQ(s.state().mafiosoRating, 0);
}

TEST(Pizzeria, NoHenchmanNoProtection)
{
    Scenario s{CityMap};
    // A scenario starts with no henchmen, so the demand fails without any set-up.
    s.type("5\r1\r");
    EXPECT_EQ(s.current(), "PizzeriaNoHenchmen");
    EXPECT_EQ(printedRows(s, 7),
              (Lines{"", "", " Hommaa ruhaloja ennen kuin voit toimia!!!", "", "", "", ""}));
    EXPECT_EQ(s.console().row(), 8) << "the cursor stands below the last line";
    s.type(" ");
    // This failure leads out to the map, unlike the tobacco screens, which lead back into the
    // pizzeria.
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.state().pizzeriaPays, kNo);
    EXPECT_EQ(s.state().incomeSources, 0);
    EXPECT_EQ(s.state().mafiosoRating, 0);
}

TEST(Pizzeria, OneHenchmanWinsTheProtectionAndKeepsHimself)
{
    // One is the least that wins; seven shows that the count is kept as it was, not set to one.
    for (const float henchmen : {1.0F, 7.0F}) {
        Scenario s{CityMap};
        s.state().henchmen = henchmen;
        // Starting values other than 0 show that the deal adds to them: 5 + 10 = 15 for the rating
        // and 2 + 1 = 3 for the sources.
        s.state().mafiosoRating = 5;
        s.state().incomeSources = 2;
        s.type("5\r1\r");
        ASSERT_EQ(s.current(), "PizzeriaProtectionWon") << henchmen << " henchmen";
        EXPECT_EQ(printedRows(s, 6),
                  (Lines{"", "", " Sinun uskollinen ruhalo pieksee Giovannin ja hän lupaa maksaa",
                         " sinulle 100 dollaria joka päivä. Ei huono diili.", "", ""}));
        EXPECT_EQ(s.console().row(), 7) << "the cursor stands below the last line";
        // Every change is made before the key.
        EXPECT_EQ(s.state().pizzeriaPays, kYes);
        EXPECT_EQ(s.state().mafiosoRating, 15);
        EXPECT_EQ(s.state().incomeSources, 3);
        s.type(" ");
        EXPECT_EQ(s.current(), "PizzeriaStay");
        EXPECT_EQ(s.state().henchmen, henchmen);
        EXPECT_EQ(s.state().money, 1500);
        EXPECT_EQ(s.state().mafiosoRating, 15);
        EXPECT_EQ(s.state().incomeSources, 3);
    }
}

TEST(Pizzeria, AfterTheDealTheMenuOffersLunchInstead)
{
    Scenario s{CityMap};
    s.state().henchmen = 1;
    // The blank leaves the victory text for the stay, and 3 goes from there to the map, so that
    // the next 5 comes in through the entry anew.
    s.type("5\r1\r 3\r");
    EXPECT_EQ(s.current(), "CityMap");
    s.type("5\r");
    EXPECT_EQ(s.current(), "PizzeriaPaidArrival");
    EXPECT_EQ(s.text(4), kPaidNote);
    EXPECT_EQ(s.text(6), " 1 = Syö lounas");
    s.type("1\r");
    EXPECT_EQ(s.current(), "PizzeriaLunch") << "the deal cannot be made twice";
    // The values of a single deal, since the second visit's 1 was lunch.
    EXPECT_EQ(s.state().mafiosoRating, 10);
    EXPECT_EQ(s.state().incomeSources, 1);
}

TEST(Pizzeria, TobaccoOfferRows)
{
    Scenario s{CityMap};
    s.type("5\r2\r");
    EXPECT_EQ(s.current(), "TobaccoOffer");
    // Only two choices, but empty rows fill the space so that the prompt stands in row 12, as on
    // the pizzeria's other menus.
    EXPECT_EQ(printedRows(s, 12),
              (Lines{"", "",
                     " Giovanni myy tupakkia tiskin alta.. saat siivun jos maksat 1500 dollaria..",
                     "", " 1 = Suostu", "", " 2 = Ei käy", "", "", "", "", "? "}));
}

TEST(Pizzeria, ASecondShareIsNotOffered)
{
    Scenario s{CityMap};
    s.state().money = 5000;
    // Buys the share, leaves the message with the blank and asks about tobacco again from the
    // arrival. The 3500 left would pay for another share, so it is the share already held, not the
    // cash, that stops the offer.
    s.type("5\r2\r1\r 2\r");
    EXPECT_EQ(s.current(), "TobaccoAlready");
    EXPECT_EQ(
        printedRows(s, 6),
        (Lines{"", "", " Sinä saat jo 150 dollarin siivun jokapäiväisistä tupakkibisneksistä!", "",
               "", ""}));
    EXPECT_EQ(s.console().row(), 7) << "the cursor stands below the last line";
    EXPECT_EQ(s.state().money, 3500);
    EXPECT_EQ(s.state().incomeSources, 1);
}

struct TobaccoWayBack {
    const char* path;
    const char* keys;  // from the map, through a tobacco screen, back to the entry
    // Money and share are what the game starts with, not what is expected after the keys.
    float money;
    float share;
};

TEST(Pizzeria, EveryTobaccoScreenLeadsToTheArrivalThatMatchesTheDeal)
{
    // The second and third ways type the same keys and differ only in money: 1500 is refused
    // because the share needs more than its price in hand, while 2000 buys it.
    const TobaccoWayBack ways[] = {
        {"declined offer", "5\r2\r2\r", 1500, kNo},
        {"too little cash", "5\r2\r1\r ", 1500, kNo},
        {"the deal", "5\r2\r1\r ", 2000, kNo},
        {"already a share", "5\r2\r ", 1500, kYes},
    };
    // Each way is played with and without protection, because the tobacco deal must not affect
    // which arrival the entry picks.
    for (const float pays : {kNo, kYes}) {
        for (const TobaccoWayBack& way : ways) {
            Scenario s{CityMap};
            s.state().pizzeriaPays = pays;
            s.state().money = way.money;
            s.state().tobaccoShare = way.share;
            s.type(way.keys);
            const std::string name = std::string{way.path} + (pays == kYes ? ", paid" : "");
            EXPECT_EQ(s.current(), pays == kYes ? "PizzeriaPaidArrival" : "PizzeriaArrival")
                << name;
            // The older of the last two screens: the way back passes through the entry, where the
            // arrival is chosen, instead of jumping to a fixed one.
            EXPECT_EQ(lastScreens(s, 2)[0], "PizzeriaEntry") << name;
            EXPECT_EQ(s.text(3), kArrivalText) << name;
        }
    }
}

TEST(Pizzeria, TheStayLeadsToTobaccoToo)
{
    Scenario s{CityMap};
    s.state().pizzeriaPays = kYes;
    s.state().tobaccoShare = kYes;
    // The blank ends the lunch, which leads to the stay; tobacco is then asked about from there
    // instead of from an arrival.
    s.type("5\r1\r ");
    EXPECT_EQ(s.current(), "PizzeriaStay");
    s.type("2\r");
    EXPECT_EQ(s.current(), "TobaccoAlready");
    s.type(" ");
    EXPECT_EQ(s.current(), "PizzeriaPaidArrival") << "the stay text is not shown again";
}

struct DealsAndDay {
    const char* deals;
    float henchmen;
    float money;
    const char* keys;  // from the map through the pizzeria and back to the map
    float sources;
    float rating;
    float moneyBefore;  // on the map after the visit
    float moneyAfter;   // after a quiet next day
};

TEST(Pizzeria, TheDealsPayWithTheNextDaysNews)
{
    // A quiet day brings 50 dollars, protection adds 100 and tobacco 150. With both deals 2000 -
    // 1500 = 500 is left after the visit, and 500 + 50 + 100 + 150 = 800 the day after. Each deal
    // also counts as one source and ten points of rating.
    const DealsAndDay cases[] = {
        {"both", 1, 2000, "5\r1\r 2\r1\r 3\r", 2, 20, 500, 800},
        {"protection", 1, 1500, "5\r1\r 3\r", 1, 10, 1500, 1650},
        {"tobacco", 0, 2000, "5\r2\r1\r 3\r", 1, 10, 500, 700},
        {"none", 0, 1500, "5\r1\r 5\r2\r1\r 3\r", 0, 0, 1500, 1550},
    };
    for (const DealsAndDay& c : cases) {
        Scenario s{CityMap};
        s.state().henchmen = c.henchmen;
        s.state().money = c.money;
        // The last case fails at both deals: without henchmen the blank leads to the map, so 5 is
        // typed again, and 1500 dollars are too few for tobacco, whose blank leads to the arrival
        // and its 3.
        s.type(c.keys);
        // Stops here if the keys ended elsewhere, as the 8 below ends the day only on the map.
        ASSERT_EQ(s.current(), "CityMap") << c.deals;
        EXPECT_EQ(s.state().incomeSources, c.sources) << c.deals;
        EXPECT_EQ(s.state().mafiosoRating, c.rating) << c.deals;
        EXPECT_EQ(s.state().money, c.moneyBefore) << c.deals;
        // Fixes the news as the quiet one, since other news can change the money by other sums.
        s.rigRolls(7, {1});
        s.type("8\r");
        EXPECT_EQ(s.current(), "QuietDayNews") << c.deals;
        EXPECT_EQ(s.state().money, c.moneyAfter) << c.deals;
        s.type("\r");  // the pause's key stays queued: the map reads an empty line
        EXPECT_EQ(s.current(), "CityMap") << c.deals;
        // The sums in the table are whole, so the cast loses nothing and gives the digits the map
        // prints, without the decimals std::to_string adds to a float.
        const auto whole = [](float v) { return std::to_string(static_cast<int>(v)); };
        EXPECT_EQ(s.text(20), "   Rahat   :   " + whole(c.moneyAfter)) << c.deals;
        EXPECT_EQ(s.text(24), "   Rahanlähteet : " + std::string(10, ' ') + " " + whole(c.sources))
            << c.deals;
        EXPECT_EQ(s.text(26), "   Mafioso Rating : " + std::string(8, ' ') + " " + whole(c.rating))
            << c.deals;
    }
}

}  // namespace
}  // namespace ruhalo
