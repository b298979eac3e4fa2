// Copies on a drive that keeps times coarsely (a USB stick or an external disk with FAT32
// or exFAT): a run copies only what changed and asks about a newer copy only when it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/engine/backup_engine.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::FileTime;
using platform::kIdNo;
using testing::EngineWorld;

constexpr std::int64_t kSecond = 10'000'000;
constexpr std::int64_t kHour = 3600 * kSecond;
// Saved at an odd second and a fraction: FAT keeps the copy at the next even second.
const FileTime kSaved{fakes::ToFileTime({2024, 3, 30, 8, 0, 1}).ticks + 1234567};

FileTime Later(FileTime time, std::int64_t ticks) {
    return FileTime{static_cast<std::uint64_t>(static_cast<std::int64_t>(time.ticks) + ticks)};
}

// The program folder on C:, which holds the copies; the sources on D:.
struct CopiesOn : EngineWorld {
    explicit CopiesOn(const std::string& fileSystem,
                      const std::string& sourcesFileSystem = "NTFS") {
        os.files.SetFileSystem('C', fileSystem);
        fakes::DriveSetup d;
        d.fileSystem = sourcesFileSystem;
        os.files.AddDrive('D', d);
    }
};

TEST(CopyTimesTest, RunsOverCopiesOnFat32CopyOnlyWhatChanged) {
    CopiesOn w("FAT32");
    const FileTime eight = fakes::ToFileTime({2024, 3, 30, 8, 0, 0});
    std::vector<std::string> rows;
    for (int i = 0; i < 5; ++i) {
        rows.push_back("D:\\Docs\\f" + std::to_string(i) + ".txt");
        // Even and odd seconds, whole and with a fraction.
        w.os.files.AddFile(rows.back(), "v1", Later(eight, i * 6 * kSecond / 10));
    }
    w.Start(rows);
    w.form().Check6.SetValue(1);
    auto run = [&] {
        const long before = w.engine().Stats.copied;
        w.engine().BackUpAll();
        return w.engine().Stats.copied - before;
    };
    ASSERT_EQ(run(), 5);
    ASSERT_NE(w.os.files.LastWrite(EngineWorld::Mirror(rows[2])), w.os.files.LastWrite(rows[2]))
        << "FAT rounds";

    // No copy, and no question about a copy that only looks newer. The drive is asked
    // its file system once for the whole run.
    const int queries = w.os.files.VolumeQueries();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(w.os.files.VolumeQueries() - queries, 1);

    // A file saved again 3 seconds on is seen.
    w.os.files.AddFile(rows[2], "v2", Later(w.os.files.LastWrite(rows[2]), 3 * kSecond));
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(rows[2])), "v2");

    // Summer time began: Windows shows every time on FAT an hour later.
    for (const auto& row : rows) {
        const std::string copy = EngineWorld::Mirror(row);
        w.os.files.SetLastWriteTime(copy, Later(w.os.files.LastWrite(copy), kHour));
    }
    EXPECT_EQ(run(), 0);
    w.os.files.AddFile(rows[4], "v2", Later(w.os.files.LastWrite(rows[4]), 24 * kHour));
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(rows[4])), "v2");
    EXPECT_TRUE(w.ui.Messages().empty());
    EXPECT_TRUE(w.Failures().empty());
}

// Whether a run copies, or first asks, by the copies' drive and the copy's time.
TEST(CopyTimesTest, TheNewerCopyQuestionComesOnlyWhenTheCopyIsNewerThanItsDriveCanBlur) {
    struct Case {
        const char* name;
        const char* copiesFileSystem;
        const char* sourcesFileSystem;
        std::int64_t copyLater;  // the copy's time as set, less the source's
        bool asked;              // and answered No
        bool copied;
    } cases[] = {
        {"FAT32, rounded up", "FAT32", "NTFS", 1, false, false},
        {"FAT32, summer time", "FAT32", "NTFS", kHour, false, false},
        {"FAT32, newer by 3 s", "FAT32", "NTFS", 3 * kSecond, true, false},
        // Set 4 s earlier, kept 3.12 s earlier.
        {"FAT32, older by 3 s", "FAT32", "NTFS", -4 * kSecond, false, true},
        {"exFAT, rounded up", "EXFAT", "NTFS", 1, false, false},
        {"exFAT, summer time", "EXFAT", "NTFS", kHour, true, false},
        {"NTFS, a second newer", "NTFS", "NTFS", kSecond, true, false},
        // The copies' drive decides, not the sources'.
        {"NTFS copies of FAT sources, a second newer", "NTFS", "FAT32", kSecond, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopiesOn w(c.copiesFileSystem, c.sourcesFileSystem);
        const std::string source = "D:\\a.txt";
        w.os.files.AddFile(source, "source", kSaved);
        // The drives round both times up as they keep them.
        w.os.files.AddFile(EngineWorld::Mirror(source), "copy",
                           Later(w.os.files.LastWrite(source), c.copyLater));
        w.Start({source});
        w.form().Check6.SetValue(1);
        if (c.asked) w.ui.ExpectAnyMessage(kIdNo);
        w.engine().BackUpAll();

        EXPECT_EQ(w.ui.Messages().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(source)), c.copied ? "source" : "copy");
        EXPECT_EQ(w.Failures().empty(), !c.asked);
    }
}

// A run that stopped for lack of space lists the files it left without a copy; a copy on
// FAT that is up to date is not one of them.
TEST(CopyTimesTest, AStoppedRunDoesNotListACopyUpToDateOnFat) {
    CopiesOn w("FAT32");
    w.os.files.AddFile("D:\\a-big.txt", std::string(100, 'x'), kSaved);
    w.os.files.AddFile("D:\\b.txt", "b", kSaved);
    w.os.files.AddFile("D:\\c.txt", "c", kSaved);
    w.os.files.AddFile(EngineWorld::Mirror("D:\\b.txt"), "b", kSaved);  // rounded up
    w.os.files.SetFreeSpace('C', 10);
    w.Start({"D:\\a-big.txt", "D:\\b.txt", "D:\\c.txt"});
    w.ui.ExpectAnyMessage();
    w.engine().BackUpAll();

    const std::vector<std::string> failures = w.Failures();
    ASSERT_EQ(failures.size(), 8u);
    EXPECT_EQ(failures[1], "D:\\a-big.txt");
    EXPECT_EQ(failures[5], "D:\\c.txt");
}

}  // namespace
}  // namespace tolvane
