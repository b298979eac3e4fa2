#pragma once
// Restoring backup copies over their sources and deleting backup copies (optionally
// with their sources). Both work in a selection mode of the main window: the marks are
// cleared, the user checks the rows to act on and confirms with "Continue", or leaves
// with "Cancel".
#include <string>
#include <unordered_set>
#include <vector>

#include "backup/listmgmt/list_context.h"
#include "backup/listmgmt/version_window.h"

namespace tolvane {

enum class ListMode { Normal, Delete, Restore };

class SelectionModes {
public:
    // `picker` is the folder picker: while it is open its button stays disabled.
    SelectionModes(ListContext& c, const ui::Form& picker)
        : c_(c), picker_(picker), versionWindow_(c.app) {}

    ListMode Mode() const { return mode_; }
    // Command3 and Command5: enter a mode (nothing happens on an empty list).
    void StartDelete();
    void StartRestore();
    // Command9: 0 and 3 "Cancel", 1 "Continue" deleting, 2 "Continue" restoring.
    void PairClick(int index);
    // The check mark of `row` changed (after the list's own handler).
    void MarkChanged(int row);

    // Copies the backup copy of `source` back over it, or the previous version at
    // `version` when one is given, through a temporary file beside it, so a copy that
    // fails leaves the source as it was. A source that holds something else is kept as a
    // version first; when it cannot be kept, it is not overwritten.
    void RestoreFile(const std::string& source, const std::string& version = {});
    // The restore of one file chosen alone: when it has previous versions, the user
    // chooses in the version window which copy comes back, or none.
    void RestoreChosenCopy(const std::string& source);
    VersionWindow& versionWindow() { return versionWindow_; }
    // Deletes the backup copy of `source` (and the source, when asked), then its mirror
    // folder once empty, and then stops watching the source's folder. False when the
    // line has no backup copy at all: it says why, touches nothing, and its row stays.
    bool DeleteBackup(const std::string& source);

private:
    bool ListIsEmpty() const;
    void EnterMode(ListMode mode);
    std::vector<std::string> ChosenRows();
    void FinishDelete(const std::vector<std::string>& chosen);
    void CommonEnd(bool listEmptied);

    // Whether the source (`sourceInfo`) must be kept before `from` is restored over it:
    // not when it matches that copy or a version kept already, by size and time.
    bool SourceNeedsKeeping(const std::string& mirror, const platform::FileInfo& sourceInfo,
                            const std::string& from);

    ListContext& c_;
    const ui::Form& picker_;
    VersionWindow versionWindow_;
    ListMode mode_ = ListMode::Normal;
    // The rows the user checked in this mode, by lower-case path. Only these are acted
    // on: a run that ends while a mode is open sets every mark again.
    std::unordered_set<std::string> chosen_;
};

}  // namespace tolvane
