#pragma once
// The backup program's start: the install checks, the main window filled from the
// settings and the list file, the tray icon, and the window shown or left in the tray.
#include <functional>
#include <string>

#include "backup/core/app_context.h"
#include "backup/startup/form1.h"
#include "backup/startup/form2.h"
#include "backup/startup/form4.h"
#include "backup/core/settings_store.h"

namespace tolvane {

// The program's windows and process-wide values, for the life of the process.
class TolvaneProgram {
public:
    TolvaneProgram(const platform::Platform& os, ui::Toolkit& toolkit,
                   winservices::Services& services, const std::string& programFolder);

    // The start-up routine. True when the program goes on running (its window shown, or
    // hidden in the tray); false when it ended during the start (another instance, a
    // drive root, the quick exit at autostart, or no tray icon).
    bool Start(const std::string& commandLine);

    SettingsStore settings;
    AppContext app;
    Form2 form2;
    Form4 form4;
    Form1 form1;
};

// Starts the program and runs it until it ends; the exit code. `wire`, when given, runs
// before the start to connect a binding's own hooks to the program.
int RunTolvane(const platform::Platform& os, ui::Toolkit& toolkit, winservices::Services& services,
               const std::string& commandLine, const std::string& programFolder,
               const std::function<void(TolvaneProgram&)>& wire = nullptr);

// The program folder from the running program's full path: the path without its file
// name and without a trailing backslash, except at a drive root (C:\Tolvane.exe gives
// C:\).
std::string ProgramFolderOf(const std::string& modulePath);

// The install-location advice: a folder that is not directly under a drive root, and a
// drive other than the one with the most free space, are pointed out until the user
// silences them (Cancel). When no drive qualifies, nothing is said or stored.
void InstallAdvice(winservices::Services& services, SettingsStore& settings,
                   const std::string& programFolder);

// Writes the uninstall note Uninstall.txt into the program folder unless it is there.
void WriteUninstallNote(winservices::Services& services, const std::string& programFolder);

// The text of the uninstall note, five lines each ended by CR LF.
std::string UninstallNoteText();

}  // namespace tolvane
