/*
 * Drives the shutdown program's window through a headless toolkit on a fake machine whose clock
 * stands at 4 PM on 12/24/2003 unless a test moves it. The fixture keeps one machine, builds the
 * form through Start and fires its timer through Tick, which reports an ended session by catching
 * ProcessExited. Table cases build a Machine each, so files, registry values and messages do not
 * pass from one case to the next. Registry values are read back under the name "Shutdown" in Run
 * and RunOnce, and TearDown checks that no registry key is left open.
 */
#include "shutdown/form1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/fakes/fake_os.h"
#include "tray/taskbar.h"
#include "ui/headless/headless_toolkit.h"

namespace shutdown {
namespace {

using platform::DateTime;
using platform::kHKeyLocalMachine;

const char kFolder[] = "C:\\Tools";
// The Run and RunOnce values hold the program's quoted path, with a schedule appended when it is
// to resume.
const char kProgram[] = "\"C:\\Tools\\Shutdown.exe\"";
// Stands for an absent value, so that a missing value and an empty one compare differently.
const char kNone[] = "<none>";

// The value "Shutdown" of a key, or kNone when there is none.
std::string ValueOf(const fakes::FakeOs& machine, const char* key) {
    // Presence is checked first, so an absent value is reported as kNone rather than as whatever
    // GetString returns.
    if (!machine.registry.ValuePresent(kHKeyLocalMachine, key, "Shutdown")) return kNone;
    return machine.registry.GetString(kHKeyLocalMachine, key, "Shutdown");
}
std::string Or(const char* text) { return text ? text : kNone; }

// The keys the program writes its values into; it never creates them itself.
void CreateRunKeys(fakes::FakeOs& machine) {
    for (const char* key : {kRunKey, kRunOnceKey}) {
        // Each key is closed again at once, so that only keys the program opens count toward the
        // open-key check.
        platform::RegKey k = 0;
        machine.registry.CreateKey(kHKeyLocalMachine, key, &k);
        machine.registry.CloseKey(k);
    }
}

// A machine of its own for one case of a table: the Run keys there, 4 PM on 12/24/2003.
struct Machine {
    Machine() {
        CreateRunKeys(os);
        os.clock.Set(DateTime{2003, 12, 24, 16, 0, 0});
    }
    // Declared first, so it is built before, and destroyed after, the toolkit and services made
    // from its platform.
    fakes::FakeOs os;
    ui::headless::HeadlessToolkit kit{os.platform()};
    winservices::Services svc{os.platform(), kit, winservices::Program::Shutdown};
};

class ShutdownProgramTest : public ::testing::Test {
protected:
    ShutdownProgramTest() {
        // The module file name supplies the program path that appears in kProgram.
        os.system.SetModuleFileName("C:\\Tools\\Shutdown.exe");
        os.files.AddFile("C:\\Tools\\Shutdown.exe", "MZ");
        CreateRunKeys(os);
        // An hour before the 5 PM that most schedules here use.
        Now(16, 0, 0);
    }
    void TearDown() override { EXPECT_EQ(os.registry.OpenKeyCount(), 0); }

    void Now(int h, int m, int s, int day = 24) { os.clock.Set(DateTime{2003, 12, day, h, m, s}); }
    void File(const std::string& name, const std::string& bytes,
              std::uint32_t attributes = platform::kAttrArchive) {
        // Archive by default; a hidden attribute keeps the file out of the program's search by
        // name.
        os.files.AddFile(std::string(kFolder) + "\\" + name, bytes, {}, attributes);
    }
    bool Has(const std::string& name) const {
        return os.files.Exists(std::string(kFolder) + "\\" + name);
    }
    bool Start(const std::string& commandLine) {
        // Each call builds a new form, and the one before it is destroyed when it is replaced.
        form = std::make_unique<Form1>(ui, services, kFolder);
        return form->Start(commandLine);
    }
    std::string Value(const char* key) const {
        return os.registry.GetString(kHKeyLocalMachine, key, "Shutdown");
    }
    bool ValueSet(const char* key) const {
        return os.registry.ValuePresent(kHKeyLocalMachine, key, "Shutdown");
    }
    std::string Tip() const {
        // Takes the latest call whose flags are exactly the tip flag, so the tip shown now; empty
        // when none was set.
        for (auto it = ui.NotifyCalls().rbegin(); it != ui.NotifyCalls().rend(); ++it)
            if (it->data.uFlags == tray::kNifTip) return it->data.szTip;
        return "";
    }
    bool IconUp() const {
        // Adds and deletes are replayed in order, so an icon that was removed and later added
        // again reads as up.
        bool up = false;
        for (const auto& call : ui.NotifyCalls()) {
            if (call.message == ui::Toolkit::kNimAdd) up = true;
            if (call.message == ui::Toolkit::kNimDelete) up = false;
        }
        return up;
    }
    // One tick of the three-second timer; true when it ended the Windows session.
    bool Tick() {
        // The process exit raised as the session ends unwinds out of the timer handler, which is
        // how a tick tells that the program acted.
        try {
            EXPECT_TRUE(ui.FireTimer(form->Timer1)) << "the timer is not running";
        } catch (const fakes::ProcessExited&) {
            return true;
        }
        return false;
    }
    bool Logged(const std::string& call) const {
        const auto& log = os.system.CallLog();
        return std::find(log.begin(), log.end(), call) != log.end();
    }

    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Shutdown};
    std::unique_ptr<Form1> form;
};

TEST_F(ShutdownProgramTest, ScheduleSourcesInTheirOrder) {
    struct Case {
        const char* name;
        const char *dat, *txt;  // null: no such file
        const char* commandLine;
        const char* tip;
        const char* run;      // the Run value afterwards; null: none
        const char* runOnce;  // the RunOnce value afterwards; null: none
    };
    // Shutdown.dat beats Shutdown.txt, and either file beats the command line, whose date then
    // goes unused: a file's time applies to the day the program starts. Only the files register
    // the program, Shutdown.dat in Run and Shutdown.txt in RunOnce.
    const Case cases[] = {
        {"Shutdown.dat: every day, started with Windows", "5:00 PM\r\n", nullptr, "",
         "Shut down at 5:00:00 PM on 12/24/2003", kProgram, nullptr},
        {"Shutdown.txt: the next start of Windows", nullptr, "17:30\r\n", "",
         "Shut down at 5:30:00 PM on 12/24/2003", nullptr, kProgram},
        {"Shutdown.dat before Shutdown.txt", "5:00 PM\r\n", "6:00 PM\r\n", "",
         "Shut down at 5:00:00 PM on 12/24/2003", kProgram, nullptr},
        {"a file before the command line", nullptr, "6:00 PM", "12/31/2003,10:30 PM",
         "Shut down at 6:00:00 PM on 12/24/2003", nullptr, kProgram},
        {"the command line", nullptr, nullptr, "12/31/2003,10:30 PM",
         "Shut down at 10:30:00 PM on 12/31/2003", nullptr, nullptr},
        // Taken as it stands, and shown: the program waits, and never acts on it.
        {"a command line whose day has passed", nullptr, nullptr, "12/23/2003,10:30 PM",
         "Shut down at 10:30:00 PM on 12/23/2003", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        // Binds this case's machine, toolkit and services in the order Machine declares them.
        auto& [machine, kit, svc] = m;
        if (c.dat) machine.files.AddFile("C:\\Tools\\Shutdown.dat", c.dat);
        if (c.txt) machine.files.AddFile("C:\\Tools\\Shutdown.txt", c.txt);
        Form1 f(kit, svc, kFolder);
        ASSERT_TRUE(f.Start(c.commandLine));
        EXPECT_TRUE(f.Timer1.Enabled());
        EXPECT_EQ(f.Timer1.Interval(), 3000);
        EXPECT_FALSE(f.IsVisible());
        ASSERT_GE(kit.NotifyCalls().size(), 2u);
        EXPECT_EQ(kit.NotifyCalls()[0].message, ui::Toolkit::kNimAdd);
        EXPECT_EQ(kit.NotifyCalls()[0].data.hIcon, kit.IconHandle("SHUTDOWN"));
        EXPECT_EQ(std::string(kit.NotifyCalls()[1].data.szTip), c.tip);
        EXPECT_EQ(ValueOf(machine, kRunKey), Or(c.run));
        EXPECT_EQ(ValueOf(machine, kRunOnceKey), Or(c.runOnce));
        // Start read these from the machine before it loaded the form.
        EXPECT_EQ(svc.WinPlatform, 2);
        EXPECT_EQ(svc.WindowsDir, "C:\\Windows");
        EXPECT_TRUE(kit.Messages().empty());
    }
}

TEST_F(ShutdownProgramTest, BadSchedulesAreRefusedWithoutTouchingTheRegistry) {
    struct Case {
        const char* name;
        const char *dat, *txt;
        const char* commandLine;
        bool message;  // "The Time or Date is not valid."; otherwise a silent end
    };
    // An empty file, and one whose first line is blank, have no first line holding a time. The
    // command line is split at its first comma, so "10:30 PM,x" is taken as the time and does not
    // read.
    const Case cases[] = {
        {"an empty Shutdown.dat", "", nullptr, "", true},
        {"a Shutdown.dat without a time on its first line", "\r\n5:00 PM\r\n", nullptr, "", true},
        {"a Shutdown.dat holding a date", "12/24/2003\r\n", nullptr, "", true},
        {"a Shutdown.txt that does not read", nullptr, "five o'clock", "", true},
        {"a command line split at its first comma", nullptr, nullptr, "12/24/2003,10:30 PM,x",
         true},
        {"a command line without a comma", nullptr, nullptr, "12/24/2003", true},
        {"a command line in the wrong order", nullptr, nullptr, "10:30 PM,12/24/2003", true},
        {"no schedule at all", nullptr, nullptr, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        auto& [machine, kit, svc] = m;
        if (c.dat) machine.files.AddFile("C:\\Tools\\Shutdown.dat", c.dat);
        if (c.txt) machine.files.AddFile("C:\\Tools\\Shutdown.txt", c.txt);
        if (c.message) kit.ExpectMessage(kInvalidSchedule);
        Form1 f(kit, svc, kFolder);
        // The time is read before any value is written, so every refusal leaves Run and RunOnce
        // without a value and puts up no icon.
        EXPECT_FALSE(f.Start(c.commandLine));
        ASSERT_EQ(kit.Messages().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(kit.Messages()[0].title, "Shutdown");
            EXPECT_EQ(kit.Messages()[0].style, platform::kMbOk);
        }
        EXPECT_TRUE(kit.NotifyCalls().empty());
        EXPECT_FALSE(f.Timer1.Enabled());
        EXPECT_FALSE(machine.registry.ValuePresent(kHKeyLocalMachine, kRunKey, "Shutdown"));
        EXPECT_FALSE(machine.registry.ValuePresent(kHKeyLocalMachine, kRunOnceKey, "Shutdown"));
    }
}

TEST_F(ShutdownProgramTest, ASecondInstanceEndsSilently) {
    File("Shutdown.dat", "5:00 PM\r\n");
    // The instance is claimed before any file is read, so the Shutdown.dat here registers nothing.
    os.system.SetOtherInstanceRunning(true);
    EXPECT_FALSE(Start(""));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.NotifyCalls().empty());
    EXPECT_FALSE(ValueSet(kRunKey));
}

TEST_F(ShutdownProgramTest, AWindowThatCannotBeHookedCloses) {
    // The window procedure cannot be read, so the tray icon is not installed and Start unloads the
    // form.
    ui.failGetWindowProc = true;
    ui.ExpectMessage("Error initializing program.");
    EXPECT_FALSE(Start("12/31/2003,10:30 PM"));
    EXPECT_EQ(ui.Messages().at(0).title, "Shutdown");
    EXPECT_FALSE(IconUp());
    EXPECT_TRUE(form->Ended());
    EXPECT_TRUE(ui.QuitCalled());
    // The closing steps ran: the schedule comes back at the next start of Windows.
    EXPECT_EQ(Value(kRunOnceKey), std::string(kProgram) + " 12/31/2003,10:30:00 PM");
}

TEST_F(ShutdownProgramTest, CountsDownOnTheDayAtTheTimeThenPowersOff) {
    File("Shutdown.dat", "5:00 PM\r\n");
    Now(16, 59, 55);
    ASSERT_TRUE(Start(""));
    // Before the time, the check only resets the countdown flag and looks for Close.dat and the
    // drop file.
    EXPECT_FALSE(Tick());  // 4:59:55 PM: not yet
    EXPECT_FALSE(form->IsVisible());

    std::vector<int> seen;
    // Records each new bar value seen as events run, one entry per change.
    ui.OnDoEvents = [&] {
        if (seen.empty() || seen.back() != form->ProgressBar1.Value())
            seen.push_back(form->ProgressBar1.Value());
    };
    Now(17, 0, 1);
    // At 5:00:01 PM on the scheduled day, the check counts down and the power-off ends the
    // process, so the tick returns true.
    EXPECT_TRUE(Tick());
    EXPECT_TRUE(form->CountdownStarted);
    // The bar counted every second once, to 15.
    EXPECT_EQ(form->ProgressBar1.Max, 15);
    EXPECT_EQ(form->ProgressBar1.Value(), 15);
    std::vector<int> expected;
    for (int k = 0; k < 15; ++k) expected.push_back(k);
    // Events run before each update, so they see 0 to 14; the bar reaches 15 after the last round
    // of events, and the loop ends without another.
    EXPECT_EQ(seen, expected);
    // The window came up on top, and went before the session ended.
    const platform::Handle window = form->Handle();
    EXPECT_EQ(ui.TopMostCalls(),
              (std::vector<std::pair<platform::Handle, bool>>{{window, true}, {window, false}}));
    EXPECT_FALSE(form->IsVisible());
    EXPECT_FALSE(IconUp());
    EXPECT_NE(ui.CurrentWindowProc(window), 0u);
    const auto& log = ui.Log();
    EXPECT_LT(std::find(log.begin(), log.end(), "ShellNotifyIcon 2"),
              std::find(log.begin(), log.end(), "RestoreWindowProc"));
    // NT: the privilege first, then power off, and the program ends at once.
    EXPECT_TRUE(Logged("AdjustTokenPrivileges(0,SeShutdownPrivilege,2,16)"));
    EXPECT_EQ(os.system.SessionEndFlags(), platform::kEwxPowerOff);
    EXPECT_TRUE(Logged("ExitWindowsEx(8,0)"));
    EXPECT_EQ(os.system.CallLog().back(), "ExitProcess(0)");
    EXPECT_FALSE(ValueSet(kRunOnceKey));  // the closing steps did not run
    // About 15 seconds of elapsed time.
    EXPECT_GE(os.clock.TickCount(), 1000000u + 15000u);
}

TEST_F(ShutdownProgramTest, Windows98ShutsDownWithoutPrivileges) {
    os.system.SetVersion(fakes::FakeSystem::Windows98());
    File("Shutdown.txt", "5:00 PM");
    Now(18, 0, 0);  // started after the time: the first tick counts down
    ASSERT_TRUE(Start(""));
    EXPECT_TRUE(Tick());
    // Platform 1 takes the shutdown path, which asks for no privilege, so no process token is
    // opened.
    EXPECT_TRUE(Logged("ExitWindowsEx(1,1)"));
    EXPECT_FALSE(Logged("OpenProcessToken(0x28)"));
    EXPECT_EQ(os.system.SessionEndFlags(), platform::kEwxShutdown);
}

TEST_F(ShutdownProgramTest, EveryWayOfStoppingTheCountdownKeepsTheSessionAlive) {
    struct Case {
        const char* name;
        std::function<void(Form1&, ui::headless::HeadlessToolkit&)> stop;
        bool cancelled;
    };
    // Each stop comes from inside the countdown's event loop once 5 seconds have passed. The
    // countdown sees the closed window and returns, so the timer handler returns normally.
    const Case cases[] = {
        {"Cancel", [](Form1& f, ui::headless::HeadlessToolkit&) { f.Command1.PerformClick(); },
         true},
        {"Close from the tray menu",
         [](Form1& f, ui::headless::HeadlessToolkit& kit) {
             // The choice is scripted first; the right-button release then opens the popup, which
             // picks Close.
             kit.ChoosePopupEntry("mnuClose");
             kit.SendMessage(f.Handle(), tray::TrayCallbackMessage, 0, tray::kWmRButtonUp);
         },
         false},
        {"the close box",
         [](Form1& f, ui::headless::HeadlessToolkit&) { f.Unload(ui::UnloadMode::ControlMenu); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        auto& [machine, kit, svc] = m;
        machine.files.AddFile("C:\\Tools\\Shutdown.dat", "5:00 PM\r\n");
        // The clock stands at the scheduled 5 PM, so the first tick starts the countdown.
        machine.clock.Set(DateTime{2003, 12, 24, 17, 0, 0});
        Form1 f(kit, svc, kFolder);
        ASSERT_TRUE(f.Start(""));
        const std::uint64_t start = machine.clock.TickCount();
        kit.OnDoEvents = [&] {
            // The Ended check keeps a later round of events from stopping the form a second time.
            if (machine.clock.TickCount() - start >= 5000 && !f.Ended()) c.stop(f, kit);
        };
        ASSERT_TRUE(kit.FireTimer(f.Timer1));  // returns: the session goes on
        EXPECT_FALSE(machine.system.SessionEndRequested());
        EXPECT_TRUE(f.Ended());
        EXPECT_TRUE(f.ClosedByUser);
        EXPECT_EQ(f.CountdownCancelled, c.cancelled);
        EXPECT_TRUE(kit.QuitCalled());
        EXPECT_FALSE(f.Timer1.Enabled());
        // The stop came within a second of the 5-second mark, well before the 15 seconds ran out.
        EXPECT_LT(machine.clock.TickCount() - start, 6000u);
        // Nothing written at closing; the Run value of the start stays.
        EXPECT_FALSE(machine.registry.ValuePresent(kHKeyLocalMachine, kRunOnceKey, "Shutdown"));
        EXPECT_EQ(machine.registry.GetString(kHKeyLocalMachine, kRunKey, "Shutdown"), kProgram);
    }
}

TEST_F(ShutdownProgramTest, ATickDuringTheCountdownDoesNothing) {
    File("Shutdown.dat", "5:00 PM\r\n");
    Now(17, 0, 0);
    ASSERT_TRUE(Start(""));
    int ticks = 0;
    ui.OnDoEvents = [&] {
        // Every hundredth round of events runs a check by hand. With CountdownStarted set and the
        // time reached, the check returns at once, so the countdown is not started again.
        if (++ticks % 100 == 0) form->Check();  // the timer keeps ticking meanwhile
    };
    EXPECT_TRUE(Tick());
    EXPECT_GT(ticks, 100);
    // A single power-off call shows that no nested countdown ran.
    EXPECT_EQ(
        std::count(os.system.CallLog().begin(), os.system.CallLog().end(), "ExitWindowsEx(8,0)"),
        1);
}

TEST_F(ShutdownProgramTest, CloseDatClosesAndTheScheduleResumesAtTheNextStart) {
    struct Case {
        const char* name;
        const char *dat, *txt, *commandLine;
        const char* runOnce;  // null: no RunOnce value
    };
    // Close.dat is found at a 4 PM check, before every schedule's time. Closing steps the user did
    // not start write a resume command, with seconds in the time, to RunOnce. They skip it when
    // Shutdown.dat is there to start the program through Run.
    const Case cases[] = {
        {"a command-line schedule", nullptr, nullptr, "12/31/2003,10:30 PM",
         "\"C:\\Tools\\Shutdown.exe\" 12/31/2003,10:30:00 PM"},
        {"a Shutdown.txt schedule", nullptr, "5:00 PM", "",
         "\"C:\\Tools\\Shutdown.exe\" 12/24/2003,5:00:00 PM"},
        {"a Shutdown.dat schedule comes back through Run", "5:00 PM", nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        auto& [machine, kit, svc] = m;
        if (c.dat) machine.files.AddFile("C:\\Tools\\Shutdown.dat", c.dat);
        if (c.txt) machine.files.AddFile("C:\\Tools\\Shutdown.txt", c.txt);
        Form1 f(kit, svc, kFolder);
        ASSERT_TRUE(f.Start(c.commandLine));
        machine.registry.PutString(kHKeyLocalMachine, kRunOnceKey, "Other", "x");
        // Written at start by Shutdown.txt; Windows takes RunOnce values as it runs them.
        if (c.txt) {
            // Removes the value the start wrote, so the value checked afterwards can only come
            // from the closing steps.
            platform::RegKey once = 0;
            machine.registry.OpenKey(kHKeyLocalMachine, kRunOnceKey, platform::kKeyAllButDelete,
                                     &once);
            machine.registry.DeleteValue(once, "Shutdown");
            machine.registry.CloseKey(once);
        }
        machine.files.AddFile("C:\\Tools\\Close.dat", "");
        // The tick returns normally: finding Close.dat unloads the form without ending the
        // session.
        EXPECT_TRUE(kit.FireTimer(f.Timer1));
        EXPECT_TRUE(f.Ended());
        EXPECT_FALSE(f.ClosedByUser);
        EXPECT_FALSE(machine.files.Exists("C:\\Tools\\Close.dat"));
        EXPECT_TRUE(kit.QuitCalled());
        EXPECT_EQ(ValueOf(machine, kRunOnceKey), Or(c.runOnce));
        EXPECT_FALSE(machine.system.SessionEndRequested());
    }
}

TEST_F(ShutdownProgramTest, CloseDatCountsOnlyBeforeTheTimeAndOnlyWhenVisible) {
    File("Shutdown.dat", "5:00 PM\r\n");
    Now(16, 0, 0);
    ASSERT_TRUE(Start(""));
    File("Close.dat", "", platform::kAttrHidden);  // a search does not see it
    EXPECT_FALSE(Tick());
    EXPECT_FALSE(form->Ended());
    os.files.SetAttributes("C:\\Tools\\Close.dat", platform::kAttrArchive);
    // After the time on another day: neither counts down nor looks at Close.dat.
    Now(18, 0, 0, 25);
    // The schedule's day stays 12/24, so there is no countdown, and at or after the time of day
    // the check returns before any file search.
    EXPECT_FALSE(Tick());
    EXPECT_FALSE(form->Ended());
    EXPECT_TRUE(Has("Close.dat"));
    // 9 AM is before the time, so the now visible Close.dat is found and the form closes.
    Now(9, 0, 0, 26);
    EXPECT_FALSE(Tick());
    EXPECT_TRUE(form->Ended());
}

TEST_F(ShutdownProgramTest, ANewScheduleFromTheRootOfDriveC) {
    ASSERT_TRUE(Start("12/31/2003,10:30 PM"));
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        const char* tip;  // afterwards
    };
    const Case cases[] = {
        {"time, comma, date", "10:00 PM,12/24/2003\r\n", true,
         "Shut down at 10:00:00 PM on 12/24/2003"},
        {"quoted, on two lines", "\"9:00 PM\"\r\n\"12/25/2003\"\r\n", true,
         "Shut down at 9:00:00 PM on 12/25/2003"},
        {"one field only", "8:00 PM\r\n", false, "Shut down at 9:00:00 PM on 12/25/2003"},
        {"the command line's order", "12/26/2003,8:00 PM", false,
         "Shut down at 9:00:00 PM on 12/25/2003"},
        // Taken as it stands, and shown: the program never acts on it.
        {"a date that has passed", "8:00 PM,12/1/2003", true,
         "Shut down at 8:00:00 PM on 12/1/2003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        os.files.AddFile("C:\\Shutdown.dat", c.bytes);
        if (!c.taken) ui.ExpectMessage(kInvalidSchedule);
        EXPECT_FALSE(Tick());
        EXPECT_FALSE(os.files.Exists("C:\\Shutdown.dat"));
        EXPECT_EQ(Tip(), c.tip);
        EXPECT_FALSE(form->Ended());
    }
    // A file another program still holds open is read at a later check.
    os.files.AddFile("C:\\Shutdown.dat", "7:00 PM,12/24/2003");
    // A locked file cannot be read, so it is left in place for the next check.
    os.files.Lock("C:\\Shutdown.dat");
    EXPECT_FALSE(Tick());
    EXPECT_TRUE(os.files.Exists("C:\\Shutdown.dat"));
    os.files.Unlock("C:\\Shutdown.dat");
    EXPECT_FALSE(Tick());
    EXPECT_EQ(Tip(), "Shut down at 7:00:00 PM on 12/24/2003");
    // The new time is acted on.
    Now(19, 0, 0);
    EXPECT_TRUE(Tick());
}

TEST_F(ShutdownProgramTest, CloseDatAndADropFileInOneTick) {
    ASSERT_TRUE(Start("12/31/2003,10:30 PM"));
    File("Close.dat", "");
    os.files.AddFile("C:\\Shutdown.dat", "10:00 PM,12/24/2003");
    // Close.dat is handled first: the form closes and writes RunOnce from the schedule it had. The
    // drop file is then still read and deleted, but its schedule changes nothing written, and no
    // message follows.
    EXPECT_FALSE(Tick());
    EXPECT_TRUE(form->Ended());
    EXPECT_FALSE(os.files.Exists("C:\\Shutdown.dat"));
    // The program closed with the schedule it had.
    EXPECT_EQ(Value(kRunOnceKey), std::string(kProgram) + " 12/31/2003,10:30:00 PM");
}

TEST_F(ShutdownProgramTest, TheEndOfTheSessionWritesRunOnceUnlessShutdownDatIsThere) {
    File("Shutdown.txt", "5:00 PM");
    ASSERT_TRUE(Start(""));
    // The session end runs the closing steps although the user closed nothing, so the Shutdown.txt
    // schedule is kept for the next start.
    ui.SimulateSessionEnd();
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(Value(kRunOnceKey), std::string(kProgram) + " 12/24/2003,5:00:00 PM");
    EXPECT_FALSE(IconUp());

    Machine m;
    auto& [machine, kit, svc] = m;
    machine.files.AddFile("C:\\Tools\\Shutdown.dat", "5:00 PM");
    Form1 f(kit, svc, kFolder);
    ASSERT_TRUE(f.Start(""));
    kit.SimulateSessionEnd();
    EXPECT_TRUE(f.Ended());
    // With Shutdown.dat in the folder, Run already starts the program, so no RunOnce value is
    // written.
    EXPECT_FALSE(machine.registry.ValuePresent(kHKeyLocalMachine, kRunOnceKey, "Shutdown"));
}

TEST_F(ShutdownProgramTest, TrayMenuOpensOnADoubleOrRightClickOnly) {
    File("Shutdown.dat", "5:00 PM\r\n");
    ASSERT_TRUE(Start(""));
    const platform::Handle window = form->Handle();
    ui.SendMessage(window, tray::TrayCallbackMessage, 0, tray::kWmLButtonUp);
    EXPECT_TRUE(ui.Popups().empty());
    ui.SendMessage(window, tray::TrayCallbackMessage, 0, tray::kWmLButtonDblClk);
    ASSERT_EQ(ui.Popups().size(), 1u);
    EXPECT_EQ(ui.Popups()[0].menu, "mnuPopup");
    EXPECT_EQ(ui.Popups()[0].defaultItem, "mnuClose");
    EXPECT_EQ(form->mnuClose.Caption(), "Close");
    // The scripted choice is taken by the popup that the right-button release opens.
    ui.ChoosePopupEntry("mnuClose");
    ui.SendMessage(window, tray::TrayCallbackMessage, 0, tray::kWmRButtonUp);
    EXPECT_TRUE(form->Ended());
    EXPECT_TRUE(form->ClosedByUser);
    EXPECT_FALSE(form->CountdownCancelled);
    EXPECT_FALSE(IconUp());
}

TEST_F(ShutdownProgramTest, TheWindowAsItCountsDown) {
    File("Shutdown.dat", "5:00 PM\r\n");
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(form->Caption, "Shutting down your computer in 15 seconds");
    EXPECT_FALSE(form->MinButton);
    EXPECT_FALSE(form->MaxButton);
    EXPECT_FALSE(form->ShowInTaskbar);
    EXPECT_TRUE(form->CenterOnScreen);
    EXPECT_EQ(form->Command1.Caption(), "Cancel");
    // The bar across the top, the button centred below it.
    const auto& bar = form->ProgressBar1;
    const auto& button = form->Command1;
    EXPECT_LT(bar.Top() + bar.Height(), button.Top());
    // Both centres come to 2535 twips: 120 + 4830 / 2 for the bar, and 1928 + 1215 / 2 in integers
    // for the button.
    EXPECT_NEAR(button.Left() + button.Width() / 2, bar.Left() + bar.Width() / 2, 30);
}

}  // namespace
}  // namespace shutdown
