// What a front end brings the game and what the game leaves it after each
// step: the events in, the frame out. The game never waits: it runs until it
// needs an event it does not have, and says in the frame what that is.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/ports.hpp"
#include "console/reading.hpp"

namespace ruhalo {

struct Event {
    enum class Kind {
        kKey,       // one keystroke (`text`: one character, or 0 and a scan code)
        kPress,     // a press that yields no keystroke (Shift alone): it still ends a pause
        kTap,       // a tap on a touch screen: a key where any key will do
        kLine,      // a whole typed line (`text`: its keystrokes, without Enter)
        kDeadline,  // the frame's deadline has come (any step looks at the clock)
        kClosed,    // the input has gone away: the game ends
    };
    Kind kind = Kind::kDeadline;
    std::string text;
    // A line some of whose keys were refused before it came (a character code
    // page 437 lacks, a key that is no key): the game beeps once for it.
    bool refused = false;

    static Event key(std::string keystroke) { return {Kind::kKey, std::move(keystroke), false}; }
    static Event line(std::string keystrokes, bool refused = false)
    {
        return {Kind::kLine, std::move(keystrokes), refused};
    }
    static Event of(Kind kind) { return {kind, {}, false}; }
};

// A front end's key press as the game takes it.
inline Event eventOf(const KeyPress& press)
{
    if (press.closed) return Event::of(Event::Kind::kClosed);
    if (press.tap) return Event::of(Event::Kind::kTap);
    if (press.keystroke.empty()) return Event::of(Event::Kind::kPress);
    return Event::key(press.keystroke);
}

// The most key presses one step takes from a front end: the rest wait in
// the front end's own buffer for the next.
constexpr std::size_t kPressesAStep = 4096;

// One wait the game began during a step: what the screen said there and
// what is new in it to tell.
struct Told {
    Reading reading;
    Announcement said;
    int beepsBefore = 0;  // of the frame's beeps, those before this wait began
    // The line the prompt before this wait took, as its editor ended it
    // (UTF-8): what reached the game, for a transcript that writes it.
    std::optional<std::string> line;
};

// What one step leaves for the front end.
struct Frame {
    const Grid* grid = nullptr;
    std::optional<CursorMark> mark;  // the prompt's cursor, if one shows
    bool changed = false;            // the grid or the mark since the frame before
    int beeps = 0;
    // The line being typed at the prompt (UTF-8) and its editing position in
    // characters, when either changed: an empty line at 0 once the prompt ends.
    struct Typed {
        std::string line;
        std::size_t position = 0;
    };
    std::optional<Typed> typed;
    // Every wait begun during the step, oldest first: the last is the one in
    // force (a wait a key already queued ends at once still comes here).
    std::vector<Told> waits;
    // What the game waits for now, and until when (the steady clock's time)
    // for the title's next frame, the one-second pause and the break's delay.
    Wait wait = Wait::kFrame;
    std::optional<std::chrono::milliseconds> deadline;
    bool over = false;  // the game has ended: no event changes anything
};

}  // namespace ruhalo
