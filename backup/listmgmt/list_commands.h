#pragma once
// The main window's commands that change the list: "Select file to backup", "Select
// folder to backup" (with the folder picker), "Restore a file from the list below" and
// "Delete backup file" with their Continue/Cancel pairs. The main window's handlers
// each call one of these.
#include "backup/listmgmt/add_file.h"
#include "backup/listmgmt/add_folder.h"
#include "backup/listmgmt/list_context.h"
#include "backup/listmgmt/restore_delete.h"

namespace tolvane {

class ListCommands {
public:
    explicit ListCommands(ListContext context)
        : c_(std::move(context)), folders_(c_), modes_(c_, folders_.picker()) {
        // Back_Up's single-file mode is this floor's; the engine goes on into it.
        c_.engine.SingleFileMode = [this](const std::string& file) { BackUpChosenFile(c_, file); };
    }
    ~ListCommands() { c_.engine.SingleFileMode = nullptr; }
    ListCommands(const ListCommands&) = delete;
    ListCommands& operator=(const ListCommands&) = delete;

    void SelectFile() { AddFile(c_); }                      // Command2
    void SelectFolder() { folders_.SelectFolder(); }        // Command6
    void StartRestore() { modes_.StartRestore(); }          // Command5
    void StartDelete() { modes_.StartDelete(); }            // Command3
    void PairClick(int index) { modes_.PairClick(index); }  // Command9
    // After the list's own item-check handler: the modes keep track of the user's choice.
    void MarkChanged(int row) { modes_.MarkChanged(row); }

    ListMode Mode() const { return modes_.Mode(); }
    Form6& picker() { return folders_.picker(); }
    SelectionModes& modes() { return modes_; }
    FolderAdd& folders() { return folders_; }

private:
    ListContext c_;
    FolderAdd folders_;
    SelectionModes modes_;
};

}  // namespace tolvane
