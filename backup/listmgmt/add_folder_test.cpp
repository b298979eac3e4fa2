// "Select folder to backup": the picker, the "Folders" slots, the sub-folder walk and
// the add of the folder's files, ending in "Update now".
#include "backup/listmgmt/add_folder.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/fixtures/engine_test_world.h"
#include "backup/list/folder_slots.h"

namespace tolvane {
namespace {

using platform::kIdNo;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kListFile;
using testing::kMonday;

class AddFolderTest : public ::testing::Test {
protected:
    Form6& picker() { return w.form().listCommands().picker(); }
    void Open() { w.form().Command6.PerformClick(); }
    void PressBackup() { picker().Command1[1].PerformClick(); }
    std::vector<std::string> Slots() {
        std::vector<std::string> slots;
        for (int n = 1; n <= setting::kFolderSlots; ++n) {
            const std::string folder = w.Setting("Folders", std::to_string(n));
            if (!folder.empty()) slots.push_back(std::to_string(n) + "=" + folder);
        }
        return slots;
    }
    EngineWorld w;
};

TEST_F(AddFolderTest, ThePickerTakesTheListsPlaceBesideTheMainWindowAndCancelPutsItBack) {
    w.os.files.AddFile("C:\\Docs\\a.txt", "a", kMonday);
    w.Put("Settings", "LastDir", "C:\\Docs");
    w.Start({"C:\\Docs\\a.txt"});
    Form1& f = w.form();
    f.Label2.SetCaption("before");
    Open();

    EXPECT_TRUE(picker().IsVisible());
    EXPECT_EQ(picker().Caption, "Select a folder to backup");
    EXPECT_EQ(picker().Top(), f.Top());
    EXPECT_EQ(picker().Left(), f.Left() + (f.Width - picker().Width) / 2);
    ASSERT_FALSE(w.ui.TopMostCalls().empty());
    EXPECT_EQ(w.ui.TopMostCalls().back(), std::make_pair(picker().Handle(), true));
    EXPECT_FALSE(f.Command6.Enabled());
    EXPECT_FALSE(f.List1.Visible());
    EXPECT_FALSE(f.Label5.Visible());
    EXPECT_TRUE(f.Label6.Visible());
    EXPECT_EQ(f.Label6.Caption(), kPickerAdvice);
    EXPECT_EQ(f.Label6.Left(), f.List1.Left());
    EXPECT_EQ(f.Label6.Width(), f.List1.Width());
    EXPECT_EQ(f.Label2.Caption(), "");
    // Opened at "LastDir", on its drive.
    EXPECT_EQ(picker().Drive1.Drive(), "c: [System]");
    EXPECT_EQ(picker().Dir1.Path(), "C:\\Docs");
    EXPECT_EQ(picker().Label1.Caption(), "C:\\Docs");

    // Moved away, it comes back level with the main window when activated.
    picker().MoveTo(100, 200);
    w.ui.Activate(f);
    w.ui.Activate(picker());
    EXPECT_EQ(picker().Top(), f.Top());
    EXPECT_EQ(picker().Left(), 100);

    picker().Command1[0].PerformClick();
    EXPECT_FALSE(picker().IsVisible());
    EXPECT_EQ(w.ui.TopMostCalls().back(), std::make_pair(picker().Handle(), false));
    EXPECT_TRUE(f.Command6.Enabled());
    EXPECT_TRUE(f.List1.Visible());
    EXPECT_TRUE(f.Label5.Visible());
    EXPECT_FALSE(f.Label6.Visible());
    EXPECT_TRUE(Slots().empty());
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\Docs\\a.txt"}));
    EXPECT_TRUE(w.ui.Messages().empty());
}

TEST_F(AddFolderTest, AFolderWithoutSubFoldersAddsItsFilesAndRunsUpdateNow) {
    w.os.files.AddFile("C:\\listed.txt", "l", kMonday);
    w.os.files.AddFile("C:\\Work\\B.txt", "b", kMonday);
    w.os.files.AddFile("C:\\Work\\a.TXT", "a", kMonday);
    w.os.files.AddFile("C:\\Work\\h.sys", "h", kMonday, platform::kAttrHidden);
    w.os.files.AddFile("C:\\Work\\Sub\\deep.txt", "d", kMonday);
    w.Start({"C:\\listed.txt"});
    w.Put("Settings", "Backup", "1");
    Open();
    picker().Drive1.SetDrive("c");
    picker().Dir1.SetPath("C:\\Work");  // as the user opens it
    EXPECT_EQ(picker().Label1.Caption(), "C:\\Work");

    // The files are listed and copied before the run starts.
    bool listedBeforeRun = false;
    w.ui.ExpectMessage("Backup all files in C:\\Work?", kIdYes);
    w.ui.OnDoEvents = [&] {
        if (w.ui.Hourglass() && !listedBeforeRun)
            listedBeforeRun = w.Row("C:\\Work\\h.sys") >= 0 &&
                              w.os.files.Exists(EngineWorld::Mirror("C:\\Work\\h.sys"));
    };
    w.ui.ExpectMessage("Backup complete");
    PressBackup();
    w.ui.OnDoEvents = nullptr;

    EXPECT_TRUE(listedBeforeRun);
    EXPECT_EQ(w.ui.Messages()[0].style, platform::kMbYesNo);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\Work"}));
    EXPECT_EQ(w.os.files.Content(kListFile),
              "C:\\listed.txt\r\nc:\\work\\a.txt\r\nc:\\work\\b.txt\r\nc:\\work\\h.sys\r\n");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\listed.txt", "C:\\Work\\a.TXT",
                                                  "C:\\Work\\B.txt", "C:\\Work\\h.sys"}));
    for (int row = 0; row < w.form().List1.ListCount(); ++row)
        EXPECT_TRUE(w.form().List1.Checked(row)) << row;
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Work\\a.TXT")), "a");
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Work\\Sub\\deep.txt")));
    EXPECT_EQ(w.form().Label2.Caption(), "Last backup was 1/15/2024 9:30:00 AM");

    EXPECT_FALSE(picker().IsVisible());
    EXPECT_TRUE(w.form().List1.Visible());
    EXPECT_TRUE(w.form().Command6.Enabled());
    EXPECT_EQ(w.Setting("Settings", "LastDir"), "C:\\Work");
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:00 AM");
    EXPECT_TRUE(w.form().Timer1.Enabled());
}

TEST_F(AddFolderTest, SubFoldersAreStoredParentFirstAndTheirFilesComeWithTheRun) {
    for (const char* file : {"C:\\Top\\t.txt", "C:\\Top\\B\\b.txt", "C:\\Top\\B\\B1\\x.txt",
                             "C:\\Top\\a\\y.txt", "C:\\Top\\B\\B1\\Deep\\z.txt"})
        w.os.files.AddFile(file, "x", kMonday);
    w.os.files.AddFolder("C:\\Top\\Empty");
    // Slot 2 was emptied by a delete; "C:\Top\b" is watched already, after the gap.
    w.Put("Folders", "1", "C:\\Else");
    w.Put("Folders", "2", "");
    w.Put("Folders", "3", "c:\\top\\b");
    w.os.files.AddFolder("C:\\Else");
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Top");
    picker().Check1.SetValue(1);
    w.ui.ExpectMessage("Backup all files and sub folders in C:\\Top?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    PressBackup();

    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\Else", "2=C:\\Top", "3=c:\\top\\b",
                                                 "4=C:\\Top\\a", "5=C:\\Top\\B\\B1",
                                                 "6=C:\\Top\\B\\B1\\Deep", "7=C:\\Top\\Empty"}));
    for (const char* file : {"C:\\Top\\t.txt", "c:\\top\\b\\b.txt", "C:\\Top\\B\\B1\\x.txt",
                             "C:\\Top\\a\\y.txt", "C:\\Top\\B\\B1\\Deep\\z.txt"}) {
        EXPECT_NE(w.Row(file), -1) << file;
        EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror(file))) << file;
    }
    EXPECT_EQ(picker().Check1.Value(), 0);
}

TEST_F(AddFolderTest, AnsweringNoKeepsThePickerOpenAndChangesNothing) {
    w.os.files.AddFile("C:\\Work\\a.txt", "a", kMonday);
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Work");
    picker().Check1.SetValue(1);
    w.ui.ExpectMessage("Backup all files and sub folders in C:\\Work?", kIdNo);
    PressBackup();
    EXPECT_TRUE(picker().IsVisible());
    EXPECT_EQ(picker().Check1.Value(), 1);
    EXPECT_FALSE(w.form().Command6.Enabled());
    EXPECT_TRUE(Slots().empty());
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{kNoFilesToList}));
    EXPECT_FALSE(w.os.files.Exists(kListFile));
}

TEST_F(AddFolderTest, AFolderAddedAgainTakesNoSlotButBringsItsNewFiles) {
    w.os.files.AddFile("C:\\Work\\a.txt", "a", kMonday);
    w.os.files.AddFile("C:\\Work\\new.txt", "n", kMonday);
    w.Put("Folders", "1", "C:\\WORK");
    w.Start({"C:\\work\\A.TXT"});
    Open();
    picker().Dir1.SetPath("C:\\Work");
    // Only the new file is added before the run; the listed one (another case) is not.
    std::vector<std::string> appended;
    w.ui.ExpectMessage("Backup all files in C:\\Work?", kIdYes);
    w.ui.OnDoEvents = [&] {
        if (w.ui.Hourglass() && appended.empty()) appended.push_back(w.os.files.Content(kListFile));
    };
    w.ui.ExpectMessage("Backup complete");
    PressBackup();
    w.ui.OnDoEvents = nullptr;
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0], "C:\\work\\A.TXT\r\nc:\\work\\new.txt\r\n");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\WORK"}));
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\work\\A.TXT", "C:\\Work\\new.txt"}));
}

TEST_F(AddFolderTest, ADrivesRootIsStoredAsTheLetterAndColon) {
    w.os.files.AddFile("C:\\root.txt", "r", kMonday);
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Tolvane");
    picker().Dir1.SetPath("c:\\");  // the user goes up to the root
    EXPECT_EQ(picker().Label1.Caption(), "c:\\");
    w.ui.ExpectMessage("Backup all files in c:\\?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    PressBackup();
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=c:"}));
    EXPECT_EQ(w.Setting("Settings", "LastDir"), "c:");
    EXPECT_NE(w.Row("c:\\root.txt"), -1);
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\root.txt")));
}

TEST_F(AddFolderTest, ThePickerOpensAtLastDirEachTimeAndFallsBackWhenItIsGone) {
    w.os.files.AddFolder("C:\\One");
    w.os.files.AddFolder("C:\\Two");
    w.os.files.AddDrive('D', {platform::kDriveFixed, "NTFS", "Data"});
    w.os.files.AddFolder("D:\\Three");
    w.Put("Settings", "LastDir", "C:\\Gone");
    w.Start({});
    Open();
    EXPECT_EQ(picker().Label1.Caption(), "c:") << "the program folder's drive";
    EXPECT_EQ(picker().Dir1.Path(), "c:\\");
    ASSERT_EQ(picker().Drive1.ListCount(), 2);
    EXPECT_EQ(picker().Drive1.List(1), "d: [Data]");
    picker().Command1[0].PerformClick();

    // A file added in between moves "LastDir"; the picker follows, drive and all.
    w.Put("Settings", "LastDir", "D:\\Three");
    Open();
    EXPECT_EQ(picker().Drive1.Drive(), "d: [Data]");
    EXPECT_EQ(picker().Dir1.Path(), "D:\\Three");
    EXPECT_EQ(picker().Label1.Caption(), "D:\\Three");
    picker().Drive1.UserChoose(0);
    EXPECT_EQ(picker().Dir1.Path(), "c:\\");
    EXPECT_EQ(picker().Label1.Caption(), "c:\\");
}

TEST_F(AddFolderTest, FilesOnlyInSubFoldersAreStillAddedToAnEmptyList) {
    w.os.files.AddFile("C:\\Top\\Sub\\only.txt", "o", kMonday);
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Top");
    picker().Check1.SetValue(1);
    w.ui.ExpectMessage("Backup all files and sub folders in C:\\Top?", kIdYes);
    w.ui.ExpectMessage("Backup complete");  // not " No files to backup."
    PressBackup();
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\Top\\Sub\\only.txt"}));
    EXPECT_EQ(w.os.files.Content(kListFile), "C:\\Top\\Sub\\only.txt\r\n");
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Top\\Sub\\only.txt")), "o");
    // Rows to restore now, where there were none.
    EXPECT_TRUE(w.form().Command5.Enabled());
    EXPECT_TRUE(w.form().Command1[2].Enabled());
}

TEST_F(AddFolderTest, ThePickersButtonsWaitWhileTheWalkRuns) {
    w.os.files.AddFile("C:\\Top\\t.txt", "t", kMonday);
    for (int i = 0; i < 3; ++i)
        w.os.files.AddFile("C:\\Top\\S" + std::to_string(i) + "\\f.txt", "f", kMonday);
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Top");
    picker().Check1.SetValue(1);
    int presses = 0;
    w.ui.OnDoEvents = [&] {
        if (!picker().IsVisible() || presses > 3) return;
        ++presses;
        picker().Command1[1].PerformClick();  // impatient clicks: no second question
        picker().Command1[0].PerformClick();
    };
    w.ui.ExpectMessage("Backup all files and sub folders in C:\\Top?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    PressBackup();
    w.ui.OnDoEvents = nullptr;
    EXPECT_GT(presses, 0);
    EXPECT_EQ(Slots().size(), 4u);
    EXPECT_NE(w.Row("C:\\Top\\S2\\f.txt"), -1);
}

// Links back up (and across) in the tree: whether or not the system marks them as
// reparse points, the walk ends, stores each real folder once, and a later add is
// still stored. On ReFS, where folders share their 64-bit index, no two are taken for one.
TEST_F(AddFolderTest, TheWalkEntersEachFolderOnceWhateverLinksLeadBackUp) {
    const struct {
        const char* what;
        bool marked;
        const char* fileSystem;
    } cases[] = {
        {"marked links", true, "NTFS"},
        {"unmarked links", false, "NTFS"},
        {"unmarked links on ReFS", false, "ReFS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool marked = c.marked;
        EngineWorld world;
        world.os.files.SetFileSystem('C', c.fileSystem);
        for (const char* file : {"C:\\Top\\t.txt", "C:\\Top\\A\\a.txt",
                                 "C:\\Top\\A\\Deep\\d.txt", "C:\\Top\\B\\b.txt",
                                 "C:\\Other\\o.txt"})
            world.os.files.AddFile(file, "x", kMonday);
        world.os.files.AddFolderLink("C:\\Top\\A\\Deep\\Up", "C:\\Top", marked);
        world.os.files.AddFolderLink("C:\\Top\\Alias", "C:\\Top\\A", marked);
        world.Start({});
        // A walk that goes round the links never ends: it is cut off, and fails.
        int events = 0;
        world.ui.OnDoEvents = [&] {
            if (++events > 20000) throw std::runtime_error("the folder walk does not end");
        };
        Form6& form6 = world.form().listCommands().picker();
        auto add = [&](const char* folder, bool subFolders, const std::string& question) {
            world.form().Command6.PerformClick();
            form6.Dir1.SetPath(folder);
            form6.Check1.SetValue(subFolders ? 1 : 0);
            world.ui.ExpectMessage(question, kIdYes);
            world.ui.ExpectMessage("Backup complete");
            form6.Command1[1].PerformClick();
        };
        add("C:\\Top", true, "Backup all files and sub folders in C:\\Top?");
        add("C:\\Other", false, "Backup all files in C:\\Other?");

        std::vector<std::string> slots;
        for (int n = 1; n <= setting::kFolderSlots; ++n)
            if (!world.Setting("Folders", std::to_string(n)).empty())
                slots.push_back(world.Setting("Folders", std::to_string(n)));
        EXPECT_EQ(slots, (std::vector<std::string>{"C:\\Top", "C:\\Top\\A",
                                                   "C:\\Top\\A\\Deep", "C:\\Top\\B",
                                                   "C:\\Other"}));
        EXPECT_EQ(world.os.files.Content(kListFile),
                  "c:\\top\\t.txt\r\nC:\\Top\\A\\a.txt\r\nC:\\Top\\A\\Deep\\d.txt\r\n"
                  "C:\\Top\\B\\b.txt\r\nc:\\other\\o.txt\r\n");
        EXPECT_TRUE(world.os.files.Exists(EngineWorld::Mirror("C:\\Top\\A\\Deep\\d.txt")));
        EXPECT_TRUE(world.os.files.Exists(EngineWorld::Mirror("C:\\Other\\o.txt")));
    }
}

// "Exit" while the walk runs: the walk stops before its next folder and says so.
TEST_F(AddFolderTest, AStopAskedForDuringTheWalkEndsIt) {
    for (const char* sub : {"A", "B", "C"})
        w.os.files.AddFile(std::string("C:\\Top\\") + sub + "\\f.txt", "f", kMonday);
    w.os.files.AddFile("C:\\Top\\t.txt", "t", kMonday);
    w.Start({});
    bool exiting = false;
    Form6& form6 = picker();
    Open();
    w.ui.OnDoEvents = [&] {
        if (w.Setting("Folders", "2") == "C:\\Top\\A") exiting = true;
    };
    EXPECT_FALSE(form6.StoreSubFolders("C:\\Top", [&] { return exiting; }));
    w.ui.OnDoEvents = nullptr;
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\Top", "2=C:\\Top\\A"}));
    // Walked to the end when nothing stops it.
    EXPECT_TRUE(form6.StoreSubFolders("C:\\Top", [] { return false; }));
    EXPECT_EQ(Slots().size(), 4u);
}

// A name the ANSI code page cannot hold is not stored by the add (it would be "??"), and
// the run that ends the add lists it as not backed up.
TEST_F(AddFolderTest, ANameTheCodePageCannotHoldIsToldNotStored) {
    w.os.files.AddFile("C:\\Docs\\a.txt", "a", kMonday);
    w.os.files.AddFileNamedOutsideCodePage("C:\\Docs", "??.txt", "lost");
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Docs");
    w.ui.ExpectMessage("Backup all files in C:\\Docs?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    PressBackup();
    EXPECT_EQ(w.os.files.Content(kListFile), "c:\\docs\\a.txt\r\n");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\Docs\\a.txt"}));
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{kUnableHeading, "C:\\Docs\\??.txt",
                                                      kUnwritableNameReason, ""}));
    EXPECT_TRUE(w.form2().IsVisible());
}

TEST(FolderSlotsTest, AFolderTakesTheFirstEmptySlotUnlessAnySlotHoldsIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> slots;
        const char* folder;
        bool stored;
        int slot;  // where the folder is afterwards
    } cases[] = {
        {"none yet", {}, "C:\\A", true, 1},
        {"slot 2 of 5 emptied",
         {{1, "C:\\1"}, {2, ""}, {3, "C:\\3"}, {4, "C:\\4"}, {5, "C:\\5"}},
         "C:\\New",
         true,
         2},
        {"held in another case", {{1, "C:\\1"}, {2, "c:\\new"}}, "C:\\NEW", true, 2},
        {"held after a gap", {{1, "C:\\1"}, {2, ""}, {4, "C:\\New"}}, "C:\\New", true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs os;
        ui::headless::HeadlessToolkit ui{os.platform()};
        SettingsStore settings(os.registry);
        for (const auto& [slot, folder] : c.slots)
            settings.Write("Folders", std::to_string(slot), folder);
        EXPECT_EQ(AddFolderEntry(settings, ui, c.folder), c.stored);
        int holding = 0, count = 0;
        for (int n = 1; n <= setting::kFolderSlots; ++n) {
            if (!SamePath(settings.Read("Folders", std::to_string(n)), c.folder)) continue;
            holding = n;
            ++count;
        }
        EXPECT_EQ(holding, c.slot);
        EXPECT_EQ(count, 1);
    }

    // All 300 slots hold other folders: nothing is stored, nothing said.
    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    SettingsStore settings(os.registry);
    for (int n = 1; n <= setting::kFolderSlots; ++n)
        settings.Write("Folders", std::to_string(n), "C:\\F" + std::to_string(n));
    EXPECT_FALSE(AddFolderEntry(settings, ui, "C:\\One more"));
    EXPECT_EQ(settings.Read("Folders", "301"), "");
    EXPECT_EQ(settings.Read("Folders", "300"), "C:\\F300");
}

}  // namespace
}  // namespace tolvane
