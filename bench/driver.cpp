#include "bench/driver.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace ruhalo::bench {

double millis(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

Child::Child(const std::string& program, const std::string& term, int rows, int cols,
             const std::map<std::string, std::string>& env, int processor)
{
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    started_ = SteadyClock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        setenv("TERM", term.c_str(), 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("LANGUAGE");
        unsetenv("LINES");
        unsetenv("COLUMNS");
        unsetenv("TMUX");
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        if (processor >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            sched_setaffinity(0, sizeof one, &one);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Child::~Child()
{
    kill();
    if (master_ >= 0) close(master_);
}

void Child::kill()
{
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }
}

void Child::send(std::string_view keys)
{
    while (!keys.empty()) {
        const ssize_t n = write(master_, keys.data(), keys.size());
        if (n <= 0) return;
        keys.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Child::readAvailable()
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            const auto now = SteadyClock::now();
            chunks_.push_back({now, std::string(buffer, static_cast<std::size_t>(n))});
            output_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) eof_ = true;
        return;
    }
}

std::size_t Child::pump(Ms timeout)
{
    if (eof_) return 0;
    const std::size_t before = output_.size();
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) > 0) readAvailable();
    return output_.size() - before;
}

bool Child::waitFor(std::string_view needle, std::size_t from, Ms timeout,
                    SteadyClock::time_point* at)
{
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        if (output_.find(needle, from) != std::string::npos) {
            if (at) *at = chunks_.back().at;
            return true;
        }
        const auto left = std::chrono::duration_cast<Ms>(deadline - SteadyClock::now());
        if (left <= Ms{0} || eof_) return false;
        pump(left);
    }
}

void Child::waitQuiet(Ms quiet, Ms limit)
{
    const auto deadline = SteadyClock::now() + limit;
    while (SteadyClock::now() < deadline && !eof_) {
        if (pump(quiet) == 0) return;
    }
}

Usage Child::usage() const
{
    Usage u;
    clockid_t clock{};
    timespec cpu{};
    if (clock_getcpuclockid(pid_, &clock) == 0 && clock_gettime(clock, &cpu) == 0) {
        u.cpuSeconds = static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
    }
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        auto number = [&] { return std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10); };
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) u.wakeups = number();
        if (line.rfind("VmHWM:", 0) == 0) u.peakKb = number();
    }
    return u;
}

int Child::finish(Ms limit, rusage* usage)
{
    const auto deadline = SteadyClock::now() + limit;
    int status = 0;
    while (!reaped_) {
        rusage ru{};
        const pid_t done = wait4(pid_, &status, WNOHANG, &ru);
        if (done == pid_) {
            reaped_ = true;
            if (usage) *usage = ru;
            break;
        }
        if (SteadyClock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            wait4(pid_, &status, 0, &ru);
            reaped_ = true;
            if (usage) *usage = ru;
            return -1;
        }
        if (eof_) {
            // The terminal is closed; the exit itself follows at once.
            timespec pauseBriefly{0, 200'000};
            nanosleep(&pauseBriefly, nullptr);
        } else {
            pump(Ms{5});
        }
    }
    readAvailable();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void pumpAll(const std::vector<Child*>& children, SteadyClock::duration duration)
{
    const auto deadline = SteadyClock::now() + duration;
    std::vector<pollfd> fds;
    for (;;) {
        const auto left = std::chrono::duration_cast<Ms>(deadline - SteadyClock::now());
        if (left <= Ms{0}) return;
        fds.clear();
        for (Child* c : children) {
            if (!c->closed()) fds.push_back({c->master(), POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count()) + 1) <= 0) continue;
        for (Child* c : children) {
            for (const pollfd& fd : fds) {
                if (fd.fd == c->master() && fd.revents) c->readAvailable();
            }
        }
    }
}

Bursts bursts(const std::vector<Chunk>& chunks, SteadyClock::time_point from,
              SteadyClock::time_point to, Ms gap)
{
    Bursts b;
    SteadyClock::time_point last{};
    bool any = false;
    for (const Chunk& c : chunks) {
        if (c.at < from || c.at >= to) continue;
        if (!any || c.at - last > gap) ++b.count;
        any = true;
        last = c.at;
        b.bytes += c.bytes.size();
    }
    return b;
}

}  // namespace ruhalo::bench
