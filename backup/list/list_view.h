#pragma once
// The main window as the backup engine and the list management see it: the rows of the
// backup list with their check marks, the status panel and status line, and the failure
// list. Form1 implements it; the subsystems never see the form itself.
#include <string>

#include "backup/list/backup_list.h"
#include "ui/control.h"

namespace tolvane {

class ListView {
public:
    virtual ~ListView() = default;

    // --- The rows of the backup list, kept sorted ---
    virtual int RowCount() const = 0;
    virtual const std::string& Row(int row) const = 0;
    // Adds a row at its sorted place, unchecked; the row it went to, or -1 when full.
    virtual int AddRow(const std::string& text) = 0;
    virtual void RemoveRow(int row) = 0;
    virtual void ClearRows() = 0;
    virtual bool RowChecked(int row) const = 0;
    virtual void SetRowChecked(int row, bool checked) = 0;
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    // Many row changes in a row: the window is told once, at the end.
    virtual void BeginRowUpdate() = 0;
    virtual void EndRowUpdate() = 0;
    virtual void SetListVisible(bool visible) = 0;

    // --- Flags the list's own handlers look at ---
    virtual bool IsFillingList() const = 0;
    virtual void SetFillingList(bool filling) = 0;

    // --- Status panel (under the list) and status line (above it) ---
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowRowStatus(const std::string& text, ui::Color color) = 0;
    // "Delete original file when deleting the backup file"
    virtual void EnableDeleteOriginal(bool enabled) = 0;
    // "Prompt me before backing up if the current file is older than the backup file"
    virtual bool AskBeforeReplacingNewer() const = 0;

    // --- The failure list of the last run ---
    virtual void ClearFailures() = 0;
    virtual void AddFailure(const std::string& row) = 0;
    virtual int FailureCount() const = 0;

    // --- The list file ---
    // False when Backup.list was there at start but could not be read: the rows do not
    // hold the user's whole list then, and nothing may rewrite the file.
    virtual bool ListFileWritable() const = 0;

    // --- Around a run ---
    virtual void EnableUpdateNow(bool enabled) = 0;
    // The failure window comes up and the main window goes.
    virtual void ShowFailureWindow() = 0;
};

// True when the list shows its placeholder row "No files to list": the list is empty.
inline bool ShowsPlaceholder(const ListView& view) {
    return view.RowCount() > 0 && view.Row(0) == kNoFilesToList;
}

}  // namespace tolvane
