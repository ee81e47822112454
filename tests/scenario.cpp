/*
 * Plays the game in-process from scripted keys, waits and clock readings, and reads back the
 * screen. Calls that add input play on at once until the script runs out or the game ends; only
 * typing ahead and rigging rolls leave their input for later play. The queries settle first too,
 * so they report the state at a wait or at the end.
 */
#include "scenario.hpp"

#include "console/random.hpp"
#include "game/loop.hpp"
#include "ruhalo.hpp"

namespace ruhalo {

Scenario::Scenario(Next first) : next_(first)
{
    keyboard_.setStepping(true);
    console_.openScreen();
    NewGame(game_.state);
    clock_.setTime(12, 34, 56, 78);
}

// Runs the game from wait to wait while the script has what its waits need.
void Scenario::settle()
{
    auto trace = [this](const Game&, Next screen) {
        trace_.emplace_back(screenName(screen));
        return true;
    };
    // Handed over once, before the first screen runs, by whichever call settles first.
    if (!started_) keyboard_.giveAhead(console_);
    started_ = true;
    for (;;) {
        runToWait(game_, next_, trace);
        showFrame(display_, console_.takeFrame());
        if (!next_ || !console_.waiting() || !keyboard_.settle(console_, &display_)) break;
    }
    showFrame(display_, console_.takeFrame());
}

Scenario& Scenario::type(std::string_view text)
{
    keyboard_.type(text);
    settle();
    return *this;
}

Scenario& Scenario::press(std::string keystroke)
{
    keyboard_.press(std::move(keystroke));
    settle();
    return *this;
}

Scenario& Scenario::pressWithoutKeystroke()
{
    return press({});
}

Scenario& Scenario::tap()
{
    keyboard_.tap();
    settle();
    return *this;
}

Scenario& Scenario::typeAhead(std::string_view text)
{
    keyboard_.typeAhead(text);
    return *this;
}

Scenario& Scenario::wait(std::chrono::milliseconds ms)
{
    keyboard_.wait(ms);
    settle();
    return *this;
}

Scenario& Scenario::run()
{
    settle();
    return *this;
}

// Settles first, so the search starts from the random state at the current wait. Each wanted value
// assumes one reseed from the clock and one draw, and the state is carried through both for the
// next search.
Scenario& Scenario::rigRolls(int k, const std::vector<int>& values)
{
    settle();
    std::uint32_t state = console_.randomState();
    // 12:35:00.00, just past the constructor's 12:34:56.78.
    int from = 4530000;
    for (int wanted : values) {
        const int reading = hundredthsForRoll(state, k, wanted, from);
        clock_.then(reading);
        state = nextRandom(reseedFromClock(state, clockSeconds(reading)));
        from = reading + 1;
    }
    return *this;
}

std::string Scenario::row(int n)
{
    settle();
    return display_.row(n);
}

std::string Scenario::text(int n)
{
    std::string line = row(n);
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string Scenario::colors(int n)
{
    settle();
    return display_.colors(n);
}

std::string Scenario::dump()
{
    settle();
    return display_.dump();
}

bool Scenario::ended()
{
    settle();
    return !next_;
}

Console::EndReason Scenario::endReason()
{
    settle();
    return console_.endReason();
}

const std::vector<std::string>& Scenario::trace()
{
    settle();
    return trace_;
}

std::string Scenario::current()
{
    settle();
    return trace_.empty() ? std::string{} : trace_.back();
}

// Tries each hundredth of one day, wrapping at midnight: after 8639999 comes 0. Returns -1 if none
// gives the roll.
int hundredthsForRoll(std::uint32_t state, int k, int wanted, int from)
{
    for (int h = from; h < from + 8640000; ++h) {
        const int reading = h % 8640000;
        if (scaleRoll(nextRandom(reseedFromClock(state, clockSeconds(reading))), k) == wanted) {
            return reading;
        }
    }
    return -1;
}

}  // namespace ruhalo
