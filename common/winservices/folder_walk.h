#pragma once
// A walk down a folder tree, each folder listed once: what a folder watched with its sub
// folders is made of at the moment of the walk.
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/locale.h"
#include "platform/uihooks.h"

namespace winservices {

// One folder as the walk met it.
struct WalkedFolder {
    const std::string& folder;  // as reached from the root, without a trailing backslash
    bool root;
    // The listing's status: kErrorSuccess, kErrorFileNotFound for an empty folder, or why
    // it could not be listed (the walk goes on without what lies beneath it).
    long status;
    // Every entry of the listing, hidden and system files too, without "." and "..".
    const std::vector<platform::FindData>& entries;
    // The sub folders the walk would go into but no path reaches, as paths: their names
    // hold letters the ANSI code page cannot (shown with "?" in their place).
    const std::vector<std::string>& unreachable;
    // What the folder is, whatever path led to it; null when it would not tell.
    const platform::FileIdentity* identity;
};

// What the walk does after a folder: goes into its sub folders, passes them over, or
// ends.
enum class WalkOn { Below, NotBelow, End };

// Lists `root` and every folder beneath it, depth first: a folder before its sub
// folders, and all of a sub folder's descendants before its next sibling, siblings in the
// order of their names.
// - A folder is entered once, known by what it is (EnteredFolders): a link that leads
//   back up, or across, ends nowhere.
// - Links, junctions and other reparse points are not gone into: a target inside the
//   tree is walked by its own path, and one outside it was not chosen.
// - Hidden and system folders are not gone into, as the folder picker does not show
//   them (the files of a folder are all listed, hidden ones too).
// Window events run before each folder, and `stop`, asked then, ends the walk; so does
// `visit` answering End. True when the walk went to its end.
bool WalkFolderTree(platform::FileSystem& files, platform::Locale& locale, platform::UiHooks& ui,
                    const std::string& root, const std::function<bool()>& stop,
                    const std::function<WalkOn(const WalkedFolder&)>& visit);

}  // namespace winservices
