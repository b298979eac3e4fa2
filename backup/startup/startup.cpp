#include "backup/startup/startup.h"

#include <algorithm>

#include "backup/list/backup_list.h"
#include "platform/uihooks.h"

namespace tolvane {

namespace {

using platform::kMbOk;
using platform::kMbOkCancel;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string UninstallNoteText() {
    return "To uninstall this software you will need to delete the entry Tolvane at the \r\n"
           "Registry at the Key:\r\n"
           "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\r\n"
           "If you do not wish to keep the files that Tolvane has backed up for you simply "
           "delete this folder.\r\n"
           "To save the backup files use the uninstall in the Control Panel, or delete the "
           "files, Tolvane.exe, Tolvane.htm, and Backup.list\r\n";
}

void WriteUninstallNote(winservices::Services& services, const std::string& programFolder) {
    const std::string path = programFolder + "\\Uninstall.txt";
    if (services.FileExists(path)) return;
    services.os().files.WriteFile(path, UninstallNoteText(), false);
}

void InstallAdvice(winservices::Services& services, SettingsStore& settings,
                   const std::string& programFolder) {
    platform::UiHooks& ui = services.ui();

    // 1. A folder directly under a drive root.
    if (settings.Read(setting::kShow2) != "1" &&
        std::count(programFolder.begin(), programFolder.end(), '\\') > 1) {
        const int answer = ui.MessageBox(
            "It is strongly recommended that Tolvane be installed to a top level folder, such "
            "as C:\\   If you wish this message not to appear again click on Cancel.",
            kMbOkCancel, kProductName);
        if (answer == platform::kIdCancel) settings.Write(setting::kShow2, "1");
    }

    // 2. The drive with the most free space.
    const std::string show = settings.Read(setting::kShow);
    if (show == "1") return;
    if (programFolder.size() < 2 || !IsLetter(programFolder[0]) || programFolder[1] != ':') return;
    const std::string ownDrive(1, programFolder[0]);
    if (SamePath(show, ownDrive)) return;

    services.GetDriveInfo(programFolder);
    std::string best;
    double bestKB = 0;
    if (services.DriveType != winservices::DriveKind::Network) {
        const std::uint32_t drives = services.os().volumes.GetLogicalDrives();
        for (int bit = 2; bit < 26; ++bit) {  // A: and B: are passed over
            if ((drives & (1u << bit)) == 0) continue;
            const std::string root = std::string(1, static_cast<char>('A' + bit)) + ":\\";
            services.GetDriveInfo(root);
            const winservices::DriveKind kind = services.DriveType;
            if (kind == winservices::DriveKind::Local ||
                kind == winservices::DriveKind::Removable) {
                services.ReadFileSystemName(root);
                const std::string fs = services.FileSystemName;
                const double freeKB = services.FreeKB;
                bool usable = !fs.empty();  // a drive that cannot be read is passed over
                if (fs == "FAT32" && services.WinPlatform == 2 && services.WinVersion == "4.00")
                    usable = false;
                if (services.WinPlatform == 1 && fs != "FAT" && fs != "FAT32") usable = false;
                if (usable && (best.empty() || freeKB > bestKB)) {
                    best = root.substr(0, 1);
                    bestKB = freeKB;
                }
            }
            // Drives after the first network drive are not looked at.
            if (kind == winservices::DriveKind::Network) break;
        }
    }
    // No drive qualified: there is nothing to recommend, and nothing is stored.
    if (best.empty()) return;

    if (!SamePath(best, ownDrive)) {
        const int answer = ui.MessageBox(
            "It is strongly recommended that you install Tolvane to drive " + best +
                " as this drive has the most free space available.      If you wish this "
                "message not to appear again click on Cancel.",
            kMbOkCancel, kProductName);
        if (answer == platform::kIdCancel) settings.Write(setting::kShow, "1");
    } else {
        settings.Write(setting::kShow, best);
    }
}

TolvaneProgram::TolvaneProgram(const platform::Platform& os, ui::Toolkit& toolkit,
                               winservices::Services& services, const std::string& programFolder)
    : settings(os.registry),
      app{os, toolkit, services, settings, programFolder},
      form2(toolkit),
      form4(toolkit),
      form1(app, form2, form4) {}

bool TolvaneProgram::Start(const std::string& commandLine) {
    winservices::Services& services = app.services;
    ui::Toolkit& toolkit = app.toolkit;
    const std::string& folder = app.programFolder;
    // Message boxes and event pauses let other events run: the exit path (the window can
    // be brought up and closed meanwhile, and the tray menu is there once the icon is)
    // or the session's end among them ends the start-up where it is.
    const auto stopped = [this] { return form1.Ended(); };

    // 1. One instance: a second start brings the first one forward and ends.
    if (!app.os.system.ClaimInstance(kProductName)) {
        toolkit.ActivatePreviousInstance(kProductName);
        return false;
    }

    // 2. The system's folders and version.
    services.ReadWindowsDir();
    services.ReadSystemDir();
    services.ReadWindowsVersion();

    // 3. Not from a drive root: its mirror tree would fill the root.
    if (folder.size() == 2 || folder.size() == 3) {
        toolkit.MessageBox(std::string(kProductName) +
                               " cannot be be run on a root drive. Please install Tolvane to its "
                               "own folder",
                           kMbOk, kProductName);
        return false;
    }

    // 4.-6. Where the program is, the install advice and the uninstall note.
    settings.Write(setting::kAppPath, folder);
    InstallAdvice(services, settings, folder);
    if (stopped()) return false;
    WriteUninstallNote(services, folder);

    // 7. The main window (its load shows the version and checks the registry).
    form1.Load();
    if (stopped()) return false;
    form1.SetCaption(kProductName);
    form2.SetCaption(kProductName);
    form1.Combo1.AddItem("PM");
    form1.Combo1.AddItem("AM");

    // 8.-9.
    form1.FillingList = true;
    form1.Check1.SetValue(settings.Read(setting::kPrompt) == "1" ? 1 : 0);
    form1.Check2.SetValue(settings.Read(setting::kClose) == "1" ? 1 : 0);
    if (stopped()) return false;

    // 10. The day of the last run.
    form1.schedule().SetUpDayAtStart();

    // 11. Started with Windows, today's backup done and closing after backups chosen:
    // nothing to do today.
    if (commandLine == "s" && form1.Check2.Value() == 1 && form1.SlotDone) {
        form1.ExitProgram();
        return false;
    }

    // 12.-13.
    form1.Check3.SetValue(settings.Read(setting::kShutdown).empty() ? 0 : 1);
    form1.Check6.SetValue(settings.ReadOrFallback(setting::kCheckForDate) == "1" ? 1 : 0);
    if (stopped()) return false;
    form1.Text1.SetText(settings.ReadOrFallback(setting::kHours));

    // 14. When the every-N-hours mode next falls due.
    form1.schedule().SetUpNextRun(form1.Text1.Text());

    // 15.
    form1.Text3.SetText(settings.ReadOrFallback(setting::kTime));
    form1.Combo1.SetText(settings.ReadOrFallback(setting::kPM));
    form1.Text2.SetText(settings.ReadOrFallback(setting::kWait));

    // 16. The update mode. No stored mode shows "first boot" but runs nothing until the
    // settings are saved.
    const std::string option = settings.Read(setting::kOption);
    form1.ActiveOption.reset();
    if (option.size() == 1 && option[0] >= '0' && option[0] <= '3') {
        const int index = option[0] - '0';
        form1.ActiveOption = index;
        form1.Option1[static_cast<size_t>(index)].SetValue(true);
    } else if (option.empty()) {
        form1.Option1[2].SetValue(true);
    }

    // 17.
    form1.Timer1.SetTimerEnabled(!settings.Read(setting::kBackup).empty());

    // 18. The tray icon; without it the program cannot be reached, so it ends.
    form1.List1.Clear();
    if (!form1.SetSystemIcon(true)) return false;

    // 19.-20.
    form1.LoadList();
    if (stopped()) return false;
    if (commandLine.empty()) form1.Show();
    return !stopped();
}

int RunTolvane(const platform::Platform& os, ui::Toolkit& toolkit, winservices::Services& services,
               const std::string& commandLine, const std::string& programFolder,
               const std::function<void(TolvaneProgram&)>& wire) {
    TolvaneProgram program(os, toolkit, services, programFolder);
    if (wire) wire(program);
    if (!program.Start(commandLine) || program.form1.Ended()) return 0;
    return toolkit.Run();
}

std::string ProgramFolderOf(const std::string& modulePath) {
    const std::size_t slash = modulePath.rfind('\\');
    if (slash == std::string::npos) return "";
    // A root keeps its backslash, as Windows names it (C:\).
    if (slash == 2 && modulePath[1] == ':') return modulePath.substr(0, 3);
    return modulePath.substr(0, slash);
}

}  // namespace tolvane
