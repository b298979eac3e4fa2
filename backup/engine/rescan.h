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

    // Appends and backs up the new files of the watched folders, through the engine.
    void Run();
    // A folder the user chose to have watched that no slot could take: the re-scans of
    // the run under way, or else of the next one, list it under "Unable to backup :"
    // with `reason`, after the pass over the list has cleared the failure list.
    void TellNotWatched(const std::string& folder, const std::string& reason) {
        notWatched_.emplace_back(folder, reason);
    }
    // The run has ended: what it was to tell is forgotten.
    void RunEnded() { notWatched_.clear(); }

private:
    AppContext& app_;
    ListView& view_;
    Exclusions& exclusions_;
    BackupEngine& engine_;
    // Folders told by TellNotWatched, with why.
    std::vector<std::pair<std::string, std::string>> notWatched_;
};

}  // namespace tolvane
