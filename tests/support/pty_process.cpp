/*
 * Runs a program on a pseudo-terminal, so that a caller can feed it input, collect its output and
 * learn how it ended. The constructor forks either the program itself or, with job control, a
 * small shell that forks it and reports stops and the end over a pipe. Nothing is collected in the
 * background: output reaches sink_, and stopped_ and exitStatus_ change, only inside calls such as
 * pump, waitExit and running. A descriptor set to -1 is closed or unused, and the methods skip it.
 */
#include "tests/support/pty_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace ruhalo::pty {
namespace {

// Goes on after a partial write or an interrupting signal. Any other error drops the rest
// silently, EAGAIN on the non-blocking master included.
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

// True only when all `size` bytes came; at an end of file or an error `data` may be partly filled.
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

// In the new process: the program, started as from a shell (no signal
// ignored or blocked because the test runner had it so); never returns.
[[noreturn]] void execProgram(const Options& options, int slave, int errWrite)
{
    for (int sig = 1; sig <= SIGRTMAX; ++sig) ::signal(sig, SIG_DFL);
    // After the loop above, which would undo it; an ignored signal stays ignored across exec.
    for (int sig : options.ignoredSignals) ::signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = options.stdinTerminal ? slave : ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(slave, 1);
    ::dup2(errWrite >= 0 ? errWrite : slave, 2);
    // Nothing else of the caller's (a test runner's pipes) reaches the program.
    ::close_range(3, ~0U, 0);
    if (options.cleanEnvironment) {
        ::clearenv();
        ::setenv("PATH", "/usr/bin:/bin", 1);
    }
    // Applied after the clearing, so these entries hold in either case. An empty value removes the
    // variable rather than setting it to nothing.
    for (const auto& [name, value] : options.env) {
        if (value.empty()) {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    if (options.processor >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(options.processor, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    // Lowered only now, so that a small limit cannot make the open of /dev/null above fail.
    if (options.openFiles >= 0) {
        const rlimit limit{static_cast<rlim_t>(options.openFiles),
                           static_cast<rlim_t>(options.openFiles)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const std::string& name = options.argv0.empty() ? options.program : options.argv0;
    ::execl(options.program.c_str(), name.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// The new process takes the terminal as its controlling terminal, in a
// session of its own.
void takeTerminal(int slave)
{
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
}

// The shell between the caller and the program; never returns.
[[noreturn]] void runShell(int slave, int reports, int commands, int errWrite,
                           const Options& options)
{
    takeTerminal(slave);
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);  // a hang-up is the program's to notice
    // Parent and child both call setpgid, so the group exists whichever runs first. The child
    // inherits the ignored SIGTTOU, without which tcsetpgrp from a background group would stop it;
    // execProgram then restores the default.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::tcsetpgrp(slave, ::getpid());
        execProgram(options, slave, errWrite);
    }
    ::setpgid(child, child);
    // Each report is a tag byte: P followed by the raw pid, S alone for a stop, X followed by the
    // raw wait status. The constructor and readReports must read exactly these sizes, or later
    // tags are misread.
    char tag = 'P';
    writeAll(reports, &tag, 1);
    writeAll(reports, &child, sizeof child);
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            ::_exit(1);
        }
        if (WIFSTOPPED(status)) {
            // As a shell does: the terminal back to itself, and `fg` on request.
            ::tcsetpgrp(slave, ::getpgrp());
            tag = 'S';
            writeAll(reports, &tag, 1);
            // Blocks until continueProgram sends a byte, whose value is not looked at. An end of
            // file means the caller is gone, so the shell leaves too.
            char command = 0;
            if (!readAll(commands, &command, 1)) ::_exit(1);
            ::tcsetpgrp(slave, child);
            ::kill(-child, SIGCONT);
            continue;
        }
        tag = 'X';
        writeAll(reports, &tag, 1);
        writeAll(reports, &status, sizeof status);
        ::_exit(0);
    }
}

}  // namespace

// Keeps the caller's environment except for the names below. The empty entries unset variables
// that would override the rest: LC_ALL beats LANG, and LINES and COLUMNS can hide the terminal's
// real size.
Options playerTerminal(std::string program, int rows, int cols)
{
    Options o;
    o.program = std::move(program);
    o.cleanEnvironment = false;
    o.rows = rows;
    o.cols = cols;
    o.env = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
    for (const char* name :
         {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "LINES", "COLUMNS", "TMUX", "ESCDELAY"})
        o.env[name] = "";
    return o;
}

Process::Process(const Options& options)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.cols);
    termios modes = options.modes.value_or(termios{});
    if (::openpty(&master_, &slave_, nullptr, options.modes ? &modes : nullptr, &ws) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(slave_, &initialModes_);
    // Stays -1 without a separate standard error, and execProgram then sends descriptor 2 to the
    // terminal.
    int errPipe[2] = {-1, -1};
    if (options.separateStderr && ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    started_ = SteadyClock::now();

    if (!options.jobControl) {
        program_ = ::fork();
        if (program_ < 0) throw std::runtime_error("fork failed");
        if (program_ == 0) {
            takeTerminal(slave_);
            execProgram(options, slave_, errPipe[1]);
        }
        // Only the program holds the terminal: its end closes it.
        ::close(slave_);
        slave_ = -1;
        // Becomes readable when the program ends, which lets pump wait for the end and for output
        // in one poll.
        pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, program_, 0));
    } else {
        // Here slave_ stays open in the caller, so the program's end does not close the terminal;
        // the X report announces it instead.
        int reportPipe[2];
        int commandPipe[2];
        if (::pipe2(reportPipe, O_CLOEXEC) != 0 || ::pipe2(commandPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        shell_ = ::fork();
        if (shell_ < 0) throw std::runtime_error("fork failed");
        if (shell_ == 0) {
            // The shell does not exec: the caller's ends closed by hand.
            for (int fd : {master_, reportPipe[0], commandPipe[1], errPipe[0]}) {
                if (fd >= 0) ::close(fd);
            }
            runShell(slave_, reportPipe[1], commandPipe[0], errPipe[1], options);
        }
        ::close(reportPipe[1]);
        ::close(commandPipe[0]);
        reports_ = reportPipe[0];
        commands_ = commandPipe[1];
        // Waits for the pid, since the program is the shell's child and the caller cannot learn it
        // from fork.
        char tag = 0;
        if (!readAll(reports_, &tag, 1) || tag != 'P' ||
            !readAll(reports_, &program_, sizeof program_))
            throw std::runtime_error("the shell did not start the program");
    }
    // The caller's copy of the write end would keep the pipe from ever reaching its end of file.
    if (errPipe[1] >= 0) ::close(errPipe[1]);
    stderr_ = errPipe[0];
}

Process::~Process()
{
    kill();
    if (shell_ > 0) ::waitpid(shell_, nullptr, 0);
    for (int fd : {master_, slave_, reports_, commands_, stderr_, pidfd_}) {
        if (fd >= 0) ::close(fd);
    }
}

void Process::kill()
{
    // A pid already reaped may belong to another process, and kill with 0 or -1 would signal a
    // whole group or nearly everything.
    if (ended() || program_ <= 0) return;
    ::kill(program_, SIGKILL);
    ::kill(program_, SIGCONT);
    // Only the shell can wait for its child, so its report is awaited, for at most five seconds; a
    // direct child is reaped here.
    if (shell_ > 0) {
        waitExit(Ms{5000});
    } else {
        reap(true);
    }
}

// May call sink_: when the terminal takes no input for 10 ms, pending output is read to unblock a
// program that is itself stuck writing.
void Process::send(std::string_view bytes)
{
    while (!bytes.empty() && master_ >= 0) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return;
        // The terminal is full: the program may be waiting to write first.
        pollfd fd{master_, POLLOUT, 0};
        if (::poll(&fd, 1, 10) <= 0) readSome();
    }
}

// Unlike send, never reads, so a call from within sink_ does not re-enter readSome; what does not
// fit is dropped.
void Process::reply(std::string_view bytes)
{
    if (master_ >= 0) writeAll(master_, bytes.data(), bytes.size());
}

// Reads until nothing is waiting or `most` bytes have come. With `most` at 70000, a first read
// that fills the buffer takes 65536 and the next asks for 4464. master_ is tested each round
// because sink_ may hang up.
std::size_t Process::readSome(std::size_t most)
{
    char buffer[65536];
    std::size_t total = 0;
    while (master_ >= 0 && !closed_ && total < most) {
        const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, most - total));
        if (n > 0) {
            total += static_cast<std::size_t>(n);
            if (sink_) sink_(std::string_view{buffer, static_cast<std::size_t>(n)});
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EIO: every program on the terminal has closed it.
        if (n == 0 || errno != EAGAIN) closed_ = true;
        break;
    }
    return total;
}

// Waits once and serves whatever is ready. The result counts terminal bytes only, so 0 can also
// mean that a report, an exit or error text arrived.
std::size_t Process::pump(Ms timeout)
{
    pollfd fds[4];
    nfds_t count = 0;
    const bool reading = master_ >= 0 && !closed_;
    if (reading) fds[count++] = {master_, POLLIN, 0};
    if (reports_ >= 0 && !ended()) fds[count++] = {reports_, POLLIN, 0};
    if (stderr_ >= 0) fds[count++] = {stderr_, POLLIN, 0};
    // Left out once the program has ended, as a pidfd then stays readable and each poll would
    // return at once.
    if (pidfd_ >= 0 && !ended()) fds[count++] = {pidfd_, POLLIN, 0};
    if (count == 0) return 0;
    if (::poll(fds, count, static_cast<int>(timeout.count())) <= 0) return 0;
    std::size_t read = 0;
    for (nfds_t i = 0; i < count; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (fds[i].fd == master_) {
            read += readSome();
        } else if (fds[i].fd == reports_) {
            readReports();
        } else if (fds[i].fd == pidfd_) {
            reap(false);
        } else {
            char buffer[4096];
            const ssize_t n = ::read(stderr_, buffer, sizeof buffer);
            if (n > 0) {
                stderrText_.append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(stderr_);
                stderr_ = -1;
            }
        }
    }
    return read;
}

// Blocks for the tag, so callers poll first. The status is kept as waitpid gives it: exit code 3
// is stored as 768, to be taken apart with WEXITSTATUS.
void Process::readReports()
{
    char tag = 0;
    if (ended() || !readAll(reports_, &tag, 1)) return;
    if (tag == 'S') stopped_ = true;
    if (tag == 'X') {
        int status = 0;
        readAll(reports_, &status, sizeof status);
        exitStatus_ = status;
    }
}

// Without `block`, wait4 returns 0 for a program still running, and exitStatus_ stays empty. The
// same call fills rusage_.
void Process::reap(bool block)
{
    int status = 0;
    if (::wait4(program_, &status, block ? 0 : WNOHANG, &rusage_) == program_) exitStatus_ = status;
}

void Process::resize(int rows, int cols)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    // The kernel sends SIGWINCH to the foreground group when the size really changes.
    if (master_ >= 0) ::ioctl(master_, TIOCSWINSZ, &ws);
}

void Process::signal(int sig)
{
    ::kill(program_, sig);
}

void Process::hangUp()
{
    // Closing the master hangs up the terminal. The -1 keeps the destructor from closing a number
    // that has since been reused.
    for (int* fd : {&master_, &slave_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    closed_ = true;
}

// Takes what is waiting without blocking and adds it to what pump has already gathered, so each
// call returns the whole text so far.
std::string Process::stderrText()
{
    while (stderr_ >= 0) {
        pollfd fd{stderr_, POLLIN, 0};
        if (::poll(&fd, 1, 0) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(stderr_, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(stderr_);
            stderr_ = -1;
            break;
        }
        stderrText_.append(buffer, static_cast<std::size_t>(n));
    }
    return stderrText_;
}

// Call once for each stop: a surplus byte would wait in the pipe and resume the program at its
// next stop.
void Process::continueProgram()
{
    stopped_ = false;
    const char command = 'C';
    writeAll(commands_, &command, 1);
}

// A stopped program still counts as running; pending stop reports are taken in on the way to an X.
bool Process::running()
{
    if (ended()) return false;
    if (shell_ > 0) {
        pollfd fd{reports_, POLLIN, 0};
        while (!ended() && ::poll(&fd, 1, 0) > 0) readReports();
    } else {
        reap(false);
    }
    return !ended();
}

// Pumps in slices of at most 50 ms, so that a program blocked on a full terminal can finish. Past
// the limit the result is empty and `usage` is untouched.
std::optional<int> Process::waitExit(Ms limit, rusage* usage)
{
    const auto end = SteadyClock::now() + limit;
    while (!ended()) {
        const auto left = std::chrono::duration_cast<Ms>(end - SteadyClock::now());
        if (left.count() <= 0) break;
        pump(std::min(left, Ms{50}));
    }
    if (ended() && usage) *usage = rusage_;
    return exitStatus_;
}

termios Process::modes() const
{
    termios t{};
    ::tcgetattr(slave_ >= 0 ? slave_ : master_, &t);
    return t;
}

// Ask before the program is reaped: afterwards its clock and its /proc entry are gone, and both
// counts become -1.
Usage Process::usage() const
{
    Usage u;
    clockid_t clock{};
    timespec cpu{};
    if (::clock_getcpuclockid(program_, &clock) == 0 && ::clock_gettime(clock, &cpu) == 0) {
        u.cpuSeconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
    }
    u.wakeups = status("voluntary_ctxt_switches");
    u.peakKb = status("VmHWM");
    return u;
}

long Process::status(const std::string& field) const
{
    std::ifstream in{"/proc/" + std::to_string(program_) + "/status"};
    std::string line;
    while (std::getline(in, line)) {
        // Matching from the line's start keeps voluntary_ctxt_switches from finding the
        // nonvoluntary line. From "VmHWM: 5120 kB", strtol skips the blanks, stops at the unit and
        // gives 5120.
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

}  // namespace ruhalo::pty
