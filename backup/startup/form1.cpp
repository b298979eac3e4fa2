/*
 * The main window. The constructor builds every control, then hands the window and its controls to
 * helpers for the schedule, runs, list commands, settings panel, tray and exit. Layout then places
 * the controls and sets their first states, and Wire connects each event to a helper. Timer1 fires
 * once a minute and drives runs_.Tick and the tray. Buttons that a run must hold off are enabled
 * and disabled only through runHeld_, which Wire fills, so their state during a run is not
 * overwritten.
 */
#include "backup/startup/form1.h"

#include "backup/list/put_check.h"
#include "backup/report/help.h"
#include "backup/report/report.h"
#include "backup/startup/form2.h"
#include "backup/startup/form4.h"
#include "backup/startup/save_settings.h"
#include "platform/uihooks.h"

namespace tolvane {

// Several members take earlier ones by reference, such as exclusions_ into engine_ and schedule_
// into runs_. Each is built before its user only if the class declares it first, so reordering the
// member declarations changes what each receives. Control arrays pass their index, single controls
// pass -1, and settings controls name Frame1 as their container.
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
      tray_(app, *this, *this),
      form8_(app.toolkit, app.services, app.programFolder),
      progress_(app, Label4, tray_),
      panel_(app.services, *this,
             {Text1, Label1, Text3, Combo1, Check1, Check2, Check3, Label3, Text2, Check4, Check5}),
      exit_(app, *this, {&form8_, &form4_, &form2_}, tray_, listFile_, engine_, Exiting,
            ShutDownComputer) {
    // Outer size in twips.
    Width = 9825;
    Height = 6420;
    Border = ui::BorderStyle::FixedSingle;
    ControlBox = true;
    MinButton = false;
    MaxButton = false;
    CenterOnScreen = true;
    Icon = "TOLVANE";

    // Layout runs before Wire, so first states are set before any handler is attached.
    Layout();
    Wire();
}

Form1::~Form1() {
    // The session-end handler set in Wire captures this, so it is removed once the window goes.
    if (app_.toolkit.OnSessionEnd) app_.toolkit.OnSessionEnd = nullptr;
}

// Positions in twips of the client area (about 9705 x 5900), captions and first states.
void Form1::Layout() {
    // A default font whose only use is its name, for the sized and bold variants below.
    const ui::Font regular;

    Label7.Move(120, 60, 9465, 255);
    Label7.SetAlignment(ui::Align::Center);
    Label7.SetFont(ui::Font{regular.name, 10, true, false});

    Frame1.SetCaption("Settings");
    Frame1.Move(120, 330, 9465, 2130);

    // Left column: the update modes with their fields, and the countdown.
    Option1[0].SetCaption("Update files once a day at:");
    Option1[0].Move(240, 570, 2535, 255);
    // Five characters hold a time such as "12:00".
    Text3.MaxLength = 5;
    Text3.SetCaption("5:00");
    Text3.Move(2790, 540, 615, 285);
    Combo1.Move(3465, 540, 855, 315);

    Option1[2].SetCaption("Update files on first boot up of the day");
    Option1[2].Move(240, 870, 4080, 255);

    Option1[1].SetCaption("Update files every");
    Option1[1].Move(240, 1170, 1695, 255);
    // Two characters hold an N of up to 99 hours.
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

    // The editable fields start with the colours Enable gives an enabled field.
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
    // Stays disabled until ShowModePair opens the delete mode.
    Check4.SetEnabled(false);
    Check4.Move(4560, 1590, 4875, 255);
    Check5.SetCaption("Do not prompt me before deleting a file");
    // Hidden until DeleteOriginalClicked sees Check4 checked.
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
    // Indexes 0 and 1 share Command3's span (7620 to 9585) and indexes 2 and 3 share Command5's
    // span (4620 to 7545). Each mode's pair therefore appears where its own button stands.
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
    // Disabled until a loaded list calls EnableRestoreAndUpdateNow.
    Command1[2].SetEnabled(false);
    Command1[2].Move(1845, rowB, 1650, 360);

    // The status line, the list (with "Loading" behind it) and the status panel.
    Label4.SetColors(ui::kWhite, ui::kBlack);
    Label4.SetBordered(true);
    Label4.SetAlignment(ui::Align::Center);
    Label4.SetFont(ui::Font{regular.name, 12, false, false});
    Label4.Move(120, 3390, 9465, 345);

    // Label5 lies under the list, and Label6 takes the list's full rectangle for the folder
    // picker's advice.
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

    // Interval in milliseconds: one tick a minute.
    Timer1.SetInterval(60000);

    MnuPopUp.Items = {&mnuAbout, &mnureport, &mnuupdate, &mnuShow, &mnuClose};
}

void Form1::Wire() {
    OnLoad = [this] { OnFormLoad(); };
    OnActivate = [this] { OnFormActivate(); };
    OnUnload = [this](ui::UnloadMode mode, bool& cancel) { exit_.Unloading(mode, cancel); };

    // The settings frame's rules are in backup/schedule/settings_panel.
    for (int i = 0; i < 4; ++i)
        Option1[static_cast<size_t>(i)].Click = [this, i] { panel_.ChooseMode(i); };
    Text1.Change = [this] { panel_.HoursChanged(); };
    Check2.Click = [this] { panel_.CloseClicked(); };
    Check3.Click = [this] { panel_.ShutDownClicked(); };
    Check4.Click = [this] { panel_.DeleteOriginalClicked(); };
    Check7.Click = [this] {
        AutostartClicked(app_.services, app_.programFolder, Check7.Value() == 1);
    };
    for (int i = 0; i < 3; ++i) {
        Command1[static_cast<size_t>(i)].Click = [this, i] { Command1Click(i); };
        Command4[static_cast<size_t>(i)].Click = [this, i] { Command4Click(i); };
    }

    // The row handler runs before the list commands record the row as changed.
    List1.ItemCheck = [this](int row) {
        rowHandlers_.ItemCheck(row);
        listCommands_.MarkChanged(row);
    };
    List1.Click = [this] {
        // CheckFile is set only when the click handler reports true.
        if (rowHandlers_.Click()) CheckFile = true;
    };
    form2_.ShowMainWindow = [this] { Show(); };

    // The tray is updated after the tick, with whether a run is still going.
    Timer1.Tick = [this] {
        runs_.Tick();
        tray_.AfterTick(runs_.RunInProgress());
    };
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
    // The Report menu item takes the same path as the Report button.
    mnureport.Click = [this] { Command4Click(2); };
    mnuShow.Click = [this] { Show(); };
    mnuClose.Click = [this] { ExitProgram(); };
    mnuAbout.Click = [this] { form4_.Show(); };

    tray::TrayIcon& icon = tray_.Icon();
    // Mouse input on the tray icon goes to the backup tray procedure with the popup menu and its
    // Settings and Exit items; balloon clicks are routed separately.
    icon.Subclass.Inputs =
        tray::BackupTrayProc(Exiting, icon.TaskBar, *this, MnuPopUp, mnuShow, mnuClose);
    icon.Subclass.Inputs.balloonClicked = [this] { tray_.BalloonClicked(); };
    // The way out is in backup/startup/program_exit.
    app_.toolkit.OnSessionEnd = [this] { return exit_.SessionEnding(); };
    // An exit asked for during a run goes on once the run has stopped and unwound.
    engine_.AfterStoppedRun = [this] { exit_.AfterStoppedRun(); };
}

// --- Window life ---

void Form1::OnFormLoad() {
    Label7.SetCaption(VersionText());
    // The version text is shown before the registry check runs.
    RegistryCheck(app_.services, app_.settings, app_.programFolder);
}

void Form1::OnFormActivate() {
    // Focus goes to the Hide button at each activation.
    Command4[0].SetFocus();
    if (FillingList) FillingList = false;
    // The box follows the registry; a change runs its click handler, which writes the
    // entry again with the program's present location.
    Check7.SetValue(AutostartEntryPresent(app_.services) ? 1 : 0);
}

// --- The list ---

bool Form1::ListIsEmpty() const { return ShowsPlaceholder(*this); }

void Form1::LoadList() {
    using Loaded = BackupListFile::Loaded;
    // The list is shown only when the load returns rows; the Ended callback lets the load stop
    // early.
    if (listFile_.Load([this] { return Ended(); }) == Loaded::Rows) ShowLoadedList();
}

void Form1::ShowLoadedList() {
    PutCheck(true);
    // Mode 3 is manual, so the text names a manual list; any other value names an automatic one.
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
    // The delete mode shows pair 0 and 1, the restore mode pair 2 and 3.
    for (size_t i : deleting ? std::array<size_t, 2>{0, 1} : std::array<size_t, 2>{2, 3})
        Command9[i].SetVisible(true);
}

void Form1::DisableCommandsForMode(bool deleting) {
    // Deleting disables Restore and restoring disables Delete; the mode's own button is left
    // alone.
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

// Update now and Restore come back only if the mode left rows in the list. The folder button stays
// off while the picker is open.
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
    // Label6 takes the list's left and width and keeps its own top and height.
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

// The failed rows are kept in Form2's list, which is why the count reads that list.
void Form1::ClearFailures() { form2_.List1.Clear(); }
void Form1::AddFailure(const std::string& row) { form2_.List1.AddItem(row); }
int Form1::FailureCount() const { return form2_.List1.ListCount(); }

void Form1::ShowFailures() { form2_.Show(); }

void Form1::ShowFailureWindow() {
    form2_.Show();
    Hide();
}

// --- Tray icon ---

bool Form1::SetSystemIcon(bool on) {
    // Taking the icon down always succeeds. A failed put-up goes to the exit path and returns
    // false.
    if (!on) {
        tray_.TakeDown();
        return true;
    }
    if (tray_.PutUp(Icon)) return true;
    exit_.NoTrayIcon();
    return false;
}

// --- Buttons ---

void Form1::Command1Click(int index) {
    // The status line is cleared before any button acts.
    Label4.SetCaption("");
    if (index == 0) {
        // The settings are saved from the frame's controls and the timer, then the tray is told to
        // hide.
        SaveSettings(
            app_, schedule_,
            {Option1, Text1, Text2, Text3, Combo1, Check1, Check2, Check3, Check6, Check7, Timer1});
        tray_.Show(false);
    }
    if (index == 1) ExitProgram();
    if (index == 2) UpdateNow();
}

void Form1::UpdateNow() {
    runs_.UpdateNow();
    tray_.AfterRunByHand();
}

void Form1::MnuUpdateClick() {
    // Only a Yes answer runs the update, through the same path as the Update now button.
    const int answer =
        app_.toolkit.MessageBox("Update all files now?", platform::kMbYesNo, kProductName);
    if (answer == platform::kIdYes) Command1Click(2);
}

void Form1::Command4Click(int index) {
    if (index == 0) Hide();
    if (index == 1) ShowHelp(app_.services, app_.settings, app_.programFolder);
    if (index == 2) ShowReport();
}

void Form1::ShowReport() {
    // The report gets the fields' current text, not the saved settings, along with the failure
    // count and the next run.
    const ReportInputs inputs{ListIsEmpty(), form2_.List1.ListCount(),
                              ActiveOption,  Text1.Text(),
                              Text3.Text(),  Combo1.Text(),
                              NextRunTime};
    // A true result opens the failure window in place of this one.
    if (tolvane::ShowReport(app_.toolkit, app_.settings, app_.os.locale, app_.os.clock, inputs)) {
        form2_.Show();
        Hide();
    }
}

// The network shutdown window opens with the daily time and AM/PM as they stand in the fields.
void Form1::Command7Click() { form8_.Open(Text3.Text(), Combo1.Text()); }

}  // namespace tolvane
