#pragma once
// One listing of a folder in place of a query of each of its files: a pass over a list
// that holds many files of a folder (and of its mirror folder) asks the folder once.
// A listing answers for every name of its folder:
// - a plain file it shows, with the details it shows;
// - a name it does not show at all is not there, as a query would answer, when the name
//   is plain ASCII without a "~" and the folder's path has no "~" (anything else may be a
//   short name, or a name whose case Windows folds otherwise, and is asked about itself);
// - a folder, a link or a lost name is asked about itself, and so is a name the pass has
//   written to since (its copy);
// - a folder that is not there (its path without a "~") answers for its files that their
//   path is not found, until the pass makes it (it is then an empty folder of the pass's
//   own).
// A folder that cannot be listed for any other reason has each of its files asked.
#include <string>
#include <unordered_map>
#include <unordered_set>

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
    // The pass made `folder`, or found it there: a listing that found it not there now
    // knows it empty. One the pass made (`madeNow`) holds nothing but what the pass
    // writes into it, whatever names are asked about: it answers for them without a list.
    void FolderMade(const std::string& folder, bool madeNow = false);
    // The pass is writing `path` (a copy): from now on it is asked about itself.
    void Writing(const std::string& path);
    // Everything known is dropped (a new pass lists afresh).
    void Clear();

private:
    struct Listing {
        enum class State { Unlisted, Listed, NotThere } state = State::Unlisted;
        bool missesKnown = false;  // a name it does not show may be not there
        bool madeEmpty = false;    // made by the pass: every name it does not show is not there

        std::unordered_map<std::string, platform::FileInfo> files;  // by lower-case name
        std::unordered_set<std::string> askThemselves;              // lower-case names
    };
    Listing& ListingOf(const std::string& folderKey, const std::string& folder);
    Listing* Known(const std::string& folderKey);

    platform::FileSystem& files_;
    std::unordered_map<std::string, Listing> listings_;  // by lower-case folder
    // The two listings asked last, by their folders as asked.
    struct Recent {
        std::string folder;
        const Listing* listing = nullptr;
    };
    Recent recent_[2];
};

}  // namespace tolvane
