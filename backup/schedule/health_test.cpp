/*
 * Checks WorkOutHealth against a table of modes, ages and records, trying each threshold at the
 * exact minute and one minute past it. It then checks that a run going on wins over everything and
 * how a record without counts is told. Last, it steps BalloonGate through a sequence of causes,
 * good states and runs.
 */
#include "backup/schedule/health.h"

#include <gtest/gtest.h>

#include "backup/schedule/schedule.h"

namespace tolvane {
namespace {

platform::DateTime At(int y, int mo, int d, int h, int mi = 0) { return {y, mo, d, h, mi, 0}; }

// The counts are known, so a line about files left behind can name its number; allBackedUp alone
// decides whether files were left behind, and notBackedUp only sets that number.
LastBackup Backup(platform::DateTime when, bool allBackedUp = true, long notBackedUp = 0) {
    LastBackup last;
    last.known = true;
    last.when = when;
    last.allBackedUp = allBackedUp;
    last.countsKnown = true;
    last.counts = {10, 3, notBackedUp};
    return last;
}

TEST(Health, StatesCausesAndThresholdsForEachMode) {
    // A default record, which the never rows rely on being unknown.
    const LastBackup never;
    // Traced through SecondsBetween: a daily backup at 17:02 is 100800 seconds old at 21:02 the
    // next day, equal to the allowance and still good, and 100860 seconds a minute later, overdue
    // at 28 hours. From 2/29 23:00 to 3/1 2:01 is 86400 + 7260 − 82800 = 10860 seconds, past the
    // 10800 allowed every 2 hours, so 3 hours.
    struct Case {
        const char* what;
        int mode;
        long hours;
        bool listed;
        LastBackup last;
        platform::DateTime now;
        TrayState state;
        AttentionCause cause;
        // From 12/31 20:00 to 1/1 23:59 is 100740 seconds, within the daily allowance, and reads
        // "yesterday". The old backup with nothing listed stays good and names its date.
        const char* line;
    } cases[] = {
        // Daily and first-check-of-the-day: a day and four hours.
        {"daily, an hour old", kDailyAtTime, 0, true, Backup(At(2024, 3, 5, 17, 2)),
         At(2024, 3, 5, 18, 2), TrayState::Good, AttentionCause::None, "Last backup today at 17:02"},
        {"daily, 28 h to the minute", kDailyAtTime, 0, true, Backup(At(2024, 3, 5, 17, 2)),
         At(2024, 3, 6, 21, 2), TrayState::Good, AttentionCause::None,
         "Last backup yesterday at 17:02"},
        {"daily, a minute past 28 h", kDailyAtTime, 0, true, Backup(At(2024, 3, 5, 17, 2)),
         At(2024, 3, 6, 21, 3), TrayState::Attention, AttentionCause::Overdue,
         "Last backup 28 hours ago"},
        {"first check of the day, 4 days", kFirstBootOfDay, 0, true, Backup(At(2024, 3, 1, 9)),
         At(2024, 3, 5, 9), TrayState::Attention, AttentionCause::Overdue, "Last backup 4 days ago"},
        // Every N hours: N plus one.
        {"every 3 h, 4 h old", kEveryNHours, 3, true, Backup(At(2024, 3, 5, 10)),
         At(2024, 3, 5, 14), TrayState::Good, AttentionCause::None, "Last backup today at 10:00"},
        {"every 3 h, 4 h 1 min old", kEveryNHours, 3, true, Backup(At(2024, 3, 5, 10)),
         At(2024, 3, 5, 14, 1), TrayState::Attention, AttentionCause::Overdue,
         "Last backup 4 hours ago"},
        // Across midnight and the ends of months and years.
        {"every 2 h over midnight", kEveryNHours, 2, true, Backup(At(2024, 3, 5, 23, 30)),
         At(2024, 3, 6, 1, 30), TrayState::Good, AttentionCause::None,
         "Last backup yesterday at 23:30"},
        {"every 2 h over a month end", kEveryNHours, 2, true, Backup(At(2024, 2, 29, 23)),
         At(2024, 3, 1, 2, 1), TrayState::Attention, AttentionCause::Overdue,
         "Last backup 3 hours ago"},
        {"daily over a year end", kDailyAtTime, 0, true, Backup(At(2023, 12, 31, 20)),
         At(2024, 1, 1, 23, 59), TrayState::Good, AttentionCause::None,
         "Last backup yesterday at 20:00"},
        {"daily, a month end two days on", kDailyAtTime, 0, true, Backup(At(2024, 4, 29, 8)),
         At(2024, 5, 1, 8), TrayState::Attention, AttentionCause::Overdue,
         "Last backup 2 days ago"},
        // By hand: seven days, or never.
        {"manual, 7 days", kManualOnly, 0, true, Backup(At(2024, 3, 1, 12)), At(2024, 3, 8, 12),
         TrayState::Good, AttentionCause::None, "Last backup on 3/1/2024 at 12:00"},
        {"manual, 7 days and a minute", kManualOnly, 0, true, Backup(At(2024, 3, 1, 12)),
         At(2024, 3, 8, 12, 1), TrayState::Attention, AttentionCause::Overdue,
         "Last backup 7 days ago"},
        {"never, files listed", kManualOnly, 0, true, never, At(2024, 3, 8, 12),
         TrayState::Attention, AttentionCause::NeverBackedUp, "No backup has been made yet"},
        {"never, daily, files listed", kDailyAtTime, 0, true, never, At(2024, 3, 8, 12),
         TrayState::Attention, AttentionCause::NeverBackedUp, "No backup has been made yet"},
        {"never, nothing listed", kDailyAtTime, 0, false, never, At(2024, 3, 8, 12),
         TrayState::Good, AttentionCause::None, "No files chosen to back up"},
        {"old, nothing listed", kDailyAtTime, 0, false, Backup(At(2024, 1, 1, 12)),
         At(2024, 3, 8, 12), TrayState::Good, AttentionCause::None,
         "Last backup on 1/1/2024 at 12:00"},
        // Files left behind win over age, whatever the mode.
        {"3 not backed up", kDailyAtTime, 0, true, Backup(At(2024, 3, 5, 17), false, 3),
         At(2024, 3, 5, 18), TrayState::Attention, AttentionCause::FilesNotBackedUp,
         "3 files were not backed up"},
        {"1 not backed up, old", kManualOnly, 0, true, Backup(At(2024, 1, 5, 17), false, 1),
         At(2024, 3, 5, 18), TrayState::Attention, AttentionCause::FilesNotBackedUp,
         "1 file was not backed up"},
    };
    for (const auto& c : cases) {
        // Each row runs the same assertions, so a failure is labelled with the row's name.
        SCOPED_TRACE(c.what);
        HealthInputs in;
        in.mode = c.mode;
        in.hours = c.hours;
        in.filesListed = c.listed;
        in.last = c.last;
        in.now = c.now;
        // Month/day/year with no padding, as in "3/1/2024"; it only appears in lines two or more
        // days old, and the never rows never read it.
        const std::string date = std::to_string(c.last.when.month) + "/" +
                                 std::to_string(c.last.when.day) + "/" +
                                 std::to_string(c.last.when.year);
        // The hour has no padding and the minute has two digits: "17:02", "10:00".
        const std::string time = std::to_string(c.last.when.hour) + ":" +
                                 (c.last.when.minute < 10 ? "0" : "") +
                                 std::to_string(c.last.when.minute);
        const Health h = WorkOutHealth(in, date, time);
        EXPECT_EQ(h.state, c.state);
        EXPECT_EQ(h.cause, c.cause);
        EXPECT_EQ(h.line, c.line);
        // Every row's line is non-empty, so the tip is always the name, a newline and the line.
        EXPECT_EQ(h.Tip(), std::string("Tolvane\n") + c.line);
        EXPECT_EQ(h.Tip().rfind("Tolvane\n", 0), 0u) << "the tip's first line stays";
        EXPECT_LT(h.Tip().size(), 64u) << "fits the tip field";
    }
}

TEST(Health, RunningWinsAndAStopWithoutCountsStillNeedsAttention) {
    HealthInputs in;
    in.mode = kDailyAtTime;
    in.filesListed = true;
    in.now = At(2024, 3, 5, 18);
    in.running = true;
    // Running is checked first, so the missing record and the empty texts make no difference.
    EXPECT_EQ(WorkOutHealth(in, "", "").state, TrayState::Running);

    in.running = false;
    in.last = Backup(At(2024, 3, 5, 17), false);
    // Without counts the line cannot name a number and uses the general sentence, with the cause
    // still FilesNotBackedUp.
    in.last.countsKnown = false;
    const Health h = WorkOutHealth(in, "", "");
    EXPECT_EQ(h.cause, AttentionCause::FilesNotBackedUp);
    EXPECT_EQ(h.line, "Not every file was backed up");
}

TEST(Health, OneBalloonPerCauseAfterUnattendedRunsOnly) {
    Health good, files, late;
    // Both become attention states; good keeps the default Good state.
    files.state = late.state = TrayState::Attention;
    files.cause = AttentionCause::FilesNotBackedUp;
    files.line = "3 files were not backed up";
    late.cause = AttentionCause::Overdue;
    late.line = "Last backup 4 days ago";
    EXPECT_EQ(files.BalloonText(), "3 files were not backed up in the last backup.");
    EXPECT_EQ(late.BalloonText(), "The backup is late: last backup 4 days ago.");

    BalloonGate gate;
    // Without an unattended run the answer is false and the cause is not recorded, which is why
    // the next call shows.
    EXPECT_FALSE(gate.ShouldShow(files, false)) << "Update now: the user is there";
    EXPECT_TRUE(gate.ShouldShow(files, true));
    EXPECT_FALSE(gate.ShouldShow(files, true)) << "the same cause again";
    // A tick without an unattended run neither shows a balloon nor clears the cause.
    EXPECT_FALSE(gate.ShouldShow(files, false)) << "a tick in between";
    EXPECT_TRUE(gate.ShouldShow(late, true)) << "a new cause";
    // A good state clears the recorded cause, so the same Overdue cause is told again.
    EXPECT_FALSE(gate.ShouldShow(good, true));
    EXPECT_TRUE(gate.ShouldShow(late, true)) << "good in between: told again";
    Health running;
    running.state = TrayState::Running;
    // Running leaves the recorded cause in place, so the Overdue that follows is held back.
    EXPECT_FALSE(gate.ShouldShow(running, true));
    EXPECT_FALSE(gate.ShouldShow(late, true)) << "a run in between is not good";
}

}  // namespace
}  // namespace tolvane
