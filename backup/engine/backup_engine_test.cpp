/*
 * Tests the backup engine against an EngineWorld, whose fake file system, fake message boxes and
 * stored settings stand in for the disk, the user and the list's settings. Each test lays out
 * source files and existing copies, hands the list's lines to Start, runs BackUpAll and then
 * checks the copies' contents, times and attributes, the failure window's lines, the main window's
 * Failed flag and which messages were shown. A copy's path comes from EngineWorld::Mirror; for
 * example, "C:\Docs\Report.doc" is copied to "C:\Tolvane\C\Docs\Report.doc".
 */
#include "backup/engine/backup_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backup/core/file_errors.h"
#include "backup/core/safe_copy.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kAttrArchive;
using platform::kAttrHidden;
using platform::kAttrReadOnly;
using platform::kIdNo;
using platform::kIdOk;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kMonday;

// One day after kMonday; the newer-copy question below shows kTuesday as 1/16/2024 2:05:09 PM and
// kMonday as 1/15/2024 8:00:00 AM.
const platform::FileTime kTuesday = fakes::ToFileTime({2024, 1, 16, 14, 5, 9});

// Gives each test a fresh world, so no files, settings or scripted answers carry over from one
// test to the next.
class BackUpTest : public ::testing::Test {
protected:
    // A source with an older or newer backup copy already in place.
    void Pair(const std::string& source, const std::string& content, platform::FileTime time,
              const std::string& copy, platform::FileTime copyTime) {
        w.os.files.AddFile(source, content, time);
        // The copy goes at the source's mirror path, so the engine finds it already in place.
        w.os.files.AddFile(EngineWorld::Mirror(source), copy, copyTime);
    }
    EngineWorld w;
};

// A copy takes its source's last-write time, and its attributes shrink to archive alone: read-only
// and hidden are dropped.
TEST_F(BackUpTest, CopiesWithTheSourcesTimeAndTheArchiveAttributeAlone) {
    w.os.files.AddFile("C:\\Docs\\Report.doc", "new report", kMonday,
                       kAttrReadOnly | kAttrHidden | kAttrArchive);
    w.os.files.AddFile("C:\\notes.txt", "notes", kTuesday);
    w.Start({"C:\\Docs\\Report.doc", "C:\\notes.txt"});
    w.engine().BackUpAll();

    EXPECT_EQ(w.os.files.Content("C:\\Tolvane\\C\\Docs\\Report.doc"), "new report");
    EXPECT_EQ(w.os.files.LastWrite("C:\\Tolvane\\C\\Docs\\Report.doc"), kMonday);
    EXPECT_EQ(w.os.files.Attributes("C:\\Tolvane\\C\\Docs\\Report.doc"), kAttrArchive);
    EXPECT_EQ(w.os.files.Content("C:\\Tolvane\\C\\notes.txt"), "notes");
    EXPECT_TRUE(w.Failures().empty());
    EXPECT_FALSE(w.form().Failed);
    // A clean run shows no message box at all.
    EXPECT_TRUE(w.ui.Messages().empty());
}

// What one file's run does, by the state of the file and its copy.
TEST_F(BackUpTest, DecidesPerFileAsTheRulesSay) {
    struct Case {
        const char* name;
        bool askBeforeOlder;
        // When nonzero, the question is scripted with this answer; the test then also fails if
        // that question is never asked.
        int answer;  // to the newer-copy question; 0: none expected
        bool copied;
    } cases[] = {
        {"same time, other size: up to date", true, 0, false},
        {"older source, no question wanted", false, 0, true},
        {"older source, answered Yes", true, kIdYes, true},
        {"older source, answered No", true, kIdNo, false},
        {"newer source", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so the copy one case makes cannot become the next case's
        // starting copy.
        EngineWorld world;
        const std::string name(c.name);
        // By default the source is newer (Tuesday over Monday). A "same" case puts both on Monday,
        // and an "older" case swaps them, so the copy is the newer one.
        platform::FileTime source = kTuesday, copy = kMonday;
        if (name.rfind("same", 0) == 0) source = copy = kMonday;
        if (name.rfind("older", 0) == 0) std::swap(source, copy);
        // The source's content differs in length from the copy's, so the "same time" case shows
        // that equal times alone count as up to date.
        world.os.files.AddFile("C:\\a.txt", "source bytes", source);
        world.os.files.AddFile(EngineWorld::Mirror("C:\\a.txt"), "copy", copy);
        world.Start({"C:\\a.txt"});
        // Check6 set means "ask before replacing a newer copy"; left clear, an older source is
        // copied without a question.
        world.form().Check6.SetValue(c.askBeforeOlder ? 1 : 0);
        if (c.answer)
            world.ui.ExpectMessage(
                "Do you want to overwrite the backup file C:\\a.txt dated 1/16/2024 2:05:09 PM "
                "with the current file dated 1/15/2024 8:00:00 AM?",
                c.answer);
        world.engine().BackUpAll();

        EXPECT_EQ(world.os.files.Content(EngineWorld::Mirror("C:\\a.txt")),
                  c.copied ? "source bytes" : "copy");
        if (c.answer) {
            const auto* box = world.ui.LastMessage();
            ASSERT_NE(box, nullptr);
            // A Yes/No box whose default is the second button, No, so pressing Enter keeps the
            // newer copy.
            EXPECT_EQ(box->Buttons(), platform::kMbYesNo);
            EXPECT_EQ(box->DefaultButton(), 2);
            EXPECT_EQ(box->Icon(), 0u);
            EXPECT_EQ(box->title, "Tolvane");
        }
        // Declining is not silent: the file is listed under its own heading with "Not backed up",
        // and the Failed flag is set.
        if (c.answer == kIdNo) {
            EXPECT_EQ(world.Failures(), (std::vector<std::string>{
                                            "Backup file is newer then current file :", "C:\\a.txt",
                                            "Not backed up", ""}));
            EXPECT_TRUE(world.form().Failed);
        } else {
            EXPECT_TRUE(world.Failures().empty());
            EXPECT_FALSE(world.form().Failed);
        }
    }
}

// The locked file comes first in the list, yet each failure kind forms its own group. "Unable to
// backup :" groups take four lines (heading, path, description, blank); "File Not found :" takes
// three, with no description.
TEST_F(BackUpTest, FailuresAreRecordedInTheirGroupsInListOrder) {
    w.os.files.AddFile("C:\\Data\\locked.doc", "in use", kMonday);
    w.os.files.Lock("C:\\Data\\locked.doc");
    w.os.files.AddFile("C:\\Data\\ok.txt", "fine", kMonday);
    w.Start({"C:\\Data\\locked.doc", "C:\\Data\\missing.txt", "C:\\Data\\ok.txt"});
    w.engine().BackUpAll();

    const auto failures = w.Failures();
    ASSERT_EQ(failures.size(), 7u);
    EXPECT_EQ(failures[0], "Unable to backup :");
    EXPECT_EQ(failures[1], "C:\\Data\\locked.doc");
    EXPECT_NE(failures[2].find("Permission Denied"), std::string::npos);
    EXPECT_EQ(failures[3], "");
    EXPECT_EQ(std::vector<std::string>(failures.begin() + 4, failures.end()),
              (std::vector<std::string>{"File Not found :", "C:\\Data\\missing.txt", ""}));
    EXPECT_TRUE(w.form().Failed);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Data\\ok.txt")), "fine");
    // A locked source leaves no copy at all, not even an empty one.
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Data\\locked.doc")));
}

TEST_F(BackUpTest, AnUnpluggedNetworkDriveIsOneGroupAndItsOtherFilesArePassedOver) {
    w.os.files.AddNetworkDrive('N');
    w.os.files.AddNetworkDrive('M');
    for (const char* path : {"N:\\Shared\\a.xls", "N:\\Shared\\b.xls", "n:\\c.xls"})
        w.os.files.AddFile(path, "x", kMonday);
    w.os.files.AddFile("M:\\here.txt", "x", kMonday);
    // The drive is disconnected only after its files are added, so the files exist but cannot be
    // reached.
    w.os.files.SetConnected('N', false);
    w.Start({"N:\\Shared\\a.xls", "N:\\Shared\\b.xls", "n:\\c.xls", "M:\\gone.txt"});
    w.engine().BackUpAll();

    // Rows in list order: M: first, then the three of N: (the first of them in lower case).
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"File Not found :", "M:\\gone.txt", "",
                                                      "Network Drive unavailable:", "n:\\", ""}));
    // The drive is named with the case of the first of its rows to be reached, "n:\c.xls", which
    // sorts before "N:\Shared\..." because c comes before S when case is ignored.
    EXPECT_EQ(w.engine().UnavailableDrive, "n:");
}

TEST_F(BackUpTest, ExcludedRowsArePassedOverAndOtherRowsAreNot) {
    w.os.files.AddFile("C:\\a.txt", "a", kMonday);
    w.os.files.AddFile("C:\\b.txt", "b", kMonday);
    // Stored before Start, and in another case than the row, to show that exclusion ignores case.
    w.Put("NoBackup", "c:\\A.TXT", "1");  // names compare without regard to case
    w.Start({"C:\\a.txt", "C:\\b.txt", "C:\\gone.txt"});
    // Stored after Start: the missing file is still passed over, without being listed, because
    // exclusions are read when the run reaches the row.
    w.Put("NoBackup", "C:\\gone.txt", "1");
    w.engine().BackUpAll();

    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt")));
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\b.txt")));
    EXPECT_TRUE(w.Failures().empty());  // a run starts from what is stored now
}

TEST_F(BackUpTest, ARowUncheckedDuringTheRunIsExcludedWhenItsTurnComes) {
    w.os.files.AddFile("C:\\a.txt", "a", kMonday);
    w.os.files.AddFile("C:\\b.txt", "b", kMonday);
    w.Start({"C:\\a.txt", "C:\\b.txt"});
    bool done = false;
    // Once a.txt has been handled (its mirror folder made; its copy may still be under
    // way), b.txt is unchecked before its turn.
    const std::string aMirror = EngineWorld::Mirror("C:\\a.txt");
    // Cuts the copy's path at its last backslash: "C:\Tolvane\C\a.txt" gives "C:\Tolvane\C".
    const std::string mirrorFolder = aMirror.substr(0, aMirror.rfind('\\'));
    // Called whenever the engine lets window events run. It acts once, the first time a.txt's
    // mirror folder exists, which happens before b.txt's turn.
    w.ui.OnDoEvents = [&] {
        if (done || !w.os.files.Exists(mirrorFolder)) return;
        done = true;
        // Unchecking the row in the window stores the exclusion, which the engine then honours
        // when it reaches b.txt.
        w.form().List1.UserToggle(w.Row("C:\\b.txt"));
    };
    w.engine().BackUpAll();
    EXPECT_EQ(w.Setting("NoBackup", "C:\\b.txt"), "1");
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\b.txt")));
}

// --- Every file accounted for ---

// However a file fails, a run never ends with it neither copied, up to date, excluded
// nor listed in the failure window: the user is never told "complete" over a gap.
TEST_F(BackUpTest, EveryFileOfTheFaultTableEndsBackedUpExcludedOrListed) {
    enum Outcome { Copied, UpToDate, Excluded, Listed };
    struct Case {
        const char* name;
        std::string source;
        Outcome outcome;
    };
    // Rows run in sorted order: the space stop comes last but one, on Z:.
    const Case cases[] = {
        {"missing", "C:\\Faults\\01-missing.txt", Listed},
        {"locked", "C:\\Faults\\02-locked.txt", Listed},
        {"read-only copy", "C:\\Faults\\03-read-only-copy.txt", Copied},
        {"newer copy declined", "C:\\Faults\\04-newer-copy.txt", Listed},
        {"pulled drive", "N:\\Shared\\05-pulled.txt", Listed},
        {"mirror folder blocked", "C:\\Blocked\\06-blocked.txt", Listed},
        {"disk full part-way", "C:\\Faults\\07-disk-full.txt", Listed},
        {"bad path", "C:\\d\\..\\..\\Tolvane.htm", Listed},  // its copy: the help page
        {"excluded", "C:\\Faults\\10-excluded.txt", Excluded},
        {"up to date", "C:\\Faults\\11-up-to-date.txt", UpToDate},
        {"new", "C:\\Faults\\12-new.txt", Copied},
        {"space stop", "Z:\\98-space.bin", Listed},
        {"after the space stop", "Z:\\99-after.txt", Listed},
    };
    fakes::FakeFileSystem& fs = w.os.files;
    fs.AddDrive('Z');
    fs.AddNetworkDrive('N');
    // Each source file's content is its case name, so a Copied case can compare its copy's content
    // with that name.
    for (const Case& c : cases)
        if (c.name != std::string("missing")) fs.AddFile(c.source, c.name, kTuesday);
    // The "bad path" row's copy path, "C:\Tolvane\C\d\..\..\Tolvane.htm", climbs two folders and
    // lands on this file. The check at the end proves it is left alone.
    fs.AddFile("C:\\Tolvane\\Tolvane.htm", "the help page", kMonday);
    fs.Lock("C:\\Faults\\02-locked.txt");
    // The older copy is read-only, yet the case expects it to be replaced.
    fs.AddFile(EngineWorld::Mirror("C:\\Faults\\03-read-only-copy.txt"), "old", kMonday,
               kAttrReadOnly | kAttrArchive);
    // Re-added older than its copy, so that with Check6 set the newer-copy question is asked and
    // answered No.
    fs.AddFile("C:\\Faults\\04-newer-copy.txt", "older", kMonday);
    fs.AddFile(EngineWorld::Mirror("C:\\Faults\\04-newer-copy.txt"), "newer", kTuesday);
    fs.SetConnected('N', false);
    // A file named like the mirror folder that 06-blocked.txt needs, so that folder cannot be
    // made.
    fs.AddFile("C:\\Tolvane\\C\\Blocked", "a file where a mirror folder belongs", kMonday);
    fs.AddFile(EngineWorld::Mirror("C:\\Faults\\11-up-to-date.txt"), "up to date", kTuesday);
    // The file reports 1 << 40 bytes, which does not fit. The run stops for lack of space, and the
    // later Z: row is listed as left behind.
    fs.SetReportedSize("Z:\\98-space.bin", 1ull << 40);
    w.Put("NoBackup", "C:\\Faults\\10-excluded.txt", "1");
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.source);
    w.Start(lines);
    w.form().Check6.SetValue(1);
    // The copy is written beside its place first.
    fs.FailCopiesPartway(TemporaryCopyName(EngineWorld::Mirror("C:\\Faults\\07-disk-full.txt")),
                         platform::kErrorDiskFull);
    w.ui.ExpectAnyMessage(kIdNo);  // keep the newer copy
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\Z\\98-space.bin");
    w.engine().BackUpAll();
    // Both scripted answers were used: the newer-copy question and the space message.
    EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);

    const std::vector<std::string> failures = w.Failures();
    // A path counts as listed only where the line before it is not blank, that is, inside a group
    // and not in a heading's place. A network group counts for a file when its drive root matches
    // the file's first three characters, for example "N:\".
    auto listed = [&](const std::string& path) {
        for (std::size_t i = 0; i < failures.size(); ++i) {
            if (failures[i] == path && i > 0 && !failures[i - 1].empty()) return true;
            // One entry for an unplugged network drive stands for all its files.
            if (failures[i] == kNetworkHeading && i + 1 < failures.size() &&
                SamePath(failures[i + 1], path.substr(0, 3)))
                return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mirror = EngineWorld::Mirror(c.source);
        // Up to date means the copy exists and matches its source in both time and content. The
        // empty check covers a row that has no copy path.
        const bool current = !mirror.empty() && fs.Exists(mirror) && fs.Exists(c.source) &&
                             fs.LastWrite(mirror) == fs.LastWrite(c.source) &&
                             fs.Content(mirror) == fs.Content(c.source);
        const bool excluded = w.Setting("NoBackup", c.source) == "1";
        // The rule of the whole test: no row may end in none of the three states.
        EXPECT_TRUE(current || excluded || listed(c.source)) << "unaccounted for";
        switch (c.outcome) {
            case Copied:
                EXPECT_TRUE(current);
                EXPECT_EQ(fs.Content(mirror), c.name);
                break;
            case UpToDate:
                EXPECT_EQ(fs.Content(mirror), "up to date");
                break;
            case Excluded:
                EXPECT_TRUE(excluded);
                EXPECT_FALSE(fs.Exists(mirror));
                break;
            case Listed:
                EXPECT_TRUE(listed(c.source));
                break;
        }
    }
    EXPECT_EQ(fs.Content("C:\\Tolvane\\Tolvane.htm"), "the help page");
    EXPECT_TRUE(w.form().Failed);
    // The reasons are plain words.
    for (const char* reason :
         {"Its backup folder cannot be made: the file C:\\Tolvane\\C\\Blocked is in its place",
          "The path holds a \".\" or \"..\" folder, which would lead its backup copy out of the "
          "backup folder",
          "Not enough space on the backup drive",
          "Not backed up: the backup stopped for lack of space"})
        EXPECT_NE(std::find(failures.begin(), failures.end(), reason), failures.end()) << reason;
}

// --- The old copy survives a failed copy ---

TEST_F(BackUpTest, AFailedCopyLeavesTheOldCopyAndNoTemporaryFile) {
    struct Case {
        const char* name;
        long error;
        const char* description;
    } cases[] = {
        {"disk full mid-copy", platform::kErrorDiskFull, "Disk full"},
        {"source locked mid-copy", 33, "Permission Denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.os.files.AddFile("C:\\Docs\\a.doc", "the new version, twice as long", kTuesday);
        world.os.files.AddFile("C:\\Docs\\b.doc", "brand new", kTuesday);
        world.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\a.doc"), "last good copy", kMonday);
        world.Start({"C:\\Docs\\a.doc", "C:\\Docs\\b.doc"});
        // Copies written into C:\Tolvane\C\Docs fail part-way with this case's error.
        world.os.files.FailCopiesPartway("C:\\Tolvane\\C\\Docs", c.error, 2);
        world.engine().BackUpAll();

        EXPECT_EQ(world.os.files.Content(EngineWorld::Mirror("C:\\Docs\\a.doc")), "last good copy");
        EXPECT_EQ(world.os.files.LastWrite(EngineWorld::Mirror("C:\\Docs\\a.doc")), kMonday);
        // The folder holds only the old copy: neither b.doc's partial copy nor a temporary file is
        // left.
        EXPECT_EQ(world.os.files.List("C:\\Tolvane\\C\\Docs"),
                  std::vector<std::string>{"a.doc"});  // no partial new copy, no temporary
        EXPECT_EQ(
            world.Failures(),
            (std::vector<std::string>{"Unable to backup :", "C:\\Docs\\a.doc", c.description, "",
                                      "Unable to backup :", "C:\\Docs\\b.doc", c.description, ""}));
    }
}

TEST_F(BackUpTest, AReplacedCopyIsOnTheDiskBeforeItTakesTheOldOnesPlace) {
    Pair("C:\\a.txt", "new", kTuesday, "old", kMonday);
    w.Start({"C:\\a.txt"});
    w.engine().BackUpAll();
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), "new");
    // The replacement is written under a temporary name beside the copy and flushed once before it
    // replaces the old copy.
    EXPECT_EQ(w.os.files.FlushCount("C:\\Tolvane\\C\\a.txt.tolvane-tmp"), 1);
    // Once the temporary file has replaced the old copy, it no longer exists under its own name.
    EXPECT_EQ(w.os.files.List("C:\\Tolvane\\C"), std::vector<std::string>{"a.txt"});
}

TEST_F(BackUpTest, AFileThatHappensToHaveTheTemporaryNameIsNeverTouched) {
    Pair("C:\\a.txt", "new", kTuesday, "old", kMonday);
    // This user's file is named exactly like a.txt's temporary copy. Its own copy therefore sits
    // where a.txt's temporary file goes, and it must not be taken for a leftover.
    w.os.files.AddFile("C:\\a.txt.tolvane-tmp", "a user's own file", kMonday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\a.txt.tolvane-tmp"), "its copy", kMonday);
    w.Start({"C:\\a.txt", "C:\\a.txt.tolvane-tmp"});
    w.engine().BackUpAll();
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), "new");
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt.tolvane-tmp")), "its copy");
}

TEST(FileErrors, MapToTheProgramsNumbersAndTexts) {
    EXPECT_EQ(MapFileError(platform::kErrorPathNotFound).number, kErrPathNotFound);
    EXPECT_EQ(MapFileError(platform::kErrorSharingViolation).description, "Permission Denied");
    EXPECT_EQ(MapFileError(platform::kErrorDiskFull).description, "Disk full");
    // Zero maps to number 0, so it is not treated as an error.
    EXPECT_EQ(MapFileError(0).number, 0);
    // A code with no entry still names itself in its description.
    EXPECT_NE(MapFileError(9999).description.find("9999"), std::string::npos);
    // The same table gives the plain words of the program's messages.
    EXPECT_EQ(ReasonText(platform::kErrorSharingViolation), "another program is using the file");
    // The same fallback applies to plain words: an unknown code becomes "Windows error" followed
    // by its number.
    EXPECT_EQ(ReasonText(9999), "Windows error 9999");
}

}  // namespace
}  // namespace tolvane
