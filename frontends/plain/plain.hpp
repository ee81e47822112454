// The game as a stream of plain lines, for screen readers, braille displays,
// dumb terminals, editors' shell buffers, pipes and scripts: one object is the
// display and the keyboard. At each wait it writes what is new on the screen;
// it reads whole lines, edited by the terminal's own line discipline, and
// hands them to the game as the wait needs them:
//   - a prompt: the line's characters, then Enter. The editing keys typed
//     inside the line (the arrows, Home, End, Del, Ins, the word moves) are
//     the game's own: the line is what its line editor makes of them, and no
//     more of it is kept than the prompt takes;
//   - a key wait or the title: Enter, the rest of the line unused;
//   - a pause without a time limit: ended by the next line (on a terminal, a
//     line typed after the pause began), which stays queued for the next wait;
//   - the one-second pause: it runs its time.
// Ctrl+C (SIGINT) is the game's Ctrl+C, queued like a line. The end of the
// input, or an output that has gone away, ends the game. On a terminal, lines
// typed before the title and the unfinished line typed during a pause are
// thrown away.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/catalogue.hpp"
#include "console/line_edit.hpp"
#include "console/ports.hpp"
#include "frontends/plain/charset.hpp"
#include "frontends/plain/plain_text.hpp"
#include "frontends/terminal/key_decoder.hpp"

namespace ruhalo::plain {

class PlainFrontEnd : public Display, public Keyboard {
public:
    // `interrupts` becomes readable, one byte for each Ctrl+C; -1 for none.
    // Without `bell`, beeps are not written (Emacs' shell shows BEL as ^G).
    PlainFrontEnd(int in, int out, int interrupts, Charset charset, bool bell = true);

    void present(const Grid& grid, std::optional<CursorMark> mark) override;
    void beep() override;
    void waiting(const Reading& reading) override;
    // Ends the output's open line, before the program exits.
    void finish();
    std::optional<KeyPress> nextPress(std::optional<std::chrono::milliseconds> timeout) override;

    // The errno of a write that failed other than for a reader gone away
    // (EPIPE), and of a read that failed; 0 for none.
    int writeError() const { return writeError_; }
    int readError() const { return readError_; }

private:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    struct Item {
        bool interrupt = false;
        std::string line;   // as the game's line editor makes it, code page 437 codes
        bool blank = true;  // nothing but its line end was typed (CRs aside)
        bool beep = false;  // a key in it was refused: a character beyond 255, an unknown key
    };

    void write(std::string_view bytes);
    bool canRead() const;
    void poll(int timeoutMs);  // one wait on the input and the interrupts
    void readInput();
    void type(std::string_view bytes);  // a piece of the line being typed
    void typeText(std::string_view text);
    void takeKeys();  // the decoder's events into the line
    void endLine();
    void dropTyped();  // on a terminal: the lines and the unfinished line typed so far
    void drain();      // takes in whatever is there, without blocking
    template <typename Ready>
    void waitFor(Ready ready, Deadline deadline);
    void idleUntil(Deadline deadline);
    Item take();  // the oldest line
    // A repeat request at `index` is answered with the whole screen and taken away.
    bool repeated(std::size_t index, bool echoed);

    int in_;
    int out_;
    int interrupts_;
    Charset charset_;
    bool bell_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    bool echoEndsLine_;  // the terminal's echo of Enter ends the prompt's line

    Transcript transcript_;
    Reading reading_;  // what the screen said at the current wait
    bool beeped_ = false;
    bool outputClosed_ = false;
    int writeError_ = 0;
    int readError_ = 0;

    std::deque<Item> items_;
    // The line still being typed: its keys decoded and edited as they come.
    term::KeyDecoder decoder_;
    std::vector<term::KeyEvent> events_;
    LineEdit typing_;
    Item typed_;
    bool typingStarted_ = false;  // a byte of it has come
    bool titleShown_ = false;
    bool eof_ = false;
    std::deque<std::string> keys_;  // the rest of a line being given to the prompt
    std::optional<Wait> wait_;
    bool satisfied_ = false;  // the wait has had what it takes
    std::size_t pauseMark_ = 0;
    // Lines that were there when the wait's output was written: a terminal
    // echoed them before it, not after the prompt.
    std::size_t ahead_ = 0;
};

struct PlainOptions {
    bool bell = true;  // beeps written as BEL
};

// A whole run on standard input and output in the locale's character set;
// returns the exit status: 0, or 1 after a write or read error, which it
// reports on standard error. No catalogue is the Finnish game.
int runPlain(const Catalogue* catalogue, PlainOptions options = {});

}  // namespace ruhalo::plain
