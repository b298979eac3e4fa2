#pragma once
// The system side: Windows folders and version, INI files kept in the fake file
// system, a table of programs that can be started, process handles, the privilege and
// session calls (recorded in a call log), and the single-instance claim.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"

namespace fakes {

class FakeClock;

// What ExitProcess throws: the only way the fake can end the program. Tests catch it.
struct ProcessExited {
    std::uint32_t code;
};

// How a registered command line behaves once started.
struct ProgramBehaviour {
    std::uint64_t runMs = 0;  // 0: ends at once
    std::uint32_t exitCode = 0;
    // How long the ended process can still be opened (some other program holds it).
    std::uint64_t lingerMs = 0;
    std::function<void()> onStart;  // runs when the program is started (e.g. writes a file)
};

class FakeSystem : public platform::System {
public:
    FakeSystem(FakeClock& clock, platform::FileSystem& files);

    // --- Set-up ---
    void SetWindowsDirectory(const std::string& path) { windowsDir_ = path; }
    void SetSystemDirectory(const std::string& path) { systemDir_ = path; }
    void SetModuleFileName(const std::string& path) { moduleFileName_ = path; }
    void SetVersion(const platform::VersionInfo& version) { version_ = version; }
    static platform::VersionInfo Windows98();  // 4.10.2222, platform 1
    static platform::VersionInfo WindowsXp();  // 5.1.2600, platform 2, Service Pack 3
    static platform::VersionInfo Windows10();  // 10.0.19045, platform 2
    // Command lines are matched exactly, without regard to case; any other fails to
    // start with "file not found" (2).
    void RegisterProgram(const std::string& commandLine, const ProgramBehaviour& behaviour);
    // false: the user lacks the shutdown privilege; enabling it "succeeds" with
    // ERROR_NOT_ALL_ASSIGNED and ExitWindowsEx on the NT family then fails.
    void SetPrivilegeHeld(bool held) { privilegeHeld_ = held; }
    void SetOtherInstanceRunning(bool running) { otherInstance_ = running; }
    // The program's process ended: the instances it claimed are free for its next start.
    void EndInstances() { claimed_.clear(); }
    // The next start through the shell fails with `error` (kErrorCancelled: the user declined the
    // elevation) whatever the program.
    void FailNextShellStart(long error) { shellError_ = error; }

    // --- Inspection ---
    // The privilege, session and exit calls in order, e.g. "SetLastError(0)",
    // "OpenProcessToken(0x28)", "LookupPrivilegeValue(,SeShutdownPrivilege)",
    // "AdjustTokenPrivileges(0,SeShutdownPrivilege,2,16)", "CloseHandle(token)",
    // "ExitWindowsEx(1,1)", "ExitProcess(0)".
    const std::vector<std::string>& CallLog() const { return log_; }
    void ClearCallLog() { log_.clear(); }
    struct Start {
        std::string commandLine;
        int showStyle;
    };
    const std::vector<Start>& Started() const { return started_; }
    // Starts through the shell: the program as the shell was given it, its parameters.
    struct ShellStart {
        std::string file, parameters;
        int showStyle;
    };
    const std::vector<ShellStart>& ShellStarted() const { return shellStarted_; }
    std::uint64_t SleptMs() const { return sleptMs_; }
    // Process and token handles opened and not yet closed.
    int OpenHandleCount() const { return static_cast<int>(handles_.size()); }
    bool SessionEndRequested() const { return sessionEnd_; }
    std::uint32_t SessionEndFlags() const { return sessionEndFlags_; }

    // --- platform::System ---
    std::string GetWindowsDirectory(std::uint32_t bufferSize) override;
    std::string GetSystemDirectory(std::uint32_t bufferSize) override;
    bool GetVersionEx(platform::VersionInfo* info) override;
    std::string GetModuleFileName() override { return moduleFileName_; }
    std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, std::uint32_t bufferSize,
                                        const std::string& file) override;
    bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& value, const std::string& file) override;
    long StartProcess(const std::string& commandLine, int showStyle,
                      std::uint32_t* processId) override;
    // Starts a registered program whose command line is the file (in quotes or not) and
    // the parameters, as the shell puts them together.
    long ShellExecuteEx(const std::string& file, const std::string& parameters,
                        int showStyle) override;
    platform::Handle OpenProcess(std::uint32_t access, std::uint32_t processId) override;
    bool GetExitCodeProcess(platform::Handle process, std::uint32_t* exitCode) override;
    bool CloseHandle(platform::Handle handle) override;
    void Sleep(std::uint32_t milliseconds) override;
    platform::Handle GetCurrentProcess() override { return kCurrentProcess; }
    void SetLastError(std::uint32_t error) override;
    std::uint32_t GetLastError() override { return lastError_; }
    bool OpenProcessToken(platform::Handle process, std::uint32_t access,
                          platform::Handle* token) override;
    bool LookupPrivilegeValue(const std::string& systemName, const std::string& name,
                              std::uint64_t* luid) override;
    bool AdjustTokenPrivileges(platform::Handle token, bool disableAll,
                               const platform::PrivilegeEntry& entry,
                               std::uint32_t bufferLength) override;
    bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reserved) override;
    [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
    bool ClaimInstance(const std::string& name) override;

    static constexpr platform::Handle kCurrentProcess = ~platform::Handle{0};

private:
    struct Process {
        std::uint64_t startTick;
        ProgramBehaviour behaviour;
    };
    struct OpenHandle {
        bool token;
        std::uint32_t processId;  // or the token's access
    };
    std::string IniPath(const std::string& file) const;
    bool ProcessOpenable(std::uint32_t processId) const;
    platform::Handle NewHandle(bool token, std::uint32_t value);

    FakeClock& clock_;
    platform::FileSystem& files_;
    std::string windowsDir_ = "C:\\Windows";
    std::string systemDir_ = "C:\\Windows\\system32";
    std::string moduleFileName_ = "C:\\Tolvane\\Tolvane.exe";
    platform::VersionInfo version_ = Windows10();
    std::map<std::string, ProgramBehaviour> programs_;  // by lower-case command line
    std::map<std::uint32_t, Process> processes_;
    std::map<platform::Handle, OpenHandle> handles_;
    std::vector<std::string> log_;
    std::vector<Start> started_;
    std::vector<ShellStart> shellStarted_;
    long shellError_ = 0;
    std::set<std::string> claimed_;
    std::set<std::uint64_t> enabledPrivileges_;
    std::uint32_t nextProcessId_ = 1000;
    platform::Handle nextHandle_ = 0x100;
    std::uint64_t sleptMs_ = 0;
    std::uint32_t lastError_ = 0;
    bool privilegeHeld_ = true;
    bool otherInstance_ = false;
    bool sessionEnd_ = false;
    std::uint32_t sessionEndFlags_ = 0;
};

}  // namespace fakes
