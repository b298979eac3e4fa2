#include "backup/list/list_file.h"

#include <cstdint>

#include "backup/core/file_errors.h"
#include "backup/list/backup_list.h"
#include "platform/uihooks.h"

namespace tolvane {

long AppendListLines(platform::FileSystem& files, const std::string& path,
                     const std::vector<std::string>& lines) {
    return files.WriteFile(path, ListFileText(lines, false), true);
}

long ReadListedUnder(platform::FileSystem& files, const std::string& path,
                     const std::string& folder, std::unordered_set<std::string>* lines) {
    std::string text;
    const long status = files.ReadFile(path, &text);
    if (status != platform::kErrorSuccess) return status;
    *lines = ListedUnder(text, folder);
    return platform::kErrorSuccess;
}

std::string BackupListFile::Path() const { return app_.File(kBackupListName); }

BackupListFile::Loaded BackupListFile::Load(const std::function<bool()>& ended) {
    const std::string path = Path();
    std::vector<std::string> lines;
    if (app_.services.FileExists(path)) {
        const long status = ReadListFile(app_.os.files, path, &lines);
        if (status != platform::kErrorSuccess) {
            // Not an empty list: the user's list is in that file, and a rewrite from this
            // session's rows would replace it with the few rows added meanwhile.
            unreadable_ = true;
            app_.toolkit.MessageBox("The list of files to back up could not be read from " + path +
                                        ": " + ReasonText(status) +
                                        ".\rTolvane leaves the file as it is until it is "
                                        "started again.",
                                    platform::kMbOk | platform::kMbIconExclamation, kProductName);
            if (ended()) return Loaded::Stopped;
        }
    }
    if (lines.empty()) {
        rows_.AddRow(kNoFilesToList);
        loaded_ = true;
        return Loaded::Placeholder;
    }
    // An exit or the session's end among the events stops the load before anything could
    // be saved from a part of the list.
    for (std::size_t line = 0; line < lines.size(); ++line) {
        app_.toolkit.DoEvents();
        if (ended()) return Loaded::Stopped;
    }
    rows_.AddRows(std::move(lines));
    loaded_ = true;
    return Loaded::Rows;
}

std::vector<std::string> BackupListFile::RowTexts() const {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(rows_.RowCount()));
    for (int row = 0; row < rows_.RowCount(); ++row) texts.push_back(rows_.Row(row));
    return texts;
}

long BackupListFile::SaveAtEnd() {
    if (!loaded_ || saved_ || unreadable_ || ShowsPlaceholder(rows_))
        return platform::kErrorSuccess;
    const long status = WriteListFile(app_.os.files, Path(), RowTexts(), true);
    if (status == platform::kErrorSuccess) saved_ = true;
    return status;
}

void BackupListFile::RewriteAfterDelete() {
    // A list file that could not be read at start holds more than the rows: it stays as
    // it is, and the deleted rows come back at the next start without their copies.
    if (unreadable_) return;
    const std::string path = Path();
    long status = platform::kErrorSuccess;
    if (rows_.RowCount() > 0)
        status = WriteListFile(app_.os.files, path, RowTexts(), false);
    else if (app_.services.FileExists(path))
        status = app_.os.files.DeleteFile(path);
    if (status != platform::kErrorSuccess) ReportUnsaved(status);
}

void BackupListFile::ReportUnsaved(long status) {
    app_.toolkit.MessageBox("The list of files to back up could not be saved to " + Path() + ": " +
                                ReasonText(status) +
                                ".\rThe file keeps the list as it was last saved.",
                            platform::kMbOk | platform::kMbIconExclamation, kProductName);
}

bool BackupListFile::HasEntries() const {
    platform::FileInfo info;
    return app_.os.files.GetFileInfo(Path(), &info) == platform::kErrorSuccess &&
           !info.IsFolder() && info.size > 4;
}

bool BackupListFile::ReadyForRun() const {
    const std::string path = Path();
    if (!app_.services.FileExists(path)) return false;
    std::uint64_t size = 0;
    if (app_.os.files.GetFileSize(path, &size) != platform::kErrorSuccess) return false;
    return size > 0 || rows_.RowCount() >= 2;
}

}  // namespace tolvane
