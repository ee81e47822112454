// Any text as a snapshot of a game. Text that is refused changes nothing:
// the game it was read into is as it was (its record and its console), and
// a machine handed it starts a new game exactly as a machine handed none,
// frame for frame. Text that is taken saves again to a snapshot that
// restores to the same screen and saves to the same text, a machine handed
// it keeps it as given, and that machine then runs from there, with
// whatever values it gave, to its first wait and on through a closed input
// (the clock let run to each deadline) to its end without a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/headless/headless.hpp"
#include "game/snapshot.hpp"
#include "ruhalo.hpp"
#include "tests/support/headless_game.hpp"

namespace ruhalo {
namespace {

void expect(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "snapshot fuzz: %s\n", what);
    std::abort();
}

// What a frame shows, for comparing two machines' frames.
bool sameFrame(const Frame& a, const Frame& b)
{
    if (*a.grid != *b.grid || a.mark != b.mark || a.changed != b.changed || a.beeps != b.beeps ||
        a.wait != b.wait || a.deadline != b.deadline || a.over != b.over ||
        a.waits.size() != b.waits.size() || a.typed.has_value() != b.typed.has_value()) {
        return false;
    }
    if (a.typed && (a.typed->line != b.typed->line || a.typed->position != b.typed->position)) {
        return false;
    }
    for (std::size_t i = 0; i < a.waits.size(); ++i) {
        const Reading& x = a.waits[i].reading;
        const Reading& y = b.waits[i].reading;
        if (x.texts != y.texts || x.name != y.name || x.fresh != y.fresh ||
            x.cleared != y.cleared || x.wait != y.wait || a.waits[i].said != b.waits[i].said) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace ruhalo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace ruhalo;
    const std::string_view text{reinterpret_cast<const char*>(data), size};

    // A game partway through: a record of its own and a console that has printed.
    HeadlessGame first;
    first.game.state.money = 42;
    first.game.state.choice = "7";
    first.con.openScreen();
    first.con.printLine("ennen");
    first.con.roll(6);
    const std::string before = saveSnapshot(first.game, CityMap);
    const Next screen = restoreSnapshot(first.game, text);

    ManualClock clock;
    Machine machine{clock, {nullptr, text}};
    if (!screen) {
        expect(saveSnapshot(first.game, CityMap) == before, "a refused snapshot changed the game");
        // None at all is no snapshot to refuse: a new game as well.
        expect(machine.refused() == !text.empty(), "a machine took a snapshot the game refused");
        ManualClock freshClock;
        Machine fresh{freshClock};
        expect(sameFrame(machine.start(), fresh.start()),
               "a refused snapshot's machine does not start as a new game");
        expect(machine.snapshot() == fresh.snapshot(),
               "a refused snapshot's machine is not a new game");
        return 0;
    }
    expect(!machine.refused(), "a machine refused a snapshot the game took");
    // A first form's snapshot keeps the record only: the rest is the game's it
    // is read into, so the round trip starts from a fresh one, as a machine's.
    HeadlessGame second;
    expect(restoreSnapshot(second.game, text) == screen, "a snapshot taken once is refused");
    const std::string saved = saveSnapshot(second.game, screen);
    HeadlessGame third;
    expect(restoreSnapshot(third.game, saved) == screen, "a saved snapshot is refused");
    expect(saveSnapshot(third.game, screen) == saved, "a snapshot does not round trip");
    expect(machine.snapshot() == saved, "a machine does not keep the snapshot it was handed");

    // From there to its first wait, then the input closes: the game ends,
    // once the waits before it that run their time have run it.
    Frame frame = machine.start();
    for (int steps = 0; !frame.over; ++steps) {
        expect(steps < 64, "a closed input does not end the game");
        if (frame.deadline) clock.advance(*frame.deadline - clock.steady());
        frame = machine.step(Event::of(Event::Kind::kClosed));
    }
    expect(machine.over() && machine.snapshot().empty(), "an ended game keeps a snapshot");
    return 0;
}
