#pragma once
// When a backup is due: the four update modes, the state that remembers which slot has
// been served, the due test of each mode, and how that state is set at start, at "Save
// Settings", after a served slot and after "Update now".
#include <cstdint>
#include <optional>
#include <string>

#include "backup/core/settings_store.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/types.h"
#include "platform/uihooks.h"

namespace tolvane {

// The update modes, as Settings/Option stores them.
enum ScheduleOption : int {
    kDailyAtTime = 0,     // once a day, at the first tick at or after the set time
    kEveryNHours = 1,     // when the time of day reaches NextRunTime
    kFirstBootOfDay = 2,  // at the first tick of each calendar day
    kManualOnly = 3,      // never; only "Update now" backs up
};

// The schedule's process state. The main window carries it (its public members of
// these names); the schedule and the run control work on it.
struct ScheduleState {
    std::optional<int> ActiveOption;  // the update mode the timer acts on; none: no runs
    bool SlotDone = false;            // the current slot has been served (run or declined)
    platform::DateTime LastRunDate;   // the calendar day of the last served slot (0:00:00)
    double NextRunTime = 0;           // seconds from midnight of NextRunDay; may pass 24 hours
    // The day NextRunTime counts from. With it a next run set late in the day for after
    // midnight falls due on the next day instead of never.
    platform::DateTime NextRunDay;
    std::int16_t PostponeTicks = 0;  // ticks left that only count down after a postpone
    bool PostponeRequested = false;  // "Postpone for 5 minutes" was clicked in the countdown
};

enum class Due {
    No,
    Yes,
    SettingsError,  // the set time of the daily mode does not read as a time of day
};

class Schedule {
public:
    Schedule(ScheduleState& state, SettingsStore& settings, platform::Clock& clock,
             platform::Locale& locale);

    // --- Set-up at start ---
    // The day of the last run from Settings/LastDay; an empty LastDay becomes today,
    // served, so nothing runs by itself on the very first day. A LastDay the locale
    // cannot read counts as an earlier day.
    void SetUpDayAtStart();
    // NextRunTime from Settings/LastTime (or now) plus the hours of `hoursText`.
    void SetUpNextRun(const std::string& hoursText);

    // --- The due test of the one-minute tick ---
    // `amPmText` is what the AM/PM box shows now; the daily mode reads its time from
    // Settings/Time followed by it. A postponement is counted down in here.
    Due IsDue(const std::string& amPmText);

    // After a scheduled run or a declined prompt: the slot is served and recorded.
    void SlotServed(const std::string& hoursText);

    // --- "Save Settings" and "Update now" ---
    // `selected` is the first selected option button (none: the mode stays).
    void SetUpAtSave(std::optional<int> selected, const std::string& hoursText);
    // After an "Update now" without failures. In the daily mode, with today's backup
    // still to come, asks whether this run replaces it.
    void SetUpAfterUpdateNow(const std::string& hoursText, platform::UiHooks& ui);

    // The set time of the daily mode read the way the tick reads it (`time`, a blank,
    // `amPm`); false when it does not read as a time of day.
    bool ReadSetTime(const std::string& time, const std::string& amPm, double* seconds);

    // The hours between runs: `hoursText` as a whole number, else the saved Hours (what
    // the box showed at its last save), else 4.
    long HoursOf(const std::string& hoursText);

private:
    platform::DateTime Today();
    double SecondsNow();
    // A new calendar day opens the slot of the daily modes.
    void OpenSlotOnNewDay();
    bool Postponed();
    void RecordLastRun();

    ScheduleState& state_;
    SettingsStore& settings_;
    platform::Clock& clock_;
    platform::Locale& locale_;
};

}  // namespace tolvane
