/*
 * Checks the system-information calls of Services against the machine that ServicesFixture sets
 * up. It covers the version text and platform taken from the reported version, and the Windows and
 * System folders. It covers special folders read from the registry, with their all-users fallback,
 * and the end of the program with its message boxes when a folder is missing. It also covers the
 * replacement of a leading placeholder in folder texts. An empty list of shown boxes proves that a
 * lookup needed none.
 */
#include <string>

#include "winservices/services_fixture.h"

namespace winservices {
namespace {

using platform::kHKeyCurrentUser;
using platform::kHKeyLocalMachine;

const char kCurrentVersion[] = "Software\\Microsoft\\Windows\\CurrentVersion";
// The letters of this key differ in case from the ones Services reads; registry key names compare
// without regard to case, so both name the same key.
const char kShellFolders[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

const char kMissingStart[] = "The Registry is missing information about the location of your ";
const char kMissingEnd[] = "  This program will now shutdown.";
const char kPermissions[] = "You may not have enoght permissions to read the Registry.";

using ServicesSystemInfo = ServicesFixture;

TEST_F(ServicesSystemInfo, VersionTextAndPlatformBySystem) {
    struct Case {
        const char* system;
        platform::VersionInfo version;
        std::int32_t platform;
        const char* text;
    };
    // The text is the major number, a dot and the minor number, with one zero added when it is
    // shorter than four characters: 4 and 0 give "4.0", then "4.00"; 10 and 0 give "10.0", already
    // four long, so nothing is added; a minor of 10 gives "6.10" as it stands.
    const Case cases[] = {
        {"95", {4, 0, 950, 1, ""}, 1, "4.00"},
        {"98", fakes::FakeSystem::Windows98(), 1, "4.10"},
        {"Me", {4, 90, 3000, 1, ""}, 1, "4.90"},
        {"NT 4", {4, 0, 1381, 2, ""}, 2, "4.00"},
        {"2000", {5, 0, 2195, 2, ""}, 2, "5.00"},
        {"XP", fakes::FakeSystem::WindowsXp(), 2, "5.10"},
        {"10", fakes::FakeSystem::Windows10(), 2, "10.0"},
        {"a two-digit minor", {6, 10, 1, 2, ""}, 2, "6.10"},
    };
    for (const Case& c : cases) {
        os.system.SetVersion(c.version);
        services.ReadWindowsVersion();
        EXPECT_EQ(services.WinPlatform, c.platform) << c.system;
        EXPECT_EQ(services.WinVersion, c.text) << c.system;
    }
}

TEST_F(ServicesSystemInfo, FoldersComeAsWindowsReportsThem) {
    os.system.SetWindowsDirectory("C:\\WINDOWS");
    os.system.SetSystemDirectory("C:\\WINDOWS\\SYSTEM");
    services.ReadWindowsDir();
    services.ReadSystemDir();
    EXPECT_EQ(services.WindowsDir, "C:\\WINDOWS");
    EXPECT_EQ(services.SystemDir, "C:\\WINDOWS\\SYSTEM");

    // The buffer has room for 254 characters and the NUL.
    const std::string longest = "C:\\" + std::string(251, 'w');
    os.system.SetWindowsDirectory(longest);
    services.ReadWindowsDir();
    EXPECT_EQ(services.WindowsDir, longest);
}

TEST_F(ServicesSystemInfo, SpecialFoldersComeFromTheRegistry) {
    EXPECT_EQ(services.SpecialFolder("programfiles"), "C:\\Program Files");
    // The keyword is lowercased before it is compared, so "CommonFiles" still selects
    // CommonfilesDir.
    EXPECT_EQ(services.SpecialFolder("CommonFiles"), "C:\\Program Files\\Common Files");
    EXPECT_EQ(services.SpecialFolder("AppData"), "C:\\Users\\user\\AppData\\Roaming");

    // Only the all-users shell folder is set: "Common " and the keyword.
    services.DeleteValue(kShellFolders, "AppData", 3);
    os.registry.PutString(kHKeyLocalMachine, kShellFolders, "Common AppData", "C:\\ProgramData");
    EXPECT_EQ(services.SpecialFolder("appdata"), "C:\\ProgramData");
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(ServicesSystemInfo, MissingSpecialFolderEndsTheProgramAfterItsMessages) {
    // With ProgramFilesDir gone, each case asks for the folder on a Services object of its own, so
    // the title and platform come from that case alone.
    services.DeleteValue(kCurrentVersion, "ProgramFilesDir", 2);
    struct Case {
        const char* system;
        platform::VersionInfo version;
        Program program;
        bool permissionsBox;
    };
    const Case cases[] = {
        {"NT family", fakes::FakeSystem::Windows10(), Program::Backup, true},
        {"98", fakes::FakeSystem::Windows98(), Program::Backup, false},
        {"shutdown program", fakes::FakeSystem::WindowsXp(), Program::Shutdown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        os.system.SetVersion(c.version);
        fakes::ScriptedUi boxes;
        Services program(os.platform(), boxes, c.program);
        // The version is read first because the permissions box depends on the platform it sets: 2
        // for the NT family, 1 for Windows 98.
        program.ReadWindowsVersion();
        // The message names the lowercased keyword, so "ProgramFiles" is reported as
        // "programfiles".
        const std::string missing = std::string(kMissingStart) + "programfiles" + kMissingEnd;
        boxes.Answer(platform::kIdOk, missing);
        if (c.permissionsBox) boxes.Answer(platform::kIdOk, kPermissions);

        EXPECT_TRUE(EndsProgram([&] { program.SpecialFolder("ProgramFiles"); }));
        const std::string title = c.program == Program::Backup ? "Tolvane" : "Shutdown";
        ASSERT_EQ(boxes.Shown().size(), c.permissionsBox ? 2u : 1u);
        for (const auto& box : boxes.Shown()) {
            EXPECT_EQ(box.style, platform::kMbOk);
            EXPECT_EQ(box.title, title);
        }
    }
}

TEST_F(ServicesSystemInfo, AppDataMissingInBothPlacesEndsTheProgram) {
    // Without the per-user value, and with no all-users value, the lookup has nothing to fall back
    // on.
    services.DeleteValue(kShellFolders, "AppData", 3);
    ui.Answer(platform::kIdOk, std::string(kMissingStart) + "appdata" + kMissingEnd);
    ui.Answer(platform::kIdOk, kPermissions);
    EXPECT_TRUE(EndsProgram([&] { services.SpecialFolder("appdata"); }));
}

TEST_F(ServicesSystemInfo, OnlyAPlaceholderAtTheStartIsReplaced) {
    struct Case {
        std::string text;
        std::string expected;
        std::string appData = "C:\\Users\\user\\AppData\\Roaming";
    };
    const Case cases[] = {
        {"%SystemRoot%\\system32\\notepad.exe", "C:\\Windows\\system32\\notepad.exe"},
        {"%SYSTEMROOT%\\x", "C:\\Windows\\x"},
        {"\"%ProgramFiles%\\Internet Explorer\\iexplore.exe\" -nohome",
         "\"C:\\Program Files\\Internet Explorer\\iexplore.exe\" -nohome"},
        {"%CommonProgramFiles%\\System\\a.dll", "C:\\Program Files\\Common Files\\System\\a.dll"},
        {"%UserAppData%\\Tolvane", "C:\\Users\\user\\AppData\\Roaming\\Tolvane"},
        {"%UserProfile%\\Desktop", "C:\\Users\\user\\Desktop"},
        {"%UserProfile%\\Desktop", "C:\\Profile\\Desktop", "C:\\Profile"},
        {"%UserProfile%\\Desktop", "C:\\Profiles\\joe\\Desktop", "C:\\Profiles\\joe"},
        {"\"%systemdrive%\\boot.ini\"", "\"C:\\boot.ini\""},
        {"%systemdrive%\\boot.ini", "%systemdrive%\\boot.ini"},
        {"%windir%\\notepad.exe", "%windir%\\notepad.exe"},
        {"x%systemroot%", "x%systemroot%"},
        {"\"x\" %systemroot%", "\"x\" %systemroot%"},
        {"%systemroot%\\%programfiles%", "C:\\Windows\\%programfiles%"},
        {std::string("%systemroot%\0", 13), std::string("C:\\Windows\0", 11)},
        {"\"", "\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The AppData value is written on every round, so one case's own folder does not carry
        // over into the next.
        os.registry.PutString(kHKeyCurrentUser, kShellFolders, "AppData", c.appData);
        EXPECT_EQ(services.ExpandFolderPlaceholder(c.text), c.expected) << c.text;
    }
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(ServicesSystemInfo, PlaceholderOfAMissingFolderEndsTheProgram) {
    services.DeleteValue(kCurrentVersion, "CommonFilesDir", 2);
    os.registry.PutRaw(kHKeyCurrentUser, "Software\\Tolvane Test", "Tool", platform::kRegExpandSz,
                       std::string("%CommonProgramFiles%\\tool.exe\0", 30));
    ui.Answer(platform::kIdOk, std::string(kMissingStart) + "commonfiles" + kMissingEnd);
    ui.Answer(platform::kIdOk, kPermissions);
    // Reading the expandable value expands its leading placeholder, which needs the deleted
    // commonfiles folder, so the program ends after both boxes.
    EXPECT_TRUE(EndsProgram([&] { services.ReadValue("Software\\Tolvane Test", "Tool", 3); }));
}

// Expandable folder values may name other folders; one that names itself is left as
// it is instead of sending the lookup round in circles.
TEST_F(ServicesSystemInfo, FolderValuesMayUsePlaceholdersButNotTheirOwn) {
    os.registry.PutRaw(kHKeyLocalMachine, kCurrentVersion, "CommonFilesDir", platform::kRegExpandSz,
                       std::string("%ProgramFiles%\\Common Files\0", 28));
    EXPECT_EQ(services.SpecialFolder("commonfiles"), "C:\\Program Files\\Common Files");

    os.registry.PutRaw(kHKeyLocalMachine, kCurrentVersion, "ProgramFilesDir",
                       platform::kRegExpandSz, std::string("%ProgramFiles%\\x\0", 17));
    // While programfiles is being read, its own placeholder is left in its value, so the text
    // comes back unexpanded.
    EXPECT_EQ(services.SpecialFolder("programfiles"), "%ProgramFiles%\\x");
    // Reading commonfiles expands %ProgramFiles% through a nested read of programfiles, whose
    // self-reference stays, giving "%ProgramFiles%\x" followed by "\Common Files".
    EXPECT_EQ(services.SpecialFolder("commonfiles"), "%ProgramFiles%\\x\\Common Files");
}

}  // namespace
}  // namespace winservices
