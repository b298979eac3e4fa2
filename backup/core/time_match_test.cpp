#include "backup/core/time_match.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/fakes/fake_clock.h"

namespace tolvane {
namespace {

constexpr std::int64_t kSecond = 10'000'000;
constexpr std::int64_t kMs = 10'000;
constexpr std::int64_t kHour = 3600 * kSecond;

// A source saved at an even second, and one at an odd second and a fraction.
const std::uint64_t kEven = fakes::ToFileTime({2024, 3, 30, 8, 0, 0}).ticks;
const std::uint64_t kOdd = kEven + kSecond + 1234567;
// How far a time moves when a drive rounds it up to its step.
std::int64_t RoundedUp(std::uint64_t time, std::int64_t step) {
    return (step - static_cast<std::int64_t>(time % step)) % step;
}
const std::int64_t kOddOnFat = RoundedUp(kOdd, 2 * kSecond);  // to the next even second
const std::int64_t kOddOnExFat = RoundedUp(kOdd, 10 * kMs);

TEST(TimeMatchTest, ACopyMatchesItsSourceToTheStepsOfItsDrive) {
    struct Case {
        const char* name;
        const char* fileSystem;
        std::uint64_t source;
        std::int64_t copyLater;  // the copy's time less the source's
        TimeMatch expected;
    } cases[] = {
        // NTFS and whatever else keeps every 100 ns: only equal times match.
        {"NTFS, equal", "NTFS", kOdd, 0, TimeMatch::Same},
        {"NTFS, a tick later", "NTFS", kOdd, 1, TimeMatch::CopyNewer},
        {"NTFS, a tick earlier", "NTFS", kOdd, -1, TimeMatch::CopyOlder},
        {"NTFS, an hour later", "NTFS", kOdd, kHour, TimeMatch::CopyNewer},
        {"file system unknown, a tick later", "", kOdd, 1, TimeMatch::CopyNewer},
        {"a drive Windows does not name FAT", "FATX", kOdd, kSecond, TimeMatch::CopyNewer},

        // FAT rounds up to the next even second.
        {"FAT32, even second kept", "FAT32", kEven, 0, TimeMatch::Same},
        {"FAT32, odd second rounded up", "FAT32", kOdd, kOddOnFat, TimeMatch::Same},
        {"FAT32, a step less a tick later", "FAT32", kEven, 2 * kSecond - 1, TimeMatch::Same},
        {"FAT32, a step later", "FAT32", kEven, 2 * kSecond, TimeMatch::CopyNewer},
        {"FAT32, a step less a tick earlier", "FAT32", kEven, -(2 * kSecond - 1), TimeMatch::Same},
        {"FAT32, source saved 3 s after its copy", "FAT32", kOdd, -3 * kSecond,
         TimeMatch::CopyOlder},
        {"FAT32, copy 3 s newer", "FAT32", kOdd, 3 * kSecond, TimeMatch::CopyNewer},
        {"FAT, odd second rounded up", "FAT", kOdd, kOddOnFat, TimeMatch::Same},
        {"FAT16, odd second rounded up", "FAT16", kOdd, kOddOnFat, TimeMatch::Same},
        {"FAT12, odd second rounded up", "FAT12", kOdd, kOddOnFat, TimeMatch::Same},
        {"fat32 in small letters", "fat32", kOdd, kOddOnFat, TimeMatch::Same},

        // FAT keeps local time: an hour off either way, after the clocks change, is the
        // same time; a real change on top of the hour is not.
        {"FAT32, summer time began", "FAT32", kEven, kHour, TimeMatch::Same},
        {"FAT32, summer time ended", "FAT32", kEven, -kHour, TimeMatch::Same},
        {"FAT32, rounded up and an hour on", "FAT32", kOdd, kHour + kOddOnFat, TimeMatch::Same},
        {"FAT32, an hour and 3 s later", "FAT32", kOdd, kHour + 3 * kSecond, TimeMatch::CopyNewer},
        {"FAT32, an hour and 3 s earlier", "FAT32", kOdd, -kHour - 3 * kSecond,
         TimeMatch::CopyOlder},
        {"FAT, summer time began", "FAT", kOdd, kHour, TimeMatch::Same},
        {"FAT32, two hours later", "FAT32", kEven, 2 * kHour, TimeMatch::CopyNewer},

        // exFAT rounds up to the next 10 ms and keeps its offset from UTC with each time.
        {"exFAT, rounded up to 10 ms", "EXFAT", kOdd, kOddOnExFat, TimeMatch::Same},
        {"exFAT, a step less a tick later", "EXFAT", kEven, 10 * kMs - 1, TimeMatch::Same},
        {"exFAT, a step later", "EXFAT", kEven, 10 * kMs, TimeMatch::CopyNewer},
        {"exFAT, a step earlier", "EXFAT", kEven, -10 * kMs, TimeMatch::CopyOlder},
        {"exFAT, odd second a second on", "EXFAT", kOdd, kSecond, TimeMatch::CopyNewer},
        {"exFAT, an hour later", "exFAT", kEven, kHour, TimeMatch::CopyNewer},
        {"exFAT, an hour earlier", "exFAT", kEven, -kHour, TimeMatch::CopyOlder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::FileTime source{c.source};
        const platform::FileTime copy{
            static_cast<std::uint64_t>(static_cast<std::int64_t>(c.source) + c.copyLater)};
        EXPECT_EQ(MatchCopyTime(c.fileSystem, source, copy), c.expected);
    }
}

}  // namespace
}  // namespace tolvane
