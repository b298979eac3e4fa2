#pragma once
// What adding, restoring and deleting work with: the program's services, the rows of
// the list (through ListView), the exclusions, the engine that makes copies, and the
// main window's buttons and boxes that these commands switch.
#include <array>
#include <functional>

#include "backup/engine/backup_engine.h"
#include "backup/list/list_view.h"
#include "backup/list/exclusions.h"
#include "backup/core/app_context.h"
#include "ui/control.h"
#include "ui/form.h"

namespace tolvane {

// The main window's controls, by the names the main window gives them.
struct MainControls {
    ui::Form& window;                         // Form1, which the folder picker lines up with
    ui::CommandButton& selectFile;            // Command2 "Select file to backup"
    ui::CommandButton& selectFolder;          // Command6 "Select folder to backup"
    ui::CommandButton& restore;               // Command5 "Restore a file from the list below"
    ui::CommandButton& deleteBackup;          // Command3 "Delete backup file"
    std::array<ui::CommandButton, 4>& pairs;  // Command9: the modes' Cancel and Continue
    ui::CommandButton& saveSettings;          // Command1(0)
    ui::CommandButton& updateNow;             // Command1(2)
    ui::CommandButton& networkShutdown;       // Command7
    ui::CheckBox& deleteOriginal;             // Check4
    ui::CheckBox& noPrompt;                   // Check5
    const ui::Control& list;                  // List1: the advice takes its place
    ui::Label& loading;                       // Label5 "Loading"
    ui::Label& advice;                        // Label6
    ui::FileList& files;                      // File1
    ui::FileDialog& dialog;                   // CommonDialog1
    ui::Timer& timer;                         // Timer1
};

struct ListContext {
    AppContext& app;
    ListView& view;
    Exclusions& exclusions;
    BackupEngine& engine;
    bool& failed;  // the main window's Failed
    MainControls controls;
    std::function<void()> updateNow;  // "Update now", as if the user pressed it
    // True once the program is ending ("Exit"): the folder walk stops at its next folder
    // and the add goes no further. Unset: nothing stops it.
    std::function<bool()> stopRequested = nullptr;
};

}  // namespace tolvane
