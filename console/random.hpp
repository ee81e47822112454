// The random rolls: a 24-bit linear congruential generator whose middle bits
// are reseeded from the time of day before every roll.
#pragma once

#include <cstdint>

namespace ruhalo {

constexpr std::uint32_t kRandomStart = 327680;  // 0x050000

// The local time of day in seconds, from hundredths since midnight, as a 32-bit float.
float clockSeconds(int hundredthsSinceMidnight);

// Replaces bits 8-23 of the state with a 16-bit fold of the clock's upper
// 32 bits (as a 64-bit float); bits 0-7 stay.
std::uint32_t reseedFromClock(std::uint32_t state, float clockSeconds);

std::uint32_t nextRandom(std::uint32_t state);

// floor(state / 2^24 * k): exact, so never k.
int scaleRoll(std::uint32_t state, int k);

}  // namespace ruhalo
