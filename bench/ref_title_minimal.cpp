// Reference: the title's frames at the same rate, each as one write of the
// fewest bytes that draw it, and nothing else. Ends at the first key.
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/frames.hpp"
#include "bench/min_update.hpp"

using namespace ruhalo;

namespace {

void writeAll(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

timespec plus(timespec t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
    return t;
}

timespec minus(timespec a, timespec b)
{
    timespec d{a.tv_sec - b.tv_sec, a.tv_nsec - b.tv_nsec};
    if (d.tv_nsec < 0) {
        d.tv_nsec += 1000000000L;
        --d.tv_sec;
    }
    if (d.tv_sec < 0) d = {0, 0};
    return d;
}

}  // namespace

int main()
{
    // The whole screen, then two cycles of five frames: the second cycle's
    // updates start from where the first one leaves the cursor, as every later one does.
    const std::vector<Grid> grids = bench::titleGrids(11);
    bench::TermState state;
    const std::string first =
        "\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J" + bench::minimalUpdate(Grid{}, grids[0], state);
    std::vector<std::string> cycle;
    for (int i = 1; i <= 10; ++i) {
        std::string update = bench::minimalUpdate(grids[i - 1], grids[i], state);
        if (i > 5) cycle.push_back(std::move(update));
    }

    termios saved{};
    const bool tty = tcgetattr(0, &saved) == 0;
    if (tty) {
        termios raw = saved;
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }

    constexpr long kFrameNs = 55'000'000;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    writeAll(first);
    pollfd in{0, POLLIN, 0};
    for (std::size_t frame = 0;; ++frame) {
        next = plus(next, kFrameNs);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const timespec left = minus(next, now);
        const int ready = ppoll(&in, 1, &left, nullptr);
        if (ready > 0) break;
        writeAll(cycle[frame % cycle.size()]);
    }
    writeAll("\x1b[?25h\x1b[?1049l");
    if (tty) tcsetattr(0, TCSANOW, &saved);
    return 0;
}
