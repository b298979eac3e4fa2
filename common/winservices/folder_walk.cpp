/*
 * Walks a folder tree depth first with a stack of pending paths, entering each folder once by
 * identity, listing it, handing the listing to the visitor, and pushing its visible, reachable sub
 * folders in reverse name order so they come off in name order.
 */
#include "winservices/folder_walk.h"

#include <algorithm>

#include "winservices/entered_folders.h"

namespace winservices {

bool WalkFolderTree(platform::FileSystem& files, platform::Locale& locale, platform::UiHooks& ui,
                    const std::string& root, const std::function<bool()>& stop,
                    const std::function<WalkOn(const WalkedFolder&)>& visit) {
    std::string start = root;
    while (!start.empty() && start.back() == '\\') start.pop_back();
    // Local to the call, so each walk starts with no folder entered.
    EnteredFolders entered(files);
    // The folders still to walk, the next one last: a stack, so a sub folder's own sub
    // folders come before its next sibling.
    std::vector<std::string> pending{start};
    bool first = true;
    while (!pending.empty()) {
        ui.DoEvents();
        if (stop && stop()) return false;
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        // Only the first folder taken is the root, as it is the only one pushed before the loop.
        const bool isRoot = first;
        first = false;
        // A folder reached again by another path, such as an unmarked link back up, is skipped
        // without a visit.
        if (!entered.Enter(folder)) continue;

        std::vector<platform::FindData> found;
        const long status =
            platform::Find(files, folder + "\\*.*", platform::FindFilter::Everything, &found);
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const platform::FindData& entry) {
                                       return entry.name == "." || entry.name == "..";
                                   }),
                    found.end());
        std::vector<std::string> subFolders, unreachable;
        for (const auto& entry : found) {
            if (!(entry.attributes & platform::kAttrDirectory)) continue;
            if (entry.attributes &
                (platform::kAttrHidden | platform::kAttrSystem | platform::kAttrReparsePoint))
                continue;
            // A name the ANSI code page cannot hold gives a path that reaches nothing, so it is
            // reported rather than pushed.
            if (entry.nameLost)
                unreachable.push_back(folder + "\\" + entry.name);
            else
                subFolders.push_back(entry.name);
        }
        const WalkOn next = visit(
            WalkedFolder{folder, isRoot, status, found, unreachable, entered.LastIdentity()});
        if (next == WalkOn::End) return false;
        if (next == WalkOn::NotBelow) continue;

        std::sort(subFolders.begin(), subFolders.end(),
                  [&](const std::string& a, const std::string& b) {
                      // Descending on the stack: names a, b and Empty are pushed as Empty, b, a,
                      // so a comes off first.
                      return locale.CompareNoCase(a, b) > 0;  // the first name goes last
                  });
        for (const std::string& name : subFolders) pending.push_back(folder + "\\" + name);
    }
    return true;
}

}  // namespace winservices
