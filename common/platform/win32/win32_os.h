/*
 * Declares the Windows side of the platform layer: six classes, each overriding one abstract
 * interface from platform.h, and Win32Os, which owns one instance of each. The registry, file and
 * volume classes mostly report a long status, while the system, clock and locale classes return
 * values shaped like the Windows calls behind them. Win32System is the only class with a data
 * member, the mutex handles that ClaimInstance keeps, and that is why it cannot be copied.
 */
#pragma once
// The real OS boundary: each method is the one Win32 call it is named after, with
// Windows' answer handed back (statuses as Win32 error numbers). No behaviour of the
// program lives here. This header does not bring in <windows.h>.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::win32 {

// A RegKey is either one of the fixed root constants or the value of a handle Windows opened;
// CreateKey and OpenKey set the out key to 0 on failure.
class Win32Registry : public Registry {
public:
    long CreateKey(RegKey root, const std::string& subKey, RegKey* key) override;
    long OpenKey(RegKey root, const std::string& subKey, std::uint32_t access,
                 RegKey* key) override;
    long SetValue(RegKey key, const std::string& name, std::uint32_t type,
                  const std::string& data) override;
    // type and size may each be null; *size holds the buffer's byte capacity on entry and the
    // value's byte count on return, including when Windows reports the buffer too small.
    long QueryValue(RegKey key, const std::string& name, std::uint32_t* type, char* data,
                    std::uint32_t* size) override;
    long DeleteValue(RegKey key, const std::string& name) override;
    long DeleteKey(RegKey parent, const std::string& subKey) override;
    // Enumeration goes by index, from 0 upward, until Windows returns ERROR_NO_MORE_ITEMS.
    long EnumKey(RegKey key, std::uint32_t index, std::string* name) override;
    // name, type and data may each be null; data is sized to fit the value, so no capacity is
    // passed in.
    long EnumValue(RegKey key, std::uint32_t index, std::string* name, std::uint32_t* type,
                   std::string* data) override;
    // Closing a predefined root does nothing and reports success.
    long CloseKey(RegKey key) override;
};

// Every method addresses its file by path; no file handle crosses this interface.
class Win32FileSystem : public FileSystem {
public:
    long OpenForRead(const std::string& path) override;
    long ReadFile(const std::string& path, std::string* bytes) override;
    long WriteFile(const std::string& path, const std::string& bytes, bool append) override;
    long CopyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    // Like CopyFile, plus an atomic flag that the caller may set while the copy is running.
    long CopyFileCancellable(const std::string& from, const std::string& to, bool failIfExists,
                             const std::atomic<bool>& cancel) override;
    long MoveFile(const std::string& from, const std::string& to) override;
    long DeleteFile(const std::string& path) override;
    long GetAttributes(const std::string& path, std::uint32_t* attributes) override;
    long SetAttributes(const std::string& path, std::uint32_t attributes) override;
    long FindAll(const std::string& pattern, std::vector<FindData>* found) override;
    long CreateDirectory(const std::string& path) override;
    long RemoveDirectory(const std::string& path) override;
    long GetLastWriteTime(const std::string& path, FileTime* time) override;
    long SetLastWriteTime(const std::string& path, FileTime time) override;
    long SetLastAccessTime(const std::string& path, FileTime time) override;
    long GetFileSize(const std::string& path, std::uint64_t* size) override;
    long GetFileInfo(const std::string& path, FileInfo* info) override;
    long GetFileIdentity(const std::string& path, FileIdentity* identity) override;
    long FlushFile(const std::string& path) override;
    long FlushAndMoveFile(const std::string& from, const std::string& to) override;
    long GetShortPathName(const std::string& path, std::string* shortPath) override;
    long MakeSureDirectoryPathExists(const std::string& path) override;
};

class Win32Volumes : public Volumes {
public:
    // Returns Windows' drive-type code, not a status.
    unsigned GetDriveType(const std::string& root) override;
    long GetDiskFreeSpaceEx(const std::string& root, DiskFreeEx* out) override;
    long GetDiskFreeSpace(const std::string& root, DiskFree* out) override;
    long GetVolumeInformation(const std::string& root, std::string* volumeName,
                              std::string* fileSystemName) override;
    // Bit n is set when drive letter 'A'+n exists, so 0x0C names only C and D.
    std::uint32_t GetLogicalDrives() override;
};

// Owns open mutex handles and closes them in its destructor, so a copy would close the same
// handles a second time.
class Win32System : public System {
public:
    Win32System() = default;
    Win32System(const Win32System&) = delete;
    Win32System& operator=(const Win32System&) = delete;
    ~Win32System() override;

    // Both directory calls return an empty string when bufferSize is 0 or too small for the path.
    std::string GetWindowsDirectory(std::uint32_t bufferSize) override;
    std::string GetSystemDirectory(std::uint32_t bufferSize) override;
    bool GetVersionEx(VersionInfo* info) override;
    std::string GetModuleFileName() override;
    std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, std::uint32_t bufferSize,
                                        const std::string& file) override;
    bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& value, const std::string& file) override;
    long StartProcess(const std::string& commandLine, int showStyle,
                      std::uint32_t* processId) override;
    long ShellExecuteEx(const std::string& file, const std::string& parameters,
                        int showStyle) override;
    // Handles are opaque integers; a failed open comes back as 0.
    Handle OpenProcess(std::uint32_t access, std::uint32_t processId) override;
    bool GetExitCodeProcess(Handle process, std::uint32_t* exitCode) override;
    bool CloseHandle(Handle handle) override;
    void Sleep(std::uint32_t milliseconds) override;
    Handle GetCurrentProcess() override;
    void SetLastError(std::uint32_t error) override;
    std::uint32_t GetLastError() override;
    bool OpenProcessToken(Handle process, std::uint32_t access, Handle* token) override;
    bool LookupPrivilegeValue(const std::string& systemName, const std::string& name,
                              std::uint64_t* luid) override;
    bool AdjustTokenPrivileges(Handle token, bool disableAll, const PrivilegeEntry& entry,
                               std::uint32_t bufferLength) override;
    bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) override;
    // Windows closes any handles still open, including the instance mutexes, when the process
    // ends.
    [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
    // Returns false when a mutex of this name already exists, whether created by this process or
    // by another one.
    bool ClaimInstance(const std::string& name) override;

private:
    // Each handle is closed only in the destructor, and that ends its claim.
    std::vector<Handle> instanceMutexes_;  // held for the life of the process
};

class Win32Clock : public Clock {
public:
    DateTime Now() override;
    double SecondsSinceMidnight() override;
    std::uint64_t TickCount() override;
    DateTime LocalFileTime(FileTime time) override;
    FileTime FileTimeNow() override;
};

// ParseDateTime and ParseInteger leave *value untouched whenever they return false.
class Win32Locale : public Locale {
public:
    std::string FormatShortDate(const DateTime& date) override;
    std::string FormatTime(const DateTime& time) override;
    bool ParseDateTime(const std::string& text, DateTime* value) override;
    bool ParseInteger(const std::string& text, long* value) override;
    int CompareNoCase(const std::string& a, const std::string& b) override;
    std::string ThousandSeparator() override;
};

// One of each, for a program's main.
class Win32Os {
public:
    // Builds a new Platform from the six members on every call.
    Platform platform() { return Platform{registry, files, volumes, system, clock, locale}; }

    Win32Registry registry;
    Win32FileSystem files;
    Win32Volumes volumes;
    Win32System system;
    Win32Clock clock;
    Win32Locale locale;
};

}  // namespace platform::win32
