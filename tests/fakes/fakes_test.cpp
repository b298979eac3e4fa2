// What the fakes do beyond the boundary's contract (which tests/contract checks against
// Windows): the switches a test throws to make the system fail or behave differently.
#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"
#include "tests/fakes/scripted_ui.h"

namespace fakes {
namespace {

using namespace platform;

TEST(FakeRegistry, ReadOnlyKeyOpensForReadingOnly) {
    FakeRegistry reg;
    // Stored before the root is locked.
    reg.PutString(kHKeyLocalMachine, "Software\\Run", "App", "x");
    // An empty subkey locks the whole root, so every key under it is read-only.
    reg.SetReadOnly(kHKeyLocalMachine, "");
    RegKey key = 0;
    // The path differs in case from the stored one; the refused open must leave key at 0.
    EXPECT_EQ(kErrorAccessDenied,
              reg.OpenKey(kHKeyLocalMachine, "software\\run", kKeyAllButDelete, &key));
    EXPECT_EQ(0u, key);
    ASSERT_EQ(kErrorSuccess, reg.OpenKey(kHKeyLocalMachine, "software\\run", kKeyRead, &key));
    // The two-char constructor keeps the NUL in the data, which a plain literal would cut off.
    EXPECT_EQ(kErrorAccessDenied, reg.SetValue(key, "App", kRegSz, std::string("y\0", 2)));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(key));
    // RegCreateKeyA opens an existing key read-only, and cannot make a new one.
    ASSERT_EQ(kErrorSuccess, reg.CreateKey(kHKeyLocalMachine, "Software\\Run", &key));
    EXPECT_EQ(kErrorAccessDenied, reg.DeleteValue(key, "App"));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(key));
    // Creating under a read-only key fails and must not leave a half-made key behind.
    EXPECT_EQ(kErrorAccessDenied, reg.CreateKey(kHKeyLocalMachine, "Software\\New", &key));
    EXPECT_FALSE(reg.KeyExists(kHKeyLocalMachine, "Software\\New"));
    EXPECT_EQ("x", reg.GetString(kHKeyLocalMachine, "Software\\Run", "App"));
    // Every key opened in this test was closed again.
    EXPECT_EQ(0, reg.OpenKeyCount());
}

TEST(FakeRegistry, HandlesAreCountedAndCheckedOnClose) {
    FakeRegistry reg;
    RegKey a = 0, b = 0;
    // Creates A and B together; the handle is to B.
    ASSERT_EQ(kErrorSuccess, reg.CreateKey(kHKeyCurrentUser, "A\\B", &a));
    // Opening "a" finds "A" whatever its case.
    ASSERT_EQ(kErrorSuccess, reg.OpenKey(kHKeyCurrentUser, "a", kKeyRead, &b));
    EXPECT_EQ(2, reg.OpenKeyCount());
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(a));
    EXPECT_EQ(kErrorInvalidHandle, reg.CloseKey(a));
    // A value that was never handed out is refused like an already closed one.
    EXPECT_EQ(kErrorInvalidHandle, reg.CloseKey(0x4242));
    // Closing a root succeeds but does not change the count of open keys.
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(kHKeyCurrentUser));  // roots are not closed
    EXPECT_EQ(1, reg.OpenKeyCount());
    {
        // The ScopedKey's destructor closes the key when the block ends, which brings the count
        // back to 1.
        ScopedKey scoped(reg);
        ASSERT_EQ(kErrorSuccess, reg.OpenKey(kHKeyCurrentUser, "A\\B", kKeyRead, scoped.out()));
        EXPECT_EQ(2, reg.OpenKeyCount());
    }
    EXPECT_EQ(1, reg.OpenKeyCount());
    // The key kept its case; a subkey blocks deleting its parent.
    std::string name;
    // b is the handle to A, so its only subkey comes back as "B", the case it was created in.
    ASSERT_EQ(kErrorSuccess, reg.EnumKey(b, 0, &name));
    EXPECT_EQ("B", name);
    EXPECT_EQ(kErrorNoMoreItems, reg.EnumKey(b, 1, &name));
    // A still has B under it, so deleting A is refused.
    EXPECT_EQ(kErrorAccessDenied, reg.DeleteKey(kHKeyCurrentUser, "A"));
    // Deleting relative to an open handle, with the name in another case.
    EXPECT_EQ(kErrorSuccess, reg.DeleteKey(b, "b"));
    EXPECT_EQ(kErrorFileNotFound, reg.DeleteKey(b, "b"));
    EXPECT_EQ(kErrorSuccess, reg.CloseKey(b));
}

// A drive that is not connected fails every call made on it, then works again once it is
// connected.
TEST(FakeFileSystem, UnpluggedNetworkDriveFailsEverywhereAndComesBack) {
    FakeOs os;
    os.files.AddNetworkDrive('N');
    os.files.AddFile("N:\\docs\\a.txt", "abc");
    os.files.SetConnected('N', false);
    std::string bytes;
    std::vector<FindData> found;
    DiskFreeEx ex;
    EXPECT_EQ(kDriveNoRootDir, os.files.GetDriveType("N:\\"));
    EXPECT_EQ(kErrorPathNotFound, os.files.ReadFile("N:\\docs\\a.txt", &bytes));
    EXPECT_EQ(kErrorPathNotFound, os.files.FindAll("N:\\docs\\*.*", &found));
    EXPECT_EQ(kErrorPathNotFound, os.files.GetDiskFreeSpaceEx("N:\\", &ex));
    EXPECT_EQ(kErrorPathNotFound,
              os.files.CopyFile("C:\\Windows\\regedit.exe", "N:\\r.exe", false));
    // 'N' - 'A' is 13, so bit 13 is cleared while the drive is disconnected.
    EXPECT_EQ(0u, os.files.GetLogicalDrives() & (1u << ('N' - 'A')));
    os.files.SetConnected('N', true);
    // Drive letters and paths are matched whatever their case once the drive is back.
    EXPECT_EQ(kDriveRemote, os.files.GetDriveType("n:\\"));
    EXPECT_EQ(kErrorSuccess, os.files.ReadFile("n:\\DOCS\\A.TXT", &bytes));
    EXPECT_EQ("abc", bytes);
}

// With no medium the drive type is still reported, but space, volume and write calls report not
// ready.
TEST(FakeFileSystem, RemovableDriveWithoutMediumIsNotReady) {
    FakeFileSystem fs;
    DriveSetup floppy;
    floppy.type = kDriveRemovable;
    fs.AddDrive('A', floppy);
    fs.SetMediumPresent('A', false);
    DiskFree free;
    std::string label, system;
    EXPECT_EQ(kDriveRemovable, fs.GetDriveType("A:\\"));
    EXPECT_EQ(kErrorNotReady, fs.GetDiskFreeSpace("A:\\", &free));
    EXPECT_EQ(kErrorNotReady, fs.GetVolumeInformation("A:\\", &label, &system));
    EXPECT_EQ(kErrorNotReady, fs.WriteFile("A:\\x.txt", "x", false));
}

TEST(FakeFileSystem, FailuresOnDemandHitWritesUnderTheirPathOnly) {
    FakeOs os;
    os.files.AddFile("C:\\src.txt", "data");
    os.files.AddFolder("C:\\Backup");
    // This failure hits once: the next copy into the same folder succeeds.
    os.files.FailWrites("C:\\Backup", kErrorDiskFull);
    EXPECT_EQ(kErrorSuccess, os.files.WriteFile("C:\\other.txt", "x", false));
    // "backup" matches "Backup", so folder matching ignores case.
    EXPECT_EQ(kErrorDiskFull, os.files.CopyFile("C:\\src.txt", "C:\\backup\\src.txt", false));
    EXPECT_FALSE(os.files.Exists("C:\\Backup\\src.txt"));
    EXPECT_EQ(kErrorSuccess, os.files.CopyFile("C:\\src.txt", "C:\\backup\\src.txt", false));

    // With -1 the failure keeps hitting, so three calls in a row under "c:" are refused until
    // ClearFailures.
    os.files.FailWrites("c:", kErrorAccessDenied, -1);
    EXPECT_EQ(kErrorAccessDenied, os.files.CreateDirectory("C:\\New"));
    EXPECT_EQ(kErrorAccessDenied, os.files.MakeSureDirectoryPathExists("C:\\New\\Deeper\\"));
    EXPECT_EQ(kErrorAccessDenied, os.files.WriteFile("C:\\src.txt", "y", true));
    os.files.ClearFailures();
    EXPECT_EQ(kErrorSuccess, os.files.MakeSureDirectoryPathExists("C:\\New\\Deeper\\"));
    EXPECT_TRUE(os.files.IsFolder("C:\\New\\Deeper"));

    // When switched off, both calls report kErrorProcNotFound.
    os.files.SetMakeSureAvailable(false);
    EXPECT_EQ(kErrorProcNotFound, os.files.MakeSureDirectoryPathExists("C:\\Other\\"));
    os.files.SetFreeSpaceExAvailable(false);
    DiskFreeEx ex;
    EXPECT_EQ(kErrorProcNotFound, os.files.GetDiskFreeSpaceEx("C:\\", &ex));
}

// 10 free bytes; one 8-byte copy leaves 2, so the second copy fails with no file left behind;
// deleting gives the 8 back, and the final free space is 10 - 8 = 2.
TEST(FakeFileSystem, TrackedFreeSpaceRunsOut) {
    FakeOs os;
    DriveSetup usb;
    usb.type = kDriveRemovable;
    usb.fileSystem = "FAT";
    usb.freeBytes = 10;
    os.files.AddDrive('E', usb);
    os.files.SetTrackFreeSpace('E', true);
    os.files.AddFile("C:\\big.bin", std::string(8, 'x'));
    EXPECT_EQ(kErrorSuccess, os.files.CopyFile("C:\\big.bin", "E:\\one.bin", false));
    EXPECT_EQ(kErrorDiskFull, os.files.CopyFile("C:\\big.bin", "E:\\two.bin", false));
    EXPECT_FALSE(os.files.Exists("E:\\two.bin"));
    EXPECT_EQ(kErrorSuccess, os.files.DeleteFile("E:\\one.bin"));
    EXPECT_EQ(kErrorSuccess, os.files.CopyFile("C:\\big.bin", "E:\\two.bin", false));
    DiskFreeEx ex;
    ASSERT_EQ(kErrorSuccess, os.files.GetDiskFreeSpaceEx("E:\\", &ex));
    EXPECT_EQ(2u, ex.totalFree);
}

// A locked file refuses every call that touches its content, but its attributes, size and find
// results still come back.
TEST(FakeFileSystem, LockedFileRefusesContentButNotItsFacts) {
    FakeOs os;
    os.files.AddFile("C:\\Data\\open.doc", "text");
    os.files.Lock("C:\\Data\\open.doc");
    std::string bytes;
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::vector<FindData> found;
    EXPECT_EQ(kErrorSharingViolation, os.files.OpenForRead("C:\\Data\\open.doc"));
    EXPECT_EQ(kErrorSharingViolation,
              os.files.CopyFile("C:\\Data\\open.doc", "C:\\copy.doc", false));
    EXPECT_EQ(kErrorSharingViolation, os.files.DeleteFile("C:\\Data\\open.doc"));
    EXPECT_EQ(kErrorSharingViolation, os.files.MoveFile("C:\\Data\\open.doc", "C:\\Data\\x.doc"));
    EXPECT_EQ(kErrorSharingViolation, os.files.WriteFile("C:\\Data\\open.doc", "x", false));
    EXPECT_EQ(kErrorSuccess, os.files.GetAttributes("C:\\Data\\open.doc", &attributes));
    EXPECT_EQ(kErrorSuccess, os.files.GetFileSize("C:\\Data\\open.doc", &size));
    EXPECT_EQ(4u, size);
    EXPECT_EQ(kErrorSuccess, Find(os.files, "C:\\Data\\open.doc", FindFilter::Files, &found));
    os.files.Unlock("C:\\Data\\open.doc");
    EXPECT_EQ(kErrorSuccess, os.files.ReadFile("C:\\Data\\open.doc", &bytes));
}

// "*.*" also matches names with no dot, "*." matches only names with no extension, "*.txt" must
// end in .txt whatever its case, and "b*" does not match ".".
TEST(FakeFileSystem, WildcardsFollowWindows) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "readme", true},  {"*.*", "a.b.c", true},
        {"*.*", ".", true},       {"*", "..", true},
        {"*.txt", "A.TXT", true}, {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true},     {"a?c", "ac", false},
        {"data.*", "data", true}, {"data.*", "data.old", true},
        {"*.", "noext", true},    {"*.", "has.ext", false},
        {"b*", ".", false},       {"*e*", "readme.txt", true},
    };
    // The pattern and name are printed with any mismatch so a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(c.match, FakeFileSystem::WildcardMatch(c.pattern, c.name))
            << c.pattern << " " << c.name;
}

// The folder added second gets ~2; the extension is cut to three letters, ".html" to ".HTM", and a
// short path can be used to read the file.
TEST(FakeFileSystem, ShortNamesAreStableAndUsable) {
    FakeOs os;
    os.files.AddFile("C:\\Program Files\\My Program\\long name.html", "x");
    os.files.AddFolder("C:\\Program Data");
    std::string shortPath, bytes;
    ASSERT_EQ(kErrorSuccess, os.files.GetShortPathName(
                                 "C:\\Program Files\\My Program\\long name.html", &shortPath));
    EXPECT_EQ("C:\\PROGRA~1\\MYPROG~1\\LONGNA~1.HTM", shortPath);
    ASSERT_EQ(kErrorSuccess, os.files.GetShortPathName("C:\\Program Data", &shortPath));
    EXPECT_EQ("C:\\PROGRA~2", shortPath);
    EXPECT_EQ(kErrorSuccess, os.files.ReadFile("C:\\PROGRA~1\\MYPROG~1\\LONGNA~1.HTM", &bytes));
    EXPECT_EQ("x", bytes);
}

TEST(FakeSystem, ProgramsRunInFakeTimeAndVanishWhenDone) {
    FakeOs os;
    int starts = 0;
    // Runs 1500 ms, exits with 3, does not linger, and counts its starts.
    os.system.RegisterProgram("regedit.exe /e x", ProgramBehaviour{1500, 3, 0, [&] { ++starts; }});
    std::uint32_t pid = 0, code = 0;
    EXPECT_EQ(kErrorFileNotFound, os.system.StartProcess("nothing.exe", 1, &pid));
    // Registered in lower case, started in upper case.
    ASSERT_EQ(kErrorSuccess, os.system.StartProcess("REGEDIT.EXE /e x", 1, &pid));
    EXPECT_EQ(1, starts);
    Handle h = os.system.OpenProcess(kProcessQueryInformation, pid);
    ASSERT_NE(0u, h);
    EXPECT_TRUE(os.system.GetExitCodeProcess(h, &code));
    EXPECT_EQ(kStillActive, code);
    // Elapsed 1500 is not below runMs 1500, so the process now reports exit code 3.
    os.system.Sleep(1500);
    EXPECT_TRUE(os.system.GetExitCodeProcess(h, &code));
    EXPECT_EQ(3u, code);
    EXPECT_TRUE(os.system.CloseHandle(h));
    EXPECT_FALSE(os.system.CloseHandle(h));
    // The process has ended, has no linger time and no handle is left, so it can no longer be
    // opened.
    EXPECT_EQ(0u, os.system.OpenProcess(kProcessQueryInformation, pid));
    EXPECT_EQ(0, os.system.OpenHandleCount());
    EXPECT_EQ(1500u, os.system.SleptMs());
}

TEST(FakeSystem, SessionEndNeedsThePrivilegeOnNt) {
    // Both cases must produce the same call log, because failing calls are logged as well.
    for (bool held : {true, false}) {
        FakeOs os;
        os.system.SetPrivilegeHeld(held);
        Handle token = 0;
        std::uint64_t luid = 0;
        // Access 0x28 shows up in the log as "0x28".
        ASSERT_TRUE(os.system.OpenProcessToken(os.system.GetCurrentProcess(), 0x28, &token));
        ASSERT_TRUE(os.system.LookupPrivilegeValue("", "SeShutdownPrivilege", &luid));
        EXPECT_TRUE(os.system.AdjustTokenPrivileges(token, false, PrivilegeEntry{luid, 2}, 16));
        // 1300 is ERROR_NOT_ALL_ASSIGNED: the adjust call returns true, yet nothing was enabled.
        EXPECT_EQ(held ? 0u : 1300u, os.system.GetLastError());
        EXPECT_TRUE(os.system.CloseHandle(token));
        // Platform 2, the Windows 10 default, so the shutdown needs privilege 19 to be enabled.
        EXPECT_EQ(held, os.system.ExitWindowsEx(kEwxShutdown, 1));
        EXPECT_EQ(held, os.system.SessionEndRequested());
        // ExitProcess never returns; it throws ProcessExited.
        EXPECT_THROW(os.system.ExitProcess(0), ProcessExited);
        EXPECT_EQ((std::vector<std::string>{
                      "OpenProcessToken(0x28)", "LookupPrivilegeValue(,SeShutdownPrivilege)",
                      "AdjustTokenPrivileges(0,SeShutdownPrivilege,2,16)", "CloseHandle(token)",
                      "ExitWindowsEx(1,1)", "ExitProcess(0)"}),
                  os.system.CallLog());
    }
}

// A second claim of the same name in the same fake fails; with the other-instance switch on, even
// the first claim fails.
TEST(FakeSystem, SingleInstance) {
    FakeOs os;
    EXPECT_TRUE(os.system.ClaimInstance("Tolvane"));
    EXPECT_FALSE(os.system.ClaimInstance("Tolvane"));
    FakeOs other;
    other.system.SetOtherInstanceRunning(true);
    EXPECT_FALSE(other.system.ClaimInstance("Tolvane"));
}

TEST(FakeSystem, IniEditsKeepTheRestOfTheFile) {
    FakeOs os;
    os.files.AddFile("C:\\Tolvane\\syc.ini",
                     "[Last]\r\nDay=7\r\n\r\n[Other]\r\nx = \"quoted\" \r\n");
    // "LAST" matches "[Last]"; the new key goes after "Day=7" and before the blank line.
    EXPECT_TRUE(os.system.WritePrivateProfileString("LAST", "month", "3", "C:\\Tolvane\\syc.ini"));
    // The key keeps its spelling "Day"; only the value changes.
    EXPECT_TRUE(os.system.WritePrivateProfileString("last", "DAY", "8", "C:\\Tolvane\\syc.ini"));
    // Everything outside the two edited lines, including the spaced, quoted line in [Other], is
    // written back unchanged.
    EXPECT_EQ("[Last]\r\nDay=8\r\nmonth=3\r\n\r\n[Other]\r\nx = \"quoted\" \r\n",
              os.files.Content("C:\\Tolvane\\syc.ini"));
    EXPECT_EQ("quoted",
              os.system.GetPrivateProfileString("Other", "X", "", 255, "C:\\Tolvane\\syc.ini"));
    // A buffer of 4 keeps 3 chars.
    EXPECT_EQ("quo",
              os.system.GetPrivateProfileString("Other", "X", "", 4, "C:\\Tolvane\\syc.ini"));
    // The default's trailing spaces are cut.
    EXPECT_EQ("dflt", os.system.GetPrivateProfileString("Other", "none", "dflt  ", 255,
                                                        "C:\\Tolvane\\syc.ini"));
    // The file's folder does not exist, so the write fails.
    EXPECT_FALSE(os.system.WritePrivateProfileString("a", "b", "c", "C:\\Missing\\x.ini"));
}

TEST(ScriptedUi, AnswersInOrderAndRecordsEveryBox) {
    ScriptedUi ui;
    // Answers are given out in the order they were queued.
    ui.Answer(kIdYes, "Go on?");
    ui.Answer(kIdCancel);
    EXPECT_EQ(kIdYes, ui.MessageBox("Go on?", kMbYesNo, "Tolvane"));
    EXPECT_EQ(kIdCancel, ui.MessageBox("Other", kMbOkCancel, "Tolvane"));
    int ticks = 0;
    // The hook runs once for each DoEvents call.
    ui.onDoEvents = [&] { ++ticks; };
    ui.DoEvents();
    EXPECT_EQ(1, ui.DoEventsCount());
    EXPECT_EQ(1, ticks);
    // Every box shown is recorded with its style and text.
    ASSERT_EQ(2u, ui.Shown().size());
    EXPECT_EQ(kMbOkCancel, ui.Shown()[1].style);
    EXPECT_EQ((std::vector<std::string>{"Go on?", "Other"}), ui.ShownTexts());
}

}  // namespace
}  // namespace fakes
