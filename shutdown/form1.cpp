#include "shutdown/form1.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/uihooks.h"
#include "shutdown/schedule.h"
#include "tray/stay_on_top.h"
#include "winservices/calendar.h"

namespace shutdown {

namespace {

constexpr int kHklm = 2;  // root code of HKEY_LOCAL_MACHINE
// The single-instance name: the program's own, not the bare word every other
// "Shutdown" tool might claim.
const char kInstanceName[] = "Tolvane.Shutdown";
const char kDropFile[] = "C:\\Shutdown.dat";

// A search by name, which passes over hidden and system files.
bool Found(platform::FileSystem& files, const std::string& path) {
    std::vector<platform::FindData> found;
    return platform::Find(files, path, platform::FindFilter::Files, &found) ==
           platform::kErrorSuccess;
}

}  // namespace

Form1::Form1(ui::Toolkit& toolkit, winservices::Services& services, std::string programFolder)
    : ui::Form(toolkit, "Form1"),
      ProgressBar1(*this, "ProgressBar1"),
      Command1(*this, "Command1"),
      Timer1(*this, "Timer1"),
      mnuClose("mnuClose", "Close"),
      mnuPopup("mnuPopup", "PopUp"),
      services_(services),
      programFolder_(std::move(programFolder)),
      trayIcon_(toolkit) {
    Caption = "Shutting down your computer in 15 seconds";
    Width = 5160;
    Height = 1620;
    Border = ui::BorderStyle::FixedSingle;
    MinButton = false;
    MaxButton = false;
    ShowInTaskbar = false;
    CenterOnScreen = true;
    Icon = "SHUTDOWN";

    // Client area about 5070 x 1200 twips.
    ProgressBar1.Move(120, 150, 4830, 330);
    ProgressBar1.Max = kCountdownSeconds;
    Command1.SetCaption("Cancel");
    Command1.Default = true;
    Command1.Move(1928, 660, 1215, 375);
    Timer1.SetInterval(3000);
    mnuPopup.Items = {&mnuClose};

    Command1.Click = [this] { CancelClick(); };
    mnuClose.Click = [this] { CloseClick(); };
    Timer1.Tick = [this] { Check(); };
    OnUnload = [this](ui::UnloadMode mode, bool&) { OnFormUnload(mode); };
    trayIcon_.Subclass.Inputs =
        tray::ShutdownTrayProc(trayIcon_.TaskBar, *this, mnuPopup, mnuClose);
    // Windows is ending the session while the program waits or counts down.
    // Nothing of its own to save: the session may end with a clean exit.
    toolkit.OnSessionEnd = [this] {
        ClosingSteps();
        return true;
    };
}

Form1::~Form1() { toolkit().OnSessionEnd = nullptr; }

bool Form1::Start(const std::string& commandLine) {
    if (!services_.os().system.ClaimInstance(kInstanceName)) return false;
    if (!TakeSchedule(commandLine)) return false;

    services_.ReadWindowsDir();
    services_.ReadSystemDir();
    services_.ReadWindowsVersion();

    Load();
    if (!trayIcon_.Install(*this, Icon,
                           TipText(services_.os().locale, ShutdownTime, ShutdownDate))) {
        toolkit().MessageBox("Error initializing program.", platform::kMbOk, kTitle);
        Unload();
        return false;
    }
    Timer1.SetTimerEnabled(true);
    return true;
}

// The schedule from the first source that applies. False when the program is to end:
// silently when there is nothing to do, with the message when a text does not read.
// The time is read before anything is registered, so a bad file changes nothing.
bool Form1::TakeSchedule(const std::string& commandLine) {
    platform::FileSystem& files = services_.os().files;
    platform::Locale& locale = services_.os().locale;
    const platform::DateTime today = winservices::DateOnly(services_.os().clock.Now());
    const auto invalid = [this] {
        toolkit().MessageBox(kInvalidSchedule, platform::kMbOk, kTitle);
        return false;
    };

    // Shutdown.dat: every day, started with Windows; Shutdown.txt: the next start only.
    const std::string dat = File("Shutdown.dat");
    const std::string txt = File("Shutdown.txt");
    const bool daily = services_.FileExists(dat);
    if (daily || services_.FileExists(txt)) {
        std::string bytes, line;
        platform::DateTime time;
        if (files.ReadFile(daily ? dat : txt, &bytes) != platform::kErrorSuccess ||
            !FirstLine(bytes, &line) || !ReadTimeOfDay(locale, line, &time))
            return invalid();
        ShutdownTime = time;
        services_.WriteValue(daily ? kRunKey : kRunOnceKey, kTitle, ProgramCommand(programFolder_),
                             kHklm, platform::kRegSz);
        ShutdownDate = today;
        return true;
    }

    if (commandLine.empty()) return false;
    if (ReadCommandLine(locale, commandLine, &ShutdownDate, &ShutdownTime)) return true;
    return invalid();
}

void Form1::SetTip() {
    trayIcon_.TaskBar.ChangeTip(TipText(services_.os().locale, ShutdownTime, ShutdownDate),
                                tray::TrayIcon::kIconId);
}

void Form1::Check() {
    const platform::DateTime now = services_.os().clock.Now();
    const int timeOfDay = winservices::SecondsOfDay(now);
    const int at = winservices::SecondsOfDay(ShutdownTime);
    if (winservices::SameDay(now, ShutdownDate) && timeOfDay >= at && !CountdownStarted) {
        Countdown();
        return;
    }
    if (timeOfDay >= at) return;
    CountdownStarted = false;
    platform::FileSystem& files = services_.os().files;
    const std::string closeFile = File("Close.dat");
    if (Found(files, closeFile)) {
        files.DeleteFile(closeFile);
        Unload();
    }
    if (Found(files, kDropFile)) TakeDropFile();
}

// C:\Shutdown.dat gives a new time and day. It is deleted once read; one that cannot be
// read yet (still being written) is tried again at the next check.
void Form1::TakeDropFile() {
    platform::FileSystem& files = services_.os().files;
    std::string bytes;
    if (files.ReadFile(kDropFile, &bytes) != platform::kErrorSuccess) return;
    files.DeleteFile(kDropFile);
    const bool taken = ReadDropFile(services_.os().locale, bytes, &ShutdownTime, &ShutdownDate);
    if (ended_) return;
    if (taken)
        SetTip();
    else
        // The schedule in force stays; the one who put the file there is told.
        toolkit().MessageBox(kInvalidSchedule, platform::kMbOk, kTitle);
}

void Form1::Countdown() {
    CountdownStarted = true;
    Show();
    tray::SetTopMost(toolkit(), Handle(), -1);
    ProgressBar1.Max = kCountdownSeconds;
    ProgressBar1.SetValue(0);

    platform::Clock& clock = services_.os().clock;
    platform::System& system = services_.os().system;
    const std::uint64_t start = clock.TickCount();
    int shown = 0;
    for (;;) {
        toolkit().DoEvents();
        // Cancel, Close or the end of the session has closed the window meanwhile.
        if (CountdownCancelled || ClosedByUser || ended_) return;
        const std::uint64_t elapsed = clock.TickCount() - start;
        const int whole = static_cast<int>(
            std::min<std::uint64_t>(elapsed / 1000, static_cast<std::uint64_t>(kCountdownSeconds)));
        while (shown < whole) ProgressBar1.SetValue(++shown);
        if (elapsed >= kCountdownSeconds * 1000u) break;
        system.Sleep(20);  // a short rest between rounds keeps a processor free
    }

    // The program ends with the session: what its closing would do is done now.
    tray::SetTopMost(toolkit(), Handle(), 0);
    Hide();
    trayIcon_.Remove(*this);
    if (services_.WinPlatform == 1)
        services_.ShutDownWindows();
    else
        services_.PowerOffWindows();
}

void Form1::CancelClick() {
    Timer1.SetTimerEnabled(false);
    CountdownCancelled = true;
    ClosedByUser = true;
    Unload();
}

void Form1::CloseClick() {
    Timer1.SetTimerEnabled(false);
    ClosedByUser = true;
    Unload();
}

void Form1::OnFormUnload(ui::UnloadMode mode) {
    // The close box of the countdown window is a Cancel: closing the window must not
    // leave the countdown running on to the end of the session.
    if (mode == ui::UnloadMode::ControlMenu && !ended_) {
        CountdownCancelled = true;
        ClosedByUser = true;
    }
    ClosingSteps();
}

void Form1::ClosingSteps() {
    if (ended_) return;
    ended_ = true;
    Timer1.SetTimerEnabled(false);
    // Closed by Windows or by Close.dat: the next start of Windows resumes the schedule.
    if (!ClosedByUser && !services_.FileExists(File("Shutdown.dat")))
        services_.WriteValue(
            kRunOnceKey, kTitle,
            ResumeCommand(services_.os().locale, programFolder_, ShutdownDate, ShutdownTime), kHklm,
            platform::kRegSz);
    trayIcon_.Remove(*this);
    toolkit().Quit(0);
}

int RunShutdown(ui::Toolkit& toolkit, winservices::Services& services,
                const std::string& commandLine, const std::string& programFolder) {
    Form1 form(toolkit, services, programFolder);
    if (!form.Start(commandLine) || form.Ended()) return 0;
    return toolkit.Run();
}

}  // namespace shutdown
