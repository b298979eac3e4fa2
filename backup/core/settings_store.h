#pragma once
// The program's settings: text values by section and key under the user's key
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Tolvane\<section>; and the two
// files that guard them against a rolled-back registry, syc.ini and Backupkey.reg.
#include <string>
#include <utility>
#include <vector>

#include "backup/core/settings_keys.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace winservices {
class Services;
}

namespace tolvane {

inline constexpr char kProductName[] = "Tolvane";
inline constexpr char kSettingsRoot[] = "Software\\VB and VBA Program Settings";
inline constexpr char kSettingsRootText[] =
    "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings";
inline constexpr char kSycIniName[] = "syc.ini";
inline constexpr char kBackupKeyName[] = "Backupkey.reg";

class SettingsStore {
public:
    explicit SettingsStore(platform::Registry& registry, std::string appName = kProductName);

    // The key of the application: Software\VB and VBA Program Settings\<app>.
    std::string AppKey() const;
    // A missing section or key reads as the empty string.
    std::string Read(const std::string& section, const std::string& key) const;
    // Creates the section's key when needed; a refused write is not reported.
    void Write(const std::string& section, const std::string& key, const std::string& value);
    void Delete(const std::string& section, const std::string& key);
    // The same by a named setting. ReadOrFallback gives the setting's fallback text
    // for a value that is missing or empty.
    std::string Read(const SettingKey& key) const { return Read(key.section, key.name); }
    std::string ReadOrFallback(const SettingKey& key) const;
    void Write(const SettingKey& key, const std::string& value) {
        Write(key.section, key.name, value);
    }
    // Every key of a section with its text, in the registry's order (one pass instead of
    // a read per key); a missing section gives none.
    std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section) const;

    platform::Registry& registry() const { return registry_; }
    const std::string& appName() const { return appName_; }

private:
    platform::Registry& registry_;
    std::string appName_;
};

// The start-up check of the registry against syc.ini: when both name a last-run day of
// this month and they differ, the user is offered to import Backupkey.reg again (the
// registry editor is started and not waited for).
void RegistryCheck(winservices::Services& services, const SettingsStore& settings,
                   const std::string& programFolder);

// The REGEDIT4 text of the whole application key with all its sections, as the
// registry editor writes and imports it; false when the key cannot be opened.
bool SettingsExportText(const SettingsStore& settings, std::string* text);

// Writes Backupkey.reg in the program folder from the settings. The old file is
// replaced only once the new text is complete; any failure leaves it as it was.
bool SettingsSnapshot(platform::FileSystem& files, const SettingsStore& settings,
                      const std::string& programFolder);

}  // namespace tolvane
