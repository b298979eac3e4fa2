#pragma once
// Every setting the program keeps, by section and value name, with the text that stands
// for a value never stored. The names are those already in users' registries: changing
// one loses what is stored under it.
#include <string>

namespace tolvane {

struct SettingKey {
    const char* section;
    const char* name;
    // What a missing or empty value means, for the readers that fill it in
    // (SettingsStore::ReadOrFallback); empty where "not stored" has a meaning of its own.
    const char* fallback;
};

namespace setting {

// --- Section "Settings": the main window's choices and the record of the runs ---
// The choices of the main window, as Save Settings writes them.
inline constexpr SettingKey kBackup{"Settings", "Backup", ""};  // "1": the timer runs
inline constexpr SettingKey kOption{"Settings", "Option", ""};  // the update mode, "0".."3"
inline constexpr SettingKey kPrompt{"Settings", "Prompt", ""};
inline constexpr SettingKey kCheckForDate{"Settings", "CheckForDate", "1"};
inline constexpr SettingKey kClose{"Settings", "Close", ""};
inline constexpr SettingKey kShutdown{"Settings", "Shutdown", ""};
inline constexpr SettingKey kHours{"Settings", "Hours", "4"};
inline constexpr SettingKey kTime{"Settings", "Time", "5:00"};
inline constexpr SettingKey kPM{"Settings", "PM", "PM"};
inline constexpr SettingKey kWait{"Settings", "Wait", "10"};
// The folder the file-open dialog and the folder picker start in.
inline constexpr SettingKey kLastDir{"Settings", "LastDir", ""};
// The runs: the day and time of the last one, whether all was backed up, the day of
// the last report, and the run before the current one.
inline constexpr SettingKey kLastDay{"Settings", "LastDay", ""};
inline constexpr SettingKey kLastTime{"Settings", "LastTime", ""};
inline constexpr SettingKey kLastTimeDay{"Settings", "LastTimeDay", ""};
inline constexpr SettingKey kError{"Settings", "Error", ""};
inline constexpr SettingKey kReport{"Settings", "Report", ""};
inline constexpr SettingKey kRunDay{"Settings", "RunDay", ""};
inline constexpr SettingKey kRunTime{"Settings", "RunTime", ""};
inline constexpr SettingKey kRunError{"Settings", "RunError", ""};
// What the last run that really ran did: files checked, copied, not backed up.
inline constexpr SettingKey kRunChecked{"Settings", "RunChecked", ""};
inline constexpr SettingKey kRunCopied{"Settings", "RunCopied", ""};
inline constexpr SettingKey kRunNotBackedUp{"Settings", "RunNotBackedUp", ""};
// How many days a replaced or deleted copy is kept as a previous version ("0": none is
// kept); what a run's end found kept in the Versions tree: how many, and their bytes.
inline constexpr SettingKey kVersionDays{"Settings", "VersionDays", "30"};
inline constexpr SettingKey kRunVersions{"Settings", "RunVersions", ""};
inline constexpr SettingKey kRunVersionBytes{"Settings", "RunVersionBytes", ""};
// How many copies it did not replace because most files had changed at once; empty when
// it replaced as usual.
inline constexpr SettingKey kRunNotReplaced{"Settings", "RunNotReplaced", ""};

// --- Section "Content": where the program is and what the user asked not to see again ---
inline constexpr SettingKey kAppPath{"Content", "AppPath", ""};
inline constexpr SettingKey kShow{"Content", "Show", ""};
inline constexpr SettingKey kShow2{"Content", "Show2", ""};
inline constexpr SettingKey kCheckday{"Content", "Checkday", ""};
inline constexpr SettingKey kHelp{"Content", "Help", ""};

// --- Sections whose value names are made as the program runs ---
// The watched folders: slots "1" to "300", one folder path in each or nothing.
inline constexpr char kFoldersSection[] = "Folders";
inline constexpr int kFolderSlots = 300;
inline std::string FolderSlotName(int slot) { return std::to_string(slot); }
// The excluded files: the value name is the file's path, its text "1".
inline constexpr char kNoBackupSection[] = "NoBackup";

}  // namespace setting

}  // namespace tolvane
