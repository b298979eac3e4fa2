#pragma once
// The shared Windows services of both programs, written once over the OS boundary:
// registry access and INI files, system paths and version, drive queries, file and
// folder helpers, ending the session and running a program. Each program owns one
// Services object for its whole life; its members are the process-wide values.
//
// Nothing here throws or reports a Windows failure to its caller: reads answer empty,
// writes ignore their status, as each operation says. The only ways out that are not a
// return are SpecialFolder, CheckImagehlpFiles and the two session ends, which end the
// program through System::ExitProcess.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/uihooks.h"

namespace winservices {

enum class Program { Backup, Shutdown };

// The kind of a drive, by what GetDriveTypeA answers for its root.
enum class DriveKind {
    NotKnown,     // no query has told yet
    Unavailable,  // no root folder: a letter not in use, or a share without a letter
    Removable,
    Local,
    Network,
    CdRom,
    RamDisk,
};

class Services {
public:
    Services(const platform::Platform& os, platform::UiHooks& ui, Program program);

    const platform::Platform& os() const { return os_; }
    platform::UiHooks& ui() const { return ui_; }
    Program program() const { return program_; }
    // "Tolvane" or "Shutdown": the title of this program's message boxes.
    const std::string& Title() const { return title_; }

    // --- Registry (root codes 1 to 6: HKCR, HKLM, HKCU, HKU, HKCC, HKDD) ---
    void CreateKey(const std::string& keyPath, int rootCode);
    long WriteValue(const std::string& keyPath, const std::string& valueName,
                    const std::string& value, int rootCode, std::uint32_t type);
    std::string ReadValue(const std::string& keyPath, const std::string& valueName, int rootCode);
    void DeleteValue(const std::string& keyPath, const std::string& valueName, int rootCode);
    bool ValueExists(int rootCode, const std::string& keyPath, const std::string& valueName);

    // --- INI files ---
    std::string ReadIniString(const std::string& file, const std::string& section,
                              const std::string& key);
    void WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

    // --- System paths and version ---
    std::string WindowsDir;
    std::string SystemDir;
    std::int32_t WinPlatform = 0;  // 1: Windows 95/98/Me, 2: NT family; 0 until read
    std::string WinVersion;        // "4.00", "5.10", "10.0"; empty until read
    void ReadWindowsDir();
    void ReadSystemDir();
    void ReadWindowsVersion();
    std::string SpecialFolder(const std::string& keyword);  // may end the program
    std::string ExpandFolderPlaceholder(const std::string& text);

    // --- Drive and free-space queries ---
    // A drive whose type is not determined leaves the kind of the call before.
    DriveKind DriveType = DriveKind::NotKnown;
    std::uint64_t FreeBytes = 0;  // kept from the last query that succeeded
    double FreeKB = 0;            // 0 when the last call's queries failed
    std::string FileSystemName;
    void GetDriveInfo(const std::string& path);
    void ReadFileSystemName(const std::string& path);

    // --- File and folder helpers ---
    // The shutdown program's variant counts a file only when it can be opened.
    bool FileExists(const std::string& path);
    bool FolderExists(const std::string& path);
    bool CreatePath(const std::string& path);
    void CheckImagehlpFiles();  // may end the program
    std::string ShortPath(const std::string& path);
    bool SystemFilesFound = false;

    // --- Ending the session and starting programs ---
    [[noreturn]] void ShutDownWindows();
    [[noreturn]] void PowerOffWindows();
    void EnablePrivilege(const std::string& privilege, bool disableAll);
    void EnablePrivilege();  // the shutdown program's form: "SeShutdownPrivilege", false
    // Starts the command line and waits until the program has ended, letting window
    // events run; false (at once) when it cannot be started.
    bool RunAndWait(const std::string& commandLine, int windowStyle);
    bool ProcessIsRunning(std::uint32_t processId);

private:
    platform::Platform os_;
    platform::UiHooks& ui_;
    Program program_;
    std::string title_;
    // Special folders whose lookup is under way (keeps a self-referring value from
    // looping through its own placeholder).
    std::vector<std::string> foldersBeingRead_;
};

// Maps a root code 1 to 6 to its predefined key; 0 for any other code.
platform::RegKey RootKey(int rootCode);

}  // namespace winservices
