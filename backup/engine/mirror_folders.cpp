#include "backup/engine/mirror_folders.h"

#include "backup/core/file_errors.h"

namespace tolvane {

using platform::FileInfo;
using platform::kErrorSuccess;

std::string MirrorFolders::Ensure(const std::string& folder, FolderListings* listings) {
    const std::string key = LowerPath(folder);
    if (known_.count(key)) return "";
    // One call for a folder whose parent is there, as it is when a run makes the mirror
    // tree from the top down (the way down from the drive's root is walked only when a
    // parent is missing): a tree of many small folders pays one call a folder.
    long made = files_.CreateDirectory(folder);
    if (made == platform::kErrorPathNotFound) {
        const std::size_t slash = folder.rfind('\\');
        std::size_t base = programFolder_.size();
        if (base > 0 && programFolder_.back() == '\\') --base;
        // The program folder itself is there: the walk up ends below it.
        if (slash != std::string::npos && slash > base) {
            const std::string problem = Ensure(folder.substr(0, slash), listings);
            if (!problem.empty()) return problem;
            made = files_.CreateDirectory(folder);
        }
    }
    bool there = made == kErrorSuccess;
    if (made == platform::kErrorAlreadyExists) {
        // A file of that name answers the same.
        FileInfo info;
        there = files_.GetFileInfo(folder, &info) == kErrorSuccess && info.IsFolder();
    }
    if (!there) {
        const std::string problem = Problem(folder);
        if (!problem.empty()) return problem;
    }
    known_.insert(key);
    // A folder this pass made holds nothing but what the pass writes into it.
    if (listings) listings->FolderMade(folder, made == kErrorSuccess);
    return "";
}

// CreatePath answers only yes or no: the folders are walked down from the program folder
// to find the one in the way and why. Empty when the walk made them all after all.
std::string MirrorFolders::Problem(const std::string& folder) {
    std::size_t pos = programFolder_.size();
    if (pos > 0 && programFolder_.back() == '\\') --pos;
    if (folder.size() <= pos || folder[pos] != '\\') pos = folder.find('\\');
    while (pos != std::string::npos) {
        pos = folder.find('\\', pos + 1);
        const std::string part = folder.substr(0, pos);
        FileInfo info;
        if (files_.GetFileInfo(part, &info) == kErrorSuccess) {
            if (!info.IsFolder())
                return "Its backup folder cannot be made: the file " + part + " is in its place";
            continue;
        }
        const long made = files_.CreateDirectory(part);
        if (made != kErrorSuccess && made != platform::kErrorAlreadyExists)
            return "Its backup folder " + folder + " cannot be made: " + ReasonText(made);
    }
    return "";
}

}  // namespace tolvane
