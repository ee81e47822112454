#include "frontends/terminal/terminal.hpp"

#include <curses.h>
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "console/keys.hpp"
#include "frontends/terminal/terminal_type.hpp"

namespace ruhalo::term {
namespace {

// State the signal handlers read: written before the handlers are installed
// and while the terminal is in program mode.
int gSignalPipe[2] = {-1, -1};
char gRestore[512];
volatile std::size_t gRestoreLength = 0;
termios gShellModes;
volatile sig_atomic_t gProgramMode = 0;
// The game's own way to the terminal: a description of its own, opened
// without blocking, so the shell's stays as it was. Where the terminal
// cannot be opened again, standard output with O_NONBLOCK set while the
// game has the terminal, and its flags to put back.
int gOut = STDOUT_FILENO;
volatile sig_atomic_t gSharedFlags = -1;  // standard output's flags, when gOut shares them
// A frame has been cut short by a terminal that stopped reading: the restore
// begins by cancelling the escape sequence it may have left open.
volatile sig_atomic_t gFrameCut = 0;

// How long the restore in a signal handler may wait for a terminal that does not read.
constexpr long kRestorePatienceMs = 300;

long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// Writes as much as the terminal takes until `giveUp` (on nowMs; -1: until it
// has taken all); async-signal-safe. False when the terminal has gone away.
bool writeOut(const char* bytes, std::size_t length, long giveUp)
{
    const bool forever = giveUp < 0;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(gOut, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return false;
        const long left = forever ? -1 : giveUp - nowMs();
        if (!forever && left <= 0) return true;
        pollfd fd{gOut, POLLOUT, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        if (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    }
    return true;
}

// Standard output as the shell had it (only where the game shares its flags).
void putBackOutputFlags()
{
    if (gSharedFlags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, static_cast<int>(gSharedFlags));
}

// Puts the terminal back with async-signal-safe calls only, waiting a short
// while at most for a terminal that does not read.
void restoreFromSignal()
{
    if (!gProgramMode) return;
    gProgramMode = 0;
    const long giveUp = nowMs() + kRestorePatienceMs;
    if (gFrameCut) writeOut("\x18", 1, giveUp);  // CAN ends a sequence cut short
    writeOut(gRestore, gRestoreLength, giveUp);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &gShellModes);
    putBackOutputFlags();
}

// Every signal whose default is to end the process: the terminal back, then
// the end the signal would have brought, so the shell reports it as usual.
extern "C" void onFatalSignal(int sig)
{
    restoreFromSignal();
    ::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    // A crash comes back here only to fault again, now with the default action.
}

// The signals the waiting loop handles: one byte each through the pipe wakes it.
extern "C" void onQueuedSignal(int sig)
{
    const int saved = errno;
    const char c = static_cast<char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &c, 1);
    errno = saved;
}

[[noreturn]] void onTerminate()
{
    restoreFromSignal();
    std::abort();
}

// Resizes, continuing and Ctrl+Z from outside: the game goes on.
constexpr int kQueuedSignals[] = {SIGWINCH, SIGCONT, SIGTSTP};
// The signals whose default action ends the process (the real-time ones are added).
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                 SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                 SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                 SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

alignas(16) char gAltStack[64 * 1024];

void installHandler(int sig, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(sig, &action, nullptr);
}

// A signal the program was started with ignored (nohup's SIGHUP) stays ignored.
void installFatalHandler(int sig)
{
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    installHandler(sig, onFatalSignal, SA_ONSTACK);
}

void installHandlers()
{
    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    ::sigaltstack(&stack, nullptr);
    for (int sig : kQueuedSignals) installHandler(sig, onQueuedSignal, 0);
    for (int sig : kFatalSignals) installFatalHandler(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) installFatalHandler(sig);
    std::set_terminate(onTerminate);
}

// The terminal opened again for the game's output, without blocking; see gOut.
void openOutput()
{
    char name[256];
    if (::ttyname_r(STDOUT_FILENO, name, sizeof name) == 0) {
        const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && ::isatty(fd)) {
            gOut = fd;
            return;
        }
        if (fd >= 0) ::close(fd);
    }
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0) return;
    gSharedFlags = flags;
    gOut = STDOUT_FILENO;
}

void takeOutputFlags()
{
    if (gSharedFlags >= 0)
        ::fcntl(STDOUT_FILENO, F_SETFL, static_cast<int>(gSharedFlags) | O_NONBLOCK);
}

// Whether a stopped game could be continued: its process group is not
// orphaned, so a job-control shell of its session waits on it. In an
// orphaned group (the game leads its own session, as under `ssh -t host
// ruhalo`) the kernel throws the stop away.
bool jobControlCanResume()
{
    const pid_t group = ::getpgrp();
    const pid_t session = ::getsid(0);
    auto outsideParent = [&](pid_t parent) {
        return parent > 1 && ::getpgid(parent) != group && ::getsid(parent) == session;
    };
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return outsideParent(::getppid());
    bool found = false;
    while (dirent* entry = ::readdir(proc)) {
        if (found) break;
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (::getpgid(pid) != group) continue;
        // Field 4 of /proc/<pid>/stat is the parent, after the name in parentheses.
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
        FILE* stat = std::fopen(path, "r");
        if (stat == nullptr) continue;
        char text[512];
        const std::size_t n = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        text[n] = '\0';
        const char* close = std::strrchr(text, ')');
        int parent = 0;
        if (close && std::sscanf(close + 1, " %*c %d", &parent) == 1) found = outsideParent(parent);
    }
    ::closedir(proc);
    return found;
}

// A value from the environment as an error line may show it: bytes outside
// printable ASCII escaped, and cut short after 64 characters.
std::string shown(const std::string& value)
{
    constexpr std::size_t kMost = 64;
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i == kMost) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else if (byte == '\\') {
            out += "\\\\";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

// A string capability of the terminal description, or empty.
std::string capability(const char* name)
{
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

std::string withParameter(const std::string& cap, int value)
{
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), value);
    return s ? s : "";
}

// Whether the terminal's output settings leave a line feed alone, without a
// carriage return added (ncurses' program mode puts that translation off).
bool lineFeedMovesDown()
{
    termios modes{};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return false;
    return (modes.c_oflag & OPOST) == 0 || (modes.c_oflag & ONLCR) == 0;
}

bool utf8Locale()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

int escapeDelayMs()
{
    // A player's own ESCDELAY wins; otherwise 25 ms, not ncurses' second.
    if (const char* env = std::getenv("ESCDELAY"); env && *env) return std::atoi(env);
    return 25;
}

// The keys the line editor needs that some terminal descriptions lack or
// that terminals send in more than one form (keySequences()): each sequence
// is defined for ncurses when the description does not already have it.
void defineKeys(KeyDecoder& decoder)
{
    int privateCode = KEY_MAX + 0x400;  // above what ncurses hands out for extended names
    for (const KeySequences& key : keySequences()) {
        int code = key.code;
        if (key.extendedName) {
            const std::string own = capability(key.extendedName);
            code = own.empty() ? 0 : key_defined(own.c_str());
            if (code <= 0) code = ++privateCode;
            decoder.defineCode(code, key.keystroke);
        }
        for (const char* sequence : key.sequences) {
            if (key_defined(sequence) == 0) define_key(sequence, code);
        }
    }
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open(std::string& error)
{
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        error = "standard input and output must be a terminal; run ruhalo in a terminal window.";
        return nullptr;
    }
    const char* termEnv = std::getenv("TERM");
    if (termEnv == nullptr || *termEnv == '\0') {
        error = "TERM is not set; set it to your terminal's type, e.g. TERM=xterm-256color.";
        return nullptr;
    }
    const std::string term = termEnv;

    // The screen is written in UTF-8; a locale that is not gets C.UTF-8 instead.
    std::setlocale(LC_ALL, "");
    if (!utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

    int status = 0;
    if (quietly([&] { return setupterm(term.c_str(), STDOUT_FILENO, &status); }) != OK) {
        error = "unknown terminal type \"" + shown(term) +
                "\"; install its description (Debian: ncurses-term) or set TERM to one that "
                "exists, e.g. TERM=xterm-256color.";
        return nullptr;
    }
    const bool weak = tigetflag("hc") > 0 || tigetflag("gn") > 0 || capability("cup").empty() ||
                      capability("clear").empty();
    if (weak) {
        error = "terminal type \"" + shown(term) +
                "\" cannot place the cursor; run ruhalo in a full terminal such as xterm, "
                "with TERM set to match.";
        del_curterm(cur_term);
        return nullptr;
    }
    TerminalTraits traits;
    traits.term = term;
    traits.colours = tigetnum("colors");
    traits.directColour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !capability("RGB").empty();
    if (const char* ct = std::getenv("COLORTERM")) traits.colorterm = ct;
    if (capability("setaf").empty()) traits.colours = -1;

    CursorCaps caps;
    caps.hide = capability("civis");
    caps.show = capability("cnorm");
    const std::string shape = capability("Ss");
    caps.block = withParameter(shape, 2);
    caps.underline = withParameter(shape, 4);
    // Automatic margins are put off where they can be put back (see setUp).
    const bool marginsOff = !capability("smam").empty() && !capability("rmam").empty();
    caps.lastColumnKeepsRow = tigetflag("am") <= 0 || tigetflag("xenl") > 0 || marginsOff;
    del_curterm(cur_term);

    std::unique_ptr<Terminal> terminal{new Terminal(chooseColourMode(traits), caps)};
    terminal->setUp();
    return terminal;
}

Terminal::Terminal(ColourMode mode, CursorCaps caps) : mode_(mode), renderer_(mode, std::move(caps))
{
}

Terminal::~Terminal()
{
    close();
}

void Terminal::setUp()
{
    ::tcgetattr(STDIN_FILENO, &gShellModes);
    // The terminal's own size wins over LINES and COLUMNS a shell exported:
    // the game draws for the real size, and so must ncurses (the environment
    // ignored, the size asked of the terminal).
    ::use_env(FALSE);
    ::use_tioctl(TRUE);
    quietly([] { return ::newterm(nullptr, stdout, stdin); });
    ::raw();  // Ctrl+C, Ctrl+Z and Ctrl+S arrive as keys
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);
    ::set_escdelay(escapeDelayMs());
    defineKeys(decoder_);

    const std::string alternate = capability("smcup");
    // No automatic margins while the game runs where they can be put back.
    const std::string noMargins = capability("smam").empty() ? "" : capability("rmam");
    enterBytes_ = alternate + capability("smkx") + noMargins + capability("civis");
    std::string restore = "\x1b[0m";
    if (!capability("Ss").empty()) {
        const std::string reset = capability("Se");
        restore += reset.empty() ? "\x1b[0 q" : reset;
    }
    // Without an alternate screen the game's last picture would stay behind.
    if (alternate.empty()) restore += capability("clear");
    restore += capability("smam") + capability("cnorm") + capability("rmkx") + capability("rmcup");
    std::memcpy(gRestore, restore.data(), std::min(restore.size(), sizeof gRestore));
    gRestoreLength = std::min(restore.size(), sizeof gRestore);

    ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK);
    openOutput();
    installHandlers();
    gProgramMode = 1;
    open_ = true;
    // ncurses takes the screen (alternate screen, keypad mode) and clears it
    // once; from here on only the renderer writes to the terminal.
    ::refresh();
    takeOutputFlags();
    size_ = size();  // asked again only when the terminal says it changed
    renderer_.setLineFeedMovesDown(lineFeedMovesDown());
    send(noMargins + capability("civis"));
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
            const ssize_t n = ::write(gOut, out_.data() + outDone_, out_.size() - outDone_);
            if (n > 0) {
                outDone_ += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                gFrameCut = 1;  // the rest when the terminal takes more
                return;
            }
            closed_ = true;  // the terminal has gone away
            held_ = false;
            break;
        }
        out_.clear();
        outDone_ = 0;
        gFrameCut = 0;
        // The newest picture that waited, drawn against what was really written.
        if (!held_ || !gProgramMode) return;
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
    if (gProgramMode && !held_ && out_.empty()) {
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
    takeOutputFlags();
    ::reset_prog_mode();
    renderer_.setLineFeedMovesDown(lineFeedMovesDown());
    inputWaiting_ = true;  // keys typed while the game was stopped
    gProgramMode = 1;
    send(enterBytes_);
    redraw();
}

void Terminal::leave()
{
    if (!gProgramMode) return;
    // The frame on its way first (a sequence is not left open), then the
    // restore, as the terminal takes them; a signal ends the wait.
    if (!closed_) {
        writeOut(out_.data() + outDone_, out_.size() - outDone_, -1);
        writeOut(gRestore, gRestoreLength, -1);
    }
    out_.clear();
    outDone_ = 0;
    gFrameCut = 0;
    gProgramMode = 0;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gShellModes);
    putBackOutputFlags();
}

void Terminal::suspend()
{
    // Nobody could continue a stopped game: the stop would be thrown away,
    // so the terminal stays as the game has it.
    if (!jobControlCanResume()) return;
    // Like other full-screen programs: the terminal as it was, the shell's
    // prompt back; `fg` continues here and brings the picture back.
    ::def_prog_mode();
    leave();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP);
    installHandler(SIGTSTP, onQueuedSignal, 0);
    enter();
}

bool Terminal::handleSignals()
{
    char signals[64];
    // A signal that comes after the last read below leaves the pipe readable for the next poll.
    if (!signalsWaiting_) return !closed_;
    signalsWaiting_ = false;
    for (;;) {
        const ssize_t n = ::read(gSignalPipe[0], signals, sizeof signals);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            switch (signals[i]) {
                case SIGWINCH:
                    resized();
                    break;
                case SIGCONT:
                    // Stopped from outside: modes and picture may be gone.
                    if (gProgramMode) enter();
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
    std::vector<KeyEvent> out;
    if (code == ERR) {
        decoder_.idle(out);
    } else {
        decoder_.feed(code, out);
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
        if (waitMs != 0 && bell_ && gProgramMode) {
            // The game is about to wait: the bell of the frame it shows.
            bell_ = false;
            send("\a");
        }
        const bool stalled = gProgramMode && outDone_ < out_.size();
        pollfd fds[3] = {
            {STDIN_FILENO, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}, {gOut, POLLOUT, 0}};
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
        if (gOut != STDOUT_FILENO) ::close(gOut);
        gOut = STDOUT_FILENO;
    }
}

}  // namespace ruhalo::term
