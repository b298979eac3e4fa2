#pragma once
// A clock the test sets and moves. Local time only: the fakes know no time zones, so a
// local date-time and a file time stand for the same instant.
#include <cstdint>

#include "platform/clock.h"
#include "platform/types.h"

namespace fakes {

platform::FileTime ToFileTime(const platform::DateTime& time);
platform::DateTime FromFileTime(platform::FileTime time);

class FakeClock : public platform::Clock {
public:
    FakeClock();  // 2024-01-15 09:30:00, a Monday

    // Moves the wall clock only; the tick count goes on from where it was.
    void Set(const platform::DateTime& now);
    // Moves the wall clock and the tick count together.
    void Advance(std::uint64_t milliseconds);
    void AdvanceSeconds(std::uint64_t seconds) { Advance(seconds * 1000); }
    platform::FileTime NowAsFileTime() const;

    platform::DateTime Now() override;
    double SecondsSinceMidnight() override;
    std::uint64_t TickCount() override { return ticks_; }
    platform::DateTime LocalFileTime(platform::FileTime time) override {
        return FromFileTime(time);
    }
    platform::FileTime FileTimeNow() override { return NowAsFileTime(); }

private:
    std::uint64_t wallMs_ = 0;  // since 1601-01-01 00:00
    std::uint64_t ticks_ = 1000000;
};

}  // namespace fakes
