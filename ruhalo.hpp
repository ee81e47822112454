// The program's entry: the game as a machine that a front end drives. The
// front end brings events (a key, a tap, a typed line, a deadline reached,
// the input gone) and shows each frame the machine answers with; the machine
// never waits. Its loop, in any front end:
//
//     ruhalo::Machine game{clock, {.catalogue = ...}};
//     for (ruhalo::Frame f = game.start(); !f.over; ) {
//         ruhalo::showFrame(display, f);
//         f = game.step(nextEvents(f.deadline));   // poll(), SDL_WaitEventTimeout, a handler
//     }
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"
#include "console/events.hpp"
#include "console/ports.hpp"

namespace ruhalo {

struct Game;

// A snapshot as a front end keeps it (Machine::snapshot) and hands it back
// (RunOptions::snapshot): at most kSnapshotLimit bytes, each a printable
// ASCII character or a line's end. The machine refuses anything else unread.
// (The limit: every line typed at a menu at its longest, each of its bytes
// escaped, with room to spare.)
constexpr std::size_t kSnapshotLimit = 8192;
constexpr bool isSnapshotByte(char c)
{
    return c == '\n' || (c >= 0x20 && c <= 0x7e);
}

struct RunOptions {
    const Catalogue* catalogue = nullptr;  // the game's language; none is Finnish
    // Where the game starts: a snapshot this program made; empty, or not a
    // snapshot of a game (damaged, too long, from another build): a new game.
    std::string_view snapshot{};
    // How a menu come back is told (`brief`: without its choices).
    TellerOptions telling{};
};

class Machine {
public:
    explicit Machine(Clock& clock, const RunOptions& options = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Runs the game to its first wait.
    Frame start();
    // The events, in the order they came, then the game up to its next wait
    // (the clock is read too: a deadline passed is a deadline reached).
    Frame step(const std::vector<Event>& events);
    Frame step(const Event& event);
    // An event already there: the next step takes it with its own, first.
    void give(Event event);
    // The events given and not yet taken by a wait (a plain front end hands
    // a pipe's next line over only once the last is taken).
    std::size_t untaken() const;

    // The screen at the wait in force told whole again, and what it says (a
    // listener's requests; neither reaches the game).
    Announcement again();
    const Reading& reading() const;
    // The boss's status, one line a field in the map's own labels (a
    // listener's request at any wait).
    std::vector<SpokenLine> status() const;

    // The whole game at the wait it is in (printable ASCII lines), to start
    // a machine there again; empty once the game is over or shows its last
    // screen (the farewell, the game over).
    std::string snapshot() const;
    // The snapshot handed over was refused (a new game began in its place).
    bool refused() const;
    bool over() const;
    // For the tests and the soak: the game itself.
    const Game& game() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Shows a frame on a display: each wait's reading and announcement, the
// beeps, the typed line, then the picture if it changed.
void showFrame(Display& display, const Frame& frame);

// A whole run on a display, with the events from `next` (called with the
// frame, it returns the events that came, waiting for them as the frame
// says); returns the exit status (0 on every end).
template <typename NextEvents>
int runMachine(Machine& machine, Display& display, NextEvents&& next)
{
    for (Frame frame = machine.start();;) {
        showFrame(display, frame);
        if (frame.over) return 0;
        frame = machine.step(next(frame));
    }
}

// The same for a front end whose keyboard hands over one press at a time,
// waiting for it at most a timeout (none: without limit): the terminal and
// the window. Each step takes the press that came and those already there
// behind it (at most a queue's worth), or the deadline reached.
template <typename NextPress>
int runOnPresses(Machine& machine, Display& display, Clock& clock, NextPress&& nextPress)
{
    return runMachine(machine, display, [&](const Frame& frame) {
        std::optional<std::chrono::milliseconds> timeout;
        if (frame.deadline) {
            timeout = std::max(*frame.deadline - clock.steady(), std::chrono::milliseconds{0});
        }
        std::vector<Event> events;
        for (std::optional<KeyPress> press = nextPress(timeout); press;
             press = nextPress(std::chrono::milliseconds{0})) {
            events.push_back(eventOf(*press));
            if (press->closed || events.size() >= kPressesAStep) break;
        }
        if (events.empty()) events.push_back(Event::of(Event::Kind::kDeadline));
        return events;
    });
}

}  // namespace ruhalo
