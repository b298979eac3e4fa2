#include "backup/engine/folder_listings.h"

#include <string_view>
#include <vector>

#include "backup/list/backup_list.h"

namespace tolvane {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A name a listing that does not show answers for, as not there: plain ASCII letters,
// digits and marks a name may hold. Anything else is asked about itself: a "~" may make a
// short name ("PROGRA~1" finds "Program Files"), Windows may fold the case of other
// letters otherwise than LowerPath, a "/" divides the path, and a query passes over a
// name's last dots and spaces.
bool MissMeansNotThere(const std::string& name) {
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                  (c >= 'A' && c <= 'Z');
        if (!alphanumeric && std::string_view(" !#$%&'()+,-.;=@[]^_`{}").find(ch) ==
                                 std::string_view::npos)
            return false;
    }
    return true;
}

}  // namespace

void FolderListings::Clear() {
    listings_.clear();
    for (Recent& recent : recent_) recent = Recent{};
}

FolderListings::Listing* FolderListings::Known(const std::string& folderKey) {
    const auto known = listings_.find(folderKey);
    return known == listings_.end() ? nullptr : &known->second;
}

FolderListings::Listing& FolderListings::ListingOf(const std::string& folderKey,
                                                   const std::string& folder) {
    if (Listing* known = Known(folderKey)) return *known;
    Listing& listing = listings_[folderKey];
    std::vector<platform::FindData> found;
    const long status =
        platform::Find(files_, folder + "\\*.*", platform::FindFilter::Everything, &found);
    // A folder reached through a short name may be reached by its long name too, in a
    // listing of its own: what it does not show is asked about.
    listing.missesKnown = folder.find('~') == std::string::npos;
    if (status == platform::kErrorPathNotFound && listing.missesKnown) {
        listing.state = Listing::State::NotThere;
        return listing;
    }
    if (status != platform::kErrorSuccess) return listing;
    listing.state = Listing::State::Listed;
    for (const auto& entry : found) {
        // Only plain files are taken from the listing: a link answers for its target
        // when asked itself, and a lost name names no file.
        if (entry.nameLost ||
            (entry.attributes & (platform::kAttrDirectory | platform::kAttrReparsePoint))) {
            listing.askThemselves.insert(LowerPath(entry.name));
            continue;
        }
        platform::FileInfo info;
        info.attributes = entry.attributes;
        info.size = entry.size;
        info.lastWrite = entry.lastWrite;
        listing.files[LowerPath(entry.name)] = info;
    }
    return listing;
}

void FolderListings::FolderMade(const std::string& folder, bool madeNow) {
    const std::string key = LowerPath(folder);
    Listing* listing = Known(key);
    if (!listing && madeNow) listing = &listings_[key];
    if (!listing) return;
    if (listing->state == Listing::State::NotThere || madeNow) {
        listing->state = Listing::State::Listed;
        listing->files.clear();
    }
    if (madeNow) listing->missesKnown = listing->madeEmpty = true;
}

void FolderListings::Writing(const std::string& path) {
    const std::string folder = FolderOf(path);
    if (folder.empty()) return;
    Listing* listing = Known(LowerPath(folder));
    if (!listing || listing->state != Listing::State::Listed) return;
    const std::string name = LowerPath(path.substr(folder.size() + 1));
    listing->files.erase(name);
    listing->askThemselves.insert(name);
}

long FolderListings::GetFileInfo(const std::string& path, platform::FileInfo* info,
                                 bool listFolder) {
    const std::string folder = FolderOf(path);
    if (folder.empty()) return files_.GetFileInfo(path, info);
    // A pass asks about the files of a folder and of its mirror folder in turn, many
    // files in a row: the two listings asked last are at hand.
    const Listing* listing = nullptr;
    for (const Recent& recent : recent_)
        if (recent.listing && recent.folder == folder) listing = recent.listing;
    if (!listing) {
        const std::string folderKey = LowerPath(folder);
        listing = listFolder ? &ListingOf(folderKey, folder) : Known(folderKey);
        if (listing) {
            recent_[1] = std::move(recent_[0]);
            recent_[0] = Recent{folder, listing};
        }
    }
    if (!listing || listing->state == Listing::State::Unlisted)
        return files_.GetFileInfo(path, info);
    if (listing->state == Listing::State::NotThere) {
        *info = platform::FileInfo{};
        return platform::kErrorPathNotFound;
    }
    const std::string name = path.substr(folder.size() + 1);
    const std::string key = LowerPath(name);
    const auto file = listing->files.find(key);
    if (file != listing->files.end()) {
        *info = file->second;
        return platform::kErrorSuccess;
    }
    if (!listing->missesKnown || listing->askThemselves.count(key) ||
        (!listing->madeEmpty && !MissMeansNotThere(name)))
        return files_.GetFileInfo(path, info);
    *info = platform::FileInfo{};
    return platform::kErrorFileNotFound;
}

}  // namespace tolvane
