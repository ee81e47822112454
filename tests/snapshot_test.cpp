// The game in text and back: a snapshot restores every field exactly, a run
// started from one comes back at its screen as it was, and text that is not a
// whole snapshot starts a new game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/snapshot.hpp"
#include "ruhalo.hpp"
#include "tests/support/headless_game.hpp"

namespace ruhalo {
namespace {

using Ports = HeadlessGame;

TEST(Snapshot, RestoresEveryFieldExactly)
{
    Ports a;
    GameState& s = a.game.state;
    NewGame(s);
    s.money = 123456792;  // past the whole numbers written as digits
    s.henchmen = 3;
    s.day = 7;
    s.dogHp = -0.0f;
    s.mafiosoRating = 16777216;
    s.heistRoll = 3;
    s.choice = "tuli miehet";
    s.clubChoice = "%20=\n";
    s.hireChoice = "\x84\x94 ";  // code page 437: ä, ö
    s.titleStars = "*    *";
    a.con.setRandomState(0xABCDEF);
    a.con.setColor(7);
    const std::string text = saveSnapshot(a.game, CityMap);
    EXPECT_EQ(text.find(' ', text.find('\n')), std::string::npos) << "one word a line:\n" << text;

    Ports b;
    EXPECT_EQ(restoreSnapshot(b.game, text), CityMap);
    const GameState& r = b.game.state;
    EXPECT_EQ(r.money, 123456792);
    EXPECT_EQ(r.henchmen, 3);
    EXPECT_EQ(r.day, 7);
    EXPECT_TRUE(std::signbit(r.dogHp));
    EXPECT_EQ(r.mafiosoRating, 16777216);
    EXPECT_EQ(r.heistRoll, 3);
    EXPECT_EQ(r.choice, "tuli miehet");
    EXPECT_EQ(r.clubChoice, "%20=\n");
    EXPECT_EQ(r.hireChoice, "\x84\x94 ");
    EXPECT_EQ(r.titleStars, "*    *");
    EXPECT_EQ(r.fightChoice, "");
    EXPECT_EQ(b.con.randomState(), 0xABCDEFu);
    EXPECT_EQ(b.con.color(), 7);
    EXPECT_EQ(saveSnapshot(b.game, CityMap), text);
}

// Anything but a whole snapshot of this version changes nothing.
TEST(Snapshot, DamagedOrForeignTextIsRefused)
{
    Ports a;
    NewGame(a.game.state);
    a.game.state.choice = "1";
    a.con.setRandomState(0x123456);
    const std::string good = saveSnapshot(a.game, HotelLobby);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"another program", "{\"money\":1500}"},
        {"another version", replaced("ruhalo-snapshot 1", "ruhalo-snapshot 2")},
        {"cut short", good.substr(0, good.size() / 2)},
        {"last line unended", good.substr(0, good.size() - 1)},
        {"a field missing", replaced("money=1500\n", "")},
        {"a field twice", good + "money=1\n"},
        {"longer than any game's",
         replaced("choice=1", "choice=" + std::string(kSnapshotLimit, '1'))},
        {"henchmen below none", replaced("henchmen=0", "henchmen=-5")},
        {"day 0", replaced("day=1\n", "day=0\n")},
        {"money past any game's", replaced("money=1500", "money=#7f7fffff")},
        {"money in fractions", replaced("money=1500", "money=#44bb9000")},
        {"a flag neither yes nor no", replaced("ownsDog=0", "ownsDog=50")},
        {"a draw past its range", replaced("eventRoll=0", "eventRoll=7")},
        {"an unknown field", good + "gold=1\n"},
        {"a line without =", good + "money\n"},
        {"an unknown screen", replaced("screen=HotelLobby", "screen=Casino")},
        {"no screen", replaced("screen=HotelLobby", "screen=")},
        {"not a number", replaced("money=1500", "money=15OO")},
        {"a fraction in digits", replaced("money=1500", "money=1500.5")},
        {"a number too large", replaced("money=1500", "money=99999999")},
        {"not finite", replaced("money=1500", "money=#7f800000")},
        {"short bits", replaced("money=1500", "money=#7f80")},
        {"random out of range", replaced("random=1193046", "random=16777216")},
        {"colour out of range", replaced("color=15", "color=16")},
        {"a bad escape", replaced("choice=1", "choice=%4")},
        {"a raw blank", replaced("choice=1", "choice=1 2")},
    };
    for (const auto& [name, text] : cases) {
        Ports b;
        b.game.state.money = 42;
        EXPECT_FALSE(restoreSnapshot(b.game, text)) << name;
        EXPECT_EQ(b.game.state.money, 42) << name;
        EXPECT_EQ(b.game.state.choice, "") << name;
        EXPECT_EQ(b.con.randomState(), Ports{}.con.randomState()) << name;
    }
    Ports b;
    EXPECT_EQ(restoreSnapshot(b.game, good), HotelLobby);
}

// What a run keeps, each snapshot's screen beside it (empty: nothing to come back to).
struct Kept {
    std::vector<std::string> snapshots;
    Keep keep()
    {
        return [this](std::string_view snapshot) { snapshots.emplace_back(snapshot); };
    }
    std::string screenOf(std::size_t i) const
    {
        const std::string& text = snapshots.at(i);
        const auto at = text.find("\nscreen=");
        return at == std::string::npos ? "" : text.substr(at + 8, text.find('\n', at + 1) - at - 8);
    }
    std::string lastScreen() const { return screenOf(snapshots.size() - 1); }
};

// One run to the map through two hidden hires keeps the introduction, then
// the map at each prompt; a second run from the map's last one shows the same
// map, and a damaged one is dropped and starts at the title.
TEST(Snapshot, ARunStartedFromOneComesBackAtItsScreen)
{
    Kept kept;
    Ports first;
    first.keys.type("x\rtuli miehet\rtuli miehet\r6\r2\r");
    runRuhalo(first.display, first.keys, first.clock, {.keep = kept.keep()});
    ASSERT_GE(kept.snapshots.size(), 2u);
    EXPECT_EQ(kept.screenOf(0), "IntroScreen");  // the title is no point to come back to
    ASSERT_EQ(kept.lastScreen(), "CityMap");
    const std::string atMap = kept.snapshots.back();
    EXPECT_NE(atMap.find("henchmen=2\n"), std::string::npos) << atMap;

    Kept again;
    Ports second;
    runRuhalo(second.display, second.keys, second.clock, {.snapshot = atMap, .keep = again.keep()});
    EXPECT_EQ(again.snapshots, std::vector<std::string>{atMap});
    EXPECT_EQ(second.display.dump(), first.display.dump());
    EXPECT_EQ(second.display.colors(3), first.display.colors(3));
    EXPECT_EQ(second.display.waits(), std::vector<Wait>{Wait::kLine});

    for (const std::string& damaged :
         {atMap.substr(0, 100), atMap + std::string(kSnapshotLimit, 'x')}) {
        Kept dropped;
        Ports third;
        runRuhalo(third.display, third.keys, third.clock,
                  {.snapshot = damaged, .keep = dropped.keep()});
        ASSERT_FALSE(dropped.snapshots.empty());
        EXPECT_EQ(dropped.snapshots[0], "") << "the damaged snapshot is dropped";
        EXPECT_NE(third.display.waits().front(), Wait::kLine) << "a new game, from the title";
    }
}

// Once the day is drawn its news is kept: a run from there, with the clock
// elsewhere, shows the same news and comes to the same map. A farewell keeps
// nothing to come back to.
TEST(Snapshot, TheDaysNewsIsKeptOnceDrawn)
{
    for (int hundredths : {0, 1234567, 4529678, 8000000}) {
        Kept kept;
        Ports first;
        first.clock.setHundredths(hundredths);
        first.keys.type("x\rtuli miehet\rtuli miehet\r8\r");
        runRuhalo(first.display, first.keys, first.clock, {.keep = kept.keep()});
        const std::string news = kept.lastScreen();
        EXPECT_TRUE(news.size() > 4 && news.substr(news.size() - 4) == "News") << news;
        EXPECT_NE(kept.snapshots.back().find("day=2\n"), std::string::npos);

        for (int elsewhere : {hundredths + 1, hundredths + 777}) {
            Kept again;
            Ports second;
            second.clock.setHundredths(elsewhere);
            runRuhalo(second.display, second.keys, second.clock,
                      {.snapshot = kept.snapshots.back(), .keep = again.keep()});
            EXPECT_EQ(second.display.dump(), first.display.dump()) << news;
        }
    }

    Kept kept;
    Ports quitting;
    quitting.keys.type("x\rq\r\r");
    runRuhalo(quitting.display, quitting.keys, quitting.clock, {.keep = kept.keep()});
    ASSERT_FALSE(kept.snapshots.empty());
    EXPECT_EQ(kept.snapshots.back(), "");
}

// What keeps the game passes the typed line on to the display it wraps.
TEST(Snapshot, TheTypedLineReachesTheDisplay)
{
    Kept kept;
    Ports run;
    run.display.keepEveryEdit();
    run.keys.type("x\r\r12");
    runRuhalo(run.display, run.keys, run.clock, {.keep = kept.keep()});
    const std::vector<HeadlessDisplay::Edit> told = {{"1", 1}, {"12", 2}};
    EXPECT_EQ(run.display.edits(), told);
}

}  // namespace
}  // namespace ruhalo
