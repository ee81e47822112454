// The game in text and back: a snapshot restores every field exactly, a run
// started from one comes back at its screen as it was, and text that is not a
// whole snapshot starts a new game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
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
    // Every byte one a front end keeps as it is (the page tests a kept game by that rule).
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), isSnapshotByte)) << text;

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
        {"another version", replaced("ruhalo-snapshot 2", "ruhalo-snapshot 3")},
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
        {"a control byte", replaced("choice=1", "choice=1\t2")},
        {"a byte past ASCII", replaced("choice=1", "choice=1\xe4")},
        {"a grid row short", replaced("grid=~80._", "grid=~79._")},
        {"a grid row long", replaced("grid=~80._", "grid=~81._")},
        {"a colour no cell has", replaced("grid=~80._", "grid=^g~80._")},
        {"a cursor off the grid", replaced("cursor=1,1", "cursor=31,1")},
        {"a wait no console has", replaced("wait=0,", "wait=9,")},
        {"a prompt without its line", replaced("wait=0,", "wait=1,")},
        {"a queued key of three bytes", replaced("queue=", "queue=abc")},
        {"an event of no kind", replaced("inbox=", "inbox=Xa")},
        {"a text of no role", replaced("reading=", "reading=9x")},
        {"a menu told with a short name", replaced("told=", "told=12ab")},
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

// A machine on the headless front end whose script leaves it waiting once used up.
struct Kept {
    HeadlessDisplay display;
    ManualClock clock;
    ScriptedKeyboard keys{clock};
    std::unique_ptr<Machine> machine;

    explicit Kept(std::string_view snapshot = {}, int hundredths = 0)
    {
        keys.setStepping(true);
        clock.setHundredths(hundredths);
        machine = std::make_unique<Machine>(clock,
                                            RunOptions{.catalogue = nullptr, .snapshot = snapshot});
    }
    // Plays the keys from where the game waits (the first call starts it).
    Kept& play(std::string_view typed)
    {
        keys.type(typed);
        if (!started_) {
            started_ = true;
            showFrame(display, machine->start());
        }
        for (std::vector<Event> events = keys.next(std::nullopt); !events.empty();
             events = keys.next(std::nullopt)) {
            showFrame(display, machine->step(events));
        }
        return *this;
    }
    std::string screen() const
    {
        const std::string text = machine->snapshot();
        const auto at = text.find("\nscreen=");
        return at == std::string::npos ? "" : text.substr(at + 8, text.find('\n', at + 1) - at - 8);
    }

private:
    bool started_ = false;
};

// A game is kept at its wait: one started from the snapshot shows the same
// screen and tells it whole, and the same keys take both to the same place.
// A damaged snapshot is refused and a new game starts at the title.
TEST(Snapshot, AGameStartedFromOneComesBackAtItsWait)
{
    Kept first;
    first.play("x\rtuli miehet\rtuli miehet\r6\r2\r");
    ASSERT_EQ(first.screen(), "CityMap");
    const std::string atMap = first.machine->snapshot();
    EXPECT_NE(atMap.find("henchmen=2\n"), std::string::npos) << atMap;

    Kept second{atMap};
    second.play("");
    EXPECT_FALSE(second.machine->refused());
    EXPECT_EQ(second.display.dump(), first.display.dump());
    EXPECT_EQ(second.display.colors(3), first.display.colors(3));
    EXPECT_EQ(second.display.waits(), std::vector<Wait>{Wait::kLine});
    EXPECT_EQ(second.display.said().lines, spokenList(first.display.reading()));
    EXPECT_EQ(second.machine->snapshot(), atMap);
    first.play("6\r1\r");
    second.play("6\r1\r");
    EXPECT_EQ(second.display.dump(), first.display.dump());
    EXPECT_EQ(second.machine->snapshot(), first.machine->snapshot());

    for (const std::string& damaged :
         {atMap.substr(0, 100), atMap + std::string(kSnapshotLimit, 'x')}) {
        Kept third{damaged};
        third.play("");
        EXPECT_TRUE(third.machine->refused());
        EXPECT_EQ(third.display.waits().front(), Wait::kFrame) << "a new game, from the title";
    }
}

// The first form of the snapshot, a screen's start, is still read: the game
// goes on from that screen's start.
TEST(Snapshot, TheFirstFormStartsAtItsScreen)
{
    Kept first;
    first.play("x\rtuli miehet\r");
    const std::string now = first.machine->snapshot();
    std::string old = "ruhalo-snapshot 1\n" + now.substr(now.find('\n') + 1);
    old.erase(old.find("grid="));
    Kept second{old};
    second.play("");
    EXPECT_FALSE(second.machine->refused());
    EXPECT_EQ(second.screen(), "CityMap");
    EXPECT_EQ(second.display.dump(), first.display.dump());
    EXPECT_EQ(second.display.said().lines, first.display.said().lines.empty()
                                               ? second.display.said().lines
                                               : spokenList(first.display.reading()));
}

// Once drawn, the day's news, a blow of the dog fight and the bank job's
// outcome are kept: a game from there, with the clock elsewhere, shows the
// same and goes on the same. A farewell leaves nothing to come back to.
TEST(Snapshot, ADrawnOutcomeIsKept)
{
    struct Case {
        const char* name;
        std::string keys;
    };
    const std::string start = "x\rtuli miehet\rtuli miehet\r";
    const std::string rich = start + "tuli vesi\rtuli vesi\rtuli vesi\r";
    const Case cases[] = {
        {"the news", start + "8\r"},
        {"a blow of the fight", rich + "7\r2\r1\r\r7\r1\r1\r1\r"},
        {"the next blow", rich + "7\r2\r1\r\r7\r1\r1\r1\r\r1\r"},
    };
    for (int hundredths : {0, 1234567, 4529678}) {
        for (const Case& c : cases) {
            Kept first{{}, hundredths};
            first.play(c.keys);
            const std::string kept = first.machine->snapshot();
            for (int elsewhere : {hundredths + 1, hundredths + 777}) {
                Kept second{kept, elsewhere};
                second.play("");
                EXPECT_EQ(second.display.dump(), first.display.dump()) << c.name;
                Kept third{kept, elsewhere};
                third.play("\r");
                Kept again{kept, hundredths};
                again.play("\r");
                EXPECT_EQ(third.machine->game().state.money, again.machine->game().state.money)
                    << c.name;
                EXPECT_EQ(third.machine->game().state.dogHp, again.machine->game().state.dogHp)
                    << c.name;
            }
        }
    }

    Kept quitting;
    quitting.play("x\rq\r\r");
    EXPECT_TRUE(quitting.machine->over());
    EXPECT_EQ(quitting.machine->snapshot(), "");
}

// The typed line reaches the display as it changes.
TEST(Snapshot, TheTypedLineReachesTheDisplay)
{
    Kept run;
    run.display.keepEveryEdit();
    run.play("x\r\r12");
    const std::vector<HeadlessDisplay::Edit> told = {{"1", 1}, {"12", 2}};
    EXPECT_EQ(run.display.edits(), told);
}

}  // namespace
}  // namespace ruhalo
