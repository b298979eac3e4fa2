// The restore and delete modes of the main window, RestoreFile and DeleteBackup.
#include "backup/listmgmt/restore_delete.h"

#include <gtest/gtest.h>

#include "backup/core/versions.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kIdNo;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kListFile;
using testing::kMonday;
using testing::kTuesday;

// The questions PairClick asks before acting. They must match its strings exactly, because the
// tests script each answer by the question's text.
const char kRestoreQuestion[] = "Do you want to install the backup copy of the selected files?";
const char kDeleteQuestion[] = "Delete the Tolvane backup files selected?";

// Tests that need several cases build a fresh EngineWorld for each case, so the files, settings
// and rows of one case never carry into the next. The others use the fixture's own `w`.
class RestoreDeleteTest : public ::testing::Test {
protected:
    // A source with its backup copy.
    void Backed(const std::string& source, const std::string& content = "x") {
        // The source and its mirror copy get the same content and the same time, kMonday, so a run
        // counts the copy as up to date.
        w.os.files.AddFile(source, content, kMonday);
        w.os.files.AddFile(EngineWorld::Mirror(source), content, kMonday);
    }
    Form1& f() { return w.form(); }
    // Toggles the row holding this text, as a user click would. It therefore passes through the
    // item-check handler, and MarkChanged records the row as chosen.
    void Check(const std::string& row) { f().List1.UserToggle(w.Row(row)); }
    std::vector<std::string> Folder(const std::string& path) { return w.os.files.List(path); }
    EngineWorld w;
};

// Both modes run through one body. Only the mode's own button, its pair of Command9 buttons and
// its status text differ between them.
TEST_F(RestoreDeleteTest, EachModeClearsTheMarksSwapsItsButtonsAndCancelGoesBack) {
    struct Case {
        const char* name;
        bool deleting;
    } cases[] = {{"delete", true}, {"restore", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.os.files.AddFile("C:\\a.txt", "a", kMonday);
        world.os.files.AddFile("C:\\b.txt", "b", kMonday);
        // The value "1" excludes b.txt. In normal mode b's row is therefore unchecked while a's is
        // checked, which the assertion below relies on.
        world.Put("NoBackup", "C:\\b.txt", "1");
        world.Start({"C:\\a.txt", "C:\\b.txt"});
        Form1& form = world.form();
        ASSERT_TRUE(form.List1.Checked(0));
        (c.deleting ? form.Command3 : form.Command5).PerformClick();

        // EnterMode calls PutCheck with false. Every row without an exclusion is unchecked, and b
        // was unchecked already, so no mark is left.
        EXPECT_FALSE(form.List1.Checked(0));
        EXPECT_FALSE(form.List1.Checked(1));
        EXPECT_FALSE((c.deleting ? form.Command3 : form.Command5).Visible());
        EXPECT_TRUE((c.deleting ? form.Command5 : form.Command3).Visible());
        // Command9 holds two pairs: 0 and 1 belong to the delete mode, 2 and 3 to the restore
        // mode. In delete mode, buttons 0 and 1 are visible and 2 and 3 are hidden; in restore
        // mode it is the other way round.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(form.Command9[static_cast<size_t>(i)].Visible(), c.deleting == (i < 2)) << i;
        // Check4, "Delete original file", is enabled only by the delete mode's ShowModePair.
        EXPECT_EQ(form.Check4.Enabled(), c.deleting);
        EXPECT_EQ(form.Label2.Caption(),
                  c.deleting ? "Put a check mark next to the backup file(s) the you want to delete."
                             : "Put a check mark next to files you want to restore");
        // DisableCommandsForMode turns off the run, the adds and the other mode's button.
        // Command1[1], "Exit", must stay usable so the program can always be left.
        for (ui::CommandButton* off :
             {&form.Command1[2], &form.Command1[0], &form.Command7, &form.Command2, &form.Command6,
              c.deleting ? &form.Command5 : &form.Command3})
            EXPECT_FALSE(off->Enabled()) << off->Name();
        EXPECT_TRUE(form.Command1[1].Enabled()) << "Exit stays";

        // An excluded row checked in the mode is included again, confirmed or not.
        form.List1.UserToggle(1);
        EXPECT_EQ(world.Setting("NoBackup", "C:\\b.txt"), "");
        // Continue with a row checked, answered No: the mode stays.
        world.ui.ExpectMessage(c.deleting ? kDeleteQuestion : kRestoreQuestion, kIdNo);
        form.Command9[c.deleting ? 1 : 2].PerformClick();
        EXPECT_TRUE(form.Command9[c.deleting ? 0 : 3].Visible());
        EXPECT_EQ(world.ui.LastMessage()->style, platform::kMbYesNo);

        // Cancel runs CommonEnd(false), and its PutCheck(true) marks every row without an
        // exclusion. b's exclusion went at the toggle above, so both rows come back checked.
        form.Command9[c.deleting ? 0 : 3].PerformClick();
        for (const auto& button : form.Command9) EXPECT_FALSE(button.Visible());
        EXPECT_TRUE(form.Command3.Visible());
        EXPECT_TRUE(form.Command5.Visible());
        EXPECT_TRUE(form.List1.Checked(0));
        EXPECT_TRUE(form.List1.Checked(1));
        // PutCheck disables Check4 and empties the status line whatever mode is left.
        EXPECT_FALSE(form.Check4.Enabled());
        EXPECT_EQ(form.Label2.Caption(), "");
        for (ui::CommandButton* on :
             {&form.Command1[2], &form.Command1[0], &form.Command7, &form.Command2, &form.Command6,
              &form.Command5, &form.Command3})
            EXPECT_TRUE(on->Enabled()) << on->Name();
        // A cancelled mode deletes nothing and removes no row.
        EXPECT_TRUE(world.os.files.Exists("C:\\a.txt"));
        EXPECT_EQ(world.Rows().size(), 2u);
    }
}

// Start with no files shows only the placeholder row. ListIsEmpty counts that as empty, so neither
// mode button starts a mode.
TEST_F(RestoreDeleteTest, NothingHappensOnAnEmptyListOrWithNothingChecked) {
    w.Start({});
    f().Command3.PerformClick();
    f().Command5.PerformClick();
    EXPECT_TRUE(f().Command3.Visible());
    EXPECT_TRUE(f().Command5.Visible());
    for (const auto& button : f().Command9) EXPECT_FALSE(button.Visible());

    EngineWorld world;
    world.os.files.AddFile("C:\\a.txt", "a", kMonday);
    world.Start({"C:\\a.txt"});
    world.form().Command5.PerformClick();
    // ChosenRows finds no checked row, so PairClick returns before asking anything. The restore
    // mode stays open.
    world.form().Command9[2].PerformClick();  // nothing checked: no question
    EXPECT_TRUE(world.ui.Messages().empty());
    EXPECT_TRUE(world.form().Command9[2].Visible());
}

TEST_F(RestoreDeleteTest, RestoreBringsBackEachCheckedFile) {
    // edited.txt is given a good copy, then its source is overwritten with other content on
    // kTuesday.
    Backed("C:\\Docs\\edited.txt", "good");
    w.os.files.AddFile("C:\\Docs\\edited.txt", "spoiled", kTuesday);
    // The source of lost.txt and both its folders are removed after Start. RestoreFile must
    // recreate C:\Gone\Deeper with CreatePath before copying into it.
    Backed("C:\\Gone\\Deeper\\lost.txt", "lost");
    Backed("C:\\Docs\\locked.txt", "ro");
    // Read-only and hidden on the source, read-only on the copy. The restore sets both to archive
    // first, so the copy can be read and the source replaced.
    w.os.files.SetAttributes("C:\\Docs\\locked.txt",
                             platform::kAttrReadOnly | platform::kAttrHidden);
    w.os.files.SetAttributes(EngineWorld::Mirror("C:\\Docs\\locked.txt"), platform::kAttrReadOnly);
    // nocopy.txt has no mirror copy. It must produce the "not found" message and keep its own
    // content.
    w.os.files.AddFile("C:\\Docs\\nocopy.txt", "mine", kTuesday);
    Backed("C:\\Docs\\unchecked.txt", "copy");
    w.os.files.AddFile("C:\\Docs\\unchecked.txt", "newer", kTuesday);
    w.Start({"C:\\Docs\\edited.txt", "C:\\Gone\\Deeper\\lost.txt", "C:\\Docs\\locked.txt",
             "C:\\Docs\\nocopy.txt", "C:\\Docs\\unchecked.txt"});
    w.os.files.DeleteFile("C:\\Gone\\Deeper\\lost.txt");
    w.os.files.RemoveDirectory("C:\\Gone\\Deeper");
    w.os.files.RemoveDirectory("C:\\Gone");

    // Four rows are chosen, so PairClick calls RestoreFile for each of them and never opens the
    // version window.
    f().Command5.PerformClick();
    for (const char* row : {"C:\\Docs\\edited.txt", "C:\\Gone\\Deeper\\lost.txt",
                            "C:\\Docs\\locked.txt", "C:\\Docs\\nocopy.txt"})
        Check(row);
    w.ui.ExpectMessage(kRestoreQuestion, kIdYes);
    w.ui.ExpectMessage("The Backup file for C:\\Docs\\nocopy.txt was not found.");
    f().Command9[2].PerformClick();

    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(w.os.files.Content("C:\\Docs\\edited.txt"), "good");
    EXPECT_EQ(w.os.files.LastWrite("C:\\Docs\\edited.txt"), kMonday);
    EXPECT_EQ(w.os.files.Content("C:\\Gone\\Deeper\\lost.txt"), "lost");
    EXPECT_EQ(w.os.files.Content("C:\\Docs\\locked.txt"), "ro");
    // The source ends with archive only. Its read-only and hidden attributes were cleared before
    // the copy, and the copy's attributes were set to archive before it was copied.
    EXPECT_EQ(w.os.files.Attributes("C:\\Docs\\locked.txt"), platform::kAttrArchive);
    EXPECT_EQ(w.os.files.Content("C:\\Docs\\nocopy.txt"), "mine");
    EXPECT_EQ(w.os.files.Content("C:\\Docs\\unchecked.txt"), "newer");
    // CopyIntoPlace goes through a temporary file beside the source. A successful restore must
    // leave no such file in the folder.
    EXPECT_EQ(Folder("C:\\Docs"),
              (std::vector<std::string>{"edited.txt", "locked.txt", "nocopy.txt", "unchecked.txt"}))
        << "no temporary file is left";
    // The copies stay, and a restored row now shows its copy up to date.
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\edited.txt")), "good");
    EXPECT_FALSE(f().Command9[2].Visible());
    // After the restore, the source's size and time match its copy's again, so the row reports its
    // copy as up to date.
    f().List1.UserSelect(w.Row("C:\\Docs\\locked.txt"));
    EXPECT_EQ(f().Label4.Caption(), "Backup file is up to date");
}

// Each case makes one step of the restore fail. In every case the source must keep its content,
// time, attributes and folder listing.
TEST_F(RestoreDeleteTest, AFailedRestoreLeavesTheSourceExactlyAsItWas) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeFileSystem&)> fault;
        const char* message;
    } cases[] = {
        {"the copy fails part-way",
         [](fakes::FakeFileSystem& fs) { fs.FailCopiesPartway("C:\\Docs", 112); },
         "Disk full. Unable to restoreC:\\Docs\\a.txt"},
        {"the source is held open", [](fakes::FakeFileSystem& fs) { fs.Lock("C:\\Docs\\a.txt"); },
         "Permission Denied. Unable to restoreC:\\Docs\\a.txt"},
        // The restore itself would go through: without the keep it must not.
        {"the file as it is cannot be kept as a version",
         [](fakes::FakeFileSystem& fs) { fs.FailCopiesPartway("C:\\Tolvane\\Versions", 112); },
         "Disk full. Unable to restoreC:\\Docs\\a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\a.txt"), "backup copy", kMonday);
        // A read-only source. A failed restore must put back read-only, which it first cleared,
        // because old.attributes differs from archive alone.
        world.os.files.AddFile("C:\\Docs\\a.txt", "current work", kTuesday,
                               platform::kAttrReadOnly | platform::kAttrArchive);
        world.Start({"C:\\Docs\\a.txt"});
        world.form().Command5.PerformClick();
        world.form().List1.UserToggle(0);
        c.fault(world.os.files);
        world.ui.ExpectMessage(kRestoreQuestion, kIdYes);
        world.ui.ExpectMessage(c.message);
        world.form().Command9[2].PerformClick();

        // The error message is shown with the kMbOk style only, unlike the exclamation used for a
        // missing copy.
        EXPECT_EQ(world.ui.LastMessage()->style, platform::kMbOk);
        world.os.files.Unlock("C:\\Docs\\a.txt");
        EXPECT_EQ(world.os.files.Content("C:\\Docs\\a.txt"), "current work");
        EXPECT_EQ(world.os.files.LastWrite("C:\\Docs\\a.txt"), kTuesday);
        EXPECT_EQ(world.os.files.Attributes("C:\\Docs\\a.txt"),
                  platform::kAttrReadOnly | platform::kAttrArchive);
        EXPECT_EQ(world.os.files.List("C:\\Docs"), (std::vector<std::string>{"a.txt"}));
        EXPECT_EQ(world.os.files.Content(EngineWorld::Mirror("C:\\Docs\\a.txt")), "backup copy");
        // Only one row was chosen, so RestoreChosenCopy ran. With no kept versions it fell through
        // to RestoreFile, and the mode still ended through CommonEnd.
        EXPECT_TRUE(world.form().Command3.Visible()) << "the mode ended";
    }
}

// The cases trace SourceNeedsKeeping. "copy" is 4 bytes on kMonday, like the mirror copy.
// "copied!" differs in size, and a kTuesday time differs in time, so both are kept. An exact match
// with the copy or with a kept version is not kept, and neither is a missing source or one
// restored with VersionDays 0.
TEST_F(RestoreDeleteTest, RestoreKeepsTheFileItOverwritesUnlessItHoldsWhatIsKeptAlready) {
    const std::string source = "C:\\Docs\\a.txt";
    const std::string mirror = EngineWorld::Mirror(source);
    const char kOlder[] = "C:\\Tolvane\\Versions\\C\\Docs\\a (2024-01-14 08.00.00).txt";
    const platform::FileTime kSunday = fakes::ToFileTime({2024, 1, 14, 8, 0, 0});
    struct Case {
        const char* name;
        const char* content;  // the source's, when there is one
        platform::FileTime lastWrite;
        bool olderVersion;    // a version "old" of Sunday is kept already
        bool kept;
        const char* days = nullptr;  // "VersionDays", when set
    } cases[] = {
        {"changed since the copy", "my edits", kTuesday, false, true},
        {"same size, another time", "copy", kTuesday, false, true},
        {"same time, another size", "copied!", kMonday, false, true},
        {"what the copy holds", "copy", kMonday, false, false},
        {"what a version holds", "old", kSunday, true, false},
        {"missing", nullptr, kMonday, false, false},
        {"changed, with no versions kept", "my edits", kTuesday, false, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        if (c.days) world.Put("Settings", "VersionDays", c.days);
        world.os.files.AddFile(mirror, "copy", kMonday);
        if (c.content)
            world.os.files.AddFile(source, c.content, c.lastWrite,
                                   platform::kAttrArchive | platform::kAttrReadOnly);
        else
            world.os.files.AddFolder("C:\\Docs");
        if (c.olderVersion) world.os.files.AddFile(kOlder, "old", kSunday);
        // Two rows restored together: the copies come back without a question.
        world.os.files.AddFile("C:\\Docs\\b.txt", "b", kMonday);
        world.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\b.txt"), "b", kMonday);
        world.Start({source, "C:\\Docs\\b.txt"});
        world.form().Command5.PerformClick();
        world.form().List1.UserToggle(0);
        world.form().List1.UserToggle(1);
        world.ui.ExpectMessage(kRestoreQuestion, kIdYes);
        world.form().Command9[2].PerformClick();

        EXPECT_EQ(world.os.files.Content(source), "copy");
        EXPECT_EQ(world.os.files.LastWrite(source), kMonday);
        Versions versions(world.os.files, world.os.clock, testing::kFolder);
        const std::vector<KeptVersion> kept = versions.Of(mirror);
        // The count adds the version made by this restore, when one is expected, to the older
        // version placed beforehand. For "what a version holds" that is 0 + 1.
        ASSERT_EQ(kept.size(), (c.kept ? 1u : 0u) + (c.olderVersion ? 1u : 0u));
        if (c.kept) {
            // Under its own time's name, with its content, time and attributes.
            EXPECT_EQ(kept.front().path, std::string("C:\\Tolvane\\Versions\\C\\Docs\\") +
                                             VersionName("a.txt", fakes::FromFileTime(c.lastWrite)));
            EXPECT_EQ(world.os.files.Content(kept.front().path), c.content);
            EXPECT_EQ(kept.front().lastWrite, c.lastWrite);
            EXPECT_EQ(world.os.files.Attributes(kept.front().path),
                      platform::kAttrArchive | platform::kAttrReadOnly);
        }
        // b's source already equals its copy, so restoring b keeps no version of it.
        EXPECT_TRUE(versions.Of(EngineWorld::Mirror("C:\\Docs\\b.txt")).empty());
    }
}

// check4 is "Delete original file" and check5 is "Do not prompt me". They are set after entering
// the mode, because Check4 is enabled only there. `asked` holds the per-file questions that follow
// the confirmation, with their answers.
TEST_F(RestoreDeleteTest, DeleteRemovesTheCopiesAndRowsAndKeepsOrAsksForTheSources) {
    struct Case {
        const char* name;
        int check4, check5;
        std::vector<std::pair<std::string, int>> asked;  // after the confirmation
        bool aGone, bGone;
    } cases[] = {
        {"copies only", 0, 0, {}, false, false},
        {"asking each time",
         1,
         0,
         {{"Do you want to delete C:\\Docs\\a.txt also?", kIdYes},
          {"Do you want to delete C:\\Docs\\b.txt also?", kIdNo}},
         true,
         false},
        {"without asking", 1, 1, {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        for (const char* source : {"C:\\Docs\\a.txt", "C:\\Docs\\b.txt", "C:\\Docs\\keep.txt"}) {
            world.os.files.AddFile(source, "s", kMonday);
            world.os.files.AddFile(EngineWorld::Mirror(source), "s", kMonday);
        }
        // C:\Docs is watched. keep.txt's copy stays in its mirror folder, so DeleteBackup returns
        // before removing the folder or freeing this slot.
        world.Put("Folders", "1", "C:\\Docs");
        world.Start({"C:\\Docs\\b.txt", "C:\\Docs\\keep.txt", "C:\\Docs\\a.txt"});
        Form1& form = world.form();
        form.Command3.PerformClick();
        form.Check4.SetValue(c.check4);
        form.Check5.SetValue(c.check5);
        form.List1.UserToggle(world.Row("C:\\Docs\\a.txt"));
        form.List1.UserToggle(world.Row("C:\\Docs\\b.txt"));
        world.ui.ExpectMessage(kDeleteQuestion, kIdYes);
        for (const auto& [text, answer] : c.asked) world.ui.ExpectMessage(text, answer);
        form.Command9[1].PerformClick();

        // Every message after the confirmation is a per-file question, with No as its default
        // button. In the cases without questions the loop has nothing to check.
        for (size_t i = 1; i < world.ui.Messages().size(); ++i)
            EXPECT_EQ(world.ui.Messages()[i].style,
                      platform::kMbYesNo | platform::kMbIconQuestion | platform::kMbDefaultButton2);
        EXPECT_EQ(world.os.files.Exists("C:\\Docs\\a.txt"), !c.aGone);
        EXPECT_EQ(world.os.files.Exists("C:\\Docs\\b.txt"), !c.bGone);
        EXPECT_TRUE(world.os.files.Exists("C:\\Docs\\keep.txt"));
        EXPECT_EQ(world.os.files.List(EngineWorld::Mirror("C:\\Docs")),
                  (std::vector<std::string>{"keep.txt"}));
        EXPECT_EQ(world.Rows(), (std::vector<std::string>{"C:\\Docs\\keep.txt"}));
        // FinishDelete rewrites the list file with the rows that are left, each ended by CRLF.
        EXPECT_EQ(world.os.files.Content(kListFile), "C:\\Docs\\keep.txt\r\n");
        // One copy is left in the mirror folder: it stays, and so does the watch.
        EXPECT_EQ(world.Setting("Folders", "1"), "C:\\Docs");
        // The list was not emptied, so EnableCommandsAfterMode turns restore and the run back on.
        EXPECT_TRUE(form.Command5.Enabled());
        EXPECT_TRUE(form.Command1[2].Enabled());
    }
}

TEST_F(RestoreDeleteTest, ASourceThatCannotBeDeletedIsSaidAndItsCopyStillGoes) {
    Backed("C:\\Docs\\busy.txt");
    Backed("C:\\Docs\\other.txt");
    w.Start({"C:\\Docs\\busy.txt", "C:\\Docs\\other.txt"});
    f().Command3.PerformClick();
    f().Check4.SetValue(1);
    f().Check5.SetValue(1);
    Check("C:\\Docs\\busy.txt");
    // The source is locked after it is checked. DeleteFile on it fails, but DeleteBackup goes on
    // to the copy and returns true, so the row still goes.
    w.os.files.Lock("C:\\Docs\\busy.txt");
    w.ui.ExpectMessage(kDeleteQuestion, kIdYes);
    w.ui.ExpectMessage("C:\\Docs\\busy.txt could not be deleted. the file maybe in use.");
    f().Command9[1].PerformClick();
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconCritical);
    EXPECT_TRUE(w.os.files.Exists("C:\\Docs\\busy.txt"));
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Docs\\busy.txt")));
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\Docs\\other.txt"}));
}

// Hand-edited lines whose copy path would leave the mirror tree: "C:\..\..\Docs\x" has
// the source itself as its copy, "C:\d\..\..\Tolvane.htm" the program's help page.
TEST_F(RestoreDeleteTest, ALineLeadingOutOfTheMirrorTreeIsNeitherRestoredNorDeleted) {
    const std::string intoSource = "C:\\..\\..\\Docs\\report.txt";
    const std::string intoHelp = "C:\\d\\..\\..\\Tolvane.htm";
    const std::string dots =
        "The path holds a \".\" or \"..\" folder, which would lead its backup copy out of the "
        "backup folder";
    struct Case {
        const char* name;
        bool deleting;
        int check4;
    } cases[] = {{"delete the copy only", true, 0},
                 {"delete with the original", true, 1},
                 {"restore", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.os.files.AddFile("C:\\Docs\\report.txt", "the source", kTuesday);
        world.os.files.AddFile("C:\\Tolvane\\Tolvane.htm", "the help page", kMonday);
        world.os.files.AddFile("C:\\Tolvane.htm", "another page", kTuesday);
        world.os.files.AddFile("C:\\Docs\\ok.txt", "ok", kMonday);
        world.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\ok.txt"), "ok", kMonday);
        world.Start({intoSource, intoHelp, "C:\\Docs\\ok.txt"});
        const std::string listText = world.os.files.Content(kListFile);
        Form1& form = world.form();
        (c.deleting ? form.Command3 : form.Command5).PerformClick();
        form.Check4.SetValue(c.check4);
        // Check5 takes Check4's value. In the case with the original, nothing is asked per file,
        // and the only messages are the scripted ones.
        form.Check5.SetValue(c.check4);
        for (const std::string& row : {intoSource, intoHelp, std::string("C:\\Docs\\ok.txt")})
            form.List1.UserToggle(world.Row(row));
        world.ui.ExpectMessage(c.deleting ? kDeleteQuestion : kRestoreQuestion, kIdYes);
        for (const std::string& row : {intoSource, intoHelp})
            world.ui.ExpectMessage(
                c.deleting ? row + " was not deleted, nor any copy of it. " + dots +
                                 ". The line stays in the list; uncheck it to leave it out of "
                                 "backups."
                           : row + " cannot be restored. " + dots + ".");
        form.Command9[c.deleting ? 1 : 2].PerformClick();

        // Every scripted message was shown and none was missing, so each of the two lines was
        // refused exactly once.
        EXPECT_EQ(world.ui.ScriptedMessagesLeft(), 0u);
        EXPECT_EQ(world.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconExclamation);
        EXPECT_EQ(world.os.files.Content("C:\\Docs\\report.txt"), "the source");
        EXPECT_EQ(world.os.files.Content("C:\\Tolvane\\Tolvane.htm"), "the help page");
        EXPECT_EQ(world.os.files.Content("C:\\Tolvane.htm"), "another page");
        EXPECT_NE(world.Row(intoSource), -1);
        EXPECT_NE(world.Row(intoHelp), -1);
        // The good line beside them is dealt with as ever.
        EXPECT_EQ(world.os.files.Exists(EngineWorld::Mirror("C:\\Docs\\ok.txt")), !c.deleting);
        EXPECT_EQ(world.Row("C:\\Docs\\ok.txt") != -1, !c.deleting);
        // In a delete, FinishDelete still rewrites the file without ok.txt, leaving the two
        // refused lines. A restore rewrites nothing, so the file equals its text at start.
        const std::string kept = c.deleting ? intoSource + "\r\n" + intoHelp + "\r\n" : listText;
        EXPECT_EQ(world.os.files.Content(kListFile), kept);
    }
}

TEST_F(RestoreDeleteTest, TheLastCopyOfAFolderTakesItsFolderAndSlotAndLaterSlotsStayWatched) {
    Backed("C:\\One\\a.txt");
    Backed("C:\\Two\\b.txt");
    Backed("C:\\Three\\c.txt");
    // A read-only copy, as a single-file add leaves it: it goes too.
    w.os.files.SetAttributes(EngineWorld::Mirror("C:\\Two\\b.txt"), platform::kAttrReadOnly);
    w.Put("Folders", "1", "C:\\One");
    // The slot is stored with other letter case than the source path. The delete still frees it,
    // which shows paths and slots are matched without regard to case.
    w.Put("Folders", "2", "c:\\TWO");
    w.Put("Folders", "3", "C:\\Three");
    w.Start({"C:\\One\\a.txt", "C:\\Two\\b.txt", "C:\\Three\\c.txt"});
    f().Command3.PerformClick();
    Check("C:\\Two\\b.txt");
    w.ui.ExpectMessage(kDeleteQuestion, kIdYes);
    f().Command9[1].PerformClick();

    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Two")));
    EXPECT_TRUE(w.os.files.Exists("C:\\Two\\b.txt"));
    // Only the slot of the folder whose mirror became empty is freed. Slot 3 stays under its own
    // number.
    EXPECT_EQ(w.Setting("Folders", "2"), "");
    EXPECT_EQ(w.Setting("Folders", "3"), "C:\\Three");

    // A file new in the folder after the freed slot is still picked up by the next run.
    w.os.files.AddFile("C:\\Three\\new.txt", "n", kMonday);
    // A run follows, and it must still scan the slot after the freed one.
    w.ui.ExpectMessage("Backup complete");
    f().Command1[2].PerformClick();
    EXPECT_NE(w.Row("C:\\Three\\new.txt"), -1);
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\Three\\new.txt")));
    // b.txt still exists in C:\Two, but its folder is no longer watched, so the run does not add
    // it back.
    EXPECT_EQ(w.Row("C:\\Two\\b.txt"), -1) << "the freed folder is no longer watched";
}

// A watched tree's copies lie in many folders: deleting some leaves it watched (a copies'
// folder left empty goes); the delete of its last copy removes its copies' folders up to
// its own and frees its slot, and the tree is then no longer re-scanned.
TEST_F(RestoreDeleteTest, TheLastCopyOfATreeTakesItsFoldersAndSlotAndSomeCopiesLeaveItWatched) {
    for (const char* source :
         {"C:\\Top\\A\\a.txt", "C:\\Top\\A\\B\\b.txt", "C:\\Top\\C\\c.txt", "C:\\Topless\\x.txt"})
        Backed(source);
    w.Put("Folders", "1", "C:\\Topless");
    // The trailing "*" marks a watched tree. C:\Topless shares the prefix "Top" and must not be
    // counted inside it.
    w.Put("Folders", "2", "c:\\top\\*");
    w.Start(
        {"C:\\Top\\A\\a.txt", "C:\\Top\\A\\B\\b.txt", "C:\\Top\\C\\c.txt", "C:\\Topless\\x.txt"});
    auto remove = [&](const std::vector<std::string>& rows) {
        f().Command3.PerformClick();
        for (const auto& row : rows) Check(row);
        w.ui.ExpectMessage(kDeleteQuestion, kIdYes);
        f().Command9[1].PerformClick();
    };

    // After b and c go, FreeEmptiedTrees climbs towards C:\Top. The mirror of C:\Top still holds
    // A, so RemoveDirectory fails and the climb ends with the slot kept.
    remove({"C:\\Top\\A\\B\\b.txt", "C:\\Top\\C\\c.txt"});
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Top\\A\\B")));
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Top\\C")));
    EXPECT_EQ(Folder(EngineWorld::Mirror("C:\\Top")), (std::vector<std::string>{"A"}));
    EXPECT_EQ(w.Setting("Folders", "2"), "c:\\top\\*");

    // a's copy was the last one. Its mirror folder A goes, then the climb removes the emptied
    // mirror of C:\Top, reaches the root, and frees slot 2.
    remove({"C:\\Top\\A\\a.txt"});
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Top")));
    EXPECT_EQ(w.Setting("Folders", "2"), "");
    EXPECT_EQ(w.Setting("Folders", "1"), "C:\\Topless");
    EXPECT_EQ(Folder(EngineWorld::Mirror("C:\\Topless")), (std::vector<std::string>{"x.txt"}));
    EXPECT_TRUE(w.os.files.Exists("C:\\Top\\A\\B\\b.txt"));

    w.ui.ExpectMessage("Backup complete");
    f().Command1[2].PerformClick();
    // The tree's sources still exist, but the run no longer scans them. Only the row of the
    // separately watched folder is left.
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\Topless\\x.txt"}));
}

TEST_F(RestoreDeleteTest, DeletingEveryRowDeletesTheListFileAndLeavesNothingToRunOrRestore) {
    Backed("C:\\a.txt");
    Backed("C:\\b.txt");
    // b is excluded. Deleting its row also removes the exclusion, because FinishDelete drops any
    // "NoBackup" value of "1" for a deleted row.
    w.Put("NoBackup", "C:\\b.txt", "1");
    w.Start({"C:\\a.txt", "C:\\b.txt"});
    f().Command3.PerformClick();
    Check("C:\\a.txt");
    Check("C:\\b.txt");
    w.ui.ExpectMessage(kDeleteQuestion, kIdYes);
    f().Command9[1].PerformClick();

    // The list emptied, and the rewrite after the delete removes the list file instead of writing
    // an empty one.
    EXPECT_FALSE(w.os.files.Exists(kListFile));
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{kNoFilesToList}));
    // EnableCommandsAfterMode(true, ...) leaves restore and the run disabled, since nothing is
    // listed. The delete button comes back.
    EXPECT_FALSE(f().Command5.Enabled());
    EXPECT_FALSE(f().Command1[2].Enabled());
    EXPECT_TRUE(f().Command3.Enabled());
    EXPECT_TRUE(w.os.files.Exists("C:\\a.txt"));
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt")));
    EXPECT_EQ(w.Setting("NoBackup", "C:\\b.txt"), "");
    // The placeholder is not written back at exit.
    f().ExitProgram();
    EXPECT_FALSE(w.os.files.Exists(kListFile));
}

// The rewrite after a delete is told as the one at exit is: which file and why.
TEST(RestoreDeleteListFile, ARewriteThatFailsIsToldAndTheFileKeepsItsList) {
    // Runs with one row left and with every row deleted, because the two take different paths
    // through the rewrite.
    for (bool lastRow : {false, true}) {
        SCOPED_TRACE(lastRow ? "every row deleted" : "a row left");
        EngineWorld w;
        for (const char* source : {"C:\\a.txt", "C:\\b.txt"}) {
            w.os.files.AddFile(source, "x", kMonday);
            w.os.files.AddFile(EngineWorld::Mirror(source), "x", kMonday);
        }
        w.Start({"C:\\a.txt", "C:\\b.txt"});
        const std::string list = w.os.files.Content(kListFile);
        Form1& form = w.form();
        form.Command3.PerformClick();
        form.List1.UserToggle(w.Row("C:\\a.txt"));
        if (lastRow) form.List1.UserToggle(w.Row("C:\\b.txt"));
        // The lock is set after the mode starts, so only the rewrite after the delete meets it.
        // The copy itself still goes.
        w.os.files.Lock(kListFile);  // held by another program meanwhile
        w.ui.ExpectMessage(kDeleteQuestion, kIdYes);
        w.ui.ExpectMessage(
            "The list of files to back up could not be saved to C:\\Tolvane\\Backup.list: "
            "another program is using the file.\rThe file keeps the list as it was last saved.");
        form.Command9[1].PerformClick();
        EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
        // Exactly two messages appear: the confirmation and the save failure, which names the file
        // and the reason.
        ASSERT_EQ(w.ui.Messages().size(), 2u);
        EXPECT_EQ(w.ui.Messages()[1].style, platform::kMbOk | platform::kMbIconExclamation);
        EXPECT_EQ(w.ui.Messages()[1].title, "Tolvane");
        EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt")));
        EXPECT_TRUE(form.Command3.Visible()) << "the mode has ended";
        w.os.files.Unlock(kListFile);
        // Once the lock is released, the file still holds the list saved at start, with both
        // lines.
        EXPECT_EQ(w.os.files.Content(kListFile), list);
    }
}

TEST_F(RestoreDeleteTest, AListFileThatCouldNotBeReadAtStartIsNeitherRewrittenNorDeleted) {
    const std::string list = "C:\\b.txt\r\nC:\\c.txt\r\n";
    w.os.files.AddFile(kListFile, list);
    // A list file that could not be read at start must not be overwritten later. That would
    // replace lines the program never loaded.
    w.os.files.Lock(kListFile);  // held by another program at start
    w.ui.ExpectMessage(
        "The list of files to back up could not be read from C:\\Tolvane\\Backup.list: another "
        "program is using the file.\rTolvane leaves the file as it is until it is started again.");
    w.Start({});
    ASSERT_FALSE(f().ListFileWritable());
    w.os.files.Unlock(kListFile);

    // Two files are added (each appended to the file), and each copy is deleted in turn:
    // first with a row left, then the last row.
    for (const char* source : {"C:\\a.txt", "C:\\d.txt"}) {
        Backed(source);
        // Each add is appended straight to the file and shown as a row. The placeholder row goes
        // first when it is the only one.
        ASSERT_EQ(w.os.files.WriteFile(kListFile, std::string(source) + "\r\n", true), 0);
        if (f().List1.List(0) == kNoFilesToList) f().List1.RemoveItem(0);
        f().List1.AddItem(source);
    }
    for (const char* source : {"C:\\a.txt", "C:\\d.txt"}) {
        SCOPED_TRACE(source);
        f().Command3.PerformClick();
        Check(source);
        w.ui.ExpectMessage(kDeleteQuestion, kIdYes);
        f().Command9[1].PerformClick();
        EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror(source)));
        EXPECT_EQ(w.Row(source), -1);
        // Deleting rows never rewrites the file. It keeps the lines from start and both appended
        // lines, including any just deleted.
        EXPECT_EQ(w.os.files.Content(kListFile), list + "C:\\a.txt\r\nC:\\d.txt\r\n");
    }
    EXPECT_TRUE(f().Command3.Visible()) << "the mode has ended";
}

TEST_F(RestoreDeleteTest, ARunEndingWhileTheModeIsOpenDoesNotWidenTheChoice) {
    Backed("C:\\a.txt");
    Backed("C:\\b.txt");
    w.Start({"C:\\a.txt", "C:\\b.txt"});
    f().Command3.PerformClick();
    // Check5 is set with Check4, so a's source goes without a per-file question.
    f().Check4.SetValue(1);
    f().Check5.SetValue(1);
    Check("C:\\a.txt");
    // "Update now" from the tray menu: its end sets every mark again.
    w.ui.ExpectMessage("Update all files now?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    // "Update now" from the tray menu runs a backup while the delete mode is open. Its end marks
    // every row, b's included.
    w.ui.ChoosePopupEntry("mnuupdate");
    w.ui.PopupMenu(f(), f().MnuPopUp, nullptr);
    ASSERT_TRUE(f().List1.Checked(w.Row("C:\\b.txt")));

    w.ui.ExpectMessage(kDeleteQuestion, kIdYes);
    // ChosenRows acts only on rows recorded in chosen_ and clears stray marks. Only a is deleted,
    // and b's source, copy and row remain.
    f().Command9[1].PerformClick();
    EXPECT_FALSE(w.os.files.Exists("C:\\a.txt"));
    EXPECT_TRUE(w.os.files.Exists("C:\\b.txt"));
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\b.txt")));
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\b.txt"}));
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Ending a mode sets the marks again while events run; a "Delete backup file" click that
// arrives then must not start a mode that the end would undo (buttons of a run enabled
// in the middle of a delete mode, "Delete original file" disabled).
TEST(RestoreDeleteModes, AClickWhileAModeEndsStartsNothing) {
    EngineWorld w;
    w.os.files.AddFile("C:\\a.txt", "a", kMonday);
    w.os.files.AddFile("C:\\b.txt", "b", kMonday);
    w.Start({"C:\\a.txt", "C:\\b.txt"});
    Form1& form = w.form();
    form.Command3.PerformClick();
    bool clicked = false;
    // This hook runs at each DoEvents. It clicks "Delete backup file" once, at the first DoEvents
    // after HideModePairs has hidden the pair, which falls inside CommonEnd's PutCheck.
    w.ui.OnDoEvents = [&] {
        if (clicked || form.Command9[1].Visible()) return;
        clicked = true;
        form.Command3.PerformClick();  // as soon as the pair of buttons has gone
    };
    form.Command9[0].PerformClick();  // "Cancel"
    w.ui.OnDoEvents = nullptr;
    // The hook ran, so the click did arrive while the end was still running.
    ASSERT_TRUE(clicked);
    // Either the click found the old mode still on, or a new mode is whole.
    const bool inMode = form.Command9[1].Visible();
    EXPECT_EQ(form.Command3.Visible(), !inMode);
    EXPECT_EQ(form.Check4.Enabled(), inMode);
    EXPECT_EQ(form.Command1[2].Enabled(), !inMode);
    EXPECT_EQ(form.Command1[0].Enabled(), !inMode);
}

}  // namespace
}  // namespace tolvane
