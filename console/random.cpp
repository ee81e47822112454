/*
 * Pure arithmetic on a 24-bit state that the caller holds and passes back in.
 */
#include "console/random.hpp"

#include <cstring>

namespace ruhalo {

float clockSeconds(int hundredthsSinceMidnight)
{
    // A float division of two exact floats: the quotient rounded once to a float.
    return static_cast<float>(hundredthsSinceMidnight) / 100.0f;
}

std::uint32_t reseedFromClock(std::uint32_t state, float clockSeconds)
{
    const double wide = clockSeconds;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &wide, sizeof bits);
    // Widening is exact; the float's last three fraction bits land in the lower word, so they
    // never reach the fold.
    const auto high = static_cast<std::uint32_t>(bits >> 32);
    const std::uint32_t fold = (high >> 16) ^ (high & 0xFFFF);
    return (fold << 8) | (state & 0xFF);
}

std::uint32_t nextRandom(std::uint32_t state)
{
    return static_cast<std::uint32_t>((std::uint64_t{state} * 16598013u + 12820163u) & 0xFFFFFF);
}

int scaleRoll(std::uint32_t state, int k)
{
    // The state must be below 2^24: 0x800000 with k = 6 gives 3.
    return static_cast<int>((std::uint64_t{state} * static_cast<std::uint64_t>(k)) >> 24);
}

}  // namespace ruhalo
