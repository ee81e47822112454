/*
 * Runs one program on a pseudo-terminal and keeps its output twice, as timed chunks and as one
 * string to search. The sink set in the constructor fills both, and every wait here works by
 * pumping the process and then looking at what arrived. pumpAll serves several children at once,
 * and bursts turns timed chunks into counted updates.
 */
#include "bench/driver.hpp"

#include <poll.h>
#include <sys/wait.h>

namespace ruhalo::bench {

double millis(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

namespace {

pty::Options childOptions(const std::string& program, const std::string& term, int rows, int cols,
                          const std::map<std::string, std::string>& env, int processor)
{
    pty::Options o = pty::playerTerminal(program, rows, cols);
    o.processor = processor;
    o.env["TERM"] = term;
    // Applied last, so an entry for TERM in `env` wins over `term`.
    for (const auto& [name, value] : env) o.env[name] = value;
    return o;
}

}  // namespace

Child::Child(const std::string& program, const std::string& term, int rows, int cols,
             const std::map<std::string, std::string>& env, int processor)
    : process_(childOptions(program, term, rows, cols, env, processor))
{
    process_.setSink([this](std::string_view bytes) {
        chunks_.push_back({SteadyClock::now(), std::string{bytes}});
        output_.append(bytes);
    });
}

Child::~Child()
{
    process_.kill();
    // The sink writes to chunks_ and output_, which are destroyed before process_, so it must be
    // gone by then.
    process_.setSink({});
}

void Child::send(std::string_view keys)
{
    process_.send(keys);
}

void Child::readAvailable()
{
    process_.readSome();
}

std::size_t Child::pump(Ms timeout)
{
    return process_.pump(timeout);
}

bool Child::waitFor(std::string_view needle, std::size_t from, Ms timeout,
                    SteadyClock::time_point* at)
{
    const auto deadline = SteadyClock::now() + timeout;
    for (;;) {
        if (output_.find(needle, from) != std::string::npos) {
            // The search is repeated after each pump, so the newest chunk is taken as the one that
            // completed the needle.
            if (at) *at = chunks_.back().at;
            return true;
        }
        const auto left = std::chrono::duration_cast<Ms>(deadline - SteadyClock::now());
        if (left <= Ms{0} || closed()) return false;
        pump(left);
    }
}

void Child::waitQuiet(Ms quiet, Ms limit)
{
    const auto deadline = SteadyClock::now() + limit;
    while (SteadyClock::now() < deadline && !closed()) {
        // The limit is checked between pumps only, so the wait can overrun it by about `quiet`.
        if (pump(quiet) == 0) return;
    }
}

int Child::finish(Ms limit, rusage* usage)
{
    std::optional<int> status = process_.waitExit(limit, usage);
    if (!status) {
        process_.kill();
        process_.waitExit(Ms{0}, usage);
        return -1;
    }
    readAvailable();
    // A death by signal gives 128 plus its number: SIGTERM, 15, gives 143.
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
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
        // With every child closed the list is empty and poll just sleeps out the time.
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
        // The gap counts from the previous chunk: arrivals at 0, 10, 20 and 40 ms with a 15 ms gap
        // make two bursts.
        if (!any || c.at - last > gap) ++b.count;
        any = true;
        last = c.at;
        b.bytes += c.bytes.size();
    }
    return b;
}

}  // namespace ruhalo::bench
