#include "backup/core/last_run.h"

#include "winservices/calendar.h"

namespace tolvane {

namespace {

bool ReadDay(platform::Locale& locale, const std::string& text, platform::DateTime* day) {
    platform::DateTime value;
    if (text.empty() || !locale.ParseDateTime(text, &value) || winservices::IsTimeOnly(value))
        return false;
    *day = winservices::DateOnly(value);
    return true;
}

// LastTime is written with its day from now on: a store without that day is one whose
// LastDay and LastTime were written before the run record existed.
bool OlderStore(const SettingsStore& settings) {
    return settings.Read(setting::kLastTimeDay).empty();
}

// The last run as an older store tells it: an "Update now" day on or after LastDay,
// else LastDay; texts that do not read are shown as stored, never compared.
LastRun OlderStoreRun(const SettingsStore& settings, platform::Locale& locale) {
    LastRun run;
    const std::string lastDay = settings.Read(setting::kLastDay);
    const std::string time = settings.Read(setting::kLastTime);
    // No LastTime: the first start stores the day alone, so nothing ran yet.
    if (lastDay.empty() || time.empty()) return run;
    const std::string report = settings.Read(setting::kReport);
    platform::DateTime lastDayRead, reportRead;
    if (!ReadDay(locale, report, &reportRead))
        run.day = lastDay;
    else if (!ReadDay(locale, lastDay, &lastDayRead))
        run.day = report;
    else
        run.day = winservices::CompareDays(reportRead, lastDayRead) >= 0 ? report : lastDay;
    run.time = time;
    run.allBackedUp = settings.Read(setting::kError) != "1";
    return run;
}

void WriteRun(SettingsStore& settings, const LastRun& run) {
    settings.Write(setting::kRunDay, run.day);
    settings.Write(setting::kRunTime, run.time);
    settings.Write(setting::kRunError, run.allBackedUp ? "" : "1");
}

// Before LastDay or LastTime are written over: an older store's last run is kept as the
// run record, so whatever writes them next (a declined prompt, an add) is never taken
// for a run.
void KeepOlderStoreRun(SettingsStore& settings, platform::Locale& locale) {
    if (!OlderStore(settings)) return;
    const LastRun run = OlderStoreRun(settings, locale);
    if (!run.day.empty()) WriteRun(settings, run);
}

}  // namespace

namespace {

void WriteTimeAndItsDay(SettingsStore& settings, platform::Locale& locale,
                        const platform::DateTime& now) {
    settings.Write(setting::kLastTime, locale.FormatTime(winservices::TimeOnly(now)));
    settings.Write(setting::kLastTimeDay, locale.FormatShortDate(winservices::DateOnly(now)));
}

}  // namespace

void WriteLastTime(SettingsStore& settings, platform::Locale& locale,
                   const platform::DateTime& now) {
    KeepOlderStoreRun(settings, locale);
    WriteTimeAndItsDay(settings, locale, now);
}

void WriteLastDayAndTime(SettingsStore& settings, platform::Locale& locale,
                         const platform::DateTime& now) {
    KeepOlderStoreRun(settings, locale);
    settings.Write(setting::kLastDay, locale.FormatShortDate(winservices::DateOnly(now)));
    WriteTimeAndItsDay(settings, locale, now);
}

bool LastTimeDay(const SettingsStore& settings, platform::Locale& locale, platform::DateTime* day) {
    return ReadDay(locale, settings.Read(setting::kLastTimeDay), day);
}

void RecordRun(SettingsStore& settings, platform::Locale& locale, const platform::DateTime& now,
               bool allBackedUp, const RunCounts* counts) {
    WriteRun(settings, {locale.FormatShortDate(winservices::DateOnly(now)),
                        locale.FormatTime(winservices::TimeOnly(now)), allBackedUp});
    auto count = [&](long value) { return counts ? std::to_string(value) : std::string(); };
    settings.Write(setting::kRunChecked, count(counts ? counts->checked : 0));
    settings.Write(setting::kRunCopied, count(counts ? counts->copied : 0));
    settings.Write(setting::kRunNotBackedUp, count(counts ? counts->notBackedUp : 0));
    settings.Write(setting::kRunNotReplaced,
                   counts && counts->notReplaced > 0 ? std::to_string(counts->notReplaced) : "");
    // An older store becomes a newer one here, or its LastDay and LastTime would go on
    // standing for the last run. Its LastTime was taken to be of LastDay until now.
    if (OlderStore(settings))
        settings.Write(setting::kLastTimeDay, settings.Read(setting::kLastDay));
}

LastRun ReadLastRun(const SettingsStore& settings, platform::Locale& locale) {
    if (OlderStore(settings)) return OlderStoreRun(settings, locale);
    LastRun run;
    run.day = settings.Read(setting::kRunDay);
    run.time = settings.Read(setting::kRunTime);
    run.allBackedUp = settings.Read(setting::kRunError) != "1";
    if (run.day.empty() || run.time.empty()) return LastRun{};
    return run;
}

LastBackup ReadLastBackup(const SettingsStore& settings, platform::Locale& locale) {
    LastBackup backup;
    const LastRun run = ReadLastRun(settings, locale);
    platform::DateTime day, time;
    if (run.day.empty() || !ReadDay(locale, run.day, &day)) return backup;
    if (!locale.ParseDateTime(run.time, &time)) return backup;
    backup.known = true;
    backup.when = day;
    backup.when.hour = time.hour;
    backup.when.minute = time.minute;
    backup.when.second = time.second;
    backup.allBackedUp = run.allBackedUp;
    // The counts belong to the run record only; an older store's run has none.
    long checked = 0, copied = 0, notBackedUp = 0;
    if (!OlderStore(settings) &&
        locale.ParseInteger(settings.Read(setting::kRunChecked), &checked) &&
        locale.ParseInteger(settings.Read(setting::kRunCopied), &copied) &&
        locale.ParseInteger(settings.Read(setting::kRunNotBackedUp), &notBackedUp)) {
        backup.countsKnown = true;
        backup.counts = {checked, copied, notBackedUp};
        long notReplaced = 0;
        if (locale.ParseInteger(settings.Read(setting::kRunNotReplaced), &notReplaced))
            backup.counts.notReplaced = notReplaced;
    }
    return backup;
}

std::string RunStamp(const SettingsStore& settings) {
    return settings.Read(setting::kRunDay) + " " + settings.Read(setting::kRunTime);
}

}  // namespace tolvane
