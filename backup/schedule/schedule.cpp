#include "backup/schedule/schedule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backup/core/last_run.h"
#include "winservices/calendar.h"

namespace tolvane {

namespace {

using winservices::DateOnly;
using winservices::DaysBetween;
using winservices::SameDay;
using winservices::SecondsOfDay;
using winservices::TimeOnly;

constexpr double kSecondsPerDay = winservices::kSecondsPerDay;

}  // namespace

Schedule::Schedule(ScheduleState& state, SettingsStore& settings, platform::Clock& clock,
                   platform::Locale& locale)
    : state_(state), settings_(settings), clock_(clock), locale_(locale) {}

platform::DateTime Schedule::Today() { return DateOnly(clock_.Now()); }

// Times of day are compared to the second.
double Schedule::SecondsNow() { return std::floor(clock_.SecondsSinceMidnight()); }

long Schedule::HoursOf(const std::string& hoursText) {
    long hours = 0;
    if (locale_.ParseInteger(hoursText, &hours)) return hours;
    // The box is being edited (empty, or not a number yet): the hours last saved count.
    if (locale_.ParseInteger(settings_.Read(setting::kHours), &hours)) return hours;
    return std::stol(setting::kHours.fallback);
}

bool Schedule::ReadSetTime(const std::string& time, const std::string& amPm, double* seconds) {
    platform::DateTime read;
    if (!locale_.ParseDateTime(time + " " + amPm, &read)) return false;
    *seconds = SecondsOfDay(read);
    return true;
}

// --- Set-up at start ---

void Schedule::SetUpDayAtStart() {
    const platform::DateTime today = Today();
    const std::string lastDay = settings_.Read(setting::kLastDay);
    if (lastDay.empty()) {
        settings_.Write(setting::kLastDay, locale_.FormatShortDate(today));
        state_.LastRunDate = today;
        state_.SlotDone = true;
        return;
    }
    platform::DateTime read;
    if (locale_.ParseDateTime(lastDay, &read)) {
        state_.LastRunDate = DateOnly(read);
        state_.SlotDone = SameDay(state_.LastRunDate, today);
    } else {
        // Unreadable (the date format was changed): an earlier day, so today's backup
        // is not skipped.
        state_.LastRunDate = platform::DateTime{};
        state_.SlotDone = false;
    }
}

void Schedule::SetUpNextRun(const std::string& hoursText) {
    const long hours = HoursOf(hoursText);
    double from = SecondsNow();
    platform::DateTime day = Today();
    platform::DateTime lastTime;
    if (locale_.ParseDateTime(settings_.Read(setting::kLastTime), &lastTime)) {
        from = SecondsOfDay(lastTime);
        // Counted from the day LastTime was written on: an add or a "No" to the
        // replace question writes the time alone, days after LastDay. A store from
        // before that day was kept has only LastDay to go by.
        platform::DateTime written;
        if (LastTimeDay(settings_, locale_, &written) ||
            locale_.ParseDateTime(settings_.Read(setting::kLastDay), &written))
            day = DateOnly(written);
    }
    state_.NextRunTime = from + hours * 3600.0;
    state_.NextRunDay = day;
}

// --- The due test ---

void Schedule::OpenSlotOnNewDay() {
    if (!SameDay(Today(), state_.LastRunDate)) state_.SlotDone = false;
}

bool Schedule::Postponed() {
    if (state_.PostponeTicks <= 0) return false;
    --state_.PostponeTicks;
    return true;
}

Due Schedule::IsDue(const std::string& amPmText) {
    if (!state_.ActiveOption) return Due::No;
    switch (*state_.ActiveOption) {
        case kDailyAtTime: {
            OpenSlotOnNewDay();
            if (state_.SlotDone) return Due::No;
            double setTime = 0;
            if (!ReadSetTime(settings_.Read(setting::kTime), amPmText, &setTime))
                return Due::SettingsError;
            if (Postponed()) return Due::No;
            return SecondsNow() >= setTime ? Due::Yes : Due::No;
        }
        case kFirstBootOfDay:
            OpenSlotOnNewDay();
            if (state_.SlotDone) return Due::No;
            if (Postponed()) return Due::No;
            return Due::Yes;
        case kEveryNHours: {
            // The time of day counted on from midnight of NextRunDay, so a next run past
            // midnight is reached on the following day. A clock put back to an earlier
            // day compares the time of day alone.
            const long long days = std::max(0LL, DaysBetween(state_.NextRunDay, Today()));
            if (SecondsNow() + days * kSecondsPerDay >= state_.NextRunTime) state_.SlotDone = false;
            if (state_.SlotDone) return Due::No;
            if (Postponed()) return Due::No;
            return Due::Yes;
        }
        default:  // manual only
            return Due::No;
    }
}

void Schedule::RecordLastRun() { WriteLastDayAndTime(settings_, locale_, clock_.Now()); }

void Schedule::SlotServed(const std::string& hoursText) {
    RecordLastRun();
    state_.NextRunTime = SecondsNow() + HoursOf(hoursText) * 3600.0;
    state_.NextRunDay = Today();
    state_.LastRunDate = Today();
    state_.SlotDone = true;
}

// --- "Save Settings" and "Update now" ---

void Schedule::SetUpAtSave(std::optional<int> selected, const std::string& hoursText) {
    if (selected) state_.ActiveOption = selected;
    if (state_.ActiveOption != kDailyAtTime) SetUpNextRun(hoursText);
}

void Schedule::SetUpAfterUpdateNow(const std::string& hoursText, platform::UiHooks& ui) {
    if (state_.ActiveOption == kManualOnly) {
        SlotServed(hoursText);
        return;
    }
    if (state_.ActiveOption == kDailyAtTime) {
        // A program left running over midnight may not have ticked yet today.
        OpenSlotOnNewDay();
        if (!state_.SlotDone) {
            const int answer =
                ui.MessageBox("Do you want this backup to replace next scheluded backup?",
                              platform::kMbYesNo, kProductName);
            if (answer == platform::kIdYes) {
                RecordLastRun();
                state_.LastRunDate = Today();
                state_.SlotDone = true;
            } else {
                const platform::DateTime now = clock_.Now();
                settings_.Write(setting::kReport, locale_.FormatShortDate(DateOnly(now)));
                WriteLastTime(settings_, locale_, now);
                state_.SlotDone = false;
            }
            return;
        }
    }
    // Modes 1 and 2, none, and a daily mode already served today: only the record.
    RecordLastRun();
}

}  // namespace tolvane
