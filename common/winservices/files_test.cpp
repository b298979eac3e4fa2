/*
 * Tests Services' file and folder checks, path creation and short paths against a fake file
 * system: which files each program counts as present, which folders a search finds, how missing
 * folders are made by MakeSureDirectoryPathExists or one at a time, and how a missing system DLL
 * ends the program after one or two message boxes.
 */
#include <string>
#include <vector>

#include "winservices/services_fixture.h"

namespace winservices {
namespace {

// The first box's text as CheckImagehlpFiles builds it, with SystemDir read as
// C:\Windows\system32; the scripted UI is given it along with its answer.
const char kAborting[] =
    "The required files Imagehlp.dll and/or Dbghelp.dll where not found in "
    "C:\\Windows\\system32. Please install these files, if you are unable to locate these "
    "files you can download them from https://tolvane.example.org/systemfiles";
// Shown second, and only when WinVersion is not "4.00".
const char kPartOfWindows[] =
    "These files are part of Windows and can be found in the Windows installation files.";

class ServicesFiles : public ServicesFixture {
protected:
    // One file for each FileExists branch: plain opens, locked fails to open but a search lists
    // it, hidden opens, and hidden and locked (by the expected results) is neither opened nor
    // listed.
    ServicesFiles() {
        os.files.AddFile("C:\\Data\\plain.txt", "x");
        os.files.AddFile("C:\\Data\\locked.doc", "x");
        os.files.Lock("C:\\Data\\locked.doc");
        os.files.AddFile("C:\\Data\\hidden.dat", "x", {}, platform::kAttrHidden);
        os.files.AddFile("C:\\Data\\hiddenlocked.dat", "x", {}, platform::kAttrHidden);
        os.files.Lock("C:\\Data\\hiddenlocked.dat");
        os.files.AddFolder("C:\\Data\\Empty");
        os.files.AddFolder("C:\\A");
    }
};

TEST_F(ServicesFiles, FileExistsInBothPrograms) {
    fakes::ScriptedUi shutdownUi;
    Services shutdown(os.platform(), shutdownUi, Program::Shutdown);
    struct Case {
        const char* path;
        bool backup;
        bool shutdown;  // counts only files it can open
    };
    // A trailing backslash is dropped before opening, so plain.txt with one is still found; a
    // folder or an empty path is no file in either program.
    const Case cases[] = {
        {"C:\\Data\\plain.txt", true, true},
        {"c:\\DATA\\Plain.TXT", true, true},
        {"C:\\Data\\plain.txt\\", true, true},
        {"C:\\Data\\locked.doc", true, false},
        {"C:\\Data\\hidden.dat", true, true},
        {"C:\\Data\\hiddenlocked.dat", false, false},
        {"C:\\Data\\Empty", false, false},
        {"C:\\Data\\", false, false},
        {"C:\\Data\\missing.txt", false, false},
        {"Q:\\plain.txt", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(services.FileExists(c.path), c.backup) << c.path;
        EXPECT_EQ(shutdown.FileExists(c.path), c.shutdown) << c.path << " (shutdown program)";
    }
}

TEST_F(ServicesFiles, FolderExists) {
    fakes::DriveSetup empty;
    os.files.AddDrive('E', empty);
    struct Case {
        const char* path;
        bool expected;
    };
    const Case cases[] = {
        {"C:\\Data", true},
        {"c:\\data", true},
        {"C:\\Data\\", true},
        {"C:\\Data\\Empty", true},
        {"C:\\Data    ", true},
        {"C:\\Data\\Empty ", true},
        {"C:\\Data\\plain.txt", false},
        {"C:\\Data\\Missing", false},
        {"C:\\", true},
        {"E:\\", false},  // a root with no entries at all
        {"Q:\\Data", false},
    };
    for (const Case& c : cases) EXPECT_EQ(services.FolderExists(c.path), c.expected) << c.path;
}

// Without MakeSureDirectoryPathExists (it answers kErrorProcNotFound) the folders are made one at
// a time; the two runs use different tops so the second does not find the first's folders already
// there.
TEST_F(ServicesFiles, CreatePathMakesTheMissingFoldersWithOrWithoutImagehlp) {
    for (bool imagehlp : {true, false}) {
        SCOPED_TRACE(imagehlp ? "MakeSureDirectoryPathExists" : "one folder at a time");
        os.files.SetMakeSureAvailable(imagehlp);
        const std::string top = imagehlp ? "C:\\A\\B1" : "C:\\A\\B2";
        std::string path = top + "\\C";
        EXPECT_TRUE(services.CreatePath(path));
        EXPECT_TRUE(os.files.IsFolder(top));
        EXPECT_TRUE(os.files.IsFolder(top + "\\C"));
    }
    EXPECT_TRUE(ui.Shown().empty());
}

// An existing folder returns before CheckImagehlpFiles, so a missing dbghelp.dll neither ends the
// program nor sets SystemFilesFound.
TEST_F(ServicesFiles, CreatePathOfAnExistingFolderChecksNothing) {
    os.files.DeleteFile("C:\\Windows\\system32\\dbghelp.dll");
    std::string path = "C:\\Data\\";
    EXPECT_TRUE(services.CreatePath(path));
    EXPECT_FALSE(services.SystemFilesFound);
}

// Once SystemFilesFound is set the DLL check is skipped, so deleting dbghelp.dll afterwards does
// not end the program.
TEST_F(ServicesFiles, CreatePathChecksTheSystemFilesOnlyOnce) {
    std::string first = "C:\\A\\First";
    EXPECT_TRUE(services.CreatePath(first));
    EXPECT_TRUE(services.SystemFilesFound);
    os.files.DeleteFile("C:\\Windows\\system32\\dbghelp.dll");
    std::string second = "C:\\A\\Second";
    EXPECT_TRUE(services.CreatePath(second));
    EXPECT_TRUE(os.files.IsFolder("C:\\A\\Second"));
}

TEST_F(ServicesFiles, FailuresOfCreatePath) {
    // MakeSureDirectoryPathExists fails: false, and the caller finds out later.
    os.files.FailWrites("C:\\A", platform::kErrorAccessDenied, -1);
    std::string path = "C:\\A\\B\\C";
    EXPECT_FALSE(services.CreatePath(path));
    EXPECT_TRUE(ui.Shown().empty());

    // Made one at a time, the failure is told.
    os.files.SetMakeSureAvailable(false);
    // CreatePath adds the trailing backslash before building the box text, hence the text ends in
    // C\.
    ui.Answer(platform::kIdOk, "Unable to create C:\\A\\B\\C\\");
    EXPECT_FALSE(services.CreatePath(path));
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Shown()[0].style, platform::kMbOk);
    EXPECT_EQ(ui.Shown()[0].title, "Tolvane");
    // Neither route left B beneath C:\A.
    EXPECT_FALSE(os.files.Exists("C:\\A\\B"));
}

// The cases with version 4.0 expect no second box, which CheckImagehlpFiles skips when WinVersion
// is "4.00"; each case builds its own machine and Services because the program ends in each.
TEST_F(ServicesFiles, MissingSystemFileEndsTheProgram) {
    struct Case {
        const char* missing;
        platform::VersionInfo version;
        bool secondBox;
    };
    const Case cases[] = {
        {"dbghelp.dll", fakes::FakeSystem::Windows10(), true},
        {"imagehlp.dll", fakes::FakeSystem::WindowsXp(), true},
        {"dbghelp.dll", {4, 0, 1381, 2, ""}, false},  // NT 4
        {"dbghelp.dll", {4, 0, 950, 1, ""}, false},   // 95
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        fakes::FakeOs machine;
        machine.files.AddFolder("C:\\A");
        machine.files.DeleteFile(std::string("C:\\Windows\\system32\\") + c.missing);
        machine.system.SetVersion(c.version);
        fakes::ScriptedUi boxes;
        Services program(machine.platform(), boxes, Program::Backup);
        // SystemDir and WinVersion feed the box text and the second-box choice, so they are read
        // before CreatePath.
        program.ReadSystemDir();
        program.ReadWindowsVersion();
        boxes.Answer(platform::kIdOk, kAborting);
        if (c.secondBox) boxes.Answer(platform::kIdOk, kPartOfWindows);

        std::string path = "C:\\A\\B";
        EXPECT_TRUE(EndsProgram([&] { program.CreatePath(path); }));
        ASSERT_EQ(boxes.Shown().size(), c.secondBox ? 2u : 1u);
        EXPECT_EQ(boxes.Shown()[0].style, platform::kMbOk | platform::kMbIconCritical);
        EXPECT_EQ(boxes.Shown()[0].title, "ABORTING");
        if (c.secondBox) {
            EXPECT_EQ(boxes.Shown()[1].style, platform::kMbOk);
            EXPECT_EQ(boxes.Shown()[1].title, "Tolvane");
        }
        // The DLL check runs before any folder is made, so B is not created and SystemFilesFound
        // stays false.
        EXPECT_FALSE(machine.files.Exists("C:\\A\\B"));
        EXPECT_FALSE(program.SystemFilesFound);
    }
}

// Folders made one at a time, with the names that reached the file system.
class RecordingFiles : public fakes::FakeFileSystem {
public:
    long CreateDirectory(const std::string& path) override {
        made.push_back(path);
        return FakeFileSystem::CreateDirectory(path);
    }
    std::vector<std::string> made;
};

// The one-at-a-time loop starts after "C:\" (index 3) or after a share path's fourth backslash, so
// only the missing B and C are tried locally, and neither server nor share is tried on a share.
TEST_F(ServicesFiles, OneAtATimeStartsAfterTheRootOrTheShare) {
    RecordingFiles files;
    files.AddDrive('C');
    files.AddFolder("C:\\A");
    files.SetMakeSureAvailable(false);
    // SystemFilesFound is preset so CreatePath skips the DLL check and goes straight to making
    // folders.
    Services program({os.registry, files, files, os.system, os.clock, os.locale}, ui,
                     Program::Backup);
    program.SystemFilesFound = true;

    std::string local = "C:\\A\\B\\C";
    EXPECT_TRUE(program.CreatePath(local));
    // C:\A already exists, so FolderExists keeps it from being made again.
    EXPECT_EQ(files.made, (std::vector<std::string>{"C:\\A\\B", "C:\\A\\B\\C"}));

    // The fake knows no shares, so every folder fails, but the server and the share
    // are never taken for folders to make.
    files.made.clear();
    std::string share = "\\\\server\\share\\Backup\\C";
    ui.Answer(platform::kIdOk, "Unable to create \\\\server\\share\\Backup\\C\\");
    EXPECT_FALSE(program.CreatePath(share));
    // Each folder on the share is still missing after its CreateDirectory, so both are tried and
    // the final check fails, showing the box.
    EXPECT_EQ(files.made, (std::vector<std::string>{"\\\\server\\share\\Backup",
                                                    "\\\\server\\share\\Backup\\C"}));
}

// ShortPath gives the short form when GetShortPathName succeeds and it is under 300 characters,
// the path unchanged when it has no long names, and "" for a missing file.
TEST_F(ServicesFiles, ShortPath) {
    EXPECT_EQ(services.ShortPath("C:\\Program Files\\Common Files"), "C:\\PROGRA~1\\COMMON~1");
    EXPECT_EQ(services.ShortPath("C:\\Tolvane\\Tolvane.exe"), "C:\\Tolvane\\Tolvane.exe");
    EXPECT_EQ(services.ShortPath("C:\\Program Files\\Missing File.htm"), "");
}

}  // namespace
}  // namespace winservices
