#include "backup/core/safe_copy.h"

namespace tolvane {

namespace {

bool Exists(platform::FileSystem& files, const std::string& path) {
    std::uint32_t attributes = 0;
    return files.GetAttributes(path, &attributes) == platform::kErrorSuccess;
}

// Removes a file this routine made, whatever attributes the copy gave it.
void Discard(platform::FileSystem& files, const std::string& path) {
    if (files.DeleteFile(path) == platform::kErrorSuccess) return;
    files.SetAttributes(path, platform::kAttrNormal);
    files.DeleteFile(path);
}

}  // namespace

std::string TemporaryCopyPath(platform::FileSystem& files, const std::string& target) {
    const std::string base = target + ".tolvane-tmp";
    std::string path = base;
    // Another file of that name is somebody's data (or another copy's): never reuse it.
    for (int n = 2; Exists(files, path) && n < 1000; ++n) path = base + std::to_string(n);
    return path;
}

long CopyIntoPlace(platform::FileSystem& files, const std::string& source,
                   const std::string& target, bool targetExists, CopyAttributes attributes,
                   std::uint32_t sourceAttributes, const std::atomic<bool>* cancel) {
    auto copy = [&](const std::string& to, bool failIfExists) {
        return cancel ? files.CopyFileCancellable(source, to, failIfExists, *cancel)
                      : files.CopyFile(source, to, failIfExists);
    };
    if (!targetExists) {
        const long status = copy(target, false);
        if (status != platform::kErrorSuccess) {
            // A copy that stopped part-way may have left the start of the file.
            if (status != platform::kErrorPathNotFound) Discard(files, target);
            return status;
        }
        // The copy takes its source's attributes; one that has the archive attribute
        // alone needs nothing more (a call less per file of a first run).
        if (attributes == CopyAttributes::ArchiveOnly && sourceAttributes != platform::kAttrArchive)
            files.SetAttributes(target, platform::kAttrArchive);
        return platform::kErrorSuccess;
    }

    const std::string temp = TemporaryCopyPath(files, target);
    long status = copy(temp, true);
    if (status != platform::kErrorSuccess) {
        if (status != platform::kErrorFileExists) Discard(files, temp);
        return status;
    }
    // The copy took over the source's attributes; a read-only one could not be flushed.
    std::uint32_t copied = platform::kAttrArchive;
    files.GetAttributes(temp, &copied);
    files.SetAttributes(temp, platform::kAttrArchive);
    status = files.FlushFile(temp);
    if (status == platform::kErrorSuccess) status = files.MoveFile(temp, target);
    if (status != platform::kErrorSuccess) {
        Discard(files, temp);
        return status;
    }
    if (attributes == CopyAttributes::AsCopied &&
        (copied & ~platform::kAttrArchive & ~platform::kAttrNormal) != 0)
        files.SetAttributes(target, copied & ~platform::kAttrDirectory);
    return platform::kErrorSuccess;
}

}  // namespace tolvane
