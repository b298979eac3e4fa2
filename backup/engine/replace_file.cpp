/*
 * Replaces a file's bytes by writing them to a sibling ".tmp" file and moving that over the path,
 * so a failed write never touches the old file.
 */
#include "backup/engine/replace_file.h"

namespace tolvane {

long ReplaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    long status = files.WriteFile(temp, bytes, false);
    if (status == platform::kErrorSuccess) status = files.MoveFile(temp, path);
    // Runs when either step failed: the leftover ".tmp" is removed, and the failed step's status,
    // not the delete's, is returned.
    if (status != platform::kErrorSuccess) files.DeleteFile(temp);
    return status;
}

}  // namespace tolvane
