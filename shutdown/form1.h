#pragma once
// The shutdown program's one window. It waits hidden, with an icon in the notification
// area whose tip says when it will act; every three seconds it checks the time, and on
// the day at the time it shows itself, counts 15 seconds down on its progress bar and
// ends the Windows session, unless "Cancel" is pressed.
#include <string>

#include "platform/types.h"
#include "tray/tray_icon.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/toolkit.h"
#include "winservices/services.h"

namespace shutdown {

inline constexpr char kTitle[] = "Shutdown";
inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr char kInvalidSchedule[] = "The Time or Date is not valid.";
inline constexpr int kCountdownSeconds = 15;

class Form1 : public ui::Form {
public:
    Form1(ui::Toolkit& toolkit, winservices::Services& services, std::string programFolder);
    ~Form1() override;

    ui::ProgressBar ProgressBar1;
    ui::CommandButton Command1;  // "Cancel"
    ui::Timer Timer1;
    ui::MenuItem mnuClose;
    ui::Menu mnuPopup;

    platform::DateTime ShutdownTime;  // a time of day
    platform::DateTime ShutdownDate;  // a day
    bool CountdownStarted = false;
    bool CountdownCancelled = false;
    bool ClosedByUser = false;

    // The start: takes the schedule, registers the program to start with Windows, puts
    // up the tray icon and starts the checks. False when the program ended during it
    // (another instance, nothing to do, a schedule that does not read, no tray icon).
    bool Start(const std::string& commandLine);
    // The check of every tick of Timer1.
    void Check();
    // True once the window has closed and the program is to end.
    bool Ended() const { return ended_; }

private:
    std::string File(const std::string& name) const { return programFolder_ + "\\" + name; }
    bool TakeSchedule(const std::string& commandLine);
    void Countdown();
    void TakeDropFile();
    void SetTip();
    void CancelClick();
    void CloseClick();
    void OnFormUnload(ui::UnloadMode mode);
    // What every way of closing does once: the RunOnce value when Windows or Close.dat
    // closed the program, then the tray icon and the window procedure come down.
    void ClosingSteps();

    winservices::Services& services_;
    std::string programFolder_;
    tray::TrayIcon trayIcon_;
    bool ended_ = false;
};

// Runs the program until it ends; the exit code.
int RunShutdown(ui::Toolkit& toolkit, winservices::Services& services,
                const std::string& commandLine, const std::string& programFolder);

}  // namespace shutdown
