#include "backup/core/run_log.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"

namespace tolvane {
namespace {

const char kFolder[] = "C:\\Tolvane";
const char kLog[] = "C:\\Tolvane\\Tolvane.log";
const char kOldLog[] = "C:\\Tolvane\\Tolvane.log.1";
const std::uint32_t kReadOnlyFile = platform::kAttrArchive | platform::kAttrReadOnly;

TEST(RunLogLinesTest, OneLineARunThenOneLineAFileNotBackedUp) {
    RunStats stats;
    stats.Begin(RunTrigger::Scheduled, {2024, 1, 31, 23, 59, 58});
    stats.checked = 12;
    stats.copied = 9;
    stats.bytesCopied = 5000000000ULL;  // past 32 bits
    stats.notBackedUp = {{"C:\\gone.txt", "File Not found"},
                         {"C:\\in use.doc", "Permission Denied"}};
    EXPECT_EQ(RunLogLines(stats, {2024, 2, 1, 0, 0, 3}, RunEnding::Ended),
              "2024-01-31 23:59:58 to 2024-02-01 00:00:03, scheduled: 12 files checked, 9 copied, "
              "5000000000 bytes copied, 2 not backed up\r\n"
              "  C:\\gone.txt: File Not found\r\n"
              "  C:\\in use.doc: Permission Denied\r\n");

    RunStats stopped;
    stopped.Begin(RunTrigger::FolderAdd, {2024, 1, 15, 9, 30, 0});
    EXPECT_EQ(RunLogLines(stopped, {2024, 1, 15, 9, 30, 0}, RunEnding::Stopped),
              "2024-01-15 09:30:00 to 2024-01-15 09:30:00, folder add (stopped before its end): "
              "0 files checked, 0 copied, 0 bytes copied, 0 not backed up\r\n");
}

// The log is moved aside once it has reached its limit, not before; the old log it
// replaces is gone.
TEST(AppendRunLogTest, AFullLogBecomesTheOldLogAndANewOneBegins) {
    struct Case {
        const char* what;
        std::uint64_t size;
        bool oldLogThere;
        bool rotates;
    };
    const Case cases[] = {
        {"just under the limit", kRunLogLimit - 1, true, false},
        {"at the limit", kRunLogLimit, false, true},
        {"just over, an old log replaced", kRunLogLimit + 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeOs os;
        const std::string full(static_cast<std::size_t>(c.size), 'x');
        os.files.AddFile(kLog, full);
        if (c.oldLogThere) os.files.AddFile(kOldLog, "older runs\r\n");

        EXPECT_EQ(AppendRunLog(os.files, kFolder, "a run\r\n"), platform::kErrorSuccess);

        if (c.rotates) {
            EXPECT_EQ(os.files.Content(kLog), "a run\r\n");
            EXPECT_EQ(os.files.Content(kOldLog), full);
        } else {
            EXPECT_EQ(os.files.Content(kLog), full + "a run\r\n");
            EXPECT_EQ(os.files.Content(kOldLog), "older runs\r\n");
        }
    }
}

TEST(AppendRunLogTest, AMissingLogIsBegun) {
    fakes::FakeOs os;
    os.files.CreateDirectory(kFolder);
    EXPECT_EQ(AppendRunLog(os.files, kFolder, "one\r\n"), platform::kErrorSuccess);
    EXPECT_EQ(AppendRunLog(os.files, kFolder, "two\r\n"), platform::kErrorSuccess);
    EXPECT_EQ(os.files.Content(kLog), "one\r\ntwo\r\n");
    EXPECT_FALSE(os.files.Exists(kOldLog));
}

// A full log whose old log cannot be replaced stays bounded all the same: a read-only mark
// on the old log does not keep it, and past a folder or a file held open the log keeps its
// newest runs, whole, with the new run after them. The new run is never lost for it.
TEST(AppendRunLogTest, AFullLogStaysBoundedWhenTheOldLogCannotBeReplaced) {
    enum class Outcome { MovedAside, Cut, Appended };
    const struct Case {
        const char* what;
        bool oldLogFolder;
        bool oldLogReadOnly;
        bool oldLogLocked;
        bool oneLongRun;    // the log is one run with more files than half a log
        bool noRoomBeside;  // the drive has room for the run's lines but not for a rewrite
        Outcome outcome;
    } cases[] = {
        {"old log read-only", false, true, false, false, false, Outcome::MovedAside},
        {"a folder in the old log's place", true, false, false, false, false, Outcome::Cut},
        {"old log held open", false, false, true, false, false, Outcome::Cut},
        {"old log read-only and held open", false, true, true, false, false, Outcome::Cut},
        {"old log held open, one long run", false, false, true, true, false, Outcome::Cut},
        {"old log held open, no room to rewrite", false, false, true, false, true,
         Outcome::Appended},
    };
    const std::string run =
        "2024-01-15 09:30:00 to 2024-01-15 09:30:02, Update now: 3 files "
        "checked, 1 copied, 4 bytes copied, 2 not backed up\r\n"
        "  C:\\gone.txt: File Not found\r\n";
    const std::string file = "  C:\\locked.txt: Permission Denied\r\n";
    const std::string lines = "a run\r\n  C:\\its file.txt: File Not found\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeOs os;
        std::string full = c.oneLongRun ? run : "";
        while (full.size() < kRunLogLimit) full += c.oneLongRun ? file : run + file;
        os.files.AddFile(kLog, full);
        if (c.oldLogFolder) {
            os.files.AddFolder(kOldLog);
        } else {
            os.files.AddFile(
                kOldLog, "older runs\r\n", {},
                c.oldLogReadOnly ? kReadOnlyFile : std::uint32_t{platform::kAttrArchive});
            if (c.oldLogLocked) os.files.Lock(kOldLog);
        }
        if (c.noRoomBeside) {
            os.files.SetTrackFreeSpace('C', true);
            os.files.SetFreeSpace('C', 4096);
        }

        EXPECT_EQ(AppendRunLog(os.files, kFolder, lines), platform::kErrorSuccess);

        const std::string log = os.files.Content(kLog);
        switch (c.outcome) {
            case Outcome::MovedAside:
                EXPECT_EQ(log, lines);
                EXPECT_EQ(os.files.Content(kOldLog), full);
                EXPECT_EQ(os.files.Attributes(kOldLog) & platform::kAttrReadOnly, 0u);
                continue;
            case Outcome::Appended:
                EXPECT_EQ(log, full + lines);
                break;
            case Outcome::Cut: {
                ASSERT_GE(log.size(), lines.size());
                EXPECT_EQ(log.substr(log.size() - lines.size()), lines);
                const std::string kept = log.substr(0, log.size() - lines.size());
                EXPECT_LE(kept.size(), kRunLogLimit / 2);
                EXPECT_GT(kept.size(),
                          kRunLogLimit / 2 - (c.oneLongRun ? file : run + file).size());
                EXPECT_EQ(full.substr(full.size() - kept.size()), kept) << "the newest part";
                EXPECT_EQ(kept.substr(0, 2), c.oneLongRun ? "  " : "20")
                    << "from a run's first line, or a whole line when no run begins there";
                EXPECT_FALSE(os.files.Exists(std::string(kLog) + ".tmp"));
                break;
            }
        }
        // The old log stays as it was, its marks too.
        if (c.oldLogFolder) {
            EXPECT_TRUE(os.files.IsFolder(kOldLog));
        } else {
            EXPECT_EQ(os.files.Content(kOldLog), "older runs\r\n");
            EXPECT_EQ((os.files.Attributes(kOldLog) & platform::kAttrReadOnly) != 0,
                      c.oldLogReadOnly);
        }
        if (c.outcome != Outcome::Cut) continue;
        // Run after run, the log never grows past its limit by more than a run.
        for (int i = 0; i < 300; ++i) {
            const std::string big =
                "a run " + std::to_string(i) + "\r\n" + std::string(4000, 'y') + "\r\n";
            ASSERT_EQ(AppendRunLog(os.files, kFolder, big), platform::kErrorSuccess);
            const std::string now = os.files.Content(kLog);
            ASSERT_LE(now.size(), kRunLogLimit + big.size());
            ASSERT_EQ(now.substr(now.size() - big.size()), big);
        }
    }
}

// Runs the log cannot take wait, in their order, each marked once as written late however
// many runs fail after it, and go in before the first run the log takes. A run with more
// files than can be kept keeps its first line and the files that fit, and says how many it
// left out. Once written they are gone, from the registry too.
TEST(RunLogTest, RunsTheLogCannotTakeWaitInOrderWithinTheirLimit) {
    fakes::FakeOs os;
    os.files.AddFile(kLog, "an earlier run\r\n");
    os.files.FailWrites(kLog, platform::kErrorDiskFull, -1);
    const std::string late = kWrittenLate;
    const std::string file = "  C:\\Data\\a file of many.txt: Not enough space on the backup drive\r\n";
    const int manyFiles = 3000;  // three times what can be kept
    std::string many = "run 2\r\n";
    for (int i = 0; i < manyFiles; ++i) many += file;

    RunLog log(os.files, os.registry, "Tolvane");
    EXPECT_EQ(log.Write(kFolder, "run 1\r\n" + file), platform::kErrorDiskFull);
    EXPECT_EQ(log.Write(kFolder, many), platform::kErrorDiskFull);
    EXPECT_EQ(log.Write(kFolder, "run 3\r\n"), platform::kErrorDiskFull);
    EXPECT_EQ(os.files.Content(kLog), "an earlier run\r\n");

    const std::size_t keptFiles =
        (kKeptRunLinesLimit - ("run 1" + late + "\r\n" + file + "run 2" + late + "\r\n").size()) /
        file.size();
    std::string kept = "run 1" + late + "\r\nrun 2" + late + "\r\n";
    kept.insert(kept.find("run 2"), file);
    for (std::size_t i = 0; i < keptFiles; ++i) kept += file;
    kept += "  and " + std::to_string(manyFiles - keptFiles) +
            " more not backed up, too many to keep until the log could be written\r\n";
    kept += "run 3" + late + "\r\n";
    EXPECT_EQ(log.Kept(), kept);
    EXPECT_LE(kept.size(), kKeptRunLinesLimit + 200);
    // What a new start of the program finds.
    EXPECT_EQ(RunLog(os.files, os.registry, "Tolvane").Kept(), kept);

    os.files.ClearFailures();
    EXPECT_EQ(log.Write(kFolder, "run 4\r\n"), platform::kErrorSuccess);
    EXPECT_EQ(os.files.Content(kLog), "an earlier run\r\n" + kept + "run 4\r\n");
    EXPECT_EQ(log.Kept(), "");
    EXPECT_EQ(RunLog(os.files, os.registry, "Tolvane").Kept(), "");
    EXPECT_EQ(log.Write(kFolder, "run 5\r\n"), platform::kErrorSuccess);
    EXPECT_EQ(os.files.Content(kLog), "an earlier run\r\n" + kept + "run 4\r\nrun 5\r\n");
}

}  // namespace
}  // namespace tolvane
