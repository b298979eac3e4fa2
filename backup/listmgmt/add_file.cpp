#include "backup/listmgmt/add_file.h"

#include "backup/core/file_errors.h"
#include "backup/core/last_run.h"
#include "backup/core/safe_copy.h"
#include "backup/list/backup_list.h"
#include "backup/list/list_file.h"
#include "backup/list/put_check.h"
#include "platform/uihooks.h"
#include "winservices/calendar.h"

namespace tolvane {

std::string FolderOfFile(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    if (slash != std::string::npos) return path.substr(0, slash);
    return path.substr(0, 2);
}

void StartScheduleAfterAdd(ListContext& c) {
    SettingsStore& settings = c.app.settings;
    if (settings.Read(setting::kLastTime).empty())
        WriteLastTime(settings, c.app.os.locale, c.app.os.clock.Now());
    if (!settings.Read(setting::kBackup).empty()) c.modes.StartTimer();
}

void RemovePlaceholder(ListRows& view) {
    if (ShowsPlaceholder(view)) view.RemoveRow(0);
}

void AddFile(ListContext& c) {
    platform::UiHooks& ui = c.app.services.ui();
    SettingsStore& settings = c.app.settings;
    platform::FileSystem& files = c.app.os.files;

    c.status.ShowStatus("");
    ui::FileDialog& dialog = c.dialog;
    dialog.DialogTitle = "Locate the file you want to backup";
    dialog.InitDir = settings.Read(setting::kLastDir);  // empty: the current folder
    dialog.FileName.clear();
    if (!dialog.ShowOpen()) return;
    const std::string path = dialog.FileName;

    // A share without a drive letter has no place in the mirror tree.
    if (path.size() < 2 || path[1] != ':') {
        ui.MessageBox("You may only backup files that are located on Mapped drives.",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    // The dialog puts "?" for each letter of the name that the ANSI code page has no
    // place for (a "?" is never part of a Windows name): such a line would name no file.
    if (path.find('?') != std::string::npos) {
        ui.MessageBox("The name of " + path + " has characters that cannot be written in the " +
                          "backup list. Rename the file and select it again.",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    // A name the dialog gives never leads out of the mirror tree, yet what is appended
    // here is what every later run trusts.
    const std::string why = NoMirrorReason(path);
    if (!why.empty()) {
        ui.MessageBox(path + " cannot be backed up. " + why + ".",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    const int answer =
        ui.MessageBox(std::string("Do you want ") + kProductName + " to backup the file " + path,
                      platform::kMbYesNo, kProductName);
    if (answer != platform::kIdYes) return;
    c.failed = false;
    // A run that stopped (the drive full) must not keep this file from its backup.
    c.engine.ClearRunFlags();
    settings.Write(setting::kLastDir, FolderOfFile(path));

    const std::string listFile = c.app.File(kBackupListName);
    if (c.app.services.FileExists(listFile)) {
        // A read-only or hidden list file must not stop the append.
        files.SetAttributes(listFile, platform::kAttrArchive);
        std::vector<std::string> lines;
        ReadListFile(files, listFile, &lines);
        if (ContainsPath(lines, path)) {
            ui.MessageBox(path + " is already in the backup list.",
                          platform::kMbOk | platform::kMbIconInformation, kProductName);
            return;
        }
    }
    // Only now that the file is really added: an add that stops above leaves the list
    // as it was, placeholder and all.
    RemovePlaceholder(c.rows);
    AppendListLines(files, listFile, {path});
    c.engine.Back_Up(path, false);
    PutCheck(c.rows, c.status, c.exclusions, c.app.toolkit, true);
    c.modes.EnableRestoreAndUpdateNow();
    StartScheduleAfterAdd(c);
}

namespace {

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void BackUpChosenFile(ListContext& c, const std::string& sFile) {
    platform::UiHooks& ui = c.app.services.ui();
    platform::FileSystem& files = c.app.os.files;
    const std::string mirror = MirrorPath(c.app.programFolder, sFile);
    if (mirror.empty()) {
        ui.MessageBox(sFile + " cannot be backed up. " + NoMirrorReason(sFile) + ".",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    const std::string folderProblem =
        c.engine.RemakeMirrorFolder(MirrorFolder(c.app.programFolder, sFile));
    if (!folderProblem.empty()) {
        // Listed, so that "Update now" tries again once the way is clear.
        c.rows.AddRow(LowerPath(sFile));
        ui.MessageBox(sFile + " cannot be backed up. " + folderProblem + ".",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    platform::FileInfo backup;
    const bool backupExists =
        files.GetFileInfo(mirror, &backup) == platform::kErrorSuccess && !backup.IsFolder();
    // The copy it replaces is kept as a previous version, as a run keeps it.
    CopyOptions options{CopyAttributes::AsCopied, 0, nullptr, c.engine.LeftoverOf(sFile)};
    if (backupExists) {
        options.versions = c.engine.VersionsForReplaced();
        options.targetLastWrite = backup.lastWrite;
    }
    const long status = CopyIntoPlace(files, sFile, mirror, backupExists, options);
    if (status != platform::kErrorSuccess) {
        if (MapFileError(status).number == kErrPathNotFound) return;
        c.rows.AddRow(LowerPath(sFile));
        ui.MessageBox(sFile +
                          " cannot be backup up. It is currently in use. Close the associated "
                          "program and select Update Now.",
                      platform::kMbOk | platform::kMbIconExclamation, kProductName);
        return;
    }
    if (c.app.services.FileExists(mirror)) {
        c.status.ShowStatus(FileNameOf(sFile) + " has been backed up successfully");
        // (The engine took the placeholder row away before the copy.)
        c.rows.AddRow(LowerPath(sFile));
        return;
    }
    // The copy said it was done, yet there is no copy. Nothing runs after a single-file
    // backup, so neither answer stops anything: stopping here would only make the next
    // run back up nothing from the list.
    ui.MessageBox(FileNameOf(sFile) + " was not backed up!",
                  platform::kMbOkCancel | platform::kMbIconExclamation, kProductName);
}

}  // namespace tolvane
