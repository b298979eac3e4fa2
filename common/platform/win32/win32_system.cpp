/*
 * Implements the System interface: system folders, version, module path, INI files, starting
 * processes, process and token handles, privileges, shutdown and single-instance mutexes. Handles
 * cross the interface as Handle integers through ToHandle and FromHandle. Win32System's only state
 * is the mutexes that ClaimInstance creates, and they stay open until the object is destroyed.
 * Where a method returns a status, it clears the thread's last error before the Win32 call and, on
 * failure, returns LastErrorOr().
 */
#include <algorithm>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_os.h"

namespace platform::win32 {
namespace {

HANDLE ToHandle(Handle h) { return reinterpret_cast<HANDLE>(h); }
Handle FromHandle(HANDLE h) { return reinterpret_cast<Handle>(h); }

template <typename Call>
std::string Folder(std::uint32_t bufferSize, Call call) {
    // A zero size returns at once, since Windows could not write even a NUL.
    if (bufferSize == 0) return {};
    std::string buffer(bufferSize, '\0');
    const UINT length = call(&buffer[0], bufferSize);
    // On success the call returns the characters copied, without the NUL; if the buffer is too
    // small it returns the size needed including the NUL, which is never below bufferSize. With
    // bufferSize 10 and a 10-character folder the call returns 11 and the result is empty; with
    // bufferSize 11 it returns 10 and the folder is kept.
    if (length == 0 || length >= bufferSize) return {};
    return buffer.substr(0, length);
}

}  // namespace

Win32System::~Win32System() {
    for (Handle mutex : instanceMutexes_) ::CloseHandle(ToHandle(mutex));
}

std::string Win32System::GetWindowsDirectory(std::uint32_t bufferSize) {
    return Folder(bufferSize, [](LPSTR b, UINT n) { return ::GetWindowsDirectoryA(b, n); });
}

std::string Win32System::GetSystemDirectory(std::uint32_t bufferSize) {
    return Folder(bufferSize, [](LPSTR b, UINT n) { return ::GetSystemDirectoryA(b, n); });
}

bool Win32System::GetVersionEx(VersionInfo* info) {
    OSVERSIONINFOA version = {};
    // Windows may report an older version than the one running unless the program's manifest
    // declares support for newer ones.
    version.dwOSVersionInfoSize = 148;  // sizeof(OSVERSIONINFOA), as the old callers set it
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL ok = ::GetVersionExA(&version);
#pragma GCC diagnostic pop
    if (!ok) return false;
    info->majorVersion = version.dwMajorVersion;
    info->minorVersion = version.dwMinorVersion;
    info->buildNumber = version.dwBuildNumber;
    info->platformId = version.dwPlatformId;
    info->csdVersion = version.szCSDVersion;
    return true;
}

std::string Win32System::GetModuleFileName() {
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A return equal to the buffer size means the path was cut off, so the buffer doubles
        // (260, 520, 1040 …) and the call repeats.
        if (length < buffer.size()) return buffer.substr(0, length);
        buffer.assign(buffer.size() * 2, '\0');
    }
}

std::string Win32System::GetPrivateProfileString(const std::string& section, const std::string& key,
                                                 const std::string& defaultValue,
                                                 std::uint32_t bufferSize,
                                                 const std::string& file) {
    if (bufferSize == 0) return {};
    std::string buffer(bufferSize, '\0');
    const DWORD copied = ::GetPrivateProfileStringA(
        section.c_str(), key.c_str(), defaultValue.c_str(), &buffer[0], bufferSize, file.c_str());
    // copied excludes the NUL, and a value too long for the buffer is cut to fit without an error;
    // a missing key gives defaultValue.
    return buffer.substr(0, copied);
}

bool Win32System::WritePrivateProfileString(const std::string& section, const std::string& key,
                                            const std::string& value, const std::string& file) {
    // value is never a null pointer, so an empty value writes an empty entry rather than deleting
    // the key.
    return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                        file.c_str()) != 0;
}

long Win32System::StartProcess(const std::string& commandLine, int showStyle,
                               std::uint32_t* processId) {
    *processId = 0;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Without this flag Windows ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showStyle);
    PROCESS_INFORMATION info = {};
    std::string mutableLine = commandLine;  // CreateProcessA may write into it
    ::SetLastError(0);
    if (!::CreateProcessA(nullptr, &mutableLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info))
        return LastErrorOr();
    // Both handles go into scoped holders and only the id leaves the method, so a caller that
    // needs the process opens it again with OpenProcess.
    ScopedKernelHandle process(info.hProcess), thread(info.hThread);
    *processId = info.dwProcessId;
    return ERROR_SUCCESS;
}

long Win32System::ShellExecuteEx(const std::string& file, const std::string& parameters,
                                 int showStyle) {
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // No error box of the shell's own: the caller tells the user in its words.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    // An empty parameter string is passed as null, which means no parameters.
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = showStyle;
    ::SetLastError(0);
    return ::ShellExecuteExA(&info) ? ERROR_SUCCESS : LastErrorOr();
}

Handle Win32System::OpenProcess(std::uint32_t access, std::uint32_t processId) {
    // The handle is not inheritable; a failure comes back as 0.
    return FromHandle(::OpenProcess(access, FALSE, processId));
}

bool Win32System::GetExitCodeProcess(Handle process, std::uint32_t* exitCode) {
    DWORD code = 0;
    const BOOL ok = ::GetExitCodeProcess(ToHandle(process), &code);
    *exitCode = code;
    return ok != 0;
}

bool Win32System::CloseHandle(Handle handle) { return ::CloseHandle(ToHandle(handle)) != 0; }

void Win32System::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// A pseudo-handle, which needs no CloseHandle.
Handle Win32System::GetCurrentProcess() { return FromHandle(::GetCurrentProcess()); }

void Win32System::SetLastError(std::uint32_t error) { ::SetLastError(error); }

std::uint32_t Win32System::GetLastError() { return ::GetLastError(); }

bool Win32System::OpenProcessToken(Handle process, std::uint32_t access, Handle* token) {
    HANDLE result = nullptr;
    const BOOL ok = ::OpenProcessToken(ToHandle(process), access, &result);
    *token = ok ? FromHandle(result) : 0;
    return ok != 0;
}

bool Win32System::LookupPrivilegeValue(const std::string& systemName, const std::string& name,
                                       std::uint64_t* luid) {
    LUID value = {};
    // An empty system name means the local machine.
    const BOOL ok = ::LookupPrivilegeValueA(systemName.empty() ? nullptr : systemName.c_str(),
                                            name.c_str(), &value);
    *luid = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(value.HighPart)) << 32) |
            value.LowPart;
    return ok != 0;
}

bool Win32System::AdjustTokenPrivileges(Handle token, bool disableAll, const PrivilegeEntry& entry,
                                        std::uint32_t bufferLength) {
    TOKEN_PRIVILEGES wanted = {};
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Luid.LowPart = static_cast<DWORD>(entry.luid & 0xFFFFFFFFu);
    wanted.Privileges[0].Luid.HighPart = static_cast<LONG>(entry.luid >> 32);
    wanted.Privileges[0].Attributes = entry.attributes;
    TOKEN_PRIVILEGES previous = {};
    DWORD returned = 0;
    // Clamped so that Windows never writes more previous-state bytes than the local can hold; a
    // true result may still come with ERROR_NOT_ALL_ASSIGNED as the last error.
    const DWORD length = std::min<DWORD>(bufferLength, sizeof previous);
    return ::AdjustTokenPrivileges(ToHandle(token), disableAll, &wanted, length, &previous,
                                   &returned) != 0;
}

bool Win32System::ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
    return ::ExitWindowsEx(flags, reserved) != 0;
}

void Win32System::ExitProcess(std::uint32_t exitCode) { ::ExitProcess(exitCode); }

bool Win32System::ClaimInstance(const std::string& name) {
    ::SetLastError(0);
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name.c_str());
    if (!mutex) return false;
    // CreateMutexA opens an existing mutex of this name and sets ERROR_ALREADY_EXISTS, so a second
    // claim of the same name from this process also fails.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return false;
    }
    instanceMutexes_.push_back(FromHandle(mutex));
    return true;
}

}  // namespace platform::win32
