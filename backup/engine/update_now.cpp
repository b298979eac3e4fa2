#include "backup/engine/update_now.h"

#include <exception>

#include "backup/list/backup_list.h"
#include "backup/list/put_check.h"
#include "backup/core/last_run.h"
#include "platform/uihooks.h"
#include "winservices/calendar.h"

namespace tolvane {

using winservices::DateOnly;
using winservices::TimeOnly;

// More than 4 bytes: at least one entry ("C:\x" and its line end).
bool HasEntries(AppContext& app) {
    const std::string path = app.File(kBackupListName);
    platform::FileInfo info;
    return app.os.files.GetFileInfo(path, &info) == platform::kErrorSuccess && !info.IsFolder() &&
           info.size > 4;
}

std::string LastBackupText(platform::Clock& clock, platform::Locale& locale) {
    const platform::DateTime now = clock.Now();
    return "Last backup was " + locale.FormatShortDate(DateOnly(now)) + " " +
           locale.FormatTime(TimeOnly(now));
}

void UpdateNow(AppContext& app, ListView& view, BackupEngine& engine, Exclusions& exclusions,
               bool& failed, const std::function<void()>& scheduleAfterRun) {
    platform::UiHooks& ui = app.services.ui();
    // The program is ending (a folder add's own files were stopped): nothing more runs.
    if (engine.StopRequested()) return;
    if (!HasEntries(app)) {
        ui.MessageBox(" No files to backup.", platform::kMbOk, kProductName);
        return;
    }

    failed = false;
    view.EnableUpdateNow(false);
    app.toolkit.SetHourglass(true);
    app.settings.Write(setting::kError, "1");
    try {
        engine.BackUpAll();
        engine.RescanFolders();
        if (engine.StopRequested()) {
            // Exit during the run: it ends here without a word; the exit goes on once
            // the run has unwound. Settings/Error keeps its "1": not every file was seen.
            app.toolkit.SetHourglass(false);
            RecordRun(app.settings, app.os.locale, app.os.clock.Now(), false);
            return;
        }
    } catch (const std::exception& error) {
        // Whatever broke, the window comes back to life and nothing calls this run done:
        // Settings/Error keeps its "1", as after a run that failed.
        app.toolkit.SetHourglass(false);
        engine.StopBackup = false;
        view.EnableUpdateNow(true);
        RecordRun(app.settings, app.os.locale, app.os.clock.Now(), false);
        ui.MessageBox(std::string("The backup stopped before it was complete: ") + error.what() +
                          ". Some files may not have been backed up.",
                      platform::kMbOk | platform::kMbIconCritical, kProductName);
        return;
    }

    const platform::DateTime now = app.os.clock.Now();
    const std::string ini = app.File(kSycIniName);
    app.services.WriteIniString(ini, "Last", "Day", std::to_string(now.day));
    app.services.WriteIniString(ini, "Last", "Month", std::to_string(now.month));
    app.settings.Write(setting::kCheckday, std::to_string(now.day));
    // A run stopped for lack of space is not complete: its error mark stays, so the
    // report does not say every file was backed up.
    const std::string errorMark = engine.SpaceRanOut ? "1" : "";
    app.settings.Write(setting::kError, errorMark);
    // The report tells of this run, whatever the schedule makes of it below.
    RecordRun(app.settings, app.os.locale, now, !failed && errorMark.empty());

    app.toolkit.SetHourglass(false);
    engine.StopBackup = false;
    if (!engine.NoSpace) ui.MessageBox("Backup complete", platform::kMbOk, kProductName);
    // Exit while the message was up: nothing more is shown.
    if (engine.StopRequested()) return;
    PutCheck(view, exclusions, app.toolkit, true);
    view.EnableUpdateNow(true);

    if (app.settings.Read(setting::kLastTime).empty())
        WriteLastTime(app.settings, app.os.locale, now);

    if (failed) {
        app.settings.Write(setting::kError, "1");
        view.ShowFailureWindow();
        return;
    }
    app.settings.Write(setting::kError, errorMark);
    view.ShowStatus(LastBackupText(app.os.clock, app.os.locale));
    if (scheduleAfterRun) scheduleAfterRun();
}

}  // namespace tolvane
