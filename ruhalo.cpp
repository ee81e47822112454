/*
 * Drives the game from one wait to the next for a front end. Events are queued in the console,
 * runToWait runs the screens on from the one kept in Impl, and takeFrame hands back what there is
 * to show. A run opens with start(), goes on with step() until over, and showFrame plays each
 * frame on a display.
 */
#include "ruhalo.hpp"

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

// The console is declared before the game because the game is initialized from it, and members are
// built in declaration order.
struct Machine::Impl {
    explicit Impl(Clock& clock) : console(clock) {}
    Console console;
    Game game{console, {}};
    Next next = ProgramStart;
    bool refused = false;
};

Machine::Machine(Clock& clock, const RunOptions& options) : impl_(std::make_unique<Impl>(clock))
{
    impl_->console.setCatalogue(options.catalogue);
    impl_->console.setTelling(options.telling);
    if (!options.snapshot.empty()) {
        // A null result means the snapshot was not accepted, so `next` stays at ProgramStart.
        if (Next saved = restoreSnapshot(impl_->game, options.snapshot)) {
            impl_->next = saved;
        } else {
            impl_->refused = true;  // a new game, and nothing of the old
        }
    }
}

Machine::~Machine() = default;

Frame Machine::start()
{
    // A game kept at a wait comes back with that wait told whole.
    const bool kept = impl_->console.waiting();
    // `kept` is read before this run, since a new game may be waiting after it too.
    runToWait(impl_->game, impl_->next);
    if (kept) impl_->console.retell();
    return impl_->console.takeFrame();
}

Frame Machine::step(const std::vector<Event>& events)
{
    for (const Event& event : events) impl_->console.give(event);
    runToWait(impl_->game, impl_->next);
    return impl_->console.takeFrame();
}

Frame Machine::step(const Event& event)
{
    return step(std::vector<Event>{event});
}

void Machine::give(Event event)
{
    impl_->console.give(std::move(event));
}

std::size_t Machine::untaken() const
{
    return impl_->console.untaken();
}

std::string Machine::snapshot() const
{
    return keptSnapshot(impl_->game, impl_->next);
}

Announcement Machine::again()
{
    return impl_->console.tellAgain();
}

const Reading& Machine::reading() const
{
    return impl_->console.reading();
}

std::vector<SpokenLine> Machine::status() const
{
    return statusLines(impl_->game);
}

bool Machine::refused() const
{
    return impl_->refused;
}

bool Machine::over() const
{
    return !impl_->next || impl_->console.ended();
}

const Game& Machine::game() const
{
    return impl_->game;
}

void showFrame(Display& display, const Frame& frame)
{
    // With 3 beeps and one wait whose beepsBefore is 2, two sound before that wait is told and the
    // remaining one after it.
    int beeps = frame.beeps;
    for (const Told& told : frame.waits) {
        for (int i = 0; i < told.beepsBefore; ++i) display.beep();
        beeps -= told.beepsBefore;
        display.waiting(told.reading, told.said);
    }
    for (int i = 0; i < beeps; ++i) display.beep();
    if (frame.typed) display.editing(frame.typed->line, frame.typed->position);
    if (frame.changed) display.present(*frame.grid, frame.mark);
}

}  // namespace ruhalo
