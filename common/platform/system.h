#pragma once
// The system: Windows folders and version, INI files, processes, privileges, ending
// the session and the single instance, shaped like the kernel32/advapi32/user32 calls.
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

struct VersionInfo {  // OSVERSIONINFOA
    std::uint32_t majorVersion = 0, minorVersion = 0, buildNumber = 0, platformId = 0;
    std::string csdVersion;
};

// One entry of a TOKEN_PRIVILEGES record.
struct PrivilegeEntry {
    std::uint64_t luid = 0;
    std::uint32_t attributes = 0;  // 2 = SE_PRIVILEGE_ENABLED
};

enum : std::uint32_t {
    kProcessQueryInformation = 0x400,
    kStillActive = 259,
    kTokenAdjustPrivileges = 0x20,
    kTokenQuery = 0x08,
    kSePrivilegeEnabled = 2,
    kEwxLogoff = 0,
    kEwxShutdown = 1,
    kEwxReboot = 2,
    kEwxForce = 4,
    kEwxPowerOff = 8,
};

class System {
public:
    virtual ~System() = default;
    // GetWindowsDirectoryA / GetSystemDirectoryA into a buffer of `bufferSize`
    // characters: the text up to its NUL (empty when it does not fit).
    virtual std::string GetWindowsDirectory(std::uint32_t bufferSize) = 0;
    virtual std::string GetSystemDirectory(std::uint32_t bufferSize) = 0;
    virtual bool GetVersionEx(VersionInfo* info) = 0;  // GetVersionExA, size 148
    // The full path of the running program (GetModuleFileNameA).
    virtual std::string GetModuleFileName() = 0;

    // GetPrivateProfileStringA into a buffer of `bufferSize`: the characters copied.
    virtual std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                                const std::string& defaultValue,
                                                std::uint32_t bufferSize,
                                                const std::string& file) = 0;
    virtual bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                           const std::string& value, const std::string& file) = 0;

    // Starts a command line with a show-window style (CreateProcessA); the process id on
    // success, else the Win32 error.
    virtual long StartProcess(const std::string& commandLine, int showStyle,
                              std::uint32_t* processId) = 0;
    // Starts a program through the shell (ShellExecuteExA with its default verb), so that
    // Windows can first ask for the rights its manifest asks for: the registry editor
    // wants to run elevated, which a plain start refuses with error 740. `parameters`
    // is what follows the program's name on its command line. 0 once it has started,
    // else the Win32 error (kErrorCancelled when the user declined the elevation).
    virtual long ShellExecuteEx(const std::string& file, const std::string& parameters,
                                int showStyle) = 0;
    virtual Handle OpenProcess(std::uint32_t access, std::uint32_t processId) = 0;  // 0 on failure
    virtual bool GetExitCodeProcess(Handle process, std::uint32_t* exitCode) = 0;
    virtual bool CloseHandle(Handle handle) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;

    virtual Handle GetCurrentProcess() = 0;
    virtual void SetLastError(std::uint32_t error) = 0;
    virtual std::uint32_t GetLastError() = 0;
    virtual bool OpenProcessToken(Handle process, std::uint32_t access, Handle* token) = 0;
    // LookupPrivilegeValueA; an empty system name is the local computer.
    virtual bool LookupPrivilegeValue(const std::string& systemName, const std::string& name,
                                      std::uint64_t* luid) = 0;
    // AdjustTokenPrivileges with a one-entry record; `bufferLength` is the length given
    // for the previous-state buffer.
    virtual bool AdjustTokenPrivileges(Handle token, bool disableAll, const PrivilegeEntry& entry,
                                       std::uint32_t bufferLength) = 0;
    virtual bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) = 0;
    // Ends the program at once; no window's closing handler runs.
    [[noreturn]] virtual void ExitProcess(std::uint32_t exitCode) = 0;

    // A named mutex for the single-instance test: true when this process is the first
    // to hold the name, false when another running instance already does.
    virtual bool ClaimInstance(const std::string& name) = 0;
};

}  // namespace platform
