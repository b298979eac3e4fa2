#pragma once
// "Report": one message box saying when the last backup was made, whether every file
// made it, and when the next scheduled backup is due; it offers the list of files not
// backed up when the last run left some. It reads and changes nothing else.
#include <optional>
#include <string>

#include "backup/core/settings_store.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/uihooks.h"

namespace tolvane {

// What the report reads from the main window, as it stands when the user asks.
struct ReportInputs {
    bool listIsEmpty = false;         // List1 shows only "No files to list"
    int failureRows = 0;              // rows of the list of files not backed up
    std::optional<int> activeOption;  // the update mode in force; none: no runs
    std::string hoursText;            // Text1: every N hours
    std::string dailyTimeText;        // Text3: the daily time
    std::string amPmText;             // Combo1: AM or PM
    // When the every-N-hours mode runs next, in seconds since midnight (may pass a day):
    // the schedule's own answer, for when LastTime or the hours do not read.
    double nextRunTime = 0;
};

struct ReportMessage {
    std::string text;
    unsigned style = platform::kMbOk;  // kMbYesNo when the failures are offered
    bool offersFailures = false;
};

// The message the report shows, from the settings and the window's values, today
// being the clock's day.
ReportMessage BuildReport(const SettingsStore& settings, platform::Locale& locale,
                          platform::Clock& clock, const ReportInputs& inputs);

// Shows the report; true when the user asked to see the files not backed up (the caller
// shows that window and hides the main one).
bool ShowReport(platform::UiHooks& ui, const SettingsStore& settings, platform::Locale& locale,
                platform::Clock& clock, const ReportInputs& inputs);

}  // namespace tolvane
