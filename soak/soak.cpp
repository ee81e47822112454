// The whole-game soak: a seeded random player on the headless console plays
// game after game, from the title to a quit, a shooting, a Ctrl+C or a closed
// input, each with a fresh console and game. After every screen and step it
// checks the game's record, the grid and the memory held (money and henchmen
// whole and never below 0, every flag 0 or 100, day at least 1 and never
// falling, the dogs' hit points 60, 40, 20 or 0, incomeSources never falling,
// mafiosoRating never falling except to 30 by a successful heist, no screen
// taking more than a bounded number of steps, the allocations a game holds
// bounded). The player types menu keys, stray and long lines, quoted lines,
// the hidden entries, keys during pauses, Ctrl+C, quits and new games. At the
// end it lists the screens it reached and the ones it never reached, and
// fails when one was never reached.
//
//   ruhalo_soak [--days N] [--seed S]      (defaults: 3000 game-days, seed 1)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "frontends/headless/headless.hpp"
#include "game/screens.hpp"

// Every allocation of the program is counted: the memory held must stay steady.
namespace {
std::atomic<long> liveAllocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc{};
    ++liveAllocations;
    return p;
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    if (!p) return;
    --liveAllocations;
    std::free(p);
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

// A screen that reads this many times from the keyboard, or a run of this
// many screens that never read it, is stuck.
constexpr long kMostReadsPerScreen = 20000;
constexpr int kMostScreensWithoutReading = 64;
// What one game may hold: its record's texts, the console's queue and the like.
constexpr long kMostLiveInGame = 400;
constexpr std::size_t kMostQueued = 600;

std::string failure;
long mostHeld = 0;  // the most allocations one game held at once

void expect(bool ok, const std::string& what)
{
    if (!ok && failure.empty()) failure = what;
}

// The player: it answers every read of the keyboard with keys it makes up
// from a seeded generator, as a person might type them, and lets the time of
// day and the steady clock run on.
class Player : public Keyboard {
public:
    Player(std::mt19937_64& random, ManualClock& clock, const Console*& console)
        : random_(random), clock_(clock), console_(console)
    {
        // Each game its own temper: how often it quits, cheats, wanders.
        quitting_ = pick({0.0003, 0.003, 0.03});
        cheating_ = pick({0.05, 0.2, 0.4, 0.6});
        breaking_ = pick({0.0, 0.0, 0.001});
        hangUp_ = pick({0.0, 0.0, 0.0002});
    }

    void enterScreen(std::string_view name)
    {
        screen_ = name;
        readsHere_ = 0;
    }
    long readsHere() const { return readsHere_; }
    long reads() const { return reads_; }

    std::optional<KeyPress> nextPress(std::optional<std::chrono::milliseconds> timeout) override
    {
        ++reads_;
        if (++readsHere_ > kMostReadsPerScreen) {
            expect(false, std::string{screen_} + " read the keyboard more than " +
                              std::to_string(kMostReadsPerScreen) + " times");
            return KeyPress{{}, true};
        }
        if (timeout && timeout->count() == 0) {
            // A poll sees only what was typed ahead.
            if (!pending_.empty() && pending_.front().ahead) return take();
            return std::nullopt;
        }
        if (timeout) {
            // A timed wait (the title's frames, the dog fight's pause): mostly it runs out.
            if (pending_.empty() && chance(0.04)) makeKeys();
            if (pending_.empty()) {
                pass(*timeout);
                return std::nullopt;
            }
            pass(std::chrono::milliseconds{between(0, int(timeout->count()))});
            return take();
        }
        if (chance(hangUp_)) return KeyPress{{}, true};
        if (pending_.empty()) makeKeys();
        return take();
    }

private:
    struct Key {
        std::string keystroke;
        bool ahead = false;  // there already for a poll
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

    KeyPress take()
    {
        KeyPress press{std::move(pending_.front().keystroke), false};
        pending_.pop_front();
        pass(std::chrono::milliseconds{between(20, 400)});
        return press;
    }

    void add(std::string_view text, bool ahead = false)
    {
        for (char c : text) pending_.push_back({std::string(1, c), ahead});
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

    // The keys for the read at hand: a line at a prompt, a key at a wait or pause.
    void makeKeys()
    {
        if (!console_ || !console_->cursorMark()) {
            makeKey();
            return;
        }
        const bool ahead = chance(0.1);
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
            pending_.push_back({std::string{'\0', 75}, ahead});  // Left
            pending_.push_back({std::string{'\0', 79}, ahead});  // End
        } else if (form == 6) {
            add(strayText(1, 5), ahead);
            add(std::string(1, '\x1b'), ahead);  // Esc clears it
            add(choice, ahead);
        } else if (form == 7) {
            add(choice, ahead);
            pending_.push_back({std::string{'\0', static_cast<char>(between(0, 255))}, ahead});
        } else {
            add(choice, ahead);
        }
        if (chance(breaking_)) {
            add("\x03", ahead);  // Ctrl+C: the end of this game
            return;
        }
        add("\r", ahead);
    }

    void makeKey()
    {
        const int kind = between(0, 19);
        if (kind < 10) {
            add(" ");
        } else if (kind < 12) {
            add("\r");
        } else if (kind < 14) {
            pending_.push_back({"", false});  // Shift alone: ends a pause, not a key wait
            add(" ");
        } else if (kind < 16) {
            add(std::string(1, static_cast<char>('0' + between(0, 9))));  // stays for the prompt
        } else if (kind < 18) {
            pending_.push_back({std::string{'\0', static_cast<char>(between(0, 255))}, false});
        } else {
            add(strayText(1, 3));
        }
    }

    std::mt19937_64& random_;
    ManualClock& clock_;
    const Console*& console_;
    std::deque<Key> pending_;
    std::string_view screen_;
    long readsHere_ = 0;
    long reads_ = 0;
    int hundredths_ = 0;
    double quitting_ = 0;
    double cheating_ = 0;
    double breaking_ = 0;
    double hangUp_ = 0;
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
    for (float f : {s.tobaccoShare, s.ownsParlour, s.donJailed, s.pizzeriaPays, s.barPays,
                    s.noodlesPay, s.ownsDog}) {
        expect(flag(f), "a flag not 0 or 100" + at);
    }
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
    for (const std::string* text :
         {&s.choice, &s.bankChoice, &s.clubChoice, &s.hireChoice, &s.pizzeriaChoice, &s.barChoice,
          &s.noodleChoice, &s.policeChoice, &s.hotelChoice, &s.fightChoice}) {
        expect(text->size() <= 255 * 3, "a typed line longer than 255 characters" + at);
    }
    expect(con.row() >= 1 && con.row() <= kRows && con.col() >= 1 && con.col() <= kCols + 1,
           "the cursor left the grid" + at);
    for (const Cell& cell : con.grid()[kRows - 1]) {
        expect(cell.glyph == ' ', "row 30 written" + at);
    }
    expect(con.queued() <= kMostQueued, "the key queue grows" + at);
}

struct Totals {
    long games = 0;
    long days = 0;
    long steps = 0;
    long reads = 0;
    std::vector<long> visits = std::vector<long>(allScreens().size(), 0);
};

// One run of the program: a fresh console and game until the program ends.
void playGame(std::mt19937_64& random, Totals& totals, long dayGoal)
{
    HeadlessDisplay display;
    ManualClock clock;
    clock.setHundredths(int(random() % 8'640'000));
    const Console* watched = nullptr;
    Player player{random, clock, watched};
    Console console{display, player, clock};
    watched = &console;
    Game game{console, {}};

    GameState was = game.state;
    const long liveAtStart = liveAllocations;
    int withoutReading = 0;
    for (Next screen = ProgramStart; screen && !console.ended() && failure.empty();) {
        const std::string_view name = screenName(screen);
        const auto& all = allScreens();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].screen == screen) ++totals.visits[i];
        }
        if (name == "AdvanceDay") ++totals.days;
        player.enterScreen(name);
        screen = screen(game);
        ++totals.steps;
        checkStep(name, was, game.state, console);
        withoutReading = player.readsHere() == 0 ? withoutReading + 1 : 0;
        expect(withoutReading <= kMostScreensWithoutReading,
               std::string{name} + " ends a run of screens that never read the keyboard");
        const long held = liveAllocations - liveAtStart;
        mostHeld = std::max(mostHeld, held);
        expect(held <= kMostLiveInGame, "the memory held grows, at " + std::string{name});
        was = game.state;
        if (totals.days >= dayGoal) break;
    }
    totals.reads += player.reads();
    ++totals.games;
}

}  // namespace
}  // namespace ruhalo

int main(int argc, char** argv)
{
    using namespace ruhalo;
    long days = 3000;
    unsigned long long seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--days") == 0) days = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[i + 1], nullptr, 10);
    }
    std::mt19937_64 random{seed};
    Totals totals;
    (void)allScreens();
    std::optional<long> liveBetweenGames;
    const auto start = std::chrono::steady_clock::now();
    while (totals.days < days && failure.empty()) {
        playGame(random, totals, days);
        // Nothing of a game outlives it.
        if (!liveBetweenGames) liveBetweenGames = liveAllocations.load();
        const long left = liveAllocations - *liveBetweenGames;  // before the message allocates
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
    std::printf("soak: seed %llu, %ld games, %ld game-days, %ld steps, %ld key reads, %.1f s\n",
                seed, totals.games, totals.days, totals.steps, totals.reads, took.count());
    std::printf("most allocations held by a game: %ld\n", mostHeld);
    std::printf("reached %d of %zu screens:", reached, all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (totals.visits[i] > 0) std::printf(" %s", std::string{all[i].name}.c_str());
    }
    std::printf("\nnever reached:%s\n", never.empty() ? " none" : never.c_str());
    if (!failure.empty()) {
        std::printf("FAILED: %s (game %ld, seed %llu)\n", failure.c_str(), totals.games, seed);
        return 2;
    }
    return never.empty() ? 0 : 1;
}
