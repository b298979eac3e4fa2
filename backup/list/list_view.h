#pragma once
// The main window as the subsystems see it, in the parts each one needs: the rows of
// the backup list with their check marks, the status panel and status line, and the
// failure list of the last run. Form1 implements them; the subsystems never see the
// form itself.
#include <string>
#include <vector>

#include "backup/list/backup_list.h"
#include "ui/control.h"

namespace tolvane {

// The rows of the backup list, kept sorted, with their check marks.
class ListRows {
public:
    virtual ~ListRows() = default;

    virtual int RowCount() const = 0;
    virtual const std::string& Row(int row) const = 0;
    // Adds a row at its sorted place, unchecked; the row it went to, or -1 when full.
    virtual int AddRow(const std::string& text) = 0;
    // Adds many rows at once, sorted once rather than row by row.
    virtual void AddRows(std::vector<std::string> texts) = 0;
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

    // The program itself sets the check marks: the list's item-check handler stores
    // nothing meanwhile.
    virtual bool IsFillingList() const = 0;
    virtual void SetFillingList(bool filling) = 0;
};

// The status panel (under the list) and the status line (above it).
class StatusLines {
public:
    virtual ~StatusLines() = default;

    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowRowStatus(const std::string& text, ui::Color color) = 0;
    // "Delete original file when deleting the backup file": enabled with the status of a
    // row whose copy can be deleted.
    virtual void EnableDeleteOriginal(bool enabled) = 0;
};

// The failure list of the last run, and the window that shows it.
class FailureList {
public:
    virtual ~FailureList() = default;

    virtual void ClearFailures() = 0;
    virtual void AddFailure(const std::string& row) = 0;
    virtual int FailureCount() const = 0;
    // The failure window comes up and the main window goes.
    virtual void ShowFailureWindow() = 0;
};

// All of it, with the two settings a run looks at: what the backup engine and the end
// of a run work with.
class ListView : public ListRows, public StatusLines, public FailureList {
public:
    // "Prompt me before backing up if the current file is older than the backup file"
    virtual bool AskBeforeReplacingNewer() const = 0;
    virtual void EnableUpdateNow(bool enabled) = 0;
    // A run is under way, from its start to its one end (true), or over (false): every
    // command that changes the list or the copies is disabled meanwhile, and afterwards
    // shows what the program left it at.
    virtual void ShowRunUnderWay(bool underWay) = 0;
    // A run reached file `done` of `total` (`path`), in list order: called for every
    // file, so a view that shows it throttles its drawing. A view without a status line
    // shows nothing.
    virtual void ShowProgress(int done, int total, const std::string& path) {
        (void)done, (void)total, (void)path;
    }
    // The run is over: whatever the progress showed goes.
    virtual void EndProgress() {}
};

// True when the list shows its placeholder row "No files to list": the list is empty.
inline bool ShowsPlaceholder(const ListRows& rows) {
    return rows.RowCount() > 0 && rows.Row(0) == kNoFilesToList;
}

}  // namespace tolvane
