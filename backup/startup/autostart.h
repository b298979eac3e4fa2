#pragma once
// The autostart entry: the value "Tolvane" under the Run key of HKEY_LOCAL_MACHINE
// (Software\Microsoft\Windows\CurrentVersion\Run), which starts the program with
// Windows with the command line "s".
#include <string>

#include "winservices/services.h"

namespace tolvane {

inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr int kHklm = 2;  // root code of HKEY_LOCAL_MACHINE

// The entry's data: the program at its present place, quoted so a folder with a blank
// in its path still starts, then " s".
std::string AutostartCommand(winservices::Services& services, const std::string& programFolder);
// Creates or replaces the entry.
void WriteAutostartEntry(winservices::Services& services, const std::string& programFolder);
void DeleteAutostartEntry(winservices::Services& services);
// The autostart box was clicked: once pending window events have run, the entry is
// written for the program's present place when the box is `checked`, else deleted.
void AutostartClicked(winservices::Services& services, const std::string& programFolder,
                      bool checked);
// Whether the entry is there, as the box shows it.
bool AutostartEntryPresent(winservices::Services& services);

}  // namespace tolvane
