// "Select file to backup": the dialog, its refusals, the duplicate test, the add and the
// single-file mode of Back_Up that backs the file up.
#include "backup/listmgmt/add_file.h"

#include <gtest/gtest.h>

#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kAttrArchive;
using platform::kAttrReadOnly;
using platform::kIdNo;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kListFile;
using testing::kMonday;
using testing::kTuesday;

// Each test builds one fresh EngineWorld; Press clicks Command2, which these tests use as the
// "Select file to backup" command, since it opens the dialog titled "Locate the file you want to
// backup".
class AddFileTest : public ::testing::Test {
protected:
    void Press() { w.form().Command2.PerformClick(); }
    // The text must match AddFile's question word for word, with "Tolvane" as the product name;
    // the answer given here decides whether anything is added.
    void ExpectQuestion(const std::string& path, int answer) {
        w.ui.ExpectMessage("Do you want Tolvane to backup the file " + path, answer);
    }
    EngineWorld w;
};

// Traced through AddFile: LastDir "C:\Other" becomes the dialog's starting folder, Yes clears
// Failed, and the path goes to the list file as typed but to the row in lower case. LastDir
// becomes FolderOfFile's "C:\Docs", and the empty LastTime is filled from the clock.
TEST_F(AddFileTest, TheChosenFileIsAppendedBackedUpAndShownInLowerCase) {
    w.os.files.AddFile("C:\\Docs\\Report.doc", "report", kMonday);
    w.os.files.AddFile("C:\\Other\\old.txt", "old", kMonday);
    w.Put("Settings", "LastDir", "C:\\Other");
    w.Start({});                       // nothing listed yet: the placeholder row
    w.Put("Settings", "Backup", "1");  // saved after the start: only the add starts the timer
    // Failed and the caption are set beforehand so the test can see that the add resets them.
    w.form().Failed = true;
    w.form().Label2.SetCaption("before");

    w.ui.ExpectOpenDialog("C:\\Docs\\Report.doc");
    ExpectQuestion("C:\\Docs\\Report.doc", kIdYes);
    Press();

    ASSERT_EQ(w.ui.OpenDialogs().size(), 1u);
    EXPECT_EQ(w.ui.OpenDialogs()[0].title, "Locate the file you want to backup");
    EXPECT_EQ(w.ui.OpenDialogs()[0].initDir, "C:\\Other");
    EXPECT_EQ(w.ui.Messages()[0].style, platform::kMbYesNo);
    EXPECT_EQ(w.ui.Messages()[0].title, "Tolvane");
    EXPECT_FALSE(w.form().Failed);

    // The list file keeps the chosen case plus CRLF, while the row comes from BackUpChosenFile,
    // which adds LowerPath of the path.
    EXPECT_EQ(w.os.files.Content(kListFile), "C:\\Docs\\Report.doc\r\n");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"c:\\docs\\report.doc"}));
    EXPECT_TRUE(w.form().List1.Checked(0));
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\Report.doc")), "report");
    EXPECT_EQ(w.form().Label2.Caption(), "Report.doc has been backed up successfully");
    EXPECT_TRUE(w.form().Command5.Enabled());
    EXPECT_TRUE(w.form().Command1[2].Enabled());
    EXPECT_EQ(w.Setting("Settings", "LastDir"), "C:\\Docs");
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:00 AM");
    // The timer starts only because "Backup" was saved before the add; StartScheduleAfterAdd reads
    // it.
    EXPECT_TRUE(w.form().Timer1.Enabled());
}

// AddFile sets the list file's attributes to archive only before reading and appending, so the
// read-only and hidden marks are gone afterwards.
TEST_F(AddFileTest, AnExistingListFileIsAppendedToEvenWhenReadOnlyAndTheTimeKept) {
    w.os.files.AddFile("C:\\b.txt", "b", kMonday);
    w.os.files.AddFile("C:\\a.txt", "a", kMonday);
    w.Start({"C:\\b.txt"});
    w.os.files.SetAttributes(kListFile, platform::kAttrReadOnly | platform::kAttrHidden);
    w.Put("Settings", "LastTime", "7:00:00 AM");

    w.ui.ExpectOpenDialog("C:\\a.txt");
    ExpectQuestion("C:\\a.txt", kIdYes);
    Press();

    EXPECT_EQ(w.os.files.Content(kListFile), "C:\\b.txt\r\nC:\\a.txt\r\n");
    EXPECT_EQ(w.os.files.Attributes(kListFile), platform::kAttrArchive);
    // The old row keeps the case it was started with and the new row is lowered; "a" still comes
    // before "b", so the sort does not go by byte value.
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"c:\\a.txt", "C:\\b.txt"}));
    // A file in a drive's root folder: "LastDir" is the drive letter and colon.
    EXPECT_EQ(w.Setting("Settings", "LastDir"), "C:");
    // LastTime was not empty, so StartScheduleAfterAdd leaves it alone; with "Backup" never saved,
    // the timer stays off.
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "7:00:00 AM");
    EXPECT_FALSE(w.form().Timer1.Enabled()) << "the settings were never saved";
}

// Each case stops AddFile at a different check. lastStyle is the style of the last message shown,
// and 0 means no message was expected.
TEST_F(AddFileTest, RefusalsAddNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> chosen;  // none: the dialog is cancelled
        std::vector<std::pair<std::string, int>> messages;
        unsigned lastStyle;
    } cases[] = {
        {"cancelled", std::nullopt, {}, 0},
        {"a share without a letter",
         "\\\\Server\\Share\\a.txt",
         {{"You may only backup files that are located on Mapped drives.", platform::kIdOk}},
         platform::kMbOk | platform::kMbIconExclamation},
        {"a name leading out of the mirror tree",
         "C:\\Docs\\..\\..\\Tolvane\\Tolvane.htm",
         {{"C:\\Docs\\..\\..\\Tolvane\\Tolvane.htm cannot be backed up. The path holds a \".\" or "
           "\"..\" folder, which would lead its backup copy out of the backup folder.",
           platform::kIdOk}},
         platform::kMbOk | platform::kMbIconExclamation},
        {"answered No",
         "C:\\Docs\\new.txt",
         {{"Do you want Tolvane to backup the file C:\\Docs\\new.txt", kIdNo}},
         platform::kMbYesNo},
        {"a name the code page cannot hold, as the dialog gives it",
         "C:\\Docs\\??.txt",
         {{"The name of C:\\Docs\\??.txt has characters that cannot be written in the backup "
           "list. Rename the file and select it again.",
           platform::kIdOk}},
         platform::kMbOk | platform::kMbIconExclamation},
        {"already listed in another case",
         "c:\\DOCS\\listed.TXT",
         {{"Do you want Tolvane to backup the file c:\\DOCS\\listed.TXT", kIdYes},
          {"c:\\DOCS\\listed.TXT is already in the backup list.", platform::kIdOk}},
         platform::kMbOk | platform::kMbIconInformation},
    };
    // A new world per case, so nothing one refusal wrote can reach the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.os.files.AddFile("C:\\Docs\\new.txt", "n", kMonday);
        world.os.files.AddFile("C:\\Docs\\listed.txt", "l", kMonday);
        world.os.files.AddFileNamedOutsideCodePage("C:\\Docs", "??.txt", "lost");
        world.Start({});
        // The list file holds an entry the window does not show (its copy failed before).
        world.os.files.AddFile(kListFile, "C:\\Docs\\Listed.txt\r\n");
        world.form().Failed = true;
        world.form().Label2.SetCaption("before");
        if (c.chosen)
            world.ui.ExpectOpenDialog(*c.chosen);
        else
            world.ui.ExpectOpenDialogCancelled();
        for (const auto& [text, answer] : c.messages) world.ui.ExpectMessage(text, answer);
        world.form().Command2.PerformClick();

        // AddFile clears the status line before the dialog opens, so even a cancel wipes "before".
        EXPECT_EQ(world.form().Label2.Caption(), "");
        EXPECT_EQ(world.os.files.Content(kListFile), "C:\\Docs\\Listed.txt\r\n");
        // RemovePlaceholder runs only after every refusal has been passed, so each case still
        // shows "No files to list".
        EXPECT_EQ(world.Rows(), (std::vector<std::string>{kNoFilesToList}));
        // For the cancelled case there is no chosen path, so a path that was never added stands in
        // for the mirror check.
        EXPECT_FALSE(world.os.files.Exists(EngineWorld::Mirror(c.chosen.value_or("C:\\x"))));
        if (c.lastStyle) {
            EXPECT_EQ(world.ui.LastMessage()->style, c.lastStyle);
        }
        // Only a Yes clears Failed and moves "LastDir".
        const bool yes = c.messages.size() == 2;
        // Only the duplicate case answers Yes, so it clears Failed and writes LastDir ("c:\DOCS",
        // from the chosen path) before the duplicate check refuses it. The match against
        // "Listed.txt" shows that ContainsPath ignores case.
        EXPECT_EQ(world.form().Failed, !yes);
        EXPECT_EQ(world.Setting("Settings", "LastDir"), yes ? "c:\\DOCS" : "");
        // EnableRestoreAndUpdateNow runs only after the append, so every refusal leaves Command5
        // disabled.
        EXPECT_FALSE(world.form().Command5.Enabled());
    }
}

// A scheduled run whose re-scan ran out of space leaves its stop behind; the next file
// the user adds is backed up all the same, and gets its row.
TEST_F(AddFileTest, AFileAddedAfterARunThatRanOutOfSpaceIsBackedUp) {
    w.os.files.AddFile("C:\\Work\\big.bin", std::string(500, 'b'), kMonday);
    w.os.files.AddFile("C:\\Docs\\small.txt", "small", kMonday);
    w.Put("Folders", "1", "C:\\Work");
    w.Start({"C:\\listed.txt"});
    // 100 bytes free against the 500-byte file makes the re-scan of Folders\1 stop and set
    // StopBackup.
    w.os.files.SetFreeSpace('C', 100);
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\Work\\big.bin");
    w.engine().RescanFolders();
    ASSERT_TRUE(w.engine().StopBackup);

    w.ui.ExpectOpenDialog("C:\\Docs\\small.txt");
    ExpectQuestion("C:\\Docs\\small.txt", kIdYes);
    Press();
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\small.txt")), "small");
    EXPECT_NE(w.Row("c:\\docs\\small.txt"), -1);
    EXPECT_EQ(w.form().Label2.Caption(), "small.txt has been backed up successfully");
    // The Yes in AddFile calls ClearRunFlags, which is what lets this copy run and leaves
    // StopBackup false.
    EXPECT_FALSE(w.engine().StopBackup);
}

// The second dialog opens at FolderOfFile of the first chosen file.
TEST_F(AddFileTest, TheDialogOpensWhereTheLastAddWas) {
    w.os.files.AddFile("C:\\Docs\\a.txt", "a", kMonday);
    w.os.files.AddFile("C:\\Docs\\Sub\\b.txt", "b", kMonday);
    w.Start({});
    w.ui.ExpectOpenDialog("C:\\Docs\\a.txt");
    ExpectQuestion("C:\\Docs\\a.txt", kIdYes);
    w.form().Command2.PerformClick();
    w.ui.ExpectOpenDialog("C:\\Docs\\Sub\\b.txt");
    ExpectQuestion("C:\\Docs\\Sub\\b.txt", kIdYes);
    w.form().Command2.PerformClick();
    ASSERT_EQ(w.ui.OpenDialogs().size(), 2u);
    EXPECT_EQ(w.ui.OpenDialogs()[0].initDir, "") << "no LastDir: the process's own folder";
    EXPECT_EQ(w.ui.OpenDialogs()[1].initDir, "C:\\Docs");
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"c:\\docs\\a.txt", "c:\\docs\\sub\\b.txt"}));
    // The list file holds both adds in the order they were chosen, in their own case, while the
    // rows are lowered.
    EXPECT_EQ(w.os.files.Content(kListFile), "C:\\Docs\\a.txt\r\nC:\\Docs\\Sub\\b.txt\r\n");
}

// --- The single-file mode of Back_Up ---

TEST_F(AddFileTest, SingleFileModeAddsTheRowInLowerCaseOrSaysWhyNot) {
    // A read-only source file, used to show which attributes the single-file mode leaves on its
    // copy.
    w.os.files.AddFile("C:\\Docs\\Plan.DOC", "plan", kMonday, kAttrReadOnly | kAttrArchive);
    w.os.files.AddFile("C:\\Docs\\Open.doc", "busy", kMonday);
    w.os.files.Lock("C:\\Docs\\Open.doc");
    w.Start({});
    ASSERT_EQ(w.Rows(), std::vector<std::string>{"No files to list"});

    // Passing false selects the single-file mode, which ends in BackUpChosenFile. The engine
    // removes the placeholder, and the copy gets its lower-case row.
    w.form().Back_Up("C:\\Docs\\Plan.DOC", false);
    EXPECT_EQ(w.Rows(), std::vector<std::string>{"c:\\docs\\plan.doc"});
    EXPECT_EQ(w.form().Label2.Caption(), "Plan.DOC has been backed up successfully");
    // This mode leaves the copy's attributes as the copy made them.
    EXPECT_EQ(w.os.files.Attributes(EngineWorld::Mirror("C:\\Docs\\Plan.DOC")),
              kAttrReadOnly | kAttrArchive);

    // The locked file makes the copy fail with an error other than path-not-found, so
    // BackUpChosenFile still adds the row, then shows this message.
    w.ui.ExpectMessage(
        "C:\\Docs\\Open.doc cannot be backup up. It is currently in use. Close the associated "
        "program and select Update Now.");
    w.form().Back_Up("C:\\Docs\\Open.doc", false);
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"c:\\docs\\open.doc", "c:\\docs\\plan.doc"}));
    // A failed single-file copy shows its message but does not stop later runs.
    EXPECT_FALSE(w.engine().StopBackup);

    // A file where its mirror folder belongs: said in plain words, not passed over.
    w.os.files.AddFile("C:\\Other\\x.txt", "x", kMonday);
    // A plain file sits where the mirror folder belongs, so RemakeMirrorFolder returns a reason.
    // The row is still added so that Update now can try again.
    w.os.files.AddFile("C:\\Tolvane\\C\\Other", "in the way", kMonday);
    w.ui.ExpectMessage(
        "C:\\Other\\x.txt cannot be backed up. Its backup folder cannot be made: the file "
        "C:\\Tolvane\\C\\Other is in its place.");
    w.form().Back_Up("C:\\Other\\x.txt", false);
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_NE(w.Row("c:\\other\\x.txt"), -1) << "listed, so that a run tries again";
}

// The single-file copy keeps the read-only mark, yet a later full run must still replace it.
TEST_F(AddFileTest, AReadOnlyCopyFromTheSingleFileModeIsStillBroughtUpToDate) {
    w.os.files.AddFile("C:\\Docs\\Plan.doc", "v1", kMonday, kAttrReadOnly | kAttrArchive);
    w.Start({});
    w.form().Back_Up("C:\\Docs\\Plan.doc", false);
    ASSERT_EQ(w.os.files.Attributes(EngineWorld::Mirror("C:\\Docs\\Plan.doc")),
              kAttrReadOnly | kAttrArchive);

    w.os.files.AddFile("C:\\Docs\\Plan.doc", "v2", kTuesday, kAttrReadOnly | kAttrArchive);
    w.engine().BackUpAll();
    EXPECT_TRUE(w.Failures().empty());
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\Plan.doc")), "v2");
    // After BackUpAll replaces the copy with the newer version, only the archive mark is left,
    // unlike the single-file copy above.
    EXPECT_EQ(w.os.files.Attributes(EngineWorld::Mirror("C:\\Docs\\Plan.doc")), kAttrArchive);
}

}  // namespace
}  // namespace tolvane
