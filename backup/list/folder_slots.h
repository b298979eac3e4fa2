#pragma once
// The watched folders: section "Folders" of the settings, slots "1" to "300", one in
// each or nothing. The re-scan of every run picks up new files in them.
//
// A slot holds either a folder, whose own files are watched, or a whole tree: the
// folder followed by "\*", whose files and those of every folder beneath it, at any
// depth and however many, are watched. A "*" is never part of a Windows name, so no
// folder can be read as a tree; and one tree takes one slot, however many folders it
// holds. (Older stores hold each folder of a tree in a slot of its own; they are read as
// they always were.)
#include <string>
#include <vector>

#include "backup/core/settings_store.h"
#include "platform/uihooks.h"

namespace tolvane {

inline constexpr char kTreeMark[] = "\\*";

// What a slot's value stands for.
struct WatchedFolder {
    std::string folder;  // without the mark
    bool tree = false;
};
WatchedFolder ReadFolderSlot(const std::string& value);
// The value that stores `folder` with every folder beneath it.
std::string TreeSlot(const std::string& folder);
// True when `folder` is `root` or lies beneath it (compared without regard to case).
bool InsideFolder(const std::string& folder, const std::string& root);

// Why a folder chosen to be watched is not, when every slot holds another.
inline constexpr char kNoSlotForFolder[] =
    "Its new files will not be backed up: 300 folders are watched already";
inline constexpr char kNoSlotForTree[] =
    "The files of its sub folders and its new files will not be backed up: 300 folders are "
    "watched already";

// Has `folder` watched: alone, or with `tree` as a whole tree (in the case given).
// - Already watched (a slot holds the folder, or a tree holds it or a folder above it):
//   nothing is stored.
// - A tree covers the slots of folders and trees beneath it: they are emptied. It is
//   stored over the slot that holds its folder alone, when one does.
// - Otherwise the first empty slot is taken (a slot emptied by a delete too). When every
//   slot holds another folder, nothing is stored.
// True when the folder is watched now.
bool AddFolderEntry(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder,
                    bool tree = false);

// Empties the first slot that holds `folder` alone, or with `tree` the slot of the tree
// of `folder` (compared without regard to case); the later slots stay where they are.
// False when no slot holds it.
bool FreeFolderSlot(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder,
                    bool tree = false);

// The folders of the watched trees that hold `folder`, the nearest first.
std::vector<std::string> TreesHolding(SettingsStore& settings, const std::string& folder);

}  // namespace tolvane
