// The whole-game soak: a seeded random player on the headless machine plays
// game after game, from the title to a quit, a shooting, a Ctrl+C or a closed
// input, each with a fresh console and game. After every screen and step it
// checks the game's record, the grid and the memory held (money and henchmen
// whole and never below 0, every flag 0 or 100, day at least 1 and never
// falling, the dogs' hit points 60, 40, 20 or 0, incomeSources never falling,
// mafiosoRating never falling except to 30 by a successful heist, no screen
// taking more than a bounded number of steps, the allocations a game holds
// bounded). The player brings the events of each wait as a person might:
// menu keys, stray and long lines, quoted lines, the hidden entries, whole
// lines at once, keys typed ahead, keys and taps during pauses, Ctrl+C,
// quits, a closed input. At the end it lists the screens it reached and the
// ones it never reached, and fails when one was never reached.
//
// With --restore, at every wait the game is also kept (its snapshot),
// restored into a fresh machine on a clock showing the same time, and both
// are given the same events for the next steps: every frame of the two must
// be the same (the grid, the cursor mark, the beeps, the typed line, each
// wait's reading and announcement, the wait, its deadline from the clock,
// the end), and the snapshot restored must save to the same text, then and
// after those steps. Started as a front end starts it, the restored machine
// must first tell the wait kept whole, with the game's picture and typed
// line. --plant-empty NAME restores each snapshot with the value
// of its line NAME left out (told: the menus told), a fault that this check
// must find. --any-screens lets a run that missed a screen pass (one part of
// a run split in several).
//
//   ruhalo_soak [--days N] [--games N] [--seed S] [--restore] [--plant-empty NAME]
//               [--any-screens]        (defaults: 3000 game-days, or N whole games, seed 1)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "frontends/headless/headless.hpp"
#include "game/loop.hpp"
#include "game/screens.hpp"
#include "game/snapshot.hpp"
#include "ruhalo.hpp"

// Every allocation of the program is counted, in the account in force when
// it was made: the game's own, or the restore check's (its machines, copies
// and texts). The memory a game holds must stay steady.
namespace {
enum Account { kGame = 0, kCheck = 1 };
std::atomic<long> liveAllocations[2]{};
Account account = kGame;
// Before each block: the account it counts in (kept aligned as new's blocks are).
constexpr std::size_t kHeader = alignof(std::max_align_t);

long liveInAll()
{
    return liveAllocations[kGame] + liveAllocations[kCheck];
}

// Everything made and freed while it lives counts as the restore check's.
class CheckAccount {
public:
    CheckAccount() : was_(account) { account = kCheck; }
    ~CheckAccount() { account = was_; }
    CheckAccount(const CheckAccount&) = delete;
    CheckAccount& operator=(const CheckAccount&) = delete;

private:
    Account was_;
};
}  // namespace

// Kept out of line: inlined into a caller, g++ takes the header's free for
// a free of new's own block (-Wmismatched-new-delete).
[[gnu::noinline]] void* operator new(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc{};
    *static_cast<Account*>(block) = account;
    ++liveAllocations[account];
    return static_cast<char*>(block) + kHeader;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    --liveAllocations[*static_cast<Account*>(block)];
    std::free(block);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace ruhalo {
namespace {

// A screen that waits for the player this many times, or a run of this many
// screens that never wait for the player, is stuck.
constexpr long kMostReadsPerScreen = 20000;
constexpr int kMostScreensWithoutReading = 64;
// What one game may hold: its record's texts, the console's queue and the like.
constexpr long kMostLiveInGame = 400;
constexpr std::size_t kMostQueued = 600;
// How many steps a restored machine runs beside the game; after the last its
// snapshot must be the game's.
constexpr int kTwinSteps = 1;

std::string failure;
long mostHeld = 0;  // the most allocations one game held at once

void expect(bool ok, const std::string& what)
{
    if (!ok && failure.empty()) failure = what;
}

// The player: it brings the events for every wait the game cannot end with
// what it has, made up from a seeded generator as a person might type them,
// and lets the time of day and the steady clock run on.
class Player {
public:
    Player(std::mt19937_64& random, ManualClock& clock) : random_(random), clock_(clock)
    {
        // Each game its own temper: how often it quits, cheats, wanders, and
        // how often it brings a whole line at once (as plain text does).
        quitting_ = pick({0.0003, 0.003, 0.03});
        cheating_ = pick({0.05, 0.2, 0.4, 0.6});
        breaking_ = pick({0.0, 0.0, 0.001});
        hangUp_ = pick({0.0, 0.0, 0.0002});
        lines_ = pick({0.0, 0.0, 0.5, 1.0});
    }

    void enterScreen(std::string_view name)
    {
        screen_ = name;
        readsHere_ = 0;
    }
    long readsHere() const { return readsHere_; }
    long reads() const { return reads_; }

    // The events for the wait the frame ends at: what was typed ahead, else
    // one press, a line, the deadline reached, or the input gone.
    std::vector<Event> next(const Frame& frame)
    {
        ++reads_;
        if (++readsHere_ > kMostReadsPerScreen) {
            expect(false, std::string{screen_} + " waited for the player more than " +
                              std::to_string(kMostReadsPerScreen) + " times");
            return {Event::of(Event::Kind::kClosed)};
        }
        std::vector<Event> events;
        while (!pending_.empty() && pending_.front().ahead) events.push_back(take());
        if (!events.empty()) return events;
        if (frame.deadline) {
            // A timed wait (the title's frames, the one-second pause): mostly it runs out.
            const auto left =
                std::max(*frame.deadline - clock_.steady(), std::chrono::milliseconds{0});
            if (pending_.empty() && chance(0.04)) makeKeys(frame.wait);
            if (pending_.empty()) {
                pass(left);
                return {Event::of(Event::Kind::kDeadline)};
            }
            pass(std::chrono::milliseconds{between(0, int(left.count()))});
            return {take()};
        }
        if (chance(hangUp_)) return {Event::of(Event::Kind::kClosed)};
        if (pending_.empty()) makeKeys(frame.wait);
        return {take()};
    }

private:
    struct Key {
        Event event;
        bool ahead = false;  // there already, with the events of the step before
    };

    bool chance(double p) { return std::uniform_real_distribution<double>{0, 1}(random_) < p; }
    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>{low, high}(random_);
    }
    double pick(std::initializer_list<double> values)
    {
        return values.begin()[between(0, int(values.size()) - 1)];
    }

    void pass(std::chrono::milliseconds by)
    {
        clock_.advance(by);
        hundredths_ = (hundredths_ + int(by.count() / 10) + between(0, 7)) % 8'640'000;
        clock_.setHundredths(hundredths_);
    }

    Event take()
    {
        Event event = std::move(pending_.front().event);
        pending_.pop_front();
        pass(std::chrono::milliseconds{between(20, 400)});
        return event;
    }

    void add(std::string_view text, bool ahead = false)
    {
        for (char c : text) pending_.push_back({Event::key(std::string(1, c)), ahead});
    }
    void addKey(std::string keystroke, bool ahead = false)
    {
        pending_.push_back({Event::key(std::move(keystroke)), ahead});
    }

    std::string strayText(int low, int high)
    {
        std::string text;
        const int length = between(low, high);
        for (int i = 0; i < length; ++i) {
            int code = between(32, 255);
            if (chance(0.5)) code = between(32, 126);
            text += static_cast<char>(code);
        }
        return text;
    }

    // The events for the wait at hand: a line at a prompt, a key at a wait or pause.
    void makeKeys(Wait wait)
    {
        if (wait != Wait::kLine) {
            makeKey();
            return;
        }
        // Now and then a second line typed ahead behind the first, as a
        // paste or a pipe brings them.
        const bool ahead = chance(0.1);
        makeLine(ahead);
        if (ahead && chance(0.3)) makeLine(true);
    }

    void makeLine(bool ahead)
    {
        const bool map = screen_ == "CityMap";
        std::string choice;
        const double roll = std::uniform_real_distribution<double>{0, 1}(random_);
        if (map) {
            if (roll < quitting_) {
                choice = chance(0.5) ? "q" : "Q";
            } else if (roll < quitting_ + cheating_) {
                choice = chance(0.45) ? "tuli vesi" : "tuli miehet";
            } else if (roll < 0.55) {
                choice = "8";
            } else if (roll < 0.93) {
                choice = std::string(1, static_cast<char>('1' + between(0, 6)));
            }
        } else if (roll < 0.5) {
            choice = "1";
        } else if (roll < 0.75) {
            choice = "2";
        } else if (roll < 0.85) {
            choice = "3";
        }
        if (choice.empty()) {
            // A stray line: nothing, junk, a long one, a hidden entry in the wrong place.
            const int kind = between(0, 9);
            if (kind < 3) {
                choice = "";
            } else if (kind < 6) {
                choice = strayText(1, 12);
            } else if (kind < 8) {
                choice = strayText(60, 300);  // past 255 the line refuses with a beep
            } else if (kind == 8) {
                choice = chance(0.5) ? "tuli vesi" : "tuli miehet";
            } else {
                choice = std::string(1, static_cast<char>('0' + between(0, 9)));
            }
        }
        // The line as typed: as it is, padded, quoted, or with a flaw that
        // "Redo from start" answers, and now and then with edits on the way.
        const std::size_t first = pending_.size();
        const int form = between(0, 19);
        if (form == 0) {
            add("  " + choice + "   ", ahead);
        } else if (form == 1) {
            add("\"" + choice + "\"", ahead);
        } else if (form == 2) {
            add(" \"" + choice, ahead);
        } else if (form == 3) {
            add(choice + "," + strayText(0, 3), ahead);
        } else if (form == 4) {
            add("\"" + choice + "\"x", ahead);
        } else if (form == 5) {
            add("x" + std::string(1, '\b') + choice, ahead);
            addKey(std::string{'\0', 75}, ahead);  // Left
            addKey(std::string{'\0', 79}, ahead);  // End
        } else if (form == 6) {
            add(strayText(1, 5), ahead);
            add(std::string(1, '\x1b'), ahead);  // Esc clears it
            add(choice, ahead);
        } else if (form == 7) {
            add(choice, ahead);
            addKey(std::string{'\0', static_cast<char>(between(0, 255))}, ahead);
        } else {
            add(choice, ahead);
        }
        if (chance(breaking_)) {
            add("\x03", ahead);  // Ctrl+C: the end of this game
            return;
        }
        if (chance(lines_)) {
            // The same keys as one line, as plain text brings it, now and
            // then with a key refused on the way (one beep).
            std::string keys;
            for (std::size_t i = first; i < pending_.size(); ++i) keys += pending_[i].event.text;
            pending_.resize(first);
            pending_.push_back({Event::line(std::move(keys), chance(0.05)), ahead});
            return;
        }
        add("\r", ahead);
    }

    void makeKey()
    {
        const int kind = between(0, 21);
        if (kind < 10) {
            add(" ");
        } else if (kind < 12) {
            add("\r");
        } else if (kind < 14) {
            // Shift alone: ends a pause, not a key wait.
            pending_.push_back({Event::of(Event::Kind::kPress), false});
            add(" ");
        } else if (kind < 16) {
            add(std::string(1, static_cast<char>('0' + between(0, 9))));  // stays for the prompt
        } else if (kind < 18) {
            addKey(std::string{'\0', static_cast<char>(between(0, 255))});
        } else if (kind < 20) {
            add(strayText(1, 3));
        } else if (kind == 20) {
            pending_.push_back({Event::of(Event::Kind::kTap), false});
        } else {
            pending_.push_back({Event::line(strayText(0, 4)), false});  // Enter, at a key wait
        }
    }

    std::mt19937_64& random_;
    ManualClock& clock_;
    std::deque<Key> pending_;
    std::string_view screen_;
    long readsHere_ = 0;
    long reads_ = 0;
    int hundredths_ = 0;
    double quitting_ = 0;
    double cheating_ = 0;
    double breaking_ = 0;
    double hangUp_ = 0;
    double lines_ = 0;
};

bool whole(float v)
{
    return std::isfinite(v) && std::trunc(v) == v;
}
bool flag(float v)
{
    return v == kNo || v == kYes;
}
bool hitPoints(float v)
{
    return v == 0 || v == 20 || v == 40 || v == 60;
}

// The rules every step keeps, from the record before the step to the one after.
void checkStep(std::string_view name, const GameState& was, const GameState& s, const Console& con)
{
    const std::string at = " after " + std::string{name};
    expect(whole(s.money) && s.money >= 0, "money not whole or below 0" + at);
    expect(whole(s.henchmen) && s.henchmen >= 0, "henchmen not whole or below 0" + at);
#define RUHALO_FLAG(field) expect(flag(s.field), "the flag " #field " not 0 or 100" + at);
    RUHALO_FLAG_FIELDS(RUHALO_FLAG)
#undef RUHALO_FLAG
    // Won or bought once, kept for the game.
    for (auto field : {&GameState::tobaccoShare, &GameState::ownsParlour, &GameState::donJailed,
                       &GameState::pizzeriaPays, &GameState::barPays, &GameState::noodlesPay}) {
        expect(!(was.*field == kYes && s.*field != kYes), "a flag fell back to 0" + at);
    }
    expect(s.day >= 1 && s.day >= was.day, "day below 1 or falling" + at);
    expect(hitPoints(s.dogHp) && hitPoints(s.bulldogHp), "hit points not 60, 40, 20 or 0" + at);
    expect(s.incomeSources >= was.incomeSources, "incomeSources fell" + at);
    if (name == "HeistSucceeded") {
        expect(s.mafiosoRating == 30, "the heist did not set the rating to 30");
    } else {
        expect(s.mafiosoRating >= was.mafiosoRating, "mafiosoRating fell" + at);
    }
#define RUHALO_TEXT(field) \
    expect(s.field.size() <= 255 * 3, "the text " #field " longer than 255 characters" + at);
    RUHALO_TEXT_FIELDS(RUHALO_TEXT)
#undef RUHALO_TEXT
    expect(con.row() >= 1 && con.row() <= kRows && con.col() >= 1 && con.col() <= kCols + 1,
           "the cursor left the grid" + at);
    for (const Cell& cell : con.grid()[kRows - 1]) {
        expect(cell.glyph == ' ', "row 30 written" + at);
    }
    expect(con.queued() <= kMostQueued, "the key queue grows" + at);
}

struct Options {
    long days = 3000;
    long games = 0;  // whole games to play; 0: as many as the days take
    unsigned long long seed = 1;
    bool restore = false;
    std::string plantEmpty;   // the snapshot's line to plant a fault in
    bool everyScreen = true;  // a screen never reached fails the run
};

struct Totals {
    long games = 0;
    long days = 0;
    long steps = 0;
    long reads = 0;
    long kept = 0;      // waits kept and restored into a fresh machine
    long compared = 0;  // frames of a restored machine compared with the game's
    std::vector<long> visits = std::vector<long>(allScreens().size(), 0);
};

// What a wait's reading holds, one line a part.
std::string readingText(const Reading& r)
{
    auto number = [](auto n) { return std::to_string(static_cast<long long>(n)); };
    std::string out = "wait: " + number(static_cast<int>(r.wait)) + " name " + r.name + " fresh " +
                      number(r.fresh) + " cleared " + number(r.cleared) + "\n";
    for (const ReadText& text : r.texts) {
        out += "  text: " + number(static_cast<int>(text.role)) + " " + text.text + " | " +
               text.value + "\n";
    }
    return out;
}

// What a frame tells a display, one line a part, all but the grid (compared
// cell by cell).
std::string told(const Frame& frame, std::chrono::milliseconds now)
{
    std::string out;
    auto line = [&](std::string_view label, const std::string& value) {
        out.append(label).append(": ").append(value).append("\n");
    };
    auto number = [](auto n) { return std::to_string(static_cast<long long>(n)); };
    for (const Told& wait : frame.waits) {
        out += readingText(wait.reading);
        line("  said", "fresh " + number(wait.said.fresh) + " same " + number(wait.said.same) +
                           " after beeps " + number(wait.beepsBefore));
        for (const SpokenLine& spoken : wait.said.lines) {
            line("  line", number(static_cast<int>(spoken.role)) + " " + spoken.text);
        }
    }
    line("beeps", number(frame.beeps));
    line("mark", frame.mark ? number(frame.mark->row) + "," + number(frame.mark->col) + " " +
                                  number(frame.mark->inserting) + " " + number(frame.mark->color)
                            : "none");
    line("waits for", number(static_cast<int>(frame.wait)));
    line("deadline", frame.deadline ? "in " + number((*frame.deadline - now).count()) : "none");
    line("over", number(frame.over));
    line("changed", number(frame.changed));
    line("typed",
         frame.typed ? frame.typed->line + " at " + number(frame.typed->position) : "unchanged");
    return out;
}

// Events as text: each kind's letter and its keystrokes, other bytes in hex.
std::string eventsText(const std::vector<Event>& events)
{
    std::string out;
    for (const Event& event : events) {
        out += " ";
        out += "KPTLDC"[static_cast<int>(event.kind)];
        if (event.refused) out += '!';
        for (char c : event.text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte > 0x20 && byte < 0x7F) {
                out += c;
            } else {
                out += "<" + std::to_string(byte) + ">";
            }
        }
    }
    return out;
}

// The first line where two texts differ, both sides.
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t start = at == 0 ? 0 : a.rfind('\n', at - 1) + 1;
    auto lineAt = [&](const std::string& text) {
        if (start >= text.size()) return std::string{"(nothing)"};
        return text.substr(start, text.find('\n', start) - start);
    };
    return "\"" + lineAt(a) + "\" against \"" + lineAt(b) + "\"";
}

// The typed line a display holds once shown a frame.
struct Shown {
    std::string line;
    std::size_t position = 0;
    void take(const Frame& frame)
    {
        if (!frame.typed) return;
        line = frame.typed->line;
        position = frame.typed->position;
    }
    bool operator==(const Shown&) const = default;
};

void setTime(ManualClock& clock, ManualClock& to)
{
    clock.setHundredths(to.hundredthsSinceMidnight());
    clock.advance(to.steady() - clock.steady());
}

// A snapshot of the game restored into a fresh machine, running beside it.
struct Twin {
    ManualClock clock;
    std::unique_ptr<Machine> machine;
    std::string waitName;                     // where it was kept, for the failure's message
    std::vector<Event> pending;               // the events of its next step: the game's
    std::string given;                        // the snapshot it was restored from
    std::vector<std::vector<Event>> history;  // the events of its steps, for a failure's report
    int steps = 0;
};

// A fault planted for the check to find: one line of the snapshot with its
// value left out (the menus told, say).
std::string withEmpty(std::string kept, const std::string& name)
{
    const std::size_t at = kept.find("\n" + name + "=");
    if (at == std::string::npos) return kept;
    const std::size_t from = at + name.size() + 2;
    return kept.erase(from, kept.find('\n', from) - from);
}

// One run of the program: a fresh console and game until the program ends,
// stepped as the program's machine steps it (the events given, the screens
// run to the next wait, the frame taken), with a hook at each screen.
void playGame(std::mt19937_64& random, Totals& totals, const Options& options)
{
    ManualClock clock;
    clock.setHundredths(int(random() % 8'640'000));
    Player player{random, clock};
    Console console{clock};
    Game game{console, {}};
    Next next = ProgramStart;

    GameState was = game.state;
    const long liveAtStart = liveAllocations[kGame];
    int withoutReading = 0;
    // The screen that ran last, checked once it has run: as the next one is
    // about to run, or after the loop for the last one.
    std::string_view ran;
    bool unchecked = false;
    bool stopped = false;  // the hook ended the run, not the game
    auto checkRan = [&] {
        unchecked = false;
        ++totals.steps;
        checkStep(ran, was, game.state, console);
        withoutReading = player.readsHere() == 0 ? withoutReading + 1 : 0;
        expect(withoutReading <= kMostScreensWithoutReading,
               std::string{ran} + " ends a run of screens that never waited for the player");
        const long held = liveAllocations[kGame] - liveAtStart;
        mostHeld = std::max(mostHeld, held);
        expect(held <= kMostLiveInGame, "the memory held grows, at " + std::string{ran});
        was = game.state;
    };
    auto atScreen = [&](const Game&, Next screen) {
        if (unchecked) {
            checkRan();
            if (options.games == 0 && totals.days >= options.days) return !(stopped = true);
        }
        if (!failure.empty()) return !(stopped = true);
        const std::string_view name = screenName(screen);
        const auto& all = allScreens();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].screen == screen) ++totals.visits[i];
        }
        if (name == "AdvanceDay") ++totals.days;
        player.enterScreen(name);
        ran = name;
        unchecked = true;
        return true;
    };
    auto step = [&](const std::vector<Event>& events) {
        for (const Event& event : events) console.give(event);
        runToWait(game, next, atScreen);
        return console.takeFrame();
    };

    std::vector<std::unique_ptr<Twin>> twins;
    Shown shown;
    auto report = [&](const Twin& twin, const std::string& ours, const std::string& theirs) {
        std::string history;
        for (std::size_t i = 0; i < twin.history.size(); ++i) {
            history += "step " + std::to_string(i + 1) + ":" + eventsText(twin.history[i]) + "\n";
        }
        std::fprintf(stderr,
                     "The snapshot restored:\n%s\nThe events since:\n%sThe game's frame:\n%s"
                     "The restored game's frame:\n%s",
                     twin.given.c_str(), history.c_str(), ours.c_str(), theirs.c_str());
    };
    // Each twin's frames against the game's, and its snapshot against the game's.
    auto compare = [&](const Frame& frame, const std::string& kept) {
        const std::string ours = told(frame, clock.steady());
        for (auto& twin : twins) {
            auto at = [&] {
                return " (restored at a wait of " + twin->waitName + ", step " +
                       std::to_string(twin->steps) + ")";
            };
            const bool fine = failure.empty();
            const Frame theirs = twin->machine->step(twin->pending);
            twin->history.push_back(std::move(twin->pending));
            ++totals.compared;
            const std::string its = told(theirs, twin->clock.steady());
            if (its != ours) {
                expect(false,
                       "a restored game's frame differs: " + firstDifference(ours, its) + at());
            }
            if (*theirs.grid != *frame.grid) expect(false, "a restored game's grid differs" + at());
            if (!frame.over && twin->steps == kTwinSteps) {
                const std::string saved = twin->machine->snapshot();
                if (saved != kept) {
                    expect(false, "a restored game's snapshot differs after the same events: " +
                                      firstDifference(kept, saved) + at());
                }
            }
            if (fine && !failure.empty()) report(*twin, ours, its);
        }
        twins.erase(std::remove_if(
                        twins.begin(), twins.end(),
                        [&](const auto& twin) { return twin->steps >= kTwinSteps || frame.over; }),
                    twins.end());
    };
    // A snapshot of the game restored, started as a front end starts it: at
    // the wait kept, told whole, the picture and the typed line as the game's.
    auto restore = [&](const Frame& frame, const std::string& kept) {
        auto twin = std::make_unique<Twin>();
        setTime(twin->clock, clock);
        twin->waitName = std::string{screenName(game.here)};
        twin->given = options.plantEmpty.empty() ? kept : withEmpty(kept, options.plantEmpty);
        twin->machine = std::make_unique<Machine>(twin->clock, RunOptions{nullptr, twin->given});
        const std::string at = " (restored at a wait of " + twin->waitName + ")";
        const bool fine = failure.empty();
        expect(!twin->machine->refused(), "a snapshot kept is refused" + at);
        expect(twin->machine->snapshot() == twin->given,
               "a snapshot restored saves to other text" + at);
        const Frame started = twin->machine->start();
        Shown theirs;
        theirs.take(started);
        const std::string ours = readingText(console.reading());
        const std::string its =
            started.waits.size() == 1 ? readingText(started.waits.front().reading) : "";
        expect(its == ours,
               "a restored game does not tell its wait whole: " + firstDifference(ours, its) + at);
        expect(*started.grid == *frame.grid && started.mark == frame.mark && started.changed,
               "a restored game does not show the game's picture" + at);
        expect(theirs == shown, "a restored game's typed line differs: \"" + shown.line +
                                    "\" against \"" + theirs.line + "\"" + at);
        expect(started.wait == frame.wait && !started.over &&
                   started.deadline.has_value() == frame.deadline.has_value() &&
                   (!frame.deadline ||
                    *started.deadline - twin->clock.steady() == *frame.deadline - clock.steady()),
               "a restored game waits for another thing or until another time" + at);
        if (fine && !failure.empty()) {
            report(*twin, told(frame, clock.steady()), told(started, twin->clock.steady()));
        }
        ++totals.kept;
        twins.push_back(std::move(twin));
    };

    for (Frame frame = step({});;) {
        shown.take(frame);
        if (!stopped && options.restore) {
            CheckAccount check;
            const std::string kept = keptSnapshot(game, next);
            compare(frame, kept);
            if (!kept.empty()) restore(frame, kept);
        }
        if (frame.over || stopped || !failure.empty()) break;
        const std::vector<Event> events = player.next(frame);
        {
            CheckAccount check;
            for (auto& twin : twins) {
                setTime(twin->clock, clock);
                twin->pending = events;
                ++twin->steps;
            }
        }
        frame = {};
        frame = step(events);
    }
    {
        CheckAccount check;
        twins.clear();
    }
    if (unchecked) checkRan();
    totals.reads += player.reads();
    if (!stopped) ++totals.games;
}

}  // namespace
}  // namespace ruhalo

int main(int argc, char** argv)
{
    using namespace ruhalo;
    Options options;
    bool daysGiven = false;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--restore") == 0) {
            options.restore = true;
        } else if (std::strcmp(argv[i], "--any-screens") == 0) {
            options.everyScreen = false;
        } else if (value && std::strcmp(argv[i], "--plant-empty") == 0) {
            options.restore = true;
            options.plantEmpty = argv[++i];
        } else if (value && std::strcmp(argv[i], "--days") == 0) {
            options.days = std::atol(argv[++i]);
            daysGiven = true;
        } else if (value && std::strcmp(argv[i], "--games") == 0) {
            options.games = std::atol(argv[++i]);
        } else if (value && std::strcmp(argv[i], "--seed") == 0) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        }
    }
    if (options.games > 0 && !daysGiven) options.days = std::numeric_limits<long>::max();
    std::mt19937_64 random{options.seed};
    Totals totals;
    (void)allScreens();
    std::optional<long> liveBetweenGames;
    const auto start = std::chrono::steady_clock::now();
    auto goal = [&] {
        if (options.games > 0) return totals.games < options.games && totals.days < options.days;
        return totals.days < options.days;
    };
    while (goal() && failure.empty()) {
        playGame(random, totals, options);
        // Nothing of a game outlives it.
        if (!liveBetweenGames) liveBetweenGames = liveInAll();
        const long left = liveInAll() - *liveBetweenGames;  // before the message allocates
        expect(left == 0, "a game left memory behind: " + std::to_string(left) + " allocations");
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    std::string never;
    int reached = 0;
    const auto& all = allScreens();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (totals.visits[i] > 0) {
            ++reached;
        } else {
            never += " " + std::string{all[i].name};
        }
    }
    std::printf(
        "soak: seed %llu, %ld whole games, %ld game-days, %ld steps, %ld waits for the "
        "player, %.1f s\n",
        options.seed, totals.games, totals.days, totals.steps, totals.reads, took.count());
    if (options.restore) {
        std::printf("restored: %ld waits kept and restored beside the game, %ld frames compared\n",
                    totals.kept, totals.compared);
    }
    std::printf("most allocations held by a game: %ld\n", mostHeld);
    std::printf("reached %d of %zu screens:", reached, all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (totals.visits[i] > 0) std::printf(" %s", std::string{all[i].name}.c_str());
    }
    std::printf("\nnever reached:%s\n", never.empty() ? " none" : never.c_str());
    if (!failure.empty()) {
        std::printf("FAILED: %s (game %ld, seed %llu)\n", failure.c_str(), totals.games + 1,
                    options.seed);
        return 2;
    }
    return never.empty() || !options.everyScreen ? 0 : 1;
}
