#include "backup/core/replace_file.h"

#include <cstdint>

namespace tolvane {

namespace {

using platform::kErrorSuccess;

// A rewrite that was cut short (the program or Windows stopped between the write and the
// move) leaves its temporary file behind, and such a leftover may be read-only, hidden
// or held open by another program. It must not block every later rewrite: a plain one
// is written over, and past one that cannot be, the next name is taken.
constexpr int kTemporaryNames = 4;

std::string TemporaryName(const std::string& path, int attempt) {
    return attempt == 0 ? path + ".tmp" : path + ".tmp" + std::to_string(attempt + 1);
}

// Writes the temporary file; `leftover` tells whether a failure came from a file that
// was there before.
long WriteTemporary(platform::FileSystem& files, const std::string& temp, const std::string& bytes,
                    bool* leftover) {
    *leftover = false;
    long status = files.WriteFile(temp, bytes, false);
    if (status != platform::kErrorAccessDenied && status != platform::kErrorSharingViolation)
        return status;
    std::uint32_t attributes = 0;
    if (files.GetAttributes(temp, &attributes) != kErrorSuccess) return status;
    *leftover = true;
    const std::uint32_t refusing =
        platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;
    if (status == platform::kErrorAccessDenied && !(attributes & platform::kAttrDirectory) &&
        (attributes & refusing) &&
        files.SetAttributes(temp, platform::kAttrNormal) == kErrorSuccess)
        status = files.WriteFile(temp, bytes, false);
    return status;
}

}  // namespace

long ReplaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes) {
    std::string temp;
    long status = kErrorSuccess;
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        temp = TemporaryName(path, attempt);
        bool leftover = false;
        status = WriteTemporary(files, temp, bytes, &leftover);
        if (status == kErrorSuccess || !leftover) break;
    }
    // On the disk before it takes the old file's place: a crash after the move must not
    // leave a list whose data never left the cache.
    if (status == kErrorSuccess) status = files.FlushFile(temp);
    if (status == kErrorSuccess) status = files.MoveFile(temp, path);
    if (status != kErrorSuccess) files.DeleteFile(temp);
    return status;
}

}  // namespace tolvane
