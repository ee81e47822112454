// A test scenario: the game on the headless front end with a fixed clock,
// keys in, screen rows out. Each call that adds keys returns once the game
// waits for more with the script used up, or has ended.
#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "frontends/headless/headless.hpp"
#include "game/screens.hpp"

namespace ruhalo {

class Scenario {
public:
    // Starts at `first` with a new game's values on an opened screen; the game
    // runs from the first call that types or looks.
    explicit Scenario(Next first = CityMap);
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    GameState& state() { return game_.state; }
    Console& console() { return console_; }
    ManualClock& clock() { return clock_; }
    HeadlessDisplay& display() { return display_; }
    ScriptedKeyboard& keyboard() { return keyboard_; }

    // Each character is one key press made while the game waits.
    Scenario& type(std::string_view text);
    Scenario& press(std::string keystroke);      // one keystroke, e.g. key::extended(key::kUp)
    Scenario& pressWithoutKeystroke();           // Shift alone
    Scenario& tap();                             // a tap on a touch screen
    Scenario& typeAhead(std::string_view text);  // already there for any poll
    Scenario& wait(std::chrono::milliseconds ms);
    Scenario& run();  // no new keys: lets the game reach its next wait

    // Queues clock readings so that the next rolls of k give these values, from
    // the random state the game holds now.
    Scenario& rigRolls(int k, const std::vector<int>& values);

    std::string row(int n);   // all 80 cells, trailing blanks kept
    std::string text(int n);  // the row without its trailing blanks
    std::string colors(int n);
    std::string dump();
    bool ended();
    Console::EndReason endReason();
    // The screens entered so far, by name, in order.
    const std::vector<std::string>& trace();
    std::string current();  // the screen the game is in now

private:
    void settle();

    HeadlessDisplay display_;
    ManualClock clock_;
    ScriptedKeyboard keyboard_{clock_};
    Console console_{clock_};
    Game game_{console_, {}};
    Next next_;
    std::vector<std::string> trace_;
    bool started_ = false;
};

// A clock reading (hundredths since midnight) at which a roll of k from this
// random state gives `wanted`; searched from `from` on.
int hundredthsForRoll(std::uint32_t state, int k, int wanted, int from = 4530000);

}  // namespace ruhalo
