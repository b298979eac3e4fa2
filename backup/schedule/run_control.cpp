#include "backup/schedule/run_control.h"

#include <exception>

#include "backup/list/backup_list.h"
#include "backup/core/safe_copy.h"
#include "backup/engine/run_end.h"
#include "backup/engine/update_now.h"
#include "backup/list/put_check.h"
#include "backup/core/settings_store.h"
#include "platform/uihooks.h"
#include "winservices/wait_seconds.h"

namespace tolvane {

namespace {

// Marks a run as under way for as long as it lasts, however it ends.
class RunFlag {
public:
    explicit RunFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunFlag() { flag_ = false; }
    RunFlag(const RunFlag&) = delete;
    RunFlag& operator=(const RunFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace

RunControl::RunControl(AppContext& app, ListView& view, const BackupListFile& listFile,
                       RunWindow& window, BackupEngine& engine, Exclusions& exclusions,
                       ScheduleState& state, Schedule& schedule, bool& failed, bool& checkFile)
    : app_(app),
      view_(view),
      listFile_(listFile),
      window_(window),
      engine_(engine),
      exclusions_(exclusions),
      state_(state),
      schedule_(schedule),
      failed_(failed),
      checkFile_(checkFile),
      form3_(app.toolkit),
      form5_(app.toolkit) {
    form3_.Postponed = [this] { state_.PostponeRequested = true; };
}

void RunControl::ErrorReadingSettings() {
    app_.services.ui().MessageBox("Error reading settings", platform::kMbOk, kProductName);
}

void RunControl::UpdateNow() {
    // The tray menu can ask for a run while a scheduled one copies: one run at a time.
    // During a tick's prompt or countdown "Update now" runs at once, as its button is
    // still enabled then; the tick goes on afterwards.
    if (copying_) return;
    RunFlag flag(copying_);
    BackupEngine::RunScope run(engine_);
    tolvane::UpdateNow(app_, view_, listFile_, engine_, exclusions_, failed_, [this] {
        schedule_.SetUpAfterUpdateNow(window_.HoursText(), app_.services.ui());
    });
}

void RunControl::Tick() {
    if (checkFile_)
        checkFile_ = false;  // the row status stays up through this tick
    else
        window_.ClearStatusLine();

    // The countdown, a run and every message box of either let window events run, so
    // ticks keep coming meanwhile; they must not start a second run (nor one under a
    // folder add's files).
    if (RunInProgress()) return;
    RunFlag flag(ticking_);
    platform::UiHooks& ui = app_.services.ui();

    switch (schedule_.IsDue(window_.AmPmText())) {
        case Due::No:
            return;
        case Due::SettingsError:
            ErrorReadingSettings();
            return;
        case Due::Yes:
            break;
    }

    if (window_.PromptBeforeRun()) {
        const int answer = ui.MessageBox(
            std::string(kProductName) + " is now going to backup your selected files. Continue?",
            platform::kMbYesNo, kProductName);
        if (answer != platform::kIdYes) {
            ui.MessageBox(
                std::string(kProductName) + " will prompt you for the next scheduled backup.",
                platform::kMbOk, kProductName);
            // Declined: the slot counts as served and the error mark is cleared, as at
            // the end of a run (the pointer never became the hourglass). Nothing was
            // backed up, so the status panel and the after-run action stay as they were.
            schedule_.SlotServed(window_.HoursText());
            app_.settings.Write(setting::kError, "");
            return;
        }
    }

    // Read before anything changes, so a countdown that cannot be read leaves no trace.
    long wait = 0;
    if (!app_.os.locale.ParseInteger(window_.WaitText(), &wait)) {
        ErrorReadingSettings();
        return;
    }

    state_.PostponeRequested = false;
    BeginRun(app_, failed_);

    form3_.Label1.SetCaption(std::string("Please close all programs associated with files that ") +
                             kProductName + " is backing up. Backup will start in " +
                             window_.WaitText() + " seconds.");
    ShowNotice(form3_);
    winservices::WaitSeconds(app_.services, static_cast<int>(wait));

    if (state_.PostponeRequested) {
        state_.PostponeRequested = false;
        app_.toolkit.SetHourglass(false);
        state_.PostponeTicks = kPostponeTicks;
        return;
    }

    HideNotice(form3_);
    // The user chose Exit during the countdown: the program is ending, not backing up.
    if (window_.IsExiting() || !listFile_.ReadyForRun()) {
        app_.toolkit.SetHourglass(false);
        return;
    }

    // An "Update now" started during the countdown has ended by now: it ran inside the
    // countdown's wait.
    RunFlag copyFlag(copying_);
    RunSteps steps;
    {
        // The commands that change the list or the copies are held off until the run is
        // recorded.
        BackupEngine::RunScope run(engine_, RunTrigger::Scheduled);
        ShowNotice(form5_);
        steps = BackUpEverything();
        if (engine_.StopRequested()) {
            // Exit during the run: the slot stays open, so the next start backs up again.
            // The exit goes on as the run unwinds.
            EndStoppedRun(app_, engine_);
            HideNotice(form5_);
            return;
        }
        CommonEnding(steps);
    }
    AfterRun(steps);
}

RunSteps RunControl::BackUpEverything() {
    // A step that fails is passed over and the run goes on; one that broke off
    // unexpectedly keeps the run from being recorded as complete.
    RunSteps steps;
    auto step = [this, &steps](auto&& action) {
        // The program is ending: the rest of the run is left undone.
        if (engine_.StopRequested()) return;
        try {
            action();
        } catch (const std::exception& error) {
            steps.BrokeOff(error.what());
        }
    };
    // Nobody is there to be asked whether most copies may be replaced at once: none is,
    // and the backup waits for "Update now" (the tray tells why).
    step([&] { engine_.BackUpAll([](const MassChange&) { return false; }); });
    step([&] { PutCheck(view_, exclusions_, app_.toolkit, true); });
    engine_.StopBackup = false;
    step([&] { engine_.RescanFolders(); });
    step([&] {
        const std::string bak = app_.File(kBackupListBakName);
        CopyIntoPlace(app_.os.files, app_.File(kBackupListName), bak, app_.services.FileExists(bak),
                      {CopyAttributes::AsCopied});
    });
    step([&] { SettingsSnapshot(app_.os.files, app_.settings, app_.programFolder); });
    step([&] {
        // The day goes to both records the start-up compares; the month only with
        // "Update now".
        const std::string day = std::to_string(app_.os.clock.Now().day);
        app_.services.WriteIniString(app_.File(kSycIniName), "Last", "Day", day);
        app_.settings.Write(setting::kCheckday, day);
    });
    return steps;
}

bool RunControl::ShutsDownAfterRun() const {
    return window_.ShutDownAfterRun() && state_.ActiveOption == kDailyAtTime;
}

void RunControl::CommonEnding(const RunSteps& steps) {
    schedule_.SlotServed(window_.HoursText());
    // Failed files are left to the run record when the computer shuts down next.
    EndRun(app_, engine_, steps, failed_, !ShutsDownAfterRun());
    if (steps.complete) view_.ShowStatus(LastBackupText(app_.os.clock, app_.os.locale));
}

void RunControl::AfterRun(const RunSteps& steps) {
    HideNotice(form5_);
    app_.toolkit.DoEvents();

    // The user chose Exit during the run: the exit is under way already.
    if (window_.IsExiting()) return;
    // The boxes as they are now: the events above may have changed them.
    const bool shutDown = ShutsDownAfterRun();
    // Told as after "Update now", unless the computer is shutting down with nobody to
    // answer it.
    if (!steps.complete && !shutDown) ReportBrokenRun(app_, steps);
    if (shutDown) {
        window_.CloseAndShutDown();
    } else if (failed_) {
        view_.ShowFailureWindow();
    } else if (window_.CloseAfterRun() && state_.ActiveOption != kEveryNHours) {
        window_.CloseProgram();
    }
}

}  // namespace tolvane
