// The game as a stream of plain lines, for screen readers, braille displays,
// dumb terminals, editors' shell buffers, pipes and scripts. At each wait it
// writes what the game tells; it reads whole lines, edited by the terminal's
// own line discipline, and hands each to the game as a line, its editing
// keys (the arrows, Home, End, Del, Ins, the word moves) decoded: what the
// line means at each wait is the game's (its keys and Enter at a prompt,
// Enter at a key wait, the end of a pause, nothing in the one-second pause).
// A terminal's lines go to the game as they are typed; a pipe's one at a
// time, once the game has taken the one before.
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
#include "console/ports.hpp"
#include "frontends/keys/key_decoder.hpp"
#include "frontends/plain/charset.hpp"
#include "frontends/plain/plain_text.hpp"
#include "ruhalo.hpp"

namespace ruhalo::plain {

class PlainFrontEnd : public Display {
public:
    // How a refused key is heard: a BEL; a short visible mark (Emacs' shell
    // buffer shows a BEL as ^G and rings nothing); or not at all.
    enum class Beep { kBell, kMark, kNone };
    // `interrupts` becomes readable, one byte for each Ctrl+C; -1 for none.
    // `catalogue`: the language of the front end's own words.
    PlainFrontEnd(int in, int out, int interrupts, Charset charset, Beep beep = Beep::kBell,
                  const Catalogue* catalogue = nullptr);

    // The whole game: its frames written, its events read, until it ends.
    int run(Machine& machine);

    void present(const Grid& grid, std::optional<CursorMark> mark) override;
    void beep() override;
    void waiting(const Reading& reading, const Announcement& said) override;
    // A wait told, with the line the prompt before it took.
    void told(const Told& told);
    // Ends the output's open line, before the program exits.
    void finish();

    // The errno of a write that failed other than for a reader gone away
    // (EPIPE), and of a read that failed; 0 for none.
    int writeError() const { return writeError_; }
    int readError() const { return readError_; }

private:
    struct Item {
        bool interrupt = false;
        std::string keys;      // the keystrokes typed in the line (code page 437 codes)
        bool refused = false;  // a key in it was refused: one beyond the most kept, an unknown key
    };

    // The events for the game's next step, waiting for them as the frame says.
    std::vector<Event> next(Machine& machine, const Frame& frame);
    void write(std::string_view bytes);
    bool canRead() const;
    void poll(int timeoutMs);  // one wait on the input and the interrupts
    void readInput();
    void type(std::string_view bytes);  // a piece of the line being typed
    void typeText(std::string_view text);
    void takeKeys();  // the decoder's events into the line
    void endLine();
    void dropTyped();  // on a terminal: the unfinished line typed so far
    void drain();      // takes in whatever is there, without blocking
    Item take();       // the oldest line
    // The listener's requests, answered here if the next line is one.
    bool requested(Machine& machine);
    void show(const Frame& frame);

    int in_;
    int out_;
    const Catalogue* catalogue_;
    int interrupts_;
    Charset charset_;
    Beep beepAs_;
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    bool echoEndsLine_;  // the terminal's echo of Enter ends the prompt's line

    Transcript transcript_;
    bool beeped_ = false;
    bool markDue_ = false;  // a refused key's mark, written with the next wait
    bool outputClosed_ = false;
    int writeError_ = 0;
    int readError_ = 0;

    std::deque<Item> items_;
    // The line still being typed: its keys decoded as they come.
    input::KeyDecoder decoder_;
    std::vector<input::KeyEvent> events_;
    Item typed_;
    bool typingStarted_ = false;  // a byte of it has come
    bool titleShown_ = false;
    bool eof_ = false;
    std::optional<Wait> wait_;  // the wait the game is in, as last told
    // Lines that were there when the wait's output was written: a terminal
    // echoed them before it, not after the prompt.
    std::size_t ahead_ = 0;
};

struct PlainOptions {
    PlainFrontEnd::Beep beep = PlainFrontEnd::Beep::kBell;
    bool brief = false;  // a menu come back told without its choices
};

// How beeps are written under an environment: a BEL unless Emacs' shell
// buffer (comint) shows the output, which takes a visible mark instead;
// Emacs' terminal emulators (term, vterm) and eshell ring a BEL. `bell`
// forces the BEL.
PlainFrontEnd::Beep beepFor(const char* insideEmacs, bool bell);

// A whole run on standard input and output in the locale's character set;
// returns the exit status: 0, or 1 after a write or read error, which it
// reports on standard error. No catalogue is the Finnish game.
int runPlain(const Catalogue* catalogue, PlainOptions options = {});

}  // namespace ruhalo::plain
