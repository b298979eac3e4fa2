#pragma once
// The backup program's way out, in one place: Exit (its button, the tray menu, a run that
// closes or shuts down after it), the main window's unload that saves the list and ends
// the process or shuts Windows down, the exit that waits for a stopped run to unwind, and
// the end of the Windows session.
#include <utility>
#include <vector>

#include "backup/core/app_context.h"
#include "backup/engine/backup_engine.h"
#include "backup/list/list_file.h"
#include "backup/schedule/health_tray.h"
#include "ui/form.h"

namespace tolvane {

class ProgramExit {
public:
    // `exiting` and `shutDownComputer` are the main window's flags of those names;
    // `dialogs` are unloaded, in this order, when the program ends.
    ProgramExit(AppContext& app, ui::Form& window, std::vector<ui::Form*> dialogs, HealthTray& tray,
                BackupListFile& listFile, BackupEngine& engine, bool& exiting,
                bool& shutDownComputer)
        : app_(app),
          window_(window),
          dialogs_(std::move(dialogs)),
          tray_(tray),
          listFile_(listFile),
          engine_(engine),
          exiting_(exiting),
          shutDownComputer_(shutDownComputer) {}

    // Exiting is set and the window unloaded, which saves the list and ends the program.
    // Exit comes from events let run inside a run: the run then stops before its next
    // file, and the exit goes on once it has unwound (AfterStoppedRun).
    void Exit();
    // The same, and Windows is shut down at the end.
    void ExitAndShutDown();
    // The main window's unload: a close that is no exit only hides it.
    void Unloading(ui::UnloadMode mode, bool& cancel);
    // The run asked to stop has unwound.
    void AfterStoppedRun();
    // Windows is ending the session: the list is saved as at exit and the tray icon taken
    // down; nothing is asked and nothing refuses. False when the list could not be saved
    // (the file keeps the list as it was).
    bool SessionEnding();
    // The tray icon could not be put up: without it the program cannot be reached, so it
    // says so and ends.
    void NoTrayIcon();
    // True once the program has ended, or the session is ending.
    bool Ended() const { return ended_; }

    // How long the session's end waits for the copies it gave up: Windows waits about
    // five seconds for a program before it offers the user to end it.
    static constexpr int kSessionEndCopyWait = 3000;

private:
    void End();

    AppContext& app_;
    ui::Form& window_;
    std::vector<ui::Form*> dialogs_;
    HealthTray& tray_;
    BackupListFile& listFile_;
    BackupEngine& engine_;
    bool& exiting_;
    bool& shutDownComputer_;
    bool ended_ = false;
};

}  // namespace tolvane
