/*
 * Builds the command line for the autostart value and writes, deletes or tests that value through
 * Services, always under the HKEY_LOCAL_MACHINE root code.
 */
#include "backup/startup/autostart.h"

#include "backup/core/settings_store.h"
#include "platform/registry.h"
#include "winservices/wait_seconds.h"

namespace tolvane {

std::string AutostartCommand(winservices::Services& services, const std::string& programFolder) {
    // Prefers the short form of the folder; an empty result falls back to the folder as given. A
    // folder "C:\Apps" gives "\"C:\Apps\Tolvane.exe\" s".
    std::string folder = services.ShortPath(programFolder);
    if (folder.empty()) folder = programFolder;
    return "\"" + folder + "\\Tolvane.exe\" s";
}

void WriteAutostartEntry(winservices::Services& services, const std::string& programFolder) {
    // The key is created before the value is written, so a missing Run key does not stop the
    // write.
    services.CreateKey(kRunKey, kHklm);
    services.WriteValue(kRunKey, kProductName, AutostartCommand(services, programFolder), kHklm,
                        platform::kRegSz);
}

void DeleteAutostartEntry(winservices::Services& services) {
    services.DeleteValue(kRunKey, kProductName, kHklm);
}

void AutostartClicked(winservices::Services& services, const std::string& programFolder,
                      bool checked) {
    // Pending events run first, so the action follows the box's state as passed in.
    winservices::WaitSeconds(services, 0);
    if (checked)
        WriteAutostartEntry(services, programFolder);
    else
        DeleteAutostartEntry(services);
}

bool AutostartEntryPresent(winservices::Services& services) {
    return services.ValueExists(kHklm, kRunKey, kProductName);
}

}  // namespace tolvane
