#pragma once
#include <cstdint>

#include "platform/types.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() = 0;                 // local date and time of day
    virtual double SecondsSinceMidnight() = 0;  // local, with fractions
    virtual std::uint64_t TickCount() = 0;      // milliseconds, for elapsed-time waits
    // A file's last-modified stamp as the local date and time of day it stands for
    // (with the daylight-saving rule of that date).
    virtual DateTime LocalFileTime(FileTime time) = 0;
    // Now, as a file's stamp is kept.
    virtual FileTime FileTimeNow() = 0;
};

}  // namespace platform
