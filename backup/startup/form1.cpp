#include "backup/startup/form1.h"

#include "backup/list/backup_list.h"
#include "backup/engine/update_now.h"
#include "backup/list/put_check.h"
#include "backup/report/help.h"
#include "backup/report/report.h"
#include "backup/startup/form2.h"
#include "backup/startup/form4.h"
#include "backup/startup/save_settings.h"
#include "platform/uihooks.h"
#include "winservices/wait_seconds.h"

namespace tolvane {

Form1::Form1(AppContext& app, Form2& form2, Form4& form4)
    : ui::Form(app.toolkit, "Form1"),
      Label7(*this, "Label7"),
      Frame1(*this, "Frame1"),
      Option1{{{*this, "Option1", 0, &Frame1},
               {*this, "Option1", 1, &Frame1},
               {*this, "Option1", 2, &Frame1},
               {*this, "Option1", 3, &Frame1}}},
      Text3(*this, "Text3", -1, &Frame1),
      Combo1(*this, "Combo1", -1, &Frame1),
      Text1(*this, "Text1", -1, &Frame1),
      Label1(*this, "Label1", -1, &Frame1),
      Text2(*this, "Text2", -1, &Frame1),
      Label3(*this, "Label3", -1, &Frame1),
      Check1(*this, "Check1", -1, &Frame1),
      Check2(*this, "Check2", -1, &Frame1),
      Check3(*this, "Check3", -1, &Frame1),
      Check4(*this, "Check4", -1, &Frame1),
      Check5(*this, "Check5", -1, &Frame1),
      Check6(*this, "Check6", -1, &Frame1),
      Check7(*this, "Check7", -1, &Frame1),
      Command2(*this, "Command2"),
      Command6(*this, "Command6"),
      Command5(*this, "Command5"),
      Command3(*this, "Command3"),
      Command9{{{*this, "Command9", 0},
                {*this, "Command9", 1},
                {*this, "Command9", 2},
                {*this, "Command9", 3}}},
      Command1{{{*this, "Command1", 0}, {*this, "Command1", 1}, {*this, "Command1", 2}}},
      Label4(*this, "Label4"),
      List1(*this, "List1"),
      Label5(*this, "Label5"),
      Label6(*this, "Label6"),
      Label2(*this, "Label2"),
      Command7(*this, "Command7"),
      Command4{{{*this, "Command4", 0}, {*this, "Command4", 1}, {*this, "Command4", 2}}},
      List2(*this, "List2"),
      File1(*this, "File1"),
      CommonDialog1(*this, "CommonDialog1"),
      Timer1(*this, "Timer1"),
      mnuAbout("mnuAbout", "About"),
      mnureport("mnureport", "Report"),
      mnuupdate("mnuupdate", "Update Now"),
      mnuShow("mnuShow", "Settings"),
      mnuClose("mnuClose", "Exit"),
      MnuPopUp("MnuPopUp", "Popup"),
      app_(app),
      form2_(form2),
      form4_(form4),
      exclusions_(app.settings),
      listFile_(app, *this),
      engine_(app, *this, exclusions_, Failed),
      rowHandlers_(*this, *this, exclusions_, app.os.files, app.services, app.programFolder),
      schedule_(*this, app.settings, app.os.clock, app.os.locale),
      runs_(app, *this, listFile_, *this, engine_, exclusions_, *this, schedule_, Failed,
            CheckFile),
      listCommands_(
          ListContext{app, *this, *this, listFile_, exclusions_, engine_, Failed, *this, *this,
                      File1, CommonDialog1, [this] { UpdateNow(); },
                      [this] { return Exiting; }}),
      trayIcon_(app.toolkit),
      form8_(app.toolkit, app.services, app.programFolder) {
    Width = 9825;
    Height = 6420;
    Border = ui::BorderStyle::FixedSingle;
    ControlBox = true;
    MinButton = false;
    MaxButton = false;
    CenterOnScreen = true;
    Icon = "TOLVANE";

    Layout();
    Wire();
}

Form1::~Form1() {
    if (app_.toolkit.OnSessionEnd) app_.toolkit.OnSessionEnd = nullptr;
}

// Positions in twips of the client area (about 9705 x 5900), captions and first states.
void Form1::Layout() {
    const ui::Font regular;

    Label7.Move(120, 60, 9465, 255);
    Label7.SetAlignment(ui::Align::Center);
    Label7.SetFont(ui::Font{regular.name, 10, true, false});

    Frame1.SetCaption("Settings");
    Frame1.Move(120, 330, 9465, 2130);

    // Left column: the update modes with their fields, and the countdown.
    Option1[0].SetCaption("Update files once a day at:");
    Option1[0].Move(240, 570, 2535, 255);
    Text3.MaxLength = 5;
    Text3.SetCaption("5:00");
    Text3.Move(2790, 540, 615, 285);
    Combo1.Move(3465, 540, 855, 315);

    Option1[2].SetCaption("Update files on first boot up of the day");
    Option1[2].Move(240, 870, 4080, 255);

    Option1[1].SetCaption("Update files every");
    Option1[1].Move(240, 1170, 1695, 255);
    Text1.MaxLength = 2;
    Text1.SetCaption("3");
    Text1.Move(1950, 1140, 375, 285);
    Label1.SetCaption("hours");
    Label1.Move(2400, 1185, 735, 255);

    Option1[3].SetCaption("Manually update files only");
    Option1[3].Move(240, 1470, 4080, 255);

    Label3.SetCaption("Start backup after                seconds");
    Label3.Move(240, 1815, 3375, 255);
    Text2.MaxLength = 2;
    Text2.SetCaption("10");
    Text2.Move(1695, 1770, 375, 285);

    for (ui::Control* field :
         {static_cast<ui::Control*>(&Text1), static_cast<ui::Control*>(&Text2),
          static_cast<ui::Control*>(&Text3), static_cast<ui::Control*>(&Combo1)})
        field->SetColors(ui::kSysWindowText, ui::kSysWindow);

    // Right column: what happens around a run, and the autostart.
    Check1.SetCaption("Prompt me before backing up");
    Check1.Move(4560, 570, 4875, 255);
    Check2.SetCaption("Close Tolvane after backing up");
    Check2.Move(4560, 825, 4875, 255);
    Check3.SetCaption("Shut down computer after backing up");
    Check3.Move(4560, 1080, 4875, 255);
    Check7.SetCaption("Tolvane starts automatically");
    Check7.Move(4560, 1335, 4875, 255);
    Check4.SetCaption("Delete original file when deleting the backup file");
    Check4.SetToolTipText("Do not place a check if you only want to stop backing up the file.");
    Check4.SetEnabled(false);
    Check4.Move(4560, 1590, 4875, 255);
    Check5.SetCaption("Do not prompt me before deleting a file");
    Check5.SetVisible(false);
    Check5.Move(4800, 1845, 4635, 255);
    Check6.SetCaption(
        "Prompt me before backing up if the current file is older than the backup file");
    Check6.SetToolTipText(
        "Prevents Tolvane from backing up a file that has been replacved with an older version.");
    Check6.Move(240, 2130, 9195, 255);

    // The list's buttons; the pairs of Command9 take the places of Command5 and Command3.
    const int rowA = 2550;
    Command2.SetCaption("Select file to backup");
    Command2.Move(120, rowA, 2100, 360);
    Command6.SetCaption("Select folder to backup");
    Command6.Move(2295, rowA, 2250, 360);
    Command5.SetCaption("Restore a file from the list below");
    Command5.SetEnabled(false);
    Command5.Move(4620, rowA, 2925, 360);
    Command3.SetCaption("Delete backup file");
    Command3.Move(7620, rowA, 1965, 360);
    const char* const pairCaptions[] = {"Cancel", "Continue", "Continue", "Cancel"};
    for (int i = 0; i < 4; ++i) {
        Command9[static_cast<size_t>(i)].SetCaption(pairCaptions[i]);
        Command9[static_cast<size_t>(i)].SetVisible(false);
    }
    Command9[1].Move(7620, rowA, 945, 360);
    Command9[0].Move(8640, rowA, 945, 360);
    Command9[2].Move(4620, rowA, 1425, 360);
    Command9[3].Move(6120, rowA, 1425, 360);

    const int rowB = 2970;
    Command1[0].SetCaption("Save Settings");
    Command1[0].Move(120, rowB, 1650, 360);
    Command1[2].SetCaption("Update now");
    Command1[2].SetEnabled(false);
    Command1[2].Move(1845, rowB, 1650, 360);

    // The status line, the list (with "Loading" behind it) and the status panel.
    Label4.SetColors(ui::kWhite, ui::kBlack);
    Label4.SetBordered(true);
    Label4.SetAlignment(ui::Align::Center);
    Label4.SetFont(ui::Font{regular.name, 12, false, false});
    Label4.Move(120, 3390, 9465, 345);

    const int listTop = 3780, listHeight = 1200;
    Label5.SetCaption("Loading");
    Label5.SetAlignment(ui::Align::Center);
    Label5.SetFont(ui::Font{regular.name, 24, true, false});
    Label5.Move(120, listTop + 300, 9465, 600);
    List1.SetColors(ui::kSysWindowText, ui::kPaleYellow);
    List1.Move(120, listTop, 9465, listHeight);
    Label6.SetVisible(false);
    Label6.Move(120, listTop, 9465, listHeight);

    Label2.SetColors(ui::kGreen, ui::kBlack);
    Label2.SetBordered(true);
    Label2.Move(120, 5025, 9465, 420);

    const int rowC = 5505;
    Command7.SetCaption("Create Network Shutdown");
    Command7.Move(120, rowC, 2400, 345);
    Command4[2].SetCaption("Report");
    Command4[2].Move(4515, rowC, 1200, 345);
    Command4[0].SetCaption("Hide");
    Command4[0].Move(5805, rowC, 1200, 345);
    Command4[1].SetCaption("Help");
    Command4[1].Move(7095, rowC, 1200, 345);
    Command1[1].SetCaption("Exit");
    Command1[1].Move(8385, rowC, 1200, 345);

    List2.SetVisible(false);
    List2.Move(120, listTop, 2000, 300);
    File1.SetVisible(false);
    File1.ShowHidden = true;
    File1.ShowSystem = true;
    File1.Move(2160, listTop, 2000, 300);

    Timer1.SetInterval(60000);

    MnuPopUp.Items = {&mnuAbout, &mnureport, &mnuupdate, &mnuShow, &mnuClose};
}

void Form1::Wire() {
    OnLoad = [this] { OnFormLoad(); };
    OnActivate = [this] { OnFormActivate(); };
    OnUnload = [this](ui::UnloadMode mode, bool& cancel) { OnFormUnload(mode, cancel); };

    for (int i = 0; i < 4; ++i)
        Option1[static_cast<size_t>(i)].Click = [this, i] { Option1Click(i); };
    Text1.Change = [this] { Text1Change(); };
    Check2.Click = [this] { Check2Click(); };
    Check3.Click = [this] { Check3Click(); };
    Check4.Click = [this] { Check4Click(); };
    Check7.Click = [this] { Check7Click(); };
    for (int i = 0; i < 3; ++i) {
        Command1[static_cast<size_t>(i)].Click = [this, i] { Command1Click(i); };
        Command4[static_cast<size_t>(i)].Click = [this, i] { Command4Click(i); };
    }

    List1.ItemCheck = [this](int row) {
        rowHandlers_.ItemCheck(row);
        listCommands_.MarkChanged(row);
    };
    List1.Click = [this] {
        if (rowHandlers_.Click()) CheckFile = true;
    };
    form2_.ShowMainWindow = [this] { Show(); };

    Timer1.Tick = [this] { TimerTick(); };
    // Adding, restoring and deleting: the work is in backup/listmgmt.
    Command2.Click = [this] { listCommands_.SelectFile(); };
    Command6.Click = [this] { listCommands_.SelectFolder(); };
    Command5.Click = [this] { listCommands_.StartRestore(); };
    Command3.Click = [this] { listCommands_.StartDelete(); };
    for (int i = 0; i < 4; ++i)
        Command9[static_cast<size_t>(i)].Click = [this, i] { listCommands_.PairClick(i); };

    // A run holds off whatever changes the list or the copies; Exit, Hide, Help, Report,
    // About and Settings keep working.
    for (ui::CommandButton* command :
         {&Command2, &Command6, &Command5, &Command3, &Command1[0], &Command1[2], &Command9[1],
          &Command9[2], &listCommands_.picker().Command1[1]})
        runHeld_.Add(*command);
    runHeld_.Add(mnuupdate);

    mnuupdate.Click = [this] { MnuUpdateClick(); };
    Command7.Click = [this] { Command7Click(); };
    mnureport.Click = [this] { Command4Click(2); };
    mnuShow.Click = [this] { Show(); };
    mnuClose.Click = [this] { ExitProgram(); };
    mnuAbout.Click = [this] { form4_.Show(); };

    trayIcon_.Subclass.Inputs =
        tray::BackupTrayProc(Exiting, trayIcon_.TaskBar, *this, MnuPopUp, mnuShow, mnuClose);
    trayIcon_.Subclass.Inputs.balloonClicked = [this] { BalloonClicked(); };
    app_.toolkit.OnSessionEnd = [this] { return SessionEnding(); };
    // An exit asked for during a run goes on once the run has stopped and unwound.
    engine_.AfterStoppedRun = [this] {
        if (Exiting && !ended_) Unload();
    };
}

// --- Window life ---

void Form1::OnFormLoad() {
    Label7.SetCaption(VersionText());
    RegistryCheck(app_.services, app_.settings, app_.programFolder);
}

void Form1::OnFormActivate() {
    Command4[0].SetFocus();
    if (FillingList) FillingList = false;
    // The box follows the registry; a change runs its click handler, which writes the
    // entry again with the program's present location.
    const bool present = app_.services.ValueExists(kHklm, kRunKey, kProductName);
    Check7.SetValue(present ? 1 : 0);
}

void Form1::OnFormUnload(ui::UnloadMode mode, bool& cancel) {
    if (mode == ui::UnloadMode::SessionEnd) {
        // Windows is ending: never refuse, just keep what must be kept.
        SessionEnding();
        return;
    }
    if (!Exiting) {
        cancel = true;
        Hide();
        return;
    }
    // The list before the icon: the list is what must not be lost, and taking the icon
    // down can take a while (Wine's tray waits seconds for a window manager).
    const long saved = listFile_.SaveAtEnd();
    SetSystemIcon(false);
    app_.toolkit.DoEvents();
    // Said once the icon and its window procedure are gone. A shut-down after a run has
    // nobody at the screen to answer it, and the file keeps the list either way.
    if (saved != platform::kErrorSuccess && !ShutDownComputer) listFile_.ReportUnsaved(saved);
    if (ShutDownComputer) app_.services.ShutDownWindows();
    EndProgram();
}

void Form1::ExitProgram() {
    Exiting = true;
    // Exit comes from events let run inside a run: ending here would leave the run going
    // on unseen to its end. The run stops before its next file instead, and the exit
    // finishes as it unwinds.
    if (engine_.RunUnderWay()) {
        engine_.RequestStop();
        return;
    }
    Unload();
}

void Form1::EndProgram() {
    ended_ = true;
    form8_.Unload();
    form4_.Unload();
    form2_.Unload();
    app_.toolkit.Quit(0);
}

bool Form1::SessionEnding() {
    ended_ = true;
    // A run under way copies no further file: Windows is ending, and the process with it
    // as soon as this answers (the run never unwinds).
    engine_.AbandonRun();
    // The list first: Windows gives a program only a few seconds now. The copies given
    // up end meanwhile.
    const bool kept = listFile_.SaveAtEnd() == platform::kErrorSuccess;
    engine_.WaitForAbandonedCopies(kSessionEndCopyWait);
    SetSystemIcon(false);
    return kept;
}

// --- The list ---

bool Form1::ListIsEmpty() const { return ShowsPlaceholder(*this); }

void Form1::LoadList() {
    using Loaded = BackupListFile::Loaded;
    if (listFile_.Load([this] { return Ended(); }) == Loaded::Rows) ShowLoadedList();
}

void Form1::ShowLoadedList() {
    PutCheck(true);
    Label2.SetCaption(std::string(ActiveOption == 3
                                      ? "This is the current list of files you have selected "
                                        "to manually backup."
                                      : "This is the current list of files you have selected "
                                        "to automatically backup.") +
                      "\rFiles that are unchecked will not be updated");
    EnableRestoreAndUpdateNow();
}

// --- The list's modes ---

void Form1::ShowModePair(bool deleting) {
    if (deleting) Check4.SetEnabled(true);
    for (size_t i : deleting ? std::array<size_t, 2>{0, 1} : std::array<size_t, 2>{2, 3})
        Command9[i].SetVisible(true);
}

void Form1::DisableCommandsForMode(bool deleting) {
    for (ui::CommandButton* button : {&Command1[2], &Command1[0], &Command7,
                                      deleting ? &Command5 : &Command3, &Command2, &Command6})
        runHeld_.SetEnabled(*button, false);
}

void Form1::HideModePairs() {
    for (ui::CommandButton& button : Command9) button.SetVisible(false);
}

void Form1::ShowModeCommands() {
    Command3.SetVisible(true);
    Command5.SetVisible(true);
}

void Form1::EnableCommandsAfterMode(bool listEmptied, bool pickerOpen) {
    for (ui::CommandButton* button : {&Command1[0], &Command7, &Command3, &Command2})
        runHeld_.SetEnabled(*button, true);
    runHeld_.SetEnabled(Command1[2], !listEmptied);
    runHeld_.SetEnabled(Command5, !listEmptied);
    runHeld_.SetEnabled(Command6, !pickerOpen);
}

void Form1::EnableRestoreAndUpdateNow() {
    runHeld_.SetEnabled(Command5, true);
    runHeld_.SetEnabled(Command1[2], true);
}

// The advice takes the list's place while the folder picker is open; "Loading" behind
// the list goes with it.
void Form1::ShowPickerAdvice(const std::string& advice) {
    Label5.SetVisible(false);
    List1.SetVisible(false);
    Label6.Move(List1.Left(), Label6.Top(), List1.Width(), Label6.Height());
    Label6.SetCaption(advice);
    Label6.SetVisible(true);
}

void Form1::HidePickerAdvice() {
    Label6.SetVisible(false);
    List1.SetVisible(true);
    Label5.SetVisible(true);
}

void Form1::PutCheck(bool checked) { tolvane::PutCheck(*this, exclusions_, app_.toolkit, checked); }

void Form1::ShowRowStatus(const std::string& text, ui::Color color) {
    Label4.SetColors(color, ui::kBlack);
    Label4.SetCaption(text);
}

void Form1::ClearFailures() { form2_.List1.Clear(); }
void Form1::AddFailure(const std::string& row) { form2_.List1.AddItem(row); }
int Form1::FailureCount() const { return form2_.List1.ListCount(); }

void Form1::ShowFailureWindow() {
    form2_.Show();
    Hide();
}

// --- Tray icon ---

void Form1::ShowProgress(int done, int total, const std::string& path) {
#ifdef TOLVANE_WITHOUT_PROGRESS
    // The benchmark's build, which measures what showing progress costs a run.
    static_cast<void>(done), static_cast<void>(total), static_cast<void>(path);
    return;
#endif
    const bool first = !progress_.Shown();
    if (!progress_.Due(app_.os.clock.TickCount())) return;
    const std::string separator = app_.os.locale.ThousandSeparator();
    Label4.SetColors(ui::kWhite, ui::kBlack);
    Label4.SetCaption(ProgressStatusText(done, total, path, separator));
    if (first) ShowHealth(false);
    ShowTrayState(TrayIconName(TrayState::Running), ProgressTipText(done, total, separator));
}

void Form1::EndProgress() {
    if (!progress_.Shown()) return;
    progress_.Reset();
    Label4.SetCaption("");
    ShowHealth(false);
}

void Form1::ShowHealth(bool afterUnattendedRun) {
    health_ = ReadHealth(app_, ActiveOption.value_or(kManualOnly), !ListIsEmpty(),
                         progress_.Shown());
    // The driver of the end-to-end tests reads the state here; Shell_NotifyIcon's record
    // cannot be read from outside.
    app_.toolkit.SetWindowProperty(Handle(), kTrayStateProperty,
                                   static_cast<std::intptr_t>(health_.state) + 1);
    // While a run copies, its progress is the tip.
    if (health_.state == TrayState::Running) return;
    ShowTrayState(TrayIconName(health_.state), health_.Tip());
    if (balloon_.ShouldShow(health_, afterUnattendedRun) && trayUp_)
        trayIcon_.TaskBar.ShowBalloon(kProductName, health_.BalloonText(), tray::TrayIcon::kIconId);
}

void Form1::ShowTrayState(const std::string& icon, const std::string& tip) {
    if (!trayUp_) return;
    // Only what changed goes to the shell: a tick that finds the same state costs nothing.
    if (icon != trayIconShown_) {
        trayIcon_.TaskBar.ChangeIcon(app_.toolkit.IconHandle(icon), tray::TrayIcon::kIconId);
        trayIconShown_ = icon;
    }
    if (tip != trayTipShown_) {
        trayIcon_.TaskBar.ChangeTip(tip, tray::TrayIcon::kIconId);
        trayTipShown_ = tip;
    }
}

void Form1::BalloonClicked() {
    Show();
    // Files were left behind: the list of them beside the settings.
    if (health_.cause == AttentionCause::FilesNotBackedUp && FailureCount() > 0) form2_.Show();
}

std::string Form1::RunStamp() const {
    return app_.settings.Read(setting::kRunDay) + " " + app_.settings.Read(setting::kRunTime);
}

void Form1::TimerTick() {
    runs_.Tick();
    // A tick that came while another run goes on (its countdown, its messages): that
    // run tells its own outcome when it ends.
    if (runs_.RunInProgress()) {
        ShowHealth(false);
        return;
    }
    // A run record that changed during the tick, and not by an "Update now" (which takes
    // note of its own), is a scheduled run's: nobody may have been there to see it.
    const std::string stamp = RunStamp();
    const bool scheduledRun = stamp != runStamp_;
    runStamp_ = stamp;
    ShowHealth(scheduledRun);
}

bool Form1::SetSystemIcon(bool on) {
    if (!on) {
        if (trayUp_) trayIcon_.Remove(*this);
        trayUp_ = false;
        return true;
    }
    if (trayIcon_.Install(*this, Icon, kProductName)) {
        trayUp_ = true;
        trayIconShown_ = Icon;
        trayTipShown_ = kProductName;
        runStamp_ = RunStamp();
        ShowHealth(false);
        return true;
    }
    Exiting = true;
    app_.toolkit.MessageBox("Error initializing program", platform::kMbOk, kProductName);
    Unload();
    return false;
}

void Form1::TaskbarCreated() {
    if (!trayUp_) return;
    trayIcon_.TaskBar.AddIcon(app_.toolkit.IconHandle(trayIconShown_), tray::TrayIcon::kIconId);
    trayIcon_.TaskBar.ChangeTip(trayTipShown_, tray::TrayIcon::kIconId);
}

// --- Settings controls ---

void Form1::SetFieldEnabled(ui::Control& field, bool enabled) {
    field.SetEnabled(enabled);
    // A disabled field takes the window's background so it looks greyed.
    field.SetColors(field.ForeColor(), enabled ? ui::kSysWindow : BackColor);
}

void Form1::Option1Click(int index) {
    // Enabling by update mode: 0 daily at a time, 1 every N hours, 2 first boot of the
    // day, 3 manual only.
    SetFieldEnabled(Text1, index == 1);
    SetFieldEnabled(Text3, index == 0);
    SetFieldEnabled(Combo1, index == 0);
    Check1.SetEnabled(index != 3);
    Check2.SetEnabled(index == 0 || index == 2);
    Check3.SetEnabled(index == 0 || index == 2);
    if (index == 1 || index == 3) Check3.SetValue(0);
    Label3.SetEnabled(index != 3);
    SetFieldEnabled(Text2, index != 3);
}

void Form1::Text1Change() { Label1.SetCaption(Text1.Text() == "1" ? "hour" : "hours"); }

void Form1::Check2Click() {
    winservices::WaitSeconds(app_.services, 0);
    if (Check2.Value() == 1) Check3.SetValue(0);
}

void Form1::Check3Click() {
    winservices::WaitSeconds(app_.services, 0);
    if (Check3.Value() == 1) Check2.SetValue(0);
}

void Form1::Check4Click() {
    winservices::WaitSeconds(app_.services, 0);
    if (Check4.Value() == 1) {
        Check5.SetVisible(true);
    } else {
        Check5.SetVisible(false);
        Check5.SetValue(0);
    }
}

void Form1::Check7Click() {
    winservices::WaitSeconds(app_.services, 0);
    if (Check7.Value() == 1)
        WriteAutostartEntry(app_.services, app_.programFolder);
    else
        DeleteAutostartEntry(app_.services);
}

// --- Buttons ---

void Form1::Command1Click(int index) {
    Label4.SetCaption("");
    if (index == 0) {
        SaveSettings(
            app_, schedule_,
            {Option1, Text1, Text2, Text3, Combo1, Check1, Check2, Check3, Check6, Check7, Timer1});
        ShowHealth(false);
    }
    if (index == 1) ExitProgram();
    if (index == 2) UpdateNow();
}

void Form1::UpdateNow() {
    runs_.UpdateNow();
    runStamp_ = RunStamp();
    ShowHealth(false);
}

void Form1::MnuUpdateClick() {
    const int answer =
        app_.toolkit.MessageBox("Update all files now?", platform::kMbYesNo, kProductName);
    if (answer == platform::kIdYes) Command1Click(2);
}

// --- Scheduled runs ---

void Form1::CloseAndShutDown() {
    ShutDownComputer = true;
    ExitProgram();
}

void Form1::Command4Click(int index) {
    if (index == 0) Hide();
    if (index == 1) ShowHelp(app_.services, app_.settings, app_.programFolder);
    if (index == 2) ShowReport();
}

void Form1::ShowReport() {
    const ReportInputs inputs{ListIsEmpty(), form2_.List1.ListCount(),
                              ActiveOption,  Text1.Text(),
                              Text3.Text(),  Combo1.Text(),
                              NextRunTime};
    if (tolvane::ShowReport(app_.toolkit, app_.settings, app_.os.locale, app_.os.clock, inputs)) {
        form2_.Show();
        Hide();
    }
}

void Form1::Command7Click() { form8_.Open(Text3.Text(), Combo1.Text()); }

}  // namespace tolvane
