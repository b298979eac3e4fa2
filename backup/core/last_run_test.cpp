#include "backup/core/last_run.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"

namespace tolvane {
namespace {

TEST(LastBackupRecord, ARunKeepsItsTimeAndCountsAndOlderRecordsHaveNone) {
    fakes::FakeOs os;
    SettingsStore settings(os.registry);
    // The first start stores the day alone: nothing ran yet.
    settings.Write(setting::kLastDay, "2/28/2024");
    EXPECT_FALSE(ReadLastBackup(settings, os.locale).known);

    const platform::DateTime at{2024, 2, 29, 17, 2, 9};
    const RunCounts counts{12345, 17, 3};
    RecordRun(settings, os.locale, at, false, &counts);
    LastBackup last = ReadLastBackup(settings, os.locale);
    ASSERT_TRUE(last.known);
    EXPECT_EQ(last.when.year, 2024);
    EXPECT_EQ(last.when.month, 2);
    EXPECT_EQ(last.when.day, 29);
    EXPECT_EQ(last.when.hour, 17);
    EXPECT_EQ(last.when.minute, 2);
    EXPECT_FALSE(last.allBackedUp);
    ASSERT_TRUE(last.countsKnown);
    EXPECT_EQ(last.counts.checked, 12345);
    EXPECT_EQ(last.counts.copied, 17);
    EXPECT_EQ(last.counts.notBackedUp, 3);

    // A run stopped by Exit: its counts are not known, and the last ones do not stay.
    RecordRun(settings, os.locale, at, false);
    last = ReadLastBackup(settings, os.locale);
    EXPECT_TRUE(last.known);
    EXPECT_FALSE(last.countsKnown);

    // A declined prompt writes LastDay and LastTime: it is no backup, and the record's
    // stamp, by which the tray tells a new run, stays.
    const std::string stamp = RunStamp(settings);
    WriteLastDayAndTime(settings, os.locale, {2024, 3, 1, 9, 0, 0});
    EXPECT_EQ(ReadLastBackup(settings, os.locale).when.day, 29);
    EXPECT_EQ(RunStamp(settings), stamp);
    RecordRun(settings, os.locale, {2024, 3, 1, 9, 0, 5}, true);
    EXPECT_NE(RunStamp(settings), stamp) << "a run five seconds later is another run";

    // A store from before the run record: LastDay and LastTime stand for the last run,
    // without counts.
    fakes::FakeOs older;
    SettingsStore olderSettings(older.registry);
    olderSettings.Write(setting::kLastDay, "1/31/2024");
    olderSettings.Write(setting::kLastTime, "11:59:00 PM");
    olderSettings.Write(setting::kRunChecked, "5");
    last = ReadLastBackup(olderSettings, older.locale);
    ASSERT_TRUE(last.known);
    EXPECT_EQ(last.when.month, 1);
    EXPECT_EQ(last.when.hour, 23);
    EXPECT_FALSE(last.countsKnown);
}

}  // namespace
}  // namespace tolvane
