// The real clock, shared by the front ends: the local time of day for the
// rolls, the steady clock for pacing.
#pragma once

#include "console/ports.hpp"

namespace ruhalo {

class SystemClock : public Clock {
public:
    int hundredthsSinceMidnight() override;
    std::chrono::milliseconds steady() override;
};

}  // namespace ruhalo
