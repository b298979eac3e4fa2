#pragma once
// What the backup program's windows and routines share for the life of the process:
// the OS boundary, the toolkit, the Windows services, the settings and the program
// folder.
#include <string>

#include "backup/core/settings_store.h"
#include "platform/platform.h"
#include "tolvane_version.h"
#include "ui/toolkit.h"
#include "winservices/services.h"

namespace tolvane {

// The version number (2201 for 2.2.01), shown as "Version: 2.2.01". It comes from the file
// VERSION at the root, through the generated tolvane_version.h, like the programs' version
// records and the release's name.
inline constexpr int kVersionNumber = TOLVANE_VERSION_NUMBER;
std::string VersionText();

struct AppContext {
    platform::Platform os;
    ui::Toolkit& toolkit;
    winservices::Services& services;
    SettingsStore& settings;
    std::string programFolder;  // without a trailing backslash (a drive root keeps its own)

    // A file of the program folder: the folder, a backslash and the name.
    std::string File(const std::string& name) const { return programFolder + "\\" + name; }
};

}  // namespace tolvane
