// The system: folders and version, INI files, starting a program and reading its exit
// code, the privilege calls, the single-instance claim.
#include <string>

#include "tests/contract/contract_env.h"

namespace contract {
namespace {

using namespace platform;

class SystemContract : public ContractTest {
protected:
    // Polls until the process's exit code is no longer STILL_ACTIVE; at most ~10 s.
    std::uint32_t WaitForExit(Handle process) {
        // code starts as kStillActive so the loop runs at least once. It polls at most 100 times
        // with 100 ms between polls. It returns kStillActive if the process never ends.
        std::uint32_t code = kStillActive;
        for (int i = 0; i < 100 && code == kStillActive; ++i) {
            // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in
            // functions returning void.
            EXPECT_TRUE(Os().system.GetExitCodeProcess(process, &code));
            if (code == kStillActive) Os().system.Sleep(100);
        }
        return code;
    }
};

TEST_F(SystemContract, WindowsFoldersAndVersion) {
    System& sys = Os().system;
    // The Windows folder has no trailing backslash and the system folder lies inside it. A buffer
    // of 3 cannot hold the path, so the call returns empty text.
    const std::string windows = sys.GetWindowsDirectory(255);
    const std::string system = sys.GetSystemDirectory(255);
    ASSERT_GT(windows.size(), 3u);
    EXPECT_NE('\\', windows.back());
    EXPECT_EQ(0u, system.find(windows + "\\")) << system;
    std::uint32_t attributes = 0;
    ASSERT_EQ(kErrorSuccess, Os().files.GetAttributes(windows, &attributes));
    EXPECT_TRUE(attributes & kAttrDirectory);
    EXPECT_EQ("", sys.GetWindowsDirectory(3));  // does not fit

    VersionInfo version;
    ASSERT_TRUE(sys.GetVersionEx(&version));
    EXPECT_EQ(2u, version.platformId);
    EXPECT_GE(version.majorVersion, 5u);

    // The running program's own path must open for reading.
    const std::string self = sys.GetModuleFileName();
    EXPECT_EQ(kErrorSuccess, Os().files.OpenForRead(self)) << self;
}

TEST_F(SystemContract, IniReadAndWrite) {
    System& sys = Os().system;
    const std::string ini = Path("syc.ini");
    // The file does not exist yet, so both reads return their default.
    EXPECT_EQ("", sys.GetPrivateProfileString("Last", "Day", "", 255, ini));
    EXPECT_EQ("dflt", sys.GetPrivateProfileString("Last", "Day", "dflt", 255, ini));

    ASSERT_TRUE(sys.WritePrivateProfileString("Last", "Day", "7", ini));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, Os().files.ReadFile(ini, &bytes));
    // A write creates the section header and key=value line, ending each line with CRLF. The read
    // that follows shows that section and key names match without regard to case.
    EXPECT_EQ("[Last]\r\nDay=7\r\n", bytes);
    EXPECT_EQ("7", sys.GetPrivateProfileString("LAST", "day", "", 255, ini));

    ASSERT_TRUE(sys.WritePrivateProfileString("last", "Month", "12", ini));
    // "DAY" replaces the value of the existing Day and keeps its stored spelling. Month, written
    // under "last", joined the existing [Last] section after Day.
    ASSERT_TRUE(sys.WritePrivateProfileString("Last", "DAY", "8", ini));
    ASSERT_EQ(kErrorSuccess, Os().files.ReadFile(ini, &bytes));
    EXPECT_EQ("[Last]\r\nDay=8\r\nMonth=12\r\n", bytes);
    // A buffer of 2 holds one character and the terminator, so "12" comes back as "1".
    EXPECT_EQ("1", sys.GetPrivateProfileString("Last", "Month", "", 2, ini));  // buffer of 2
    EXPECT_EQ("", sys.GetPrivateProfileString("Other", "Day", "", 255, ini));
    // The write fails when the file's folder does not exist.
    EXPECT_FALSE(sys.WritePrivateProfileString("Last", "Day", "1", Path("none\\x.ini")));

    // Blanks around a value and quotes around it are not part of it.
    ASSERT_EQ(
        kErrorSuccess,
        Os().files.WriteFile(Path("hand.ini"), "[S]\r\nA =  spaced  \r\nB=\"quoted\"\r\n", false));
    EXPECT_EQ("spaced", sys.GetPrivateProfileString("S", "A", "", 255, Path("hand.ini")));
    EXPECT_EQ("quoted", sys.GetPrivateProfileString("S", "B", "", 255, Path("hand.ini")));
}

TEST_F(SystemContract, IniNewSectionGoesAtTheEnd) {
    System& sys = Os().system;
    const std::string ini = Path("two.ini");
    ASSERT_TRUE(sys.WritePrivateProfileString("One", "a", "1", ini));
    ASSERT_TRUE(sys.WritePrivateProfileString("Two", "b", "2", ini));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, Os().files.ReadFile(ini, &bytes));
    // A new section goes after all existing ones.
    EXPECT_EQ("[One]\r\na=1\r\n[Two]\r\nb=2\r\n", bytes);
    EXPECT_EQ("2", sys.GetPrivateProfileString("two", "B", "", 255, ini));
}

TEST_F(SystemContract, StartAProgramAndReadItsExitCode) {
    System& sys = Os().system;
    std::uint32_t pid = 0;
    // The child runs for 1.5 s and exits with 7, so right after the start its exit code still
    // reads STILL_ACTIVE.
    ASSERT_EQ(kErrorSuccess, sys.StartProcess(env->ChildCommand(1500, 7), 1, &pid));
    ASSERT_NE(0u, pid);
    Handle process = sys.OpenProcess(kProcessQueryInformation, pid);
    ASSERT_NE(0u, process);
    std::uint32_t code = 0;
    ASSERT_TRUE(sys.GetExitCodeProcess(process, &code));
    EXPECT_EQ(kStillActive, code);
    EXPECT_EQ(7u, WaitForExit(process));
    EXPECT_TRUE(sys.CloseHandle(process));

    // Once ended and no longer held, the process cannot be opened.
    Handle gone = sys.OpenProcess(kProcessQueryInformation, pid);
    // Each handle opened while the ended process can still be opened is closed before retrying.
    // There are up to 50 tries, 100 ms apart.
    for (int i = 0; i < 50 && gone != 0; ++i) {
        sys.CloseHandle(gone);
        sys.Sleep(100);
        gone = sys.OpenProcess(kProcessQueryInformation, pid);
    }
    EXPECT_EQ(0u, gone);

    // A program that ends at once.
    ASSERT_EQ(kErrorSuccess, sys.StartProcess(env->ChildCommand(0, 0), 0, &pid));
    // A child that ends at once may already be gone, so the open can fail. The wait is skipped
    // then.
    process = sys.OpenProcess(kProcessQueryInformation, pid);
    if (process != 0) {
        EXPECT_EQ(0u, WaitForExit(process));
        EXPECT_TRUE(sys.CloseHandle(process));
    }
}

TEST_F(SystemContract, ProgramThatCannotStart) {
    // pid starts at 1 to show that a failed start writes 0.
    std::uint32_t pid = 1;
    EXPECT_EQ(kErrorFileNotFound,
              Os().system.StartProcess("\"" + Path("no such program.exe") + "\" x", 1, &pid));
    EXPECT_EQ(0u, pid);
}

TEST_F(SystemContract, StartAProgramThroughTheShell) {
    // The child's command line is its quoted path and its arguments.
    const std::string command = env->ChildCommand(0, 0);
    // Searching from position 1 finds the closing quote of the path. For
    // "C:\Tests\contract_child.exe" 0 0, the program is the text between the quotes, and the
    // arguments begin at close + 2, past the quote and the blank.
    const std::size_t close = command.find('"', 1);
    ASSERT_NE(close, std::string::npos);
    const std::string program = command.substr(1, close - 1);
    EXPECT_EQ(kErrorSuccess, Os().system.ShellExecuteEx(program, command.substr(close + 2), 1));
    EXPECT_EQ(kErrorFileNotFound, Os().system.ShellExecuteEx(Path("no such program.exe"),
                                                             "\"" + Path("x y") + "\"", 1));
}

TEST_F(SystemContract, PrivilegeCalls) {
    System& sys = Os().system;
    // Setting the last error to 0 must read back as 0.
    sys.SetLastError(0);
    EXPECT_EQ(0u, sys.GetLastError());
    Handle token = 0;
    ASSERT_TRUE(sys.OpenProcessToken(sys.GetCurrentProcess(), kTokenAdjustPrivileges | kTokenQuery,
                                     &token));
    std::uint64_t luid = 0;
    ASSERT_TRUE(sys.LookupPrivilegeValue("", "SeShutdownPrivilege", &luid));
    // The LUID looked up here is the 19 passed to AdjustTokenPrivileges below. An unknown
    // privilege name fails.
    EXPECT_EQ(19u, luid);
    EXPECT_FALSE(sys.LookupPrivilegeValue("", "SeNoSuchPrivilege", &luid));
    EXPECT_TRUE(
        sys.AdjustTokenPrivileges(token, false, PrivilegeEntry{19, kSePrivilegeEnabled}, 16));
    EXPECT_TRUE(sys.CloseHandle(token));
    // A handle closes only once; closing it again fails.
    EXPECT_FALSE(sys.CloseHandle(token));
}

TEST_F(SystemContract, SingleInstance) {
    // The name takes the last part of the scratch folder path, so each run claims its own name. A
    // second claim of the same name fails while the first one holds.
    const std::string name = "Tolvane contract " + dir.substr(dir.find_last_of('\\') + 1);
    EXPECT_TRUE(Os().system.ClaimInstance(name));
    EXPECT_FALSE(Os().system.ClaimInstance(name));
}

}  // namespace
}  // namespace contract
