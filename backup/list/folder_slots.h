#pragma once
// The watched folders: section "Folders" of the settings, slots "1" to "300", one
// folder path in each or nothing. The re-scan of every run picks up new files in them.
#include <string>

#include "backup/core/settings_store.h"
#include "platform/uihooks.h"

namespace tolvane {

// Stores `folder` (in the case given) in the first empty slot, unless a slot holds it
// already (compared without regard to case). A slot emptied by a delete is taken again;
// when all slots hold other folders nothing is stored. True when it is (or already was)
// stored.
bool AddFolderEntry(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder);

// Empties the first slot that holds `folder` (compared without regard to case); the later
// slots stay where they are. False when no slot holds it.
bool FreeFolderSlot(SettingsStore& settings, platform::UiHooks& ui, const std::string& folder);

}  // namespace tolvane
