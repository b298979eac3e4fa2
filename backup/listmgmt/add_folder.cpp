#include "backup/listmgmt/add_folder.h"

#include "backup/list/backup_list.h"
#include "backup/engine/run_end.h"
#include "backup/engine/update_now.h"
#include "backup/listmgmt/add_file.h"
#include "backup/list/folder_slots.h"
#include "backup/list/put_check.h"
#include "platform/uihooks.h"
#include "tray/stay_on_top.h"

namespace tolvane {

FolderAdd::FolderAdd(ListContext& c) : c_(c), form6_(c.app, c.window) {
    form6_.OnCancel = [this] { Cancel(); };
    form6_.OnBackup = [this] { Backup(); };
}

void FolderAdd::SelectFolder() {
    c_.status.ShowStatus("");
    form6_.Open();
    tray::SetTopMost(c_.app.toolkit, form6_.Handle(), -1);
    c_.modes.EnableSelectFolder(false);
    c_.modes.ShowPickerAdvice(kPickerAdvice);
}

// The main window shows its list again and the picker goes.
void FolderAdd::CloseTheLayout() {
    c_.modes.HidePickerAdvice();
    form6_.Hide();
    tray::SetTopMost(c_.app.toolkit, form6_.Handle(), 0);
}

void FolderAdd::Cancel() {
    if (busy_) return;
    CloseTheLayout();
    c_.modes.EnableSelectFolder(true);
}

void FolderAdd::Backup() {
    if (busy_) return;
    platform::UiHooks& ui = c_.app.services.ui();
    const std::string shown = form6_.Label1.Caption();
    const std::string folder = form6_.Folder();
    if (folder.empty()) return;
    c_.app.settings.Write(setting::kLastDir, folder);
    c_.files.Path = folder;

    const bool withSubFolders = form6_.Check1.Value() == 1;
    const std::string question =
        (withSubFolders ? "Backup all files and sub folders in " : "Backup all files in ") + shown +
        "?";
    if (ui.MessageBox(question, platform::kMbYesNo, kProductName) != platform::kIdYes) return;

    busy_ = true;
    RemovePlaceholder(c_.rows);
    // With its sub folders, the folder is watched as one tree: its folders are walked by
    // every re-scan, the one of the run below first.
    const bool watched = AddFolderEntry(c_.app.settings, c_.app.toolkit, folder, withSubFolders);
    form6_.Check1.SetValue(0);
    CloseTheLayout();
    busy_ = false;
    // "Exit" while events ran: the program is ending and adds nothing more.
    if (c_.stopRequested && c_.stopRequested()) {
        c_.modes.EnableSelectFolder(true);
        return;
    }

    c_.engine.ClearRunFlags();
    // Every slot holds another folder: the run tells the user what is not watched.
    if (!watched)
        c_.engine.TellNotWatched(folder, withSubFolders ? kNoSlotForTree : kNoSlotForFolder);
    AddFolderFiles(folder);
    c_.modes.EnableSelectFolder(true);
}

void FolderAdd::AddFolderFiles(const std::string& folder) {
    platform::FileSystem& files = c_.app.os.files;
    ui::Toolkit& toolkit = c_.app.toolkit;
    // The folder's files and the Update now after them are one run: Exit stops it.
    BackupEngine::RunScope run(c_.engine, RunTrigger::FolderAdd);
    const std::string listFile = c_.app.File(kBackupListName);
    if (c_.app.services.FileExists(listFile)) files.SetAttributes(listFile, platform::kAttrArchive);
    // Opened for appending, as the re-scan expects to find it even when nothing is added.
    files.WriteFile(listFile, "", true);

    ui::FileList& names = c_.files;
    names.Path = folder;
    names.Refresh();
    // The names are taken first: File1 is the main window's, and a run started while
    // events run could point it elsewhere.
    std::vector<std::string> candidates;
    for (int i = 0; i < names.ListCount(); ++i) candidates.push_back(folder + "\\" + names.List(i));
    // File1 leaves out the names the list could not hold; they are told, not stored.
    std::vector<platform::FindData> found;
    platform::Find(files, folder + "\\*.*", platform::FindFilter::Everything, &found);
    for (const auto& entry : found)
        if (entry.nameLost && !(entry.attributes & platform::kAttrDirectory))
            c_.engine.RecordUnwritableName(folder + "\\" + entry.name);

    {
        BackupEngine::CopyBatch batch(c_.engine);
        for (const std::string& candidate : candidates) {
            toolkit.DoEvents();
            // Exit: the rest are left to the next re-scan, the folder being stored.
            if (c_.engine.StopRequested()) break;
            bool listed = false;
            for (int row = 0; row < c_.rows.RowCount() && !listed; ++row)
                listed = SamePath(c_.rows.Row(row), candidate);
            if (listed) continue;
            files.WriteFile(listFile, LowerPath(candidate) + "\r\n", true);
            c_.engine.Back_Up(candidate, true);
            c_.rows.AddRow(candidate);
        }
    }

    PutCheck(c_.rows, c_.status, c_.exclusions, toolkit, true);
    c_.engine.StopBackup = false;
    toolkit.DoEvents();
    // A folder whose files all sit in its sub folders leaves the list file empty, and a
    // run would stop at " No files to backup." without ever looking at the folders just
    // stored: their files are picked up first.
    if (!c_.listFile.HasEntries()) c_.engine.RescanFolders();
    if (c_.updateNow) c_.updateNow();
    // Its Update now logged the run, unless Exit stopped it first or it had nothing to do.
    LogRun(c_.app, c_.engine, c_.engine.StopRequested() ? RunEnding::Stopped : RunEnding::Ended);
    // As after a single file: a list that was empty now has rows to restore.
    if (c_.rows.RowCount() > 0 && !ShowsPlaceholder(c_.rows)) c_.modes.EnableRestore();
    StartScheduleAfterAdd(c_);
}

}  // namespace tolvane
