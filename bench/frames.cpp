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

// Runs the game from `first`, letting every wait time out on the clock
// until the display holds enough updates, or until a wait without a
// deadline: there the input closes.
std::vector<Grid> record(Next first, std::size_t updates)
{
    RecordingDisplay display;
    ManualClock clock;
    Console console{clock};
    Game game{console, {}};
    console.openScreen();
    NewGame(game.state);
    for (Next next = first;;) {
        runToWait(game, next);
        const Frame frame = console.takeFrame();
        showFrame(display, frame);
        if (frame.over || !next) break;
        if (display.grids.size() >= updates || !frame.deadline) {
            console.give(Event::of(Event::Kind::kClosed));
        } else {
            clock.advance(*frame.deadline - clock.steady());
            console.give(Event::of(Event::Kind::kDeadline));
        }
    }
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
