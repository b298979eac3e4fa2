/*
 * Exercises SettingsStore, RegistryCheck and SettingsSnapshot against a fake OS whose registry,
 * files and process starts the tests inspect directly. Message boxes go through a ScriptedUi: each
 * expected box's reply is scripted by its text before the call, and Shown lists the boxes in
 * order. The fixture builds one Services and one SettingsStore over these fakes. Tests that need a
 * fresh UI record per case build their own Services, or a whole FakeOs, inside the loop.
 */
#include "backup/core/settings_store.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"
#include "tests/fakes/scripted_ui.h"
#include "winservices/services.h"

namespace tolvane {
namespace {

// This is the raw registry path the fixture reads behind the store's back, so stored bytes can be
// checked without going through Read.
const char kAppKey[] = "Software\\VB and VBA Program Settings\\Tolvane";

class SettingsStoreTest : public ::testing::Test {
protected:
    // WindowsDir is what RegistryCheck builds the editor path from; the tests expect it to come
    // out as C:\Windows.
    SettingsStoreTest() { services_.ReadWindowsDir(); }

    // Reads straight from the fake registry, showing what Write really stored rather than what
    // Read makes of it.
    std::string Stored(const std::string& section, const std::string& key) const {
        return os_.registry.GetString(platform::kHKeyCurrentUser,
                                      std::string(kAppKey) + "\\" + section, key);
    }

    fakes::FakeOs os_;
    fakes::ScriptedUi ui_;
    // Members are initialised in declaration order, so os_ and ui_ already exist when services_
    // and settings_ are built from them.
    winservices::Services services_{os_.platform(), ui_, winservices::Program::Backup};
    SettingsStore settings_{os_.registry};
};

TEST_F(SettingsStoreTest, ReadsWritesAndDeletesBySectionAndKey) {
    EXPECT_EQ(settings_.Read("Settings", "Hours"), "");  // missing section
    settings_.Write("Settings", "Hours", "6");
    settings_.Write("NoBackup", "C:\\Docs\\a.txt", "1");
    EXPECT_EQ(Stored("Settings", "Hours"), "6");
    EXPECT_EQ(settings_.Read("Settings", "Hours"), "6");
    // The fake registry matches section and key names regardless of case, as Windows does.
    EXPECT_EQ(settings_.Read("settings", "HOURS"), "6");  // Windows ignores case
    EXPECT_EQ(settings_.Read("Settings", "Time"), "");    // missing key

    std::uint32_t type = 0;
    std::string data;
    ASSERT_TRUE(os_.registry.GetRaw(platform::kHKeyCurrentUser, std::string(kAppKey) + "\\Settings",
                                    "Hours", &type, &data));
    EXPECT_EQ(type, platform::kRegSz);
    // The two bytes show the trailing NUL that Write appends and that Read strips.
    EXPECT_EQ(data, std::string("6\0", 2));  // stored with its NUL

    settings_.Delete("NoBackup", "C:\\Docs\\a.txt");
    EXPECT_FALSE(os_.registry.ValuePresent(platform::kHKeyCurrentUser,
                                           std::string(kAppKey) + "\\NoBackup", "C:\\Docs\\a.txt"));
    // The section was never created, so the open fails and Delete returns without touching
    // anything.
    settings_.Delete("Missing", "Key");  // nothing to delete: no harm
    // No ScopedKey may outlive its call; any leaked key would show up in this count.
    EXPECT_EQ(os_.registry.OpenKeyCount(), 0);
}

TEST_F(SettingsStoreTest, ValuesThatAreNotTextReadAsEmpty) {
    // A DWORD holding 6 is not text, so Read gives "" rather than "6" or raw bytes.
    os_.registry.PutRaw(platform::kHKeyCurrentUser, std::string(kAppKey) + "\\Settings", "Hours",
                        platform::kRegDword, std::string("\x06\0\0\0", 4));
    EXPECT_EQ(settings_.Read("Settings", "Hours"), "");
}

TEST_F(SettingsStoreTest, NamedSettingsKeepTheirStoredNamesAndFallBackWhenEmpty) {
    settings_.Write(setting::kLastDay, "3/4/2026");
    EXPECT_EQ(Stored("Settings", "LastDay"), "3/4/2026");
    EXPECT_EQ(settings_.Read(setting::kLastDay), "3/4/2026");

    struct Case {
        const char* stored;  // nullptr: never written
        const char* expected;
    };
    // The fallback of kHours is "4": a value that was never written and an empty one both give it,
    // while "0" is kept because only emptiness triggers the fallback.
    for (const Case& c : {Case{nullptr, "4"}, Case{"", "4"}, Case{"0", "0"}, Case{"12", "12"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Deleting first makes each case independent of what the previous one stored.
        settings_.Delete("Settings", "Hours");
        if (c.stored) settings_.Write("Settings", "Hours", c.stored);
        EXPECT_EQ(settings_.ReadOrFallback(setting::kHours), c.expected);
        // The plain read never fills in: an empty value keeps its own meaning there.
        EXPECT_EQ(settings_.Read(setting::kHours), c.stored ? c.stored : "");
    }
    // A setting with an empty fallback stays empty even through ReadOrFallback.
    EXPECT_EQ(settings_.ReadOrFallback(setting::kOption), "");  // no fallback: stays empty
    settings_.Write(setting::kFoldersSection, setting::FolderSlotName(7), "C:\\Docs");
    // FolderSlotName(7) becomes the value name "7" in the Folders section.
    EXPECT_EQ(Stored("Folders", "7"), "C:\\Docs");
}

// --- The registry check ---

const char kOffer[] =
    "It appears that the Registry has changed, do you want Tolvane to restore its last settings?";

class RegistryCheckTest : public SettingsStoreTest {
protected:
    RegistryCheckTest() {
        // The default editor command for C:\Tolvane is registered, so a wrongly made offer that
        // got a Yes would have a program to start and would show up as a start.
        os_.system.RegisterProgram("\"C:\\Windows\\regedit.exe\" \"C:\\Tolvane\\Backupkey.reg\"",
                                   {});
    }
    void Ini(const std::string& text) { os_.files.AddFile("C:\\Tolvane\\syc.ini", text); }
};

TEST_F(RegistryCheckTest, OffersARestoreOnlyWhenTheDaysDisagreeWithinThisMonth) {
    // The fake clock stands in January.
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no syc.ini
        const char* checkday;
        bool offer;
    };
    const Case cases[] = {
        {"first start, no syc.ini", nullptr, "6", false},
        {"last Update now in another month", "[Last]\r\nDay=7\r\nMonth=12\r\n", "6", false},
        {"month written another way", "[Last]\r\nDay=7\r\nMonth=01\r\n", "6", false},
        {"days agree", "[Last]\r\nDay=7\r\nMonth=1\r\n", "7", false},
        {"no Checkday in the registry", "[Last]\r\nDay=7\r\nMonth=1\r\n", "", false},
        {"registry holds an older day", "[Last]\r\nDay=7\r\nMonth=1\r\n", "6", true},
        {"no Day in syc.ini", "[Last]\r\nMonth=1\r\n", "6", true},
    };
    // The export exists, so any path to a start depends only on the offer and its answer.
    os_.files.AddFile("C:\\Tolvane\\Backupkey.reg", "REGEDIT4\r\n\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os_.files.DeleteFile("C:\\Tolvane\\syc.ini");
        if (c.ini) Ini(c.ini);
        // Writing an empty Checkday stores an empty value, which Read returns as "", the same as a
        // missing one.
        settings_.Write("Content", "Checkday", c.checkday);
        // A fresh ScriptedUi and Services per case keep the count of shown boxes to that case
        // alone.
        fakes::ScriptedUi ui;
        winservices::Services services(os_.platform(), ui, winservices::Program::Backup);
        // Answering No means the offered cases also end before any start.
        if (c.offer) ui.Answer(platform::kIdNo, kOffer);
        RegistryCheck(services, settings_, "C:\\Tolvane");
        ASSERT_EQ(ui.Shown().size(), c.offer ? 1u : 0u);
        if (c.offer) {
            EXPECT_EQ(ui.Shown()[0].style, platform::kMbYesNo | platform::kMbIconInformation |
                                               platform::kMbDefaultButton1);
            EXPECT_EQ(ui.Shown()[0].title, "Tolvane");
        }
        // No offer, or No: nothing started.
        EXPECT_TRUE(os_.system.Started().empty());
        EXPECT_TRUE(os_.system.ShellStarted().empty());
    }
}

// The editor's long run time would show as sleep if RegistryCheck waited for it; it must not.
TEST_F(RegistryCheckTest, YesStartsTheRegistryEditorThroughTheShellWithoutWaiting) {
    Ini("[Last]\r\nDay=7\r\nMonth=1\r\n");
    settings_.Write("Content", "Checkday", "6");
    // A folder with a blank: the file stays one parameter.
    os_.files.AddFile("C:\\My Tools\\Tolvane\\Backupkey.reg", "REGEDIT4\r\n\r\n");
    // RegistryCheck reads syc.ini from the program folder it is given, so the matching syc.ini has
    // to be in the folder with the blank.
    os_.files.AddFile("C:\\My Tools\\Tolvane\\syc.ini", "[Last]\r\nDay=7\r\nMonth=1\r\n");
    fakes::ProgramBehaviour editor;
    editor.runMs = 60000;  // the editor waits for the user's confirmation
    os_.system.RegisterProgram(
        "\"C:\\Windows\\regedit.exe\" \"C:\\My Tools\\Tolvane\\Backupkey.reg\"", editor);
    ui_.Answer(platform::kIdYes, kOffer);
    RegistryCheck(services_, settings_, "C:\\My Tools\\Tolvane");
    // Through the shell, which lets Windows ask for the editor's elevation; a plain
    // start would be refused for it.
    EXPECT_TRUE(os_.system.Started().empty());
    ASSERT_EQ(os_.system.ShellStarted().size(), 1u);
    EXPECT_EQ(os_.system.ShellStarted()[0].file, "C:\\Windows\\regedit.exe");
    // The path is quoted as one parameter, so the blank in "My Tools" does not split it.
    EXPECT_EQ(os_.system.ShellStarted()[0].parameters, "\"C:\\My Tools\\Tolvane\\Backupkey.reg\"");
    // 1 is the show style RegistryCheck passes to ShellExecuteEx.
    EXPECT_EQ(os_.system.ShellStarted()[0].showStyle, 1);
    // Zero sleep confirms the start is not waited on, although the editor runs for a minute.
    EXPECT_EQ(os_.system.SleptMs(), 0u);  // not waited for
    // Only the offer box is shown; a successful start adds no message.
    EXPECT_EQ(ui_.Shown().size(), 1u);    // the offer only
}

// Each case uses its own FakeOs, so a scripted start failure cannot carry over into the next case.
TEST_F(RegistryCheckTest, AnEditorThatDoesNotStartIsReported) {
    struct Case {
        const char* name;
        long error;          // 0: the editor is not there at all
        const char* reason;  // nullptr: nothing to say
    };
    const Case cases[] = {
        {"no registry editor", 0, "the file was not found"},
        {"refused", platform::kErrorAccessDenied, "access is denied"},
        {"the user declined the elevation", 1223, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs os;
        os.files.AddFile("C:\\Tolvane\\Backupkey.reg", "REGEDIT4\r\n\r\n");
        os.files.AddFile("C:\\Tolvane\\syc.ini", "[Last]\r\nDay=7\r\nMonth=1\r\n");
        SettingsStore settings(os.registry);
        settings.Write("Content", "Checkday", "6");
        // With error 0 nothing is registered, so the shell start fails for a missing program and
        // the reason text reads "the file was not found".
        if (c.error != 0) {
            os.system.RegisterProgram("\"C:\\Windows\\regedit.exe\" \"C:\\Tolvane\\Backupkey.reg\"",
                                      {});
            // The next shell start fails with the given error, even though the program is
            // registered.
            os.system.FailNextShellStart(c.error);
        }
        fakes::ScriptedUi ui;
        winservices::Services services(os.platform(), ui, winservices::Program::Backup);
        services.ReadWindowsDir();
        ui.Answer(platform::kIdYes, kOffer);
        // The expected text is the fixed sentence, the export path, the reason text and a closing
        // full stop; a case without a reason expects no second box.
        const std::string message =
            c.reason ? std::string(
                           "The registry editor could not be started to restore the "
                           "settings from C:\\Tolvane\\Backupkey.reg: ") +
                           c.reason + "."
                     : "";
        // The error box is scripted by its exact text, so any change to the wording breaks the
        // test.
        if (c.reason) ui.Answer(platform::kIdOk, message);
        RegistryCheck(services, settings, "C:\\Tolvane");
        // None of the three cases may record a shell start.
        EXPECT_TRUE(os.system.ShellStarted().empty());
        // A declined elevation shows only the offer; the other failures add the error box.
        ASSERT_EQ(ui.Shown().size(), c.reason ? 2u : 1u);
        if (!c.reason) continue;
        EXPECT_EQ(ui.Shown()[1].text, message);
        EXPECT_EQ(ui.Shown()[1].style, platform::kMbOk | platform::kMbIconExclamation);
        EXPECT_EQ(ui.Shown()[1].title, "Tolvane");
    }
}

// The fixture never creates Backupkey.reg, so a Yes leads to the missing-file message instead of a
// start.
TEST_F(RegistryCheckTest, YesWithoutAnExportSaysTheFileIsMissing) {
    Ini("[Last]\r\nDay=7\r\nMonth=1\r\n");
    settings_.Write("Content", "Checkday", "6");
    ui_.Answer(platform::kIdYes, kOffer);
    ui_.Answer(
        platform::kIdOk,
        "The file containing the registry information is missing, C:\\Tolvane\\Backupkey.reg");
    RegistryCheck(services_, settings_, "C:\\Tolvane");
    ASSERT_EQ(ui_.Shown().size(), 2u);
    // The missing-file box uses the information icon, while the start failure uses the exclamation
    // icon.
    EXPECT_EQ(ui_.Shown()[1].style, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(ui_.Shown()[1].title, "Tolvane");
    EXPECT_TRUE(os_.system.ShellStarted().empty());
}

// --- Backupkey.reg ---

TEST_F(SettingsStoreTest, SnapshotWritesTheWholeKeyAsRegedit4Text) {
    // A value name with backslashes and a value with quotes and a backslash exercise the escaping
    // of both names and values.
    settings_.Write("Settings", "Hours", "6");
    settings_.Write("Settings", "LastDir", "C:\\My \"Docs\"");
    settings_.Write("NoBackup", "C:\\Docs\\a.txt", "1");
    settings_.Write("Content", "Checkday", "7");
    // The application key has no values of its own, so its block is only the header and a blank
    // line.
    ASSERT_TRUE(SettingsSnapshot(os_.files, settings_, "C:\\Tolvane"));
    // Sections in the registry's own (alphabetical) order, values in theirs.
    EXPECT_EQ(os_.files.Content("C:\\Tolvane\\Backupkey.reg"),
              "REGEDIT4\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Tolvane]\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Tolvane\\Content]\r\n"
              "\"Checkday\"=\"7\"\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Tolvane\\NoBackup]\r\n"
              "\"C:\\\\Docs\\\\a.txt\"=\"1\"\r\n"
              "\r\n"
              "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Tolvane\\Settings]\r\n"
              "\"Hours\"=\"6\"\r\n"
              "\"LastDir\"=\"C:\\\\My \\\"Docs\\\"\"\r\n"
              "\r\n");
    // ReplaceFile's temporary file must be gone after a successful snapshot.
    EXPECT_FALSE(os_.files.Exists("C:\\Tolvane\\Backupkey.reg.tmp"));
    // The recursive walk must also leave no key open.
    EXPECT_EQ(os_.registry.OpenKeyCount(), 0);
}

// Each way of failing must leave the previous Backupkey.reg byte for byte as it was.
TEST_F(SettingsStoreTest, SnapshotThatCannotBeMadeKeepsThePreviousExport) {
    const std::string path = "C:\\Tolvane\\Backupkey.reg";
    const std::string previous = "REGEDIT4\r\n\r\n[previous]\r\n\r\n";
    os_.files.AddFile(path, previous);

    // No settings key at all.
    EXPECT_FALSE(SettingsSnapshot(os_.files, settings_, "C:\\Tolvane"));
    EXPECT_EQ(os_.files.Content(path), previous);

    // The new text cannot be written.
    settings_.Write("Settings", "Hours", "6");
    // Now the export succeeds, but every write on drive C: fails with a full disk.
    os_.files.FailWrites("C:", platform::kErrorDiskFull);
    EXPECT_FALSE(SettingsSnapshot(os_.files, settings_, "C:\\Tolvane"));
    EXPECT_EQ(os_.files.Content(path), previous);
    // The failed write leaves no temporary file behind either.
    EXPECT_FALSE(os_.files.Exists(path + ".tmp"));
}

}  // namespace
}  // namespace tolvane
