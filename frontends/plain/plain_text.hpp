// The screen as plain lines, written from the reading the game gives with
// each wait: what the screen says and offers, one line a text, and what
// ends the wait. No I/O here: the front end writes what these return.
#pragma once

#include <string>
#include <string_view>

#include "console/reading.hpp"

namespace ruhalo::plain {

// The line that asks for the current screen again, whole, at any wait. The
// game gives it no meaning: no menu has it as a key.
constexpr std::string_view kRepeatRequest = "?";

// What ends a key wait and a pause without a time limit (the title's too);
// the prompt's own is its "? ", and a timed pause has none.
constexpr std::string_view kKeyCue = "(Enter) ";

// The screen as a stream of lines, written from what the game tells at each
// wait (its announcement): a new screen after one empty line, its texts one
// a line; the rest of a screen as it comes. The prompt and the cue end the
// output with no line end.
class Transcript {
public:
    // `echoElsewhere`: the player's typing is echoed by a terminal that is
    // not where this output goes (`| tee log`): the line end that closes a
    // prompt or a cue also parts the screens, with no empty line.
    explicit Transcript(bool echoElsewhere = false) : echoElsewhere_(echoElsewhere) {}

    // What to write for a wait (UTF-8, '\n' line ends).
    std::string atWait(const Announcement& said, Wait wait);
    // What ends the output before the program exits: the open line's end.
    std::string finish();

    // The terminal's echo of Enter ended the output's open line.
    void lineEnded() { midLine_ = false; }
    // The output stands after a prompt or a cue, with no line end yet.
    bool midLine() const { return midLine_; }

private:
    bool echoElsewhere_;
    bool wroteAny_ = false;
    bool midLine_ = false;
};

}  // namespace ruhalo::plain
