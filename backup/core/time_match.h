#pragma once
// Whether a backup copy's last-write time is its source's, as far as the file system the
// copy is on can tell: FAT keeps a file's time to 2 seconds and exFAT to 10 ms (Windows
// rounds a time up to the next step there), NTFS and the others to the 100 ns of a
// FileTime. FAT also keeps local time, so once summer time begins or ends Windows shows
// every time on it an hour off.
#include <string>

#include "platform/types.h"

namespace tolvane {

enum class TimeMatch {
    Same,       // the copy is up to date
    CopyNewer,  // the copy's time is later than its source's by more than the drive can blur
    CopyOlder,  // the copy's time is earlier: the source changed since the copy was made
};

// `fileSystem` names the file system of the copy's drive as the volume query gives it
// ("FAT", "FAT32", "EXFAT", "NTFS", in any case); empty when it could not be read, and
// then the times must be equal.
TimeMatch MatchCopyTime(const std::string& fileSystem, platform::FileTime source,
                        platform::FileTime copy);

}  // namespace tolvane
