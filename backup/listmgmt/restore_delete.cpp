#include "backup/listmgmt/restore_delete.h"

#include "backup/list/backup_list.h"
#include "backup/core/file_errors.h"
#include "backup/core/safe_copy.h"
#include "backup/core/time_match.h"
#include "backup/core/versions.h"
#include "backup/listmgmt/add_file.h"
#include "backup/list/folder_slots.h"
#include "backup/list/put_check.h"
#include "platform/uihooks.h"

namespace tolvane {

namespace {

using platform::kErrorSuccess;

// The text before the last backslash found from the path's end back to its fourth
// character: a file's folder, and nothing for a file in a drive's root folder.
std::string FolderBefore(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string::npos || slash < 3) return "";
    return path.substr(0, slash);
}

std::string WithoutLastPart(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The copies' folder of a deleted file has gone. When the file lies in a watched tree,
// the copies' folders above it that it leaves empty go too, up to the tree's own; a tree
// whose copies' folder has gone holds no copy any more and is no longer watched, as a
// folder watched alone is not. A folder that still holds a copy, or a folder, ends it.
void FreeEmptiedTrees(ListContext& c, const std::string& source, std::string mirrorFolder) {
    std::string folder = WithoutLastPart(ResolvedPath(source));
    for (const std::string& root : TreesHolding(c.app.settings, folder)) {  // nearest first
        while (!(InsideFolder(folder, root) && InsideFolder(root, folder))) {
            folder = WithoutLastPart(folder);
            mirrorFolder = WithoutLastPart(mirrorFolder);
            if (folder.empty() || mirrorFolder.empty()) return;
            c.app.toolkit.DoEvents();
            if (c.app.services.FolderExists(mirrorFolder) &&
                c.app.os.files.RemoveDirectory(mirrorFolder) != kErrorSuccess)
                return;
        }
        FreeFolderSlot(c.app.settings, c.app.toolkit, root, true);
    }
}

}  // namespace

bool SelectionModes::ListIsEmpty() const {
    return c_.rows.RowCount() == 0 || ShowsPlaceholder(c_.rows);
}

void SelectionModes::StartDelete() { EnterMode(ListMode::Delete); }

void SelectionModes::StartRestore() { EnterMode(ListMode::Restore); }

void SelectionModes::EnterMode(ListMode mode) {
    if (mode_ != ListMode::Normal || ListIsEmpty()) return;
    const bool deleting = mode == ListMode::Delete;
    chosen_.clear();
    mode_ = mode;

    c_.modes.HideModeCommand(deleting);
    PutCheck(c_.rows, c_.status, c_.exclusions, c_.app.toolkit, false);
    c_.modes.ShowModePair(deleting);
    c_.status.ShowStatus(deleting
                             ? "Put a check mark next to the backup file(s) the you want to delete."
                             : "Put a check mark next to files you want to restore");
    c_.modes.DisableCommandsForMode(deleting);
}

void SelectionModes::MarkChanged(int row) {
    if (mode_ == ListMode::Normal || c_.rows.IsFillingList()) return;
    if (row < 0 || row >= c_.rows.RowCount()) return;
    const std::string key = LowerPath(c_.rows.Row(row));
    if (c_.rows.RowChecked(row))
        chosen_.insert(key);
    else
        chosen_.erase(key);
}

std::vector<std::string> SelectionModes::ChosenRows() {
    ListRows& view = c_.rows;
    std::vector<std::string> chosen;
    bool stray = false;
    for (int row = 0; row < view.RowCount(); ++row) {
        if (!view.RowChecked(row)) continue;
        if (chosen_.count(LowerPath(view.Row(row))))
            chosen.push_back(view.Row(row));
        else
            stray = true;
    }
    if (stray) {
        // The program set these marks (a run ended while the mode was open): they go, so
        // that the rows asked about are the rows shown.
        const bool filling = view.IsFillingList();
        view.SetFillingList(true);
        for (int row = 0; row < view.RowCount(); ++row)
            if (view.RowChecked(row) && !chosen_.count(LowerPath(view.Row(row))))
                view.SetRowChecked(row, false);
        view.SetFillingList(filling);
    }
    return chosen;
}

void SelectionModes::PairClick(int index) {
    platform::UiHooks& ui = c_.app.services.ui();
    if (index == 0 || index == 3) {
        if (mode_ != ListMode::Normal) CommonEnd(false);
        return;
    }
    if ((index == 1 && mode_ != ListMode::Delete) || (index == 2 && mode_ != ListMode::Restore))
        return;

    const std::vector<std::string> chosen = ChosenRows();
    if (chosen.empty()) return;
    const char* question = index == 1
                               ? "Delete the Tolvane backup files selected?"
                               : "Do you want to install the backup copy of the selected files?";
    if (ui.MessageBox(question, platform::kMbYesNo, kProductName) != platform::kIdYes) return;

    // By path, not by row number: rows can come and go while a message is up.
    if (index == 2) {
        if (chosen.size() == 1)
            RestoreChosenCopy(chosen.front());
        else
            for (const std::string& source : chosen) RestoreFile(source);
        CommonEnd(false);
        return;
    }
    std::vector<std::string> done;
    for (const std::string& source : chosen)
        if (DeleteBackup(source)) done.push_back(source);
    FinishDelete(done);
}

void SelectionModes::FinishDelete(const std::vector<std::string>& chosen) {
    ListRows& view = c_.rows;
    // Every line chosen was refused: the list file stays exactly as it is.
    if (chosen.empty()) {
        CommonEnd(false);
        return;
    }
    std::unordered_set<std::string> gone;
    for (const std::string& source : chosen) gone.insert(LowerPath(source));
    for (int row = 0; row < view.RowCount();) {
        const std::string text = view.Row(row);
        if (!view.RowChecked(row) || !gone.count(LowerPath(text))) {
            ++row;
            continue;
        }
        if (c_.exclusions.Value(text) == "1") c_.exclusions.Remove(text);
        view.RemoveRow(row);
    }

    const bool emptied = view.RowCount() == 0;
    c_.listFile.RewriteAfterDelete();
    CommonEnd(emptied);
}

void SelectionModes::CommonEnd(bool listEmptied) {
    chosen_.clear();
    c_.modes.HideModePairs();
    // The marks are set again while events run: the mode stays on, and its buttons away,
    // until that is done, so a click on "Delete backup file" or "Restore" arriving
    // meanwhile cannot start a new mode that this end would then undo.
    PutCheck(c_.rows, c_.status, c_.exclusions, c_.app.toolkit, true);
    mode_ = ListMode::Normal;
    c_.modes.ShowModeCommands();
    c_.status.ShowStatus("");
    // The picker may have been opened before the mode; its button waits for it to close.
    c_.modes.EnableCommandsAfterMode(listEmptied, picker_.IsVisible());
}

void SelectionModes::RestoreChosenCopy(const std::string& source) {
    // Empty for a line with no place in the mirror tree (MirrorPath tells it).
    const std::string mirror = MirrorPath(c_.app.programFolder, source);
    std::vector<KeptVersion> kept;
    if (!mirror.empty()) kept = c_.engine.KeptVersions().Of(mirror);
    if (kept.empty()) {
        RestoreFile(source);
        return;
    }
    std::vector<RestorableCopy> copies;
    platform::FileInfo backup;
    // A copy that has gone leaves its versions to choose from.
    if (c_.app.os.files.GetFileInfo(mirror, &backup) == kErrorSuccess && !backup.IsFolder())
        copies.push_back({mirror, backup.lastWrite, backup.size, true});
    for (const KeptVersion& version : kept)
        copies.push_back({version.path, version.lastWrite, version.size, false});
    const int chosen = versionWindow_.Choose(source, copies);
    if (chosen < 0) return;
    const RestorableCopy& copy = copies[static_cast<std::size_t>(chosen)];
    RestoreFile(source, copy.current ? std::string() : copy.path);
}

bool SelectionModes::SourceNeedsKeeping(const std::string& mirror,
                                        const platform::FileInfo& sourceInfo,
                                        const std::string& from) {
    // Told by size and time, as a run tells a copy up to date: the bytes of two files are
    // not read on the window thread, and a file changed without either changing is one a
    // run would not have copied either. The copies' drive decides how close times match.
    winservices::Services& services = c_.app.services;
    services.ReadFileSystemName(c_.app.programFolder);
    const std::string fileSystem = services.FileSystemName;
    auto same = [&](std::uint64_t size, platform::FileTime lastWrite) {
        return size == sourceInfo.size &&
               MatchCopyTime(fileSystem, sourceInfo.lastWrite, lastWrite) == TimeMatch::Same;
    };
    platform::FileInfo restored;
    if (c_.app.os.files.GetFileInfo(from, &restored) == kErrorSuccess &&
        same(restored.size, restored.lastWrite))
        return false;
    // Back and forth between versions: what the source holds is one of them already.
    for (const KeptVersion& version : c_.engine.KeptVersions().Of(mirror))
        if (same(version.size, version.lastWrite)) return false;
    return true;
}

void SelectionModes::RestoreFile(const std::string& source, const std::string& version) {
    if (source.empty()) return;
    winservices::Services& services = c_.app.services;
    platform::FileSystem& files = c_.app.os.files;
    platform::UiHooks& ui = services.ui();

    // A line whose copy would lie outside the mirror tree (hand-edited "..", "C:name")
    // could name the source itself, or another file: nothing is touched.
    const std::string why = NoMirrorReason(source);
    if (!why.empty()) {
        ui.MessageBox(source + " cannot be restored. " + why + ".",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    const std::string backup = MirrorPath(c_.app.programFolder, source);
    const std::string& from = version.empty() ? backup : version;
    if (!services.FileExists(from)) {
        ui.MessageBox("The Backup file for " + source + " was not found.",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    // A source whose folder was deleted gets it back.
    const std::string folder = FolderOfFile(source);
    if (!services.FolderExists(folder)) services.CreatePath(folder);

    // A version keeps the attributes it was kept with.
    if (version.empty()) files.SetAttributes(backup, platform::kAttrArchive);
    platform::FileInfo old;
    const bool sourceExists = files.GetFileInfo(source, &old) == kErrorSuccess && !old.IsFolder();
    // What the source holds now is kept first, so a restore made by mistake can be undone
    // (unless the user keeps no versions: VersionDays 0). Without that keep the source is
    // not overwritten: losing it unseen is the worse fault.
    if (sourceExists && VersionDays(c_.app.settings) > 0 && SourceNeedsKeeping(backup, old, from)) {
        const long kept = c_.engine.KeptVersions().KeepCopyOf(backup, source);
        if (kept != kErrorSuccess) {
            ui.MessageBox(MapFileError(kept).description + ". Unable to restore" + source,
                          platform::kMbOk, kProductName);
            c_.app.toolkit.DoEvents();
            return;
        }
    }
    // A read-only source would refuse to be replaced. Its attributes come back when the
    // restore fails, so that a failed restore leaves it exactly as it was.
    if (sourceExists) files.SetAttributes(source, platform::kAttrArchive);
    const long status = CopyIntoPlace(files, from, source, sourceExists);
    if (status != kErrorSuccess) {
        if (sourceExists && old.attributes != platform::kAttrArchive)
            files.SetAttributes(source, old.attributes & ~platform::kAttrDirectory);
        ui.MessageBox(MapFileError(status).description + ". Unable to restore" + source,
                      platform::kMbOk, kProductName);
    }
    c_.app.toolkit.DoEvents();
}

bool SelectionModes::DeleteBackup(const std::string& source) {
    winservices::Services& services = c_.app.services;
    platform::FileSystem& files = c_.app.os.files;
    platform::UiHooks& ui = services.ui();
    c_.status.ShowRowStatus("", ui::kWhite);
    // Such a line's "backup copy" could be the source itself (C:\..\..\Docs\x), and its
    // "source" a file elsewhere (C:name): neither is deleted, and the line stays as it is.
    const std::string why = NoMirrorReason(source);
    if (!why.empty()) {
        ui.MessageBox(source + " was not deleted, nor any copy of it. " + why +
                          ". The line stays in the list; uncheck it to leave it out of backups.",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return false;
    }
    const std::string sourceFolder = FolderBefore(source);

    if (c_.modes.DeleteOriginalChosen() && services.FileExists(source)) {
        bool remove = c_.modes.NoPromptChosen();
        if (!remove)
            remove = ui.MessageBox("Do you want to delete " + source + " also?",
                                   platform::kMbYesNo | platform::kMbIconQuestion |
                                       platform::kMbDefaultButton2,
                                   kProductName) == platform::kIdYes;
        if (remove && services.FileExists(source) && files.DeleteFile(source) != kErrorSuccess)
            ui.MessageBox(source + " could not be deleted. the file maybe in use.",
                          platform::kMbOk | platform::kMbIconCritical, kProductName);
    }

    const std::string backup = MirrorPath(c_.app.programFolder, source);
    platform::FileInfo info;
    if (files.GetFileInfo(backup, &info) == kErrorSuccess && !info.IsFolder()) {
        // The copy goes from the list's tree, yet stays a while as a previous version
        // (renamed as it is): a delete chosen by mistake costs nothing. A copy that cannot
        // be kept stays where it is, as one that cannot be deleted does.
        if (VersionDays(c_.app.settings) > 0) {
            if (c_.engine.KeptVersions().Keep(backup, backup) != kErrorSuccess) return true;
        } else {
            // No versions are kept. The copy of a single-file add keeps a read-only
            // attribute it took from its source; the user asked for the copy to go, and
            // it goes.
            if (info.attributes & platform::kAttrReadOnly)
                files.SetAttributes(backup, platform::kAttrArchive);
            if (files.DeleteFile(backup) != kErrorSuccess) return true;
        }
    }

    const std::string mirrorFolder = FolderBefore(backup);
    ui::FileList& left = c_.files;
    left.Path = mirrorFolder;
    left.Refresh();
    if (left.ListCount() > 0) return true;
    c_.app.toolkit.DoEvents();
    // A mirror folder that still holds folders stays, and so does the watch on its source.
    if (services.FolderExists(mirrorFolder) && files.RemoveDirectory(mirrorFolder) != kErrorSuccess)
        return true;
    FreeFolderSlot(c_.app.settings, c_.app.toolkit, sourceFolder);
    FreeEmptiedTrees(c_, source, mirrorFolder);
    return true;
}

}  // namespace tolvane
