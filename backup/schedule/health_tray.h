#pragma once
// The backup's health as the tray shows it: the icon and its tip, the balloon after an
// unattended run, the icon put back when Explorer comes back, and the run record's stamp
// by which a tick tells that a run nobody started by hand has ended.
#include <optional>
#include <string>

#include "backup/core/app_context.h"
#include "backup/schedule/health.h"
#include "tray/tray_icon.h"
#include "ui/form.h"

namespace tolvane {

// What the tray's display reads of the main window, and what a click on its balloon
// brings up.
class HealthWindow {
public:
    virtual ~HealthWindow() = default;
    // The update mode the timer acts on; none: by hand only.
    virtual std::optional<int> UpdateMode() const = 0;
    virtual bool FilesListed() const = 0;
    // A run's progress is on show now.
    virtual bool ProgressShown() const = 0;
    // The failure window holds files left behind.
    virtual bool FailuresListed() const = 0;
    virtual void ShowSettings() = 0;
    virtual void ShowFailures() = 0;
};

class HealthTray {
public:
    // `window` is the icon's owner, whose handle carries the state for the end-to-end
    // tests' driver.
    HealthTray(AppContext& app, ui::Form& window, HealthWindow& source)
        : icon_(app.toolkit), app_(app), window_(window), source_(source) {}

    // The icon and the window procedure behind it; its menu is the owner's to wire.
    tray::TrayIcon& Icon() { return icon_; }
    // Puts the icon up with the product's name as its tip and shows the state; false
    // (and no icon) when the window cannot be hooked.
    bool PutUp(const std::string& iconResource);
    void TakeDown();
    bool Up() const { return up_; }

    // Works the state out again and shows it; a balloon when an unattended run turned it
    // to attention.
    void Show(bool afterUnattendedRun);
    // A tick has done its work: a run record that changed during it is a scheduled run's,
    // unless a run is still in progress (that run tells its own outcome when it ends).
    void AfterTick(bool runInProgress);
    // An "Update now" has ended: its record is no unattended run's.
    void AfterRunByHand();
    // A run shows where it is: the running icon with `tip`.
    void ShowRunning(const std::string& tip) { ShowState(TrayIconName(TrayState::Running), tip); }
    // Explorer came back: the icon goes into the new notification area as it was.
    void TaskbarCreated();
    // The main window, and beside it the files left behind when the balloon told of them.
    void BalloonClicked();

    const Health& health() const { return health_; }

private:
    void ShowState(const std::string& icon, const std::string& tip);

    tray::TrayIcon icon_;
    AppContext& app_;
    ui::Form& window_;
    HealthWindow& source_;
    bool up_ = false;  // the icon is in the notification area
    Health health_;
    std::string iconShown_, tipShown_;
    BalloonGate balloon_;
    std::string runStamp_;  // the run record as last seen: a change is a new run
};

}  // namespace tolvane
