/*
 * Runs the built program on a pseudo-terminal and keeps the picture a terminal would show, so that
 * tests can type, resize, stop and read. The constructor forks a small shell process, which starts
 * the program in a foreground group of its own and reports start, stops and end through a pipe as
 * one-letter tags. After that takeIn() does the reading: program output goes to libvterm, error
 * output to a string, reports to the stop and exit fields. The picture is therefore only as new as
 * the last wait, and tests reach takeIn() mostly through waitFor().
 */
#include "pty_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "console/cp437.hpp"

namespace ruhalo::e2e {
namespace {

// Goes on after short writes and interrupts until all is written. Any other failure ends it
// quietly, so sending after hangUp(), when the descriptor is -1, does nothing.
void writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Fills the whole buffer or returns false. A read of 0 means that the other end of the pipe is
// closed, which is how each side notices that its partner is gone.
bool readAll(int fd, void* data, std::size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The shell between the test and the program; never returns.
[[noreturn]] void runShell(int slave, int reports, int commands, int errWrite,
                           const Options& options)
{
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);  // a hang-up is the program's to notice
    // Parent and child both call setpgid(), so the group exists whichever of them runs first. The
    // child can then take the terminal from the background only because SIGTTOU is ignored;
    // otherwise tcsetpgrp() would stop it. That is why the signals are reset after this step and
    // not before.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::tcsetpgrp(slave, ::getpid());
        // The program starts as from a shell: no signal ignored or blocked
        // because the test runner had it so.
        for (int sig = 1; sig <= SIGRTMAX; ++sig) ::signal(sig, SIG_DFL);
        // A blocked signal stays blocked across exec, just as an ignored one stays ignored, so the
        // mask needs its own reset.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int in = options.stdinTerminal ? slave : ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(slave, 1);
        ::dup2(errWrite, 2);
        ::clearenv();
        ::setenv("PATH", "/usr/bin:/bin", 1);
        // The environment was emptied, so the program sees PATH and what the options name. An
        // empty value leaves its variable unset.
        for (const auto& [name, value] : options.env) {
            if (!value.empty()) ::setenv(name.c_str(), value.c_str(), 1);
        }
        ::execl(RUHALO_PROGRAM, "ruhalo", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(child, child);
    // The tag is followed by the raw bytes of the process id. Both ends are the same binary, so
    // the sizes agree.
    char tag = 'P';
    writeAll(reports, &tag, 1);
    writeAll(reports, &child, sizeof child);
    for (;;) {
        int status = 0;
        // WUNTRACED makes a stop return here too, not only the end of the program.
        if (::waitpid(child, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            ::_exit(1);
        }
        if (WIFSTOPPED(status)) {
            // As a shell does: the terminal back to itself, and `fg` on request.
            ::tcsetpgrp(slave, ::getpgrp());
            tag = 'S';
            writeAll(reports, &tag, 1);
            // Any byte means "go on"; its value is not looked at. The program gets the terminal
            // back before SIGCONT, so it wakes up already in the foreground.
            char command = 0;
            if (!readAll(commands, &command, 1)) ::_exit(1);
            ::tcsetpgrp(slave, child);
            ::kill(-child, SIGCONT);
            continue;
        }
        // Not stopped means ended, by exit or by signal. The raw wait status is passed on, and the
        // shell's work is done.
        tag = 'X';
        writeAll(reports, &tag, 1);
        writeAll(reports, &status, sizeof status);
        ::_exit(0);
    }
}

}  // namespace

// The emulator is set up before the fork so that it is ready for the first output. The slave side
// stays open here as well, which lets modes() read the terminal settings even after the program
// has ended.
PtySession::PtySession(Options options)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.cols);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    int reportPipe[2];
    int commandPipe[2];
    int errPipe[2];
    ::pipe(reportPipe);
    ::pipe(commandPipe);
    ::pipe(errPipe);

    vt_ = vterm_new(options.rows, options.cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps the pointer, so the table must outlive the constructor. The slots go by
    // position: the fourth takes property changes, the fifth the bell.
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &PtySession::onProp, &PtySession::onBell,
        nullptr, nullptr, nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(
        vt_,
        [](const char* s, size_t len, void* user) {
            // When the program asks the terminal something, such as the cursor position,
            // libvterm's answer goes back the way typed keys do.
            writeAll(static_cast<PtySession*>(user)->master_, s, len);
        },
        this);
    // This text was on the screen before the program started. It goes straight to the emulator and
    // does not count as received.
    if (!options.before.empty()) {
        vterm_input_write(vt_, options.before.data(), options.before.size());
    }

    ::tcgetattr(slave_, &initialModes_);
    // The terminal modes are saved just before this, while the program cannot have changed them
    // yet. After the fork each side closes the pipe ends that belong to the other.
    shell_ = ::fork();
    if (shell_ == 0) {
        ::close(master_);
        ::close(reportPipe[0]);
        ::close(commandPipe[1]);
        ::close(errPipe[0]);
        runShell(slave_, reportPipe[1], commandPipe[0], errPipe[1], options);
    }
    ::close(reportPipe[1]);
    ::close(commandPipe[0]);
    ::close(errPipe[1]);
    reports_ = reportPipe[0];
    commands_ = commandPipe[1];
    stderr_ = errPipe[0];
    // Blocks until the shell has reported the process id, so signal() and the destructor have a
    // valid one from here on.
    char tag = 0;
    if (!readAll(reports_, &tag, 1) || tag != 'P' || !readAll(reports_, &program_, sizeof program_))
        throw std::runtime_error("the shell did not start the program");
}

PtySession::~PtySession()
{
    // Once the exit status is known the process has been reaped and its id may belong to another
    // one, so it must not be signalled any more.
    if (!exitStatus_ && program_ > 0) {
        ::kill(program_, SIGKILL);
        ::kill(program_, SIGCONT);
        waitExit(std::chrono::seconds{5});
    }
    if (shell_ > 0) ::waitpid(shell_, nullptr, 0);
    for (int fd : {master_, slave_, reports_, commands_, stderr_}) {
        if (fd >= 0) ::close(fd);
    }
    // Freed last, because the wait above can still feed output to the emulator. The screen belongs
    // to it and goes with it.
    vterm_free(vt_);
}

// libvterm calls this while output is being written to it. Which member of val is filled depends
// on the property: a flag for the first two, a number for the shape. Returning 1 marks the change
// as handled.
int PtySession::onProp(VTermProp prop, VTermValue* val, void* user)
{
    auto* self = static_cast<PtySession*>(user);
    switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            self->altScreen_ = val->boolean;
            break;
        case VTERM_PROP_CURSORVISIBLE:
            self->cursorVisible_ = val->boolean;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self->cursorShape_ = val->number;
            break;
        default:
            break;
    }
    return 1;
}

int PtySession::onBell(void* user)
{
    ++static_cast<PtySession*>(user)->bells_;
    return 1;
}

// The bytes pass through the terminal's line discipline, so what a control character does depends
// on the modes the program has set.
void PtySession::send(std::string_view bytes)
{
    writeAll(master_, bytes.data(), bytes.size());
}

void PtySession::resize(int rows, int cols)
{
    // The emulator changes first, so that whatever the program draws in answer to the signal meets
    // the new size.
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);  // SIGWINCH to the foreground group
}

// Goes to the program alone, not to its process group.
void PtySession::signal(int sig)
{
    ::kill(program_, sig);
}

// Bypasses the pseudo-terminal: the text appears on the screen, but the program and the count of
// received bytes know nothing of it.
void PtySession::shellWrites(std::string_view text)
{
    vterm_input_write(vt_, text.data(), text.size());
}

void PtySession::hangUp()
{
    ::close(master_);
    ::close(slave_);
    // With -1 takeIn() no longer polls the terminal and the destructor does not close it twice.
    // The last picture can still be read.
    master_ = slave_ = -1;
}

// Waits up to timeoutMs for something to arrive, then reads at most once from each descriptor that
// has something. Callers that need more must call again, as waitFor() does.
void PtySession::takeIn(int timeoutMs)
{
    std::vector<pollfd> fds;
    if (master_ >= 0) fds.push_back({master_, POLLIN, 0});
    fds.push_back({reports_, POLLIN, 0});
    fds.push_back({stderr_, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
    char buffer[65536];
    for (const pollfd& p : fds) {
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        if (p.fd == reports_) {
            readReports();
            continue;
        }
        const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
        if (n <= 0) continue;
        if (p.fd == master_) {
            received_ += static_cast<std::size_t>(n);
            // libvterm takes a character cut between two reads for two bad
            // ones: the cut-off start waits for the rest.
            pending_.append(buffer, static_cast<std::size_t>(n));
            // Looks back over at most three bytes, since a cut character of four lacks at least
            // one. If the data ends in E2 94, the 94 is a continuation byte and E2 at back = 2
            // announces three bytes; 3 > 2, so both are held back. With the third byte there,
            // length equals back and everything is passed on.
            std::size_t whole = pending_.size();
            for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
                const auto b = static_cast<unsigned char>(pending_[pending_.size() - back]);
                if ((b & 0xC0) == 0x80) continue;  // a continuation byte
                const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                if (length > back) whole = pending_.size() - back;
                break;
            }
            vterm_input_write(vt_, pending_.data(), whole);
            pending_.erase(0, whole);
        } else {
            stderrText_.append(buffer, static_cast<std::size_t>(n));
        }
    }
}

void PtySession::readReports()
{
    char tag = 0;
    // After the exit report nothing more is expected, so a closed pipe is not read again.
    if (exitStatus_ || !readAll(reports_, &tag, 1)) return;
    if (tag == 'S') stopped_ = true;
    if (tag == 'X') {
        int status = 0;
        readAll(reports_, &status, sizeof status);
        exitStatus_ = status;
    }
}

// The test runs before any reading, so a condition that already holds succeeds even with a limit
// of zero. Reading goes in slices of at most 50 milliseconds, so a test that depends on something
// other than output is also asked again soon.
bool PtySession::waitFor(const std::function<bool()>& test, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!test()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        takeIn(static_cast<int>(std::min<long long>(left.count(), 50)));
    }
    return true;
}

void PtySession::pump(std::chrono::milliseconds during)
{
    const auto end = std::chrono::steady_clock::now() + during;
    // The limit is twice the time, so it is the test that ends the wait and not the limit.
    waitFor([&] { return std::chrono::steady_clock::now() >= end; }, during + during);
}

// Rows and columns count from 1 here and from 0 in libvterm: cell(1, 1) is its position 0, 0.
VTermScreenCell PtySession::cell(int row, int col)
{
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
}

std::string PtySession::row(int n)
{
    int rows = 0;
    int cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    std::string text;
    for (int col = 1; col <= cols; ++col) {
        const VTermScreenCell c = cell(n, col);
        // A cell never written to holds 0 and becomes a blank, so the row keeps its full width.
        // Only the first code point of a cell is taken.
        if (c.chars[0]) {
            cp437::appendUtf8(text, c.chars[0]);
        } else {
            text += ' ';
        }
    }
    return text;
}

std::string PtySession::screen()
{
    int rows = 0;
    int cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    std::string all;
    for (int r = 1; r <= rows; ++r) all += row(r) + "\n";
    return all;
}

// Counts from 0, unlike cell() and row(): the top left corner is 0, 0.
VTermPos PtySession::cursor()
{
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
}

std::string PtySession::stderrText()
{
    // Picks up what has already arrived, without waiting for more.
    takeIn(0);
    return stderrText_;
}

bool PtySession::waitStopped(std::chrono::milliseconds limit)
{
    return waitFor([&] { return stopped_; }, limit);
}

void PtySession::continueProgram()
{
    // Cleared so that the next waitStopped() waits for a new stop and does not see the old one.
    stopped_ = false;
    const char command = 'C';
    writeAll(commands_, &command, 1);
}

// Empty if the limit passes first. The value is a raw wait status, to be taken apart with
// WIFEXITED and its relatives; an exit code of 127 also comes up when the program could not be
// started.
std::optional<int> PtySession::waitExit(std::chrono::milliseconds limit)
{
    waitFor([&] { return exitStatus_.has_value(); }, limit);
    return exitStatus_;
}

termios PtySession::modes() const
{
    // Starts out zeroed, which is also what comes back when the slave side is closed.
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

}  // namespace ruhalo::e2e
