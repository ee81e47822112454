#include "frontends/terminal/terminal.hpp"

#include <curses.h>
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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "console/keys.hpp"

namespace ruhalo::term {
namespace {

// State the signal handlers read: written before the handlers are installed
// and while the terminal is in program mode.
int gSignalPipe[2] = {-1, -1};
char gRestore[512];
volatile std::size_t gRestoreLength = 0;
termios gShellModes;
volatile sig_atomic_t gProgramMode = 0;

// Puts the terminal back with async-signal-safe calls only.
void restoreFromSignal()
{
    if (!gProgramMode) return;
    gProgramMode = 0;
    std::size_t done = 0;
    while (done < gRestoreLength) {
        const ssize_t n = ::write(STDOUT_FILENO, gRestore + done, gRestoreLength - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &gShellModes);
}

// SIGINT, SIGQUIT and the crashes: the terminal back, then die as the signal would.
extern "C" void onFatalSignal(int sig)
{
    const int saved = errno;
    restoreFromSignal();
    std::signal(sig, SIG_DFL);
    ::raise(sig);
    errno = saved;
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

constexpr int kQueuedSignals[] = {SIGWINCH, SIGCONT, SIGHUP, SIGTERM, SIGTSTP};
constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

alignas(16) char gAltStack[64 * 1024];

void installHandler(int sig, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(sig, &action, nullptr);
}

void installHandlers()
{
    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    ::sigaltstack(&stack, nullptr);
    for (int sig : kQueuedSignals) installHandler(sig, onQueuedSignal, 0);
    for (int sig : kFatalSignals) installHandler(sig, onFatalSignal, SA_ONSTACK);
    std::set_terminate(onTerminate);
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
// that terminals send in more than one form: each sequence is defined for
// ncurses when the description does not already have it.
struct Sequences {
    const char* extendedName;  // the description's own name for the key, or null
    int code;                  // ncurses' fixed code, or 0 for a key without one
    std::string keystroke;
    std::initializer_list<const char*> sequences;
};

void defineKeys(KeyDecoder& decoder)
{
    using namespace ruhalo::key;
    const Sequences table[] = {
        {"kLFT5", 0, extended(kCtrlLeft), {"\x1b[1;5D", "\x1b[5D", "\x1bOd", "\x1bO5D"}},
        {"kRIT5", 0, extended(kCtrlRight), {"\x1b[1;5C", "\x1b[5C", "\x1bOc", "\x1bO5C"}},
        {"kEND5",
         0,
         extended(kCtrlEnd),
         {"\x1b[1;5F", "\x1b[4;5~", "\x1b[8;5~", "\x1b[8^", "\x1bO5F"}},
        {nullptr, KEY_UP, {}, {"\x1b[A", "\x1bOA"}},
        {nullptr, KEY_DOWN, {}, {"\x1b[B", "\x1bOB"}},
        {nullptr, KEY_RIGHT, {}, {"\x1b[C", "\x1bOC"}},
        {nullptr, KEY_LEFT, {}, {"\x1b[D", "\x1bOD"}},
        {nullptr, KEY_HOME, {}, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
        {nullptr, KEY_END, {}, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
        {nullptr, KEY_IC, {}, {"\x1b[2~"}},
        {nullptr, KEY_DC, {}, {"\x1b[3~"}},
        {nullptr, KEY_PPAGE, {}, {"\x1b[5~"}},
        {nullptr, KEY_NPAGE, {}, {"\x1b[6~"}},
        {nullptr, KEY_F(1), {}, {"\x1bOP", "\x1b[11~", "\x1b[[A"}},
        {nullptr, KEY_F(2), {}, {"\x1bOQ", "\x1b[12~", "\x1b[[B"}},
        {nullptr, KEY_F(3), {}, {"\x1bOR", "\x1b[13~", "\x1b[[C"}},
        {nullptr, KEY_F(4), {}, {"\x1bOS", "\x1b[14~", "\x1b[[D"}},
        {nullptr, KEY_F(5), {}, {"\x1b[15~", "\x1b[[E"}},
        {nullptr, KEY_F(6), {}, {"\x1b[17~"}},
        {nullptr, KEY_F(7), {}, {"\x1b[18~"}},
        {nullptr, KEY_F(8), {}, {"\x1b[19~"}},
        {nullptr, KEY_F(9), {}, {"\x1b[20~"}},
        {nullptr, KEY_F(10), {}, {"\x1b[21~"}},
        {nullptr, KEY_F(11), {}, {"\x1b[23~"}},
        {nullptr, KEY_F(12), {}, {"\x1b[24~"}},
    };
    int privateCode = KEY_MAX + 0x400;  // above what ncurses hands out for extended names
    for (const Sequences& key : table) {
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
    if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
        error = "unknown terminal type \"" + term +
                "\"; install its description (Debian: ncurses-term) or set TERM to one that "
                "exists, e.g. TERM=xterm-256color.";
        return nullptr;
    }
    const bool weak = tigetflag("hc") > 0 || tigetflag("gn") > 0 || capability("cup").empty() ||
                      capability("clear").empty();
    if (weak) {
        error = "terminal type \"" + term +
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
    ::newterm(nullptr, stdout, stdin);
    ::raw();  // Ctrl+C, Ctrl+Z and Ctrl+S arrive as keys
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, TRUE);
    ::nodelay(stdscr, TRUE);
    ::set_escdelay(escapeDelayMs());
    defineKeys(decoder_);
    // ncurses takes the screen (alternate screen, keypad mode) and clears it
    // once; from here on only the renderer writes to the terminal.
    ::refresh();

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
    installHandlers();
    size_ = size();  // asked again only when the terminal says it changed
    renderer_.setLineFeedMovesDown(lineFeedMovesDown());
    write(noMargins + capability("civis"));
    gProgramMode = 1;
    open_ = true;
}

void Terminal::write(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            closed_ = true;  // the terminal has gone away
            return;
        }
        done += static_cast<std::size_t>(n);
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
    // The renderer keeps the grid; a copy of it here only while the terminal
    // is the shell's, for the picture to come back.
    mark_ = mark;
    presented_ = true;
    held_ = !gProgramMode;
    if (held_) {
        grid_ = grid;
        return;
    }
    write(renderer_.update(grid, mark_, size_));
}

void Terminal::redraw()
{
    renderer_.invalidate();
    size_ = size();
    if (presented_ && gProgramMode) {
        write(renderer_.update(held_ ? grid_ : renderer_.latest(), mark_, size_));
        held_ = false;
    }
}

void Terminal::beep()
{
    write("\a");
}

void Terminal::enter()
{
    ::reset_prog_mode();
    renderer_.setLineFeedMovesDown(lineFeedMovesDown());
    inputWaiting_ = true;  // keys typed while the game was stopped
    write(enterBytes_);
    gProgramMode = 1;
    redraw();
}

void Terminal::leave()
{
    if (!gProgramMode) return;
    write(std::string(gRestore, gRestoreLength));
    gProgramMode = 0;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gShellModes);
}

void Terminal::suspend()
{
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
    if (!signalsWaiting_) return endSignal_ == 0 && !closed_;
    signalsWaiting_ = false;
    for (;;) {
        const ssize_t n = ::read(gSignalPipe[0], signals, sizeof signals);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            switch (signals[i]) {
                case SIGWINCH:
                    redraw();
                    break;
                case SIGCONT:
                    // Stopped from outside: modes and picture may be gone.
                    if (gProgramMode) enter();
                    break;
                case SIGTSTP:
                    suspend();
                    break;
                case SIGHUP:
                case SIGTERM:
                    if (!endSignal_) endSignal_ = signals[i];
                    break;
                default:
                    break;
            }
        }
    }
    return endSignal_ == 0 && !closed_;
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
        // terminal sent more: a paced frame costs one poll and one write.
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
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, waitMs);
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
        if (closed_) return KeyPress{{}, true};
        if (ready > 0) continue;
        if (decoder_.holding()) {
            decode(ERR);
            continue;
        }
        if (timeout) return std::nullopt;
    }
}

int Terminal::close()
{
    if (open_) {
        leave();
        open_ = false;
    }
    return endSignal_;
}

int SystemClock::hundredthsSinceMidnight()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
           static_cast<int>(now.tv_nsec / 10'000'000);
}

std::chrono::milliseconds SystemClock::steady()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace ruhalo::term
