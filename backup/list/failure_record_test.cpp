// A failure as the window shows it and as the run log words it, from one record.
#include "backup/list/failure_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

// Records every row ShowIn adds, in order, so a case can compare the whole sequence down to the
// empty closing row; showing the window does nothing here.
struct Rows : FailureList {
    void ClearFailures() override { rows.clear(); }
    void AddFailure(const std::string& row) override { rows.push_back(row); }
    int FailureCount() const override { return static_cast<int>(rows.size()); }
    void ShowFailureWindow() override {}
    std::vector<std::string> rows;
};

TEST(FailureRecordTest, EachGroupShowsItsRowsAndGivesTheLogItsReason) {
    struct Case {
        FailureRecord record;
        std::vector<std::string> rows;
        const char* logReason;  // nullptr: not counted
    } cases[] = {
        {FailureRecord::NotFound("C:\\gone.txt"),
         {"File Not found :", "C:\\gone.txt", ""},
         "File Not found"},
        {FailureRecord::NewerCopyKept("C:\\a.txt"),
         {"Backup file is newer then current file :", "C:\\a.txt", "Not backed up", ""},
         "Backup file is newer then current file"},
        {FailureRecord::Unable("C:\\locked.txt", "Permission Denied"),
         {"Unable to backup :", "C:\\locked.txt", "Permission Denied", ""},
         "Permission Denied"},
        {FailureRecord::NotReplaced("C:\\a.txt"),
         {"Not replaced, most files changed at once :", "C:\\a.txt",
          "Backup copy kept. Update now asks before replacing it", ""},
         "Not replaced, most files changed at once"},
        {FailureRecord::NetworkDrive("n:\\"), {"Network Drive unavailable:", "n:\\", ""}, nullptr},
    };
    for (const Case& c : cases) {
        // The first expected row is the group's heading, so a failing check names the case it came
        // from.
        SCOPED_TRACE(c.rows[0]);
        // A fresh Rows for each case keeps one case's rows out of the next.
        Rows shown;
        c.record.ShowIn(shown);
        EXPECT_EQ(shown.rows, c.rows);
        // A case with a log reason must be counted and one without must not; the network drive,
        // with nullptr, checks that Counted() is false and skips LogReason.
        EXPECT_EQ(c.record.Counted(), c.logReason != nullptr);
        if (c.logReason) {
            EXPECT_EQ(c.record.LogReason(), c.logReason);
        }
    }
}

}  // namespace
}  // namespace tolvane
