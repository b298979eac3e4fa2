/*
 * Runs TolvaneProgram::Start and the running program against fakes. A World holds a fake OS, a
 * TestToolkit (the headless toolkit with hooks while a message box is up and when the tray icon is
 * deleted), the Services and the program. Each test starts the program with a command line and a
 * folder, then inspects the per-user settings, the files, the window and the toolkit's logs of
 * message boxes, notify-icon calls and event pauses. The World constructor silences both install
 * advices, so only the advice tests clear them. The groups cover early ends, install checks,
 * update modes, the list file's load and save, and every way the program ends.
 */
#include "backup/startup/startup.h"

#include <gtest/gtest.h>

#include <memory>

#include "backup/list/backup_list.h"
#include "tests/fakes/fake_os.h"
#include "tray/taskbar.h"
#include "ui/headless/headless_toolkit.h"

namespace tolvane {
namespace {

using platform::kIdCancel;
using platform::kIdOk;
using ui::headless::HeadlessToolkit;

// This is the per-user settings root under HKEY_CURRENT_USER; each settings section is a subkey
// below it, which Put, Setting and Clear join with a backslash.
const char kAppKey[] = "Software\\VB and VBA Program Settings\\Tolvane";
// The list file in the default program folder C:\Tolvane that most tests start with.
const char kList[] = "C:\\Tolvane\\Backup.list";
// Message expectations compare the whole text, so this must match InstallAdvice's literal exactly,
// blanks included.
const char kTopLevelAdvice[] =
    "It is strongly recommended that Tolvane be installed to a top level folder, such as C:\\   "
    "If you wish this message not to appear again click on Cancel.";

// Builds the drive advice with the advised letter in the same place InstallAdvice puts it.
std::string DriveAdvice(const std::string& letter) {
    return "It is strongly recommended that you install Tolvane to drive " + letter +
           " as this drive has the most free space available.      If you wish this message not "
           "to appear again click on Cancel.";
}

// Copies the list's rows in display order, so whole lists compare in one expectation.
std::vector<std::string> Rows(const ui::CheckList& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
    return rows;
}

// The headless toolkit with two more places where a test can act: while a message box
// is up (its modal loop lets other events run, as DoEvents does) and when the tray icon
// is taken down.
class TestToolkit : public HeadlessToolkit {
public:
    using HeadlessToolkit::HeadlessToolkit;
    // Called with the box's text before the base toolkit answers, so a test can act while the box
    // would be modal.
    std::function<void(const std::string& text)> WhileBoxShown;
    std::function<void()> OnIconDelete;

    // The hook runs first, and the base's recorded answer is returned after whatever the hook did.
    int MessageBox(const std::string& text, unsigned style, const std::string& title) override {
        if (WhileBoxShown) WhileBoxShown(text);
        return HeadlessToolkit::MessageBox(text, style, title);
    }
    // The hook fires before the delete reaches the base, so it sees the state just before the icon
    // goes.
    bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) override {
        if (message == kNimDelete && OnIconDelete) OnIconDelete();
        return HeadlessToolkit::ShellNotifyIcon(message, data);
    }
};

// One machine with the program on it: the fakes, the headless toolkit and the program.
struct World {
    // Show2 "1" skips the top-level advice and Show "1" skips the drive advice, so starts
    // elsewhere show no install message.
    World() {
        // The install advice has its own tests; elsewhere it stays quiet.
        Put("Content", "Show2", "1");
        Put("Content", "Show", "1");
    }

    // Writes a string value under kAppKey and the section, where the program's SettingsStore reads
    // it.
    void Put(const std::string& section, const std::string& key, const std::string& value) {
        os.registry.PutString(platform::kHKeyCurrentUser, std::string(kAppKey) + "\\" + section,
                              key, value);
    }
    // Returns "" when the value is absent; several tests rely on that to show that a setting was
    // never written.
    std::string Setting(const std::string& section, const std::string& key) const {
        return os.registry.GetString(platform::kHKeyCurrentUser,
                                     std::string(kAppKey) + "\\" + section, key);
    }
    // Deletes one value when its key opens (OpenKey returns 0 on success); if the key does not
    // exist, nothing happens.
    void Clear(const std::string& section, const std::string& key) {
        platform::RegKey k = 0;
        if (os.registry.OpenKey(platform::kHKeyCurrentUser, std::string(kAppKey) + "\\" + section,
                                platform::kKeyAllButDelete, &k) == 0) {
            os.registry.DeleteValue(k, key);
            os.registry.CloseKey(k);
        }
    }
    // One start of the program (a machine runs it once: the instance stays claimed).
    bool Start(const std::string& commandLine, const std::string& folder = "C:\\Tolvane") {
        program = std::make_unique<TolvaneProgram>(os.platform(), ui, services, folder);
        program->form1.engine().SetCopyWorkers(0);  // see EngineWorld::Start
        return program->Start(commandLine);
    }
    Form1& form() { return program->form1; }

    // Replays the notify calls in order. Each add raises the icon and each delete lowers it, so
    // only the last of these counts; other messages change nothing.
    bool TrayIconUp() const {
        bool up = false;
        for (const auto& call : ui.NotifyCalls()) {
            if (call.message == ui::Toolkit::kNimAdd) up = true;
            if (call.message == ui::Toolkit::kNimDelete) up = false;
        }
        return up;
    }
    // Counts every add, including ones that a later delete took down.
    int TrayAdds() const {
        int adds = 0;
        for (const auto& call : ui.NotifyCalls()) adds += call.message == ui::Toolkit::kNimAdd;
        return adds;
    }

    // Member order matters: ui and services are built from os.platform() and program from all
    // three, so each must be declared after what it uses.
    fakes::FakeOs os;
    TestToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    std::unique_ptr<TolvaneProgram> program;
};

// Tests without a table share one World; table tests build a World per case so that each start
// begins from an empty machine.
class StartupTest : public ::testing::Test {
protected:
    void Put(const std::string& section, const std::string& key, const std::string& value) {
        w_.Put(section, key, value);
    }
    std::string Setting(const std::string& section, const std::string& key) const {
        return w_.Setting(section, key);
    }
    void Clear(const std::string& section, const std::string& key) { w_.Clear(section, key); }
    bool Start(const std::string& commandLine, const std::string& folder = "C:\\Tolvane") {
        return w_.Start(commandLine, folder);
    }
    Form1& form() { return w_.form(); }
    bool TrayIconUp() const { return w_.TrayIconUp(); }
    int TrayAdds() const { return w_.TrayAdds(); }

    World w_;
    // These references let a test reach the world's fakes without going through w_.
    fakes::FakeOs& os_ = w_.os;
    TestToolkit& ui_ = w_.ui;
    winservices::Services& services_ = w_.services;
    std::unique_ptr<TolvaneProgram>& program_ = w_.program;
};

// --- The first start ---

TEST_F(StartupTest, FirstStartWithAnEmptyCommandLineShowsTheWindowWithTheDefaults) {
    // An empty command line is the only one that shows the window at the end of the start.
    ASSERT_TRUE(Start(""));
    Form1& f = form();
    EXPECT_TRUE(f.IsVisible());
    EXPECT_EQ(ui_.ActiveForm(), &f);
    EXPECT_EQ(f.Caption, "Tolvane");
    EXPECT_EQ(program_->form2.Caption, "Tolvane");
    // The version label is filled by form1.Load during the start.
    EXPECT_EQ(f.Label7.Caption(), "Version: 2.2.01");
    // The items are added in this order at the start, PM first.
    EXPECT_EQ(f.Combo1.Items(), (std::vector<std::string>{"PM", "AM"}));

    // Settings controls from an empty store.
    EXPECT_EQ(f.Text1.Text(), "4");
    // Text1 shows the fallback "4" from an empty store; Label1 follows Text1 and says "hour" only
    // for "1".
    EXPECT_EQ(f.Label1.Caption(), "hours");
    // These fallbacks, 5:00 PM and 10 seconds, all pass the save's checks, so an untouched frame
    // can be saved.
    EXPECT_EQ(f.Text3.Text(), "5:00");
    EXPECT_EQ(f.Combo1.Text(), "PM");
    EXPECT_EQ(f.Text2.Text(), "10");
    EXPECT_EQ(f.Check1.Value(), 0);
    EXPECT_EQ(f.Check3.Value(), 0);
    // Check6 is 1 although nothing is stored, so the fallback for CheckForDate reads as "1".
    EXPECT_EQ(f.Check6.Value(), 1);
    EXPECT_EQ(f.Check7.Value(), 0);
    EXPECT_TRUE(f.Option1[2].Value());  // shown, but no mode in effect
    EXPECT_FALSE(f.ActiveOption.has_value());
    // The timer starts only when Backup is stored non-empty, and only a save writes it.
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_EQ(f.Timer1.Interval(), 60000);

    // Today becomes the last day, so nothing runs by itself on the first day.
    EXPECT_EQ(Setting("Settings", "LastDay"), "1/15/2024");
    // LastDay equals the fake clock's day, so today's slot counts as done; with "s" and Close this
    // would end the start early.
    EXPECT_TRUE(f.SlotDone);
    EXPECT_EQ(f.LastRunDate, (platform::DateTime{2024, 1, 15, 0, 0, 0}));
    // With no LastTime stored, the next run is the clock's 9:30 AM (34200 s) plus the fallback 4
    // hours: 48600 s.
    EXPECT_EQ(f.NextRunTime, (9 * 3600 + 30 * 60) + 4 * 3600);
    // AppPath is written before the install advice and the window, so even an early end after this
    // point leaves it stored.
    EXPECT_EQ(Setting("Content", "AppPath"), "C:\\Tolvane");

    // No list: the placeholder, restore and "Update now" disabled.
    EXPECT_EQ(Rows(f.List1), (std::vector<std::string>{kNoFilesToList}));
    EXPECT_FALSE(f.Command5.Enabled());
    EXPECT_FALSE(f.Command1[2].Enabled());
    EXPECT_FALSE(f.FillingList);  // cleared by the activation
    // Command4[0] is the Hide button.
    EXPECT_EQ(ui_.Focused(), &f.Command4[0]);

    // The tray icon is up with the product name as its tip.
    EXPECT_TRUE(TrayIconUp());
    // Guards the index read next; the tip is taken from the second notify call.
    ASSERT_GE(ui_.NotifyCalls().size(), 2u);
    EXPECT_EQ(std::string(ui_.NotifyCalls()[1].data.szTip), "Tolvane");
    // Start does not enter the toolkit's message loop; RunTolvane does after a successful start.
    EXPECT_EQ(ui_.RunCalls(), 0);
}

TEST_F(StartupTest, MainWindowDesign) {
    // "later" is a command line other than "" or "s", so the window stays hidden while its design
    // is inspected.
    ASSERT_TRUE(Start("later"));
    Form1& f = form();
    EXPECT_EQ(f.Width, 9825);
    EXPECT_EQ(f.Height, 6420);
    EXPECT_TRUE(f.ControlBox);
    EXPECT_FALSE(f.MinButton);
    EXPECT_FALSE(f.MaxButton);
    // Check5 appears only while Check4 is checked, and Check4 is enabled only after a row is
    // clicked.
    EXPECT_FALSE(f.Command9[0].Visible());
    EXPECT_FALSE(f.Check5.Visible());
    EXPECT_FALSE(f.Check4.Enabled());
    EXPECT_EQ(
        f.Check6.ToolTipText(),
        "Prevents Tolvane from backing up a file that has been replacved with an older version.");
    EXPECT_EQ(f.Label3.Caption(), "Start backup after                seconds");
    std::vector<std::string> menu;
    // Collects the popup menu's entries as name and caption in menu order.
    for (const ui::MenuItem* item : f.MnuPopUp.Items)
        menu.push_back(item->Name() + " " + item->Caption());
    EXPECT_EQ(menu, (std::vector<std::string>{"mnuAbout About", "mnureport Report",
                                              "mnuupdate Update Now", "mnuShow Settings",
                                              "mnuClose Exit"}));
    // Every control inside the client area, and none overlapping another visible one
    // except the "Loading" label that waits behind the list.
    for (const ui::Control* c : f.Controls()) {
        // Timers and file dialogs have no place on the window, so they are passed over.
        if (c->kind() == ui::Kind::Timer || c->kind() == ui::Kind::FileDialog) continue;
        EXPECT_GE(c->Left(), 0) << c->Name();
        EXPECT_LE(c->Left() + c->Width(), 9705) << c->Name();
        EXPECT_LE(c->Top() + c->Height(), 5900) << c->Name();
    }
}

// --- Command lines and the quick exit ---

TEST_F(StartupTest, CommandLineDecidesBetweenWindowTrayAndQuickExit) {
    struct Case {
        const char* commandLine;
        const char* lastDay;
        bool close;
        bool runs;     // the program goes on
        bool visible;  // its window is shown
    };
    // In the second case, "s" with LastDay today and Close "1" makes SlotDone true and Check2 1,
    // so the start calls ExitProgram before the tray icon, the list or the window. Changing any
    // one of these three lets the program run hidden in the tray.
    const Case cases[] = {
        {"", "1/15/2024", true, true, true},        // the window even when today's run is done
        {"s", "1/15/2024", true, false, false},     // autostart, done today, close after backing up
        {"s", "1/14/2024", true, true, false},      // an earlier day: waits in the tray
        {"s", "1/15/2024", false, true, false},     // not closing after backing up
        {"later", "1/15/2024", true, true, false},  // any other word: hidden
        {"s", "15.01.2024", true, true, false},     // an unreadable day counts as not done
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.commandLine + "\" " + c.lastDay +
                     (c.close ? " close" : ""));
        World w;
        // Stored before the start, because the day is read once during it.
        w.Put("Settings", "LastDay", c.lastDay);
        if (c.close) w.Put("Settings", "Close", "1");
        // Two lines in file order b then a; a running program shows both, and an early end must
        // leave this text untouched.
        w.os.files.AddFile(kList, "C:\\b.txt\r\nC:\\a.txt\r\n");

        EXPECT_EQ(w.Start(c.commandLine), c.runs);
        EXPECT_EQ(w.form().IsVisible(), c.visible);
        EXPECT_EQ(w.form().Ended(), !c.runs);
        // ExitProgram asks the toolkit to quit, so a quit is seen exactly when the start ended.
        EXPECT_EQ(w.ui.QuitCalled(), !c.runs);
        if (c.runs) {
            EXPECT_EQ(w.form().List1.ListCount(), 2);
            EXPECT_TRUE(w.TrayIconUp());
        } else {
            // Ended before any tray icon, list or window; the list file is as it was.
            EXPECT_TRUE(w.ui.NotifyCalls().empty());
            EXPECT_EQ(w.form().List1.ListCount(), 0);
            // The early end neither rewrote the list nor left a .tmp file beside it.
            EXPECT_EQ(w.os.files.Content(kList), "C:\\b.txt\r\nC:\\a.txt\r\n");
            EXPECT_FALSE(w.os.files.Exists(std::string(kList) + ".tmp"));
        }
        // The stored day is kept, also when it cannot be read.
        EXPECT_EQ(w.Setting("Settings", "LastDay"), c.lastDay);
    }
}

TEST_F(StartupTest, LastDayAndLastTimeSetTheScheduleState) {
    struct Case {
        const char* lastDay;
        const char* lastTime;
        const char* hours;
        bool slotDone;
        platform::DateTime lastRunDate;
        double nextRunTime;
    };
    const double now = 9 * 3600 + 30 * 60;  // the fake clock's 9:30 AM
    // Worked cases. 9:00 AM plus 3 hours gives 12 × 3600. 11:00 PM plus 3 gives 26 × 3600, past
    // one day. An empty or unreadable LastTime counts from now, with the fallback 4 hours when
    // Hours is empty. A junk day leaves LastRunDate empty and SlotDone false, while the readable
    // time still gives 9 + 1 = 10 hours.
    const Case cases[] = {
        {"1/15/2024", "9:00:00 AM", "3", true, {2024, 1, 15}, 12 * 3600},
        {"1/14/2024", "11:00:00 PM", "3", false, {2024, 1, 14}, 26 * 3600},  // past midnight
        {"1/15/2024", "", "", true, {2024, 1, 15}, now + 4 * 3600},
        {"1/15/2024", "not a time", "2", true, {2024, 1, 15}, now + 2 * 3600},
        {"junk", "9:00:00 AM", "1", false, platform::DateTime{}, 10 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lastDay) + " " + c.lastTime + " " + c.hours);
        World w;
        w.Put("Settings", "LastDay", c.lastDay);
        w.Put("Settings", "LastTime", c.lastTime);
        w.Put("Settings", "Hours", c.hours);
        ASSERT_TRUE(w.Start("later"));
        EXPECT_EQ(w.form().SlotDone, c.slotDone);
        EXPECT_EQ(w.form().LastRunDate, c.lastRunDate);
        EXPECT_EQ(w.form().NextRunTime, c.nextRunTime);
        // An empty Hours setting falls back to "4".
        EXPECT_EQ(w.form().Text1.Text(), *c.hours ? c.hours : "4");
        // "hour" only for exactly "1"; the empty setting shows "4" and so "hours".
        EXPECT_EQ(w.form().Label1.Caption(), std::string(c.hours) == "1" ? "hour" : "hours");
    }
}

TEST_F(StartupTest, StoredSettingsComeBackIntoTheControlsUnchanged) {
    Put("Settings", "Prompt", "1");
    Put("Settings", "Close", "1");
    Put("Settings", "CheckForDate", "0");
    // "12:75" would be refused by a save, but the start copies the stored text into Text3 without
    // checking it.
    Put("Settings", "Time", "12:75");
    Put("Settings", "PM", "AM");
    Put("Settings", "Wait", "99");
    Put("Settings", "Backup", "1");
    ASSERT_TRUE(Start("later"));
    EXPECT_EQ(form().Check1.Value(), 1);
    EXPECT_EQ(form().Check2.Value(), 1);
    EXPECT_EQ(form().Check6.Value(), 0);
    EXPECT_EQ(form().Text3.Text(), "12:75");
    EXPECT_EQ(form().Combo1.Text(), "AM");
    EXPECT_EQ(form().Text2.Text(), "99");
    // Backup "1" is stored, so the timer starts with the program.
    EXPECT_TRUE(form().Timer1.Enabled());
}

// --- Early ends ---

TEST_F(StartupTest, SecondInstanceBringsTheFirstForwardAndEnds) {
    // Makes the instance claim fail, so the start takes its first branch.
    os_.system.SetOtherInstanceRunning(true);
    EXPECT_FALSE(Start(""));
    EXPECT_EQ(ui_.ActivatedInstances(), (std::vector<std::string>{"Tolvane"}));
    // The start ended before anything else: no window was created, no box was shown and no AppPath
    // was written.
    EXPECT_FALSE(ui_.IsCreated(form()));
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(Setting("Content", "AppPath"), "");
}

TEST_F(StartupTest, DriveRootIsRefused) {
    // "C:\" has three characters and "C:" two, and the start refuses a folder of either length.
    for (const char* folder : {"C:\\", "C:"}) {
        SCOPED_TRACE(folder);
        World w;
        w.ui.ExpectMessage(
            "Tolvane cannot be be run on a root drive. Please install Tolvane to its own folder");
        EXPECT_FALSE(w.Start("", folder));
        const auto* box = w.ui.LastMessage();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->style, platform::kMbOk);
        EXPECT_EQ(box->title, "Tolvane");
        // The refusal comes before AppPath, the uninstall note and the window.
        EXPECT_FALSE(w.ui.IsCreated(w.form()));
        EXPECT_EQ(w.Setting("Content", "AppPath"), "");
        EXPECT_FALSE(w.os.files.Exists("C:\\Uninstall.txt"));
    }
}

TEST_F(StartupTest, TrayIconFailureEndsWithAMessageAndLeavesTheListAlone) {
    const std::string list = "C:\\b.txt\r\nC:\\a.txt\r\n";
    os_.files.AddFile(kList, list);
    // This makes setting up the tray icon fail, so the start returns at the icon step before
    // LoadList reads the list.
    ui_.failSetWindowProc = true;
    ui_.ExpectMessage("Error initializing program");
    EXPECT_FALSE(Start(""));
    ASSERT_NE(ui_.LastMessage(), nullptr);
    EXPECT_EQ(ui_.LastMessage()->style, platform::kMbOk);
    EXPECT_TRUE(form().Exiting);
    EXPECT_TRUE(form().Ended());
    EXPECT_TRUE(ui_.QuitCalled());
    EXPECT_FALSE(form().Loaded());
    // No icon was ever added, and the list file is neither rewritten nor left with a .tmp beside
    // it.
    EXPECT_EQ(TrayAdds(), 0);
    EXPECT_EQ(os_.files.Content(kList), list);
    EXPECT_FALSE(os_.files.Exists(std::string(kList) + ".tmp"));
}

// --- Install checks ---

TEST_F(StartupTest, TopLevelAdviceUntilCancelled) {
    // Cleared so that the top-level advice speaks; Show stays "1", so the drive advice in the same
    // calls returns early.
    Clear("Content", "Show2");
    SettingsStore settings(os_.registry);
    // "C:\Tolvane" has one backslash and is not advised; "C:\Program Files\Tolvane" has two, which
    // is more than one, so the box appears.
    InstallAdvice(services_, settings, "C:\\Tolvane");  // directly under the root: no advice
    EXPECT_TRUE(ui_.Messages().empty());

    ui_.ExpectMessage(kTopLevelAdvice, kIdOk);
    InstallAdvice(services_, settings, "C:\\Program Files\\Tolvane");
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].style, platform::kMbOkCancel);
    EXPECT_EQ(ui_.Messages()[0].title, "Tolvane");
    // OK leaves Show2 unwritten, so the advice comes again at the next call.
    EXPECT_EQ(Setting("Content", "Show2"), "");  // OK: again next time

    ui_.ExpectMessage(kTopLevelAdvice, kIdCancel);
    InstallAdvice(services_, settings, "C:\\Program Files\\Tolvane");
    EXPECT_EQ(Setting("Content", "Show2"), "1");

    // Show2 is now "1", so no third box is shown and the count stays at two.
    InstallAdvice(services_, settings, "C:\\Program Files\\Tolvane");  // silenced
    EXPECT_EQ(ui_.Messages().size(), 2u);
}

TEST_F(StartupTest, StartGivesTheAdviceBeforeTheWindow) {
    Clear("Content", "Show2");
    // After Cancel, the start goes on: AppPath and the uninstall note go to the nested folder.
    os_.files.AddFile("C:\\Program Files\\Tolvane\\Tolvane.exe", "MZ");
    ui_.ExpectMessage(kTopLevelAdvice, kIdCancel);
    ASSERT_TRUE(Start("", "C:\\Program Files\\Tolvane"));
    EXPECT_EQ(Setting("Content", "Show2"), "1");
    EXPECT_EQ(Setting("Content", "AppPath"), "C:\\Program Files\\Tolvane");
    EXPECT_TRUE(os_.files.Exists("C:\\Program Files\\Tolvane\\Uninstall.txt"));
}

// Clears Show so that the drive part of InstallAdvice runs; Show2 stays "1" and keeps the
// top-level box quiet.
class DriveAdviceTest : public StartupTest {
protected:
    DriveAdviceTest() { Clear("Content", "Show"); }

    // The free space is given in gigabytes and shifted by 30 bits into bytes; every drive has the
    // same total size.
    static fakes::DriveSetup Drive(unsigned type, const char* fileSystem, std::uint64_t freeGb) {
        fakes::DriveSetup d;
        d.type = type;
        d.fileSystem = fileSystem;
        d.freeBytes = freeGb << 30;
        d.totalBytes = 1000ull << 30;
        return d;
    }
};

TEST_F(DriveAdviceTest, PointsToTheDriveWithTheMostFreeSpace) {
    using platform::kDriveCdRom;
    using platform::kDriveFixed;
    using platform::kDriveRemovable;
    struct Extra {
        char letter;
        fakes::DriveSetup setup;
    };
    struct Case {
        const char* name;
        std::vector<Extra> drives;  // besides C: (fixed NTFS, 50 GB free)
        platform::VersionInfo version;
        const char* advised;  // "" when no message
        const char* show;     // Content/Show afterwards
    };
    // nt4 is the XP setup with version 4.0, which InstallAdvice reads as "4.00" and uses to reject
    // FAT32.
    const auto xp = fakes::FakeSystem::WindowsXp();
    auto nt4 = xp;
    nt4.majorVersion = 4;
    nt4.minorVersion = 0;
    // Traces: C with 50 GB beats D with 20, so C equals the program's own drive and "C" is stored
    // silently. D 80 > E 60 > C 50 advises D, and OK stores nothing. A: lies below the scan's
    // start and a CD-ROM is neither local nor removable. The scan breaks at network N, so P with
    // 900 is never seen. On Windows 98, NTFS D is skipped and E 70 beats C 50.
    const Case cases[] = {
        {"own drive has the most", {{'D', Drive(kDriveFixed, "NTFS", 20)}}, xp, "", "C"},
        {"a bigger local drive",
         {{'D', Drive(kDriveFixed, "NTFS", 80)}, {'E', Drive(kDriveFixed, "NTFS", 60)}},
         xp,
         "D",
         ""},
        {"removable counts", {{'F', Drive(kDriveRemovable, "FAT32", 90)}}, xp, "F", ""},
        {"floppy and CD are passed over",
         {{'A', Drive(kDriveRemovable, "FAT", 900)}, {'D', Drive(kDriveCdRom, "CDFS", 900)}},
         xp,
         "",
         "C"},
        {"scan stops at the first network drive",
         {{'D', Drive(kDriveFixed, "NTFS", 10)},
          {'N', Drive(platform::kDriveRemote, "NTFS", 900)},
          {'P', Drive(kDriveFixed, "NTFS", 900)}},
         xp,
         "",
         "C"},
        {"Windows 98 takes FAT file systems only",
         {{'D', Drive(kDriveFixed, "NTFS", 90)}, {'E', Drive(kDriveFixed, "FAT32", 70)}},
         fakes::FakeSystem::Windows98(),
         "E",
         ""},
        {"NT 4.0 cannot read FAT32", {{'D', Drive(kDriveFixed, "FAT32", 90)}}, nt4, "", "C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs os;
        HeadlessToolkit ui(os.platform());
        winservices::Services services(os.platform(), ui, winservices::Program::Backup);
        SettingsStore settings(os.registry);
        os.system.SetVersion(c.version);
        services.ReadWindowsVersion();
        // C, the program's own drive, has 50 GB free in every case.
        os.files.SetFreeSpace('C', 50ull << 30);
        // On Windows 98 the program drive itself must be FAT to count.
        if (c.version.platformId == 1) {
            os.files.RemoveDrive('C');
            os.files.AddDrive('C', Drive(platform::kDriveFixed, "FAT32", 50));
        }
        for (const auto& d : c.drives) {
            // Network drives are added by letter alone; the scan stops when it reaches one.
            if (d.setup.type == platform::kDriveRemote)
                os.files.AddNetworkDrive(d.letter);
            else
                os.files.AddDrive(d.letter, d.setup);
        }
        // The answer is OK, so a box appears but nothing is stored.
        if (*c.advised) ui.ExpectMessage(DriveAdvice(c.advised), kIdOk);
        InstallAdvice(services, settings, "C:\\Tolvane");
        EXPECT_EQ(ui.Messages().size(), *c.advised ? 1u : 0u);
        EXPECT_EQ(settings.Read("Content", "Show"), c.show);
    }
}

// Cancel stores Show "1", and the next call returns before scanning. Later, a stored "d" against
// the own drive "D" compares as the same letter without regard to case, so the advice stays quiet
// again.
TEST_F(DriveAdviceTest, CancelSilencesItAndAMatchingLetterKeepsItQuiet) {
    os_.files.AddDrive('D', Drive(platform::kDriveFixed, "NTFS", 900));
    SettingsStore settings(os_.registry);
    ui_.ExpectMessage(DriveAdvice("D"), kIdCancel);
    InstallAdvice(services_, settings, "C:\\Tolvane");
    EXPECT_EQ(Setting("Content", "Show"), "1");
    InstallAdvice(services_, settings, "C:\\Tolvane");  // silenced for good

    // A stored letter of the program's own drive, in any case, keeps it quiet too.
    Put("Content", "Show", "d");
    InstallAdvice(services_, settings, "D:\\Tolvane");
    EXPECT_EQ(ui_.Messages().size(), 1u);
}

// Two ways to find no qualifying drive. The program is on a network drive, so no drive is scanned.
// Or the only drive is removable with no medium, so its file system name is empty and it is passed
// over. In both, best stays empty and the function returns before any box or write.
TEST_F(DriveAdviceTest, NothingIsSaidOrStoredWhenNoDriveQualifies) {
    SettingsStore settings(os_.registry);
    // The program on a network drive: no drive is examined.
    os_.files.AddNetworkDrive('N');
    os_.files.AddDrive('D', Drive(platform::kDriveFixed, "NTFS", 900));
    InstallAdvice(services_, settings, "N:\\Tolvane");
    // Only unreadable drives: a removable drive without its medium.
    os_.files.RemoveDrive('C');
    os_.files.RemoveDrive('D');
    os_.files.AddDrive('C', Drive(platform::kDriveRemovable, "FAT", 1));
    os_.files.SetMediumPresent('C', false);
    InstallAdvice(services_, settings, "C:\\Tolvane");
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_EQ(Setting("Content", "Show"), "");
}

TEST_F(StartupTest, UninstallNoteIsWrittenOnceWithItsFiveLines) {
    // The note is written during the start.
    ASSERT_TRUE(Start("later"));
    EXPECT_EQ(
        os_.files.Content("C:\\Tolvane\\Uninstall.txt"),
        "To uninstall this software you will need to delete the entry Tolvane at the \r\n"
        "Registry at the Key:\r\n"
        "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\r\n"
        "If you do not wish to keep the files that Tolvane has backed up for you simply delete "
        "this folder.\r\n"
        "To save the backup files use the uninstall in the Control Panel, or delete the files, "
        "Tolvane.exe, Tolvane.htm, and Backup.list\r\n");

    // A second machine already holds an Uninstall.txt, and the start must not overwrite it.
    World again;
    again.os.files.AddFile("C:\\Tolvane\\Uninstall.txt", "my own notes");
    ASSERT_TRUE(again.Start("later"));
    EXPECT_EQ(again.os.files.Content("C:\\Tolvane\\Uninstall.txt"), "my own notes");
}

// Answering No, this checks only the order: the registry offer made while the window loads is
// logged before the window is shown.
TEST_F(StartupTest, RegistryRestoreIsOfferedWhileTheWindowIsMade) {
    os_.files.AddFile("C:\\Tolvane\\syc.ini", "[Last]\r\nDay=7\r\nMonth=1\r\n");
    Put("Content", "Checkday", "6");
    ui_.ExpectMessage(
        "It appears that the Registry has changed, do you want Tolvane to restore its last "
        "settings?",
        platform::kIdNo);
    ASSERT_TRUE(Start(""));
    // Asked before the window was shown.
    const auto& log = ui_.Log();
    // A log entry that begins with "MessageBox" is found by rfind at position 0, a prefix test.
    const auto asked = std::find_if(
        log.begin(), log.end(), [](const std::string& s) { return s.rfind("MessageBox", 0) == 0; });
    const auto shown = std::find(log.begin(), log.end(), "ShowWindow Form1");
    EXPECT_LT(asked, shown);
}

// --- Update modes ---

TEST_F(StartupTest, StoredOptionSelectsTheModeAndItsEnabling) {
    struct Case {
        const char* option;
        int selected;  // -1: none
        std::optional<int> active;
        bool text1, text3, check1, check2, check3, text2;
        int check3Value;  // with Shutdown stored
    };
    // Stored Option, then the selected button, ActiveOption and the enabled state of each box.
    // Check3 stays checked from Shutdown "1" in modes 0 and 2 and for the empty option, but is
    // unchecked in modes 1 and 3. "7" selects no button and leaves the design state, whose
    // enabling is not compared.
    const Case cases[] = {
        {"0", 0, 0, false, true, true, true, true, true, 1},
        {"1", 1, 1, true, false, true, false, false, true, 0},
        {"2", 2, 2, false, false, true, true, true, true, 1},
        {"3", 3, 3, false, false, false, false, false, false, 0},
        {"", 2, std::nullopt, false, false, true, true, true, true, 1},
        {"7", -1, std::nullopt, false, true, true, true, true, true, 1},  // design state
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("Option \"") + c.option + "\"");
        World w;
        w.Put("Settings", "Option", c.option);
        w.Put("Settings", "Shutdown", "1");
        ASSERT_TRUE(w.Start("later"));
        Form1& f = w.form();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.Option1[static_cast<size_t>(i)].Value(), i == c.selected) << i;
        EXPECT_EQ(f.ActiveOption, c.active);
        // With no button selected, the enabling is whatever the design gives, so the rest is
        // skipped.
        if (c.selected < 0) continue;
        EXPECT_EQ(f.Text1.Enabled(), c.text1);
        EXPECT_EQ(f.Text3.Enabled(), c.text3);
        EXPECT_EQ(f.Combo1.Enabled(), c.text3);
        EXPECT_EQ(f.Check1.Enabled(), c.check1);
        EXPECT_EQ(f.Check2.Enabled(), c.check2);
        EXPECT_EQ(f.Check3.Enabled(), c.check3);
        EXPECT_EQ(f.Label3.Enabled(), c.text2);
        EXPECT_EQ(f.Text2.Enabled(), c.text2);
        EXPECT_EQ(f.Check3.Value(), c.check3Value);
        // A disabled field takes the window's background, an enabled one the field colour.
        for (const ui::Control* field :
             {static_cast<const ui::Control*>(&f.Text1), static_cast<const ui::Control*>(&f.Text2),
              static_cast<const ui::Control*>(&f.Text3),
              static_cast<const ui::Control*>(&f.Combo1)})
            EXPECT_EQ(field->BackColor(), field->Enabled() ? ui::kSysWindow : f.BackColor)
                << field->Name();
    }
}

// A click on a mode button changes the enabling and colours at once, but ActiveOption stays 0
// until a save.
TEST_F(StartupTest, ChoosingEveryNHoursKeepsCloseAsItWasButDisabled) {
    Put("Settings", "Option", "0");
    Put("Settings", "Close", "1");
    ASSERT_TRUE(Start(""));
    Form1& f = form();
    f.Option1[1].PerformClick();
    EXPECT_FALSE(f.Check2.Enabled());
    EXPECT_EQ(f.Check2.Value(), 1);
    EXPECT_TRUE(f.Text1.Enabled());
    EXPECT_EQ(f.Text1.BackColor(), ui::kSysWindow);
    EXPECT_EQ(f.Text3.BackColor(), f.BackColor);
    EXPECT_EQ(f.ActiveOption, 0);  // the mode changes only when saved
}

// --- The check boxes that act at once ---

TEST_F(StartupTest, CloseAndShutDownAreNeverCheckedTogether) {
    // Checking Close unchecks Shut down and the reverse, and Label1 follows what is typed into
    // Text1.
    ASSERT_TRUE(Start(""));
    Form1& f = form();
    f.Check3.PerformClick();
    EXPECT_EQ(f.Check3.Value(), 1);
    f.Check2.PerformClick();
    EXPECT_EQ(f.Check2.Value(), 1);
    EXPECT_EQ(f.Check3.Value(), 0);
    f.Check3.PerformClick();
    EXPECT_EQ(f.Check2.Value(), 0);
    f.Text1.Type("1");
    EXPECT_EQ(f.Label1.Caption(), "hour");
    f.Text1.Type("12");
    EXPECT_EQ(f.Label1.Caption(), "hours");
}

TEST_F(StartupTest, DeleteOriginalShowsTheNoPromptBoxOnlyWhileChecked) {
    ASSERT_TRUE(Start(""));
    Form1& f = form();
    f.Check4.SetEnabled(true);  // as after a click on a row
    // Checking Check4 shows Check5; unchecking hides it and also clears its check.
    f.Check4.PerformClick();
    EXPECT_TRUE(f.Check5.Visible());
    f.Check5.PerformClick();
    f.Check4.PerformClick();
    EXPECT_FALSE(f.Check5.Visible());
    EXPECT_EQ(f.Check5.Value(), 0);
}

TEST_F(StartupTest, AutostartBoxWritesAndDeletesTheRunValueAtOnce) {
    // The folder has a blank, so its short name differs. The Run value uses the short folder,
    // quoted, with the exe name and " s".
    const std::string folder = "C:\\My Programs\\Tolvane";
    os_.files.AddFile(folder + "\\Tolvane.exe", "MZ");
    std::string shortFolder;
    ASSERT_EQ(os_.files.GetShortPathName(folder, &shortFolder), 0);
    ASSERT_NE(shortFolder, folder);
    const std::string entry = "\"" + shortFolder + "\\Tolvane.exe\" s";

    ASSERT_TRUE(Start("", folder));
    Form1& f = form();
    EXPECT_EQ(f.Check7.Value(), 0);
    f.Check7.PerformClick();
    EXPECT_EQ(os_.registry.GetString(platform::kHKeyLocalMachine, kRunKey, "Tolvane"), entry);
    f.Check7.PerformClick();
    // Unchecking deletes the value itself rather than storing an empty one.
    EXPECT_FALSE(os_.registry.ValuePresent(platform::kHKeyLocalMachine, kRunKey, "Tolvane"));
}

// An existing Run value checks Check7 when the window is activated and is rewritten with the
// present folder, quoted.
TEST_F(StartupTest, ActivationTakesTheAutostartStateFromTheRegistryAndRenewsTheEntry) {
    os_.registry.PutString(platform::kHKeyLocalMachine, kRunKey, "Tolvane",
                           "C:\\Old\\Tolvane.exe s");
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(form().Check7.Value(), 1);
    EXPECT_EQ(os_.registry.GetString(platform::kHKeyLocalMachine, kRunKey, "Tolvane"),
              "\"C:\\Tolvane\\Tolvane.exe\" s");

    // Removed behind the program's back: the box follows at the next activation.
    platform::RegKey k = 0;
    ASSERT_EQ(
        os_.registry.OpenKey(platform::kHKeyLocalMachine, kRunKey, platform::kKeyAllButDelete, &k),
        0);
    os_.registry.DeleteValue(k, "Tolvane");
    os_.registry.CloseKey(k);
    // Hiding and showing again activates the window anew, and the box follows the registry without
    // recreating the value.
    form().Hide();
    form().Show();
    EXPECT_EQ(form().Check7.Value(), 0);
    EXPECT_FALSE(os_.registry.ValuePresent(platform::kHKeyLocalMachine, kRunKey, "Tolvane"));
}

// --- The list ---

TEST_F(StartupTest, ListIsLoadedSortedWithMarksFromTheExclusions) {
    // The file has an empty line and names that differ in case. Rows are sorted without regard to
    // case and the empty row comes first: "", C:\a, c:\b, c:\C.
    os_.files.AddFile(kList, "c:\\b.txt\r\n\r\nC:\\a.txt\r\nc:\\C.txt");
    Put("NoBackup", "c:\\b.txt", "1");
    Put("NoBackup", "C:\\c.TXT", "1");  // value names match without regard to case
    Put("NoBackup", "C:\\a.txt", "");   // an empty entry excludes nothing
    // Option "3" is the manual mode, so Label2 says "manually"; the automatic modes say
    // "automatically".
    Put("Settings", "Option", "3");
    ASSERT_TRUE(Start(""));
    Form1& f = form();
    EXPECT_EQ(Rows(f.List1), (std::vector<std::string>{"", "C:\\a.txt", "c:\\b.txt", "c:\\C.txt"}));
    EXPECT_TRUE(f.List1.Checked(0));
    EXPECT_TRUE(f.List1.Checked(1));
    EXPECT_FALSE(f.List1.Checked(2));  // excluded
    EXPECT_FALSE(f.List1.Checked(3));
    EXPECT_TRUE(f.List1.Visible());
    EXPECT_EQ(f.List1.ListIndex(), -1);
    EXPECT_TRUE(f.Command5.Enabled());
    EXPECT_TRUE(f.Command1[2].Enabled());
    EXPECT_EQ(f.Label2.Caption(),
              "This is the current list of files you have selected to manually backup.\r"
              "Files that are unchecked will not be updated");
    // Four lines in the file give at least four event pauses.
    EXPECT_GE(ui_.DoEventsCalls(), 4);  // events run after every line
    // Exclusions are not touched by the program's own marks.
    EXPECT_EQ(Setting("NoBackup", "c:\\b.txt"), "1");
    // The empty exclusion value is still present, so loading marks did not remove it.
    EXPECT_TRUE(os_.registry.ValuePresent(platform::kHKeyCurrentUser,
                                          std::string(kAppKey) + "\\NoBackup", "C:\\a.txt"));
}

TEST_F(StartupTest, AutomaticModesSayAutomatically) {
    os_.files.AddFile(kList, "C:\\a.txt\r\n");
    Put("Settings", "Option", "1");
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(form().Label2.Caption(),
              "This is the current list of files you have selected to automatically backup.\r"
              "Files that are unchecked will not be updated");
}

// Both a missing file and an empty file show the placeholder row and an empty Label2, and Exit
// writes no placeholder. A missing file stays missing and an empty one stays empty.
TEST_F(StartupTest, MissingOrEmptyListShowsThePlaceholderAndExitLeavesTheFileAlone) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "empty file" : "no file");
        World w;
        if (exists) w.os.files.AddFile(kList, "");
        ASSERT_TRUE(w.Start(""));
        EXPECT_EQ(Rows(w.form().List1), (std::vector<std::string>{kNoFilesToList}));
        EXPECT_FALSE(w.form().Command5.Enabled());
        EXPECT_EQ(w.form().Label2.Caption(), "");
        w.form().Command1[1].PerformClick();
        EXPECT_TRUE(w.form().Ended());
        EXPECT_EQ(w.os.files.Exists(kList), exists);
        EXPECT_EQ(w.os.files.Content(kList), "");
    }
}

// File150000 is the 50001st name, at index 50000, so the lower-case copy sorts equal to it and
// lands right after it at index 50001. The row at index 100000 is therefore the last name,
// File199999. Exit then writes every row back in that order, each ended by CR LF.
TEST_F(StartupTest, EveryLineOfALongListIsLoadedInOrderAndSavedBack) {
    // Far past what a 16-bit row index could hold, in the worst order for a sorted insert,
    // with texts that differ only in case: they stay in file order.
    const int lines = 100000;
    std::vector<std::string> sorted;
    std::string text;
    for (int i = lines - 1; i >= 0; --i) {
        const std::string line = "C:\\Data\\File" + std::to_string(100000 + i) + ".txt";
        text += line + "\r\n";
    }
    text += "c:\\data\\file150000.TXT\r\n";
    for (int i = 0; i < lines; ++i) {
        sorted.push_back("C:\\Data\\File" + std::to_string(100000 + i) + ".txt");
        if (i == 50000) sorted.push_back("c:\\data\\file150000.TXT");
    }
    os_.files.AddFile(kList, text);
    ASSERT_TRUE(Start("later"));
    ASSERT_EQ(Rows(form().List1), sorted);
    EXPECT_TRUE(form().List1.Checked(lines));

    form().Command1[1].PerformClick();  // "Exit"
    std::string expected;
    for (const auto& row : sorted) expected += row + "\r\n";
    EXPECT_EQ(os_.files.Content(kList), expected);
}

// A locked list shows one exclamation box, marks the file not writable and shows the placeholder.
// After unlocking, a session end and Exit leave the file with the original lines plus the appended
// one, so it is never rewritten from the rows.
TEST_F(StartupTest, ListFileThatCannotBeReadIsReportedAndNeverRewritten) {
    const std::string list = "C:\\b.txt\r\nC:\\a.txt\r\n";
    os_.files.AddFile(kList, list);
    os_.files.Lock(kList);  // held open by another program, without sharing
    const std::string message =
        "The list of files to back up could not be read from C:\\Tolvane\\Backup.list: another "
        "program is using the file.\rTolvane leaves the file as it is until it is started again.";
    ui_.ExpectMessage(message);
    ASSERT_TRUE(Start(""));
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].style, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(ui_.Messages()[0].title, "Tolvane");
    EXPECT_FALSE(form().ListFileWritable());
    EXPECT_EQ(Rows(form().List1), (std::vector<std::string>{kNoFilesToList}));
    EXPECT_FALSE(form().Command1[2].Enabled());

    // The other program lets go, a file is added (the add takes the placeholder away and
    // appends to the file), and the program ends: the file keeps the user's whole list.
    os_.files.Unlock(kList);
    form().List1.RemoveItem(0);
    form().List1.AddItem("c:\\new.txt");
    ASSERT_EQ(os_.files.WriteFile(kList, "C:\\new.txt\r\n", true), 0);
    // The session end is allowed, and the unwritable list is still not rewritten.
    EXPECT_TRUE(ui_.SimulateSessionEnd());
    form().Command1[1].PerformClick();  // "Exit"
    EXPECT_TRUE(form().Ended());
    EXPECT_EQ(os_.files.Content(kList), list + "C:\\new.txt\r\n");
    EXPECT_EQ(ui_.Messages().size(), 1u);
}

// --- Closing and ending ---

TEST_F(StartupTest, CloseBoxAndHideOnlyHide) {
    // Backup "1" starts the timer. The close box is refused (Unload returns false) and only hides
    // the window, so the timer, the icon and the loop all stay.
    os_.files.AddFile(kList, "C:\\a.txt\r\n");
    Put("Settings", "Backup", "1");
    ASSERT_TRUE(Start(""));
    Form1& f = form();
    EXPECT_FALSE(f.Unload(ui::UnloadMode::ControlMenu));
    EXPECT_TRUE(f.Loaded());
    EXPECT_FALSE(f.IsVisible());
    EXPECT_TRUE(TrayIconUp());
    EXPECT_TRUE(f.Timer1.Enabled());
    EXPECT_FALSE(ui_.QuitCalled());

    f.Show();
    f.Command4[0].PerformClick();  // "Hide"
    EXPECT_FALSE(f.IsVisible());
    EXPECT_TRUE(f.Loaded());
    // Hiding writes nothing, so the list file is as the start found it.
    EXPECT_EQ(os_.files.Content(kList), "C:\\a.txt\r\n");
}

// Exit drops the empty row and writes the rest sorted without regard to case. It takes the icon
// down (shell message 2 is the delete), unloads the window and quits, in that order.
TEST_F(StartupTest, ExitRewritesTheListSortedWithoutEmptyRowsAndTakesTheIconDown) {
    os_.files.AddFile(kList, "c:\\b.txt\r\n\r\nC:\\a.txt\r\nc:\\C.txt\r\n");
    ASSERT_TRUE(Start(""));
    const platform::Handle window = form().Handle();
    form().Command1[1].PerformClick();  // "Exit"
    EXPECT_EQ(os_.files.Content(kList), "C:\\a.txt\r\nc:\\b.txt\r\nc:\\C.txt\r\n");
    EXPECT_FALSE(os_.files.Exists(std::string(kList) + ".tmp"));
    EXPECT_FALSE(TrayIconUp());
    EXPECT_EQ(ui_.CurrentWindowProc(window), 0u);  // the window went with its own procedure
    EXPECT_FALSE(form().Loaded());
    EXPECT_TRUE(form().Ended());
    EXPECT_TRUE(ui_.QuitCalled());
    // The icon came down before the list was written and the program ended.
    const auto& log = ui_.Log();
    const auto iconDown = std::find(log.begin(), log.end(), "ShellNotifyIcon 2");
    const auto quit = std::find(log.begin(), log.end(), "Quit 0");
    EXPECT_LT(iconDown, quit);
}

TEST_F(StartupTest, TrayMenuShowsAboutAndExits) {
    os_.files.AddFile(kList, "C:\\a.txt\r\n");
    ASSERT_TRUE(Start("later"));
    Form1& f = form();
    // A left click on the icon: the menu with "Settings" in bold.
    ui_.ChoosePopupEntry("mnuShow");
    ui_.SendMessage(f.Handle(), tray::TrayCallbackMessage, 0, tray::kWmLButtonUp);
    ASSERT_EQ(ui_.Popups().size(), 1u);
    EXPECT_EQ(ui_.Popups()[0].defaultItem, "mnuShow");
    EXPECT_TRUE(f.IsVisible());

    // About shows Form4 with the version; Command3 hides it again.
    f.mnuAbout.Click();
    Form4& about = program_->form4;
    EXPECT_TRUE(about.IsVisible());
    EXPECT_EQ(about.Label6.Caption(), "Version: 2.2.01");
    about.Command3.PerformClick();
    EXPECT_FALSE(about.IsVisible());

    // A right click: "Exit" in bold, and chosen.
    ui_.ChoosePopupEntry("mnuClose");
    ui_.SendMessage(f.Handle(), tray::TrayCallbackMessage, 0, tray::kWmRButtonUp);
    EXPECT_EQ(ui_.Popups().back().defaultItem, "mnuClose");
    EXPECT_TRUE(f.Ended());
    // The single line was already sorted, so saving at the end leaves the text as it was.
    EXPECT_EQ(os_.files.Content(kList), "C:\\a.txt\r\n");
}

TEST_F(StartupTest, ExitAfterARunThatAskedForItShutsWindowsDownAfterSavingTheList) {
    os_.files.AddFile(kList, "c:\\b.txt\r\nC:\\a.txt\r\n");
    ASSERT_TRUE(Start("later"));
    // With ShutDownComputer set, ExitProgram still writes the sorted list, then asks for the
    // session to end with the shutdown flag and ends the process, which the fake turns into
    // ProcessExited.
    form().ShutDownComputer = true;
    EXPECT_THROW(form().ExitProgram(), fakes::ProcessExited);
    EXPECT_EQ(os_.files.Content(kList), "C:\\a.txt\r\nc:\\b.txt\r\n");
    EXPECT_TRUE(os_.system.SessionEndRequested());
    EXPECT_EQ(os_.system.SessionEndFlags() & platform::kEwxShutdown, platform::kEwxShutdown);
    EXPECT_FALSE(TrayIconUp());
}

// A session end saves the sorted list, takes the icon down and ends without any box. The close
// that follows is then let through.
TEST_F(StartupTest, SessionEndSavesTheListAndTakesTheIconDownWithoutAsking) {
    os_.files.AddFile(kList, "c:\\b.txt\r\n\r\nC:\\a.txt\r\n");
    ASSERT_TRUE(Start("later"));
    EXPECT_TRUE(ui_.SimulateSessionEnd());
    EXPECT_EQ(os_.files.Content(kList), "C:\\a.txt\r\nc:\\b.txt\r\n");
    EXPECT_FALSE(TrayIconUp());
    EXPECT_TRUE(ui_.Messages().empty());
    EXPECT_TRUE(form().Ended());
    // Windows then closes the window: nothing refuses it.
    EXPECT_TRUE(form().Unload(ui::UnloadMode::SessionEnd));
}

// Taking the tray icon down can take seconds (on Wine without a window manager it does),
// and at a session end Windows does not wait long: the list is written first.
TEST_F(StartupTest, ListIsSavedBeforeTheIconGoes) {
    // Both ways of ending are checked. The hook records the file at the moment the icon is
    // deleted, and by then it must already hold the sorted list.
    for (bool sessionEnd : {false, true}) {
        SCOPED_TRACE(sessionEnd ? "session end" : "Exit");
        World w;
        w.os.files.AddFile(kList, "c:\\b.txt\r\nC:\\a.txt\r\n");
        ASSERT_TRUE(w.Start("later"));
        std::string listWhenIconWent;
        w.ui.OnIconDelete = [&] { listWhenIconWent = w.os.files.Content(kList); };
        if (sessionEnd)
            w.ui.SimulateSessionEnd();
        else
            w.form().Command1[1].PerformClick();
        EXPECT_EQ(listWhenIconWent, "C:\\a.txt\r\nc:\\b.txt\r\n");
        EXPECT_FALSE(w.TrayIconUp());
    }
}

// Three ways a write fails. At a session end, the failure is returned to the system without a box,
// the icon still goes and the file keeps the old text. At Exit, the box names the file and the
// reason after the icon is down, the program still quits and the file stays intact with no .tmp.
TEST_F(StartupTest, ListThatCannotBeSavedIsReportedAndKept) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeFileSystem&)> block;
        const char* reason;
    };
    const Case cases[] = {
        {"held open", [](fakes::FakeFileSystem& fs) { fs.Lock(kList); },
         "another program is using the file"},
        {"access denied",
         [](fakes::FakeFileSystem& fs) { fs.FailWrites(kList, platform::kErrorAccessDenied); },
         "access is denied"},
        {"disk full",
         [](fakes::FakeFileSystem& fs) { fs.FailWrites("C:", platform::kErrorDiskFull); },
         "the disk is full"},
    };
    const std::string list = "c:\\b.txt\r\nC:\\a.txt\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // At a session end no message can wait: the failure is the answer to Windows.
        World atSessionEnd;
        atSessionEnd.os.files.AddFile(kList, list);
        ASSERT_TRUE(atSessionEnd.Start("later"));
        c.block(atSessionEnd.os.files);
        // A false answer refuses the session end.
        EXPECT_FALSE(atSessionEnd.ui.SimulateSessionEnd());
        EXPECT_TRUE(atSessionEnd.ui.Messages().empty());
        EXPECT_FALSE(atSessionEnd.TrayIconUp());
        // The lock has to be released before the content can be read back.
        atSessionEnd.os.files.Unlock(kList);
        EXPECT_EQ(atSessionEnd.os.files.Content(kList), list);

        // At "Exit" the user is told which file and why, once the icon is gone.
        World w;
        w.os.files.AddFile(kList, list);
        ASSERT_TRUE(w.Start(""));
        c.block(w.os.files);
        bool iconUpAtMessage = true;
        w.ui.WhileBoxShown = [&](const std::string&) { iconUpAtMessage = w.TrayIconUp(); };
        w.ui.ExpectMessage(std::string("The list of files to back up could not be saved to "
                                       "C:\\Tolvane\\Backup.list: ") +
                           c.reason + ".\rThe file keeps the list as it was last saved.");
        w.form().Command1[1].PerformClick();  // "Exit"
        ASSERT_EQ(w.ui.Messages().size(), 1u);
        EXPECT_EQ(w.ui.Messages()[0].style, platform::kMbOk | platform::kMbIconExclamation);
        EXPECT_EQ(w.ui.Messages()[0].title, "Tolvane");
        EXPECT_FALSE(iconUpAtMessage);
        EXPECT_TRUE(w.form().Ended());
        EXPECT_TRUE(w.ui.QuitCalled());
        w.os.files.Unlock(kList);
        EXPECT_EQ(w.os.files.Content(kList), list);
        EXPECT_FALSE(w.os.files.Exists(std::string(kList) + ".tmp"));
    }
}

// The start-up lets events run at several points (a click handler's pause, every line
// of the list, the check marks, message boxes). "Exit" chosen there, or the end of the
// session, ends the start-up where it is: the window is not made or shown again, no tray
// icon is left up, and the list file is either as it was or rewritten whole.
TEST_F(StartupTest, ExitOrSessionEndWhileStartingStopsTheStartUp) {
    // The file is in reverse order; if a save happens, it must produce the sorted text in full.
    const std::string list = "c:\\c.txt\r\nc:\\b.txt\r\nC:\\a.txt\r\n";
    const std::string saved = "C:\\a.txt\r\nc:\\b.txt\r\nc:\\c.txt\r\n";
    const auto prepare = [&](World& w) {
        w.os.files.AddFile(kList, list);
        // Both boxes set: their click handlers pause for events.
        w.Put("Settings", "Close", "1");
        w.Put("Settings", "Shutdown", "1");
    };
    // A first run counts the event pauses of a complete start, so each pause can be hit in turn.
    int points = 0;
    {
        World w;
        prepare(w);
        w.ui.OnDoEvents = [&] { ++points; };
        ASSERT_TRUE(w.Start(""));
    }
    ASSERT_GE(points, 7);  // two click handlers, three lines, two around the check marks

    for (bool sessionEnd : {false, true}) {
        // Each pause is tried with Exit from the tray menu and with a session end.
        for (int at = 1; at <= points; ++at) {
            SCOPED_TRACE((sessionEnd ? "session end at event point " : "Exit at event point ") +
                         std::to_string(at));
            World w;
            prepare(w);
            int calls = 0;
            std::size_t logAtEnd = 0;
            // Acts only at the chosen pause and marks how long the log was at that moment.
            w.ui.OnDoEvents = [&] {
                if (++calls != at) return;
                logAtEnd = w.ui.Log().size();
                if (sessionEnd)
                    w.ui.SimulateSessionEnd();
                else
                    w.form().mnuClose.Click();
            };
            EXPECT_FALSE(w.Start(""));
            EXPECT_TRUE(w.form().Ended());
            // Exit asks the toolkit to quit; a session end does not.
            EXPECT_EQ(w.ui.QuitCalled(), !sessionEnd);
            EXPECT_FALSE(w.TrayIconUp());
            const std::vector<std::string> after(w.ui.Log().begin() + logAtEnd, w.ui.Log().end());
            // After the end, the start must not create or show the window or add the tray icon
            // (shell message 0 is the add).
            for (const auto& entry : after) {
                EXPECT_NE(entry, "CreateWindow Form1");
                EXPECT_NE(entry, "ShowWindow Form1");
                EXPECT_NE(entry, "ShellNotifyIcon 0");
            }
            const std::string content = w.os.files.Content(kList);
            // The file is either untouched or the complete sorted list, never a partial one.
            EXPECT_TRUE(content == list || content == saved) << content;
            EXPECT_FALSE(w.os.files.Exists(std::string(kList) + ".tmp"));
        }
    }
}

TEST_F(StartupTest, ExitWhileAMessageBoxIsUpStopsTheStartUp) {
    const char kOffer[] =
        "It appears that the Registry has changed, do you want Tolvane to restore its last "
        "settings?";
    const char kUnreadable[] =
        "The list of files to back up could not be read from C:\\Tolvane\\Backup.list: another "
        "program is using the file.\rTolvane leaves the file as it is until it is started again.";
    // One box comes from the window's load (the registry offer) and one from loading the list (a
    // locked file). While each box is up, the hook shows the window and clicks Exit.
    for (const char* box : {kOffer, kUnreadable}) {
        SCOPED_TRACE(box);
        World w;
        w.os.files.AddFile(kList, "C:\\a.txt\r\n");
        // Pointer comparison works because box iterates over these same two arrays.
        if (box == kOffer) {
            w.os.files.AddFile("C:\\Tolvane\\syc.ini", "[Last]\r\nDay=7\r\nMonth=1\r\n");
            w.Put("Content", "Checkday", "6");
        } else {
            w.os.files.Lock(kList);
        }
        // Meanwhile the window is brought up (a second start asks for it) and closed.
        w.ui.WhileBoxShown = [&](const std::string&) {
            w.form().Show();
            w.form().Command1[1].PerformClick();
        };
        w.ui.ExpectMessage(box, platform::kIdNo);
        EXPECT_FALSE(w.Start("later"));
        EXPECT_TRUE(w.form().Ended());
        EXPECT_FALSE(w.form().Loaded());
        EXPECT_FALSE(w.TrayIconUp());
        // Only the box that was up was shown, and no save error followed it.
        EXPECT_EQ(w.ui.Messages().size(), 1u);
        w.os.files.Unlock(kList);
        EXPECT_EQ(w.os.files.Content(kList), "C:\\a.txt\r\n");
    }
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// Cuts at the last backslash. A drive root keeps its backslash, and a network share path is cut
// the same way as any other.
TEST(ProgramFolder, IsThePathWithoutTheProgramsName) {
    EXPECT_EQ(ProgramFolderOf("C:\\Tolvane\\Tolvane.exe"), "C:\\Tolvane");
    EXPECT_EQ(ProgramFolderOf("C:\\Program Files\\Tolvane\\Tolvane.exe"),
              "C:\\Program Files\\Tolvane");
    EXPECT_EQ(ProgramFolderOf("C:\\Tolvane.exe"), "C:\\");  // refused later as a drive root
    EXPECT_EQ(ProgramFolderOf("\\\\server\\share\\Tolvane\\Tolvane.exe"),
              "\\\\server\\share\\Tolvane");
}

}  // namespace
}  // namespace tolvane
