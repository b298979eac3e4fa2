// "Select folder to backup": the picker, the "Folders" slots (a folder alone or a whole
// tree) and the add of the folder's files, ending in "Update now".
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
using testing::kTuesday;

// Fixture giving each test a fresh EngineWorld `w`. The helpers reach the picker through the main
// form's list commands, so they work only after `w.Start` has built the form.
class AddFolderTest : public ::testing::Test {
protected:
    Form6& picker() { return w.form().listCommands().picker(); }
    // Command6 is the main window's "Select folder to backup" button. On a first open, the
    // picker's OnLoad fills the drive list and goes to "LastDir"; on a later open, Form6::Open
    // calls GoToLastDir itself.
    void Open() { w.form().Command6.PerformClick(); }
    // In Form6's constructor, Command1[1] is captioned "Backup" and Command1[0] "Cancel".
    void PressBackup() { picker().Command1[1].PerformClick(); }
    // Keeps only the non-empty "Folders" slots, as "n=folder", so an emptied slot drops out of the
    // comparison. For example, 1="C:\Else" and 2="" give {"1=C:\Else"}.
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
    // Given a caption so the later check shows that opening the picker clears it.
    f.Label2.SetCaption("before");
    Open();

    EXPECT_TRUE(picker().IsVisible());
    EXPECT_EQ(picker().Caption, "Select a folder to backup");
    EXPECT_EQ(picker().Top(), f.Top());
    // Form6::Open centres the picker on the main window: Left + (Width - picker Width) / 2. It
    // clamps a negative result to 0, which this layout does not reach.
    EXPECT_EQ(picker().Left(), f.Left() + (f.Width - picker().Width) / 2);
    // Asserted first so that an empty list of calls stops the test instead of reading `.back()` of
    // nothing.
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
    // Activating the main window first makes the picker's activation a real change, which fires
    // OnActivate.
    w.ui.Activate(f);
    w.ui.Activate(picker());
    EXPECT_EQ(picker().Top(), f.Top());
    EXPECT_EQ(picker().Left(), 100);

    // "Cancel" must undo the whole opening: window hidden, topmost flag off, list back, no slot
    // stored, no row changed, no message shown.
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
    // A hidden file must still be added, as the header promises for hidden and system files.
    w.os.files.AddFile("C:\\Work\\h.sys", "h", kMonday, platform::kAttrHidden);
    // Check1 is left unticked, so this sub folder's file must be neither listed nor copied.
    w.os.files.AddFile("C:\\Work\\Sub\\deep.txt", "d", kMonday);
    w.Start({"C:\\listed.txt"});
    w.Put("Settings", "Backup", "1");
    Open();
    picker().Drive1.SetDrive("c");
    // SetPath fires Dir1.Change, which copies the path into Label1. Folder() later reads that
    // caption.
    picker().Dir1.SetPath("C:\\Work");  // as the user opens it
    EXPECT_EQ(picker().Label1.Caption(), "C:\\Work");

    // The files are listed and copied before the run starts.
    bool listedBeforeRun = false;
    w.ui.ExpectMessage("Backup all files in C:\\Work?", kIdYes);
    // Runs on every message pump. Once the hourglass shows, it records whether the hidden file
    // already has a row and a mirror copy, which proves the add comes before the run.
    w.ui.OnDoEvents = [&] {
        if (w.ui.Hourglass() && !listedBeforeRun)
            listedBeforeRun = w.Row("C:\\Work\\h.sys") >= 0 &&
                              w.os.files.Exists(EngineWorld::Mirror("C:\\Work\\h.sys"));
    };
    // Expected messages are queued in order: the question answered Yes, then the run's closing
    // message.
    w.ui.ExpectMessage("Backup complete");
    PressBackup();
    w.ui.OnDoEvents = nullptr;

    EXPECT_TRUE(listedBeforeRun);
    EXPECT_EQ(w.ui.Messages()[0].style, platform::kMbYesNo);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\Work"}));
    // Rows appended by the add are written to the list file in lower case, while the rows keep the
    // disk's case. The new files are ordered without regard to case: a.TXT, then B.txt, then
    // h.sys.
    EXPECT_EQ(w.os.files.Content(kListFile),
              "C:\\listed.txt\r\nc:\\work\\a.txt\r\nc:\\work\\b.txt\r\nc:\\work\\h.sys\r\n");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\listed.txt", "C:\\Work\\a.TXT",
                                                  "C:\\Work\\B.txt", "C:\\Work\\h.sys"}));
    for (int row = 0; row < w.form().List1.ListCount(); ++row)
        EXPECT_TRUE(w.form().List1.Checked(row)) << row;
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Work\\a.TXT")), "a");
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Work\\Sub\\deep.txt")));
    // The time comes from the test world's clock, and the same value is stored as "LastTime".
    EXPECT_EQ(w.form().Label2.Caption(), "Last backup was 1/15/2024 9:30:00 AM");

    EXPECT_FALSE(picker().IsVisible());
    EXPECT_TRUE(w.form().List1.Visible());
    EXPECT_TRUE(w.form().Command6.Enabled());
    // "LastDir" becomes the added folder, so the picker reopens there next time.
    EXPECT_EQ(w.Setting("Settings", "LastDir"), "C:\\Work");
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:00 AM");
    EXPECT_TRUE(w.form().Timer1.Enabled());
}

// 20 folders of 20 sub folders under the chosen one, a file in each of the 421 folders:
// one slot holds the whole tree (a slot an older version filled with a folder inside it
// is freed), every file is listed and copied, and a file that comes later, in a new sub
// folder deep down, comes with the next "Update now".
TEST_F(AddFolderTest, AFolderWithSubFoldersIsWatchedWholeFromOneSlotHoweverManyFoldersItHolds) {
    std::vector<std::string> files = {"C:\\Top\\root.txt"};
    for (int i = 0; i < 20; ++i) {
        const std::string folder = "C:\\Top\\F" + std::to_string(i);
        files.push_back(folder + "\\f.txt");
        for (int j = 0; j < 20; ++j)
            files.push_back(folder + "\\S" + std::to_string(j) + "\\s.txt");
    }
    for (const auto& file : files) w.os.files.AddFile(file, file, kMonday);
    // Slot 2 was emptied by a delete.
    w.Put("Folders", "1", "C:\\Else");
    w.Put("Folders", "2", "");
    w.Put("Folders", "3", "c:\\top\\f3");
    w.os.files.AddFolder("C:\\Else");
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Top");
    // Ticking the box asks for the whole tree and changes the question's wording.
    picker().Check1.SetValue(1);
    w.ui.ExpectMessage("Backup all files and sub folders in C:\\Top?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    PressBackup();

    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\Else", "2=C:\\Top\\*"}));
    // 421 = root.txt + 20 F*\f.txt + 20 × 20 S*\s.txt.
    EXPECT_EQ(w.form().List1.ListCount(), 421);
    for (const auto& file : files) {
        EXPECT_NE(w.Row(file), -1) << file;
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(file)), file);
    }
    EXPECT_TRUE(w.Failures().empty());
    EXPECT_FALSE(w.form2().IsVisible());
    // After an add that went through, the box is reset; answering No leaves it ticked (see the No
    // test below).
    EXPECT_EQ(picker().Check1.Value(), 0);

    // One file sits two new folder levels below S19, so it can only come from a fresh walk of the
    // stored tree.
    const std::vector<std::string> later = {"C:\\Top\\F19\\S19\\New\\Deeper\\n.txt",
                                            "C:\\Top\\F0\\g.txt"};
    for (const auto& file : later) w.os.files.AddFile(file, file, kTuesday);
    w.ui.ExpectMessage("Backup complete");
    // Command1[2] on the main window is "Update now". It is expected to list and copy both later
    // files: 421 + 2 = 423 rows.
    w.form().Command1[2].PerformClick();
    EXPECT_EQ(w.form().List1.ListCount(), 423);
    for (const auto& file : later) {
        EXPECT_NE(w.Row(file), -1) << file;
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(file)), file);
    }
}

// Every slot holds another folder: nothing is stored, the folder's own files still come,
// and the run's failure window and its log say which folder is not watched and why.
TEST_F(AddFolderTest, WhenEverySlotIsTakenTheRunTellsWhichFolderIsNotWatchedAndWhy) {
    struct Case {
        bool subFolders;
        const char* question;
        const char* reason;
    } cases[] = {{true, "Backup all files and sub folders in C:\\Top?", kNoSlotForTree},
                 {false, "Backup all files in C:\\Top?", kNoSlotForFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        // A fresh world for each case, so slots and failures from one case never reach the next.
        EngineWorld world;
        for (int n = 1; n <= setting::kFolderSlots; ++n) {
            world.os.files.AddFolder("C:\\F" + std::to_string(n));
            world.Put("Folders", std::to_string(n), "C:\\F" + std::to_string(n));
        }
        world.os.files.AddFile("C:\\Top\\t.txt", "t", kMonday);
        world.os.files.AddFile("C:\\Top\\Sub\\s.txt", "s", kMonday);
        world.Start({});
        Form6& form6 = world.form().listCommands().picker();
        world.form().Command6.PerformClick();
        form6.Dir1.SetPath("C:\\Top");
        form6.Check1.SetValue(c.subFolders ? 1 : 0);
        world.ui.ExpectMessage(c.question, kIdYes);
        world.ui.ExpectMessage("Backup complete");
        form6.Command1[1].PerformClick();

        // The failure window's lines are the heading, the unwatched folder, the reason, and a
        // closing empty line.
        EXPECT_EQ(world.Failures(),
                  (std::vector<std::string>{kUnableHeading, "C:\\Top", c.reason, ""}));
        EXPECT_TRUE(world.form2().IsVisible());
        const std::string log = world.os.files.Content("C:\\Tolvane\\Tolvane.log");
        EXPECT_NE(log.find("C:\\Top"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
        // The folder's own file is still added, but its sub folder's file is not, even when the
        // tree was asked for: an unstored tree is not walked.
        EXPECT_NE(world.Row("C:\\Top\\t.txt"), -1);
        EXPECT_EQ(world.Row("C:\\Top\\Sub\\s.txt"), -1);
        // The full slots stay as they were, and nothing spills past the last slot.
        EXPECT_EQ(world.Setting("Folders", "300"), "C:\\F300");
        EXPECT_EQ(world.Setting("Folders", "301"), "");

        // Told once: the next run has nothing to say.
        world.form2().Command1.PerformClick();
        world.ui.ExpectMessage("Backup complete");
        world.form().Command1[2].PerformClick();
        EXPECT_TRUE(world.Failures().empty());
    }
}

// Answering No must leave everything as it was before Backup was pressed. The list shows only its
// placeholder row, and the list file is never written.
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
    // The stored slot and the listed row differ from the picked folder and file only in case.
    w.Put("Folders", "1", "C:\\WORK");
    w.Start({"C:\\work\\A.TXT"});
    Open();
    picker().Dir1.SetPath("C:\\Work");
    // Only the new file is added before the run; the listed one (another case) is not.
    std::vector<std::string> appended;
    w.ui.ExpectMessage("Backup all files in C:\\Work?", kIdYes);
    w.ui.OnDoEvents = [&] {
        // Captures the list file once, when the hourglass first shows, so it reflects the add and
        // not the run.
        if (w.ui.Hourglass() && appended.empty()) appended.push_back(w.os.files.Content(kListFile));
    };
    w.ui.ExpectMessage("Backup complete");
    PressBackup();
    w.ui.OnDoEvents = nullptr;
    ASSERT_EQ(appended.size(), 1u);
    // The listed row keeps its case and is not added again. Only new.txt is appended, in lower
    // case.
    EXPECT_EQ(appended[0], "C:\\work\\A.TXT\r\nc:\\work\\new.txt\r\n");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\WORK"}));
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\work\\A.TXT", "C:\\Work\\new.txt"}));
}

TEST_F(AddFolderTest, ADrivesRootIsStoredAsTheLetterAndColon) {
    w.os.files.AddFile("C:\\root.txt", "r", kMonday);
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Tolvane");
    // Label1 shows "c:\", but Folder() strips trailing backslashes: "c:\" becomes "c:". That value
    // is what is stored in the slot and in "LastDir", while the question still shows the caption.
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
    // "LastDir" names a folder that does not exist, so GoToLastDir falls back to the program
    // folder's drive. Drive1.Drive().substr(0, 2) gives "c:", which goes to Label1 as is, while
    // Dir1 reports "c:\".
    w.Put("Settings", "LastDir", "C:\\Gone");
    w.Start({});
    Open();
    EXPECT_EQ(picker().Label1.Caption(), "c:") << "the program folder's drive";
    EXPECT_EQ(picker().Dir1.Path(), "c:\\");
    // D is a fixed drive with a label, so FillDrives shows it as "d: [Data]".
    ASSERT_EQ(picker().Drive1.ListCount(), 2);
    EXPECT_EQ(picker().Drive1.List(1), "d: [Data]");
    // Cancel only hides the picker. The next Open is therefore not a first load and calls
    // GoToLastDir itself.
    picker().Command1[0].PerformClick();

    // A file added in between moves "LastDir"; the picker follows, drive and all.
    w.Put("Settings", "LastDir", "D:\\Three");
    Open();
    EXPECT_EQ(picker().Drive1.Drive(), "d: [Data]");
    EXPECT_EQ(picker().Dir1.Path(), "D:\\Three");
    EXPECT_EQ(picker().Label1.Caption(), "D:\\Three");
    // Choosing C fires Drive1Change, which sets Dir1 to "c:". Dir1Change then copies "c:\" into
    // Label1.
    picker().Drive1.UserChoose(0);
    EXPECT_EQ(picker().Dir1.Path(), "c:\\");
    EXPECT_EQ(picker().Label1.Caption(), "c:\\");
}

// The list starts empty and the chosen folder holds no file of its own. The run must still see the
// tree's file and end with "Backup complete".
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

TEST_F(AddFolderTest, ThePickersButtonsWaitWhileTheFolderIsStored) {
    w.os.files.AddFile("C:\\Top\\t.txt", "t", kMonday);
    for (int i = 0; i < 3; ++i)
        w.os.files.AddFile("C:\\Top\\S" + std::to_string(i) + "\\f.txt", "f", kMonday);
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Top");
    picker().Check1.SetValue(1);
    int presses = 0;
    // While the picker is still shown during the work, presses Backup and Cancel again, in up to
    // four rounds. A second question would find no queued answer.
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
    // At least one round ran, so the clicks really landed while the folder was being stored.
    EXPECT_GT(presses, 0);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\Top\\*"}));
    EXPECT_NE(w.Row("C:\\Top\\S2\\f.txt"), -1);
}

// Links back up (and across) in the tree: whether or not the system marks them as
// reparse points, the run's walk ends, lists each real folder once, and a later add is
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
        // "Up" leads from deep inside the tree back to its top, which is a cycle. "Alias" leads
        // across to A, a second path to a folder already in the tree.
        world.os.files.AddFolderLink("C:\\Top\\A\\Deep\\Up", "C:\\Top", marked);
        world.os.files.AddFolderLink("C:\\Top\\Alias", "C:\\Top\\A", marked);
        world.Start({});
        // A walk that goes round the links never ends: it is cut off, and fails.
        int events = 0;
        // After 20000 pumps the walk is taken to be looping. The throw fails the case instead of
        // letting it hang.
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
        EXPECT_EQ(slots, (std::vector<std::string>{"C:\\Top\\*", "C:\\Other"}));
        // Each real file appears once, never again through Alias or Up. Files added by the add are
        // in lower case, such as c:\top\t.txt; files found by the run's walk keep the disk's case.
        EXPECT_EQ(world.os.files.Content(kListFile),
                  "c:\\top\\t.txt\r\nC:\\Top\\A\\a.txt\r\nC:\\Top\\A\\Deep\\d.txt\r\n"
                  "C:\\Top\\B\\b.txt\r\nc:\\other\\o.txt\r\n");
        EXPECT_TRUE(world.os.files.Exists(EngineWorld::Mirror("C:\\Top\\A\\Deep\\d.txt")));
        EXPECT_TRUE(world.os.files.Exists(EngineWorld::Mirror("C:\\Other\\o.txt")));
    }
}

// "Exit" while the add's run walks the tree: the walk stops before its next folder, and
// what it has not reached is neither listed nor copied. The tree stays stored.
TEST_F(AddFolderTest, ExitWhileTheTreeIsWalkedEndsTheWalk) {
    for (const char* sub : {"A", "B", "C"})
        w.os.files.AddFile(std::string("C:\\Top\\") + sub + "\\f.txt", "f", kMonday);
    w.Start({});
    Open();
    picker().Dir1.SetPath("C:\\Top");
    picker().Check1.SetValue(1);
    bool exited = false;
    // Waits until A's file has a row, then presses the main window's "Exit" once.
    w.ui.OnDoEvents = [&] {
        if (exited || w.Row("C:\\Top\\A\\f.txt") == -1) return;
        exited = true;
        w.form().Command1[1].PerformClick();  // "Exit"
    };
    // No "Backup complete" is queued, because the run stopped by "Exit" shows no closing message.
    w.ui.ExpectMessage("Backup all files and sub folders in C:\\Top?", kIdYes);
    PressBackup();
    w.ui.OnDoEvents = nullptr;

    ASSERT_TRUE(exited);
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\Top\\A\\f.txt")));
    for (const char* file : {"C:\\Top\\B\\f.txt", "C:\\Top\\C\\f.txt"}) {
        EXPECT_EQ(w.Row(file), -1) << file;
        EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror(file))) << file;
    }
    // The tree stays in its slot, so a later "Update now" can still reach B and C.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"1=C:\\Top\\*"}));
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
    // The name outside the code page is left out of the list file and the rows. It shows up only
    // in the failure window, with kUnwritableNameReason.
    EXPECT_EQ(w.os.files.Content(kListFile), "c:\\docs\\a.txt\r\n");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\Docs\\a.txt"}));
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{kUnableHeading, "C:\\Docs\\??.txt",
                                                      kUnwritableNameReason, ""}));
    EXPECT_TRUE(w.form2().IsVisible());
}

TEST(FolderSlotsTest, AFolderOrTreeIsStoredOnceInTheFirstEmptySlotUnlessItIsWatchedAlready) {
    using Slots = std::vector<std::pair<int, std::string>>;
    // Two cases show how slots are chosen. In "held after a gap", slot 2 is empty, but C:\New in
    // slot 4 means nothing is added. In "a tree over its folder alone", the slots under C:\Top are
    // cleared, C:\Topless is kept, and the tree takes slot 3, which held c:\top itself.
    struct Case {
        const char* name;
        Slots before;
        const char* folder;
        bool tree;
        Slots after;
    } cases[] = {
        {"none yet", {}, "C:\\A", false, {{1, "C:\\A"}}},
        {"slot 2 of 5 emptied",
         {{1, "C:\\1"}, {2, ""}, {3, "C:\\3"}, {4, "C:\\4"}, {5, "C:\\5"}},
         "C:\\New",
         false,
         {{1, "C:\\1"}, {2, "C:\\New"}, {3, "C:\\3"}, {4, "C:\\4"}, {5, "C:\\5"}}},
        {"held in another case",
         {{1, "C:\\1"}, {2, "c:\\new"}},
         "C:\\NEW",
         false,
         {{1, "C:\\1"}, {2, "c:\\new"}}},
        {"held after a gap",
         {{1, "C:\\1"}, {2, ""}, {4, "C:\\New"}},
         "C:\\New",
         false,
         {{1, "C:\\1"}, {4, "C:\\New"}}},
        {"a tree", {{1, "C:\\1"}}, "C:\\Top", true, {{1, "C:\\1"}, {2, "C:\\Top\\*"}}},
        {"a tree over its folder alone, the slots beneath it freed",
         {{1, "C:\\Top\\A"},
          {2, "C:\\Other"},
          {3, "c:\\top"},
          {4, "C:\\Top\\A\\B\\*"},
          {5, "C:\\Topless"}},
         "C:\\Top",
         true,
         {{2, "C:\\Other"}, {3, "C:\\Top\\*"}, {5, "C:\\Topless"}}},
        {"a tree over folders beneath it takes the first free slot",
         {{1, "C:\\1"}, {2, "C:\\Top\\A"}, {3, "C:\\3"}},
         "C:\\Top",
         true,
         {{1, "C:\\1"}, {2, "C:\\Top\\*"}, {3, "C:\\3"}}},
        {"the same tree again", {{1, "C:\\Top\\*"}}, "c:\\top", true, {{1, "C:\\Top\\*"}}},
        {"a tree inside a watched tree",
         {{1, "C:\\Top\\*"}},
         "C:\\Top\\A",
         true,
         {{1, "C:\\Top\\*"}}},
        {"a folder inside a watched tree",
         {{1, "c:\\top\\*"}},
         "C:\\TOP\\A\\B",
         false,
         {{1, "c:\\top\\*"}}},
        {"a tree beside one of a longer name",
         {{1, "C:\\Topless\\*"}},
         "C:\\Top",
         true,
         {{1, "C:\\Topless\\*"}, {2, "C:\\Top\\*"}}},
        {"a drive's root as a tree",
         {{1, "C:\\Docs"}, {2, "D:\\Docs"}},
         "c:",
         true,
         {{1, "c:\\*"}, {2, "D:\\Docs"}}},
    };
    // Each case gets its own FakeOs and settings, so slots never carry over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs os;
        ui::headless::HeadlessToolkit ui{os.platform()};
        SettingsStore settings(os.registry);
        for (const auto& [slot, folder] : c.before)
            settings.Write("Folders", std::to_string(slot), folder);
        // Returns true in every table case, including those that change nothing.
        EXPECT_TRUE(AddFolderEntry(settings, ui, c.folder, c.tree));
        Slots after;
        for (int n = 1; n <= setting::kFolderSlots; ++n) {
            const std::string value = settings.Read("Folders", std::to_string(n));
            if (!value.empty()) after.emplace_back(n, value);
        }
        EXPECT_EQ(after, c.after);
    }

    // All 300 slots hold other folders: nothing is stored, unless the tree covers one.
    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    SettingsStore settings(os.registry);
    for (int n = 1; n <= setting::kFolderSlots; ++n)
        settings.Write("Folders", std::to_string(n), "C:\\F" + std::to_string(n));
    // Neither a folder nor a tree fits when all slots are full: slot 300 keeps its value and slot
    // 301 is never written.
    for (const bool tree : {false, true}) {
        EXPECT_FALSE(AddFolderEntry(settings, ui, "C:\\One more", tree));
        EXPECT_EQ(settings.Read("Folders", "301"), "");
        EXPECT_EQ(settings.Read("Folders", "300"), "C:\\F300");
    }
    // C:\F7 is already held as a folder in slot 7, so asking for its tree rewrites that slot as
    // "C:\F7\*" in place, even with every slot full.
    EXPECT_TRUE(AddFolderEntry(settings, ui, "C:\\F7", true));
    EXPECT_EQ(settings.Read("Folders", "7"), "C:\\F7\\*");
    // A folder inside the now-watched C:\F7 tree is already covered: it returns true and stores
    // nothing.
    EXPECT_TRUE(AddFolderEntry(settings, ui, "C:\\F7\\Sub", false));
    EXPECT_EQ(settings.Read("Folders", "301"), "");
}

}  // namespace
}  // namespace tolvane
