#include "backup/core/safe_copy.h"

#include <new>

#include "backup/core/versions.h"

namespace tolvane {

namespace {

// Removes a file this routine made, whatever attributes the copy gave it.
void Discard(platform::FileSystem& files, const std::string& path) {
    if (files.DeleteFile(path) == platform::kErrorSuccess) return;
    files.SetAttributes(path, platform::kAttrNormal);
    files.DeleteFile(path);
}

// A temporary file of ours may be read-only (a copy takes its source's attributes) or a
// folder of that name may stand there; a failure to remove it is only a name to skip.
bool RemoveLeftover(platform::FileSystem& files, const std::string& path) {
    std::uint32_t attributes = 0;
    if (files.GetAttributes(path, &attributes) != platform::kErrorSuccess) return true;
    if (attributes & platform::kAttrDirectory) return false;
    if (attributes & (platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem))
        files.SetAttributes(path, platform::kAttrNormal);
    return files.DeleteFile(path) == platform::kErrorSuccess;
}

constexpr int kTemporaryNames = 1000;

// The whole new copy `temp` takes the place of `target`, whose content becomes a version
// first: renamed, not copied, so its time and attributes (a read-only mark too) go with it.
// Between the two moves the copy's name is free for a moment; a failure of the second move
// brings the version back under it.
long KeepAndMoveIntoPlace(platform::FileSystem& files, const std::string& temp,
                          const std::string& target, Versions& versions,
                          platform::FileTime lastWrite) {
    std::string place;
    long status = lastWrite.ticks != 0 ? platform::kErrorSuccess
                                       : files.GetLastWriteTime(target, &lastWrite);
    if (status == platform::kErrorFileNotFound) {
        // Gone since it was found: there is nothing to keep.
        status = files.FlushAndMoveFile(temp, target);
        if (status != platform::kErrorSuccess) Discard(files, temp);
        return status;
    }
    if (status == platform::kErrorSuccess) status = versions.PlaceFor(target, lastWrite, &place);
    if (status == platform::kErrorSuccess) status = files.MoveFile(target, place);
    if (status != platform::kErrorSuccess) {
        Discard(files, temp);
        return status;
    }
    versions.MarkKept(place);
    status = files.FlushAndMoveFile(temp, target);
    if (status != platform::kErrorSuccess) {
        files.MoveFile(place, target);
        Discard(files, temp);
    }
    return status;
}

}  // namespace

std::string TemporaryCopyName(const std::string& target) { return target + ".tolvane-tmp"; }

long CopyIntoPlace(platform::FileSystem& files, const std::string& source,
                   const std::string& target, bool targetExists, const CopyOptions& options) {
    auto copy = [&](const std::string& to) -> long {
        // A copy made by hand holds a buffer: out of memory is this file's failure, told
        // as any other, never the end of the program (a worker thread has nobody to
        // catch it).
        try {
            if (options.cancel && options.cancel->load()) return platform::kErrorRequestAborted;
            const bool cancellable =
                options.cancel && (options.sourceSize == CopyOptions::kUnknownSize ||
                                   options.sourceSize >= CopyOptions::kCancellableFrom);
            return cancellable ? files.CopyFileCancellable(source, to, true, *options.cancel)
                               : files.CopyFile(source, to, true);
        } catch (const std::bad_alloc&) {
            return platform::kErrorNotEnoughMemory;
        }
    };
    // The copy never writes over a file it did not make: a name that is taken is either
    // a leftover of ours, removed when the caller knows it is, or the next name is tried.
    const std::string base = TemporaryCopyName(target);
    std::string temp = base;
    long status = copy(temp);
    if (status == platform::kErrorFileExists && options.leftover == Leftover::Remove &&
        RemoveLeftover(files, temp))
        status = copy(temp);
    for (int n = 2; status == platform::kErrorFileExists && n < kTemporaryNames; ++n) {
        temp = base + std::to_string(n);
        status = copy(temp);
    }
    if (status != platform::kErrorSuccess) {
        // A copy that stopped part-way may have left the start of the file.
        if (status != platform::kErrorFileExists && status != platform::kErrorPathNotFound)
            Discard(files, temp);
        return status;
    }
    // The copy took over the source's attributes; a read-only one could not be flushed.
    // One with the archive attribute alone needs nothing (a call less a file of a first
    // run).
    std::uint32_t copied = platform::kAttrArchive;
    if (options.attributes == CopyAttributes::AsCopied) files.GetAttributes(temp, &copied);
    if (options.attributes == CopyAttributes::AsCopied ||
        options.sourceAttributes != platform::kAttrArchive)
        files.SetAttributes(temp, platform::kAttrArchive);
    if (targetExists && options.versions) {
        status = KeepAndMoveIntoPlace(files, temp, target, *options.versions,
                                      options.targetLastWrite);
        if (status != platform::kErrorSuccess) return status;
    } else {
        // A read-only target refuses to be replaced: its mark goes only for the move, and
        // comes back when the move is not made.
        std::uint32_t old = 0;
        const bool readOnlyTarget =
            targetExists && files.GetAttributes(target, &old) == platform::kErrorSuccess &&
            (old & platform::kAttrReadOnly) && !(old & platform::kAttrDirectory);
        if (readOnlyTarget) files.SetAttributes(target, old & ~platform::kAttrReadOnly);
        // On the disk before it takes the copy's name: a power cut after the rename must
        // not leave a copy whose data never left the cache.
        status = files.FlushAndMoveFile(temp, target);
        if (status != platform::kErrorSuccess) {
            if (readOnlyTarget) files.SetAttributes(target, old);
            Discard(files, temp);
            return status;
        }
    }
    if (options.attributes == CopyAttributes::AsCopied &&
        (copied & ~platform::kAttrArchive & ~platform::kAttrNormal) != 0)
        files.SetAttributes(target, copied & ~platform::kAttrDirectory);
    return platform::kErrorSuccess;
}

}  // namespace tolvane
