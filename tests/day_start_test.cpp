// The start of each day: the introduction, the draw, the news screens and the
// daily income.
#include <gtest/gtest.h>

#include "scenario.hpp"
#include "screen_checks.hpp"

namespace ruhalo {
namespace {

// The flags' amounts add up to 1550 a day: 150 + 500 + 100 + 300 + 500, each checked alone in the
// per-source test further down.
void setAllIncome(GameState& s)
{
    s.tobaccoShare = kYes;
    s.ownsParlour = kYes;
    s.pizzeriaPays = kYes;
    s.barPays = kYes;
    s.noodlesPay = kYes;
}

TEST(DayStart, DayOneShowsTheIntroductionAndPaysNothing)
{
    Scenario s{StartOfDay};
    // With every source on, the unchanged 1500 at the end can only mean that day one skips the
    // income.
    setAllIncome(s.state());
    EXPECT_EQ(s.current(), "IntroScreen");
    EXPECT_EQ(s.text(3), " Olet juuri aloittanut uuden Roruvod-pelin! Woohoo!");
    EXPECT_EQ(s.text(5), "  On suositeltavaa aluksi palkata pari ruhaloa huolehtimaan pomon");
    EXPECT_EQ(s.text(6), "  turvallisuudesta ja tekemään keikkoja...");
    EXPECT_EQ(s.colors(3).substr(0, 1), "7");
    s.type("5");  // used up by the key wait: the map's prompt starts empty
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(28), "?");
    EXPECT_EQ(s.state().money, 1500);
}

// One way through the draw: the state before the day, the draws handed out in order, and the
// screen, text and amounts that must follow.
struct NewsCase {
    const char* name;
    std::vector<int> draws;
    float money;  // before the day
    float henchmen;
    float donJailed;
    const char* screen;
    int row;  // a row that tells the news apart, and its text
    const char* text;
    float moneyAfter;
    float henchmenAfter;
};

// Each case ends the first day from the map with "8" and is judged on the news that stands there
// afterwards. A draw picks the news, but two draws also look at the state. A 3 robs only a boss
// with more than 500 and otherwise goes the way of a 2. A 2 gives a quiet day if the Don is
// jailed, a sighting from two henchmen up, and the shots with fewer.
TEST(DayStart, EachDrawLeadsToItsNews)
{
    // No income flag is set, so the money moves only by what the news itself does: 50 from the
    // pickpockets, 100 on a good day, nothing when they are caught or the Don shoots. The robbery
    // case starts at 501, the least that is still robbed: 501 - 400 + 50 = 151. The pairs at 500
    // and 501 and at one and two henchmen hold the limits in place, so keep both sides when
    // editing.
    const NewsCase cases[] = {
        {"quiet", {1}, 1500, 0, kNo, "QuietDayNews", 4, " Ei mitään uutisia.", 1550, 0},
        {"quiet again",
         {4},
         1500,
         0,
         kNo,
         "QuietDayNews",
         6,
         " Taskuvarkaat tuovat 50 dollaria!",
         1550,
         0},
        {"a zero draws again",
         {0, 5},
         1500,
         0,
         kNo,
         "GoodDayNews",
         4,
         " Tänään on hyvä päivä! Taskuvarkaat tuovat normaalia enemmän rahaa!",
         1600,
         0},
        {"good day",
         {5},
         1500,
         0,
         kNo,
         "GoodDayNews",
         5,
         " Jos sinulla on rahanlähteitä, olet saanut rahaa! ",
         1600,
         0},
        {"pickpockets caught",
         {6},
         1500,
         0,
         kNo,
         "PickpocketsCaughtNews",
         4,
         " Noo! Taskuvarkaasi ovat jääneet kiinni! Tänään et saa heiltä rahaa!",
         1500,
         0},
        {"robbery",
         {3},
         501,
         0,
         kNo,
         "RobberyNews",
         4,
         " Voi voi! Rosmo nyysii sinulta 400 dollaria!!",
         151,
         0},
        {"no robbery at 500: the Don shoots",
         {3},
         500,
         1,
         kNo,
         "DonShootsNews",
         5,
         " Noo! Vihollis Donin auto kaartaa kulman takaa ja ampuu sinut!!",
         500,
         1},
        {"no robbery at 500: the Don is seen",
         {3},
         500,
         2,
         kNo,
         "DonSightingNews",
         4,
         " Vihollis Don on nähty lähiseuduilla! Jokunen ruhalo",
         550,
         1},
        {"no robbery at 500: the Don is jailed",
         {3},
         500,
         0,
         kYes,
         "QuietDayNews",
         4,
         " Ei mitään uutisia.",
         550,
         0},
        {"the Don is seen",
         {2},
         1500,
         5,
         kNo,
         "DonSightingNews",
         7,
         " Taskuvarkaat tuovat sinulle 50 dollaria.",
         1550,
         4},
        {"the Don shoots",
         {2},
         1500,
         0,
         kNo,
         "DonShootsNews",
         6,
         " Miksi et palkannut enemmän ruhaloja bodyguardeiksi!?!",
         1500,
         0},
        {"the Don is jailed",
         {2},
         1500,
         0,
         kYes,
         "QuietDayNews",
         4,
         " Ei mitään uutisia.",
         1550,
         0},
        {"the Don is jailed: no henchman is lost",
         {2},
         1500,
         5,
         kYes,
         "QuietDayNews",
         4,
         " Ei mitään uutisia.",
         1550,
         5},
        {"no robbery at 500: the Don is jailed, no henchman is lost",
         {3},
         500,
         5,
         kYes,
         "QuietDayNews",
         4,
         " Ei mitään uutisia.",
         550,
         5},
        {"the Don shoots a boss with one henchman",
         {2},
         1500,
         1,
         kNo,
         "DonShootsNews",
         5,
         " Noo! Vihollis Donin auto kaartaa kulman takaa ja ampuu sinut!!",
         1500,
         1},
    };
    for (const NewsCase& c : cases) {
        // A new scenario for each case, so that no day, draw or amount carries over from the one
        // before.
        Scenario s{CityMap};
        s.state().money = c.money;
        s.state().henchmen = c.henchmen;
        s.state().donJailed = c.donJailed;
        // The draws must be in place before the keys, because typing runs the day as far as the
        // news screen.
        s.rigRolls(7, c.draws);
        s.type("8\r");
        EXPECT_EQ(s.current(), c.screen) << c.name;
        const std::string text{c.text};
        // Only the start of the full row is compared, because text() drops the blanks at the end
        // and the second good day line ends in one.
        EXPECT_EQ(s.row(c.row).substr(0, text.size()), text) << c.name;
        EXPECT_EQ(s.text(2), " Päivä :       2") << c.name;
        EXPECT_EQ(s.state().money, c.moneyAfter) << c.name;
        EXPECT_EQ(s.state().henchmen, c.henchmenAfter) << c.name;
        // A zero is not kept: after the draws 0 and 5 the state holds 5.
        EXPECT_EQ(s.state().eventRoll, c.draws.back()) << c.name;
    }
}

// Each zero enters the draw step anew, so the draws 0, 0 and 6 leave three NewsDraw entries in the
// trace, while the day itself advances once.
TEST(DayStart, AZeroDrawsAgainWithAFreshReseed)
{
    Scenario s{CityMap};
    s.rigRolls(7, {0, 0, 6});
    s.type("8\r");
    const std::vector<std::string> expected{
        "CityMap",  "AdvanceDay", "StartOfDay",           "NewsDraw",
        "NewsDraw", "NewsDraw",   "PickpocketsCaughtNews"};
    EXPECT_EQ(s.trace(), expected);
}

TEST(DayStart, NewsScreensPrintTheirRowsInColourSeven)
{
    Scenario s{CityMap};
    s.rigRolls(7, {1});
    s.type("8\r");
    EXPECT_EQ(s.text(1), "");
    EXPECT_EQ(s.text(3), "");
    EXPECT_EQ(s.text(5), " Jos sinulla on rahanlähteitä, olet saanut rahaa.");
    EXPECT_EQ(s.text(7), "");
    // The day line is 17 columns wide with the blank after its number, and that blank is coloured
    // too. The 0 in column 18 is a cell that nothing was printed to.
    EXPECT_EQ(s.colors(2).substr(0, 18), std::string(17, '7') + '0');
    EXPECT_EQ(s.colors(4).substr(0, 19), std::string(19, '7'));
}

// Every row as printed, the empty ones counted by where the cursor stands
// after the last, and the colour of the text rows.
TEST(DayStart, EachScreenRowByRow)
{
    // The blank at the end belongs to the printed number and has to stay, since these rows are
    // compared as printed and not trimmed.
    const std::string day = " Päivä :       2 ";
    const std::string sources = " Jos sinulla on rahanlähteitä, olet saanut rahaa.";
    const std::string pickpockets = " Taskuvarkaat tuovat 50 dollaria!";
    struct Case {
        Next screen;
        float henchmen;
        std::vector<std::string> rows;
        char color;  // of every text row; the screen before left colour 14
    };
    // Colours read as one hexadecimal digit per cell, so the 14 left by the screen before shows as
    // E. A case with 7 sets its own colour before printing; a case with E prints in whatever it
    // finds, which is why the test leaves a colour other than 7.
    const Case cases[] = {
        {IntroScreen,
         0,
         {"", "", " Olet juuri aloittanut uuden Roruvod-pelin! Woohoo!", "",
          "  On suositeltavaa aluksi palkata pari ruhaloa huolehtimaan pomon",
          "  turvallisuudesta ja tekemään keikkoja...", "", "", "", ""},
         '7'},
        {QuietDayNews,
         0,
         {"", day, "", " Ei mitään uutisia.", sources, pickpockets, "", "", ""},
         '7'},
        {RobberyNews,
         0,
         {"", day, "", " Voi voi! Rosmo nyysii sinulta 400 dollaria!!", sources, pickpockets, "",
          "", ""},
         '7'},
        {DonSightingNews,
         2,
         {"", day, "", " Vihollis Don on nähty lähiseuduilla! Jokunen ruhalo",
          " saattaa olla kuollut!!", sources, " Taskuvarkaat tuovat sinulle 50 dollaria.", "", ""},
         '7'},
        {DonShootsNews,
         0,
         {"", day, "", "", " Noo! Vihollis Donin auto kaartaa kulman takaa ja ampuu sinut!!",
          " Miksi et palkannut enemmän ruhaloja bodyguardeiksi!?!", "", "", ""},
         '7'},
        {GoodDayNews,
         0,
         {"", day, "", " Tänään on hyvä päivä! Taskuvarkaat tuovat normaalia enemmän rahaa!",
          " Jos sinulla on rahanlähteitä, olet saanut rahaa! ", "", "", ""},
         'E'},
        {PickpocketsCaughtNews,
         0,
         {"", day, "", " Noo! Taskuvarkaasi ovat jääneet kiinni! Tänään et saa heiltä rahaa!",
          sources, "", "", ""},
         '7'},
        {FarewellScreen,
         0,
         {"", "", " Kiitos tuestasi ja kiinnostuksesta Roruvod-peliä kohtaan!", ""},
         'E'},
        {GameOverScreen, 0, {"", "", " GaMe OvER!!!!!", ""}, 'E'},
    };
    for (const Case& c : cases) {
        const std::string name{screenName(c.screen)};
        // The screen starts alone, without the map or the draw. It has not printed yet at this
        // point, so the day, the henchmen and the colour set below still take effect.
        Scenario s{c.screen};
        s.state().day = 2;
        s.state().henchmen = c.henchmen;
        s.console().setColor(14);
        const int count = static_cast<int>(c.rows.size());
        EXPECT_EQ(printedRows(s, count), c.rows) << name;
        EXPECT_EQ(printedRow(s, count + 1), "") << name;
        // Empty rows at the end leave no mark on the screen. The cursor's row is what proves their
        // number: nine printed rows put it on row 10.
        EXPECT_EQ(s.console().row(), count + 1) << name << ": the cursor stands below the last row";
        for (int n = 1; n <= count; ++n) {
            const std::string colors = s.colors(n);
            // The last cell with a colour marks the end of the printed text. Everything up to
            // there must have the one colour, blanks included; a row with no coloured cell is an
            // empty one and is passed over.
            const std::size_t printed = colors.find_last_not_of('0');
            if (printed == std::string::npos) continue;
            EXPECT_EQ(colors.substr(0, printed + 1), std::string(printed + 1, c.color))
                << name << " row " << n;
        }
        EXPECT_EQ(s.current(), name) << "waits at the end";
    }
}

// Colour 10 shows as A in the rows, yet the colour is 7 once the screen waits, so what is printed
// next no longer depends on what was left before.
TEST(DayStart, GoodDayPrintsInTheColourLeftAndThenSetsSeven)
{
    Scenario s{GoodDayNews};
    s.console().setColor(10);
    EXPECT_EQ(s.colors(4).substr(0, 5), "AAAAA");
    EXPECT_EQ(s.console().color(), 7);
}

TEST(DayStart, DayLineOfDayTwelve)
{
    Scenario s{QuietDayNews};
    s.state().day = 12;
    // The label's blank, five zone blanks and the sign: digits from column 16.
    EXPECT_EQ(s.row(2).substr(0, 20), " Päivä :       12 ");
    // A number of two digits grows to the right, and nothing but blanks follows it.
    EXPECT_EQ(s.text(2).size(), std::string(" Päivä :       12").size());
}

// The losses add up in steps of 1, 3, 10 and 35, each step judged on the henchmen still there.
// From 21 the first leaves 20 and the second 17, but 20 is down to 19 after the first and loses no
// more. In the same way 84 goes to 83, 80 and 70, while 80 stops at 76; 250 goes on from 236 to
// 201.
TEST(DayStart, TheSightingsLossesEachOnWhatTheLastLeft)
{
    const std::pair<float, float> cases[] = {{2, 1},   {19, 18},   {20, 19},   {21, 17},
                                             {80, 76}, {84, 70},   {200, 186}, {250, 201},
                                             {3, 2},   {1000, 951}};
    for (const auto& [before, after] : cases) {
        Scenario s{DonSightingNews};
        s.state().henchmen = before;
        // Reading the state does not start the screen, so it has to be run before the result is
        // looked at.
        s.run();
        EXPECT_EQ(s.state().henchmen, after) << before << " henchmen";
        EXPECT_EQ(s.state().money, 1550) << before << " henchmen";
    }
}

TEST(DayStart, DailyIncomeOfAllFiveSources)
{
    struct Case {
        Next screen;
        float money;  // before
        float after;
    };
    // The five sources bring 1550 on each of these days, and the news adds its own part: 50 on the
    // quiet day and the sighting, 100 on the good day, nothing when the pickpockets are caught.
    // The robbery gives 1550 + 50 - 400 = 1200, hence 2700.
    const Case cases[] = {
        {QuietDayNews, 1500, 3100},    {GoodDayNews, 1500, 3150},
        {RobberyNews, 1500, 2700},     {PickpocketsCaughtNews, 1500, 3050},
        {DonSightingNews, 1500, 3100},
    };
    for (const Case& c : cases) {
        Scenario s{c.screen};
        setAllIncome(s.state());
        s.state().henchmen = 10;
        s.state().money = c.money;
        s.run();
        EXPECT_EQ(s.state().money, c.after) << screenName(c.screen);
    }
}

// The day with the pickpockets caught adds nothing of its own, so the whole change in money is the
// one source under test.
TEST(DayStart, EachSourcePaysItsOwnAmountOnlyAtExactlyYes)
{
    struct Case {
        float GameState::*flag;
        float paid;
    };
    const Case cases[] = {{&GameState::tobaccoShare, 150},
                          {&GameState::ownsParlour, 500},
                          {&GameState::pizzeriaPays, 100},
                          {&GameState::barPays, 300},
                          {&GameState::noodlesPay, 500}};
    for (const Case& c : cases) {
        Scenario yes{PickpocketsCaughtNews};
        // The dot binds tighter than the pointer-to-member operator: this is the field that c.flag
        // names, taken in yes.state().
        yes.state().*c.flag = kYes;
        yes.run();
        EXPECT_EQ(yes.state().money, 1500 + c.paid);
        Scenario odd{PickpocketsCaughtNews};
        // A value that is neither zero nor kYes shows that the flag is compared with kYes and not
        // merely taken as true.
        odd.state().*c.flag = 99;
        odd.run();
        EXPECT_EQ(odd.state().money, 1500);
    }
}

TEST(DayStart, TheKeyThatEndsTheNewsReachesTheMapsPrompt)
{
    Scenario s{CityMap};
    s.rigRolls(7, {1});
    // The 1 ends the pause without being used up, so the map finds it waiting and shows it behind
    // its prompt.
    s.type("8\r1");
    EXPECT_EQ(s.current(), "CityMap");
    EXPECT_EQ(s.text(28), "? 1");

    Scenario enter{CityMap};
    enter.rigRolls(7, {1});
    enter.type("8\r\r");  // the Enter of the pause gives an empty line: the map again
    const std::vector<std::string> expected{"CityMap",      "AdvanceDay", "StartOfDay", "NewsDraw",
                                            "QuietDayNews", "CityMap",    "CityMap"};
    EXPECT_EQ(enter.trace(), expected);
}

TEST(DayStart, AKeyTypedAheadDoesNotEndTheNewsPause)
{
    Scenario s{CityMap};
    s.rigRolls(7, {1});
    using Item = ScriptedKeyboard::Item;
    // "x" is there before the news begins: all three reach the keyboard at once.
    s.keyboard().script({{Item::Kind::kPress, "8", {}},
                         {Item::Kind::kPress, "\r", {}},
                         {Item::Kind::kAhead, "x", {}}});
    s.run();
    EXPECT_EQ(s.current(), "QuietDayNews");
    // The y ends the pause, and both keys then reach the prompt in the order they were typed.
    s.type("y");
    EXPECT_EQ(s.text(28), "? xy");
}

// The k ends the pause after the shots and stays queued, so the game over screen finds a key
// already there and does not wait.
TEST(DayStart, TheShotsPauseKeyEndsTheGameOverAtOnce)
{
    Scenario s{CityMap};
    s.rigRolls(7, {2});
    s.type("8\r");
    EXPECT_EQ(s.current(), "DonShootsNews");
    s.type("k");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.endReason(), Console::EndReason::kProgram);
    const auto& trace = s.trace();
    // The game over is the last entry but one, as the trace gets one more when the program ends.
    EXPECT_EQ(trace[trace.size() - 2], "GameOverScreen");
}

// A press that sends no character ends the pause but leaves nothing queued, so here the game over
// has to wait for a key of its own.
TEST(DayStart, ShiftEndsTheShotsPauseAndTheGameOverWaits)
{
    Scenario s{DonShootsNews};
    s.pressWithoutKeystroke();
    EXPECT_EQ(s.current(), "GameOverScreen");
    EXPECT_EQ(s.text(3), " GaMe OvER!!!!!");
    // The shots print in colour 7 whatever was left before them, so the 14 seen here is set by the
    // program after their text.
    EXPECT_EQ(s.colors(3).substr(0, 3), "EEE");
    EXPECT_FALSE(s.ended());
    s.type(" ");
    EXPECT_TRUE(s.ended());
}

}  // namespace
}  // namespace ruhalo
