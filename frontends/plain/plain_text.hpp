// The screen as plain lines, written from the reading the game gives with
// each wait: what the screen says and offers, one line a text, and what
// ends the wait. No I/O here: the front end writes what these return.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"
#include "console/reading.hpp"

namespace ruhalo::plain {

// The listener's own requests, lines answered at any wait that never reach
// the game (no menu has them as keys): the current screen again, whole; the
// boss's status; the list of these requests.
constexpr std::string_view kRepeatRequest = "?";
constexpr std::string_view kStatusRequest = "!";
constexpr std::string_view kHelpRequest = "??";

// What ends a key wait and a pause without a time limit (the title's too);
// the prompt's own is its "? ", and a timed pause has none.
constexpr std::string_view kKeyCue = "(Enter) ";

// The front end's own words, in the catalogue's language.
struct Words {
    std::string requests;           // one line naming the requests, after the first menu
    std::vector<std::string> help;  // the requests, one a line (the line ??)
    std::string beepMark;           // a refused key, where no BEL is written
};
Words wordsOf(const Catalogue* catalogue);

// The screen as a stream of lines, written from what the game tells at each
// wait (its announcement): a new screen after one empty line, its texts one
// a line; the rest of a screen as it comes. The prompt and the cue end the
// output with no line end.
class Transcript {
public:
    // `echoTyped`: no terminal echoes the typing where this output goes (a
    // pipe's input, `| tee log`): the line a prompt took is written after it.
    explicit Transcript(bool echoTyped = false, Words words = {})
        : echoTyped_(echoTyped), words_(std::move(words))
    {
    }

    // What to write for a wait (UTF-8, '\n' line ends); `line` is the line
    // the prompt before took, `beeped` a refused key since the last wait.
    std::string atWait(const Announcement& said, Wait wait,
                       const std::optional<std::string>& line = std::nullopt, bool beeped = false);
    // A listener's request answered at the wait in force: the request as
    // typed, then its lines (after an empty line when `fresh`), the wait's mark.
    std::string request(std::string_view typed, const std::vector<SpokenLine>& lines, bool fresh,
                        Wait wait);
    // A refused key where no wait follows: the mark on a line of its own.
    std::string beepMark();
    // What ends the output before the program exits: the open line's end.
    std::string finish();

    // The terminal's echo of Enter ended the output's open line.
    void lineEnded() { midLine_ = false; }
    // The output stands after a prompt or a cue, with no line end yet.
    bool midLine() const { return midLine_; }

private:
    // The open line's end, after the typed line (a request's at any wait).
    std::string close(const std::optional<std::string>& typed, bool request = false);
    std::string mark(Wait wait, bool waits);

    bool echoTyped_;
    Words words_;
    bool wroteAny_ = false;
    bool midLine_ = false;
    bool atPrompt_ = false;  // the open line is the prompt's
    bool requestsNamed_ = false;
};

}  // namespace ruhalo::plain
