#pragma once
// The main window: the settings frame, the list of files to back up with its buttons,
// the status lines, the one-minute timer and the tray menu; and the process state the
// schedule works on.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "backup/engine/backup_engine.h"
#include "backup/list/list_file.h"
#include "backup/list/list_view.h"
#include "backup/list/exclusions.h"
#include "backup/listmgmt/list_commands.h"
#include "backup/listmgmt/row_status.h"
#include "backup/report/form8.h"
#include "backup/schedule/run_control.h"
#include "backup/schedule/health.h"
#include "backup/schedule/health_tray.h"
#include "backup/schedule/progress_display.h"
#include "backup/schedule/run_window.h"
#include "backup/schedule/schedule.h"
#include "backup/schedule/settings_panel.h"
#include "backup/core/app_context.h"
#include "backup/startup/autostart.h"
#include "backup/startup/held_commands.h"
#include "backup/startup/program_exit.h"
#include "platform/types.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace tolvane {

class Form2;
class Form4;

// The schedule state (ActiveOption, SlotDone, LastRunDate, NextRunTime, PostponeTicks,
// PostponeRequested) is the window's public members of ScheduleState.
class Form1 : public ui::Form,
              public ScheduleState,
              private ListView,
              private ListModes,
              private RunWindow,
              private HealthWindow {
public:
    Form1(AppContext& app, Form2& form2, Form4& form4);
    ~Form1() override;

    // --- Controls, top to bottom ---
    ui::Label Label7;
    ui::Frame Frame1;
    std::array<ui::OptionButton, 4> Option1;
    ui::TextBox Text3;
    ui::ComboBox Combo1;
    ui::TextBox Text1;
    ui::Label Label1;
    ui::TextBox Text2;  // made before Label3, so it sits above the label's caption gap
    ui::Label Label3;
    ui::CheckBox Check1, Check2, Check3, Check4, Check5, Check6, Check7;
    ui::CommandButton Command2, Command6, Command5, Command3;
    std::array<ui::CommandButton, 4> Command9;
    std::array<ui::CommandButton, 3> Command1;
    ui::Label Label4;
    ui::CheckList List1;
    ui::Label Label5;  // made after List1, so it waits behind the list
    ui::Label Label6;
    ui::Label Label2;
    ui::CommandButton Command7;
    std::array<ui::CommandButton, 3> Command4;
    ui::ListBox List2;
    ui::FileList File1;
    ui::FileDialog CommonDialog1;
    ui::Timer Timer1;

    // --- The tray menu ---
    ui::MenuItem mnuAbout, mnureport, mnuupdate, mnuShow, mnuClose;
    ui::Menu MnuPopUp;

    // --- Public flags ---
    bool Exiting = false;           // the program is really ending
    bool ShutDownComputer = false;  // the unload shuts Windows down
    bool Failed = false;            // a file of the last run was not backed up
    bool CheckFile = false;         // keep the status line through the next tick
    bool FillingList = false;       // the program itself sets the check marks

    // --- Public methods ---
    // Sets the check marks from the exclusions (see backup/listmgmt/put_check.h).
    void PutCheck(bool checked);
    // Backs up one file (see backup/engine/backup_engine.h).
    void Back_Up(const std::string& sFile, bool AutoBackup) { engine_.Back_Up(sFile, AutoBackup); }
    // "Update now", as its button does it.
    void UpdateNow();
    // The backup engine with its run flags (StopBackup, NoSpace, UnavailableDrive).
    BackupEngine& engine() { return engine_; }
    Exclusions& exclusions() { return exclusions_; }
    // --- Scheduled runs ---
    // When a run is due, and its set-ups (see backup/schedule/schedule.h).
    Schedule& schedule() { return schedule_; }
    // The tick, the notices and the one-run-at-a-time guard (backup/schedule/run_control.h).
    RunControl& runs() { return runs_; }
    // Puts the tray icon up (true) or takes it down (false). A failure to put it up
    // shows "Error initializing program" and ends the program through the exit path;
    // the answer is then false.
    bool SetSystemIcon(bool on);
    // The exit path: Exiting is set and the window unloaded, which saves the list and
    // ends the program (or shuts Windows down); see backup/startup/program_exit.h.
    void ExitProgram() { exit_.Exit(); }
    // The start-up's list load: Backup.list into List1, or the placeholder. A list file
    // that is there but cannot be read is reported and never rewritten in this session.
    void LoadList();
    // True once the program has ended, or the session is ending: the start-up goes no
    // further and the caller leaves its message loop.
    bool Ended() const { return exit_.Ended(); }
    // False when Backup.list was there at start but could not be read: the rows do not
    // hold the user's list then, and nothing may rewrite the file in this session.
    bool ListFileWritable() const { return listFile_.Writable(); }

    // Explorer came back: the icon is put into the new notification area.
    void TaskbarCreated() { tray_.TaskbarCreated(); }
    // The backup's state as the tray shows it now (see backup/schedule/health_tray.h).
    const Health& TrayHealth() const { return tray_.health(); }

    // True when List1 shows only the placeholder row.
    bool ListIsEmpty() const;

    // --- Adding, restoring and deleting (backup/listmgmt) ---
    ListCommands& listCommands() { return listCommands_; }

    AppContext& app() const { return app_; }
    Form2& form2() const { return form2_; }
    Form4& form4() const { return form4_; }
    Form8& form8() { return form8_; }

private:
    void Layout();
    void Wire();
    void OnFormLoad();
    void OnFormActivate();
    void Command1Click(int index);
    void Command4Click(int index);
    void MnuUpdateClick();

    // --- ListView: the list, status lines and failure list for the subsystems ---
    int RowCount() const override { return List1.ListCount(); }
    const std::string& Row(int row) const override { return List1.List(row); }
    int AddRow(const std::string& text) override { return List1.AddItem(text); }
    void AddRows(std::vector<std::string> texts) override { List1.AddItems(std::move(texts)); }
    void RemoveRow(int row) override { List1.RemoveItem(row); }
    void ClearRows() override { List1.Clear(); }
    bool RowChecked(int row) const override { return List1.Checked(row); }
    void SetRowChecked(int row, bool checked) override { List1.SetChecked(row, checked); }
    int CurrentRow() const override { return List1.ListIndex(); }
    void SetCurrentRow(int row) override { List1.SetListIndex(row); }
    void BeginRowUpdate() override { List1.BeginUpdate(); }
    void EndRowUpdate() override { List1.EndUpdate(); }
    void SetListVisible(bool visible) override { List1.SetVisible(visible); }
    bool IsFillingList() const override { return FillingList; }
    void SetFillingList(bool filling) override { FillingList = filling; }
    void ShowStatus(const std::string& text) override { Label2.SetCaption(text); }
    void ShowRowStatus(const std::string& text, ui::Color color) override;
    void EnableDeleteOriginal(bool enabled) override { Check4.SetEnabled(enabled); }
    bool AskBeforeReplacingNewer() const override { return Check6.Value() == 1; }
    void ClearFailures() override;
    void AddFailure(const std::string& row) override;
    int FailureCount() const override;
    void EnableUpdateNow(bool enabled) override { runHeld_.SetEnabled(Command1[2], enabled); }
    void ShowRunUnderWay(bool underWay) override { runHeld_.Hold(underWay); }
    void ShowFailureWindow() override;
    void ShowProgress(int done, int total, const std::string& path) override {
        progress_.Show(done, total, path);
    }
    void EndProgress() override { progress_.End(); }
    void Command7Click();
    void ShowReport();

    // --- ListModes: the buttons and boxes the list's commands switch ---
    void HideModeCommand(bool deleting) override {
        (deleting ? Command3 : Command5).SetVisible(false);
    }
    void ShowModePair(bool deleting) override;
    void DisableCommandsForMode(bool deleting) override;
    void HideModePairs() override;
    void ShowModeCommands() override;
    void EnableCommandsAfterMode(bool listEmptied, bool pickerOpen) override;
    bool DeleteOriginalChosen() const override { return Check4.Value() == 1; }
    bool NoPromptChosen() const override { return Check5.Value() == 1; }
    void EnableRestore() override { runHeld_.SetEnabled(Command5, true); }
    void EnableRestoreAndUpdateNow() override;
    void EnableSelectFolder(bool enabled) override { runHeld_.SetEnabled(Command6, enabled); }
    void ShowPickerAdvice(const std::string& advice) override;
    void HidePickerAdvice() override;
    void StartTimer() override { Timer1.SetTimerEnabled(true); }
    // The rows of a loaded list: marks, what the list is for, and its commands.
    void ShowLoadedList();

    // --- RunWindow: the settings and commands around a scheduled run ---
    bool PromptBeforeRun() const override { return Check1.Value() == 1; }
    bool CloseAfterRun() const override { return Check2.Value() == 1; }
    bool ShutDownAfterRun() const override { return Check3.Value() == 1; }
    std::string HoursText() const override { return Text1.Text(); }
    std::string WaitText() const override { return Text2.Text(); }
    std::string AmPmText() const override { return Combo1.Text(); }
    void ClearStatusLine() override { Label4.SetCaption(""); }
    bool IsExiting() const override { return Exiting; }
    void CloseProgram() override { ExitProgram(); }
    void CloseAndShutDown() override { exit_.ExitAndShutDown(); }

    // --- HealthWindow: what the tray's state reads, and what its balloon brings up ---
    std::optional<int> UpdateMode() const override { return ActiveOption; }
    bool FilesListed() const override { return !ListIsEmpty(); }
    bool ProgressShown() const override { return progress_.Shown(); }
    bool FailuresListed() const override { return FailureCount() > 0; }
    void ShowSettings() override { Show(); }
    void ShowFailures() override;

    AppContext& app_;
    Form2& form2_;
    Form4& form4_;
    Exclusions exclusions_;
    BackupListFile listFile_;  // Backup.list: loaded at start, saved at exit
    BackupEngine engine_;
    RowHandlers rowHandlers_;
    Schedule schedule_;
    RunControl runs_;
    ListCommands listCommands_;  // adding, restoring and deleting
    // What a run holds off: the commands that change the list or the copies. They are
    // enabled and disabled through it only.
    HeldCommands runHeld_;
    HealthTray tray_;  // the tray icon and the state it shows
    Form8 form8_;
    ProgressDisplay progress_;  // what a run shows of where it is
    SettingsPanel panel_;       // which settings fields are enabled, and the boxes' rules
    ProgramExit exit_;          // Exit, the unload, the end of the session
};

}  // namespace tolvane
