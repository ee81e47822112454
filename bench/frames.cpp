/*
 * Plays the game's own screens in memory and returns the grids they present. No key is ever
 * pressed: each timed wait moves the manual clock on at once, so no real time is spent waiting.
 */
#include "bench/frames.hpp"

#include "frontends/headless/headless.hpp"
#include "game/loop.hpp"
#include "game/screens.hpp"

namespace ruhalo::bench {

namespace {

// Keeps every update it is shown.
class RecordingDisplay : public Display {
public:
    void present(const Grid& grid, std::optional<CursorMark>) override { grids.push_back(grid); }
    void beep() override {}
    std::vector<Grid> grids;
};

// Lets every wait time out on the clock until the display holds enough updates,
// then closes the input.
class IdleKeyboard : public Keyboard {
public:
    IdleKeyboard(ManualClock& clock, const RecordingDisplay& display, std::size_t updates)
        : clock_(clock), display_(display), updates_(updates)
    {
    }
    std::optional<KeyPress> nextPress(std::optional<std::chrono::milliseconds> timeout) override
    {
        // A wait without a limit could never time out here, so it closes the input as well.
        if (display_.grids.size() >= updates_ || !timeout) return KeyPress{{}, true};
        clock_.advance(*timeout);
        return std::nullopt;
    }

private:
    ManualClock& clock_;
    const RecordingDisplay& display_;
    std::size_t updates_;
};

std::vector<Grid> record(Next first, std::size_t updates)
{
    RecordingDisplay display;
    ManualClock clock;
    IdleKeyboard keyboard{clock, display, updates};
    Console console{display, keyboard, clock};
    Game game{console, {}};
    console.openScreen();
    NewGame(game.state);
    runScreens(game, first);
    // Screens may present more while they close, so the list is cut to the number asked for; were
    // there fewer, blank grids would fill it up.
    display.grids.resize(updates);
    return display.grids;
}

}  // namespace

std::vector<Grid> titleGrids(int count)
{
    return record(TitleScreen, static_cast<std::size_t>(count));
}

Grid mapGrid()
{
    return record(CityMap, 1).front();
}

}  // namespace ruhalo::bench
