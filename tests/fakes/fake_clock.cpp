/*
 * Converts between calendar date-times, milliseconds since 1601-01-01 and file times (ten thousand
 * 100 ns ticks per millisecond). FakeClock keeps one wall value in those milliseconds and a
 * separate tick count; Now, SecondsSinceMidnight and the file-time calls all derive from the wall
 * value, so Set and Advance change them all at once.
 */
#include "tests/fakes/fake_clock.h"

namespace fakes {
namespace {

constexpr std::int64_t kDaysFrom1601To1970 = 134774;
constexpr std::uint64_t kMsPerDay = 86400000ull;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counting years from March puts the leap day last, so the day of the year needs no leap test;
    // January and February count with the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080
    // - 719468 gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int* year, int* month, int* day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
}

// Whole days times a day's milliseconds, plus the time of day: 09:30:00 adds 34,200,000 ms.
std::uint64_t ToMs(const platform::DateTime& t) {
    const std::int64_t days = DaysFromCivil(t.year, t.month, t.day) + kDaysFrom1601To1970;
    return static_cast<std::uint64_t>(days) * kMsPerDay +
           static_cast<std::uint64_t>((t.hour * 3600 + t.minute * 60 + t.second) * 1000);
}

platform::DateTime FromMs(std::uint64_t ms) {
    platform::DateTime t;
    const auto days = static_cast<std::int64_t>(ms / kMsPerDay) - kDaysFrom1601To1970;
    CivilFromDays(days, &t.year, &t.month, &t.day);
    // The remainder is the time of day; milliseconds below a whole second are dropped.
    const auto secs = static_cast<int>((ms % kMsPerDay) / 1000);
    t.hour = secs / 3600;
    t.minute = secs / 60 % 60;
    t.second = secs % 60;
    return t;
}

}  // namespace

platform::FileTime ToFileTime(const platform::DateTime& time) {
    return platform::FileTime{ToMs(time) * 10000};
}

// Ticks are cut to whole milliseconds first, so FromFileTime(ToFileTime(t)) gives t back for any
// whole-second t.
platform::DateTime FromFileTime(platform::FileTime time) { return FromMs(time.ticks / 10000); }

FakeClock::FakeClock() { Set(platform::DateTime{2024, 1, 15, 9, 30, 0}); }

void FakeClock::Set(const platform::DateTime& now) { wallMs_ = ToMs(now); }

void FakeClock::Advance(std::uint64_t milliseconds) {
    wallMs_ += milliseconds;
    ticks_ += milliseconds;
}

platform::FileTime FakeClock::NowAsFileTime() const { return platform::FileTime{wallMs_ * 10000}; }

platform::DateTime FakeClock::Now() { return FromMs(wallMs_); }

// The count starts at a midnight, so the remainder is the time of day: 34200.0 at the starting
// 09:30:00.
double FakeClock::SecondsSinceMidnight() {
    return static_cast<double>(wallMs_ % kMsPerDay) / 1000.0;
}

}  // namespace fakes
