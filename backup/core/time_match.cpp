#include "backup/core/time_match.h"

#include <cctype>
#include <cstdint>

namespace tolvane {

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kHour = 3600 * kTicksPerSecond;

bool Named(const std::string& fileSystem, const char* name) {
    std::size_t i = 0;
    for (; name[i]; ++i) {
        if (i == fileSystem.size() ||
            std::toupper(static_cast<unsigned char>(fileSystem[i])) != name[i])
            return false;
    }
    return i == fileSystem.size();
}

std::uint64_t Apart(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

}  // namespace

TimeMatch MatchCopyTime(const std::string& fileSystem, platform::FileTime source,
                        platform::FileTime copy) {
    // Windows says "FAT" for FAT12 and FAT16 alike; the other two names come from other
    // drivers.
    const bool fat = Named(fileSystem, "FAT") || Named(fileSystem, "FAT12") ||
                     Named(fileSystem, "FAT16") || Named(fileSystem, "FAT32");
    // Two times closer than one step of the drive are one time: a copy rounded up on its
    // way there is still the source's. A full step apart is a real change.
    const std::uint64_t step = fat                          ? 2 * kTicksPerSecond
                               : Named(fileSystem, "EXFAT") ? kTicksPerSecond / 100
                                                            : 1;
    const std::uint64_t apart = Apart(copy.ticks, source.ticks);
    if (apart < step) return TimeMatch::Same;
    // exFAT keeps the offset from UTC with each time, so only FAT shifts.
    if (fat && Apart(apart, kHour) < step) return TimeMatch::Same;
    return copy.ticks > source.ticks ? TimeMatch::CopyNewer : TimeMatch::CopyOlder;
}

}  // namespace tolvane
