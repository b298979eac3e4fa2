/*
 * Drives the scheduled-run and "Update now" paths end to end in a test world: the main form's
 * timer is fired by hand, message boxes are scripted with their expected answers, and the test
 * clock lets the countdown pass. RunWorld sets up a Monday-morning store and offers helpers that
 * look at mirror copies, the two notices and the system call log. Tests use it as a fixture or
 * build a fresh RunWorld per case. OnDoEvents hooks run inside the program's event pumping, which
 * is how the tests click, tick or throw in the middle of a countdown or a run.
 */
#include "backup/schedule/run_control.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backup/startup/form1.h"
#include "tests/fixtures/changed_copies.h"
#include "tests/fixtures/engine_test_world.h"
#include "tray/subclass.h"

namespace tolvane {
namespace {

using platform::kIdNo;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kListFile;
using testing::kMonday;

// The ini file the run writes its Last Day into; the tests read it back through the services to
// check the day and that Month stays empty.
const char kIni[] = "C:\\Tolvane\\syc.ini";
// These texts must match the program's boxes word for word, since scripted messages are matched by
// text.
const char kPrompt[] = "Tolvane is now going to backup your selected files. Continue?";
const char kDeclined[] = "Tolvane will prompt you for the next scheduled backup.";
// The 10 here comes from the Wait setting RunWorld stores, inserted as the wait box shows it.
const char kCountdown[] =
    "Please close all programs associated with files that Tolvane is backing up. Backup will "
    "start in 10 seconds.";
// Asked only by "Update now" in the daily mode, after its "Backup complete".
const char kReplace[] = "Do you want this backup to replace next scheluded backup?";

// The program started at 9:30 AM on Monday 1/15/2024 with two files in its list, the
// timer on, the last run on the day before and a 10-second countdown. The tick is
// fired by hand; the countdown runs on the fake clock.
struct RunWorld {
    RunWorld() {
        w.os.files.AddFile("C:\\a.txt", "a", kMonday);
        w.os.files.AddFile("C:\\b.txt", "b", kMonday);
        w.Put("Settings", "Backup", "1");
        // With the last run on the day before, today's slot is still open, so the first due tick
        // runs and moves LastDay to 1/15/2024.
        w.Put("Settings", "LastDay", "1/14/2024");
        // Ten seconds of countdown is why a run started at 9:30:00 records 9:30:10 AM as its
        // LastTime.
        w.Put("Settings", "Wait", "10");
        // The daily mode's time has passed at 9:30 AM.
        w.Put("Settings", "Time", "9:00");
        w.Put("Settings", "PM", "AM");
    }
    // The mode is stored before Start so the started program reads it; every test picks its mode
    // through this.
    void StartIn(const char* mode) {
        w.Put("Settings", "Option", mode);
        w.Start({"C:\\a.txt", "C:\\b.txt"});
    }
    // The whole tick happens inside this call: prompt, countdown wait, run and after-run action,
    // with window events pumped throughout.
    bool Tick() { return w.ui.FireTimer(w.form().Timer1); }
    // A file counts as copied once its mirror path exists in the test file system.
    bool Copied(const char* source) { return w.os.files.Exists(EngineWorld::Mirror(source)); }
    bool CopiedAny() { return Copied("C:\\a.txt") || Copied("C:\\b.txt"); }
    Form3& form3() { return w.form().runs().form3(); }
    Form5& form5() { return w.form().runs().form5(); }
    // rfind with position 0 is a prefix test: any logged call whose text starts with ExitWindowsEx
    // counts as a shutdown request.
    bool ShutDownRequested() {
        for (const auto& call : w.os.system.CallLog())
            if (call.rfind("ExitWindowsEx", 0) == 0) return true;
        return false;
    }
    // The TopMostCalls sequence a single tick should leave: the countdown notice set topmost then
    // released, and, when a run followed (`up`), the run notice likewise. Its length counts
    // notices, two per countdown and two per run.
    std::vector<std::pair<platform::Handle, bool>> NoticeCalls(bool up) {
        std::vector<std::pair<platform::Handle, bool>> calls;
        calls.push_back({form3().Handle(), true});
        calls.push_back({form3().Handle(), false});
        if (up) {
            calls.push_back({form5().Handle(), true});
            calls.push_back({form5().Handle(), false});
        }
        return calls;
    }

    EngineWorld w;
};

// Each test gets a fresh RunWorld through the fixture; tests that loop over cases build their own
// RunWorld per case instead.
class RunControlTest : public ::testing::Test, protected RunWorld {};

TEST_F(RunControlTest, AScheduledRunAsksCountsDownBacksUpAndRecordsItself) {
    // With the prompt on, the tick asks before it counts down.
    w.Put("Settings", "Prompt", "1");
    StartIn("2");
    // Snapshots taken inside event pumping: one at the first pump that sees the countdown up, one
    // at the first pump after a.txt's mirror appears.
    struct {
        bool countdown = false, run = false;
        std::string text, error;
        bool hourglass = false, copiedEarly = false;
        // form3Up starts true so the assertion fails unless the snapshot really saw the countdown
        // gone.
        bool form5Up = false, form3Up = true, commandsOff = false;
    } seen;
    w.ui.OnDoEvents = [&] {
        if (!seen.countdown && form3().IsVisible()) {
            seen.countdown = true;
            seen.text = form3().Label1.Caption();
            seen.hourglass = w.ui.Hourglass();
            seen.error = w.Setting("Settings", "Error");
            seen.copiedEarly = CopiedAny();
        }
        if (!seen.run && Copied("C:\\a.txt")) {
            seen.run = true;
            seen.form5Up = form5().IsVisible();
            seen.form3Up = form3().IsVisible();
            Form1& f = w.form();
            // During the copy the list and copy commands are held off by the engine's run scope;
            // all four must be disabled.
            seen.commandsOff = !f.Command2.Enabled() && !f.Command3.Enabled() &&
                               !f.Command1[0].Enabled() && !f.Command1[2].Enabled();
        }
    };
    w.ui.ExpectMessage(kPrompt, kIdYes);
    ASSERT_TRUE(Tick());
    // Cleared so the later ticks below do not run the hook again.
    w.ui.OnDoEvents = nullptr;

    const auto& prompt = w.ui.Messages().at(0);
    EXPECT_EQ(prompt.Buttons(), platform::kMbYesNo);
    EXPECT_EQ(prompt.Icon(), 0u);
    // Default button 1 and no icon, as the prompt's box style gives them.
    EXPECT_EQ(prompt.DefaultButton(), 1);
    EXPECT_EQ(prompt.title, "Tolvane");
    EXPECT_TRUE(seen.countdown);
    EXPECT_EQ(seen.text, kCountdown);
    EXPECT_TRUE(seen.hourglass);
    // The error mark reads 1 while the countdown shows, before any copy, and is cleared only by a
    // run that ends complete.
    EXPECT_EQ(seen.error, "1");
    EXPECT_FALSE(seen.copiedEarly);
    EXPECT_TRUE(seen.run);
    EXPECT_TRUE(seen.form5Up);
    // The countdown notice is down before the first file is copied.
    EXPECT_FALSE(seen.form3Up);
    EXPECT_TRUE(seen.commandsOff);
    EXPECT_EQ(w.ui.TopMostCalls(), NoticeCalls(true));

    // Copies, the list's spare copy, the settings export and the day.
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\b.txt")), "b");
    // The list's spare copy is a byte-for-byte copy of the list file.
    EXPECT_EQ(w.os.files.Content("C:\\Tolvane\\Backup.list.bak"), w.os.files.Content(kListFile));
    // The settings export begins with the registry-file header line.
    EXPECT_EQ(w.os.files.Content("C:\\Tolvane\\Backupkey.reg").rfind("REGEDIT4\r\n", 0), 0u);
    // The day of the month goes to both records; 15 for Monday 1/15.
    EXPECT_EQ(w.services.ReadIniString(kIni, "Last", "Day"), "15");
    EXPECT_EQ(w.services.ReadIniString(kIni, "Last", "Month"), "") << "only Update now writes it";
    EXPECT_EQ(w.Setting("Content", "Checkday"), "15");
    EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:10 AM") << "after the 10 seconds";
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
    EXPECT_EQ(w.form().Label2.Caption(), "Last backup was 1/15/2024 9:30:10 AM");

    Form1& f = w.form();
    EXPECT_TRUE(f.Command2.Enabled() && f.Command3.Enabled() && f.Command1[0].Enabled() &&
                f.Command1[2].Enabled());
    EXPECT_FALSE(form5().IsVisible());
    EXPECT_FALSE(w.ui.Hourglass());
    EXPECT_TRUE(f.IsVisible());
    EXPECT_FALSE(f.Ended());

    // The day is served: later ticks neither ask nor count down.
    w.os.clock.AdvanceSeconds(60);
    Tick();
    EXPECT_EQ(w.ui.Messages().size(), 1u);
    // Still the four calls of the one countdown and one run.
    EXPECT_EQ(w.ui.TopMostCalls().size(), 4u);
}

TEST_F(RunControlTest, ADeclinedPromptServesTheSlotClearsTheErrorMarkAndDoesNothingElse) {
    struct Case {
        const char* mode;
        const char* setting;  // an after-run action that must not follow a declined run
    } cases[] = {{"0", "Shutdown"}, {"2", "Close"}, {"0", "Close"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.setting);
        // A fresh world per case, so no case sees another's settings; this `w` hides the fixture's
        // own.
        RunWorld t;
        EngineWorld& w = t.w;
        w.Put("Settings", "Prompt", "1");
        w.Put("Settings", c.setting, "1");
        // Preset so the test shows the decline itself clears it.
        w.Put("Settings", "Error", "1");  // left by an earlier run with failures
        t.StartIn(c.mode);
        // The status panel text before the tick; a decline must leave it as it was.
        const std::string status = w.form().Label2.Caption();
        w.ui.ExpectMessage(kPrompt, kIdNo);
        w.ui.ExpectMessage(kDeclined);
        t.Tick();
        EXPECT_EQ(w.ui.LastMessage()->Buttons(), platform::kMbOk);
        EXPECT_EQ(w.ui.LastMessage()->title, "Tolvane");
        EXPECT_FALSE(t.CopiedAny());
        EXPECT_TRUE(w.ui.TopMostCalls().empty()) << "no countdown";
        EXPECT_FALSE(t.ShutDownRequested());
        EXPECT_FALSE(w.form().Ended());
        EXPECT_EQ(w.form().Label2.Caption(), status);
        EXPECT_EQ(w.Setting("Settings", "Error"), "");
        EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");
        // The decline records the slot at the tick's own time, 9:30:00, since no countdown
        // elapsed.
        EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:00 AM");
        EXPECT_TRUE(w.form().SlotDone);
        // The next prompt comes with the next slot, not at the next tick.
        w.os.clock.AdvanceSeconds(60);
        t.Tick();
        EXPECT_EQ(w.ui.Messages().size(), 2u);
    }
}

TEST_F(RunControlTest, PostponeCopiesNothingAndTheSixthTickCountsDownAgain) {
    StartIn("2");
    bool clicked = false, goneAtOnce = false;
    std::uint64_t clickedAt = 0;
    // Clicks Postpone at the first pump that finds the countdown up, then checks whether the click
    // alone hid the notice.
    w.ui.OnDoEvents = [&] {
        if (clicked || !form3().IsVisible()) return;
        clicked = true;
        clickedAt = w.os.clock.TickCount();
        form3().Command1.PerformClick();
        // True because the notice goes on the click; the postponed tick returns without hiding it.
        goneAtOnce = !form3().IsVisible();
    };
    const std::uint64_t before = w.os.clock.TickCount();
    Tick();
    w.ui.OnDoEvents = nullptr;
    ASSERT_TRUE(clicked);
    EXPECT_EQ(form3().Command1.Caption(), "Postpone for 5 minutes");
    EXPECT_TRUE(goneAtOnce);
    // One countdown notice up and down, and no run notice.
    EXPECT_EQ(w.ui.TopMostCalls(), NoticeCalls(false));
    // The click came within the first second of the wait.
    EXPECT_LT(clickedAt - before, 1000u);
    // The wait is not cut short by the postpone: the tick only returns after about the full 10
    // seconds.
    EXPECT_GE(w.os.clock.TickCount() - before, 9500u) << "the tick lasts the whole countdown";
    EXPECT_FALSE(CopiedAny());
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak"));
    EXPECT_FALSE(w.ui.Hourglass());
    // The postponed branch sets the count to kPostponeTicks and clears the request.
    EXPECT_EQ(w.form().PostponeTicks, 5);
    EXPECT_FALSE(w.form().PostponeRequested);
    EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/14/2024") << "the slot stays open";
    // BeginRun set the mark before the countdown, and a postpone returns without clearing it.
    EXPECT_EQ(w.Setting("Settings", "Error"), "1");

    // These five ticks only count the postponement down: no notice, no copy.
    for (int tick = 1; tick <= 5; ++tick) {
        w.os.clock.AdvanceSeconds(60);
        Tick();
    }
    EXPECT_EQ(w.ui.TopMostCalls().size(), 2u) << "five quiet ticks";
    EXPECT_FALSE(CopiedAny());
    w.os.clock.AdvanceSeconds(60);
    // The hook was cleared, so nobody clicks Postpone and the countdown runs to its end.
    Tick();  // the sixth: no answer this time, so the run follows the countdown
    // Two from the postponed countdown plus four from this countdown and run.
    EXPECT_EQ(w.ui.TopMostCalls().size(), 6u);
    EXPECT_TRUE(Copied("C:\\a.txt") && Copied("C:\\b.txt"));
    EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");
}

TEST_F(RunControlTest, TicksAndUpdateNowInTheMiddleOfARunStartNothing) {
    StartIn("2");
    int nested = 0;
    bool duringCountdown = false;
    // Two nested re-entries: a tick during the countdown, then, once a.txt is copied, another
    // tick, the disabled button and the tray menu item; all must return without starting anything.
    w.ui.OnDoEvents = [&] {
        if (!duringCountdown && form3().IsVisible()) {
            duringCountdown = true;
            ++nested;
            Tick();
        }
        if (nested == 1 && Copied("C:\\a.txt")) {
            ++nested;
            Tick();
            w.form().Command1[2].PerformClick();  // disabled during the run
            w.form().mnuupdate.Click();           // held off too; chosen all the same
        }
    };
    // The tray menu still asks its question; the answer is Yes, yet no second run starts because a
    // copy is under way.
    w.ui.ExpectMessage("Update all files now?", kIdYes);
    Tick();
    w.ui.OnDoEvents = nullptr;
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(w.ui.TopMostCalls(), NoticeCalls(true)) << "one countdown, one run";
    // The only box is the tray's question; a manual run would also have shown "Backup complete".
    EXPECT_EQ(w.ui.Messages().size(), 1u) << "no \"Backup complete\": no manual run";
    // No postpone came of the nested calls.
    EXPECT_EQ(w.form().PostponeTicks, 0);
    // The run flags are reset once the tick has returned.
    EXPECT_FALSE(w.form().runs().RunInProgress());
    EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");
}

TEST_F(RunControlTest, UpdateNowDuringTheCountdownRunsAtOnceAndTheScheduledRunFollows) {
    // Both ways into "Update now": the main button and the tray menu item, each in its own world.
    for (const bool fromTray : {false, true}) {
        SCOPED_TRACE(fromTray ? "tray menu" : "button");
        RunWorld t;
        EngineWorld& w = t.w;
        t.StartIn("2");
        bool pressed = false, copiedByUpdateNow = false, noticeUp = false;
        w.ui.OnDoEvents = [&] {
            // Presses once, at the first pump while the countdown is up, when no copy is under way
            // yet.
            if (pressed || !t.form3().IsVisible()) return;
            pressed = true;
            if (fromTray)
                w.form().mnuupdate.Click();
            else
                w.form().Command1[2].PerformClick();
            // Checked as soon as the press returns: the manual run has already copied both files
            // inside the countdown's wait.
            copiedByUpdateNow = t.Copied("C:\\a.txt") && t.Copied("C:\\b.txt");
            // The manual run does not show the scheduled run's notice.
            noticeUp = t.form5().IsVisible();
        };
        // Only the tray item asks first; both ways end with "Backup complete".
        if (fromTray) w.ui.ExpectMessage("Update all files now?", kIdYes);
        w.ui.ExpectMessage("Backup complete");
        t.Tick();
        w.ui.OnDoEvents = nullptr;
        ASSERT_TRUE(pressed);
        EXPECT_TRUE(copiedByUpdateNow) << "the manual run copied before the countdown ended";
        EXPECT_FALSE(noticeUp);
        // The countdown then ends and the scheduled run follows and records itself.
        EXPECT_EQ(w.ui.TopMostCalls(), t.NoticeCalls(true));
        EXPECT_TRUE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak"));
        EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");
        EXPECT_FALSE(w.form().runs().RunInProgress());
        // The "Update now" button is enabled again once both runs are over.
        EXPECT_TRUE(w.form().Command1[2].Enabled());
    }
}

TEST_F(RunControlTest, ATickInTheMiddleOfUpdateNowWaitsForItsEnd) {
    StartIn("2");
    bool ticked = false;
    w.ui.OnDoEvents = [&] {
        // Ticks once, at the first pump after a.txt's mirror exists, while "Update now" is still
        // copying.
        if (ticked || !Copied("C:\\a.txt")) return;
        ticked = true;
        EXPECT_TRUE(w.form().runs().RunInProgress());
        w.form().Label4.SetCaption("a row's status");
        Tick();  // due, yet "Update now" is running
        // The blocked tick still clears the status line first, since CheckFile is false.
        EXPECT_EQ(w.form().Label4.Caption(), "") << "the status step of the tick still runs";
    };
    w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();
    w.ui.OnDoEvents = nullptr;
    EXPECT_TRUE(ticked);
    // The tick during the manual run put up no notice and made no spare copy of the list.
    EXPECT_TRUE(w.ui.TopMostCalls().empty());
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak"));
    // "Update now" does not serve the first-boot slot, so the next tick runs it.
    Tick();
    EXPECT_EQ(w.ui.TopMostCalls(), NoticeCalls(true));
    EXPECT_TRUE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak"));
}

// A folder add's own files are a run too: a due tick among them starts no run of its
// own (which would re-scan and add rows under the add), and the next tick runs it.
TEST_F(RunControlTest, ATickAmongAFolderAddsFilesWaitsForItsRun) {
    // Two files in a folder that will be added through the picker.
    w.os.files.AddFile("C:\\Work\\w1.txt", "w", kMonday);
    w.os.files.AddFile("C:\\Work\\w2.txt", "w", kMonday);
    StartIn("2");
    Form6& picker = w.form().listCommands().picker();
    // Opens the picker and points it at the folder to add.
    w.form().Command6.PerformClick();
    picker.Dir1.SetPath("C:\\Work");
    bool ticked = false, countdown = false;
    w.ui.OnDoEvents = [&] {
        countdown = countdown || form3().IsVisible();
        // Ticks once, after the folder's first file is copied and before a.txt, which only a
        // scheduled run would copy.
        if (ticked || !Copied("C:\\Work\\w1.txt") || Copied("C:\\a.txt")) return;
        ticked = true;
        // The folder add's own run counts as a run in progress through the engine.
        EXPECT_TRUE(w.form().runs().RunInProgress());
        Tick();
    };
    w.ui.ExpectMessage("Backup all files in C:\\Work?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    picker.Command1[1].PerformClick();
    w.ui.OnDoEvents = nullptr;
    ASSERT_TRUE(ticked);
    // No countdown was shown at any point during the add.
    EXPECT_FALSE(countdown);
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak")) << "no scheduled run";
    // Once the add is over, the next tick runs the still-open slot and makes the list's spare
    // copy.
    Tick();
    EXPECT_TRUE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak"));
}

TEST_F(RunControlTest, TheAfterRunActionFollowsTheSettingsAndTheMode) {
    enum Outcome { GoesOn, ShutDown, FailureWindow, Closed };
    struct Case {
        const char* mode;
        bool close, shutDown, failing;
        Outcome outcome;
    } cases[] = {
        {"0", false, true, false, ShutDown},      {"0", false, true, true, ShutDown},
        {"2", false, true, false, GoesOn},        {"1", false, true, false, GoesOn},
        {"0", false, false, true, FailureWindow}, {"2", true, false, true, FailureWindow},
        {"0", true, false, false, Closed},        {"2", true, false, false, Closed},
        {"1", true, false, false, GoesOn},        {"0", false, false, false, GoesOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + (c.close ? " close" : "") +
                     (c.shutDown ? " shut down" : "") + (c.failing ? " failing" : ""));
        RunWorld t;
        EngineWorld& w = t.w;
        t.StartIn(c.mode);
        // Set as the user would; mode 1 disables both boxes but keeps their marks.
        w.form().Check2.SetValue(c.close ? 1 : 0);
        w.form().Check3.SetValue(c.shutDown ? 1 : 0);
        // With b.txt gone its copy fails, giving the "File Not found" entry and leaving the error
        // mark set.
        if (c.failing) w.os.files.DeleteFile("C:\\b.txt");

        if (c.outcome == ShutDown) {
            // The shutdown path ends the test process from inside the tick, which the test world
            // reports by throwing.
            EXPECT_THROW(t.Tick(), fakes::ProcessExited);
            EXPECT_TRUE(t.ShutDownRequested());
            EXPECT_TRUE(w.form().ShutDownComputer);
            EXPECT_EQ(w.Setting("Settings", "Error"), "") << "left empty even with failures";
            // The list file is written as at any exit before the computer shuts down.
            EXPECT_EQ(w.os.files.Content(kListFile), "C:\\a.txt\r\nC:\\b.txt\r\n");
            continue;
        }
        t.Tick();
        EXPECT_TRUE(t.Copied("C:\\a.txt"));
        EXPECT_FALSE(t.ShutDownRequested());
        // Closing ends the program; the failure window replaces the main window; otherwise the
        // main window stays up.
        EXPECT_EQ(w.form().Ended(), c.outcome == Closed);
        EXPECT_EQ(w.form2().IsVisible(), c.outcome == FailureWindow);
        EXPECT_EQ(w.form().IsVisible(), c.outcome == GoesOn);
        EXPECT_EQ(w.Setting("Settings", "Error"), c.failing ? "1" : "");
        if (c.outcome == FailureWindow) {
            EXPECT_EQ(w.Failures(),
                      (std::vector<std::string>{"File Not found :", "C:\\b.txt", ""}));
        }
    }
}

TEST_F(RunControlTest, UpdateNowInTheDailyModeAsksWhetherItReplacesTodaysRun) {
    for (int answer : {kIdYes, kIdNo}) {
        SCOPED_TRACE(answer == kIdYes ? "Yes" : "No");
        RunWorld t;
        EngineWorld& w = t.w;
        // A 5:00 PM slot is not due at 9:30 AM, so only the manual run happens now.
        w.Put("Settings", "Time", "5:00");
        w.Put("Settings", "PM", "PM");
        t.StartIn("0");
        w.ui.ExpectMessage("Backup complete");
        // Scripted after "Backup complete": the replace question comes once the manual run has
        // finished.
        w.ui.ExpectMessage(kReplace, answer);
        w.form().Command1[2].PerformClick();
        const auto& box = *w.ui.LastMessage();
        EXPECT_EQ(box.Buttons(), platform::kMbYesNo);
        EXPECT_EQ(box.Icon(), 0u);
        EXPECT_EQ(box.DefaultButton(), 1);
        EXPECT_EQ(box.title, "Tolvane");
        EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:00 AM");
        // Yes moves LastDay to today and so serves today's slot; No leaves it on the day before.
        EXPECT_EQ(w.Setting("Settings", "LastDay"), answer == kIdYes ? "1/15/2024" : "1/14/2024");
        // Report is set to today only when the manual run did not replace the scheduled one.
        EXPECT_EQ(w.Setting("Settings", "Report"), answer == kIdYes ? "" : "1/15/2024");

        // At 5:00 PM the scheduled run comes only when the manual one did not replace it.
        w.os.clock.Set({2024, 1, 15, 17, 0, 0});
        // a.txt changes at noon, so a run at 5:00 PM would copy "a2" over the mirror.
        w.os.files.AddFile("C:\\a.txt", "a2", fakes::ToFileTime({2024, 1, 15, 12, 0, 0}));
        t.Tick();
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")),
                  answer == kIdYes ? "a" : "a2");
        // With Yes the 5:00 PM tick does nothing; with No it counts down and runs.
        EXPECT_EQ(w.ui.TopMostCalls().empty(), answer == kIdYes);
    }
}

TEST_F(RunControlTest, UpdateNowInTheOtherModesRecordsTheRunAndKeepsTheirSlots) {
    struct Case {
        const char* mode;
        bool tickRunsAfterwards;  // at the next tick
    } cases[] = {{"1", true}, {"2", true}, {"3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RunWorld t;
        EngineWorld& w = t.w;
        t.StartIn(c.mode);
        // Remembered to show that "Update now" leaves the next run time of modes 1 and 2 alone.
        const double nextRun = w.form().NextRunTime;
        w.os.clock.AdvanceSeconds(600);
        w.ui.ExpectMessage("Backup complete");
        w.form().Command1[2].PerformClick();
        EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");
        EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:40:00 AM");
        if (std::string(c.mode) == "3") {
            // 9:40 AM is 9*3600 + 40*60 = 34800 seconds; four hours more gives 49200, counted from
            // the manual run.
            EXPECT_EQ(w.form().NextRunTime, (9 * 3600 + 40 * 60) + 4 * 3600);
            EXPECT_TRUE(w.form().SlotDone);
        } else {
            EXPECT_EQ(w.form().NextRunTime, nextRun);
        }
        w.os.clock.AdvanceSeconds(60);
        t.Tick();
        // Modes 1 and 2 still run at the next tick; in mode 3 the manual run took the slot.
        EXPECT_EQ(!w.ui.TopMostCalls().empty(), c.tickRunsAfterwards);
    }
}

TEST_F(RunControlTest, SaveSettingsWithNewHoursMovesTheNextEveryNHoursRun) {
    w.Put("Settings", "Hours", "4");
    w.os.clock.Set({2024, 1, 15, 10, 30, 0});
    StartIn("1");
    // Started at 10:30 on a new day, the first tick runs after its 10-second countdown, so
    // LastTime is 10:30:10 AM.
    Tick();  // a new day: runs at once, next at 2:30 PM
    ASSERT_EQ(w.Setting("Settings", "LastTime"), "10:30:10 AM");
    w.os.clock.Set({2024, 1, 15, 12, 30, 9});
    // At 12:30:09 a 4-hour interval is not due; the four calls are the first run's.
    Tick();
    EXPECT_EQ(w.ui.TopMostCalls().size(), 4u);
    w.form().Text1.Type("2");
    // Saving the settings with the new Hours of 2 moves the next run to 10:30:10 + 2 hours =
    // 12:30:10.
    w.form().Command1[0].PerformClick();
    EXPECT_EQ(w.Setting("Settings", "Hours"), "2");
    Tick();
    // The clock has not moved, so 12:30:09 is still one second early.
    EXPECT_EQ(w.ui.TopMostCalls().size(), 4u) << "12:30:10 is not yet";
    w.os.clock.Set({2024, 1, 15, 12, 30, 10});
    Tick();  // 10:30:10 + 2 hours
    // Four more calls: one countdown and one run.
    EXPECT_EQ(w.ui.TopMostCalls().size(), 8u);
}

TEST_F(RunControlTest, ADueTickWithoutAListFileEndsQuietlyAndComesBack) {
    StartIn("2");
    // The list file is checked only after the countdown, so the countdown still shows before the
    // tick gives up.
    w.os.files.DeleteFile(kListFile);
    Tick();
    EXPECT_EQ(w.ui.TopMostCalls(), NoticeCalls(false));
    EXPECT_FALSE(CopiedAny());
    EXPECT_FALSE(w.ui.Hourglass());
    EXPECT_FALSE(form3().IsVisible());
    // The slot stays open because the run never started.
    EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/14/2024");
    w.os.clock.AdvanceSeconds(60);
    Tick();
    EXPECT_EQ(w.ui.TopMostCalls().size(), 4u) << "the countdown again at the next tick";
}

TEST_F(RunControlTest, SettingsThatCannotBeReadSayErrorReadingSettingsAndChangeNothing) {
    struct Case {
        const char* mode;
        const char* time;  // stored before the checks refused such times
        const char* wait;  // as the box shows it
    } cases[] = {{"0", "12:75", "10"}, {"2", "9:00", "x"}, {"2", "9:00", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " / " + c.wait);
        RunWorld t;
        EngineWorld& w = t.w;
        w.Put("Settings", "Time", c.time);
        t.StartIn(c.mode);
        // The tick reads the countdown from the wait box, so the typed text is what gets parsed.
        w.form().Text2.Type(c.wait);
        // Two ticks in a row, each showing the error again: nothing is recorded that would stop
        // the next try.
        for (int tick = 0; tick < 2; ++tick) {
            w.ui.ExpectMessage("Error reading settings");
            t.Tick();
            EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk);
            EXPECT_EQ(w.ui.LastMessage()->title, "Tolvane");
            w.os.clock.AdvanceSeconds(60);
        }
        EXPECT_TRUE(w.ui.TopMostCalls().empty());
        // Neither a notice nor an hourglass change: both error paths return before BeginRun.
        EXPECT_TRUE(w.ui.HourglassChanges().empty());
        // The error mark is never set, as BeginRun is never reached.
        EXPECT_EQ(w.Setting("Settings", "Error"), "");
        EXPECT_FALSE(t.CopiedAny());
    }
}

TEST_F(RunControlTest, TheStatusLineIsClearedByATickUnlessARowWasJustShown) {
    StartIn("3");
    w.form().Label4.SetCaption("a row's status");
    // Marks that a row's status was just shown, so the next tick leaves the status line alone
    // once.
    w.form().CheckFile = true;
    Tick();
    EXPECT_EQ(w.form().Label4.Caption(), "a row's status");
    // The flag is used up by that one tick; the following tick clears the line.
    EXPECT_FALSE(w.form().CheckFile);
    Tick();
    EXPECT_EQ(w.form().Label4.Caption(), "");
    EXPECT_TRUE(w.ui.TopMostCalls().empty()) << "the manual mode never runs";
}

TEST_F(RunControlTest, ARunOutOfSpaceIsMarkedIncompleteAndTheNextRunStillCopies) {
    // A 5000-byte file in a watched folder, which only the run's re-scan brings in.
    w.os.files.AddFile("C:\\Work\\big.txt", std::string(5000, 'x'), kMonday);
    w.Put("Folders", "1", "C:\\Work");
    StartIn("2");
    // 100 bytes free is enough for the two one-byte list files and not for the 5000-byte one.
    w.os.files.SetFreeSpace('C', 100);
    // The list's files fit; the re-scan's new file does not, and stops the run.
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\Work\\big.txt");
    Tick();
    EXPECT_TRUE(Copied("C:\\a.txt") && Copied("C:\\b.txt"));
    EXPECT_FALSE(Copied("C:\\Work\\big.txt"));
    // The run recorded the day yet kept the error mark, as the re-scan's copy was stopped.
    EXPECT_EQ(w.Setting("Settings", "Error"), "1") << "a stopped run is not a complete one";
    EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");

    // Space is freed; the next day's run copies everything: the stop ended with its run.
    w.os.files.SetFreeSpace('C', 1 << 20);
    // a.txt changes on Tuesday, so the next day's run must copy it again.
    w.os.files.AddFile("C:\\a.txt", "a, changed", testing::kTuesday);
    w.os.clock.AdvanceSeconds(24 * 3600);
    Tick();
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), "a, changed");
    EXPECT_TRUE(Copied("C:\\Work\\big.txt"));
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
    // Still only the one space message from Monday; Tuesday's run needed none.
    EXPECT_EQ(w.ui.Messages().size(), 1u);
}

TEST_F(RunControlTest, AStepThatBreaksOffIsPassedOverAndTheRunIsNotCalledComplete) {
    StartIn("2");
    bool thrown = false;
    w.ui.OnDoEvents = [&] {
        if (!thrown && Copied("C:\\a.txt")) {
            thrown = true;
            // Thrown from inside event pumping during the first step; the step catches it and the
            // run goes on to the later steps.
            throw std::runtime_error("boom");
        }
    };
    const std::string status = w.form().Label2.Caption();
    // Told as after "Update now": not every file may have been backed up.
    w.ui.ExpectMessage(
        "The backup stopped before it was complete: boom. Some files may not have been backed up.");
    Tick();
    w.ui.OnDoEvents = nullptr;
    ASSERT_TRUE(thrown);
    ASSERT_EQ(w.ui.Messages().size(), 1u);
    // The broken-run report is an OK box with the critical icon.
    EXPECT_EQ(w.ui.Messages()[0].style, platform::kMbOk | platform::kMbIconCritical);
    EXPECT_TRUE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak")) << "the later steps ran";
    EXPECT_EQ(w.services.ReadIniString(kIni, "Last", "Day"), "15");
    EXPECT_EQ(w.Setting("Settings", "Error"), "1");
    // The status panel is not updated by a run that is not complete.
    EXPECT_EQ(w.form().Label2.Caption(), status);
    EXPECT_TRUE(w.form().Command1[2].Enabled());
    EXPECT_FALSE(form5().IsVisible());
    // The run flags and the run scope are all released even after the throw.
    EXPECT_FALSE(w.form().runs().RunInProgress());
}

TEST_F(RunControlTest, ExitDuringTheCountdownEndsTheProgramWithoutARun) {
    StartIn("2");
    bool exited = false;
    w.ui.OnDoEvents = [&] {
        if (exited || !form3().IsVisible()) return;
        exited = true;
        // Exit during the countdown; after the wait, the tick sees the program exiting and returns
        // without a run.
        w.form().Command1[1].PerformClick();
    };
    Tick();
    w.ui.OnDoEvents = nullptr;
    ASSERT_TRUE(exited);
    EXPECT_TRUE(w.form().Ended());
    EXPECT_FALSE(CopiedAny());
    EXPECT_FALSE(form3().IsVisible());
    // The hourglass BeginRun turned on is off again after the exit.
    EXPECT_FALSE(w.ui.Hourglass());
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Exit, the tray's Exit or the end of the session in the middle of a run, after its third
// copy: no further file is copied, nothing more is shown, the list is saved as at any
// exit and the program ends.
TEST(RunStopTest, ExitInTheMiddleOfARunStopsItBeforeItsNextFileAndEndsQuietly) {
    enum class Run { UpdateNow, Scheduled, FolderAdd };
    enum class End { ExitButton, TrayExit, SessionEnd };
    const struct Case {
        const char* what;
        Run run;
        End end;
    } cases[] = {
        {"Update now, Exit", Run::UpdateNow, End::ExitButton},
        {"Update now, the tray's Exit", Run::UpdateNow, End::TrayExit},
        {"Update now, the session ends", Run::UpdateNow, End::SessionEnd},
        {"scheduled run, Exit", Run::Scheduled, End::ExitButton},
        {"the run of a folder add, Exit", Run::FolderAdd, End::ExitButton},
    };
    // One at a time, and with copies on worker threads, where the copies already started
    // when the stop came finish and no other starts.
    for (const int workers : {0, 4})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(workers);
            RunWorld t;
            EngineWorld& w = t.w;
            std::vector<std::string> files;
            // Eight files, C:\Docs\f01.txt to f08.txt, each holding "x".
            for (int i = 1; i <= 8; ++i) {
                files.push_back("C:\\Docs\\f0" + std::to_string(i) + ".txt");
                w.os.files.AddFile(files.back(), "x", kMonday);
            }
            // A watched folder with a file the re-scan would add.
            w.os.files.AddFile("C:\\New\\n.txt", "n", kMonday);
            // The watched folder C:\New holds n.txt, which the re-scan would add; a stop before
            // the re-scan leaves it uncopied.
            w.Put("Folders", "1", "C:\\New");
            // After-run actions that must not follow a stopped run.
            w.Put("Settings", "Shutdown", "1");
            // Daily mode with shutdown on, so a run that went on to its ending would request a
            // shutdown.
            w.Put("Settings", "Option", "0");
            w.Put("Settings", "LastDir", "C:\\Docs");
            // The list file in reverse order: the exit writes it back sorted.
            std::vector<std::string> lines(files.rbegin(), files.rend());
            // For the folder add the list holds only a.txt, so the Docs files come in through the
            // add itself.
            if (c.run == Run::FolderAdd) lines = {"C:\\a.txt"};
            w.Start(lines);
            // Zero workers makes each copy happen one at a time, so the stop lands exactly after
            // the third.
            w.engine().SetCopyWorkers(workers);

            auto copies = [&] {
                int n = 0;
                // Counts how many of the eight Docs files have a mirror; the bool adds as 0 or 1.
                for (const auto& file : files) n += w.os.files.Exists(EngineWorld::Mirror(file));
                return n;
            };
            bool ended = false;
            w.ui.OnDoEvents = [&] {
                // Stops once three mirrors exist, by the case's way of ending.
                if (ended || copies() < 3) return;
                ended = true;
                if (c.end == End::ExitButton) w.form().Command1[1].PerformClick();
                if (c.end == End::TrayExit) w.form().mnuClose.Click();
                if (c.end == End::SessionEnd) w.ui.SimulateSessionEnd();
            };
            switch (c.run) {
                case Run::UpdateNow:
                    w.form().Command1[2].PerformClick();
                    break;
                case Run::Scheduled:
                    t.Tick();
                    break;
                case Run::FolderAdd:
                    w.form().Command6.PerformClick();
                    w.ui.ExpectMessage("Backup all files in C:\\Docs?", kIdYes);
                    w.form().listCommands().picker().Command1[1].PerformClick();
                    break;
            }
            w.ui.OnDoEvents = nullptr;

            ASSERT_TRUE(ended);
            if (workers == 0) {
                EXPECT_EQ(copies(), 3);
            } else {
                // The copies under way when the stop came ended whole or were given up
                // (so one may be missing before a later one that ended): every copy there
                // is whole, and no temporary file is left.
                EXPECT_GE(copies(), 3);
                for (const auto& file : files) {
                    if (!w.os.files.Exists(EngineWorld::Mirror(file))) continue;
                    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(file)), "x") << file;
                }
                const std::string mirrors = EngineWorld::Mirror("C:\\Docs");
                // No file in the Docs mirror folder may keep the temporary-copy marker in its
                // name.
                for (const auto& name : w.os.files.List(mirrors))
                    EXPECT_EQ(name.find(".tolvane-tmp"), std::string::npos) << name;
            }
            EXPECT_TRUE(w.form().Ended());
            // The folder add's own question is the one box; neither "Backup complete" nor any
            // other question appears.
            EXPECT_EQ(w.ui.Messages().size(), c.run == Run::FolderAdd ? 1u : 0u)
                << "no \"Backup complete\", no question";
            EXPECT_FALSE(w.form2().IsVisible()) << "no failure window";
            EXPECT_FALSE(t.form5().IsVisible());
            EXPECT_FALSE(w.ui.Hourglass());
            EXPECT_FALSE(t.ShutDownRequested());
            EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\New\\n.txt")));
            // The list as the rows held it: sorted, the watched folder's file not added.
            std::vector<std::string> saved;
            ASSERT_EQ(ReadListFile(w.os.files, kListFile, &saved), platform::kErrorSuccess);
            std::vector<std::string> expected(files.begin(), files.end());
            if (c.run == Run::FolderAdd) {
                // The files reached were added (the first three one at a time); the rest
                // wait for the next re-scan.
                const std::size_t reached =
                    workers == 0 ? 3 : std::max<std::size_t>(3, saved.size() - 1);
                expected = {"C:\\a.txt"};
                expected.insert(expected.end(), files.begin(), files.begin() + reached);
                EXPECT_LE(copies(), static_cast<int>(reached));
                // The added folder is recorded after C:\New as the second watched folder.
                EXPECT_EQ(w.Setting("Folders", "2"), "C:\\Docs");
            }
            EXPECT_EQ(saved, expected);
            if (c.run == Run::Scheduled) {
                // The slot stays open: the next start backs up again.
                EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/14/2024");
                EXPECT_EQ(w.Setting("Settings", "Error"), "1");
            }
        }
}

// Exit while a long copy is under way on a worker: the copy is given up at once rather
// than waited for, the file's old copy stays as it was, and no temporary file is left.
TEST(RunStopTest, ExitGivesUpALongCopyUnderWay) {
    RunWorld t;
    EngineWorld& w = t.w;
    const std::string big = "C:\\Docs\\big.bin", small = "C:\\Docs\\small.txt";
    w.os.files.AddFile(big, "new content", testing::kTuesday);
    // The mirror already holds an old copy with Monday's time, which the given-up copy must leave
    // untouched.
    w.os.files.AddFile(EngineWorld::Mirror(big), "old", kMonday);
    w.os.files.AddFile(small, "s", kMonday);
    // Long enough to be given up half-way.
    w.os.files.SetReportedSize(big, 64ull << 20);
    w.os.files.SlowCopiesFrom(big, 30000);
    w.Put("Settings", "Option", "0");
    // Two workers let small.txt finish while big.bin is still being copied; the exit comes once
    // small.txt's mirror exists.
    w.copyWorkers = 2;
    w.Start({big, small});
    bool exited = false;
    w.ui.OnDoEvents = [&] {
        if (exited || !w.os.files.Exists(EngineWorld::Mirror(small))) return;
        exited = true;
        w.form().Command1[1].PerformClick();
    };
    // Measured on the real steady clock, as the give-up must not wait for the slowed copy in real
    // time.
    const auto start = std::chrono::steady_clock::now();
    w.form().Command1[2].PerformClick();
    const auto took = std::chrono::steady_clock::now() - start;
    w.ui.OnDoEvents = nullptr;

    ASSERT_TRUE(exited);
    EXPECT_LT(took, std::chrono::seconds(1)) << "not the 30 seconds the copy would take";
    EXPECT_TRUE(w.form().Ended());
    EXPECT_TRUE(w.ui.Messages().empty());
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(big)), "old");
    // The mirror's last-write time is still Monday's.
    EXPECT_EQ(w.os.files.LastWrite(EngineWorld::Mirror(big)).ticks, kMonday.ticks);
    for (const auto& name : w.os.files.List(EngineWorld::Mirror("C:\\Docs")))
        EXPECT_EQ(name.find(".tolvane-tmp"), std::string::npos) << name;
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Monday's program is left running; on Tuesday at 10:00 a file is added and the mode
// set to every 3 hours: the next run is at 13:00, counted from the add's LastTime on
// Tuesday, not from Monday's LastDay.
TEST(EveryNHoursDayTest, TheNextRunCountsFromTheDayLastTimeWasWrittenOn) {
    RunWorld t;
    EngineWorld& w = t.w;
    // An empty LastDay marks the first start; starting on Monday 9:00 writes 1/15/2024.
    w.Put("Settings", "LastDay", "");  // the first start
    w.os.files.AddFile("C:\\c.txt", "c", kMonday);
    w.os.clock.Set({2024, 1, 15, 9, 0, 0});
    t.StartIn("3");
    ASSERT_EQ(w.Setting("Settings", "LastDay"), "1/15/2024");

    w.os.clock.Set({2024, 1, 16, 10, 0, 0});
    w.ui.ExpectOpenDialog("C:\\c.txt");
    w.ui.ExpectMessage("Do you want Tolvane to backup the file C:\\c.txt", kIdYes);
    // Adding c.txt on Tuesday at 10:00 writes LastTime as 10:00:00 AM, which the 3-hour interval
    // counts from.
    w.form().Command2.PerformClick();
    ASSERT_EQ(w.Setting("Settings", "LastTime"), "10:00:00 AM");
    w.form().Option1[1].PerformClick();
    w.form().Text1.Type("3");
    // Selecting the second option, typing 3 hours and saving stores Option 1.
    w.form().Command1[0].PerformClick();
    ASSERT_EQ(w.Setting("Settings", "Option"), "1");
    // The count of boxes so far; the ticks below must add none.
    const size_t shown = w.ui.Messages().size();

    for (const auto& [h, m, s, due] : {std::tuple{10, 1, 0, false}, std::tuple{12, 59, 59, false},
                                       std::tuple{13, 0, 0, true}}) {
        SCOPED_TRACE(std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s));
        w.os.clock.Set({2024, 1, 16, h, m, s});
        t.Tick();
        EXPECT_EQ(!w.ui.TopMostCalls().empty(), due) << "the countdown and the run";
    }
    EXPECT_EQ(w.ui.Messages().size(), shown);
}

// "Report" after a declined prompt names the last run that really ran, with that run's
// success line; the schedule's LastDay and LastTime still move with the decline.
TEST(DeclinedPromptReportTest, TheReportTellsOfTheLastRunThatRan) {
    const struct Case {
        const char* what;
        bool runFirst;         // a scheduled run on Monday, one of its files missing
        const char* lastTime;  // an older store's LastTime (LastDay 1/14/2024), or none
        const char* error;     // its Error
        const char* report;    // the report's first lines after the decline on Tuesday
    } cases[] = {
        {"no run yet", false, "", "", "No report available yet."},
        {"a run with a failure before", true, "", "",
         "Last backup was on 1/15/2024 at 9:30:10 AM\r\rNot all files could be backed up. "},
        {"an older store's run", false, "8:00:00 PM", "",
         "Last backup was on 1/14/2024 at 8:00:00 PM\r\rAll files were backed up successfully. "},
        {"an older store's run with failures", false, "8:00:00 PM", "1",
         "Last backup was on 1/14/2024 at 8:00:00 PM\r\rNot all files could be backed up. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunWorld t;
        EngineWorld& w = t.w;
        // LastDay is cleared only in the no-run-yet case, making that start a first start.
        if (!c.runFirst && *c.lastTime == '\0') w.Put("Settings", "LastDay", "");
        w.Put("Settings", "LastTime", c.lastTime);
        w.Put("Settings", "Error", c.error);
        w.os.clock.Set({2024, 1, 15, 9, 30, 0});
        // gone.txt is in the list but not on disk, so a run has one failure.
        w.os.files.AddFile("C:\\Tolvane\\Backup.list", "C:\\a.txt\r\nC:\\b.txt\r\nC:\\gone.txt\r\n");
        w.Put("Settings", "Option", "2");
        // The program is built and started directly so the list file written above is used as it
        // stands.
        w.program = std::make_unique<TolvaneProgram>(w.os.platform(), w.ui, w.services,
                                                     testing::kFolder);
        w.engine().SetCopyWorkers(0);  // see EngineWorld::Start
        ASSERT_TRUE(w.program->Start(""));
        if (c.runFirst) {
            t.Tick();
            // Monday's run ended with the failure window for gone.txt; closing it returns to the
            // main window.
            ASSERT_TRUE(w.form2().IsVisible()) << "C:\\gone.txt is not there";
            w.form2().Command1.PerformClick();
        }

        w.Put("Settings", "Prompt", "1");
        // The prompt is turned on both in the store and in the main window's box.
        w.form().Check1.SetValue(1);
        w.os.clock.Set({2024, 1, 16, 9, 0, 0});
        w.ui.ExpectMessage(kPrompt, kIdNo);
        w.ui.ExpectMessage(kDeclined);
        t.Tick();
        // The decline still moves LastDay and LastTime to Tuesday 9:00.
        EXPECT_EQ(w.Setting("Settings", "LastDay"), "1/16/2024");
        EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:00:00 AM");

        // The report box is answered No, whatever its text.
        w.ui.ExpectAnyMessage(kIdNo);
        w.form().Command4[2].PerformClick();
        ASSERT_NE(w.ui.LastMessage(), nullptr);
        // Only the report's opening is compared: its date, time and success line.
        EXPECT_EQ(w.ui.LastMessage()->text.substr(0, std::string(c.report).size()), c.report);
    }
}


// Nobody is there to say whether most copies may be replaced at once: a scheduled run
// replaces none, copies the new files, and tells the tray, the log and the run record;
// the user's "Update now" then asks, and Yes replaces them.
TEST(ScheduledMassChange, ReplacesNothingTellsTheTrayLogAndRecordAndWaitsForUpdateNow) {
    EngineWorld w;
    const testing::ChangedCopies files(w, 60, 60, 2);
    w.Put("Settings", "Backup", "1");
    w.Put("Settings", "Option", "2");
    w.Put("Settings", "LastDay", "1/14/2024");
    // No countdown wait, and the prompt is off, so the tick runs straight through.
    w.Put("Settings", "Wait", "0");
    w.Start(files.lines);
    ASSERT_TRUE(w.ui.FireTimer(w.form().Timer1));
    // The mass-change question is answered No inside the run, without a box.
    EXPECT_TRUE(w.ui.Messages().empty()) << "nobody is asked";

    EXPECT_EQ(files.Replaced(w), 0);
    EXPECT_EQ(files.FreshCopied(w), 2);
    std::vector<std::string> balloons;
    for (const auto& call : w.ui.NotifyCalls())
        if (call.data.uFlags & tray::kNifInfo) balloons.push_back(call.data.szInfo);
    EXPECT_EQ(balloons, std::vector<std::string>{
                            "Most files changed at once, so their backup copies were not "
                            "replaced. The backup waits for you to choose Update now."});
    EXPECT_EQ(w.form().TrayHealth().state, TrayState::Attention);
    EXPECT_EQ(w.form().TrayHealth().Tip(), "Tolvane\nBackup waits: most files changed at once");
    const std::string log = w.os.files.Content("C:\\Tolvane\\Tolvane.log");
    // The log's figures: 62 files checked, 2 new ones copied, and the 60 changed ones not
    // replaced.
    EXPECT_NE(log.find(", scheduled: 62 files checked, 2 copied, 10 bytes copied, 60 not backed "
                       "up\r\n  Most files changed at once (60 of 60 backed-up files): no backup "
                       "copy was replaced; the backup waits for Update now\r\n"),
              std::string::npos)
        << log;
    // The run record keeps the count of copies not replaced and marks the run with an error.
    EXPECT_EQ(w.Setting("Settings", "RunNotReplaced"), "60");
    EXPECT_EQ(w.Setting("Settings", "RunError"), "1");
    EXPECT_TRUE(w.form2().IsVisible()) << "the files not replaced are listed";
    EXPECT_EQ(w.Failures().at(0), "Not replaced, most files changed at once :");

    // After closing the failure window, "Update now" asks about the 60 changed files; Yes replaces
    // them all.
    w.form2().Command1.PerformClick();
    w.ui.ExpectMessage(std::to_string(60) + " of 62 backed-up files have changed since the last "
                           "backup. This can happen when files are encrypted or damaged all at "
                           "once.\n\nReplace their backup copies now? The current copies will be "
                           "kept as previous versions.",
                       kIdYes);
    w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();
    // Every scripted box was shown, in order.
    EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
    EXPECT_EQ(files.Replaced(w), 60);
    EXPECT_EQ(w.Setting("Settings", "RunNotReplaced"), "");
    // With nothing left waiting, the tray is no longer in its attention state.
    EXPECT_NE(w.form().TrayHealth().state, TrayState::Attention);
}

}  // namespace
}  // namespace tolvane
