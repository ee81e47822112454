#include "frontends/terminal/signals.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

namespace ruhalo::term::signals {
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

}  // namespace

bool prepare(std::string& error)
{
    if (::tcgetattr(STDIN_FILENO, &gShellModes) != 0) {
        error = std::string{"the terminal's modes cannot be read: "} + std::strerror(errno) + ".";
        return false;
    }
    if (gSignalPipe[0] < 0 && ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string{"the program cannot wait for signals: "} + std::strerror(errno) + ".";
        return false;
    }
    return true;
}

void install(const std::string& restoreBytes)
{
    gRestoreLength = std::min(restoreBytes.size(), sizeof gRestore);
    std::memcpy(gRestore, restoreBytes.data(), gRestoreLength);
    openOutput();
    installHandlers();
    gProgramMode = 1;
}

int output()
{
    return gOut;
}

void closeOutput()
{
    if (gOut != STDOUT_FILENO) ::close(gOut);
    gOut = STDOUT_FILENO;
}

void takeOutputFlags()
{
    if (gSharedFlags >= 0)
        ::fcntl(STDOUT_FILENO, F_SETFL, static_cast<int>(gSharedFlags) | O_NONBLOCK);
}

// Standard output as the shell had it (only where the game shares its flags).
void putBackOutputFlags()
{
    if (gSharedFlags >= 0) ::fcntl(STDOUT_FILENO, F_SETFL, static_cast<int>(gSharedFlags));
}

bool writeAll(const char* bytes, std::size_t length)
{
    return writeOut(bytes, length, -1);
}

bool writeRestore()
{
    return writeOut(gRestore, gRestoreLength, -1);
}

bool programMode()
{
    return gProgramMode != 0;
}

void setProgramMode(bool on)
{
    gProgramMode = on ? 1 : 0;
}

void setFrameCut(bool cut)
{
    gFrameCut = cut ? 1 : 0;
}

void putBackShellModes()
{
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gShellModes);
}

int pipe()
{
    return gSignalPipe[0];
}

// In an orphaned group (the game leads its own session, as under `ssh -t host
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

void stopForShell()
{
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP);
    installHandler(SIGTSTP, onQueuedSignal, 0);
}

}  // namespace ruhalo::term::signals
