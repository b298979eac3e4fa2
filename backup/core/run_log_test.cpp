#include "backup/core/run_log.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"

namespace tolvane {
namespace {

const char kFolder[] = "C:\\Tolvane";
const char kLog[] = "C:\\Tolvane\\Tolvane.log";
const char kOldLog[] = "C:\\Tolvane\\Tolvane.log.1";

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

// A full log that cannot be moved aside (another program holds the old one) still gets
// the run: a large log rather than a lost run.
TEST(AppendRunLogTest, AFullLogThatCannotBeMovedIsAppendedTo) {
    fakes::FakeOs os;
    const std::string full(static_cast<std::size_t>(kRunLogLimit), 'x');
    os.files.AddFile(kLog, full);
    os.files.AddFile(kOldLog, "older runs\r\n");
    os.files.Lock(kOldLog);
    EXPECT_EQ(AppendRunLog(os.files, kFolder, "a run\r\n"), platform::kErrorSuccess);
    EXPECT_EQ(os.files.Content(kLog), full + "a run\r\n");
    EXPECT_EQ(os.files.Content(kOldLog), "older runs\r\n");
}

}  // namespace
}  // namespace tolvane
