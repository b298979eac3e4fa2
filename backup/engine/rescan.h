#pragma once
// The re-scan of the watched folders (section "Folders"): the new files of each folder
// watched alone, and of every folder of each watched tree, appended to Backup.list and
// backed up; and the folders the user chose that no slot could take, told in its turn.
#include <string>
#include <utility>
#include <vector>

#include "backup/core/app_context.h"
#include "backup/list/exclusions.h"
#include "backup/list/list_view.h"

namespace tolvane {

class BackupEngine;

class FolderRescan {
public:
    FolderRescan(AppContext& app, ListView& view, Exclusions& exclusions, BackupEngine& engine)
        : app_(app), view_(view), exclusions_(exclusions), engine_(engine) {}

    // Appends and backs up the new files of the watched folders, through the engine;
    // first tells the folders the engine was told no slot could take.
    void Run();

private:
    AppContext& app_;
    ListView& view_;
    Exclusions& exclusions_;
    BackupEngine& engine_;
};

}  // namespace tolvane
