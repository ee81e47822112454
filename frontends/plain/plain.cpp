#include "frontends/plain/plain.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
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

// A line without the blanks it may bring around it.
std::string_view trimmed(std::string_view line)
{
    const std::size_t from = line.find_first_not_of(' ');
    if (from == std::string_view::npos) return {};
    const std::size_t to = line.find_last_not_of(' ');
    return line.substr(from, to - from + 1);
}

// Standard input and output are one terminal: its echo of the typing is
// where the output goes.
bool sameTerminal(int in, int out)
{
    struct stat a {};
    struct stat b {};
    return ::isatty(in) == 1 && ::isatty(out) == 1 && ::fstat(in, &a) == 0 &&
           ::fstat(out, &b) == 0 && a.st_rdev == b.st_rdev;
}

// The most keystrokes a line keeps: more than the prompt's editor can use,
// however its keys move about; the rest is refused.
constexpr std::size_t kLineKeys = 2048;

// A terminal that has hung up (the other side closed, SIGHUP ignored) fails
// reads and writes with EIO: the end of the input, as in the full-screen
// game, not an error.
bool hungUp(bool terminal, int error)
{
    return terminal && error == EIO;
}

}  // namespace

PlainFrontEnd::PlainFrontEnd(int in, int out, int interrupts, Charset charset, Beep beep,
                             const Catalogue* catalogue)
    : in_(in),
      out_(out),
      catalogue_(catalogue),
      interrupts_(interrupts),
      charset_(std::move(charset)),
      beepAs_(beep),
      inputIsTerminal_(::isatty(in) == 1),
      outputIsTerminal_(::isatty(out) == 1),
      echoEndsLine_(sameTerminal(in, out)),
      transcript_(!echoEndsLine_, wordsOf(catalogue))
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
    if (beeped_ || beepAs_ == Beep::kNone) return;
    beeped_ = true;
    if (beepAs_ == Beep::kBell) {
        write("\a");
    } else {
        markDue_ = true;
    }
}

void PlainFrontEnd::waiting(const Reading& reading, const Announcement& said)
{
    told(Told{reading, said, 0, {}});
}

void PlainFrontEnd::show(const Frame& frame)
{
    int beeps = frame.beeps;
    for (const Told& t : frame.waits) {
        for (int i = 0; i < t.beepsBefore; ++i) beep();
        beeps -= t.beepsBefore;
        told(t);
    }
    for (int i = 0; i < beeps; ++i) beep();
    if (markDue_) {
        markDue_ = false;
        write(charset_.encode(transcript_.beepMark()));
    }
}

void PlainFrontEnd::told(const Told& told)
{
    const Reading& reading = told.reading;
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
    wait_ = reading.wait;
    const std::string text = transcript_.atWait(told.said, reading.wait, told.line, markDue_);
    markDue_ = false;
    if (!text.empty()) write(charset_.encode(text));
    beeped_ = false;
    drain();
    ahead_ = items_.size();
}

int PlainFrontEnd::run(Machine& machine)
{
    for (Frame frame = machine.start();;) {
        show(frame);
        if (frame.over) return 0;
        frame = machine.step(next(machine, frame));
    }
}

bool PlainFrontEnd::requested(Machine& machine)
{
    if (items_.empty() || items_.front().interrupt) return false;
    const std::string_view line = trimmed(items_.front().keys);
    if (line != kRepeatRequest && line != kStatusRequest && line != kHelpRequest) return false;
    const std::string typed{line};
    const bool echoed = echoEndsLine_ && ahead_ == 0;
    take();
    if (echoed) transcript_.lineEnded();
    const Wait wait = machine.reading().wait;
    std::string text;
    if (typed == kRepeatRequest) {
        text = transcript_.request(typed, machine.again().lines, true, wait);
    } else if (typed == kStatusRequest) {
        text = transcript_.request(typed, machine.status(), false, wait);
    } else {
        std::vector<SpokenLine> lines;
        for (const std::string& help : wordsOf(catalogue_).help)
            lines.push_back({Role::kMessage, help});
        text = transcript_.request(typed, lines, false, wait);
    }
    write(charset_.encode(text));
    return true;
}

PlainFrontEnd::Item PlainFrontEnd::take()
{
    Item item = std::move(items_.front());
    items_.pop_front();
    if (ahead_ > 0) --ahead_;
    return item;
}

std::vector<Event> PlainFrontEnd::next(Machine& machine, const Frame& frame)
{
    using std::chrono::ceil;
    for (;;) {
        if (outputClosed_) return {Event::of(Event::Kind::kClosed)};
        drain();
        while (requested(machine)) {
        }
        // A terminal's lines go as they come, all there is at once (a line
        // typed before a pause began does not end it); a pipe's wait in the
        // pipe until the game has taken the last.
        const bool room = inputIsTerminal_ || machine.untaken() == 0;
        if (room && !items_.empty()) {
            std::vector<Event> events;
            do {
                // A line there before the wait's output was echoed before it, if at all.
                const bool echoedNow = echoEndsLine_ && ahead_ == 0;
                Item item = take();
                if (item.interrupt) {
                    events.push_back(Event::key(std::string(1, key::kCtrlC)));  // ^C ends no line
                    continue;
                }
                if (echoedNow) transcript_.lineEnded();
                events.push_back(Event::line(std::move(item.keys), item.refused));
            } while (inputIsTerminal_ && !items_.empty());
            return events;
        }
        if (eof_ && items_.empty() && machine.untaken() == 0) {
            return {Event::of(Event::Kind::kClosed)};
        }
        // The title's frames show nothing here: it waits for its line without
        // waking for each frame (the frames left are drawn at once after it).
        int ms = -1;
        if (frame.deadline && frame.wait != Wait::kFrame) {
            const auto left = ceil<milliseconds>(*frame.deadline - SystemClock{}.steady());
            if (left.count() <= 0) return {Event::of(Event::Kind::kDeadline)};
            ms = static_cast<int>(left.count());
        }
        if (eof_ && ms < 0) return {Event::of(Event::Kind::kClosed)};
        poll(ms);
    }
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
                items_.push_back(Item{.interrupt = true, .keys = {}, .refused = false});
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
    for (const input::KeyEvent& event : events_) {
        if (event.kind != input::KeyEvent::Kind::kKeystroke) {
            typed_.refused = true;  // an escape sequence that is no key, a character 437 lacks
        } else if (typed_.keys.size() + event.keystroke.size() > kLineKeys) {
            typed_.refused = true;
        } else {
            typed_.keys += event.keystroke;
        }
    }
    events_.clear();
}

void PlainFrontEnd::endLine()
{
    if (charset_.kind() == Charset::Kind::kIconv) typeText(charset_.decodePart({}, true));
    decoder_.idle(events_);  // an Esc alone is Esc; a sequence cut short, no key
    takeKeys();
    // A pipe's lines wait in the pipe once the queue is full (see canRead);
    // a terminal's are all taken in, and beyond the queue's room dropped.
    if (!inputIsTerminal_ || items_.size() < kAheadLines) {
        items_.push_back(std::move(typed_));
    } else {
        beep();
    }
    typed_ = Item{};
    typingStarted_ = false;
}

void PlainFrontEnd::dropTyped()
{
    ::tcflush(in_, TCIFLUSH);  // the unfinished line the terminal holds
    decoder_.idle(events_);
    events_.clear();
    typed_ = Item{};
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

PlainFrontEnd::Beep beepFor(const char* insideEmacs, bool bell)
{
    if (bell || insideEmacs == nullptr) return PlainFrontEnd::Beep::kBell;
    // INSIDE_EMACS is a version and the buffer's kind ("29.1,comint",
    // "28.2,term:0.96", "vterm", "eshell"); an old shell buffer names none.
    const std::string_view value{insideEmacs};
    if (value.find("comint") != std::string_view::npos) return PlainFrontEnd::Beep::kMark;
    for (std::string_view emulator : {"term", "eshell"}) {
        if (value.find(emulator) != std::string_view::npos) return PlainFrontEnd::Beep::kBell;
    }
    return PlainFrontEnd::Beep::kMark;
}

int runPlain(const Catalogue* catalogue, PlainOptions options)
{
    Charset charset = Charset::ofEnvironment();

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

    PlainFrontEnd frontEnd{STDIN_FILENO,       STDOUT_FILENO, pipeEnds[0],
                           std::move(charset), options.beep,  catalogue};
    SystemClock clock;
    Machine game{clock,
                 {.catalogue = catalogue, .snapshot = {}, .telling = {.brief = options.brief}}};
    const int status = frontEnd.run(game);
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
