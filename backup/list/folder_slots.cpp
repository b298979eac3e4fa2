#include "backup/list/folder_slots.h"

#include <map>

#include "backup/list/backup_list.h"

namespace tolvane {

namespace {

// The slots that hold a folder, by number: one pass over the section instead of 300
// reads, since the sub-folder walk stores hundreds of folders in a row.
std::map<int, std::string> FilledSlots(const SettingsStore& settings) {
    std::map<int, std::string> slots;
    for (const auto& [name, value] : settings.ReadSection(setting::kFoldersSection)) {
        if (value.empty() || name.empty() || name.size() > 3) continue;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int slot = std::stoi(name);
        if (slot >= 1 && slot <= setting::kFolderSlots) slots[slot] = value;
    }
    return slots;
}

}  // namespace

bool AddFolderEntry(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder) {
    ui.DoEvents();
    const std::map<int, std::string> slots = FilledSlots(settings);
    // Every slot is looked at before one is taken: with a gap left by a delete, the
    // folder may sit in a slot after the gap, and must not be stored twice.
    for (const auto& [slot, stored] : slots)
        if (SamePath(stored, folder)) return true;
    for (int slot = 1; slot <= setting::kFolderSlots; ++slot) {
        if (slots.count(slot)) continue;
        settings.Write(setting::kFoldersSection, setting::FolderSlotName(slot), folder);
        return true;
    }
    return false;
}

bool FreeFolderSlot(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder) {
    ui.DoEvents();
    for (const auto& [slot, stored] : FilledSlots(settings)) {
        if (!SamePath(stored, folder)) continue;
        settings.Write(setting::kFoldersSection, setting::FolderSlotName(slot), "");
        return true;
    }
    return false;
}

}  // namespace tolvane
