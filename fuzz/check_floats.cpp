// Every finite float's number form against the slow reference: all 2^32 bit
// patterns but the NaNs and infinities. Prints how many it checked and how
// many differed, with the first differences. Takes --threads N (default: every
// core) and --step S to check only every S-th pattern.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number_form.hpp"
#include "number_reference.hpp"

namespace {

// Compares two number formatters over the float bit patterns, spread across threads. Workers claim
// blocks from a shared atomic counter until the range runs out, keep local tallies and add them to
// the shared totals after each block. main joins them all before reading those totals.
constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;

std::mutex printing;
std::atomic<std::uint64_t> nextChunk{0};
std::atomic<std::uint64_t> checked{0};
std::atomic<std::uint64_t> differed{0};

void work(std::uint64_t step)
{
    for (;;) {
        // fetch_add returns the old value, so no two threads get the same block; the counter runs
        // past kPatterns, which 64 bits leave room for.
        const std::uint64_t first = nextChunk.fetch_add(kChunk);
        if (first >= kPatterns) return;
        std::uint64_t mine = 0;
        std::uint64_t wrong = 0;
        // The last block ends at 2^32, a bound a 32-bit counter could never reach. The step starts
        // afresh in each block.
        for (std::uint64_t b = first; b < first + kChunk; b += step) {
            const auto bits = static_cast<std::uint32_t>(b);
            // An exponent of all ones, as in 7F800000, marks infinity or NaN.
            if (((bits >> 23) & 0xFF) == 0xFF) continue;
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            const std::string shown = ruhalo::numberForm(value);
            ++mine;
            if (shown == ruhalo::reference::numberForm(value)) continue;
            // Other threads' unfinished blocks are not in differed yet, so the limit of 20 is
            // approximate.
            if (differed + ++wrong <= 20) {
                std::lock_guard lock{printing};
                std::printf("differs: bits %08X %.9g: \"%s\", reference \"%s\"\n", bits,
                            double(value), shown.c_str(),
                            ruhalo::reference::numberForm(value).c_str());
            }
        }
        checked += mine;
        differed += wrong;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned threads = std::thread::hardware_concurrency();
    std::uint64_t step = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--threads") == 0) threads = unsigned(std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--step") == 0) step = std::strtoull(argv[i + 1], nullptr, 10);
    }
    // hardware_concurrency may return 0 when the count is unknown.
    if (threads == 0) threads = 1;
    // A zero step would never advance the loop in work.
    if (step == 0) step = 1;
    (void)ruhalo::reference::powers();

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, step);
    for (auto& t : pool) t.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    std::printf("checked %llu finite floats, %llu differed, in %.0f s on %u threads\n",
                static_cast<unsigned long long>(checked.load()),
                static_cast<unsigned long long>(differed.load()), took.count(), threads);
    // A run that checked nothing counts as a failure.
    return differed == 0 && checked > 0 ? 0 : 1;
}
