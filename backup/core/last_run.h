#pragma once
// What the settings remember of the last backup. LastDay and LastTime are the
// schedule's: a declined prompt and an add write them too. Beside them:
//   - LastTimeDay: the day LastTime was written on, whoever wrote it, so the
//     every-N-hours mode counts from the right day;
//   - RunDay, RunTime, RunError: the day and time of the last run that really ran, and
//     "1" when it left files not backed up. The report tells of these alone.
//   - RunChecked, RunCopied, RunNotBackedUp: its counts; RunNotReplaced: the copies it
//     held back because most files had changed at once (a key of its own: RunError is
//     read as "1" or not by older programs and the report, and a held-back run is one
//     that left files not backed up as well).
// A store from before these keys has LastDay and LastTime only; they stand for the last
// run until something other than a run writes over them, and then they are kept as the
// run record first.
#include <string>

#include "backup/core/settings_store.h"
#include "platform/locale.h"
#include "platform/types.h"

namespace tolvane {

// What a run did with its files.
struct RunCounts {
    long checked = 0;      // files it came to
    long copied = 0;       // files it copied
    long notBackedUp = 0;  // files (and folders) it could not back up
    // copies it did not replace because most files had changed at once (counted in
    // notBackedUp too)
    long notReplaced = 0;
};

// The last run that really ran, as the tray's state reads it.
struct LastBackup {
    bool known = false;  // false: no run recorded, or its day and time do not read
    platform::DateTime when;
    bool allBackedUp = true;
    bool countsKnown = false;  // a record from before the counts were kept has none
    RunCounts counts;
};

// The report's record of the last run, as it reads it.
struct LastRun {
    std::string day;   // short date text; empty: no run recorded
    std::string time;  // time text
    bool allBackedUp = true;
};

// Writes LastTime as the time of day of `now`, with the day it was written on.
void WriteLastTime(SettingsStore& settings, platform::Locale& locale, const platform::DateTime& now);
// Writes LastDay and LastTime for `now`.
void WriteLastDayAndTime(SettingsStore& settings, platform::Locale& locale,
                         const platform::DateTime& now);
// The day LastTime was written on; false when it is not known (a store from before the
// day was kept beside it).
bool LastTimeDay(const SettingsStore& settings, platform::Locale& locale, platform::DateTime* day);

// A run that ran, however it ended: it becomes the report's last run.
// `counts` is what it did; none for a run whose counts are not known (stopped by Exit).
void RecordRun(SettingsStore& settings, platform::Locale& locale, const platform::DateTime& now,
               bool allBackedUp, const RunCounts* counts = nullptr);
// The report's last run: the run record, or for a store from before it, LastDay (or
// the later day of an "Update now" in Report), LastTime and Error.
LastRun ReadLastRun(const SettingsStore& settings, platform::Locale& locale);
// The last run that really ran with its counts and its date and time read back.
LastBackup ReadLastBackup(const SettingsStore& settings, platform::Locale& locale);
// The run record's day and time as one text, as stored: when it differs from one read
// earlier, a run has ended in between.
std::string RunStamp(const SettingsStore& settings);

}  // namespace tolvane
