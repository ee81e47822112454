// Whole programs on pseudo-terminals, as a player's terminal would run them:
// keys in, bytes out with the time they arrived, and what the kernel counts
// for the process (CPU time, voluntary context switches, peak memory). The
// terminal is the tests' (tests/support/pty_process.hpp); this keeps the times.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_process.hpp"

namespace ruhalo::bench {

using SteadyClock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

double millis(SteadyClock::duration d);

struct Chunk {
    SteadyClock::time_point at;
    std::string bytes;
};

using pty::Usage;

class Child {
public:
    // Starts `program` on a new pseudo-terminal of the given size and type;
    // on one processor only (from 0) where `processor` is not -1.
    Child(const std::string& program, const std::string& term = "xterm-256color", int rows = 30,
          int cols = 80, const std::map<std::string, std::string>& env = {}, int processor = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return process_.pid(); }
    int master() const { return process_.master(); }
    SteadyClock::time_point started() const { return process_.started(); }
    const std::vector<Chunk>& chunks() const { return chunks_; }
    const std::string& output() const { return output_; }
    bool closed() const { return process_.closed(); }

    void send(std::string_view keys);
    // Reads what the program wrote; waits up to `timeout` for the first byte.
    std::size_t pump(Ms timeout);
    void readAvailable();
    // Reads until `needle` shows in the output after `from`; the time of the
    // chunk that brought it, or nothing.
    bool waitFor(std::string_view needle, std::size_t from, Ms timeout,
                 SteadyClock::time_point* at = nullptr);
    // Reads until nothing came for `quiet`, at most `limit`.
    void waitQuiet(Ms quiet, Ms limit);
    Usage usage() const { return process_.usage(); }
    // Waits for the program to end (killing it after `limit`); its exit status.
    int finish(Ms limit, rusage* usage = nullptr);
    void kill() { process_.kill(); }

private:
    pty::Process process_;
    std::vector<Chunk> chunks_;
    std::string output_;
};

// Reads from all of them for `duration`, so that none blocks on a full terminal.
void pumpAll(const std::vector<Child*>& children, SteadyClock::duration duration);

// Updates in a span of output: runs of chunks with less than `gap` between them.
struct Bursts {
    std::size_t count = 0;
    std::size_t bytes = 0;
};
Bursts bursts(const std::vector<Chunk>& chunks, SteadyClock::time_point from,
              SteadyClock::time_point to, Ms gap = Ms{15});

}  // namespace ruhalo::bench
