/*
 * Keeps the program's text settings in the current user's registry under the application key, with
 * one subkey per section. Every method opens the key it needs through a platform::Registry,
 * holding it in a ScopedKey for that call only. RegistryCheck compares the last-run day in syc.ini
 * with the Checkday setting and, when the user answers Yes, hands Backupkey.reg to the registry
 * editor through the shell. SettingsExportText walks the application key depth first and renders
 * it as REGEDIT4 text, which SettingsSnapshot writes over Backupkey.reg through ReplaceFile.
 */
#include "backup/core/settings_store.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "backup/core/replace_file.h"
#include "backup/core/file_errors.h"
#include "platform/uihooks.h"
#include "winservices/services.h"

namespace tolvane {

using platform::kErrorSuccess;

SettingsStore::SettingsStore(platform::Registry& registry, std::string appName)
    : registry_(registry), appName_(std::move(appName)) {}

// Each accessor appends the section to this path; for example, appName "Tolvane" gives Software\VB
// and VBA Program Settings\Tolvane.
std::string SettingsStore::AppKey() const { return std::string(kSettingsRoot) + "\\" + appName_; }

std::string SettingsStore::Read(const std::string& section, const std::string& key) const {
    platform::ScopedKey opened(registry_);
    if (registry_.OpenKey(platform::kHKeyCurrentUser, AppKey() + "\\" + section, platform::kKeyRead,
                          opened.out()) != kErrorSuccess)
        return "";
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // The first query passes no buffer and only learns the type and byte size, so the string can
    // be sized before the second query fills it.
    if (registry_.QueryValue(opened.get(), key, &type, nullptr, &size) != kErrorSuccess) return "";
    // Only the two string types count as text; a DWORD or binary value reads as empty, just like a
    // missing one.
    if (type != platform::kRegSz && type != platform::kRegExpandSz) return "";
    std::string text(size, '\0');
    // A zero size skips the second query and yields the empty string.
    if (size > 0 &&
        registry_.QueryValue(opened.get(), key, &type, &text[0], &size) != kErrorSuccess)
        return "";
    // The second query may report fewer bytes than the first; the text never grows past its
    // buffer.
    text.resize(size < text.size() ? size : text.size());
    // The text ends at its NUL.
    const std::size_t nul = text.find('\0');
    // Write stores every value with a trailing NUL, so "6" comes back as the bytes 6 and NUL and
    // is cut to "6" here; anything after an inner NUL is dropped too.
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

std::string SettingsStore::ReadOrFallback(const SettingKey& key) const {
    std::string text = Read(key);
    // Empty and missing are alike here, so a stored empty string also gives the fallback.
    return text.empty() ? key.fallback : text;
}

void SettingsStore::Write(const std::string& section, const std::string& key,
                          const std::string& value) {
    platform::ScopedKey opened(registry_);
    // CreateKey opens the section's key or makes it, so a first write to a new section still
    // lands.
    if (registry_.CreateKey(platform::kHKeyCurrentUser, AppKey() + "\\" + section, opened.out()) !=
        kErrorSuccess)
        return;
    // The NUL is appended so the stored bytes end like a registry string; Read and ReadSection cut
    // at it again.
    registry_.SetValue(opened.get(), key, platform::kRegSz, value + std::string(1, '\0'));
}

void SettingsStore::Delete(const std::string& section, const std::string& key) {
    platform::ScopedKey opened(registry_);
    // The key is opened, not created, so deleting from a missing section changes nothing and
    // returns quietly.
    if (registry_.OpenKey(platform::kHKeyCurrentUser, AppKey() + "\\" + section,
                          platform::kKeyAllButDelete, opened.out()) != kErrorSuccess)
        return;
    registry_.DeleteValue(opened.get(), key);
}

std::vector<std::pair<std::string, std::string>> SettingsStore::ReadSection(
    const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    platform::ScopedKey opened(registry_);
    if (registry_.OpenKey(platform::kHKeyCurrentUser, AppKey() + "\\" + section, platform::kKeyRead,
                          opened.out()) != kErrorSuccess)
        return entries;
    std::string name, data;
    std::uint32_t type = 0;
    for (std::uint32_t i = 0;
         registry_.EnumValue(opened.get(), i, &name, &type, &data) == kErrorSuccess; ++i) {
        if (type != platform::kRegSz && type != platform::kRegExpandSz) {
            // Values that are not text still appear, with empty text, so the list names every
            // value in the section.
            entries.emplace_back(name, "");
            continue;
        }
        const std::size_t nul = data.find('\0');
        entries.emplace_back(name, nul == std::string::npos ? data : data.substr(0, nul));
    }
    return entries;
}

// --- Registry check ---

void RegistryCheck(winservices::Services& services, const SettingsStore& settings,
                   const std::string& programFolder) {
    const std::string ini = programFolder + "\\" + kSycIniName;
    const std::string thisMonth = std::to_string(services.os().clock.Now().month);
    // Both sides are compared as text: to_string gives "1" for January, so a syc.ini month written
    // "01" does not match and no offer follows.
    if (services.ReadIniString(ini, "Last", "Month") != thisMonth) return;
    const std::string day = services.ReadIniString(ini, "Last", "Day");
    const std::string checkday = settings.Read(setting::kCheckday);
    // An empty Checkday ends the check, but a missing Day in syc.ini does not: "" differs from,
    // say, "6", and the offer is made.
    if (checkday.empty() || checkday == day) return;

    platform::UiHooks& ui = services.ui();
    const int answer = ui.MessageBox(
        "It appears that the Registry has changed, do you want Tolvane to restore its last "
        "settings?",
        platform::kMbYesNo | platform::kMbIconInformation | platform::kMbDefaultButton1,
        kProductName);
    if (answer != platform::kIdYes) return;

    const std::string exported = programFolder + "\\" + kBackupKeyName;
    // Without the export the editor is never started; the message names the path that was looked
    // for.
    if (!services.FileExists(exported)) {
        ui.MessageBox("The file containing the registry information is missing, " + exported,
                      platform::kMbOk | platform::kMbIconInformation, kProductName);
        return;
    }
    // Through the shell: the registry editor runs elevated, and only the shell lets
    // Windows ask the user for that (a plain start fails with error 740). The file is
    // quoted, so a folder with a blank in its name stays one parameter.
    const long status = services.os().system.ShellExecuteEx(services.WindowsDir + "\\regedit.exe",
                                                            "\"" + exported + "\"", 1);
    // A user who declined the elevation knows the editor did not start.
    if (status == platform::kErrorSuccess || status == platform::kErrorCancelled) return;
    ui.MessageBox("The registry editor could not be started to restore the settings from " +
                      exported + ": " + ReasonText(status) + ".",
                  platform::kMbOk | platform::kMbIconExclamation, kProductName);
}

// --- Export ---

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A backslash or double quote gets a leading backslash, so C:\My "Docs" becomes C:\\My
        // \"Docs\".
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string HexBytes(const std::string& data) {
    std::string out;
    char byte[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Each byte becomes two lower-case hex digits, and the cast keeps bytes above 0x7f
        // positive; the bytes 0x01 0xAB give "01,ab".
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(data[i]));
        if (i > 0) out += ',';
        out += byte;
    }
    return out;
}

std::string ValueText(std::uint32_t type, const std::string& data) {
    if (type == platform::kRegSz) {
        const std::size_t nul = data.find('\0');
        return "\"" + Escaped(nul == std::string::npos ? data : data.substr(0, nul)) + "\"";
    }
    // A DWORD of any size other than four bytes falls through to the generic hex form.
    if (type == platform::kRegDword && data.size() == 4) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
        char text[20];
        std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(value));
        return text;
    }
    if (type == platform::kRegBinary) return "hex:" + HexBytes(data);
    // Every other type, including the expandable string type, is written as raw bytes tagged with
    // its type number in decimal.
    return "hex(" + std::to_string(type) + "):" + HexBytes(data);
}

// One key's block ("[path]", its values, a blank line), then its subkeys'.
bool ExportKey(platform::Registry& reg, const std::string& subKey, const std::string& shownPath,
               std::string* text) {
    platform::ScopedKey key(reg);
    if (reg.OpenKey(platform::kHKeyCurrentUser, subKey, platform::kKeyRead, key.out()) !=
        kErrorSuccess)
        return false;
    *text += "[" + shownPath + "]\r\n";
    std::string name, data;
    std::uint32_t type = 0;
    for (std::uint32_t i = 0; reg.EnumValue(key.get(), i, &name, &type, &data) == kErrorSuccess;
         ++i)
        *text += (name.empty() ? std::string("@") : "\"" + Escaped(name) + "\"") + "=" +
                 ValueText(type, data) + "\r\n";
    *text += "\r\n";

    std::vector<std::string> subKeys;
    for (std::uint32_t i = 0; reg.EnumKey(key.get(), i, &name) == kErrorSuccess; ++i)
        subKeys.push_back(name);
    // Subkey names are collected first and the key is reset before recursing, so the child calls
    // run without this key held.
    key.reset();
    for (const auto& child : subKeys)
        ExportKey(reg, subKey + "\\" + child, shownPath + "\\" + child, text);
    return true;
}

}  // namespace

bool SettingsExportText(const SettingsStore& settings, std::string* text) {
    *text = "REGEDIT4\r\n\r\n";
    // The part after the root and its backslash is the application's name, for example "Tolvane",
    // which is shown under the full HKEY_CURRENT_USER path.
    const std::string appName = settings.AppKey().substr(std::string(kSettingsRoot).size() + 1);
    return ExportKey(settings.registry(), settings.AppKey(),
                     std::string(kSettingsRootText) + "\\" + appName, text);
}

bool SettingsSnapshot(platform::FileSystem& files, const SettingsStore& settings,
                      const std::string& programFolder) {
    std::string text;
    if (!SettingsExportText(settings, &text)) return false;
    // A failed export returns before ReplaceFile, so the file on disk is touched only when there
    // is new text.
    return ReplaceFile(files, programFolder + "\\" + kBackupKeyName, text) == kErrorSuccess;
}

}  // namespace tolvane
