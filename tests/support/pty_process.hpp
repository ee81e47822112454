// Programs on pseudo-terminals, for the end-to-end tests, the fault tests and
// the benchmarks: a program started on a new terminal, keys in and output
// out, and what the kernel counts for it. (pty_session.hpp puts a terminal
// emulator on the other side.)
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruhalo::pty {

using Ms = std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// How long a wait in a test may take before it gives up: a guard against a
// hang, far above what any wait needs.
constexpr Ms kPatience{15000};

struct Options {
    std::string program;
    std::string argv0;                       // the name the program sees; empty: `program`
    std::map<std::string, std::string> env;  // set on top of the environment; "" unsets
    bool cleanEnvironment = true;            // PATH only under `env`; false: the caller's
    int rows = 30;
    int cols = 80;
    std::optional<termios> modes;  // the terminal's modes at the start; none: the kernel's
    // Between the terminal and the program, a tiny job-control shell that
    // starts it in its own foreground process group, reports its stops and
    // its end, and continues it on request (as `fg` does). Without it the
    // program leads its own session, where nobody could continue a stop.
    bool jobControl = false;
    bool stdinTerminal = true;    // false: standard input from /dev/null
    bool separateStderr = false;  // standard error through a pipe (stderrText), not the terminal
    int processor = -1;           // on this processor only (from 0); -1: anywhere
    int openFiles = -1;           // the most descriptors the program may have open; -1: as is
    std::string before;           // what a terminal emulator showed before the program ran
    std::vector<int> ignoredSignals;  // ignored when it starts, as a shell's trap '' leaves them
};

// `program` as a player starts it from a shell on a terminal of `rows` by
// `cols`: the caller's environment with TERM=xterm-256color and a UTF-8
// locale, and nothing that would choose a language, a size or a key delay.
Options playerTerminal(std::string program, int rows = 30, int cols = 80);

// What the kernel tells of a running process.
struct Usage {
    double cpuSeconds = 0;  // user and system, from the process's CPU clock
    long wakeups = 0;       // voluntary context switches
    long peakKb = 0;        // VmHWM
};

// A program on a new pseudo-terminal. Its output goes to the sink as it is read.
class Process {
public:
    // Throws std::runtime_error when the terminal or the process cannot be had.
    explicit Process(const Options& options);
    ~Process();  // the program killed if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void setSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

    pid_t pid() const { return program_; }
    int master() const { return master_; }
    SteadyClock::time_point started() const { return started_; }

    // All of it, reading the program's output while the terminal is full.
    void send(std::string_view bytes);
    // As much as the terminal takes now, without waiting (a terminal's answers to queries).
    void reply(std::string_view bytes);
    // What the program has written, up to `most` bytes, without waiting; how many.
    std::size_t readSome(std::size_t most = static_cast<std::size_t>(-1));
    // Waits up to `timeout` for output, a report or the end, and takes them
    // in; the bytes of output read.
    std::size_t pump(Ms timeout);

    void resize(int rows, int cols);         // SIGWINCH to the foreground group
    void signal(int sig);                    // to the program
    void hangUp();                           // the terminal's master side closed
    bool closed() const { return closed_; }  // the terminal gave its end, or was hung up

    std::string stderrText();  // with Options::separateStderr

    // The program's state as its shell sees it (with Options::jobControl).
    bool stopped() const { return stopped_; }
    void continueProgram();

    // Whether the program still runs, looked at now (its output left unread).
    bool running();
    bool ended() const { return exitStatus_.has_value(); }
    // The wait status once the program has ended, its output read meanwhile;
    // nothing if it still runs after `limit`. `usage` only without job control.
    std::optional<int> waitExit(Ms limit, rusage* usage = nullptr);
    void kill();  // SIGKILL, and the end waited for

    termios modes() const;  // the terminal's modes now
    const termios& initialModes() const { return initialModes_; }
    Usage usage() const;
    long status(const std::string& field) const;  // a field of /proc/<pid>/status, or -1

private:
    void readReports();
    void reap(bool block);

    std::function<void(std::string_view)> sink_;
    int master_ = -1;
    int slave_ = -1;     // held while a shell shares the terminal
    int reports_ = -1;   // from the shell: its reports
    int commands_ = -1;  // to the shell
    int stderr_ = -1;
    int pidfd_ = -1;  // the program, without a shell
    pid_t shell_ = -1;
    pid_t program_ = -1;
    bool closed_ = false;
    bool stopped_ = false;
    std::optional<int> exitStatus_;
    rusage rusage_{};
    std::string stderrText_;
    termios initialModes_{};
    SteadyClock::time_point started_;
};

}  // namespace ruhalo::pty
