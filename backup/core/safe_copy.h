#pragma once
// Copying a file over another without ever damaging what was there: the new data goes
// to a temporary file beside the target, reaches the disk, and only then takes the
// target's place. A copy that fails part-way (disk full, the source locked half-way, the
// machine going down) leaves the old target exactly as it was.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace tolvane {

enum class CopyAttributes {
    ArchiveOnly,  // the copy ends with the archive attribute alone
    AsCopied,     // the copy keeps the attributes it took over from the source
};

// Copies `source` to `target`, keeping the source's last-modified date-time. When
// `targetExists` the copy is made through a temporary file in the target's folder;
// otherwise straight to the target, and a failed copy leaves no partial file. No
// temporary file is left behind either way. The Win32 status of the step that failed,
// or 0.
// `sourceAttributes`, when known, spares setting the archive attribute on a new copy
// that took it over from its source already.
// With `cancel`, the copy is given up once the flag is set (where the system allows:
// see FileSystem::CopyFileCancellable), and answers kErrorRequestAborted, leaving the
// target as it was.
long CopyIntoPlace(platform::FileSystem& files, const std::string& source,
                   const std::string& target, bool targetExists, CopyAttributes attributes,
                   std::uint32_t sourceAttributes = 0,
                   const std::atomic<bool>* cancel = nullptr);

// The temporary file CopyIntoPlace uses for `target`: the target's name with
// ".tolvane-tmp" after it (and a number when such a file is already there).
std::string TemporaryCopyPath(platform::FileSystem& files, const std::string& target);

}  // namespace tolvane
