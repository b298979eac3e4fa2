#pragma once
// Where a run is, as the main window's status line and the tray show it while it copies,
// drawn a few times a second at most. The engine benchmark's build links its own
// ProgressDisplay that shows nothing (tests/bench/no_progress_display.cpp), to measure
// what showing progress costs a run: Show and End are all this file defines.
#include <string>

#include "backup/core/app_context.h"
#include "backup/engine/run_progress.h"
#include "backup/schedule/health_tray.h"
#include "ui/control.h"

namespace tolvane {

class ProgressDisplay {
public:
    ProgressDisplay(AppContext& app, ui::Label& statusLine, HealthTray& tray)
        : app_(app), statusLine_(statusLine), tray_(tray) {}

    // A run reached file `done` of `total` (`path`).
    void Show(int done, int total, const std::string& path);
    // The run is over: the status line is cleared and the tray shows the state again.
    void End();
    bool Shown() const { return throttle_.Shown(); }

private:
    AppContext& app_;
    ui::Label& statusLine_;
    HealthTray& tray_;
    ProgressThrottle throttle_;
};

}  // namespace tolvane
