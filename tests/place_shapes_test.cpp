// What places of the same shape do alike, one table each: the protection
// fights of the bar and the Golden Noodle, the menus of the club and the
// pizzeria that any other line shows again, and the purchases of the club and
// the pizzeria that a price bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

using Lines = std::vector<std::string>;

struct FightPlace {
    const char* name;
    const char* keys;  // from the map to the fight
    const char* arrival;
    const char* check;
    const char* thrownOut;
    const char* won;
    const char* lounge;
    Lines thrownOutRows;
    Lines wonRows;
    int loungePromptRow;
    float GameState::*pays;
};

const FightPlace kBar{
    "the bar",
    "3\r1\r",
    "BarArrival",
    "BarFightCheck",
    "BarThrownOut",
    "BarFightWon",
    "BarLounge",
    {"", "", " Markuksen gorillat heittävät sinut ulos!! Sinulla ei ole tarpeeksi",
     " ruhaloja! Tarvitset noin 20 - 30 ruhaloa!", "", ""},
    {"", "", " Sinun ruhalosi ja Markuksen gorillat ottavat yhteen!! Voitat!!",
     " Markus lupaa maksaa joka päivä 300 dollaria suojelurahaa!",
     " Sodassa saattoi mennä pari ruhaloa..", "", "", "", ""},
    10,
    &GameState::barPays,
};

const FightPlace kNoodle{
    "the Golden Noodle",
    "2\r1\r",
    "NoodleArrival",
    "NoodleFightCheck",
    "NoodleThrownOut",
    "NoodleFightWon",
    "NoodleLounge",
    {"", "", " Kung Fu kinkit heittävät sinut ulos!! Sinulla ei ole tarpeeksi ruhaloja!",
     " Tarvitset noin 60 - 70 ruhaloa!", "", ""},
    {"", "", " Sinun ruhalosi pieksevät nuudeli-karatekat ja Mei Ling lupaa maksaa",
     " joka päivä 500 dollarin suojelurahansa!! Wohoo! ",
     " Saatoit muuten menettää pari ruhaloa tappelussa!", "", "", "", "", "", ""},
    12,
    &GameState::noodlesPay,
};

struct FightCase {
    const FightPlace& place;
    float henchmen;
    bool wins;
    float henchmenAfter;
    float rating;  // gained with the win, with one income source
};

// The bar needs more than 25 henchmen and costs 15; the noodle more than 65, and costs 35.
TEST(ProtectionFight, ABoundOfHenchmenWinsAndCostsSome)
{
    const FightCase cases[] = {
        {kBar, 0, false, 0, 0},      {kBar, 25, false, 25, 0},      {kBar, 26, true, 11, 10},
        {kBar, 200, true, 185, 10},  {kNoodle, 0, false, 0, 0},     {kNoodle, 65, false, 65, 0},
        {kNoodle, 66, true, 31, 35}, {kNoodle, 300, true, 265, 35},
    };
    for (const FightCase& c : cases) {
        const FightPlace& p = c.place;
        const std::string name = std::string{p.name} + ", " + std::to_string(int(c.henchmen));
        Scenario s{CityMap};
        s.state().henchmen = c.henchmen;
        s.state().incomeSources = 0;
        s.state().mafiosoRating = 0;
        s.type(p.keys);
        const char* screen = c.wins ? p.won : p.thrownOut;
        EXPECT_EQ(lastScreens(s, 3), (Lines{p.arrival, p.check, screen})) << name;
        const Lines& rows = c.wins ? p.wonRows : p.thrownOutRows;
        EXPECT_EQ(printedRows(s, static_cast<int>(rows.size())), rows) << name;
        // The changes come with the text, before the key wait.
        EXPECT_EQ(s.state().henchmen, c.henchmenAfter) << name;
        EXPECT_EQ(s.state().*p.pays, c.wins ? kYes : kNo) << name;
        EXPECT_EQ(s.state().incomeSources, c.wins ? 1 : 0) << name;
        EXPECT_EQ(s.state().mafiosoRating, c.rating) << name;
        EXPECT_EQ(s.state().money, 1500) << name;
        s.type("1");  // the key wait uses its key up
        EXPECT_EQ(s.current(), c.wins ? p.lounge : "CityMap") << name;
        EXPECT_EQ(printedRow(s, c.wins ? p.loungePromptRow : 28), "? ") << name;
        EXPECT_EQ(s.state().henchmen, c.henchmenAfter) << name;
    }
}

struct Menu {
    const char* keys;  // from the map to the menu
    float pizzeriaPays;
    const char* screen;
    std::string GameState::*field;
    const char* beyond;  // the first choice past the menu's, and one of two digits
    const char* beyondTwo;
};

TEST(PlaceMenus, AnyOtherLineShowsTheSameMenuAgain)
{
    const Menu menus[] = {
        {"6\r", kNo, "ClubArrival", &GameState::clubChoice, "3", "21"},
        {"6\r1\r2\r", kNo, "ClubLounge", &GameState::clubChoice, "3", "21"},
        {"6\r1\r", kNo, "HiringCorner", &GameState::hireChoice, "3", "21"},
        {"5\r", kNo, "PizzeriaArrival", &GameState::pizzeriaChoice, "4", "31"},
        {"5\r", kYes, "PizzeriaPaidArrival", &GameState::pizzeriaPaidChoice, "4", "31"},
        {"5\r1\r ", kYes, "PizzeriaStay", &GameState::pizzeriaStayChoice, "4", "31"},
        {"5\r2\r", kNo, "TobaccoOffer", &GameState::tobaccoChoice, "4", "31"},
    };
    for (const Menu& menu : menus) {
        for (const std::string line : {"", menu.beyond, "q", "01", "1.0", menu.beyondTwo}) {
            const std::string name = std::string{menu.screen} + " line '" + line + "'";
            Scenario s{CityMap};
            s.state().pizzeriaPays = menu.pizzeriaPays;
            s.state().henchmen = 1;
            s.state().money = 3000;
            s.type(menu.keys);
            const std::string before = s.dump();
            const std::size_t entered = s.trace().size();
            s.type(line + "\r");
            EXPECT_EQ(s.current(), menu.screen) << name;
            EXPECT_EQ(s.trace().size(), entered + 1) << name;
            EXPECT_EQ(s.state().*menu.field, line) << name;
            EXPECT_EQ(s.dump(), before) << name;
            EXPECT_EQ(s.state().money, 3000) << name;
            EXPECT_EQ(s.state().henchmen, 1) << name;
            EXPECT_EQ(s.state().tobaccoShare, kNo) << name;
        }
    }
}

struct Purchase {
    const char* keys;  // from the map to the purchase
    float money;
    const char* screen;
    float moneyAfter;
    float GameState::*bought;
    float boughtAfter;
    float gained;       // income sources, and ten times that to the rating
    Lines rows;         // the screen's, where it waits for a key (else empty)
    const char* after;  // where the key leads
};

// A henchman costs a thousand; the tobacco share more than fifteen hundred.
TEST(PlacePurchases, APriceBoundsThePurchase)
{
    const Lines noCash{"", "", " Hommaa käteistä!", ""};
    const Lines deal{"", "", " Maksat 1500 dollaria ja saat nyt 150 dollaria per päivä..", "", ""};
    const char* hire = "6\r1\r1\r";
    const char* tobacco = "5\r2\r1\r";
    const Purchase cases[] = {
        {hire, 999, "HireRefused", 999, &GameState::henchmen, 0, 0, {}, nullptr},
        {hire, 1000, "HiringCorner", 0, &GameState::henchmen, 1, 0, {}, nullptr},
        {hire, 1000.5F, "HiringCorner", 0.5F, &GameState::henchmen, 1, 0, {}, nullptr},
        {hire, 0, "HireRefused", 0, &GameState::henchmen, 0, 0, {}, nullptr},
        {tobacco, 1500, "TobaccoNoCash", 1500, &GameState::tobaccoShare, kNo, 0, noCash,
         "PizzeriaArrival"},
        {tobacco, 1501, "TobaccoDeal", 1, &GameState::tobaccoShare, kYes, 1, deal,
         "PizzeriaArrival"},
        {tobacco, 0, "TobaccoNoCash", 0, &GameState::tobaccoShare, kNo, 0, noCash,
         "PizzeriaArrival"},
        {tobacco, 9000, "TobaccoDeal", 7500, &GameState::tobaccoShare, kYes, 1, deal,
         "PizzeriaArrival"},
    };
    for (const Purchase& c : cases) {
        const std::string name = std::string{c.screen} + ", money " + std::to_string(c.money);
        Scenario s{CityMap};
        s.state().money = c.money;
        s.type(c.keys);
        ASSERT_EQ(s.current(), c.screen) << name;
        if (!c.rows.empty()) {
            EXPECT_EQ(printedRows(s, static_cast<int>(c.rows.size())), c.rows) << name;
            EXPECT_EQ(s.console().row(), static_cast<int>(c.rows.size()) + 1) << name;
        }
        // The purchase's changes are made before any key.
        EXPECT_EQ(s.state().money, c.moneyAfter) << name;
        EXPECT_EQ(s.state().*c.bought, c.boughtAfter) << name;
        EXPECT_EQ(s.state().incomeSources, c.gained) << name;
        EXPECT_EQ(s.state().mafiosoRating, 10 * c.gained) << name;
        if (c.after) {
            s.type(" ");
            EXPECT_EQ(s.current(), c.after) << name;
            EXPECT_EQ(s.state().money, c.moneyAfter) << name;
        }
    }
}

}  // namespace
}  // namespace ruhalo
