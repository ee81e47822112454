// The game in text and back: a snapshot restores every field exactly, a run
// started from one comes back at its screen as it was, and text that is not a
// whole snapshot starts a new game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frontends/headless/headless.hpp"
#include "game/snapshot.hpp"
#include "ruhalo.hpp"

namespace ruhalo {
namespace {

using Ports = HeadlessGame;

TEST(Snapshot, RestoresEveryFieldExactly)
{
    Ports a;
    GameState& s = a.game.state;
    newGame(s);
    s.money = 1234.5f;
    s.henchmen = 3;
    s.day = -7;
    s.dogHp = -0.0f;
    s.mafiosoRating = 1e30f;
    s.heistRoll = 16777216;  // past the whole numbers written as digits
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
    EXPECT_EQ(r.money, 1234.5f);
    EXPECT_EQ(r.henchmen, 3);
    EXPECT_EQ(r.day, -7);
    EXPECT_TRUE(std::signbit(r.dogHp));
    EXPECT_EQ(r.mafiosoRating, 1e30f);
    EXPECT_EQ(r.heistRoll, 16777216);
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
    newGame(a.game.state);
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

// One run to the map through two hidden hires, its snapshots kept at each
// screen; a second run from the map's last one shows the same map, and a
// damaged one shows the title.
TEST(Snapshot, ARunStartedFromOneComesBackAtItsScreen)
{
    static std::vector<std::pair<std::string, std::string>> kept;
    const ScreenHook keep = [](const Game& game, Next screen) {
        kept.emplace_back(screenName(screen), saveSnapshot(game, screen));
    };
    kept.clear();
    Ports first;
    first.keys.type("x\rtuli miehet\rtuli miehet\r6\r2\r");
    runRuhalo(first.display, first.keys, first.clock, {.atScreen = keep});
    ASSERT_EQ(kept.front().first, "ProgramStart");
    ASSERT_EQ(kept.back().first, "CityMap");
    const std::string atMap = kept.back().second;
    EXPECT_NE(atMap.find("henchmen=2\n"), std::string::npos) << atMap;

    kept.clear();
    Ports second;
    runRuhalo(second.display, second.keys, second.clock, {.snapshot = atMap, .atScreen = keep});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], (std::pair{std::string{"CityMap"}, atMap}));
    EXPECT_EQ(second.display.dump(), first.display.dump());
    EXPECT_EQ(second.display.colors(3), first.display.colors(3));
    EXPECT_EQ(second.display.waits(), std::vector<Wait>{Wait::kLine});

    kept.clear();
    Ports damaged;
    runRuhalo(damaged.display, damaged.keys, damaged.clock,
              {.snapshot = atMap.substr(0, 100), .atScreen = keep});
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept[0].first, "ProgramStart");
}

}  // namespace
}  // namespace ruhalo
