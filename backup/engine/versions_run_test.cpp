// Previous versions as the program keeps them: wherever a copy's content is about to be
// lost (a run replacing it, "Delete backup file", "Select file to backup" over it), for as
// many days as "VersionDays" says, and the oldest let go when a run needs their room.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "backup/core/versions.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kAttrArchive;
using platform::kAttrReadOnly;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kMonday;
using testing::kTuesday;

constexpr char kSource[] = "C:\\Docs\\a.txt";
constexpr char kCopy[] = "C:\\Tolvane\\C\\Docs\\a.txt";
constexpr char kVersionFolder[] = "C:\\Tolvane\\Versions\\C\\Docs";
// The copy made on Monday, 8 o'clock, as a version.
constexpr char kMondayVersion[] = "C:\\Tolvane\\Versions\\C\\Docs\\a (2024-01-15 08.00.00).txt";
constexpr char kLog[] = "C:\\Tolvane\\Tolvane.log";
constexpr std::uint64_t kDay = 24ull * 3600;

struct VersionsWorld {
    Versions versions() { return Versions(w.os.files, w.os.clock, testing::kFolder); }
    void UpdateNow() {
        w.ui.ExpectMessage("Backup complete");
        w.form().Command1[2].PerformClick();
    }
    // "Delete backup file" on one row, the original deleted too when asked, without a
    // question.
    void Delete(const std::string& row, bool original) {
        Form1& form = w.form();
        form.Command3.PerformClick();
        form.Check4.SetValue(original ? 1 : 0);
        form.Check5.SetValue(1);
        form.List1.UserToggle(w.Row(row));
        w.ui.ExpectMessage("Delete the Tolvane backup files selected?", kIdYes);
        form.Command9[1].PerformClick();
    }
    void SelectFile(const std::string& path) {
        w.ui.ExpectOpenDialog(path);
        w.ui.ExpectMessage("Do you want Tolvane to backup the file " + path, kIdYes);
        w.form().Command2.PerformClick();
    }
    // A source changed since its copy, which is made `daysAgo` days back and kept now.
    void ChangedSince(const std::string& source, const std::string& old, const std::string& now,
                      platform::FileTime copied = kMonday) {
        w.os.files.AddFile(source, now, kTuesday);
        w.os.files.AddFile(EngineWorld::Mirror(source), old, copied);
    }
    EngineWorld w;
};

// Each way a copy's content is lost keeps it as a version: renamed with its time and
// attributes under its time's name, marked kept at that moment; the copy itself is the
// new content or gone.
TEST(VersionsRunTest, EveryLossOfACopyKeepsItAsAVersion) {
    enum class Loss { Run, Delete, DeleteWithOriginal, SelectFile };
    const struct Case {
        const char* what;
        Loss loss;
        const char* copyAfter;  // nullptr: no copy
        bool sourceStays;
    } cases[] = {
        {"a run replacing a changed copy", Loss::Run, "new", true},
        {"Delete backup file", Loss::Delete, nullptr, true},
        {"Delete backup file with the original", Loss::DeleteWithOriginal, nullptr, false},
        {"Select file to backup over a copy", Loss::SelectFile, "new", true},
    };
    // One copy at a time, and on the copy workers.
    for (const int workers : {0, 3})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", workers: " + std::to_string(workers));
        VersionsWorld t;
        EngineWorld& w = t.w;
        w.copyWorkers = workers;
        w.os.files.AddFile(kSource, "new", kTuesday);
        // A copy the single-file mode made of a read-only source keeps the mark.
        w.os.files.AddFile(kCopy, "old", kMonday, kAttrArchive | kAttrReadOnly);
        w.os.files.AddFile("C:\\Docs\\b.txt", "b", kMonday);
        w.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\b.txt"), "b", kMonday);
        w.Start(c.loss == Loss::SelectFile ? std::vector<std::string>{"C:\\Docs\\b.txt"}
                                           : std::vector<std::string>{kSource, "C:\\Docs\\b.txt"});
        w.os.clock.AdvanceSeconds(60);
        const platform::FileTime lossAt = w.os.clock.NowAsFileTime();
        switch (c.loss) {
            case Loss::Run:
                t.UpdateNow();
                break;
            case Loss::Delete:
            case Loss::DeleteWithOriginal:
                t.Delete(kSource, c.loss == Loss::DeleteWithOriginal);
                break;
            case Loss::SelectFile:
                t.SelectFile(kSource);
                break;
        }

        EXPECT_EQ(w.os.files.List(kVersionFolder),
                  std::vector<std::string>{"a (2024-01-15 08.00.00).txt"});
        EXPECT_EQ(w.os.files.Content(kMondayVersion), "old");
        EXPECT_EQ(w.os.files.LastWrite(kMondayVersion), kMonday);
        EXPECT_EQ(w.os.files.Attributes(kMondayVersion), kAttrArchive | kAttrReadOnly);
        const std::vector<KeptVersion> kept = t.versions().Of(kCopy);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].kept, lossAt);
        if (c.copyAfter) {
            EXPECT_EQ(w.os.files.Content(kCopy), c.copyAfter);
            EXPECT_EQ(w.os.files.LastWrite(kCopy), kTuesday);
        } else {
            EXPECT_FALSE(w.os.files.Exists(kCopy));
        }
        EXPECT_EQ(w.os.files.Exists(kSource), c.sourceStays);
        // The other copy is no business of any of them.
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\b.txt")), "b");
    }
}

// A copy is never replaced without its version: when the version cannot be made, the
// run tells the file as not backed up and its copy stays as it was.
TEST(VersionsRunTest, ACopyWhoseVersionCannotBeMadeStaysAndTheFileIsTold) {
    VersionsWorld t;
    EngineWorld& w = t.w;
    t.ChangedSince(kSource, "old", "new");
    t.ChangedSince("C:\\Docs\\b.txt", "old b", "new b");
    w.os.files.AddFile("C:\\c.txt", "c", kTuesday);  // a first copy needs no version
    w.os.files.AddFile("C:\\Tolvane\\Versions", "a file in the folder's place");
    w.Start({kSource, "C:\\Docs\\b.txt", "C:\\c.txt"});
    t.UpdateNow();

    const std::vector<std::string> failures = w.Failures();
    ASSERT_EQ(failures.size(), 8u);
    EXPECT_EQ(failures[0], "Unable to backup :");
    EXPECT_EQ(failures[1], kSource);
    EXPECT_FALSE(failures[2].empty()) << "the reason";
    EXPECT_EQ(failures[5], "C:\\Docs\\b.txt");
    EXPECT_EQ(w.os.files.Content(kCopy), "old");
    EXPECT_EQ(w.os.files.LastWrite(kCopy), kMonday);
    EXPECT_EQ(w.os.files.List("C:\\Tolvane\\C\\Docs"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(w.os.files.Content("C:\\Tolvane\\C\\c.txt"), "c");
    EXPECT_TRUE(w.form().Failed);
}

// At the end of every run the versions kept longer than "VersionDays" go, never a copy;
// 0 keeps none: nothing more is kept, and what was kept goes at the run's end.
TEST(VersionsRunTest, ARunsEndLetsGoOfVersionsOlderThanTheDays) {
    const struct Case {
        const char* days;  // as stored; nullptr: not stored
        bool weekOldStays, monthOldStays, todaysKept;
    } cases[] = {
        {nullptr, true, false, true},
        {"30", true, false, true},
        {"7", false, false, true},
        {"0", false, false, false},
        {"-3", true, false, true},  // not a number of days: 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days ? c.days : "not stored");
        VersionsWorld t;
        EngineWorld& w = t.w;
        if (c.days) w.Put("Settings", "VersionDays", c.days);
        // Versions of the other file kept 31 and 8 days ago (its copy is up to date).
        w.os.files.AddFile("C:\\Docs\\b.txt", "b", kMonday);
        w.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\b.txt"), "b", kMonday);
        Versions versions = t.versions();
        const std::string bCopy = EngineWorld::Mirror("C:\\Docs\\b.txt");
        std::string monthOld, weekOld;
        for (auto [daysAgo, content, place] :
             {std::tuple<std::uint64_t, const char*, std::string*>{31, "month", &monthOld},
              {8, "week", &weekOld}}) {
            std::string kept;
            w.os.files.AddFile("C:\\Tolvane\\C\\Docs\\b.tmp", content, platform::FileTime{kMonday.ticks - daysAgo * 10000000ull});
            ASSERT_EQ(versions.PlaceFor(bCopy, w.os.files.LastWrite("C:\\Tolvane\\C\\Docs\\b.tmp"), &kept), 0);
            ASSERT_EQ(w.os.files.MoveFile("C:\\Tolvane\\C\\Docs\\b.tmp", kept), 0);
            w.os.files.SetLastAccessTime(
                kept, platform::FileTime{w.os.clock.NowAsFileTime().ticks - daysAgo * kDay * 10000000ull});
            *place = kept;
        }
        t.ChangedSince(kSource, "old", "new");
        w.Start({kSource, "C:\\Docs\\b.txt"});
        t.UpdateNow();

        EXPECT_EQ(w.os.files.Exists(weekOld), c.weekOldStays);
        EXPECT_EQ(w.os.files.Exists(monthOld), c.monthOldStays);
        EXPECT_EQ(w.os.files.Exists(kMondayVersion), c.todaysKept);
        EXPECT_EQ(w.os.files.Content(kCopy), "new");
        EXPECT_EQ(w.os.files.Content(bCopy), "b");
        const long left = (c.weekOldStays ? 1 : 0) + (c.todaysKept ? 1 : 0);
        EXPECT_EQ(t.versions().Count().count, left);
        if (left == 0) {
            EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Versions\\C")) << "emptied folders go";
        }
        // The log's line and the report's record; the setting is written where it is looked for.
        const std::uint64_t removedBytes = (c.monthOldStays ? 0 : 5) + (c.weekOldStays ? 0 : 4);
        const long removed = (c.monthOldStays ? 0 : 1) + (c.weekOldStays ? 0 : 1);
        const std::uint64_t leftBytes = (c.weekOldStays ? 4 : 0) + (c.todaysKept ? 3 : 0);
        const std::string log = w.os.files.Content(kLog);
        EXPECT_NE(log.find("\r\n  Previous versions: " + std::to_string(left) + " kept, " +
                           std::to_string(leftBytes) + " bytes; removed " +
                           std::to_string(removed) + " by age (" + std::to_string(removedBytes) +
                           " bytes), 0 for space (0 bytes)\r\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(w.Setting("Settings", "RunVersions"), std::to_string(left));
        EXPECT_EQ(w.Setting("Settings", "RunVersionBytes"), std::to_string(leftBytes));
        EXPECT_EQ(w.Setting("Settings", "VersionDays"), c.days ? c.days : "30");
    }
}

// A copy that does not fit first takes the room of the oldest versions, as many as it
// needs; only when none is left does the run stop for space as it always did. The copies
// are never what goes.
TEST(VersionsRunTest, ACopyThatDoesNotFitTakesTheRoomOfTheOldestVersions) {
    const struct Case {
        const char* what;
        std::uint64_t free;
        bool fits;
        std::vector<bool> versionsLeft;  // oldest first
    } cases[] = {
        {"the oldest version frees enough", 120, true, {false, true, true}},
        {"two versions free enough", 80, true, {false, false, true}},
        {"every version is not enough", 10, false, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VersionsWorld t;
        EngineWorld& w = t.w;
        // Three versions of 40 bytes each of an unchanged file, kept on three days.
        w.os.files.AddFile("C:\\Docs\\b.txt", "b", kMonday);
        w.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\b.txt"), "b", kMonday);
        std::vector<std::string> kept;
        for (int i = 0; i < 3; ++i) {
            const std::string place = std::string(kVersionFolder) + "\\b (2024-01-1" +
                                      std::to_string(i) + " 08.00.00).txt";
            w.os.files.AddFile(place, std::string(40, 'v'), kMonday);
            w.os.files.SetLastAccessTime(
                place, platform::FileTime{w.os.clock.NowAsFileTime().ticks - (3 - i) * kDay * 10000000ull});
            kept.push_back(place);
        }
        // A 150-byte file changed over its copy.
        t.ChangedSince(kSource, std::string(90, 'o'), std::string(150, 'n'));
        w.Start({kSource, "C:\\Docs\\b.txt"});
        w.os.files.SetTrackFreeSpace('C', true);
        w.os.files.SetFreeSpace('C', c.free);
        if (c.fits)
            t.UpdateNow();
        else {
            w.ui.ExpectMessage("Not enough space to back up " + std::string(kCopy));
            w.form().Command1[2].PerformClick();
        }

        for (int i = 0; i < 3; ++i) EXPECT_EQ(w.os.files.Exists(kept[i]), c.versionsLeft[i]) << i;
        EXPECT_EQ(w.os.files.Content(kCopy), c.fits ? std::string(150, 'n') : std::string(90, 'o'));
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\b.txt")), "b");
        EXPECT_EQ(w.engine().NoSpace, !c.fits);
        if (c.fits) {
            EXPECT_TRUE(w.Failures().empty());
            EXPECT_EQ(w.os.files.Content(std::string(kVersionFolder) + "\\a (2024-01-15 08.00.00).txt"),
                      std::string(90, 'o'));
        } else {
            EXPECT_EQ(w.Failures(), (std::vector<std::string>{"Unable to backup :", kSource,
                                                              "Not enough space on the backup drive",
                                                              ""}));
        }
        const long removed = static_cast<long>(std::count(c.versionsLeft.begin(), c.versionsLeft.end(), false));
        // In the log, or kept for it when the full drive refused it.
        const std::string log = w.os.files.Content(kLog) + w.engine().Log.Kept();
        EXPECT_NE(log.find("0 by age (0 bytes), " + std::to_string(removed) + " for space (" +
                           std::to_string(40 * removed) + " bytes)\r\n"),
                  std::string::npos)
            << log;
    }
}

}  // namespace
}  // namespace tolvane
