// The game as a stream of plain lines, for screen readers, braille displays,
// dumb terminals, editors' shell buffers, pipes and scripts: one object is the
// display and the keyboard. At each wait it writes what is new on the screen;
// it reads whole lines, edited by the terminal's own line discipline, and
// hands them to the game as the wait needs them:
//   - a prompt: the line's characters, then Enter;
//   - a key wait or the title: Enter, the rest of the line unused;
//   - a pause without a time limit: ended by the next line (on a terminal, a
//     line typed after the pause began), which stays queued for the next wait;
//   - the one-second pause: it runs its time.
// Ctrl+C (SIGINT) is the game's Ctrl+C, queued like a line. The end of the
// input, or an output that has gone away, ends the game.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "console/catalogue.hpp"
#include "console/ports.hpp"
#include "frontends/plain/charset.hpp"
#include "frontends/plain/plain_text.hpp"

namespace ruhalo::plain {

class PlainFrontEnd : public Display, public Keyboard {
public:
    // `interrupts` becomes readable, one byte for each Ctrl+C; -1 for none.
    PlainFrontEnd(int in, int out, int interrupts, Charset charset);

    void present(const Grid& grid, std::optional<CursorMark> mark) override;
    void beep() override;
    void waiting(const Reading& reading) override;
    // Ends the output's open line, before the program exits.
    void finish();
    std::optional<KeyPress> nextPress(std::optional<std::chrono::milliseconds> timeout) override;

private:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    struct Item {
        bool interrupt = false;
        std::string bytes;  // a line without its line end
    };

    void write(std::string_view bytes);
    bool canRead() const;
    void poll(int timeoutMs);  // one wait on the input and the interrupts
    void readInput();
    void drain();  // takes in whatever is there, without blocking
    template <typename Ready>
    void waitFor(Ready ready, Deadline deadline);
    void idleUntil(Deadline deadline);
    std::string codesOf(const std::string& bytes);
    Item take();  // the oldest line
    // A repeat request at `index` is answered with the whole screen and taken away.
    bool repeated(std::size_t index, bool echoed);

    int in_;
    int out_;
    int interrupts_;
    Charset charset_;
    bool inputIsTerminal_;
    bool echoEndsLine_;  // the terminal's echo of Enter ends the prompt's line

    Transcript transcript_;
    Reading reading_;  // what the screen said at the current wait
    bool beeped_ = false;
    bool outputClosed_ = false;

    std::deque<Item> items_;
    std::string partial_;  // the start of a line still being typed
    bool eof_ = false;
    std::deque<std::string> keys_;  // the rest of a line being given to the prompt
    std::optional<Wait> wait_;
    bool satisfied_ = false;  // the wait has had what it takes
    std::size_t pauseMark_ = 0;
    // Lines that were there when the wait's output was written: a terminal
    // echoed them before it, not after the prompt.
    std::size_t ahead_ = 0;
};

// A whole run on standard input and output in the locale's character set;
// returns the exit status. No catalogue is the Finnish game.
int runPlain(const Catalogue* catalogue);

}  // namespace ruhalo::plain
