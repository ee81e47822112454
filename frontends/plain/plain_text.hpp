// The screen as plain lines, written from the reading the game gives with
// each wait: what the screen says and offers, one line a text, and what
// ends the wait. No I/O here: the front end writes what these return.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/reading.hpp"

namespace ruhalo::plain {

// The line that asks for the current screen again, whole, at any wait. The
// game gives it no meaning: no menu has it as a key.
constexpr std::string_view kRepeatRequest = "?";

// What ends a key wait and a pause without a time limit (the title's too);
// the prompt's own is its "? ", and a timed pause has none.
constexpr std::string_view kKeyCue = "(Enter) ";

// The screen as a stream of lines. At each wait it returns what to write
// (UTF-8, '\n' line ends): a new screen after one empty line, its texts one
// a line; a screen the game added to, only what it added; a menu that comes
// back as it was last written, one line that names it and the status fields
// that changed (a menu with nothing to name it, whole). The prompt and the cue end the output with
// no line end.
class Transcript {
public:
    // `echoElsewhere`: the player's typing is echoed by a terminal that is
    // not where this output goes (`| tee log`): the line end that closes a
    // prompt or a cue also parts the screens, with no empty line.
    // `marks`: the prompt and the cues are written (a page's announcements
    // leave them to the page's own field).
    explicit Transcript(bool echoElsewhere = false, bool marks = true)
        : echoElsewhere_(echoElsewhere), marks_(marks)
    {
    }

    std::string atWait(const Reading& reading);
    // The current screen once more, whole (the repeat request).
    std::string again(const Reading& reading);
    // What ends the output before the program exits: the open line's end.
    std::string finish();

    // The terminal's echo of Enter ended the output's open line.
    void lineEnded() { midLine_ = false; }
    // The output stands after a prompt or a cue, with no line end yet.
    bool midLine() const { return midLine_; }

private:
    std::string write(const Reading& reading, std::string_view lines, bool block);

    // Each menu's status values as last written, by the menu's texts (the
    // game has a few dozen menus: a list is enough).
    struct Menu {
        std::string identity;
        std::vector<std::string> values;
        bool written = false;
    };
    std::vector<Menu>::iterator menu(const Reading& reading);
    std::vector<Menu> menus_;
    bool echoElsewhere_;
    bool marks_;
    bool wroteAny_ = false;
    bool midLine_ = false;
    std::optional<Wait> lastWait_;
};

}  // namespace ruhalo::plain
