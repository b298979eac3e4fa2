/*
 * Reads and edits the watched-folder slots. Each public call reads the filled slots once through
 * FilledSlots, decides from their decoded values and writes single slots by name. A value ending
 * in the tree mark decodes as a tree, and InsideFolder compares whole folder names without regard
 * to case.
 */
#include "backup/list/folder_slots.h"

#include <algorithm>
#include <map>

#include "backup/list/backup_list.h"

namespace tolvane {

namespace {

// The slots that hold something, by number: one pass over the section instead of 300
// reads.
std::map<int, std::string> FilledSlots(const SettingsStore& settings) {
    std::map<int, std::string> slots;
    for (const auto& [name, value] : settings.ReadSection(setting::kFoldersSection)) {
        // Empty or over-long names are skipped before stoi, so it only sees one to three digits
        // and cannot overflow; numbers outside 1 to kFolderSlots are then dropped.
        if (value.empty() || name.empty() || name.size() > 3) continue;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int slot = std::stoi(name);
        if (slot >= 1 && slot <= setting::kFolderSlots) slots[slot] = value;
    }
    return slots;
}

std::string WithoutTrailingBackslash(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

void EmptySlot(SettingsStore& settings, int slot) {
    settings.Write(setting::kFoldersSection, setting::FolderSlotName(slot), "");
}

}  // namespace

WatchedFolder ReadFolderSlot(const std::string& value) {
    // sizeof counts the terminating null, so mark is 2. The value must be longer than the mark, so
    // a value that is only the mark reads as a plain folder.
    const std::size_t mark = sizeof kTreeMark - 1;
    if (value.size() > mark && value.compare(value.size() - mark, mark, kTreeMark) == 0)
        return {value.substr(0, value.size() - mark), true};
    return {value, false};
}

std::string TreeSlot(const std::string& folder) {
    return WithoutTrailingBackslash(folder) + kTreeMark;
}

bool InsideFolder(const std::string& folder, const std::string& root) {
    const std::string inner = LowerPath(WithoutTrailingBackslash(folder));
    const std::string outer = LowerPath(WithoutTrailingBackslash(root));
    if (inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
    // The next character must be a backslash, so "C:\Data2" is not inside "C:\Data" while
    // "c:\data\x" is; trailing backslashes were dropped first, so "C:\Data\" equals "C:\Data".
    return inner.size() == outer.size() || inner[outer.size()] == '\\';
}

bool AddFolderEntry(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder,
                    bool tree) {
    ui.DoEvents();
    std::map<int, std::string> slots = FilledSlots(settings);
    // Every slot is looked at before one is taken: with a gap left by a delete, the
    // folder may sit in a slot after the gap, and must not be stored twice.
    int alone = 0;  // the slot that holds the folder alone
    for (const auto& [slot, value] : slots) {
        const WatchedFolder watched = ReadFolderSlot(value);
        if (watched.tree && InsideFolder(folder, watched.folder)) return true;
        if (!watched.tree && SamePath(watched.folder, folder)) {
            if (!tree) return true;
            // Only the first slot holding the folder alone is kept for the tree; a later duplicate
            // lies inside the tree and is emptied below.
            if (!alone) alone = slot;
        }
    }
    if (tree) {
        // What lies beneath the tree is watched with it: those slots are free again.
        for (auto slot = slots.begin(); slot != slots.end();) {
            // The alone slot is spared because it receives the tree. Erasing it from the map lets
            // the search below count the emptied slots as free.
            if (slot->first != alone && InsideFolder(ReadFolderSlot(slot->second).folder, folder)) {
                EmptySlot(settings, slot->first);
                slot = slots.erase(slot);
            } else {
                ++slot;
            }
        }
    }
    int slot = alone;
    // Runs only when no alone slot was found, and takes the lowest number missing from the map, so
    // a gap left by a delete is reused first.
    for (int n = 1; !slot && n <= setting::kFolderSlots; ++n)
        if (!slots.count(n)) slot = n;
    if (!slot) return false;
    settings.Write(setting::kFoldersSection, setting::FolderSlotName(slot),
                   tree ? TreeSlot(folder) : folder);
    return true;
}

bool FreeFolderSlot(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder,
                    bool tree) {
    ui.DoEvents();
    for (const auto& [slot, value] : FilledSlots(settings)) {
        const WatchedFolder watched = ReadFolderSlot(value);
        if (watched.tree != tree) continue;
        // A tree is matched on its folder with trailing backslashes dropped; a plain folder is
        // matched on the whole stored value.
        if (tree ? !SamePath(WithoutTrailingBackslash(watched.folder),
                             WithoutTrailingBackslash(folder))
                 : !SamePath(value, folder))
            continue;
        EmptySlot(settings, slot);
        return true;
    }
    return false;
}

std::vector<std::string> TreesHolding(SettingsStore& settings, const std::string& folder) {
    std::vector<std::string> roots;
    for (const auto& [slot, value] : FilledSlots(settings)) {
        const WatchedFolder watched = ReadFolderSlot(value);
        if (watched.tree && InsideFolder(folder, watched.folder)) roots.push_back(watched.folder);
    }
    // Longest folder first gives the nearest tree first; the stable sort keeps slot order among
    // equal lengths.
    std::stable_sort(roots.begin(), roots.end(), [](const std::string& a, const std::string& b) {
        return WithoutTrailingBackslash(a).size() > WithoutTrailingBackslash(b).size();
    });
    return roots;
}

}  // namespace tolvane
