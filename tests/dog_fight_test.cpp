/*
 * Plays the dog fight from keystrokes with rigged draws and checks the route, the texts, the hit
 * points and the money. Fight brings a scenario to the first fight screen, and entered() returns
 * the steps that a batch of keys leads through, so a test can state the exact path. The player's
 * dog draws first, then the bulldog: 1 is a hit for 20, 2 a block, 0 a new draw. Draws have to be
 * rigged before the keys that use them, because typing runs the game on until it needs more input.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "scenario.hpp"

namespace ruhalo {
namespace {

using std::chrono::milliseconds;
using Screens = std::vector<std::string>;

// A fight entered from the lobby with a dog, the fee paid.
struct Fight {
    Scenario s{HotelLobby};
    Fight()
    {
        // The fee is 5000, so the tests begin with 15000.
        s.state().money = 20000;
        s.state().ownsDog = kYes;
        // The first line chooses the fight in the lobby, the second goes on to the fight screen.
        s.type("1\r1\r");
    }
};

// The screens and steps entered after the first `before` of the trace.
Screens since(Scenario& s, std::size_t before)
{
    const Screens& trace = s.trace();
    // The result is a copy, so it stays as it is while the game adds to the trace. `before` must
    // not be larger than the trace.
    return {trace.begin() + static_cast<std::ptrdiff_t>(before), trace.end()};
}

// The screens and steps that these keys lead through.
Screens entered(Scenario& s, std::string_view keys)
{
    // The length has to be taken before the keys are typed, since typing already adds the new
    // steps.
    const std::size_t before = s.trace().size();
    s.type(keys);
    return since(s, before);
}

// The two cells of the hit points, columns 30 and 31, with the blanks around them.
std::string dogHpCells(Scenario& s)
{
    // Offset 28 is column 29, so the four cells are a blank, two digits and a blank. The row holds
    // only ASCII, which makes bytes and columns the same.
    return s.row(2).substr(28, 4);
}
std::string bulldogHpCells(Scenario& s)
{
    return s.row(5).substr(28, 4);
}

TEST(DogFight, FirstScreenShowsBothDogsAtSixty)
{
    Fight f;
    Scenario& s = f.s;
    EXPECT_EQ(s.current(), "FightScreen");
    // The 21-character labels, then the zone's blanks up to column 28 and the sign blank.
    const std::string toDigits(8, ' ');
    const std::vector<std::string> rows{
        "",
        "  Oma koirasi   HP : " + toDigits + "60",
        "",
        "",
        "  Bulldog       HP : " + toDigits + "60",
        "",
        "",
        " 1 = Usuta koirasi kimppuun!",
        "",
        "?",
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(s.text(static_cast<int>(i) + 1), rows[i]) << "row " << i + 1;
    }
    EXPECT_EQ(dogHpCells(s), " 60 ");
    EXPECT_EQ(bulldogHpCells(s), " 60 ");
    EXPECT_EQ(s.state().money, 15000);
}

TEST(DogFight, WinsInThreeExchangesWithoutTheBulldogAnsweringTheLastHit)
{
    Fight f;
    Scenario& s = f.s;
    // Hit, block, hit, block, hit: the bulldog goes 60, 40, 20, 0. No sixth draw is given, because
    // the check after the third hit leads to the win and not to the bulldog's attack.
    s.rigRolls(3, {1, 2, 1, 2, 1});
    // One key per attack screen: it ends the pause and, still queued, the screen.
    EXPECT_EQ(entered(s, "1\rab"), (Screens{"DogAttack", "DogHits", "BulldogHpCheck",
                                            "BulldogAttack", "DogBlocks", "FightScreen"}));
    EXPECT_EQ(dogHpCells(s), " 60 ");
    EXPECT_EQ(bulldogHpCells(s), " 40 ");
    s.type("1\rab");
    EXPECT_EQ(bulldogHpCells(s), " 20 ");
    // One key is enough here, as this exchange has a single attack screen before the win.
    EXPECT_EQ(entered(s, "1\ra"), (Screens{"DogAttack", "DogHits", "BulldogHpCheck", "DogWins"}));
    EXPECT_EQ(s.text(3), " Koirasi voittaa!! Saat 10000 dollaria!");
    EXPECT_EQ(s.text(4), "");
    EXPECT_EQ(s.state().money, 25000);
    EXPECT_EQ(s.state().bulldogHp, 0);
    EXPECT_EQ(s.state().dogHp, 60);
    EXPECT_EQ(entered(s, " "), (Screens{"HotelLobby"}));
    EXPECT_EQ(s.state().ownsDog, kYes);
    // The dog lives on: the shop only says so and charges nothing.
    s.type("2\r");
    EXPECT_EQ(s.current(), "DogAlreadyOwned");
    EXPECT_EQ(s.text(3), " Sinulla on jo koira!!");
    EXPECT_EQ(s.state().money, 25000);
}

TEST(DogFight, DogDiesAndTheLobbyThenRefusesTheFight)
{
    Fight f;
    Scenario& s = f.s;
    // The mirror image of the win: each attack is blocked and each answer hits, so the dog is at 0
    // after three full exchanges and six draws.
    s.rigRolls(3, {2, 1, 2, 1, 2, 1});
    EXPECT_EQ(entered(s, "1\rab"), (Screens{"DogAttack", "BulldogBlocks", "BulldogAttack",
                                            "BulldogHits", "DogHpCheck", "FightScreen"}));
    EXPECT_EQ(dogHpCells(s), " 40 ");
    EXPECT_EQ(bulldogHpCells(s), " 60 ");
    s.type("1\rab");
    EXPECT_EQ(dogHpCells(s), " 20 ");
    EXPECT_EQ(entered(s, "1\rab"), (Screens{"DogAttack", "BulldogBlocks", "BulldogAttack",
                                            "BulldogHits", "DogHpCheck", "DogDies"}));
    EXPECT_EQ(s.text(3), " Koirasi kuolee!! Sinun täytyy ostaa uusi jos haluat tapella!");
    EXPECT_EQ(s.state().ownsDog, kNo);
    EXPECT_EQ(s.state().dogHp, 0);
    EXPECT_EQ(s.state().money, 15000);
    // The blank leaves the screen of the dog's death; the 1 then asks for a fight, which the entry
    // check refuses now that ownsDog is kNo.
    EXPECT_EQ(entered(s, " 1\r"), (Screens{"HotelLobby", "FightEntryCheck", "NoDog"}));
    EXPECT_EQ(s.text(3), " Sinulla ei ole koiraa!!");
}

TEST(DogFight, EachAttackScreenShowsItsTextsAndItsChange)
{
    // The hit points are those after the screen's second text, so they carry over from step to
    // step.
    struct Step {
        std::string screen;
        std::string first;
        std::string second;
        float dogHp;
        float bulldogHp;
    };
    const std::vector<Step> steps{
        {"BulldogBlocks", " Koirasi käy kimppuun..", " Bulldog torjuu!", 60, 60},
        {"BulldogHits", " Bulldog käy kimppuun..", " Koirasi : HP  - 20", 40, 60},
        {"DogHits", " Koirasi käy kimppuun..", " Bulldog : HP  - 20", 40, 40},
        {"DogBlocks", " Bulldog käy kimppuun..", " Koirasi torjuu!", 40, 40},
    };
    Fight f;
    Scenario& s = f.s;
    // Two exchanges in the order of the steps: blocked and hit, then hit and blocked.
    s.rigRolls(3, {2, 1, 1, 2});
    s.type("1\r");
    for (const Step& step : steps) {
        // After the second step the exchange is over, and the next attack has to be asked for.
        if (s.current() == "FightScreen") s.type("1\r");
        ASSERT_EQ(s.current(), step.screen);
        // This outlasts the pause without a key, so the second text is there but nothing is queued
        // that could end the key wait.
        s.wait(milliseconds{1000});
        EXPECT_EQ(s.current(), step.screen) << "waits for its key";
        const std::vector<std::string> rows{"", "", step.first, "", step.second, "", "", "", ""};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(s.text(static_cast<int>(i) + 1), rows[i]) << step.screen << " row " << i + 1;
        }
        EXPECT_EQ(s.state().dogHp, step.dogHp) << step.screen;
        EXPECT_EQ(s.state().bulldogHp, step.bulldogHp) << step.screen;
        s.type("k");
    }
    EXPECT_EQ(s.current(), "FightScreen");
}

TEST(DogFight, ZeroDrawsAgainOnBothSides)
{
    Fight f;
    Scenario& s = f.s;
    // Two zeros before the dog's 2 give three DogAttack entries, one zero before the bulldog's 2
    // gives two BulldogAttack entries.
    s.rigRolls(3, {0, 0, 2, 0, 2});
    EXPECT_EQ(entered(s, "1\rab"),
              (Screens{"DogAttack", "DogAttack", "DogAttack", "BulldogBlocks", "BulldogAttack",
                       "BulldogAttack", "DogBlocks", "FightScreen"}));
    EXPECT_EQ(s.state().dogRoll, 2);
    EXPECT_EQ(s.state().bulldogRoll, 2);
    EXPECT_EQ(s.state().dogHp, 60);
    EXPECT_EQ(s.state().bulldogHp, 60);
}

TEST(DogFight, AnyOtherLineRestartsAtSixtyWithoutAFee)
{
    // The type is spelled out because the carriage return is appended below, which two plain
    // literals would not allow. "01" shows that the answer is compared as text and not as a
    // number.
    for (const std::string line : {"", "2", "01", "Q"}) {
        Fight f;
        Scenario& s = f.s;
        // Both dogs are hit once, so that a return to 60 can be seen on either side.
        s.rigRolls(3, {1, 1});
        s.type("1\rab");
        ASSERT_EQ(s.current(), "FightScreen");
        EXPECT_EQ(dogHpCells(s), " 40 ");
        EXPECT_EQ(bulldogHpCells(s), " 40 ");
        EXPECT_EQ(entered(s, line + "\r"), (Screens{"FightStart", "FightScreen"}))
            << "line '" << line << "'";
        EXPECT_EQ(dogHpCells(s), " 60 ") << "line '" << line << "'";
        EXPECT_EQ(bulldogHpCells(s), " 60 ") << "line '" << line << "'";
        EXPECT_EQ(s.state().fightChoice, line);
        EXPECT_EQ(s.state().money, 15000) << "line '" << line << "'";
    }
}

TEST(DogFight, RestartBeforeAnyAttackKeepsTheFeeTakenOnce)
{
    Fight f;
    Scenario& s = f.s;
    EXPECT_EQ(entered(s, "\r\r"),
              (Screens{"FightStart", "FightScreen", "FightStart", "FightScreen"}));
    EXPECT_EQ(s.state().money, 15000);
}

TEST(DogFight, PauseEndsByItselfAfterEighteenTicks)
{
    Fight f;
    Scenario& s = f.s;
    s.rigRolls(3, {1});
    s.type("1\r");
    ASSERT_EQ(s.current(), "DogHits");
    EXPECT_EQ(s.text(3), " Koirasi käy kimppuun..");
    EXPECT_EQ(s.text(5), "");
    // The hit is taken off only when the pause is over, together with the second text.
    EXPECT_EQ(s.state().bulldogHp, 60);
    s.wait(milliseconds{900});
    EXPECT_EQ(s.text(5), "") << "still pausing";
    // Exactly the rest of the pause, so it must end neither before 900 milliseconds nor later than
    // its full length.
    s.wait(Console::kOneSecondPause - milliseconds{900});
    EXPECT_EQ(s.text(5), " Bulldog : HP  - 20");
    EXPECT_EQ(s.state().bulldogHp, 40);
    EXPECT_EQ(s.current(), "DogHits") << "the key wait follows";
    // The bulldog draws as soon as the key is pressed, so its draw is rigged first.
    s.rigRolls(3, {2});
    s.type("x");
    EXPECT_EQ(s.current(), "DogBlocks");
}

// A key during the pause ends it and, left queued, ends the key wait too;
// a press without a keystroke ends only the pause.
TEST(DogFight, KeyDuringThePauseLeavesTheScreen)
{
    struct Case {
        std::string keystroke;
        Screens after;
    };
    // An arrow key sends more than one character but still counts as one key. The empty keystroke
    // stands for a press that sends nothing: no step follows it.
    const std::vector<Case> cases{
        {"x", {"BulldogHpCheck", "BulldogAttack", "DogBlocks"}},
        {"\r", {"BulldogHpCheck", "BulldogAttack", "DogBlocks"}},
        {"1", {"BulldogHpCheck", "BulldogAttack", "DogBlocks"}},
        {key::extended(key::kUp), {"BulldogHpCheck", "BulldogAttack", "DogBlocks"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Fight f;
        Scenario& s = f.s;
        s.rigRolls(3, {1, 2});
        s.type("1\r");
        ASSERT_EQ(s.current(), "DogHits");
        const std::size_t before = s.trace().size();
        s.press(c.keystroke);
        EXPECT_EQ(since(s, before), c.after)
            << "keystroke of " << c.keystroke.size() << " characters";
        EXPECT_EQ(s.state().bulldogHp, 40);
        // The key is used up by the key wait, so it cannot cut short the pause of the next screen
        // as well.
        EXPECT_EQ(s.console().queued(), 0u);
        if (c.after.empty()) {
            EXPECT_EQ(s.text(5), " Bulldog : HP  - 20");
        }
        // The clock has not moved, so it was the press and not the time that ended the pause.
        EXPECT_EQ(s.clock().steady(), milliseconds{0}) << "no time passed";
    }
}

TEST(DogFight, FromTheMapToThePrizeAndBack)
{
    Scenario s{CityMap};
    s.type("tuli vesi\rtuli vesi\rtuli vesi\r");
    // The line typed three times brings 30000 on top of the first 1500.
    ASSERT_EQ(s.state().money, 31500);
    s.type("7\r2\r1\r ");
    // The dog costs 25000. With the fee of 5000 and the prize of 10000 the money goes 6500, 1500,
    // 11500.
    EXPECT_EQ(s.state().money, 6500);
    s.type("1\r1\r");
    EXPECT_EQ(s.state().money, 1500);
    s.rigRolls(3, {1, 2, 1, 2, 1});
    // The whole fight in one go: two keys for each full exchange, one for the last hit, and the
    // blank that leaves the win.
    s.type("1\rab1\rab1\ra ");
    EXPECT_EQ(s.current(), "HotelLobby");
    s.type("3\r");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(20), "   Rahat   :   11500");
    EXPECT_EQ(s.colors(20).substr(0, 20), std::string(20, '7'));
}

}  // namespace
}  // namespace ruhalo
