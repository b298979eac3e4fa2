#include "backup/engine/folder_listings.h"

#include <vector>

#include "backup/list/backup_list.h"

namespace tolvane {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void FolderListings::Clear() { listings_.clear(); }

const FolderListings::Listing& FolderListings::ListingOf(const std::string& folderKey,
                                                         const std::string& folder) {
    const auto known = listings_.find(folderKey);
    if (known != listings_.end()) return known->second;
    Listing& listing = listings_[folderKey];
    std::vector<platform::FindData> found;
    if (platform::Find(files_, folder + "\\*.*", platform::FindFilter::Everything, &found) !=
        platform::kErrorSuccess)
        return listing;
    listing.listed = true;
    for (const auto& entry : found) {
        // Only plain files are taken from the listing: a link answers for its target
        // when asked itself, and a lost name names no file.
        if (entry.nameLost ||
            (entry.attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint)))
            continue;
        platform::FileInfo info;
        info.attributes = entry.attributes;
        info.size = entry.size;
        info.lastWrite = entry.lastWrite;
        listing.files[LowerPath(entry.name)] = info;
    }
    return listing;
}

long FolderListings::GetFileInfo(const std::string& path, platform::FileInfo* info,
                                 bool listFolder) {
    const std::string folder = FolderOf(path);
    if (!folder.empty()) {
        const std::string folderKey = LowerPath(folder);
        const Listing* listing = nullptr;
        if (listFolder) {
            listing = &ListingOf(folderKey, folder);
        } else {
            const auto known = listings_.find(folderKey);
            if (known != listings_.end()) listing = &known->second;
        }
        if (listing && listing->listed) {
            const auto file = listing->files.find(LowerPath(path.substr(folder.size() + 1)));
            if (file != listing->files.end()) {
                *info = file->second;
                return platform::kErrorSuccess;
            }
        }
    }
    return files_.GetFileInfo(path, info);
}

}  // namespace tolvane
