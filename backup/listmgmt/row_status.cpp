/*
 * Classifies a source path by reading the file info of the path and of its mirror under the
 * program folder, then comparing their last-write times through MatchCopyTime with the copies'
 * file system name. RowHandlers turns list events into effects. ItemCheck stores or removes
 * exclusions and writes a message. Click shows the path and the copy's status. The justChecked_
 * flag, set by ItemCheck, stops the Click that follows a check mark change from replacing that
 * message with the bare path.
 */
#include "backup/listmgmt/row_status.h"

#include "backup/core/time_match.h"
#include "backup/list/backup_list.h"

namespace tolvane {

RowStatus StatusOf(platform::FileSystem& files, const std::string& programFolder,
                   const std::string& copiesFileSystem, const std::string& path) {
    platform::FileInfo source, backup;
    // A folder at the path counts as a missing file.
    if (files.GetFileInfo(path, &source) != platform::kErrorSuccess || source.IsFolder())
        return {"File Missing", kStatusDarkRed};
    const std::string mirror = MirrorPath(programFolder, path);
    // An empty mirror path is reported as a missing copy.
    if (mirror.empty() || files.GetFileInfo(mirror, &backup) != platform::kErrorSuccess ||
        backup.IsFolder())
        return {"Backup File Missing", kStatusDarkRed};
    // Every TimeMatch result other than Same reports that the copy needs updating.
    if (MatchCopyTime(copiesFileSystem, source.lastWrite, backup.lastWrite) == TimeMatch::Same)
        return {"Backup file is up to date", kStatusGreen};
    return {"Backup file needs updating", kStatusRed};
}

void RowHandlers::ItemCheck(int row) {
    // Marks set by code while the list fills are not user choices, so nothing is stored.
    if (view_.IsFillingList()) return;
    if (row < 0 || row >= view_.RowCount()) return;
    const std::string path = view_.Row(row);
    if (view_.RowChecked(row)) {
        // Checking a row only acts when its stored value is "1"; any other value leaves the store
        // and the status line untouched.
        if (exclusions_.StoredValue(path) == "1") {
            exclusions_.Remove(path);
            status_.ShowStatus(path + " will be updated in the next backup");
        }
    } else {
        exclusions_.Exclude(path);
        status_.ShowStatus(path + " will not be updated");
    }
    justChecked_ = true;
}

bool RowHandlers::Click() {
    const int row = view_.CurrentRow();
    if (row < 0 || row >= view_.RowCount() || ShowsPlaceholder(view_)) return false;
    const std::string path = view_.Row(row);
    if (!justChecked_) status_.ShowStatus(path);
    // Cleared here, so only the first click after a mark change keeps that message.
    justChecked_ = false;
    // One volume query a click: clicks are few, and the status keeps nothing between them.
    services_.ReadFileSystemName(folder_);
    const RowStatus status = StatusOf(files_, folder_, services_.FileSystemName, path);
    status_.ShowRowStatus(status.text, status.color);
    status_.EnableDeleteOriginal(true);
    return true;
}

}  // namespace tolvane
