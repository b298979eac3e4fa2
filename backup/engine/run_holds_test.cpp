// A run holds against what happens while it copies: the end of the Windows session, files
// saved during the pass, one file listed under two spellings, leftovers of a run cut
// short, and the drive filling.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backup/core/file_errors.h"
#include "backup/engine/backup_engine.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kAttrArchive;
using platform::kAttrReadOnly;
using testing::EngineWorld;
using testing::kMonday;
using testing::kTuesday;

bool HasTemporaryFile(EngineWorld& w, const std::string& folder) {
    for (const auto& name : w.os.files.List(folder))
        if (name.find(".tolvane-tmp") != std::string::npos) return true;
    return false;
}

// The real toolkit ends the process as soon as the window has answered the session's end,
// with the run still on the stack: whatever the files hold at that moment is what stays.
// A long copy is under way (a first copy, or one replacing a read-only copy) and small ones
// wait behind it.
TEST(RunHoldsTest, AtTheSessionsEndEveryCopyIsItsOldSelfOrWholeWithNothingLeftOver) {
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a read-only copy" : "a first copy");
        EngineWorld w;
        const std::string big = "C:\\Docs\\big.bin";
        w.os.files.AddFile(big, "new content", kTuesday);
        w.os.files.SetReportedSize(big, 64ull << 20);
        w.os.files.SlowCopiesFrom(big, 30000);
        if (replacing)
            w.os.files.AddFile(EngineWorld::Mirror(big), "old", kMonday,
                               kAttrArchive | kAttrReadOnly);
        std::vector<std::string> rows = {big};
        for (int i = 1; i <= 4; ++i) {
            rows.push_back("C:\\Docs\\s" + std::to_string(i) + ".txt");
            w.os.files.AddFile(rows.back(), "s", kMonday);
        }
        w.copyWorkers = 2;
        w.Start(rows);

        bool ended = false;
        std::chrono::steady_clock::duration took{};
        int underWayAfter = -1;
        std::string copy = "?";
        std::uint32_t attributes = 0;
        bool leftover = true;
        w.ui.OnDoEvents = [&] {
            if (ended || w.os.files.CopiesUnderWay() < 1) return;
            ended = true;
            const auto start = std::chrono::steady_clock::now();
            EXPECT_TRUE(w.ui.SimulateSessionEnd());
            took = std::chrono::steady_clock::now() - start;
            // The process ends here.
            underWayAfter = w.os.files.CopiesUnderWay();
            const std::string mirror = EngineWorld::Mirror(big);
            copy = w.os.files.Exists(mirror) ? w.os.files.Content(mirror) : "(none)";
            attributes = w.os.files.Attributes(mirror);
            leftover = HasTemporaryFile(w, EngineWorld::Mirror("C:\\Docs"));
        };
        w.form().Command1[2].PerformClick();
        w.ui.OnDoEvents = nullptr;

        ASSERT_TRUE(ended);
        EXPECT_LT(took, std::chrono::seconds(2)) << "given up, not the 30 seconds of the copy";
        EXPECT_EQ(underWayAfter, 0) << "no copy is cut off by the end of the process";
        EXPECT_EQ(copy, replacing ? "old" : "(none)");
        EXPECT_EQ(attributes, replacing ? kAttrArchive | kAttrReadOnly : 0u);
        EXPECT_FALSE(leftover);
    }
}

// A folder's files are judged as they are at their own turn: one saved after the pass
// began, one that was briefly not there (an editor's save by delete and rename). The
// folder's rows are split by a sub folder's, as a sorted list splits them.
TEST(RunHoldsTest, AFileIsJudgedByItsStateAtItsTurn) {
    for (const int workers : {0, 3}) {
        SCOPED_TRACE(workers);
        EngineWorld w;
        std::vector<std::string> rows;
        for (const char* name : {"a1", "a2", "a3", "a4", "Sub\\x", "z1", "z2", "z3", "z4", "z5"}) {
            rows.push_back(std::string("C:\\Docs\\") + name + ".txt");
            w.os.files.AddFile(rows.back(), "same", kMonday);
            w.os.files.AddFile(EngineWorld::Mirror(rows.back()), "same", kMonday);
        }
        const std::string saved = "C:\\Docs\\z1.txt", replaced = "C:\\Docs\\z2.txt";
        w.os.files.DeleteFile(replaced);
        w.copyWorkers = workers;
        w.Start(rows);
        bool done = false;
        w.ui.OnDoEvents = [&] {
            // Once the folder's first row is past.
            if (done || w.engine().Stats.checked < 1) return;
            done = true;
            w.os.files.AddFile(saved, "saved since", kTuesday);
            w.os.files.AddFile(replaced, "replaced", kTuesday);
        };
        w.engine().BackUpAll();
        w.ui.OnDoEvents = nullptr;

        ASSERT_TRUE(done);
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(saved)), "saved since");
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(replaced)), "replaced");
        EXPECT_TRUE(w.Failures().empty());
        EXPECT_EQ(w.engine().Stats.copied, 2);
    }
}

// A hand-edited list may name one file twice under spellings Windows reads as one: the
// second is decided once the first copy has ended, and finds it up to date.
TEST(RunHoldsTest, OneFileUnderTwoSpellingsIsCopiedOnce) {
    EngineWorld w;
    w.os.files.AddFile("C:\\Docs\\a.txt", "a", kTuesday);
    w.os.files.SlowCopiesFrom("C:\\Docs\\a.txt", 100);
    w.copyWorkers = 4;
    w.Start({"C:\\Docs\\a.txt", "C:\\Docs\\\\a.txt", "C:\\Docs/a.txt"});
    w.engine().BackUpAll();

    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\Docs\\a.txt")), "a");
    EXPECT_EQ(w.Failures(), std::vector<std::string>{});
    EXPECT_EQ(w.engine().Stats.copied, 1);
    EXPECT_FALSE(HasTemporaryFile(w, EngineWorld::Mirror("C:\\Docs")));
}

// A temporary file a run cut short left beside a copy is removed by the next run that
// copies the file; a listed file whose copy has such a name keeps it.
TEST(RunHoldsTest, ALeftoverOfACutShortRunIsRemovedButAListedFilesCopyIsNot) {
    for (const int workers : {0, 3}) {
        SCOPED_TRACE(workers);
        EngineWorld w;
        const std::string a = "C:\\Docs\\a.txt", b = "C:\\Docs\\b.txt";
        const std::string bTemp = b + ".tolvane-tmp";
        for (const auto& file : {a, b}) {
            w.os.files.AddFile(file, "new", kTuesday);
            w.os.files.AddFile(EngineWorld::Mirror(file), "old", kMonday);
        }
        // Cut short: read-only, as a copy of a read-only source is.
        w.os.files.AddFile(EngineWorld::Mirror(a) + ".tolvane-tmp", "ne", kMonday,
                           kAttrArchive | kAttrReadOnly);
        w.os.files.AddFile(bTemp, "listed", kMonday);
        w.os.files.AddFile(EngineWorld::Mirror(bTemp), "listed", kMonday);
        w.copyWorkers = workers;
        w.Start({a, b, bTemp});
        w.engine().BackUpAll();

        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(a)), "new");
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(b)), "new");
        EXPECT_EQ(w.os.files.List(EngineWorld::Mirror("C:\\Docs")),
                  (std::vector<std::string>{"a.txt", "b.txt", "b.txt.tolvane-tmp"}));
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(bTemp)), "listed");
        EXPECT_TRUE(w.Failures().empty());
    }
}

// The drive is asked after a copy ended and before its outcome was applied: the answer
// has the copy in it already, and the outcome adds nothing. A file that does not fit
// then meets the clean stop, not a copy that fails with the disk full.
TEST(RunHoldsTest, AnEndedCopyIsCountedOnceAgainstTheFreeSpace) {
    EngineWorld w;
    const std::string x = "C:\\D\\a_x.bin", y = "C:\\D\\b_y.bin", z = "C:\\D\\c_z.bin";
    w.os.files.AddFile(x, std::string(10, 'x'), kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror(x), std::string(100, 'o'), kMonday);
    w.os.files.AddFile(y, std::string(55, 'y'), kTuesday);
    w.os.files.AddFile(z, std::string(150, 'z'), kTuesday);
    w.copyWorkers = 1;
    w.Start({x, y, z});
    w.os.files.SetFreeSpace('C', 60);
    w.os.files.SetTrackFreeSpace('C', true);
    // y is decided once x's copy has ended on its worker, and z once y's has.
    int events = 0;
    auto until = [&](const std::string& source, const std::string& content) {
        for (int i = 0; i < 200 && w.os.files.Content(EngineWorld::Mirror(source)) != content; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    w.ui.OnDoEvents = [&] {
        ++events;
        if (events == 3) until(x, std::string(10, 'x'));
        if (events == 4) until(y, std::string(55, 'y'));
    };
    w.ui.ExpectMessage("Not enough space to back up " + EngineWorld::Mirror(z));
    w.engine().BackUpAll();
    w.ui.OnDoEvents = nullptr;

    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(x)), std::string(10, 'x'));
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(y)), std::string(55, 'y'));
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror(z)));
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{kUnableHeading, z,
                                                      "Not enough space on the backup drive", ""}));
}

// A file not backed up costs no more than one copied: a run over thousands of deleted
// files (or a folder gone) asks the drive they were on once, not once a file. Asked of a
// run of one missing file and of one of two hundred.
TEST(RunHoldsTest, MissingFilesAskTheirDriveOnceARun) {
    auto volumeQueries = [](int missing) {
        EngineWorld w;
        std::vector<std::string> rows;
        for (int i = 0; i < missing; ++i) rows.push_back("C:\\Gone\\f" + std::to_string(i) + ".txt");
        w.Start(rows);
        const int before = w.os.files.VolumeQueries();
        w.engine().BackUpAll();
        EXPECT_EQ(w.engine().Stats.notBackedUp.size(), static_cast<std::size_t>(missing));
        return w.os.files.VolumeQueries() - before;
    };
    EXPECT_EQ(volumeQueries(200), volumeQueries(1));
}

// A name ending in a dot or a space beside its twin without one (a share another system
// wrote): Windows opens the twin for it, so it is told, never counted as copied.
TEST(RunHoldsTest, ANameEndingInADotOrASpaceIsToldNotCopiedAsItsTwin) {
    EngineWorld w;
    w.os.files.AddFile("C:\\Docs\\trail", "twin", kTuesday);
    w.Start({"C:\\Docs\\trail", "C:\\Docs\\trail.", "C:\\Docs\\trail "});
    w.engine().BackUpAll();

    EXPECT_EQ(w.engine().Stats.copied, 1);
    EXPECT_EQ(w.engine().Stats.notBackedUp.size(), 2u);
    const std::vector<std::string> failures = w.Failures();
    ASSERT_EQ(failures.size(), 8u);
    for (const std::size_t at : {0, 4}) {
        EXPECT_EQ(failures[at], kUnableHeading);
        EXPECT_EQ(failures[at + 2], NoMirrorReason("C:\\Docs\\trail."));
    }
}

}  // namespace
}  // namespace tolvane
