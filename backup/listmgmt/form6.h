#pragma once
// The folder picker: a drive list and a folder tree to choose a folder whose files are
// added to the list, "Include all Sub Folders" to have every folder beneath it watched
// too, and "Backup" / "Cancel". Not modal: the main window stays usable beside it.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "backup/core/app_context.h"
#include "ui/control.h"
#include "ui/form.h"
#include "winservices/entered_folders.h"

namespace tolvane {

inline constexpr char kPickerCaption[] = "Select a folder to backup";

class Form6 : public ui::Form {
public:
    // `mainWindow` is the window the picker lines up with.
    Form6(AppContext& app, ui::Form& mainWindow);

    ui::Label Label1;  // the chosen folder
    ui::DriveList Drive1;
    ui::DirList Dir1;  // the folder tree; its folder is the choice
    ui::DirList Dir2;  // hidden: walks the sub folders of the choice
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
    // Stores `folder` and every folder beneath it in the "Folders" slots, each folder
    // before its sub folders (depth first). A folder is entered once, whatever paths lead
    // to it, and links and junctions are not followed. `stop`, asked between folders,
    // ends the walk where it is; the answer is false when it did.
    bool StoreSubFolders(const std::string& folder, const std::function<bool()>& stop = nullptr);

private:
    void OnFormLoad();
    void OnFormActivate();
    void GoToLastDir();
    void FillDrives();
    void Drive1Change();
    void Dir1Change();
    void Dir2Change();
    void AlignWithMainWindow();

    AppContext& app_;
    ui::Form& mainWindow_;
    bool Stopped();

    bool AddingSubFolders = false;
    // The walk's state: what it has entered and what may stop it.
    std::unique_ptr<winservices::EnteredFolders> entered_;
    std::function<bool()> stop_;
    bool stopped_ = false;
};

}  // namespace tolvane
