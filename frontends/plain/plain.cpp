#include "frontends/plain/plain.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>

#include "console/cp437.hpp"
#include "console/keys.hpp"
#include "frontends/clock/system_clock.hpp"
#include "frontends/process/standard_streams.hpp"
#include "ruhalo.hpp"

namespace ruhalo::plain {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Lines read ahead from a pipe or a file, at most: beyond that the input waits
// in its pipe (a terminal's lines are typed by hand and always taken in).
constexpr std::size_t kAheadLines = 1024;

int interruptWriter = -1;

void onInterrupt(int)
{
    const int saved = errno;
    const char byte = 3;
    [[maybe_unused]] const auto n = ::write(interruptWriter, &byte, 1);
    errno = saved;
}

// The control characters that are keys of the game's line editor (Backspace,
// Tab, Esc, Ctrl+B, Ctrl+E, Ctrl+F, Ctrl+K, Ctrl+N, Ctrl+R, Ctrl+U). The
// others (CR, NUL, Ctrl+C as a byte...) are no typing and are left out.
bool isEditorControl(unsigned char byte)
{
    switch (byte) {
        case key::kBackspace:
        case key::kTab:
        case key::kEsc:
        case key::kCtrlB:
        case key::kCtrlE:
        case key::kCtrlF:
        case key::kCtrlK:
        case key::kCtrlN:
        case key::kCtrlR:
        case key::kCtrlU:
            return true;
        default:
            return false;
    }
}

// The repeat request, with the blanks a line may bring.
bool isRepeatRequest(std::string_view line)
{
    const std::size_t from = line.find_first_not_of(' ');
    if (from == std::string_view::npos) return false;
    const std::size_t to = line.find_last_not_of(' ');
    return line.substr(from, to - from + 1) == kRepeatRequest;
}

// A terminal that has hung up (the other side closed, SIGHUP ignored) fails
// reads and writes with EIO: the end of the input, as in the full-screen
// game, not an error.
bool hungUp(bool terminal, int error)
{
    return terminal && error == EIO;
}

KeyPress closedInput()
{
    return KeyPress{.keystroke = {}, .closed = true};
}

}  // namespace

PlainFrontEnd::PlainFrontEnd(int in, int out, int interrupts, Charset charset, bool bell)
    : in_(in),
      out_(out),
      interrupts_(interrupts),
      charset_(std::move(charset)),
      bell_(bell),
      inputIsTerminal_(::isatty(in) == 1),
      outputIsTerminal_(::isatty(out) == 1),
      echoEndsLine_(inputIsTerminal_ && outputIsTerminal_),
      transcript_(inputIsTerminal_ && !echoEndsLine_)
{
    decoder_.readSequences();
}

void PlainFrontEnd::present(const Grid&, std::optional<CursorMark>) {}

void PlainFrontEnd::finish()
{
    write(transcript_.finish());
}

void PlainFrontEnd::beep()
{
    // One BEL for the beeps of one answer: a long paste would ring on and on.
    if (beeped_ || !bell_) return;
    beeped_ = true;
    write("\a");
}

void PlainFrontEnd::waiting(const Reading& reading)
{
    // As the full-screen game drops the keys typed before its title, and so
    // that what was typed during a pause does not begin the next line.
    const bool pauseOver = wait_ == Wait::kPause || wait_ == Wait::kTimedPause;
    if (inputIsTerminal_ && !titleShown_) {
        drain();
        items_.clear();
        dropTyped();
    } else if (inputIsTerminal_ && pauseOver) {
        drain();
        dropTyped();
    }
    titleShown_ = true;
    const Wait what = reading.wait;
    reading_ = reading;
    const std::string text = transcript_.atWait(reading);
    if (!text.empty()) write(charset_.encode(text));
    beeped_ = false;
    // The title's frames are one wait for the keyboard: its line ends them all.
    if (!(what == Wait::kFrame && wait_ == Wait::kFrame)) satisfied_ = false;
    wait_ = what;
    drain();
    ahead_ = items_.size();
    // On a terminal, lines typed before the pause began do not end it; from a
    // pipe or a file every line is typed ahead, so the next one does.
    if (what == Wait::kPause) pauseMark_ = inputIsTerminal_ ? items_.size() : 0;
}

bool PlainFrontEnd::repeated(std::size_t index, bool echoed)
{
    const Item& item = items_[index];
    if (item.interrupt || !isRepeatRequest(item.line)) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    if (ahead_ > index) --ahead_;
    if (echoed) transcript_.lineEnded();
    const std::string text = transcript_.again(reading_);
    write(charset_.encode(text));
    return true;
}

PlainFrontEnd::Item PlainFrontEnd::take()
{
    Item item = std::move(items_.front());
    items_.pop_front();
    if (ahead_ > 0) --ahead_;
    if (pauseMark_ > 0) --pauseMark_;
    return item;
}

std::optional<KeyPress> PlainFrontEnd::nextPress(std::optional<milliseconds> timeout)
{
    if (outputClosed_) return closedInput();
    if (!keys_.empty()) {
        KeyPress press{.keystroke = std::move(keys_.front())};
        keys_.pop_front();
        return press;
    }
    const Deadline deadline =
        timeout ? Deadline{steady_clock::now() + *timeout} : Deadline{std::nullopt};
    if (!wait_ || (satisfied_ && timeout)) {
        idleUntil(deadline);
        return outputClosed_ ? std::optional{closedInput()} : std::nullopt;
    }
    switch (*wait_) {
        case Wait::kTimedPause:
            if (eof_ && items_.empty()) return closedInput();
            idleUntil(deadline);
            if (outputClosed_ || (eof_ && items_.empty())) return closedInput();
            return std::nullopt;
        case Wait::kPause: {
            auto ready = [this] { return items_.size() > pauseMark_; };
            waitFor(ready, deadline);
            while (ready() && repeated(pauseMark_, echoEndsLine_ && pauseMark_ >= ahead_)) {
                waitFor(ready, deadline);
            }
            if (ready()) {
                satisfied_ = true;
                // Typed after the pause began: its echo ended the cue's line.
                if (echoEndsLine_ && !items_[pauseMark_].interrupt) transcript_.lineEnded();
                return KeyPress{};  // ends the pause; the line stays queued here
            }
            if (eof_ || outputClosed_) return closedInput();
            return std::nullopt;
        }
        case Wait::kLine:
        case Wait::kKey:
        case Wait::kFrame:
            break;
    }
    auto ready = [this] { return !items_.empty(); };
    // The title's frames show nothing here, so it waits for its line without
    // waking for each frame (the frames left are drawn at once after it).
    const bool frame = *wait_ == Wait::kFrame && timeout && timeout->count() > 0;
    waitFor(ready, frame ? Deadline{std::nullopt} : deadline);
    while (ready() && repeated(0, echoEndsLine_ && ahead_ == 0)) {
        waitFor(ready, frame ? Deadline{std::nullopt} : deadline);
    }
    if (!ready()) {
        if (eof_ || outputClosed_) return closedInput();
        return std::nullopt;
    }
    // A line there before the wait's output was echoed before it, if at all.
    const bool echoedNow = echoEndsLine_ && ahead_ == 0;
    const Item item = take();
    satisfied_ = true;
    if (item.interrupt) {
        return KeyPress{.keystroke = std::string(1, key::kCtrlC)};  // ^C ends no line
    }
    if (echoedNow) transcript_.lineEnded();
    if (*wait_ != Wait::kLine) {
        return KeyPress{.keystroke = std::string(1, key::kEnter)};
    }
    if (item.beep) beep();
    // Typed at the end of an empty line, its characters make the same line again.
    for (char c : item.line) keys_.emplace_back(1, c);
    KeyPress press{.keystroke = std::string(1, key::kEnter)};
    if (!keys_.empty()) {
        press.keystroke = std::move(keys_.front());
        keys_.pop_front();
        keys_.emplace_back(1, key::kEnter);
    }
    return press;
}

void PlainFrontEnd::write(std::string_view bytes)
{
    while (!bytes.empty() && !outputClosed_) {
        const ssize_t n = ::write(out_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{out_, POLLOUT, 0};
            ::poll(&p, 1, -1);
        } else {
            // The game ends; a reader that went away (EPIPE) is no error.
            if (n < 0 && errno != EPIPE && !hungUp(outputIsTerminal_, errno)) writeError_ = errno;
            outputClosed_ = true;
        }
    }
}

bool PlainFrontEnd::canRead() const
{
    return !eof_ && (inputIsTerminal_ || items_.size() < kAheadLines);
}

void PlainFrontEnd::poll(int timeoutMs)
{
    pollfd fds[2];
    nfds_t n = 0;
    const bool input = canRead();
    if (input) fds[n++] = pollfd{in_, POLLIN, 0};
    if (interrupts_ >= 0) fds[n++] = pollfd{interrupts_, POLLIN, 0};
    if (::poll(fds, n, timeoutMs) <= 0) return;  // timed out, or a signal (its byte waits)
    for (nfds_t i = 0; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == interrupts_) {
            char bytes[64];
            const ssize_t got = ::read(interrupts_, bytes, sizeof bytes);
            for (ssize_t k = 0; k < got; ++k)
                items_.push_back(Item{.interrupt = true, .line = {}, .blank = true, .beep = false});
        } else {
            readInput();
        }
    }
}

void PlainFrontEnd::readInput()
{
    char buffer[4096];
    const ssize_t n = ::read(in_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // The end of the input, or an error (reported as the program ends): a
        // last line without its line end still counts.
        if (n < 0 && !hungUp(inputIsTerminal_, errno)) readError_ = errno;
        eof_ = true;
        if (typingStarted_) endLine();
        return;
    }
    std::string_view rest{buffer, static_cast<std::size_t>(n)};
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        type(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        endLine();
        rest.remove_prefix(end + 1);
    }
}

void PlainFrontEnd::type(std::string_view bytes)
{
    if (bytes.empty()) return;
    typingStarted_ = true;
    if (bytes.find_first_not_of('\r') != std::string_view::npos) typed_.blank = false;
    if (charset_.kind() == Charset::Kind::kIconv) {
        typeText(charset_.decodePart(bytes, false));
    } else {
        typeText(bytes);  // UTF-8 (or ASCII, which takes UTF-8 as it comes)
    }
}

void PlainFrontEnd::typeText(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 && !isEditorControl(byte)) continue;
        decoder_.feed(byte, events_);
        takeKeys();
    }
}

void PlainFrontEnd::takeKeys()
{
    for (const term::KeyEvent& event : events_) {
        if (event.kind == term::KeyEvent::Kind::kKeystroke) {
            typing_.handle(event.keystroke, typed_.beep);
        } else {
            typed_.beep = true;  // an escape sequence that is no key, a character 437 lacks
        }
    }
    events_.clear();
}

void PlainFrontEnd::endLine()
{
    if (charset_.kind() == Charset::Kind::kIconv) typeText(charset_.decodePart({}, true));
    decoder_.idle(events_);  // an Esc alone is Esc; a sequence cut short, no key
    takeKeys();
    typed_.line = typing_.line();
    // A pipe's lines wait in the pipe once the queue is full (see canRead);
    // a terminal's are all taken in, and beyond the queue's room dropped.
    if (!inputIsTerminal_ || items_.size() < kAheadLines) {
        items_.push_back(std::move(typed_));
    } else {
        beep();
    }
    typed_ = Item{};
    typing_ = LineEdit{};
    typingStarted_ = false;
}

void PlainFrontEnd::dropTyped()
{
    ::tcflush(in_, TCIFLUSH);  // the unfinished line the terminal holds
    decoder_.idle(events_);
    events_.clear();
    typed_ = Item{};
    typing_ = LineEdit{};
    typingStarted_ = false;
}

void PlainFrontEnd::drain()
{
    for (;;) {
        const std::size_t items = items_.size();
        const bool eof = eof_;
        const bool typing = typingStarted_;
        poll(0);
        if (items_.size() == items && eof_ == eof && typingStarted_ == typing) return;
    }
}

template <typename Ready>
void PlainFrontEnd::waitFor(Ready ready, Deadline deadline)
{
    if (!ready()) drain();
    while (!ready() && !eof_ && !outputClosed_) {
        int ms = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<milliseconds>(*deadline - steady_clock::now());
            if (left.count() <= 0) return;
            ms = static_cast<int>(left.count());
        }
        poll(ms);
    }
}

void PlainFrontEnd::idleUntil(Deadline deadline)
{
    drain();
    if (!deadline) return;
    for (;;) {
        const auto left = std::chrono::ceil<milliseconds>(*deadline - steady_clock::now());
        if (left.count() <= 0) return;
        poll(static_cast<int>(left.count()));
    }
}

int runPlain(const Catalogue* catalogue, PlainOptions options)
{
    std::setlocale(LC_CTYPE, "");
    Charset charset = Charset::ofLocale();

    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without it Ctrl+C would end the program instead of the game's break.
        reportStreamError("ruhalo", "cannot wait for Ctrl+C", errno);
        return 1;
    }
    interruptWriter = pipeEnds[1];
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    // A reader that has gone away is the end of the game, not a death.
    std::signal(SIGPIPE, SIG_IGN);

    PlainFrontEnd frontEnd{STDIN_FILENO, STDOUT_FILENO, pipeEnds[0], std::move(charset),
                           options.bell};
    SystemClock clock;
    const int status = runRuhalo(frontEnd, frontEnd, clock, {.catalogue = catalogue});
    frontEnd.finish();
    // As the GNU tools do: a transcript cut short is an error a script can see.
    if (frontEnd.writeError() != 0) {
        reportStreamError("ruhalo", "write error", frontEnd.writeError());
        return 1;
    }
    if (frontEnd.readError() != 0) {
        reportStreamError("ruhalo", "read error", frontEnd.readError());
        return 1;
    }
    return status;
}

}  // namespace ruhalo::plain
