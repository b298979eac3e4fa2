// The re-scan of the watched folders and trees, and the failure window.
#include <gtest/gtest.h>

#include <stdexcept>

#include "backup/engine/backup_engine.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using testing::EngineWorld;
using testing::kListFile;
using testing::kMonday;
using testing::kTuesday;

class RescanTest : public ::testing::Test {
protected:
    EngineWorld w;
};

TEST_F(RescanTest, NewFilesAreAppendedBackedUpAndShownCheckedOnce) {
    w.os.files.AddFile("C:\\Work\\b.txt", "b", kMonday);
    w.os.files.AddFile("C:\\Work\\A.txt", "a", kMonday);
    w.os.files.AddFile("C:\\Work\\hidden.sys", "h", kMonday, platform::kAttrHidden);
    w.os.files.AddFile("C:\\Work\\Sub\\deep.txt", "not this one", kMonday);
    w.Put("Folders", "1", "C:\\Work");
    w.Put("Folders", "2", "c:\\work");  // the same folder twice finds what the first added
    w.Start({"C:\\WORK\\B.TXT"});       // already listed, in another case
    w.engine().RescanFolders();

    EXPECT_EQ(w.os.files.Content(kListFile),
              "C:\\WORK\\B.TXT\r\nC:\\Work\\A.txt\r\nC:\\Work\\hidden.sys\r\n");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\Work\\A.txt", "C:\\WORK\\B.TXT",
                                                  "C:\\Work\\hidden.sys"}));
    for (int row = 0; row < w.form().List1.ListCount(); ++row)
        EXPECT_TRUE(w.form().List1.Checked(row)) << row;
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Work\\A.txt")), "a");
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\Work\\hidden.sys")));
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Work\\Sub\\deep.txt")));
    EXPECT_TRUE(w.ui.Messages().empty());
}

// Slots an older walk filled through a link back up, and a name the ANSI code page
// cannot hold: each real file is listed once under one path, the name that would be
// stored as "??" is listed as not backed up (once a run, with why), and the list stays
// clean run after run.
TEST_F(RescanTest, AFolderReachedTwiceIsListedOnceAndALostNameIsToldNotStored) {
    w.os.files.AddFile("C:\\Top\\t.txt", "t", kMonday);
    w.os.files.AddFile("C:\\Top\\A\\a.txt", "a", kMonday);
    w.os.files.AddFolderLink("C:\\Top\\A\\Up", "C:\\Top");
    w.os.files.AddFileNamedOutsideCodePage("C:\\Top", "??.txt", "lost");
    w.Put("Folders", "1", "C:\\Top");
    w.Put("Folders", "2", "C:\\Top\\A");
    w.Put("Folders", "3", "C:\\Top\\A\\Up");
    w.Put("Folders", "4", "C:\\Top\\A\\Up\\A");
    w.os.files.AddFile("C:\\listed.txt", "l", kMonday);
    w.Start({"C:\\listed.txt"});
    const std::vector<std::string> unable = {kUnableHeading, "C:\\Top\\??.txt",
                                             kUnwritableNameReason, ""};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        w.engine().BackUpAll();
        w.engine().RescanFolders();
        EXPECT_EQ(w.os.files.Content(kListFile),
                  "C:\\listed.txt\r\nC:\\Top\\t.txt\r\nC:\\Top\\A\\a.txt\r\n");
        EXPECT_EQ(w.Rows(), (std::vector<std::string>{"C:\\listed.txt", "C:\\Top\\A\\a.txt",
                                                      "C:\\Top\\t.txt"}));
        EXPECT_EQ(w.Failures(), unable);
        EXPECT_TRUE(w.form().Failed);
        EXPECT_TRUE(w.ui.Messages().empty());
    }
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Top\\A\\a.txt")), "a");
}

TEST_F(RescanTest, AllThreeHundredSlotsAreCoveredAndTheMarksSetAtTheEnd) {
    for (int slot = 1; slot <= 300; ++slot) {
        const std::string folder = "C:\\F" + std::to_string(slot);
        w.os.files.AddFile(folder + "\\x.txt", "x", kMonday);
        w.Put("Folders", std::to_string(slot), folder);
    }
    w.os.files.AddFile("C:\\F301\\x.txt", "x", kMonday);
    w.Put("Folders", "301", "C:\\F301");  // past the last slot: never looked at
    w.Start({"C:\\listed.txt"});
    w.engine().RescanFolders();
    EXPECT_EQ(w.form().List1.ListCount(), 301);
    EXPECT_EQ(w.Row("C:\\F301\\x.txt"), -1);
    EXPECT_TRUE(w.form().List1.Checked(w.Row("C:\\F300\\x.txt")));
}

TEST_F(RescanTest, EmptySlotsArePassedOverAndTheFoldersAfterThemStillWatched) {
    w.os.files.AddFile("C:\\One\\a.txt", "a", kMonday);
    w.os.files.AddFile("C:\\Three\\c.txt", "c", kMonday);
    w.os.files.AddFile("C:\\Last\\z.txt", "z", kMonday);
    w.Put("Folders", "1", "C:\\One");
    w.Put("Folders", "2", "");  // emptied by a delete
    w.Put("Folders", "3", "C:\\Three");
    w.Put("Folders", "300", "C:\\Last");  // slots 4 to 299 were never filled
    w.Start({"C:\\listed.txt"});
    w.engine().RescanFolders();
    EXPECT_NE(w.Row("C:\\One\\a.txt"), -1);
    EXPECT_NE(w.Row("C:\\Three\\c.txt"), -1);
    EXPECT_NE(w.Row("C:\\Last\\z.txt"), -1);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Three\\c.txt")), "c");
}

// A watched folder that is gone (deleted, a file in its place, its network drive
// unplugged) is told in the failure window; it silences none of the folders after it,
// and keeps its slot.
TEST_F(RescanTest, AMissingFolderIsListedAndTheFoldersAfterItAreStillRescanned) {
    w.os.files.AddFile("C:\\Work\\new.txt", "n", kMonday);
    w.os.files.AddFile("C:\\Blocked", "a file where the folder was", kMonday);
    w.os.files.AddNetworkDrive('N');
    w.os.files.AddFile("N:\\Shared\\s.txt", "s", kMonday);
    w.os.files.SetConnected('N', false);
    w.os.files.AddFile("C:\\Last\\z.txt", "z", kMonday);
    const std::vector<std::string> slots = {"C:\\Old", "C:\\Work", "C:\\Blocked", "N:\\Shared",
                                            "C:\\Last"};
    for (std::size_t i = 0; i < slots.size(); ++i) w.Put("Folders", std::to_string(i + 1), slots[i]);
    w.Start({"C:\\listed.txt"});
    w.engine().RescanFolders();

    EXPECT_TRUE(w.ui.Messages().empty());
    EXPECT_EQ(w.Failures(),
              (std::vector<std::string>{"File Not found :", "C:\\Old", "", "File Not found :",
                                        "C:\\Blocked", "", "File Not found :", "N:\\Shared", ""}));
    EXPECT_TRUE(w.form().Failed);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Work\\new.txt")), "n");
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Last\\z.txt")), "z");
    EXPECT_EQ(w.os.files.Content(kListFile), "C:\\listed.txt\r\nC:\\Work\\new.txt\r\nC:\\Last\\z.txt\r\n");
    EXPECT_TRUE(w.form().List1.Checked(w.Row("C:\\Last\\z.txt"))) << "the marks are set at the end";
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(w.Setting("Folders", std::to_string(i + 1)), slots[i]);
}

TEST_F(RescanTest, ItsMessageNamesTheFileItWasHandling) {
    for (const char* name : {"a", "b"})
        w.os.files.AddFile(std::string("C:\\One\\") + name + ".txt", name, kMonday);
    w.os.files.AddFile("C:\\Two\\new.txt", "n", kMonday);
    w.Put("Folders", "1", "C:\\One");
    w.Put("Folders", "2", "C:\\Two");
    w.Start({"C:\\One\\a.txt", "C:\\One\\b.txt"});
    w.os.files.FailWrites(kListFile, platform::kErrorAccessDenied);
    w.ui.ExpectMessage(
        "C:\\Two\\new.txt could not be backed up. Make sure the file is not in use and try again");
    w.engine().RescanFolders();
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconCritical);
    EXPECT_EQ(w.ui.LastMessage()->title, "Tolvane");
    EXPECT_EQ(w.Row("C:\\Two\\new.txt"), -1);
}

TEST_F(RescanTest, AStoppedRunStillListsNewFilesButCopiesNone) {
    w.os.files.AddFile("C:\\Work\\a.txt", "a", kMonday);
    w.Put("Folders", "1", "C:\\Work");
    w.Start({"C:\\listed.txt"});
    w.engine().StopBackup = true;
    w.engine().RescanFolders();
    EXPECT_EQ(w.Row("C:\\Work\\a.txt"), -1) << "a stopped run does not re-scan at all";

    // Stopped by a file of the re-scan itself: the rest is still listed.
    EngineWorld world;
    world.os.files.AddFile("C:\\Work\\a.txt", std::string(500, 'a'), kMonday);
    world.os.files.AddFile("C:\\Work\\b.txt", "b", kMonday);
    world.Put("Folders", "1", "C:\\Work");
    world.Start({"C:\\listed.txt"});
    world.os.files.SetFreeSpace('C', 100);
    world.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\Work\\a.txt");
    world.engine().RescanFolders();
    EXPECT_NE(world.Row("C:\\Work\\a.txt"), -1);
    EXPECT_NE(world.Row("C:\\Work\\b.txt"), -1);
    EXPECT_FALSE(world.os.files.Exists(EngineWorld::Mirror("C:\\Work\\b.txt")));
}

// --- Watched trees ---

// A tree ("C:\Top\*") beside slots an older version wrote, one folder each: the older
// slots are re-scanned as ever (their sub folders are not), the tree at every depth. A
// folder in both has its files taken once. A file that comes later in a new sub folder,
// deep down, is picked up; a sub folder deleted while the walk runs is passed over
// without a word.
TEST_F(RescanTest, ATreeIsWatchedAtEveryDepthBesideTheSlotsOfAnOlderVersion) {
    for (const char* file :
         {"C:\\Old\\o.txt", "C:\\Old\\Sub\\not.txt", "C:\\Top\\t.txt", "C:\\Top\\A\\a.txt",
          "C:\\Top\\A\\Deep\\d.txt", "C:\\Top\\Gone\\g.txt"})
        w.os.files.AddFile(file, file, kMonday);
    w.Put("Folders", "1", "C:\\Old");
    w.Put("Folders", "2", "c:\\top\\a");  // its files are taken here, its sub folders not
    w.Put("Folders", "3", "C:\\Top\\*");
    w.Start({"C:\\listed.txt"});
    w.engine().RescanFolders();
    EXPECT_EQ(w.os.files.Content(kListFile),
              "C:\\listed.txt\r\nC:\\Old\\o.txt\r\nc:\\top\\a\\a.txt\r\nC:\\Top\\t.txt\r\n"
              "C:\\Top\\A\\Deep\\d.txt\r\nC:\\Top\\Gone\\g.txt\r\n");
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Top\\A\\Deep\\d.txt")),
              "C:\\Top\\A\\Deep\\d.txt");

    const std::vector<std::string> later = {"C:\\Top\\t2.txt",
                                            "C:\\Top\\A\\Deep\\New\\Deeper\\n.txt"};
    for (const auto& file : later) w.os.files.AddFile(file, file, kTuesday);
    // Gone is listed in its parent, and deleted before the walk reaches it.
    w.ui.OnDoEvents = [&] {
        if (w.Row("C:\\Top\\t2.txt") == -1 || !w.os.files.Exists("C:\\Top\\Gone")) return;
        w.os.files.DeleteFile("C:\\Top\\Gone\\g.txt");
        w.os.files.RemoveDirectory("C:\\Top\\Gone");
    };
    w.engine().RescanFolders();
    w.ui.OnDoEvents = nullptr;
    EXPECT_FALSE(w.os.files.Exists("C:\\Top\\Gone"));
    for (const auto& file : later) {
        EXPECT_NE(w.Row(file), -1) << file;
        EXPECT_TRUE(w.form().List1.Checked(w.Row(file))) << file;
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(file)), file);
    }
    EXPECT_EQ(w.Row("C:\\Old\\Sub\\not.txt"), -1);
    EXPECT_EQ(w.form().List1.ListCount(), 8);
    EXPECT_TRUE(w.Failures().empty());
    EXPECT_FALSE(w.form().Failed);
    EXPECT_TRUE(w.ui.Messages().empty());
    EXPECT_EQ(w.Setting("Folders", "3"), "C:\\Top\\*");
}

// A tree whose root is gone is told as a folder watched alone is; inside a tree, a folder
// that will not be listed and one that no path reaches are named with why. The rest of
// the tree, and the slots after it, are still re-scanned, and every slot stays.
TEST_F(RescanTest, WhatATreeCannotWatchIsToldAndTheRestIsStillRescanned) {
    w.os.files.AddFile("C:\\Top\\ok\\k.txt", "k", kMonday);
    w.os.files.AddFile("C:\\Top\\Shut\\secret.txt", "s", kMonday);
    w.os.files.DenyListing("C:\\Top\\Shut");
    w.os.files.AddFolderNamedOutsideCodePage("C:\\Top", "??");
    w.os.files.AddFile("C:\\Last\\z.txt", "z", kMonday);
    const std::vector<std::string> slots = {"C:\\Gone\\*", "C:\\Top\\*", "C:\\Last"};
    for (std::size_t i = 0; i < slots.size(); ++i)
        w.Put("Folders", std::to_string(i + 1), slots[i]);
    w.Start({"C:\\listed.txt"});
    w.engine().RescanFolders();

    EXPECT_EQ(w.Failures(),
              (std::vector<std::string>{kNotFoundHeading, "C:\\Gone", "", kUnableHeading,
                                        "C:\\Top\\??", kUnwritableNameReason, "", kUnableHeading,
                                        "C:\\Top\\Shut", "Path/File access error", ""}));
    EXPECT_TRUE(w.form().Failed);
    EXPECT_TRUE(w.ui.Messages().empty());
    EXPECT_EQ(w.os.files.Content(kListFile),
              "C:\\listed.txt\r\nC:\\Top\\ok\\k.txt\r\nC:\\Last\\z.txt\r\n");
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Last\\z.txt")), "z");
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(w.Setting("Folders", std::to_string(i + 1)), slots[i]);
}

// A tree that holds the program folder: the copies there are never taken for sources,
// which would be copied one folder deeper at every run.
TEST_F(RescanTest, AWatchedTreeLeavesTheProgramFolderOut) {
    w.os.files.AddFile("C:\\Docs\\a.txt", "a", kMonday);
    w.Put("Folders", "1", "c:\\*");
    w.Start({"C:\\listed.txt"});
    // A walk into the copies finds more at every level: it is cut off, and fails.
    int events = 0;
    w.ui.OnDoEvents = [&] {
        if (++events > 5000) throw std::runtime_error("the walk went into the copies");
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        w.engine().RescanFolders();
        EXPECT_NE(w.Row("c:\\Docs\\a.txt"), -1);
        for (const auto& row : w.Rows())
            EXPECT_NE(LowerPath(row).rfind("c:\\tolvane\\", 0), 0u) << row;
    }
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\a.txt")), "a");
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\C\\Tolvane"));
}

// --- The failure window ---

TEST_F(RescanTest, FailureWindowShowsThePathOfPathRowsOnlyAndOkBringsTheMainWindowBack) {
    w.os.files.AddFile("C:\\open.doc", "x", kMonday);
    w.os.files.Lock("C:\\open.doc");
    w.os.files.AddNetworkDrive('N');
    w.os.files.SetConnected('N', false);
    w.Start({"C:\\gone.txt", "C:\\open.doc", "N:\\x.txt"});
    w.engine().BackUpAll();
    Form2& f2 = w.form2();
    f2.Show();
    w.form().Hide();
    EXPECT_EQ(f2.Label1.Caption(), kPermissionHint);

    const auto rows = w.Failures();
    ASSERT_EQ(rows.size(), 10u);
    struct Click {
        int row;
        const char* shown;
    } clicks[] = {
        {1, "C:\\gone.txt"},
        {0, ""},
        {2, ""},  // heading, empty row
        {3, ""},  // "Unable to backup :"
        {4, "C:\\open.doc"},
        {5, ""},  // the error description
        {7, ""},  // "Network Drive unavailable:"
        {8, "N:\\"},
    };
    for (const auto& c : clicks) {
        f2.Label2.SetCaption("left over");
        f2.List1.SetListIndex(c.row);
        EXPECT_EQ(f2.Label2.Caption(), c.shown) << "row " << c.row << ": " << rows[c.row];
    }
    f2.Command1.PerformClick();
    EXPECT_FALSE(f2.IsVisible());
    EXPECT_TRUE(w.form().IsVisible());
}

}  // namespace
}  // namespace tolvane
