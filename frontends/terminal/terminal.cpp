#include "frontends/terminal/terminal.hpp"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "frontends/process/quiet_stderr.hpp"
#include "frontends/terminal/curses_keys.hpp"
#include "frontends/terminal/signals.hpp"
#include "frontends/terminal/terminfo.hpp"

namespace ruhalo::term {

std::unique_ptr<Terminal> Terminal::open(std::string& error)
{
    std::optional<Probe> probe = probeTerminal(error);
    if (!probe) return nullptr;
    std::unique_ptr<Terminal> terminal{new Terminal(probe->mode, std::move(probe->caps))};
    if (!terminal->setUp(error)) return nullptr;
    return terminal;
}

Terminal::Terminal(ColourMode mode, CursorCaps caps) : mode_(mode), renderer_(mode, std::move(caps))
{
}

Terminal::~Terminal()
{
    close();
}

bool Terminal::setUp(std::string& error)
{
    if (!signals::prepare(error)) return false;
    // The terminal's own size wins over LINES and COLUMNS a shell exported:
    // the game draws for the real size, and so must ncurses (the environment
    // ignored, the size asked of the terminal).
    ::use_env(FALSE);
    ::use_tioctl(TRUE);
    if (quietly([] { return ::newterm(nullptr, stdout, stdin); }) == nullptr) {
        error = "the terminal cannot be taken over (ncurses refused it).";
        return false;
    }
    ::raw();  // Ctrl+C, Ctrl+Z and Ctrl+S arrive as keys
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);
    ::set_escdelay(escapeDelayMs());
    defineKeys(decoder_);

    // Every capability goes out as tputs sends it: padding never raw.
    const std::string alternate = sentCapability("smcup");
    // No automatic margins while the game runs where they can be put back.
    const std::string noMargins = capability("smam").empty() ? "" : sentCapability("rmam");
    enterBytes_ = alternate + sentCapability("smkx") + noMargins + sentCapability("civis");
    const CursorCaps& caps = renderer_.caps();
    std::string restore = caps.ansiAttributes ? "\x1b[0m" : sentCapability("sgr0");
    if (!caps.block.empty() || !caps.underline.empty()) {
        const std::string reset = sentCapability("Se");
        restore += reset.empty() ? "\x1b[0 q" : reset;
    }
    // Without an alternate screen the game's last picture would stay behind.
    if (alternate.empty()) restore += sentCapability("clear");
    restore += sentCapability("smam") + sentCapability("cnorm") + sentCapability("rmkx") +
               sentCapability("rmcup");
    signals::install(restore);
    open_ = true;
    // ncurses takes the screen (alternate screen, keypad mode) and clears it
    // once; from here on only the renderer writes to the terminal.
    ::refresh();
    signals::takeOutputFlags();
    size_ = size();  // asked again only when the terminal says it changed
    renderer_.setLineFeedMovesDown(lineFeedMovesDown());
    send(noMargins + sentCapability("civis"));
    return true;
}

void Terminal::send(const std::string& bytes)
{
    out_.append(bytes);
    flush();
}

void Terminal::flush()
{
    for (;;) {
        while (outDone_ < out_.size()) {
            const ssize_t n =
                ::write(signals::output(), out_.data() + outDone_, out_.size() - outDone_);
            if (n > 0) {
                outDone_ += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                signals::setFrameCut(true);  // the rest when the terminal takes more
                return;
            }
            closed_ = true;  // the terminal has gone away
            held_ = false;
            break;
        }
        out_.clear();
        outDone_ = 0;
        signals::setFrameCut(false);
        // The newest picture that waited, drawn against what was really written.
        if (!held_ || !signals::programMode()) return;
        held_ = false;
        out_ = renderer_.update(grid_, mark_, size_);
    }
}

TerminalSize Terminal::size() const
{
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        return {ws.ws_row, ws.ws_col};
    return {LINES, COLS};
}

void Terminal::present(const Grid& grid, std::optional<CursorMark> mark)
{
    // The renderer keeps the grid the terminal shows. While the terminal is
    // the shell's, or has not taken the last frame yet, only the newest grid
    // waits here: never a queue of frames.
    mark_ = mark;
    presented_ = true;
    if (signals::programMode() && !held_ && out_.empty()) {
        out_ = renderer_.update(grid, mark_, size_);
        flush();
        return;
    }
    grid_ = grid;
    held_ = true;
    flush();
}

void Terminal::redraw()
{
    renderer_.invalidate();
    size_ = size();
    if (!presented_) return;
    if (!held_) grid_ = renderer_.latest();
    held_ = true;
    flush();
}

void Terminal::resized()
{
    // A SIGWINCH without a change of size sends nothing.
    const TerminalSize now = size();
    if (now == size_) return;
    size_ = now;
    if (!presented_) return;
    if (!held_) grid_ = renderer_.latest();
    held_ = true;
    flush();
}

void Terminal::beep()
{
    // Sent when the game next waits: one bell for all the refusals of a frame.
    bell_ = true;
}

void Terminal::enter()
{
    signals::takeOutputFlags();
    ::reset_prog_mode();
    renderer_.setLineFeedMovesDown(lineFeedMovesDown());
    inputWaiting_ = true;  // keys typed while the game was stopped
    signals::setProgramMode(true);
    send(enterBytes_);
    redraw();
}

void Terminal::leave()
{
    if (!signals::programMode()) return;
    // The frame on its way first (a sequence is not left open), then the
    // restore, as the terminal takes them; a signal ends the wait.
    if (!closed_) {
        signals::writeAll(out_.data() + outDone_, out_.size() - outDone_);
        signals::writeRestore();
    }
    out_.clear();
    outDone_ = 0;
    signals::setFrameCut(false);
    signals::setProgramMode(false);
    signals::putBackShellModes();
    signals::putBackOutputFlags();
}

void Terminal::suspend()
{
    // Nobody could continue a stopped game: the stop would be thrown away,
    // so the terminal stays as the game has it.
    if (!signals::jobControlCanResume()) return;
    // Like other full-screen programs: the terminal as it was, the shell's
    // prompt back; `fg` continues here and brings the picture back.
    ::def_prog_mode();
    leave();
    signals::stopForShell();
    enter();
}

bool Terminal::handleSignals()
{
    char signals[64];
    // A signal that comes after the last read below leaves the pipe readable for the next poll.
    if (!signalsWaiting_) return !closed_;
    signalsWaiting_ = false;
    for (;;) {
        const ssize_t n = ::read(signals::pipe(), signals, sizeof signals);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            switch (signals[i]) {
                case SIGWINCH:
                    resized();
                    break;
                case SIGCONT:
                    // Stopped from outside: modes and picture may be gone.
                    if (signals::programMode()) enter();
                    break;
                case SIGTSTP:
                    suspend();
                    break;
                default:
                    break;
            }
        }
    }
    return !closed_;
}

void Terminal::decode(int code)
{
    using input::KeyEvent;
    std::vector<KeyEvent> out;
    if (code == ERR) {
        decoder_.idle(out);
    } else {
        decoder_.feed(decoderCode(code), out);
    }
    for (KeyEvent& event : out) {
        if (event.kind == KeyEvent::Kind::kSuspend) {
            suspend();
            continue;
        }
        if (event.kind == KeyEvent::Kind::kRefused) beep();
        events_.push_back(std::move(event));
    }
}

std::optional<KeyPress> Terminal::nextPress(std::optional<std::chrono::milliseconds> timeout)
{
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    const auto start = steady_clock::now();
    for (;;) {
        if (!handleSignals()) return KeyPress{{}, true};
        if (!events_.empty()) {
            KeyPress press{std::move(events_.front().keystroke), false};
            events_.pop_front();
            return press;
        }
        // What ncurses holds or the terminal has sent already comes first. Once
        // ncurses has nothing, it is asked again only when the poll says the
        // terminal sent more: a paced frame costs one poll and one write. Keys
        // are read one at a time, as the game asks for them: the rest waits in
        // the terminal's own buffer.
        if (inputWaiting_) {
            const int code = ::wgetch(stdscr);
            if (code != ERR) {
                decode(code);
                continue;
            }
            inputWaiting_ = false;
        }
        int waitMs = -1;
        if (decoder_.holding()) {
            // A lone Esc is Esc now; the rest of a character may be on its way.
            waitMs = decoder_.awaitingRest() ? escapeDelayMs() : 0;
        }
        if (timeout) {
            // Rounded up: a wait cut short by the rounding would only be waited again, at once.
            const auto left =
                std::chrono::ceil<milliseconds>(*timeout - (steady_clock::now() - start));
            const int leftMs = static_cast<int>(std::max<long long>(left.count(), 0));
            waitMs = waitMs < 0 ? leftMs : std::min(waitMs, leftMs);
        }
        if (waitMs != 0 && bell_ && signals::programMode()) {
            // The game is about to wait: the bell of the frame it shows.
            bell_ = false;
            send("\a");
        }
        const bool stalled = signals::programMode() && outDone_ < out_.size();
        pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0},
                         {signals::pipe(), POLLIN, 0},
                         {signals::output(), POLLOUT, 0}};
        const int ready = ::poll(fds, stalled ? 3 : 2, waitMs);
        if (ready < 0) {
            signalsWaiting_ = true;  // a signal: its byte is in the pipe
            continue;
        }
        if (fds[0].revents & POLLIN) inputWaiting_ = true;
        if (fds[1].revents & POLLIN) signalsWaiting_ = true;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) closed_ = true;
        if (fds[0].revents & POLLIN) {
            int available = 0;
            if (::ioctl(STDIN_FILENO, FIONREAD, &available) == 0 && available == 0)
                closed_ = true;  // end of file
        }
        if (stalled && fds[2].revents) flush();
        if (closed_) return KeyPress{{}, true};
        if (ready > 0) continue;
        if (decoder_.holding()) {
            decode(ERR);
            continue;
        }
        if (timeout) return std::nullopt;
    }
}

void Terminal::close()
{
    if (open_) {
        leave();
        open_ = false;
        signals::closeOutput();
    }
}

}  // namespace ruhalo::term
