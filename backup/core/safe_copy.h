#pragma once
// Copying a file into place without ever damaging what was there: the new data goes to a
// temporary file beside the target, reaches the disk, and only then takes the target's
// name. A copy that fails part-way (disk full, the source locked half-way, the program
// killed, the machine going down) leaves the target exactly as it was, or not there at
// all when it was not there before: never the start of a file under its name.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace tolvane {

class Versions;

enum class CopyAttributes {
    ArchiveOnly,  // the copy ends with the archive attribute alone
    AsCopied,     // the copy keeps the attributes it took over from the source
};

// What a temporary file of the target's own name (target + ".tolvane-tmp") found there
// before the copy is.
enum class Leftover {
    // Somebody's file, maybe: it is left alone and another name is taken.
    Keep,
    // Ours, left by a copy that was cut short (the program or Windows stopped in the
    // middle): it is removed. Only the mirror tree's copies say so, and only when no
    // listed file has its copy under that name.
    Remove,
};

struct CopyOptions {
    CopyAttributes attributes = CopyAttributes::ArchiveOnly;
    // The source's attributes when known (0: not known): spares setting the archive
    // attribute on a copy that took it over from its source already.
    std::uint32_t sourceAttributes = 0;
    // When set, the copy is given up (see FileSystem::CopyFileCancellable) and answers
    // kErrorRequestAborted, leaving the target as it was.
    const std::atomic<bool>* cancel = nullptr;
    Leftover leftover = Leftover::Keep;
    // The source's size when known: a small file is copied without the means to give it
    // up half-way (it ends in moments; the cancel is looked at before it starts), which
    // spares the cancellable copy's extra work for every small file of a run.
    std::uint64_t sourceSize = kUnknownSize;
    static constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};
    static constexpr std::uint64_t kCancellableFrom = 8ull << 20;
    // When set, a target that is there is never written over: once the new copy is whole
    // beside it, the target is renamed into its place among these versions (its content,
    // time and attributes as they were) and the new copy takes its name. A target whose
    // version cannot be made stays as it is, and the copy fails with that step's status.
    Versions* versions = nullptr;
    // The target's last-write time when known (0: asked), which names its version.
    platform::FileTime targetLastWrite = {};
};

// Copies `source` to `target`, keeping the source's last-modified date-time, through a
// temporary file in the target's folder that is flushed to the disk and then moved over
// the target. `targetExists` says whether there is a target to replace: a read-only one
// loses its read-only mark only for the move itself, and gets it back when the move fails
// (kept as a version, see CopyOptions::versions, it keeps its mark).
// No temporary file is left behind. The Win32 status of the step that failed, or 0.
long CopyIntoPlace(platform::FileSystem& files, const std::string& source,
                   const std::string& target, bool targetExists, const CopyOptions& options = {});

// The name of the temporary file beside `target` (before any number a taken name adds).
std::string TemporaryCopyName(const std::string& target);

}  // namespace tolvane
