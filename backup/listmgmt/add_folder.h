#pragma once
// "Select folder to backup": the folder picker, and the add of the chosen folder's
// files, ending in an "Update now" run that picks up the files of its sub folders.
#include <string>

#include "backup/listmgmt/form6.h"
#include "backup/listmgmt/list_context.h"

namespace tolvane {

inline constexpr char kPickerAdvice[] =
    "If you want all the sub folders backed up you must select that option. If you only want "
    "some sub folders backed up you must select independently.";

class FolderAdd {
public:
    explicit FolderAdd(ListContext& c);

    // Command6: opens the picker in place of the list.
    void SelectFolder();
    // Appends every file of `folder` (hidden and system files too) that is not yet a row,
    // backs each up, then runs "Update now".
    void AddFolderFiles(const std::string& folder);

    Form6& picker() { return form6_; }

private:
    void Cancel();
    void Backup();
    void CloseTheLayout();

    ListContext& c_;
    Form6 form6_;
    bool busy_ = false;  // "Backup" is at work: the picker's buttons wait
};

}  // namespace tolvane
