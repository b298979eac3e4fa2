/*
 * Narrows a raw folder search to what a plain directory listing shows: hidden and system entries
 * are dropped, and so are folders for Files.
 */
#include "platform/files.h"

namespace platform {

long Find(FileSystem& fs, const std::string& pattern, FindFilter filter,
          std::vector<FindData>* found) {
    std::vector<FindData> all;
    // Cleared first, so a failed search hands back no stale entries.
    found->clear();
    long status = fs.FindAll(pattern, &all);
    if (status != kErrorSuccess) return status;
    for (auto& entry : all) {
        const bool isFolder = (entry.attributes & kAttrDirectory) != 0;
        const bool hiddenOrSystem = (entry.attributes & (kAttrHidden | kAttrSystem)) != 0;
        switch (filter) {
            case FindFilter::Files:
                if (isFolder || hiddenOrSystem) continue;
                break;
            case FindFilter::FilesAndFolders:
                if (hiddenOrSystem) continue;
                break;
            case FindFilter::Everything:
                break;
        }
        found->push_back(std::move(entry));
    }
    // Files over a folder holding only "." and ".." answers kErrorFileNotFound.
    return found->empty() ? kErrorFileNotFound : kErrorSuccess;
}

}  // namespace platform
