#include "backup/schedule/health_tray.h"

#include "backup/core/last_run.h"
#include "backup/schedule/schedule.h"

namespace tolvane {

bool HealthTray::PutUp(const std::string& iconResource) {
    if (!icon_.Install(window_, iconResource, kProductName)) return false;
    up_ = true;
    iconShown_ = iconResource;
    tipShown_ = kProductName;
    runStamp_ = RunStamp(app_.settings);
    Show(false);
    return true;
}

void HealthTray::TakeDown() {
    if (up_) icon_.Remove(window_);
    up_ = false;
}

void HealthTray::Show(bool afterUnattendedRun) {
    health_ = ReadHealth(app_, source_.UpdateMode().value_or(kManualOnly), source_.FilesListed(),
                         source_.ProgressShown());
    // The driver of the end-to-end tests reads the state here; Shell_NotifyIcon's record
    // cannot be read from outside.
    app_.toolkit.SetWindowProperty(window_.Handle(), kTrayStateProperty,
                                   static_cast<std::intptr_t>(health_.state) + 1);
    // While a run copies, its progress is the tip.
    if (health_.state == TrayState::Running) return;
    ShowState(TrayIconName(health_.state), health_.Tip());
    if (balloon_.ShouldShow(health_, afterUnattendedRun) && up_)
        icon_.TaskBar.ShowBalloon(kProductName, health_.BalloonText(), tray::TrayIcon::kIconId);
}

void HealthTray::AfterTick(bool runInProgress) {
    if (runInProgress) {
        Show(false);
        return;
    }
    // A run record that changed during the tick, and not by an "Update now" (which takes
    // note of its own), is a scheduled run's: nobody may have been there to see it.
    const std::string stamp = RunStamp(app_.settings);
    const bool scheduledRun = stamp != runStamp_;
    runStamp_ = stamp;
    Show(scheduledRun);
}

void HealthTray::AfterRunByHand() {
    runStamp_ = RunStamp(app_.settings);
    Show(false);
}

void HealthTray::ShowState(const std::string& icon, const std::string& tip) {
    if (!up_) return;
    // Only what changed goes to the shell: a tick that finds the same state costs nothing.
    if (icon != iconShown_) {
        icon_.TaskBar.ChangeIcon(app_.toolkit.IconHandle(icon), tray::TrayIcon::kIconId);
        iconShown_ = icon;
    }
    if (tip != tipShown_) {
        icon_.TaskBar.ChangeTip(tip, tray::TrayIcon::kIconId);
        tipShown_ = tip;
    }
}

void HealthTray::TaskbarCreated() {
    if (!up_) return;
    icon_.TaskBar.AddIcon(app_.toolkit.IconHandle(iconShown_), tray::TrayIcon::kIconId);
    icon_.TaskBar.ChangeTip(tipShown_, tray::TrayIcon::kIconId);
}

void HealthTray::BalloonClicked() {
    source_.ShowSettings();
    // Files were left behind: the list of them beside the settings.
    if ((health_.cause == AttentionCause::FilesNotBackedUp ||
         health_.cause == AttentionCause::MassChange) &&
        source_.FailuresListed())
        source_.ShowFailures();
}

}  // namespace tolvane
