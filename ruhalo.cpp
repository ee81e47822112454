#include "ruhalo.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "game/loop.hpp"
#include "game/snapshot.hpp"

namespace ruhalo {

Next ProgramStart(Game& game)
{
    Console& con = game.console;
    con.openScreen();
    con.clearScreen();
    NewGame(game.state);
    return TitleScreen;
}

namespace {

// The points a game comes back to. A screen's start is one once the screen
// waits for the player (at a prompt, for a key, in a pause without a limit)
// having drawn nothing at random since it began: run again from there, it
// shows the same and its outcome is the same. So the day's news is kept once
// it is drawn, and a reload during it brings back that day, not a new draw;
// the draw itself, the title and the ends are not points to come back to.
class Keeper : public Display {
public:
    Keeper(Display& shown, const Keep& keep) : shown_(shown), keep_(keep) {}

    void present(const Grid& grid, std::optional<CursorMark> mark) override
    {
        shown_.present(grid, mark);
    }
    void beep() override { shown_.beep(); }
    void editing(std::string_view line, std::size_t position) override
    {
        shown_.editing(line, position);
    }
    void waiting(const Reading& reading) override
    {
        const Wait what = reading.wait;
        const bool forPlayer = what == Wait::kLine || what == Wait::kKey || what == Wait::kPause;
        if (forPlayer && !pending_.empty() && console_->rolls() == rollsAtStart_) {
            keep_(pending_);
        }
        pending_.clear();
        shown_.waiting(reading);
    }

    void screenBegins(const Game& game, Next screen)
    {
        console_ = &game.console;
        pending_.clear();
        if (!keep_) return;
        if (screen == FarewellScreen || screen == GameOverScreen) {
            keep_({});
            return;
        }
        pending_ = saveSnapshot(game, screen);
        rollsAtStart_ = game.console.rolls();
    }

private:
    Display& shown_;
    const Keep& keep_;
    const Console* console_ = nullptr;
    std::string pending_;
    std::uint64_t rollsAtStart_ = 0;
};

}  // namespace

int runRuhalo(Display& display, Keyboard& keyboard, Clock& clock, const RunOptions& options)
{
    Keeper keeper{display, options.keep};
    Console console{keeper, keyboard, clock};
    console.setCatalogue(options.catalogue);
    Game game{console, {}};
    Next first = ProgramStart;
    if (!options.snapshot.empty()) {
        if (Next saved = restoreSnapshot(game, options.snapshot)) {
            first = saved;
        } else if (options.keep) {
            options.keep({});  // refused: a new game, and nothing of it kept
        }
    }
    runScreens(game, first, [&keeper](const Game& g, Next screen) {
        keeper.screenBegins(g, screen);
        return true;
    });
    return 0;
}

}  // namespace ruhalo
