/*
 * Checks version naming and recognition and the VersionDays setting, and runs Versions against a
 * fake clock and file system: keeping by move and by copy, a keep that fails, removal by age and
 * removal for space. The Versions tests keep files of the mirror path kCopy under kProgram and
 * look for them in kFolder.
 */
#include "backup/core/versions.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_filesystem.h"
#include "tests/fakes/fake_registry.h"

namespace tolvane {
namespace {

constexpr char kProgram[] = "E:\\Tolvane";
constexpr char kCopy[] = "E:\\Tolvane\\C\\Docs\\report.docx";
// What FolderOf gives for kCopy under kProgram, which has no trailing backslash.
constexpr char kFolder[] = "E:\\Tolvane\\Versions\\C\\Docs";
// Every kept file in these tests shares this last-write time, so their names differ only by
// number.
const platform::FileTime kWritten = fakes::ToFileTime({2026, 12, 13, 17, 2, 0});

TEST(VersionNameTest, KeepsTheNameAndExtensionAroundTheTime) {
    const platform::DateTime at{2026, 12, 13, 17, 2, 0};
    const struct {
        const char* file;
        int number;
        const char* version;
    } cases[] = {
        {"report.docx", 1, "report (2026-12-13 17.02.00).docx"},
        {"archive.tar.gz", 1, "archive.tar (2026-12-13 17.02.00).gz"},
        {"README", 1, "README (2026-12-13 17.02.00)"},
        {".profile", 1, ".profile (2026-12-13 17.02.00)"},
        {"report.docx", 2, "report (2026-12-13 17.02.00) (2).docx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each expected name must also be recognised by IsVersionName, so naming and recognition
        // are checked as a round trip.
        EXPECT_EQ(c.version, VersionName(c.file, at, c.number));
        EXPECT_TRUE(IsVersionName(c.version, c.file));
    }
}

TEST(VersionNameTest, TellsAFilesVersionsFromOtherNames) {
    // Upper case and a two-digit number match; a wrong extension, a shortened stamp, a zero or
    // non-digit number, and a number before the stamp do not.
    const struct {
        const char* name;
        bool version;
    } cases[] = {
        {"REPORT (2026-12-13 17.02.00).DOCX", true},
        {"report (2026-12-13 17.02.00) (12).docx", true},
        {"report.docx", false},
        {"report (2026-12-13 17.02.00).doc", false},
        {"report (2026-12-13).docx", false},
        {"report (2026-12-13 17.02.00) (0).docx", false},
        {"report (2026-12-13 17.02.00) (x).docx", false},
        {"report (1) (2026-12-13 17.02.00).docx", false},
        // The versions of "report (2026-12-13 17.02.00).docx", another listed file.
        {"report (2026-12-13 17.02.00) (2026-12-14 08.00.00).docx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.version, IsVersionName(c.name, "report.docx"));
    }
}

TEST(VersionDaysTest, AWholeNumberOfDaysOrThirty) {
    // Absent and empty fall back; " 90 " is trimmed; "-1", "7x" and "1.5" fail the digit check;
    // 36500 is the largest value read as given; 99999999999 is refused for its length.
    const struct {
        const char* stored;  // nullptr: not stored
        int days;
    } cases[] = {
        {nullptr, 30}, {"", 30},   {"7", 7},     {" 90 ", 90},   {"0", 0},
        {"-1", 30},    {"7x", 30}, {"1.5", 30},  {"36500", 36500}, {"36501", 30},
        {"99999999999", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "not stored");
        // A fresh registry for each case, so no earlier case's value remains.
        fakes::FakeRegistry registry;
        SettingsStore settings(registry);
        if (c.stored) settings.Write(setting::kVersionDays, c.stored);
        EXPECT_EQ(VersionDays(settings), c.days);
    }
}

class VersionsTest : public ::testing::Test {
protected:
    // Members initialise in declaration order (clock_, files_, versions_), so files_ gets a
    // constructed clock and versions_ gets both.
    VersionsTest() : files_(&clock_), versions_(files_, clock_, kProgram) {
        files_.AddDrive('C');
        files_.AddDrive('E');
    }
    fakes::FakeClock clock_;
    fakes::FakeFileSystem files_;
    Versions versions_;
};

TEST_F(VersionsTest, AKeptCopyIsRenamedIntoTheVersionsTreeWithItsTimeAndAttributes) {
    files_.AddFile(kCopy, "first", kWritten, platform::kAttrArchive | platform::kAttrReadOnly);
    std::string kept;
    // The same path as mirror and file: the copy itself becomes the version, and the read-only
    // attribute shows that attributes survive the rename.
    ASSERT_EQ(platform::kErrorSuccess, versions_.Keep(kCopy, kCopy, &kept));
    EXPECT_EQ(std::string(kFolder) + "\\report (2026-12-13 17.02.00).docx", kept);
    EXPECT_FALSE(files_.Exists(kCopy));
    EXPECT_EQ("first", files_.Content(kept));
    EXPECT_EQ(kWritten, files_.LastWrite(kept));
    EXPECT_EQ(platform::kAttrArchive | platform::kAttrReadOnly, files_.Attributes(kept));

    // A second content of the same second takes the next number; the newest comes first.
    files_.AddFile(kCopy, "second", kWritten);
    clock_.AdvanceSeconds(60);
    ASSERT_EQ(platform::kErrorSuccess, versions_.Keep(kCopy, kCopy));
    const auto found = versions_.Of(kCopy);
    ASSERT_EQ(2u, found.size());
    // The new content has the same last-write time, so number 1 is taken and PlaceFor moves to 2;
    // it comes first, 6 bytes of "second", with kept equal to the advanced clock.
    EXPECT_EQ(std::string(kFolder) + "\\report (2026-12-13 17.02.00) (2).docx", found[0].path);
    EXPECT_EQ(6u, found[0].size);
    EXPECT_EQ(clock_.NowAsFileTime(), found[0].kept);
    EXPECT_EQ("first", files_.Content(found[1].path));
}

TEST_F(VersionsTest, ASourceOnAnotherDriveIsKeptAsACopyAndStaysWhereItIs) {
    files_.AddFile("C:\\Docs\\report.docx", "mine", kWritten);
    std::string kept;
    // The source on C stays put, while a copy lands under E with the source's last-write time,
    // which its name is built from.
    ASSERT_EQ(platform::kErrorSuccess, versions_.KeepCopyOf(kCopy, "C:\\Docs\\report.docx", &kept));
    EXPECT_EQ("mine", files_.Content("C:\\Docs\\report.docx"));
    EXPECT_EQ("mine", files_.Content(kept));
    EXPECT_EQ(kWritten, files_.LastWrite(kept));
}

TEST_F(VersionsTest, AVersionThatCannotBeMadeLeavesTheCopyInPlace) {
    files_.AddFile(kCopy, "first", kWritten);
    // Writes under the Versions tree fail with disk full in the fake, so the keep fails before the
    // move.
    files_.FailWrites("E:\\Tolvane\\Versions", platform::kErrorDiskFull, -1);
    EXPECT_NE(platform::kErrorSuccess, versions_.Keep(kCopy, kCopy));
    EXPECT_EQ("first", files_.Content(kCopy));
    EXPECT_TRUE(versions_.Of(kCopy).empty());
}

TEST_F(VersionsTest, VersionsGoOnceKeptLongerThanTheDaysAndTheirEmptiedFoldersWithThem) {
    // An age of exactly the days is not older than them; 0 days keeps none.
    const struct {
        int days;
        long removed;
    } cases[] = {{30, 1}, {29, 2}, {32, 0}, {0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        fakes::FakeClock clock;
        fakes::FakeFileSystem files(&clock);
        files.AddDrive('E');
        Versions versions(files, clock, kProgram);
        for (int i = 0; i < 3; ++i) {
            files.AddFile(kCopy, std::string(10, 'x'), kWritten);
            ASSERT_EQ(platform::kErrorSuccess, versions.Keep(kCopy, kCopy));
            // The extra second follows only the first keep, making the later ages exact whole
            // days.
            clock.AdvanceSeconds(24 * 3600 + (i == 0 ? 1 : 0));
        }
        clock.AdvanceSeconds(28 * 24 * 3600);  // kept 31 days and 1 s, 30 and 29 days ago
        const VersionTally removed = versions.RemoveOlderThan(c.days);
        EXPECT_EQ(c.removed, removed.count);
        EXPECT_EQ(static_cast<std::uint64_t>(c.removed) * 10, removed.bytes);
        EXPECT_EQ(3 - c.removed, versions.Count().count);
        // Folders survive unless all three versions went, when RemoveEmptiedFolders climbs from
        // Docs through C to Versions.
        EXPECT_EQ(c.removed != 3, files.Exists(kFolder));
        EXPECT_EQ(c.removed != 3, files.Exists("E:\\Tolvane\\Versions"));
    }
}

TEST_F(VersionsTest, RoomIsMadeFromTheVersionsKeptLongestAgo) {
    // Three 100-byte versions of kCopy kept a minute apart, then one 50-byte version of another
    // file, kept last.
    for (int i = 0; i < 3; ++i) {
        files_.AddFile(kCopy, std::string(100, 'x'), kWritten);
        ASSERT_EQ(platform::kErrorSuccess, versions_.Keep(kCopy, kCopy));
        clock_.AdvanceSeconds(60);
    }
    files_.AddFile("E:\\Tolvane\\C\\Other\\b.txt", std::string(50, 'y'), kWritten);
    ASSERT_EQ(platform::kErrorSuccess,
              versions_.Keep("E:\\Tolvane\\C\\Other\\b.txt", "E:\\Tolvane\\C\\Other\\b.txt"));

    // A goal of 0 stops before any removal.
    EXPECT_EQ(0, versions_.RemoveOldestFor(0).count);
    // 100 bytes falls short of 150 and 200 does not, so the two kept earliest go.
    const VersionTally first = versions_.RemoveOldestFor(150);  // the two oldest
    EXPECT_EQ(2, first.count);
    EXPECT_EQ(200u, first.bytes);
    const auto left = versions_.Of(kCopy);
    ASSERT_EQ(1u, left.size());
    EXPECT_EQ(std::string(kFolder) + "\\report (2026-12-13 17.02.00) (3).docx", left[0].path);
    // More than there is: every version goes, and the copies' tree is never touched.
    files_.AddFile(kCopy, "current", kWritten);
    // What is left is report's "(3)" and b.txt's version: 100 + 50 bytes, removed in that order.
    const VersionTally rest = versions_.RemoveOldestFor(1 << 20);
    EXPECT_EQ(2, rest.count);
    EXPECT_EQ(150u, rest.bytes);
    // Both emptied branches, C\Docs and C\Other, go, and Versions itself with them.
    EXPECT_FALSE(files_.Exists("E:\\Tolvane\\Versions"));
    EXPECT_EQ("current", files_.Content(kCopy));
}

}  // namespace
}  // namespace tolvane
