#include "backup/engine/backup_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/fixtures/engine_test_world.h"
#include "backup/core/file_errors.h"
#include "backup/core/safe_copy.h"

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

const platform::FileTime kTuesday = fakes::ToFileTime({2024, 1, 16, 14, 5, 9});

class BackUpTest : public ::testing::Test {
protected:
    // A source with an older or newer backup copy already in place.
    void Pair(const std::string& source, const std::string& content, platform::FileTime time,
              const std::string& copy, platform::FileTime copyTime) {
        w.os.files.AddFile(source, content, time);
        w.os.files.AddFile(EngineWorld::Mirror(source), copy, copyTime);
    }
    EngineWorld w;
};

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
    EXPECT_TRUE(w.ui.Messages().empty());
}

// What one file's run does, by the state of the file and its copy.
TEST_F(BackUpTest, DecidesPerFileAsTheRulesSay) {
    struct Case {
        const char* name;
        bool askBeforeOlder;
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
        EngineWorld world;
        const std::string name(c.name);
        platform::FileTime source = kTuesday, copy = kMonday;
        if (name.rfind("same", 0) == 0) source = copy = kMonday;
        if (name.rfind("older", 0) == 0) std::swap(source, copy);
        world.os.files.AddFile("C:\\a.txt", "source bytes", source);
        world.os.files.AddFile(EngineWorld::Mirror("C:\\a.txt"), "copy", copy);
        world.Start({"C:\\a.txt"});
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
            EXPECT_EQ(box->Buttons(), platform::kMbYesNo);
            EXPECT_EQ(box->DefaultButton(), 2);
            EXPECT_EQ(box->Icon(), 0u);
            EXPECT_EQ(box->title, "Tolvane");
        }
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
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\Data\\locked.doc")));
}

TEST_F(BackUpTest, AnUnpluggedNetworkDriveIsOneGroupAndItsOtherFilesArePassedOver) {
    w.os.files.AddNetworkDrive('N');
    w.os.files.AddNetworkDrive('M');
    for (const char* path : {"N:\\Shared\\a.xls", "N:\\Shared\\b.xls", "n:\\c.xls"})
        w.os.files.AddFile(path, "x", kMonday);
    w.os.files.AddFile("M:\\here.txt", "x", kMonday);
    w.os.files.SetConnected('N', false);
    w.Start({"N:\\Shared\\a.xls", "N:\\Shared\\b.xls", "n:\\c.xls", "M:\\gone.txt"});
    w.engine().BackUpAll();

    // Rows in list order: M: first, then the three of N: (the first of them in lower case).
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"File Not found :", "M:\\gone.txt", "",
                                                      "Network Drive unavailable:", "n:\\", ""}));
    EXPECT_EQ(w.engine().UnavailableDrive, "n:");
}

TEST_F(BackUpTest, ExcludedRowsArePassedOverAndOtherRowsAreNot) {
    w.os.files.AddFile("C:\\a.txt", "a", kMonday);
    w.os.files.AddFile("C:\\b.txt", "b", kMonday);
    w.Put("NoBackup", "c:\\A.TXT", "1");  // names compare without regard to case
    w.Start({"C:\\a.txt", "C:\\b.txt", "C:\\gone.txt"});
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
    const std::string mirrorFolder = aMirror.substr(0, aMirror.rfind('\\'));
    w.ui.OnDoEvents = [&] {
        if (done || !w.os.files.Exists(mirrorFolder)) return;
        done = true;
        w.form().List1.UserToggle(w.Row("C:\\b.txt"));
    };
    w.engine().BackUpAll();
    EXPECT_EQ(w.Setting("NoBackup", "C:\\b.txt"), "1");
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\b.txt")));
}

// --- Free space ---

TEST_F(BackUpTest, AFileThatDoesNotFitStopsTheRunWithOneMessageAndListsWhatItLeft) {
    w.os.files.AddFile("C:\\a.txt", std::string(100, 'a'), kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\a.txt"), "old", kMonday);
    w.os.files.AddFile("C:\\b.txt", std::string(5000, 'b'), kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\b.txt"), "old b", kMonday);
    w.os.files.AddFile("C:\\c.txt", "c", kTuesday);
    w.os.files.AddFile("C:\\d.txt", "up to date", kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\d.txt"), "up to date", kTuesday);
    w.os.files.AddFile("C:\\e.txt", "excluded", kTuesday);
    w.Put("NoBackup", "C:\\e.txt", "1");
    w.Start({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt", "C:\\gone.txt"});
    w.os.files.SetFreeSpace('C', 1000);
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\b.txt");
    w.engine().BackUpAll();

    EXPECT_EQ(w.ui.Messages().size(), 1u);
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), std::string(100, 'a'));
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\b.txt")), "old b");
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\c.txt")));
    // Nothing is copied after the stop, yet every file left behind is listed; an
    // up-to-date or excluded one needs nothing.
    const std::string stopped = "Not backed up: the backup stopped for lack of space";
    EXPECT_EQ(w.Failures(),
              (std::vector<std::string>{"Unable to backup :", "C:\\b.txt",
                                        "Not enough space on the backup drive", "",
                                        "Unable to backup :", "C:\\c.txt", stopped, "",
                                        "File Not found :", "C:\\gone.txt", ""}));
    EXPECT_TRUE(w.form().Failed);
    EXPECT_TRUE(w.engine().NoSpace);
    EXPECT_TRUE(w.engine().StopBackup);
}

// The old copy stays until the new one is complete beside it: the whole new file must
// fit, not only its growth.
TEST_F(BackUpTest, FreeSpaceCountsTheWholeNewFileAndSizesAre64Bit) {
    struct Case {
        const char* name;
        std::uint64_t source, copy;  // 0: no copy yet
        std::uint64_t free;
        bool fits;
    } cases[] = {
        {"shrunk file on a full drive", 10, 20, 0, false},
        {"shrunk file with room for itself", 10, 20, 10, true},
        {"grown file, room for the growth only", 100, 60, 80, false},
        {"grown file, room for the whole file", 100, 60, 100, true},
        {"new file that does not fit", 50, 0, 10, false},
        {"3 GB file, 1 GB free", 3ull << 30, 0, 1ull << 30, false},
        {"3 GB file, 4 GB free", 3ull << 30, 0, 4ull << 30, true},
        {"3 GB file over a 2 GB copy, 2 GB free", 3ull << 30, 2ull << 30, 2ull << 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.os.files.AddFile("C:\\big.bin", "data", kTuesday);
        world.os.files.SetReportedSize("C:\\big.bin", c.source);
        if (c.copy) {
            world.os.files.AddFile(EngineWorld::Mirror("C:\\big.bin"), "old", kMonday);
            world.os.files.SetReportedSize(EngineWorld::Mirror("C:\\big.bin"), c.copy);
        }
        world.Start({"C:\\big.bin"});
        world.os.files.SetFreeSpace('C', c.free);
        if (!c.fits)
            world.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\big.bin");
        world.engine().BackUpAll();
        EXPECT_EQ(world.os.files.Content(EngineWorld::Mirror("C:\\big.bin")),
                  !c.fits ? (c.copy ? "old" : "") : "data");
        EXPECT_EQ(world.engine().NoSpace, !c.fits);
    }
}

TEST_F(BackUpTest, TooLittleRoomIsToldBeforeTheCopyNotAsDiskFullAfterIt) {
    // The drive really fills as bytes are written: room for the 40 bytes of growth, not
    // for the 100 of the new copy made beside the old one.
    Pair("C:\\a.txt", std::string(100, 'n'), kTuesday, std::string(60, 'o'), kMonday);
    w.Start({"C:\\a.txt"});
    w.os.files.SetTrackFreeSpace('C', true);
    w.os.files.SetFreeSpace('C', 80);
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\a.txt");
    w.engine().BackUpAll();
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"Unable to backup :", "C:\\a.txt",
                                                      "Not enough space on the backup drive", ""}));
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), std::string(60, 'o'));
    EXPECT_EQ(w.os.files.List("C:\\Tolvane\\C"), std::vector<std::string>{"a.txt"});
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
    for (const Case& c : cases)
        if (c.name != std::string("missing")) fs.AddFile(c.source, c.name, kTuesday);
    fs.AddFile("C:\\Tolvane\\Tolvane.htm", "the help page", kMonday);
    fs.Lock("C:\\Faults\\02-locked.txt");
    fs.AddFile(EngineWorld::Mirror("C:\\Faults\\03-read-only-copy.txt"), "old", kMonday,
               kAttrReadOnly | kAttrArchive);
    fs.AddFile("C:\\Faults\\04-newer-copy.txt", "older", kMonday);
    fs.AddFile(EngineWorld::Mirror("C:\\Faults\\04-newer-copy.txt"), "newer", kTuesday);
    fs.SetConnected('N', false);
    fs.AddFile("C:\\Tolvane\\C\\Blocked", "a file where a mirror folder belongs", kMonday);
    fs.AddFile(EngineWorld::Mirror("C:\\Faults\\11-up-to-date.txt"), "up to date", kTuesday);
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
    EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);

    const std::vector<std::string> failures = w.Failures();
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
        const bool current = !mirror.empty() && fs.Exists(mirror) && fs.Exists(c.source) &&
                             fs.LastWrite(mirror) == fs.LastWrite(c.source) &&
                             fs.Content(mirror) == fs.Content(c.source);
        const bool excluded = w.Setting("NoBackup", c.source) == "1";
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
        world.os.files.FailCopiesPartway("C:\\Tolvane\\C\\Docs", c.error, 2);
        world.engine().BackUpAll();

        EXPECT_EQ(world.os.files.Content(EngineWorld::Mirror("C:\\Docs\\a.doc")), "last good copy");
        EXPECT_EQ(world.os.files.LastWrite(EngineWorld::Mirror("C:\\Docs\\a.doc")), kMonday);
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
    EXPECT_EQ(w.os.files.FlushCount("C:\\Tolvane\\C\\a.txt.tolvane-tmp"), 1);
    EXPECT_EQ(w.os.files.List("C:\\Tolvane\\C"), std::vector<std::string>{"a.txt"});
}

TEST_F(BackUpTest, AFileThatHappensToHaveTheTemporaryNameIsNeverTouched) {
    Pair("C:\\a.txt", "new", kTuesday, "old", kMonday);
    w.os.files.AddFile("C:\\a.txt.tolvane-tmp", "a user's own file", kMonday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\a.txt.tolvane-tmp"), "its copy", kMonday);
    w.Start({"C:\\a.txt", "C:\\a.txt.tolvane-tmp"});
    w.engine().BackUpAll();
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), "new");
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt.tolvane-tmp")), "its copy");
}

// --- The single-file mode ---

TEST_F(BackUpTest, SingleFileModeAddsTheRowInLowerCaseOrSaysWhyNot) {
    w.os.files.AddFile("C:\\Docs\\Plan.DOC", "plan", kMonday, kAttrReadOnly | kAttrArchive);
    w.os.files.AddFile("C:\\Docs\\Open.doc", "busy", kMonday);
    w.os.files.Lock("C:\\Docs\\Open.doc");
    w.Start({});
    ASSERT_EQ(w.Rows(), std::vector<std::string>{"No files to list"});

    w.form().Back_Up("C:\\Docs\\Plan.DOC", false);
    EXPECT_EQ(w.Rows(), std::vector<std::string>{"c:\\docs\\plan.doc"});
    EXPECT_EQ(w.form().Label2.Caption(), "Plan.DOC has been backed up successfully");
    // This mode leaves the copy's attributes as the copy made them.
    EXPECT_EQ(w.os.files.Attributes(EngineWorld::Mirror("C:\\Docs\\Plan.DOC")),
              kAttrReadOnly | kAttrArchive);

    w.ui.ExpectMessage(
        "C:\\Docs\\Open.doc cannot be backup up. It is currently in use. Close the associated "
        "program and select Update Now.");
    w.form().Back_Up("C:\\Docs\\Open.doc", false);
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(w.Rows(), (std::vector<std::string>{"c:\\docs\\open.doc", "c:\\docs\\plan.doc"}));
    EXPECT_FALSE(w.engine().StopBackup);

    // A file where its mirror folder belongs: said in plain words, not passed over.
    w.os.files.AddFile("C:\\Other\\x.txt", "x", kMonday);
    w.os.files.AddFile("C:\\Tolvane\\C\\Other", "in the way", kMonday);
    w.ui.ExpectMessage(
        "C:\\Other\\x.txt cannot be backed up. Its backup folder cannot be made: the file "
        "C:\\Tolvane\\C\\Other is in its place.");
    w.form().Back_Up("C:\\Other\\x.txt", false);
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_NE(w.Row("c:\\other\\x.txt"), -1) << "listed, so that a run tries again";
}

TEST_F(BackUpTest, AReadOnlyCopyFromTheSingleFileModeIsStillBroughtUpToDate) {
    w.os.files.AddFile("C:\\Docs\\Plan.doc", "v1", kMonday, kAttrReadOnly | kAttrArchive);
    w.Start({});
    w.form().Back_Up("C:\\Docs\\Plan.doc", false);
    ASSERT_EQ(w.os.files.Attributes(EngineWorld::Mirror("C:\\Docs\\Plan.doc")),
              kAttrReadOnly | kAttrArchive);

    w.os.files.AddFile("C:\\Docs\\Plan.doc", "v2", kTuesday, kAttrReadOnly | kAttrArchive);
    w.engine().BackUpAll();
    EXPECT_TRUE(w.Failures().empty());
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\Plan.doc")), "v2");
    EXPECT_EQ(w.os.files.Attributes(EngineWorld::Mirror("C:\\Docs\\Plan.doc")), kAttrArchive);
}

TEST(FileErrors, MapToTheProgramsNumbersAndTexts) {
    EXPECT_EQ(MapFileError(platform::kErrorPathNotFound).number, kErrPathNotFound);
    EXPECT_EQ(MapFileError(platform::kErrorSharingViolation).description, "Permission Denied");
    EXPECT_EQ(MapFileError(platform::kErrorDiskFull).description, "Disk full");
    EXPECT_EQ(MapFileError(0).number, 0);
    EXPECT_NE(MapFileError(9999).description.find("9999"), std::string::npos);
    // The same table gives the plain words of the program's messages.
    EXPECT_EQ(ReasonText(platform::kErrorSharingViolation), "another program is using the file");
    EXPECT_EQ(ReasonText(9999), "Windows error 9999");
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// --- Copies on worker threads ---

// What a run leaves behind: every file of the program folder with its content, time and
// attributes (Backup.list among them), the failure list, the error mark and the messages.
struct RunResult {
    std::vector<std::string> files;
    std::vector<std::string> failures;
    bool failed = false;
    std::vector<std::string> marks;  // the error mark and the record of the run
    std::vector<std::string> messages;
};

void ListTree(fakes::FakeFileSystem& fs, const std::string& folder, std::vector<std::string>* out) {
    for (const auto& name : fs.List(folder)) {
        const std::string path = folder + "\\" + name;
        if (fs.IsFolder(path)) {
            out->push_back(path + "\\");
            ListTree(fs, path, out);
        } else {
            out->push_back(path + " [" + fs.Content(path) + "] " +
                           std::to_string(fs.LastWrite(path).ticks) + " " +
                           std::to_string(fs.Attributes(path)));
        }
    }
}

// Many small files between the faults, so that copies are in flight whenever a fault's
// outcome is decided. With `spaceStop` the program folder's drive fills part-way.
RunResult RunFaultWorld(int workers, bool spaceStop, bool listings = true) {
    EngineWorld w;
    fakes::FakeFileSystem& fs = w.os.files;
    fs.AddNetworkDrive('N');
    std::vector<std::string> lines;
    auto add = [&](const std::string& path, const std::string& content,
                   platform::FileTime time = kTuesday) {
        fs.AddFile(path, content, time);
        lines.push_back(path);
    };
    for (int i = 10; i < 60; ++i) {
        const std::string n = std::to_string(i);
        add("C:\\Data\\f" + n + ".txt", std::string(100, static_cast<char>('a' + i % 26)));
        switch (i) {
            case 12: lines.push_back("C:\\Data\\f12-missing.txt"); break;
            case 15: add("C:\\Data\\f15-locked.txt", "locked"); break;
            case 18:
                add("C:\\Data\\f18-newer.txt", "older", kMonday);
                fs.AddFile(EngineWorld::Mirror("C:\\Data\\f18-newer.txt"), "newer", kTuesday);
                break;
            case 21: add("N:\\Shared\\f21-pulled.txt", "pulled"); break;
            case 24:
                add("C:\\Data\\f24-read-only.txt", "new");
                fs.AddFile(EngineWorld::Mirror("C:\\Data\\f24-read-only.txt"), "old", kMonday,
                           kAttrReadOnly | kAttrArchive);
                break;
            case 27: add("C:\\Data\\f27-disk-full.txt", "full"); break;
            case 30:
                add("C:\\Data\\f30-up-to-date.txt", "same");
                fs.AddFile(EngineWorld::Mirror("C:\\Data\\f30-up-to-date.txt"), "same", kTuesday);
                break;
            case 33: add("C:\\Data\\f33-big.bin", std::string(3000, 'B')); break;
            case 36:
                // Listed twice: the second line is decided once the first one's copy ended.
                add("C:\\Data\\f36-twice.txt", "twice");
                lines.push_back("C:\\Data\\f36-twice.txt");
                break;
        }
    }
    // A folder with no copies yet (its mirror folder is made by the run), a file of it
    // missing and one locked.
    for (int i = 0; i < 10; ++i) {
        const std::string photo = "C:\\Photos\\p" + std::to_string(i) + ".jpg";
        if (i == 3)
            lines.push_back(photo);
        else
            add(photo, std::string(80, 'p'));
    }
    fs.Lock("C:\\Photos\\p5.jpg");
    // A watched folder with new files, one of them locked.
    for (int i = 0; i < 12; ++i)
        fs.AddFile("C:\\Watch\\w" + std::to_string(10 + i) + ".txt", std::string(50, 'w'), kTuesday);
    fs.Lock("C:\\Watch\\w15.txt");
    w.Put("Folders", "1", "C:\\Watch");
    fs.Lock("C:\\Data\\f15-locked.txt");
    // Copies still under way when the faults after them are decided.
    for (const char* slow : {"C:\\Data\\f14.txt", "C:\\Data\\f15-locked.txt",
                             "C:\\Data\\f26.txt", "C:\\Data\\f27-disk-full.txt",
                             "C:\\Data\\f36-twice.txt"})
        fs.SlowCopiesFrom(slow, 30);
    fs.SetConnected('N', false);
    w.copyWorkers = workers;
    w.Start(lines);
    w.engine().SetFolderListings(listings);
    w.form().Check6.SetValue(1);
    // The copy is written beside its place first.
    fs.FailCopiesPartway(TemporaryCopyName(EngineWorld::Mirror("C:\\Data\\f27-disk-full.txt")),
                         platform::kErrorDiskFull);
    if (spaceStop) {
        // Room for about half the files: the run stops at the same one either way.
        fs.SetTrackFreeSpace('C', true);
        fs.SetFreeSpace('C', 5000);
    }
    w.ui.ExpectAnyMessage(kIdNo);  // keep the newer copy
    if (spaceStop)
        w.ui.ExpectAnyMessage();  // "Not enough space to back up " and the file's copy
    else
        w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();  // Update now: the list, then the re-scan

    RunResult result;
    // The copies, Backup.list and the run log.
    ListTree(fs, testing::kFolder, &result.files);
    result.failures = w.Failures();
    result.failed = w.form().Failed;
    for (const char* key : {"Error", "RunError", "RunChecked", "RunCopied", "RunNotBackedUp"})
        result.marks.push_back(w.Setting("Settings", key));
    for (const auto& message : w.ui.Messages()) result.messages.push_back(message.text);
    EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
    return result;
}

TEST(CopyWorkersTest, EveryFaultEndsAsInAOneAtATimeRun) {
    for (const bool spaceStop : {false, true}) {
        SCOPED_TRACE(spaceStop ? "the drive fills part-way" : "room enough, then a re-scan");
        // One copy at a time, each file asked about itself: the run as it always was.
        const RunResult alone = RunFaultWorld(0, spaceStop, false);
        // The world shows the faults it is meant to: they are in the one-at-a-time run.
        EXPECT_TRUE(alone.failed);
        // (Rows run sorted: the pulled drive's file comes after the space stop.)
        const std::string last = spaceStop ? "Not enough space on the backup drive" : kNetworkHeading;
        for (const std::string& row : {std::string(kNotFoundHeading), std::string(kUnableHeading),
                                       std::string(kNewerHeading), last})
            EXPECT_NE(std::find(alone.failures.begin(), alone.failures.end(), row),
                      alone.failures.end())
                << row;
        if (spaceStop) {
            // The space stop names the copy of the file that did not fit.
            ASSERT_FALSE(alone.messages.empty());
            EXPECT_EQ(alone.messages.back().rfind("Not enough space to back up C:\\Tolvane\\C\\Data\\f", 0),
                      0u)
                << alone.messages.back();
        }
        // Folders listed once for their files, one at a time and with workers.
        const RunResult listed = RunFaultWorld(0, spaceStop);
        EXPECT_EQ(listed.files, alone.files);
        EXPECT_EQ(listed.failures, alone.failures);
        EXPECT_EQ(listed.marks, alone.marks);
        EXPECT_EQ(listed.messages, alone.messages);
        for (int round = 0; round < 5; ++round) {
            const RunResult pooled = RunFaultWorld(4, spaceStop);
            EXPECT_EQ(pooled.files, alone.files);
            EXPECT_EQ(pooled.failures, alone.failures);
            EXPECT_EQ(pooled.failed, alone.failed);
            EXPECT_EQ(pooled.marks, alone.marks);
            EXPECT_EQ(pooled.messages, alone.messages);
        }
    }
}

}  // namespace
}  // namespace tolvane
