/*
 * Draws a run's progress on the status line and the tray tip, skipping any call the throttle says
 * is not yet due at the current tick count; End clears both only if something was drawn.
 */
#include "backup/schedule/progress_display.h"

namespace tolvane {

void ProgressDisplay::Show(int done, int total, const std::string& path) {
    const bool first = !throttle_.Shown();
    if (!throttle_.Due(app_.os.clock.TickCount())) return;
    const std::string separator = app_.os.locale.ThousandSeparator();
    statusLine_.SetColors(ui::kWhite, ui::kBlack);
    statusLine_.SetCaption(ProgressStatusText(done, total, path, separator));
    if (first) tray_.Show(false);
    tray_.ShowRunning(ProgressTipText(done, total, separator));
}

void ProgressDisplay::End() {
    if (!throttle_.Shown()) return;
    throttle_.Reset();
    statusLine_.SetCaption("");
    tray_.Show(false);
}

}  // namespace tolvane
