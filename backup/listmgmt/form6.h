#pragma once
// The folder picker: a drive list and a folder tree to choose a folder whose files are
// added to the list, "Include all Sub Folders" to have the whole tree beneath it watched
// too, and "Backup" / "Cancel". Not modal: the main window stays usable beside it.
#include <array>
#include <functional>
#include <string>

#include "backup/core/app_context.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

inline constexpr char kPickerCaption[] = "Select a folder to backup";

class Form6 : public ui::Form {
public:
    // `mainWindow` is the window the picker lines up with.
    Form6(AppContext& app, ui::Form& mainWindow);

    ui::Label Label1;  // the chosen folder
    ui::DriveList Drive1;
    ui::DirList Dir1;  // the folder tree; its folder is the choice
    ui::CheckBox Check1;
    std::array<ui::CommandButton, 2> Command1;  // (0) "Cancel", (1) "Backup"

    // The buttons' work, given by the folder add.
    std::function<void()> OnCancel;
    std::function<void()> OnBackup;

    // Shows the picker opened at "LastDir", centred over the main window and level with
    // its top.
    void Open();
    // The chosen folder as a path to build on: Label1 without a trailing backslash ("c:"
    // for a drive's root).
    std::string Folder() const;

private:
    void OnFormLoad();
    void OnFormActivate();
    void GoToLastDir();
    void FillDrives();
    void Drive1Change();
    void Dir1Change();
    void AlignWithMainWindow();

    AppContext& app_;
    ui::Form& mainWindow_;
};

}  // namespace tolvane
