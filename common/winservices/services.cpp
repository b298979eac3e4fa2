/*
 * Builds the Services object, titling message boxes by program, and hands INI reads and writes
 * straight to the system's profile-string calls.
 */
#include "winservices/services.h"

namespace winservices {

Services::Services(const platform::Platform& os, platform::UiHooks& ui, Program program)
    : os_(os),
      ui_(ui),
      program_(program),
      title_(program == Program::Backup ? "Tolvane" : "Shutdown") {}

// --- INI files ---

std::string Services::ReadIniString(const std::string& file, const std::string& section,
                                    const std::string& key) {
    // A missing file, section or key answers the empty default.
    return os_.system.GetPrivateProfileString(section, key, "", 255, file);
}

void Services::WriteIniString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& value) {
    os_.system.WritePrivateProfileString(section, key, value, file);
}

}  // namespace winservices
