// The Windows and System folders, the Windows version, and the special folders that
// the shell keeps in the registry.
#include <algorithm>
#include <cctype>

#include "winservices/end_program.h"
#include "winservices/services.h"

namespace winservices {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && Lower(text.substr(0, prefix.size())) == prefix;
}

const char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";
const char kShellFoldersKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\explorer\\shell folders";

}  // namespace

void Services::ReadWindowsDir() { WindowsDir = os_.system.GetWindowsDirectory(255); }

void Services::ReadSystemDir() { SystemDir = os_.system.GetSystemDirectory(255); }

void Services::ReadWindowsVersion() {
    platform::VersionInfo info;
    // A refused call leaves the values as they were rather than claiming version 0.
    if (!os_.system.GetVersionEx(&info)) return;
    WinPlatform = static_cast<std::int32_t>(info.platformId);
    WinVersion = std::to_string(info.majorVersion) + "." + std::to_string(info.minorVersion);
    if (WinVersion.size() < 4) WinVersion += "0";  // 4.0 -> "4.00", 5.1 -> "5.10"
}

std::string Services::SpecialFolder(const std::string& keyword) {
    const std::string name = Lower(keyword);

    // A folder value whose text starts with its own placeholder would send the lookup
    // round in circles; while a folder is being read, its placeholder is left alone.
    std::string folder;
    {
        struct Reading {
            std::vector<std::string>& folders;
            ~Reading() { folders.pop_back(); }
        } reading{foldersBeingRead_};
        foldersBeingRead_.push_back(name);
        if (name == "programfiles") {
            folder = ReadValue(kCurrentVersionKey, "ProgramfilesDir", 2);
        } else if (name == "commonfiles") {
            folder = ReadValue(kCurrentVersionKey, "CommonfilesDir", 2);
        } else {
            folder = ReadValue(kShellFoldersKey, name, 3);
            if (folder.empty()) folder = ReadValue(kShellFoldersKey, "Common " + name, 2);
        }
    }
    if (!folder.empty()) return folder;

    ui_.MessageBox("The Registry is missing information about the location of your " + name +
                       "  This program will now shutdown.",
                   platform::kMbOk, title_);
    if (WinPlatform == 2)
        ui_.MessageBox("You may not have enoght permissions to read the Registry.", platform::kMbOk,
                       title_);
    EndProgram(os_.system);
}

std::string Services::ExpandFolderPlaceholder(const std::string& text) {
    if (text.empty()) return text;
    const bool quoted = text[0] == '"';
    const std::string rest = quoted ? text.substr(1) : text;

    auto reading = [this](const std::string& keyword) {
        return std::find(foldersBeingRead_.begin(), foldersBeingRead_.end(), keyword) !=
               foldersBeingRead_.end();
    };

    struct Placeholder {
        const char* name;
        const char* keyword;  // the special folder it stands for, if any
    };
    static const Placeholder kPlaceholders[] = {
        {"%systemdrive%", nullptr},         {"%systemroot%", nullptr},
        {"%programfiles%", "programfiles"}, {"%commonprogramfiles%", "commonfiles"},
        {"%userappdata%", "appdata"},       {"%userprofile%", "appdata"},
    };

    std::string expanded = rest;
    // %systemdrive% is only looked for right after a leading double quote.
    for (std::size_t i = quoted ? 0 : 1; i < sizeof kPlaceholders / sizeof kPlaceholders[0]; ++i) {
        const Placeholder& p = kPlaceholders[i];
        const std::string placeholder = p.name;
        if (!StartsWithNoCase(rest, placeholder)) continue;
        if (p.keyword != nullptr && reading(p.keyword)) break;

        std::string folder;
        if (i == 0) {
            folder = WindowsDir.substr(0, 2);
        } else if (i == 1) {
            folder = WindowsDir;
        } else if (i == 5) {
            // The profile is the application-data folder up to the second backslash
            // found from its fourth character on (C:\Documents and Settings\joe).
            folder = SpecialFolder(p.keyword);
            std::size_t found = 0;
            for (std::size_t pos = 3; pos < folder.size(); ++pos) {
                if (folder[pos] == '\\' && ++found == 2) {
                    folder.resize(pos);
                    break;
                }
            }
        } else {
            folder = SpecialFolder(p.keyword);
        }
        expanded = folder + rest.substr(placeholder.size());
        break;
    }
    return quoted ? "\"" + expanded : expanded;
}

}  // namespace winservices
