#pragma once
#include <cstdint>

#include "platform/types.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() = 0;                  // local date and time of day
    virtual double SecondsSinceMidnight() = 0;   // local, with fractions
    virtual std::uint64_t TickCount() = 0;       // milliseconds, for elapsed-time waits
};

}  // namespace platform
