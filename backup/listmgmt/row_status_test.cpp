/*
 * Drives the form through EngineWorld fakes: rows are selected and toggled on List1, and the
 * results are read from Label2 (path or message), Label4 (status text and colour), Check4's
 * enabled state and the CheckFile flag. The tests cover each status, the time tolerance of each
 * file system, the placeholder row, how exclusions are stored, and PutCheck.
 */
#include "backup/listmgmt/row_status.h"

#include <gtest/gtest.h>

#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using testing::EngineWorld;
using testing::kMonday;
using testing::kTuesday;

class RowStatusTest : public ::testing::Test {
protected:
    EngineWorld w;
};

TEST_F(RowStatusTest, AClickShowsThePathAndTheStatusOfItsCopy) {
    w.os.files.AddFile("C:\\fresh.txt", "x", kMonday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\fresh.txt"), "x", kMonday);
    w.os.files.AddFile("C:\\saved.txt", "x", kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\saved.txt"), "x", kMonday);
    w.os.files.AddFile("C:\\nocopy.txt", "x", kMonday);
    // deleted.txt has a copy but no source, and gone.txt has neither; both report File Missing
    // because the source is checked first.
    w.os.files.AddFile(EngineWorld::Mirror("C:\\deleted.txt"), "x", kMonday);
    w.Start(
        {"C:\\fresh.txt", "C:\\saved.txt", "C:\\nocopy.txt", "C:\\deleted.txt", "C:\\gone.txt"});
    struct Case {
        const char* path;
        const char* status;
        ui::Color color;
    } cases[] = {
        {"C:\\fresh.txt", "Backup file is up to date", 0x00FF00},
        {"C:\\saved.txt", "Backup file needs updating", 0x0000FF},
        {"C:\\nocopy.txt", "Backup File Missing", 0x0000C0},
        {"C:\\deleted.txt", "File Missing", 0x0000C0},
        {"C:\\gone.txt", "File Missing", 0x0000C0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared before each click, so the later check shows that this click set it.
        w.form().CheckFile = false;
        w.form().List1.UserSelect(w.Row(c.path));
        EXPECT_EQ(w.form().Label2.Caption(), c.path);
        EXPECT_EQ(w.form().Label4.Caption(), c.status);
        EXPECT_EQ(w.form().Label4.ForeColor(), c.color);
        EXPECT_TRUE(w.form().Check4.Enabled());
        EXPECT_TRUE(w.form().CheckFile);
    }
}

// The status follows the rule of a run: a copy on FAT is up to date to 2 seconds and an
// hour's shift, on exFAT to 10 ms.
TEST(RowStatusTimesTest, ACopyIsUpToDateToTheStepsOfItsDrive) {
    // File times count 100 ns ticks, so one second is 10,000,000 ticks.
    constexpr std::uint64_t kSecond = 10'000'000, kHour = 3600 * kSecond;
    // Saved at an odd second and a fraction, on an NTFS drive that keeps it as it is.
    const platform::FileTime saved{fakes::ToFileTime({2024, 3, 30, 8, 0, 1}).ticks + 1234567};
    struct Case {
        const char* fileSystem;
        std::uint64_t copyLater;  // as set; the copies' drive rounds it up
        const char* status;
    } cases[] = {
        {"FAT32", 0, "Backup file is up to date"},
        {"FAT32", kHour, "Backup file is up to date"},
        {"FAT32", 3 * kSecond, "Backup file needs updating"},
        {"EXFAT", 0, "Backup file is up to date"},
        {"EXFAT", kHour, "Backup file needs updating"},
        {"NTFS", 0, "Backup file is up to date"},
        {"NTFS", 1, "Backup file needs updating"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fileSystem) + " " + std::to_string(c.copyLater));
        // A fresh world for each case, because the file system must be set before Start.
        EngineWorld w;
        // Drive C gets the file system under test, and the source sits on drive D.
        w.os.files.SetFileSystem('C', c.fileSystem);
        w.os.files.AddDrive('D');
        w.os.files.AddFile("D:\\a.txt", "x", saved);
        w.os.files.AddFile(EngineWorld::Mirror("D:\\a.txt"), "x",
                           platform::FileTime{saved.ticks + c.copyLater});
        w.Start({"D:\\a.txt"});
        w.form().List1.UserSelect(0);
        EXPECT_EQ(w.form().Label4.Caption(), c.status);
    }
}

TEST_F(RowStatusTest, ThePlaceholderRowShowsNothing) {
    w.Start({});
    w.form().Label2.SetCaption("before");
    // With no files, row 0 is the placeholder, so Click returns false and nothing changes.
    w.form().List1.UserSelect(0);
    EXPECT_EQ(w.form().Label2.Caption(), "before");
    EXPECT_EQ(w.form().Label4.Caption(), "");
    EXPECT_FALSE(w.form().CheckFile);
    EXPECT_FALSE(w.form().Check4.Enabled());
}

TEST_F(RowStatusTest, CheckMarksStoreAndRemoveExclusions) {
    w.os.files.AddFile("C:\\a.txt", "x", kMonday);
    w.Put("NoBackup", "C:\\b.txt", "1");
    w.Start({"C:\\a.txt", "C:\\b.txt"});
    Form1& f = w.form();
    // Rows without an entry are shown checked, and rows stored as "1" are shown unchecked.
    ASSERT_TRUE(f.List1.Checked(w.Row("C:\\a.txt")));
    ASSERT_FALSE(f.List1.Checked(w.Row("C:\\b.txt")));

    // A mouse click on a box: the mark changes, then the row becomes current.
    const int a = w.Row("C:\\a.txt");
    f.List1.UserToggle(a);
    // The select after the toggle keeps the exclusion message in Label2, but Label4 still updates;
    // a.txt has no mirror.
    f.List1.UserSelect(a);
    EXPECT_EQ(w.Setting("NoBackup", "C:\\a.txt"), "1");
    EXPECT_EQ(f.Label2.Caption(), "C:\\a.txt will not be updated");
    EXPECT_EQ(f.Label4.Caption(), "Backup File Missing");
    f.List1.UserSelect(a);  // a plain click echoes the path again
    EXPECT_EQ(f.Label2.Caption(), "C:\\a.txt");

    f.List1.UserToggle(w.Row("C:\\b.txt"));
    // Removing the entry leaves the setting reading empty.
    EXPECT_EQ(w.Setting("NoBackup", "C:\\b.txt"), "");
    EXPECT_EQ(f.Label2.Caption(), "C:\\b.txt will be updated in the next backup");

    // Checking a row that has no entry stores nothing and says nothing.
    w.Put("NoBackup", "C:\\a.txt", "");
    f.Label2.SetCaption("unchanged");
    f.List1.UserToggle(a);
    EXPECT_EQ(f.Label2.Caption(), "unchanged");

    // While the program sets the marks itself, nothing is stored.
    f.PutCheck(false);
    EXPECT_EQ(w.Setting("NoBackup", "C:\\b.txt"), "");
}

TEST_F(RowStatusTest, PutCheckMarksRowsWithoutAnEntryAndGivesAnEmptyListThePlaceholder) {
    w.Put("NoBackup", "C:\\b.txt", "1");
    w.Start({"C:\\a.txt", "C:\\b.txt"});
    Form1& f = w.form();
    // Setting FillingList suppresses ItemCheck, so b.txt looks checked while its entry remains.
    f.FillingList = true;
    f.List1.SetChecked(w.Row("C:\\b.txt"), true);  // shown checked, stored as excluded
    f.FillingList = false;
    f.List1.UserSelect(0);
    f.PutCheck(false);
    EXPECT_FALSE(f.List1.Checked(w.Row("C:\\a.txt")));
    EXPECT_TRUE(f.List1.Checked(w.Row("C:\\b.txt"))) << "rows with an entry keep their mark";
    EXPECT_EQ(f.List1.ListIndex(), -1);
    EXPECT_FALSE(f.Check4.Enabled());
    EXPECT_EQ(f.Label4.Caption(), "");
    EXPECT_FALSE(f.FillingList);

    f.List1.Clear();
    // An empty list gets the "No files to list" row; the second call marks it because it has no
    // entry.
    f.PutCheck(true);
    EXPECT_EQ(w.Rows(), std::vector<std::string>{"No files to list"});
    f.PutCheck(true);
    EXPECT_TRUE(f.List1.Checked(0)) << "the placeholder is a row like any other";
}

}  // namespace
}  // namespace tolvane
