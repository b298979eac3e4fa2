#include "backup/engine/update_now.h"

#include <exception>

#include "backup/list/backup_list.h"
#include "backup/list/put_check.h"
#include "backup/core/last_run.h"
#include "backup/engine/run_end.h"
#include "platform/uihooks.h"
#include "winservices/calendar.h"

namespace tolvane {

using winservices::DateOnly;
using winservices::TimeOnly;

std::string LastBackupText(platform::Clock& clock, platform::Locale& locale) {
    const platform::DateTime now = clock.Now();
    return "Last backup was " + locale.FormatShortDate(DateOnly(now)) + " " +
           locale.FormatTime(TimeOnly(now));
}

std::string MassChangeQuestion(const MassChange& change) {
    return std::to_string(change.replaced) + " of " + std::to_string(change.copies) +
           " backed-up files have changed since the last backup. This can happen when files "
           "are encrypted or damaged all at once.\n\nReplace their backup copies now? The "
           "current copies will be kept as previous versions.";
}

void UpdateNow(AppContext& app, ListView& view, const BackupListFile& listFile,
               BackupEngine& engine, Exclusions& exclusions, bool& failed,
               const std::function<void()>& scheduleAfterRun) {
    platform::UiHooks& ui = app.services.ui();
    // The program is ending (a folder add's own files were stopped): nothing more runs.
    if (engine.StopRequested()) return;
    if (!listFile.HasEntries()) {
        ui.MessageBox(" No files to backup.", platform::kMbOk, kProductName);
        return;
    }

    BeginRun(app, failed);
    RunSteps steps;
    try {
        engine.BackUpAll([&ui](const MassChange& change) {
            return ui.MessageBox(MassChangeQuestion(change),
                                 platform::kMbYesNo | platform::kMbIconQuestion |
                                     platform::kMbDefaultButton2,
                                 kProductName) == platform::kIdYes;
        });
        engine.RescanFolders();
        if (engine.StopRequested()) {
            // Exit during the run: the exit goes on once the run has unwound.
            EndStoppedRun(app, engine);
            return;
        }
    } catch (const std::exception& error) {
        // Whatever broke, the window comes back to life and nothing calls this run done.
        steps.BrokeOff(error.what());
        EndRun(app, engine, steps, failed);
        engine.StopBackup = false;
        view.EnableUpdateNow(true);
        ReportBrokenRun(app, steps);
        return;
    }

    const platform::DateTime now = app.os.clock.Now();
    const std::string ini = app.File(kSycIniName);
    app.services.WriteIniString(ini, "Last", "Day", std::to_string(now.day));
    app.services.WriteIniString(ini, "Last", "Month", std::to_string(now.month));
    app.settings.Write(setting::kCheckday, std::to_string(now.day));
    // The report tells of this run, whatever the schedule makes of it below.
    EndRun(app, engine, steps, failed);
    engine.StopBackup = false;
    if (!engine.NoSpace) ui.MessageBox("Backup complete", platform::kMbOk, kProductName);
    // Exit while the message was up: nothing more is shown.
    if (engine.StopRequested()) return;
    PutCheck(view, exclusions, app.toolkit, true);
    view.EnableUpdateNow(true);

    if (app.settings.Read(setting::kLastTime).empty())
        WriteLastTime(app.settings, app.os.locale, now);

    if (failed) {
        view.ShowFailureWindow();
        return;
    }
    view.ShowStatus(LastBackupText(app.os.clock, app.os.locale));
    if (scheduleAfterRun) scheduleAfterRun();
}

}  // namespace tolvane
