// The terminal as the game's display and its source of key presses, through ncursesw: the
// terminal's modes, keys through ncurses' keypad decoding,
// the picture through the screen renderer, resizing, Ctrl+Z, and putting the
// terminal back as it was on every way out.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "console/ports.hpp"
#include "frontends/keys/key_decoder.hpp"
#include "frontends/terminal/colour_mode.hpp"
#include "frontends/terminal/screen_renderer.hpp"

namespace ruhalo::term {

class Terminal {
public:
    // Takes over the terminal on standard input and output. On a bad
    // environment (no terminal, TERM unset, unknown or too weak, modes that
    // cannot be read) returns null and says why in `error`, the terminal
    // untouched.
    static std::unique_ptr<Terminal> open(std::string& error);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void present(const Grid& grid, std::optional<CursorMark> mark);
    void beep();
    std::optional<KeyPress> nextPress(std::optional<std::chrono::milliseconds> timeout);

    // Puts the terminal back as it was. (Signals that end the program do so
    // in their handlers, the terminal put back first.)
    void close();

    ColourMode colourMode() const { return mode_; }

private:
    Terminal(ColourMode mode, CursorCaps caps);

    bool setUp(std::string& error);
    void enter();    // program modes and the game's screen
    void leave();    // the terminal as it was
    void redraw();   // the whole picture again
    void resized();  // after SIGWINCH: the picture again if the size changed
    void suspend();
    void send(const std::string& bytes);  // after what is on its way
    void flush();  // writes what the terminal takes, then the newest picture held
    TerminalSize size() const;
    bool handleSignals();  // false when the game must end
    void decode(int code);

    ColourMode mode_;
    ScreenRenderer renderer_;
    input::KeyDecoder decoder_;
    std::deque<input::KeyEvent> events_;
    Grid grid_{};        // the newest grid, while the terminal is the shell's or has not
    bool held_ = false;  // taken the last frame yet
    std::string out_;    // bytes on their way to the terminal, from outDone_
    std::size_t outDone_ = 0;
    bool bell_ = false;  // a beep to send when the game next waits
    std::optional<CursorMark> mark_;
    bool presented_ = false;
    bool inputWaiting_ = true;    // ncurses may hold keys or the terminal may have sent some
    bool signalsWaiting_ = true;  // the signal pipe may hold bytes
    TerminalSize size_;           // as last asked: at entering and at each SIGWINCH
    std::string enterBytes_;
    bool closed_ = false;  // the terminal has gone away
    bool open_ = false;
};

class TerminalDisplay : public Display {
public:
    explicit TerminalDisplay(Terminal& terminal) : terminal_(terminal) {}
    void present(const Grid& grid, std::optional<CursorMark> mark) override
    {
        terminal_.present(grid, mark);
    }
    void beep() override { terminal_.beep(); }

private:
    Terminal& terminal_;
};

}  // namespace ruhalo::term
