#pragma once
// The folders the copies go into: made when a copy needs one, known for the rest of the
// run once there, and when one cannot be made, why in plain words.
#include <string>
#include <unordered_set>

#include "backup/engine/folder_listings.h"
#include "backup/list/backup_list.h"
#include "platform/files.h"

namespace tolvane {

class MirrorFolders {
public:
    // `programFolder` is the program's, which holds the mirror tree (kept by reference).
    MirrorFolders(platform::FileSystem& files, const std::string& programFolder)
        : files_(files), programFolder_(programFolder) {}

    // Makes `folder` (and the folders above it up to the program folder) when it is not
    // there: empty when it is there now, otherwise why it could not be made. Each folder
    // found or made is told to `listings` when a pass has them.
    std::string Ensure(const std::string& folder, FolderListings* listings);
    // `folder` is there (a copy in it was found): it is not asked about again in the run.
    void Known(const std::string& folder) { known_.insert(LowerPath(folder)); }
    // `folder` is asked about again at its next Ensure (it may have gone).
    void Forget(const std::string& folder) { known_.erase(LowerPath(folder)); }
    // A new run or re-scan asks about every folder again.
    void Clear() { known_.clear(); }

private:
    std::string Problem(const std::string& folder);

    platform::FileSystem& files_;
    const std::string& programFolder_;
    // Folders known to exist in this run: asked about once, not once per file.
    std::unordered_set<std::string> known_;
};

}  // namespace tolvane
