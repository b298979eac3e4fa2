#include "backup/report/report.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "backup/core/last_run.h"
#include "winservices/calendar.h"

namespace tolvane {

namespace {

using platform::DateTime;

const char kTitle[] = "Tolvane";

bool ReadDay(platform::Locale& locale, const std::string& text, DateTime* day) {
    DateTime value;
    if (text.empty() || !locale.ParseDateTime(text, &value) || winservices::IsTimeOnly(value))
        return false;
    *day = winservices::DateOnly(value);
    return true;
}

bool ReadTime(platform::Locale& locale, const std::string& text, DateTime* time) {
    DateTime value;
    if (text.empty() || !locale.ParseDateTime(text, &value)) return false;
    *time = winservices::TimeOnly(value);
    return true;
}

// When the every-N-hours mode runs next: LastTime plus N hours, wrapped to a time of
// day. When either does not read (a changed time format, a half-typed field) the
// schedule's own next run time is told instead, which is what will really happen.
std::string NextRunByHours(const SettingsStore& settings, platform::Locale& locale,
                           const ReportInputs& inputs) {
    DateTime lastTime;
    long hours = 0;
    long long seconds;
    if (ReadTime(locale, settings.Read(setting::kLastTime), &lastTime) &&
        locale.ParseInteger(inputs.hoursText, &hours)) {
        seconds = winservices::SecondsOfDay(lastTime) + static_cast<long long>(hours) * 3600;
    } else {
        seconds = static_cast<long long>(std::floor(inputs.nextRunTime));
    }
    return "The next scheduled backup is at " + locale.FormatTime(winservices::TimeOfDay(seconds));
}

std::string NextBackupSentence(const SettingsStore& settings, platform::Locale& locale,
                               const DateTime& today, const ReportInputs& inputs) {
    // A LastDay the locale cannot read counts as an earlier day, as it does for the
    // schedule at start-up: the backup it has not had is due today.
    DateTime lastDay;
    const bool lastDayRead = ReadDay(locale, settings.Read(setting::kLastDay), &lastDay);
    switch (inputs.activeOption.value_or(1)) {
        case 2:
            return "The next scheduled backup will be upon first boot on " +
                   locale.FormatShortDate(lastDayRead ? winservices::AddDays(lastDay, 1) : today);
        case 3:
            return "";
        case 0: {
            const DateTime day = lastDayRead && winservices::SameDay(today, lastDay)
                                     ? winservices::AddDays(today, 1)
                                     : today;
            return "The next scheduled backup is on " + locale.FormatShortDate(day) + " at " +
                   inputs.dailyTimeText + " " + inputs.amPmText;
        }
        default:
            return NextRunByHours(settings, locale, inputs);
    }
}

// "1.5 MB": a size as people read it.
std::string SizeText(std::uint64_t bytes) {
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double size = static_cast<double>(bytes) / 1024;
    int unit = 0;
    for (; size >= 1024 && unit < 3; ++unit) size /= 1024;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", size, kUnits[unit]);
    return text;
}

// What the last run's end found kept of the previous versions; empty when none (or no
// run has counted them yet).
std::string VersionsSentence(const SettingsStore& settings) {
    const std::string count = settings.Read(setting::kRunVersions);
    const std::string bytes = settings.Read(setting::kRunVersionBytes);
    const auto isNumber = [](const std::string& text) {
        return !text.empty() && text.size() <= 19 &&
               text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!isNumber(count) || !isNumber(bytes) || std::stoull(count) == 0) return "";
    return "Previous versions kept: " + count + " (" + SizeText(std::stoull(bytes)) + ")";
}

}  // namespace

ReportMessage BuildReport(const SettingsStore& settings, platform::Locale& locale,
                          platform::Clock& clock, const ReportInputs& inputs) {
    if (inputs.listIsEmpty) return {"No report available."};
    // The last run that really ran: a declined prompt or an add moves the schedule's
    // LastDay and LastTime, never this.
    const LastRun run = ReadLastRun(settings, locale);
    if (run.day.empty()) return {"No report available yet."};

    const std::string status = run.allBackedUp ? "All files were backed up successfully. "
                                               : "Not all files could be backed up. ";
    const DateTime today = winservices::DateOnly(clock.Now());
    const std::string next = NextBackupSentence(settings, locale, today, inputs);
    std::string body = "Last backup was on " + run.day + " at " + run.time + "\r\r" + status +
                       "\r\r" + next;
    const std::string versions = VersionsSentence(settings);
    if (!versions.empty()) body += (next.empty() ? "" : "\r\r") + versions;
    if (inputs.failureRows > 0)
        return {body + "\r\rWould you like to see a list of the files not backed up?",
                platform::kMbYesNo | platform::kMbDefaultButton1, true};
    return {body};
}

bool ShowReport(platform::UiHooks& ui, const SettingsStore& settings, platform::Locale& locale,
                platform::Clock& clock, const ReportInputs& inputs) {
    const ReportMessage message = BuildReport(settings, locale, clock, inputs);
    const int answer = ui.MessageBox(message.text, message.style, kTitle);
    return message.offersFailures && answer == platform::kIdYes;
}

}  // namespace tolvane
