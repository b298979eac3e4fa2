#pragma once
// One listing of a folder in place of a query of each of its files: a pass over a list
// that holds many files of a folder (and of its mirror folder) asks the folder once. A
// file the listing does not show as a plain file (missing, a folder, a link, a name that
// does not match the listing's, a folder that cannot be listed) is asked about itself,
// so every answer but "here it is" comes from the file's own query.
#include <string>
#include <unordered_map>

#include "platform/files.h"

namespace tolvane {

class FolderListings {
public:
    explicit FolderListings(platform::FileSystem& files) : files_(files) {}

    // Folders with at least this many files to ask about are worth a listing; fewer are
    // cheaper asked about one by one.
    static constexpr int kListFrom = 8;

    // GetFileInfo of `path`: from its folder's listing (made at the first such call) when
    // `listFolder`, or when the folder was listed already; otherwise the file's own.
    long GetFileInfo(const std::string& path, platform::FileInfo* info, bool listFolder);
    // Everything known is dropped (a new pass lists afresh).
    void Clear();

private:
    struct Listing {
        bool listed = false;  // false: the folder could not be listed; ask each file
        std::unordered_map<std::string, platform::FileInfo> files;  // by lower-case name
    };
    const Listing& ListingOf(const std::string& folderKey, const std::string& folder);

    platform::FileSystem& files_;
    std::unordered_map<std::string, Listing> listings_;  // by lower-case folder
};

}  // namespace tolvane
