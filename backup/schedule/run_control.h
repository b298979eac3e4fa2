#pragma once
// Running the backups: the one-minute tick that asks the schedule, prompts, counts down
// with its notice, runs, records the run and takes the after-run action; and "Update
// now". One run at a time: a tick or an "Update now" that comes while a run (of either
// kind) is under way does nothing.
#include <string>

#include "backup/engine/backup_engine.h"
#include "backup/engine/run_end.h"
#include "backup/list/list_file.h"
#include "backup/list/list_view.h"
#include "backup/list/exclusions.h"
#include "backup/schedule/notices.h"
#include "backup/schedule/run_window.h"
#include "backup/schedule/schedule.h"
#include "backup/core/app_context.h"

namespace tolvane {

// How many ticks only count down after a postponed run: the sixth asks again.
inline constexpr int kPostponeTicks = 5;

class RunControl {
public:
    // `failed` and `checkFile` are the main window's public flags Failed and CheckFile.
    RunControl(AppContext& app, ListView& view, const BackupListFile& listFile, RunWindow& window,
               BackupEngine& engine, Exclusions& exclusions, ScheduleState& state,
               Schedule& schedule, bool& failed, bool& checkFile);

    // The tick of the main window's timer.
    void Tick();
    // "Update now", as its button does it.
    void UpdateNow();
    // True while a tick is under way (from its due test, through the prompt, the
    // countdown and the run, to its end), "Update now" runs, or any other run does (a
    // folder add's files).
    bool RunInProgress() const { return ticking_ || copying_ || engine_.RunUnderWay(); }

    Form3& form3() { return form3_; }
    Form5& form5() { return form5_; }

private:
    void ErrorReadingSettings();
    // The run itself; false when a step broke off unexpectedly.
    RunSteps BackUpEverything();
    // The run's record and the status panel, while the run is still under way.
    void CommonEnding(const RunSteps& steps);
    // Once the run is over: the notice goes, and the after-run action is taken.
    void AfterRun(const RunSteps& steps);
    bool ShutsDownAfterRun() const;

    AppContext& app_;
    ListView& view_;
    const BackupListFile& listFile_;
    RunWindow& window_;
    BackupEngine& engine_;
    Exclusions& exclusions_;
    ScheduleState& state_;
    Schedule& schedule_;
    bool& failed_;
    bool& checkFile_;
    // A tick is under way: a tick that arrives meanwhile does its status step only.
    bool ticking_ = false;
    // Files are being copied, by "Update now" or by a tick past its countdown: neither
    // may start while the other copies.
    bool copying_ = false;
    Form3 form3_;
    Form5 form5_;
};

}  // namespace tolvane
