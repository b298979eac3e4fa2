#pragma once
// The two ends of a run, whether the user started it ("Update now") or the schedule did:
// the hourglass, the error mark, the run record the report tells of, and the message
// when a step broke off unexpectedly.
#include <string>

#include "backup/core/app_context.h"
#include "backup/core/run_log.h"
#include "backup/engine/backup_engine.h"

namespace tolvane {

// How a run went, as its steps tell it.
struct RunSteps {
    bool complete = true;  // no step broke off
    std::string brokeOff;  // what the first step that broke off said
    void BrokeOff(const std::string& what) {
        if (complete) brokeOff = what;
        complete = false;
    }
};

// A run begins: no failure yet, the hourglass, and the error mark "1" until the run
// says otherwise (a run that never ends leaves it so: not every file was seen).
void BeginRun(AppContext& app, bool& failed);

// A run that went to its end: the hourglass goes, and the run record says whether every
// file was backed up: no step broke off, the space lasted and no file failed. The error
// mark, written once, says the same, except that failed files mark it only when
// `failuresMarked` (a run that shuts the computer down leaves them to the run record).
// The answer is whether every file was backed up.
// The run's lines go to the run log.
bool EndRun(AppContext& app, BackupEngine& engine, const RunSteps& steps, bool failed,
            bool failuresMarked = true);

// A run that Exit stopped: it ends without a word, and is not recorded as complete. The
// run log marks it as stopped before its end.
void EndStoppedRun(AppContext& app, BackupEngine& engine);

// Writes the run's lines to the run log unless its end was logged already (a folder
// add's run usually ends with its Update now). Nothing is shown when the log cannot be
// written.
void LogRun(AppContext& app, BackupEngine& engine, RunEnding ending);

// The end of a run for the previous versions: those older than "VersionDays" go, and
// what is left is counted for the log and recorded for the report ("RunVersions",
// "RunVersionBytes"). LogRun does it at a run's end.
void EndVersions(AppContext& app, BackupEngine& engine);

// "The backup stopped before it was complete: ...": a step broke off unexpectedly.
void ReportBrokenRun(AppContext& app, const RunSteps& steps);

}  // namespace tolvane
