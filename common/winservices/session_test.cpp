/*
 * Tests ending the session, enabling privileges, and starting a program and waiting for it. They
 * run against a fake system that logs each call by name and arguments and keeps a simulated clock.
 * Calls that end the program run inside EndsProgram, which catches the fake's ExitProcess.
 */
#include <string>
#include <vector>

#include "winservices/services_fixture.h"

namespace winservices {
namespace {

using Log = std::vector<std::string>;

// The call order EnablePrivilege makes. 0x28 is the query and adjust-privileges token rights
// together, the first 0 is disableAll false, 2 is the enabled attribute and 16 is the length
// passed.
const Log kPrivilegeCalls = {
    "SetLastError(0)",
    "OpenProcessToken(0x28)",
    "LookupPrivilegeValue(,SeShutdownPrivilege)",
    "AdjustTokenPrivileges(0,SeShutdownPrivilege,2,16)",
    "CloseHandle(token)",
};

// Takes its first list by value, so kPrivilegeCalls itself stays unchanged.
Log Then(Log calls, const Log& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

using ServicesSession = ServicesFixture;

TEST_F(ServicesSession, EndingTheSessionEnablesThePrivilegeOnNtAndEndsTheProgram) {
    struct Case {
        const char* what;
        platform::VersionInfo version;
        bool powerOff;
        Log calls;
    };
    const Case cases[] = {
        {"98, shut down",
         fakes::FakeSystem::Windows98(),
         false,
         {"ExitWindowsEx(1,1)", "ExitProcess(0)"}},
        {"98, power off",
         fakes::FakeSystem::Windows98(),
         true,
         {"ExitWindowsEx(8,0)", "ExitProcess(0)"}},
        {"XP, shut down", fakes::FakeSystem::WindowsXp(), false,
         Then(kPrivilegeCalls, {"ExitWindowsEx(1,1)", "ExitProcess(0)"})},
        {"10, power off", fakes::FakeSystem::Windows10(), true,
         Then(kPrivilegeCalls, {"ExitWindowsEx(8,0)", "ExitProcess(0)"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        os.system.ClearCallLog();
        // The version is read afresh, whatever the program read at its start.
        os.system.SetVersion(c.version);
        // Set to the opposite of what the new version reports, so only a fresh read picks the
        // right branch.
        services.WinPlatform = c.version.platformId == 1 ? 2 : 1;
        EXPECT_TRUE(EndsProgram([&] {
            if (c.powerOff)
                services.PowerOffWindows();
            else
                services.ShutDownWindows();
        }));
        EXPECT_EQ(os.system.CallLog(), c.calls);
        EXPECT_TRUE(os.system.SessionEndRequested());
        // 1 is the shut-down flag and 8 the power-off flag.
        EXPECT_EQ(os.system.SessionEndFlags(), c.powerOff ? 8u : 1u);
    }
}

TEST_F(ServicesSession, WithoutThePrivilegeTheProgramEndsAllTheSame) {
    // Without the privilege, ExitWindowsEx fails, but ShutDownWindows ignores its result and ends
    // the program anyway.
    os.system.SetPrivilegeHeld(false);
    EXPECT_TRUE(EndsProgram([&] { services.ShutDownWindows(); }));
    EXPECT_FALSE(os.system.SessionEndRequested());
    EXPECT_EQ(os.system.CallLog().back(), "ExitProcess(0)");
}

TEST_F(ServicesSession, EnablePrivilege) {
    services.EnablePrivilege();  // the shutdown program's form
    EXPECT_EQ(os.system.CallLog(), kPrivilegeCalls);

    os.system.ClearCallLog();
    // disableAll true shows as the leading 1 in the AdjustTokenPrivileges entry.
    services.EnablePrivilege("SeBackupPrivilege", true);
    EXPECT_EQ(os.system.CallLog(),
              (Log{"SetLastError(0)", "OpenProcessToken(0x28)",
                   "LookupPrivilegeValue(,SeBackupPrivilege)",
                   "AdjustTokenPrivileges(1,SeBackupPrivilege,2,16)", "CloseHandle(token)"}));

    os.system.ClearCallLog();
    // The fixture read Windows 10 (platform 2), and setting 1 makes EnablePrivilege return before
    // any call.
    services.WinPlatform = 1;
    services.EnablePrivilege("SeShutdownPrivilege", false);
    EXPECT_TRUE(os.system.CallLog().empty()) << "Windows 95, 98 and Me have no privileges";
}

TEST_F(ServicesSession, RunAndWaitPollsEveryHalfSecondUntilTheProgramEnds) {
    struct Case {
        const char* what;
        fakes::ProgramBehaviour program;
        std::uint64_t waitedMs;
        int doEvents;
    };
    // Trace for "runs 1.8 s": a first sleep of 500 ms comes before any poll. The polls at 500,
    // 1000 and 1500 ms find it running, and each is followed by DoEvents and another 500 ms. The
    // poll at 2000 ms finds it ended, giving 2000 ms and 3 events. A held-open process that has
    // ended is stopped by its exit code. One that exits with 259 is taken as running until its
    // handle can no longer be opened.
    const Case cases[] = {
        {"ends at once", {0, 0, 0, nullptr}, 500, 0},
        {"runs 1.8 s", {1800, 0, 0, nullptr}, 2000, 3},
        {"runs exactly 1 s", {1000, 0, 0, nullptr}, 1000, 1},
        {"ended but still held open", {700, 0, 5000, nullptr}, 1000, 1},
        // An exit code of 259 looks like "still running" until the process is gone.
        {"exits with 259", {0, platform::kStillActive, 1200, nullptr}, 1500, 2},
    };
    int started = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A distinct command line per case, so each is registered and started on its own.
        const std::string command = "C:\\Windows\\regedit.exe /e " + std::to_string(started++);
        os.system.RegisterProgram(command, c.program);
        const std::uint64_t sleptBefore = os.system.SleptMs();
        const int eventsBefore = ui.DoEventsCount();
        std::uint64_t sleptAtFirstEvents = 0;
        // Records how long RunAndWait had slept before its first DoEvents.
        ui.onDoEvents = [&] {
            if (sleptAtFirstEvents == 0) sleptAtFirstEvents = os.system.SleptMs() - sleptBefore;
        };

        EXPECT_TRUE(services.RunAndWait(command, 1));
        EXPECT_EQ(os.system.SleptMs() - sleptBefore, c.waitedMs);
        EXPECT_EQ(ui.DoEventsCount() - eventsBefore, c.doEvents);
        if (c.doEvents > 0) {
            EXPECT_EQ(sleptAtFirstEvents, 500u) << "events run between polls";
        }
        ASSERT_FALSE(os.system.Started().empty());
        EXPECT_EQ(os.system.Started().back().commandLine, command);
        EXPECT_EQ(os.system.Started().back().showStyle, 1);
    }
}

TEST_F(ServicesSession, RunAndWaitFailsAtOnceWhenTheProgramCannotStart) {
    EXPECT_FALSE(services.RunAndWait("C:\\Windows\\nothing.exe", 1));
    EXPECT_EQ(os.system.SleptMs(), 0u);
    EXPECT_EQ(ui.DoEventsCount(), 0);
}

TEST_F(ServicesSession, ProcessIsRunning) {
    os.system.RegisterProgram("tool.exe", {1000, 0, 0, nullptr});
    std::uint32_t id = 0;
    ASSERT_EQ(os.system.StartProcess("tool.exe", 1, &id), 0);
    EXPECT_TRUE(services.ProcessIsRunning(id));
    os.clock.Advance(1000);
    EXPECT_FALSE(services.ProcessIsRunning(id));
    // OpenProcess fails for an unknown id, which ProcessIsRunning reads as not running.
    EXPECT_FALSE(services.ProcessIsRunning(id + 1)) << "no such process";
}

}  // namespace
}  // namespace winservices
