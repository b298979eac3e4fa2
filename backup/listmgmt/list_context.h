#pragma once
// What adding, restoring and deleting work with: the program's services, the rows of
// the list and its status lines, the list file, the exclusions, the engine that makes
// copies, and the main window's modes as these commands switch them.
#include <functional>

#include "backup/core/app_context.h"
#include "backup/engine/backup_engine.h"
#include "backup/list/exclusions.h"
#include "backup/list/list_file.h"
#include "backup/list/list_view.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

// The main window's buttons and boxes around the list, as the list's commands switch
// them. Form1 implements it with its own controls.
class ListModes {
public:
    virtual ~ListModes() = default;

    // --- The restore and delete modes ---
    // The mode's own button goes first ("Delete backup file" or "Restore ..."), ...
    virtual void HideModeCommand(bool deleting) = 0;
    // ... then its Continue/Cancel pair comes (with "Delete original file" enabled for a
    // delete), ...
    virtual void ShowModePair(bool deleting) = 0;
    // ... and every other command of the list and the run is disabled.
    virtual void DisableCommandsForMode(bool deleting) = 0;
    // Leaving a mode: the pair goes, the two mode buttons come back, and the commands are
    // enabled again; with the list emptied there is nothing to restore or back up, and
    // "Select folder to backup" waits while the picker is open.
    virtual void HideModePairs() = 0;
    virtual void ShowModeCommands() = 0;
    virtual void EnableCommandsAfterMode(bool listEmptied, bool pickerOpen) = 0;
    // "Delete original file when deleting the backup file"
    virtual bool DeleteOriginalChosen() const = 0;
    // "Do not prompt me before deleting a file"
    virtual bool NoPromptChosen() const = 0;

    // --- Adding ---
    // The list has rows to restore now (and, after a single file, to back up).
    virtual void EnableRestore() = 0;
    virtual void EnableRestoreAndUpdateNow() = 0;
    virtual void EnableSelectFolder(bool enabled) = 0;
    // The folder picker's layout: the list gives way to the advice, and comes back.
    virtual void ShowPickerAdvice(const std::string& advice) = 0;
    virtual void HidePickerAdvice() = 0;
    // The one-minute timer of the schedule starts.
    virtual void StartTimer() = 0;
};

struct ListContext {
    AppContext& app;
    ListRows& rows;
    StatusLines& status;
    BackupListFile& listFile;
    Exclusions& exclusions;
    BackupEngine& engine;
    bool& failed;  // the main window's Failed
    ListModes& modes;
    ui::Form& window;        // Form1, which the folder picker lines up with
    ui::FileList& files;     // File1: the names in a folder
    ui::FileDialog& dialog;  // CommonDialog1
    std::function<void()> updateNow;  // "Update now", as if the user pressed it
    // True once the program is ending ("Exit", clicked while the add let events run):
    // the add goes no further. Unset: nothing stops it.
    std::function<bool()> stopRequested = nullptr;
};

}  // namespace tolvane
