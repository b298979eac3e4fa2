#include "backup/engine/run_end.h"

#include "backup/core/last_run.h"
#include "platform/uihooks.h"

namespace tolvane {

void BeginRun(AppContext& app, bool& failed) {
    failed = false;
    app.toolkit.SetHourglass(true);
    app.settings.Write(setting::kError, "1");
}

bool EndRun(AppContext& app, BackupEngine& engine, const RunSteps& steps, bool failed,
            bool failuresMarked) {
    app.toolkit.SetHourglass(false);
    // A run stopped for lack of space is not complete either.
    const bool complete = steps.complete && !engine.SpaceRanOut;
    const bool allBackedUp = complete && !failed;
    app.settings.Write(setting::kError, complete && !(failed && failuresMarked) ? "" : "1");
    const RunCounts counts = engine.Counts();
    RecordRun(app.settings, app.os.locale, app.os.clock.Now(), allBackedUp, &counts);
    LogRun(app, engine, RunEnding::Ended);
    // After the record: the state the view shows next is this run's.
    engine.EndProgress();
    return allBackedUp;
}

void EndStoppedRun(AppContext& app, BackupEngine& engine) {
    app.toolkit.SetHourglass(false);
    RecordRun(app.settings, app.os.locale, app.os.clock.Now(), false);
    LogRun(app, engine, RunEnding::Stopped);
}

void LogRun(AppContext& app, BackupEngine& engine, RunEnding ending) {
    if (!engine.Stats.open) return;
    engine.Stats.open = false;
    // A run stopped by Exit (or the session's end) leaves the versions for the next one.
    if (ending == RunEnding::Ended) EndVersions(app, engine);
    // The answer is not looked at: a log that cannot be written (locked, read-only, a
    // full disk, a folder by its name) costs the run nothing; its lines are kept, and the
    // next run writes them first.
    engine.Log.Write(app.programFolder, RunLogLines(engine.Stats, app.os.clock.Now(), ending));
}

void EndVersions(AppContext& app, BackupEngine& engine) {
    engine.EndVersions();
    // Written where the user looks for it (the registry and Backupkey.reg), with the
    // number of days it stands for.
    if (app.settings.Read(setting::kVersionDays).empty())
        app.settings.Write(setting::kVersionDays, setting::kVersionDays.fallback);
    app.settings.Write(setting::kRunVersions, std::to_string(engine.Stats.versionsKept.count));
    app.settings.Write(setting::kRunVersionBytes, std::to_string(engine.Stats.versionsKept.bytes));
}

void ReportBrokenRun(AppContext& app, const RunSteps& steps) {
    app.services.ui().MessageBox("The backup stopped before it was complete: " + steps.brokeOff +
                                     ". Some files may not have been backed up.",
                                 platform::kMbOk | platform::kMbIconCritical, kProductName);
}

}  // namespace tolvane
