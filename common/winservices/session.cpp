// Ending the Windows session, and starting a program and waiting for it.
#include "platform/system.h"
#include "winservices/end_program.h"
#include "winservices/services.h"

namespace winservices {

void Services::ShutDownWindows() {
    ReadWindowsVersion();
    if (WinPlatform == 2) EnablePrivilege("SeShutdownPrivilege", false);
    os_.system.ExitWindowsEx(platform::kEwxShutdown, 1);
    EndProgram(os_.system);
}

void Services::PowerOffWindows() {
    ReadWindowsVersion();
    if (WinPlatform == 2) EnablePrivilege("SeShutdownPrivilege", false);
    os_.system.ExitWindowsEx(platform::kEwxPowerOff, 0);
    EndProgram(os_.system);
}

void Services::EnablePrivilege(const std::string& privilege, bool disableAll) {
    if (WinPlatform == 1) return;  // Windows 95, 98 and Me have no privileges
    platform::System& sys = os_.system;
    // Failures are not looked at: the session end that follows fails on its own.
    sys.SetLastError(platform::kErrorSuccess);
    platform::Handle token = 0;
    sys.OpenProcessToken(sys.GetCurrentProcess(),
                         platform::kTokenAdjustPrivileges | platform::kTokenQuery, &token);
    platform::PrivilegeEntry entry;
    sys.LookupPrivilegeValue("", privilege, &entry.luid);
    entry.attributes = platform::kSePrivilegeEnabled;
    sys.AdjustTokenPrivileges(token, disableAll, entry, 16);
    if (token != 0) sys.CloseHandle(token);
}

void Services::EnablePrivilege() { EnablePrivilege("SeShutdownPrivilege", false); }

bool Services::RunAndWait(const std::string& commandLine, int windowStyle) {
    std::uint32_t processId = 0;
    if (os_.system.StartProcess(commandLine, windowStyle, &processId) != platform::kErrorSuccess)
        return false;
    // No limit of its own: it waits as long as the program runs.
    os_.system.Sleep(500);
    while (ProcessIsRunning(processId)) {
        ui_.DoEvents();
        os_.system.Sleep(500);
    }
    return true;
}

bool Services::ProcessIsRunning(std::uint32_t processId) {
    const platform::Handle process =
        os_.system.OpenProcess(platform::kProcessQueryInformation, processId);
    if (process == 0) return false;
    std::uint32_t exitCode = 0;
    os_.system.GetExitCodeProcess(process, &exitCode);
    os_.system.CloseHandle(process);
    return exitCode == platform::kStillActive;
}

}  // namespace winservices
