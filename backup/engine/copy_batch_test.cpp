// The copies in flight on the workers: whatever order they end in, their outcomes, and
// the failures decided between them, come out as in a run of one copy at a time.
#include "backup/engine/copy_batch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "backup/core/safe_copy.h"
#include "backup/engine/backup_engine.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kAttrArchive;
using platform::kAttrReadOnly;
using platform::kIdNo;
using testing::EngineWorld;
using testing::kMonday;

const platform::FileTime kTuesday = fakes::ToFileTime({2024, 1, 16, 14, 5, 9});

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
            case 12:
                lines.push_back("C:\\Data\\f12-missing.txt");
                break;
            case 15:
                add("C:\\Data\\f15-locked.txt", "locked");
                break;
            case 18:
                add("C:\\Data\\f18-newer.txt", "older", kMonday);
                fs.AddFile(EngineWorld::Mirror("C:\\Data\\f18-newer.txt"), "newer", kTuesday);
                break;
            case 21:
                add("N:\\Shared\\f21-pulled.txt", "pulled");
                break;
            case 24:
                add("C:\\Data\\f24-read-only.txt", "new");
                fs.AddFile(EngineWorld::Mirror("C:\\Data\\f24-read-only.txt"), "old", kMonday,
                           kAttrReadOnly | kAttrArchive);
                break;
            case 27:
                add("C:\\Data\\f27-disk-full.txt", "full");
                break;
            case 30:
                add("C:\\Data\\f30-up-to-date.txt", "same");
                fs.AddFile(EngineWorld::Mirror("C:\\Data\\f30-up-to-date.txt"), "same", kTuesday);
                break;
            case 33:
                add("C:\\Data\\f33-big.bin", std::string(3000, 'B'));
                break;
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
        fs.AddFile("C:\\Watch\\w" + std::to_string(10 + i) + ".txt", std::string(50, 'w'),
                   kTuesday);
    fs.Lock("C:\\Watch\\w15.txt");
    w.Put("Folders", "1", "C:\\Watch");
    fs.Lock("C:\\Data\\f15-locked.txt");
    // Copies still under way when the faults after them are decided.
    for (const char* slow : {"C:\\Data\\f14.txt", "C:\\Data\\f15-locked.txt", "C:\\Data\\f26.txt",
                             "C:\\Data\\f27-disk-full.txt", "C:\\Data\\f36-twice.txt"})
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
        const std::string last =
            spaceStop ? "Not enough space on the backup drive" : kNetworkHeading;
        for (const std::string& row : {std::string(kNotFoundHeading), std::string(kUnableHeading),
                                       std::string(kNewerHeading), last})
            EXPECT_NE(std::find(alone.failures.begin(), alone.failures.end(), row),
                      alone.failures.end())
                << row;
        if (spaceStop) {
            // The space stop names the copy of the file that did not fit.
            ASSERT_FALSE(alone.messages.empty());
            EXPECT_EQ(alone.messages.back().rfind(
                          "Not enough space to back up C:\\Tolvane\\C\\Data\\f", 0),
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
