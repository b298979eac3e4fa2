/*
 * Drives "Save Settings" through the whole program in an EngineWorld. SaveWorld starts it, types
 * the wait, hours, time and AM/PM into the frame and clicks Command1[0]. The tests then read back
 * the stored settings, the message shown, Timer1, ActiveOption, the autostart value and the
 * shutdown package files. The table test builds a fresh SaveWorld for each case, so a refused case
 * starts from a store that no earlier save has filled and can show that nothing was written.
 */
#include "backup/startup/save_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using testing::EngineWorld;

// The autostart value "Tolvane" lives in this key under HKEY_LOCAL_MACHINE; AutostartEntry reads
// it and gets "" when the value is absent.
const char kRunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program started with no settings saved yet; the user fills the frame and
// presses "Save Settings".
struct SaveWorld {
    // With the list, a list file exists after the start; without it there is none, which keeps
    // Timer1 off after a save, since SaveSettings enables the timer only when that file exists.
    void Start(bool withList = true) {
        w.Start(withList ? std::vector<std::string>{"C:\\a.txt"} : std::vector<std::string>{});
    }
    // Types into the boxes in the order SaveSettings checks them: Text2 holds the countdown
    // seconds, Text1 the hours, Text3 the time and Combo1 AM or PM.
    void Fill(const char* wait, const char* hours, const char* time, const char* amPm = "PM") {
        w.form().Text2.Type(wait);
        w.form().Text1.Type(hours);
        w.form().Text3.Type(time);
        w.form().Combo1.Type(amPm);
    }
    // Command1[0] is the save button; its click runs SaveSettings on the form's controls.
    void Save() { w.form().Command1[0].PerformClick(); }
    std::string AutostartEntry() {
        return w.os.registry.GetString(platform::kHKeyLocalMachine, kRunKeyPath, "Tolvane");
    }

    EngineWorld w;
};

class SaveSettingsTest : public ::testing::Test, protected SaveWorld {};

// The cases trace the order. "ab", "0", "08:30" fails all three checks, but only the wait message
// appears because each check returns at once. "10", "25", "0:30" shows the hours message before
// the bad time is reached.
TEST_F(SaveSettingsTest, TheThreeChecksComeInOrderAndARefusalStoresNothing) {
    struct Case {
        const char* wait;
        const char* hours;
        const char* time;
        const char* amPm;
        const char* message;  // nullptr: saved
        // This is what Text3 holds after the click. One trailing blank is cut before the time is
        // checked, so "8:3 " shows "8:3" even though the save is refused.
        const char* shownTime;
    } cases[] = {
        {"10", "3", "8:30", "PM", nullptr, "8:30"},
        {"2", "1", "12:00", "PM", nullptr, "12:00"},
        {"99", "24", "8:30 ", "AM", nullptr, "8:30"},  // the trailing blank goes
        {"1", "3", "8:30", "PM", kBadWaitMessage, "8:30"},
        {"", "3", "8:30", "PM", kBadWaitMessage, "8:30"},
        {"ab", "0", "08:30", "PM", kBadWaitMessage, "08:30"},  // the first check speaks
        {"10", "0", "8:30", "PM", kBadHoursMessage, "8:30"},
        {"10", "25", "0:30", "PM", kBadHoursMessage, "0:30"},
        {"10", "", "8:30", "PM", kBadHoursMessage, "8:30"},
        {"10", "3", "08:30", "PM", kBadTimeMessage, "08:30"},
        {"10", "3", "0:30", "PM", kBadTimeMessage, "0:30"},
        {"10", "3", "830", "PM", kBadTimeMessage, "830"},
        {"10", "3", "8.30", "PM", kBadTimeMessage, "8.30"},
        {"10", "3", "8:3", "PM", kBadTimeMessage, "8:3"},
        {"10", "3", "8:3 ", "PM", kBadTimeMessage, "8:3"},
        // Right digits, but no time the tick could read: refused too.
        {"10", "3", "12:75", "PM", kBadTimeMessage, "12:75"},
        {"10", "3", "8:30", "XM", kBadTimeMessage, "8:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wait) + " | " + c.hours + " | " + c.time + " " + c.amPm);
        // A new world per case: a saved case writes Backup, Wait and the others, which would make
        // the empty-store checks of a later refused case fail.
        SaveWorld t;
        t.Start();
        t.Fill(c.wait, c.hours, c.time, c.amPm);
        // The expectation is set before the click because the box is shown during it.
        if (c.message) t.w.ui.ExpectMessage(c.message);
        t.Save();
        EXPECT_EQ(t.w.form().Text3.Text(), c.shownTime);
        if (c.message) {
            EXPECT_EQ(t.w.ui.LastMessage()->style, platform::kMbOk);
            EXPECT_EQ(t.w.ui.LastMessage()->title, "Tolvane");
            // Every store write in SaveSettings comes after all three checks, so a refusal leaves
            // each of these keys unwritten.
            for (const char* key : {"Backup", "Option", "Wait", "Hours", "Time", "PM", "Prompt",
                                    "CheckForDate", "Shutdown"})
                EXPECT_EQ(t.w.Setting("Settings", key), "") << key;
            // SetUpAtSave and the timer start are the last steps of a save, so a refusal leaves
            // the mode and Timer1 as the start set them.
            EXPECT_FALSE(t.w.form().Timer1.Enabled());
            EXPECT_FALSE(t.w.form().ActiveOption.has_value());
        } else {
            EXPECT_TRUE(t.w.ui.Messages().empty());
            EXPECT_EQ(t.w.Setting("Settings", "Backup"), "1");
            // The stored time is the trimmed text, since the store reads Text3 after the blank is
            // cut.
            EXPECT_EQ(t.w.Setting("Settings", "Time"), c.shownTime);
            EXPECT_EQ(t.w.Setting("Settings", "Wait"), c.wait);
            EXPECT_EQ(t.w.Setting("Settings", "Hours"), c.hours);
            EXPECT_EQ(t.w.Setting("Settings", "PM"), c.amPm);
            EXPECT_TRUE(t.w.form().Timer1.Enabled());
        }
    }
}

// Enabling decides what is stored. In mode 0 Check3 is enabled, so its check is saved as "1".
// After mode 1 is chosen, Check3 is unchecked and disabled, and SaveSettings stores "" for a box
// that is unchecked or disabled.
TEST_F(SaveSettingsTest, EverySettingIsStoredAsShownAndTheModeTakesEffect) {
    Start();
    Form1& f = w.form();
    f.Option1[0].PerformClick();
    Fill("15", "6", "7:45", "AM");
    f.Check1.SetValue(1);
    f.Check6.SetValue(0);
    f.Check3.SetValue(1);
    Save();
    EXPECT_EQ(w.Setting("Settings", "Option"), "0");
    EXPECT_EQ(f.ActiveOption, kDailyAtTime);
    EXPECT_EQ(w.Setting("Settings", "Prompt"), "1");
    EXPECT_EQ(w.Setting("Settings", "CheckForDate"), "0");
    EXPECT_EQ(w.Setting("Settings", "Close"), "");
    EXPECT_EQ(w.Setting("Settings", "Shutdown"), "1");

    // Mode 1 unchecks the shut-down; Close stays checked though disabled.
    f.Check2.SetValue(1);
    f.Option1[1].PerformClick();
    f.Check1.SetValue(0);
    f.Check6.SetValue(1);
    // This save stores Hours "6" with mode 1. SetUpAtSave then counts from the fake clock's 9:30
    // AM: 34200 s plus 6 × 3600 gives 55800 s.
    Save();
    EXPECT_EQ(w.Setting("Settings", "Option"), "1");
    EXPECT_EQ(f.ActiveOption, kEveryNHours);
    EXPECT_EQ(w.Setting("Settings", "Prompt"), "");
    EXPECT_EQ(w.Setting("Settings", "CheckForDate"), "1");
    EXPECT_EQ(w.Setting("Settings", "Close"), "1");
    EXPECT_EQ(w.Setting("Settings", "Shutdown"), "");
    // No LastTime yet (the start stored only the day): six hours from now.
    EXPECT_EQ(f.NextRunTime, (9 * 3600 + 30 * 60) + 6 * 3600);
}

TEST_F(SaveSettingsTest, NoSelectedModeKeepsTheStoredOneAndStoresTheRest) {
    // This is stored before the start, so Start finds an Option outside "0" to "3", selects no
    // button and leaves ActiveOption empty.
    w.Put("Settings", "Option", "7");  // selects no button
    Start();
    Fill("12", "5", "9:15", "PM");
    // No button is selected at the save either, so SaveSettings skips the Option write, keeps "7"
    // and stores everything else.
    Save();
    EXPECT_EQ(w.Setting("Settings", "Option"), "7");
    EXPECT_FALSE(w.form().ActiveOption.has_value());
    EXPECT_EQ(w.Setting("Settings", "Wait"), "12");
    EXPECT_EQ(w.Setting("Settings", "Time"), "9:15");
    EXPECT_EQ(w.Setting("Settings", "Backup"), "1");
}

TEST_F(SaveSettingsTest, TheTimerStartsOnlyWithAListFileAndIsNeverStoppedHere) {
    // There is no Fill: the start's defaults of 10 seconds, 4 hours and 5:00 PM pass all three
    // checks.
    Start(false);
    Save();
    EXPECT_EQ(w.Setting("Settings", "Backup"), "1");
    // The settings were saved, but no list file exists yet, so the timer stays off.
    EXPECT_FALSE(w.form().Timer1.Enabled());
    w.os.files.AddFile(testing::kListFile, "C:\\a.txt\r\n");
    Save();
    EXPECT_TRUE(w.form().Timer1.Enabled());
    w.os.files.DeleteFile(testing::kListFile);
    Save();
    // SaveSettings only ever enables the timer, so removing the list file does not stop it.
    EXPECT_TRUE(w.form().Timer1.Enabled());
}

// Shutdown.dat is not among the names SaveSettings deletes, so it stays through every step.
TEST_F(SaveSettingsTest, WithoutTheShutDownTheNetworkShutdownFilesGo) {
    for (const char* name : {"Shutdown.txt", "Uninstall.reg", "Shutdown.dat"})
        w.os.files.AddFile(std::string("C:\\Tolvane\\") + name, "x");
    // Option "0" leaves Check3 enabled and Shutdown "1" checks it at the start, so the first save
    // keeps the files.
    w.Put("Settings", "Option", "0");
    w.Put("Settings", "Shutdown", "1");
    Start();
    Save();  // checked: the files stay
    EXPECT_TRUE(w.os.files.Exists("C:\\Tolvane\\Shutdown.txt"));
    EXPECT_TRUE(w.os.files.Exists("C:\\Tolvane\\Uninstall.reg"));
    // Unchecked, the save takes the other branch and deletes Shutdown.txt and Uninstall.reg.
    w.form().Check3.SetValue(0);
    Save();
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Shutdown.txt"));
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Uninstall.reg"));
    EXPECT_TRUE(w.os.files.Exists("C:\\Tolvane\\Shutdown.dat"));
    Save();  // and nothing to delete is no trouble
    EXPECT_EQ(w.Setting("Settings", "Shutdown"), "");
}

// The Run value is written or deleted the moment Check7 changes. A save rewrites it only while
// Check7 is checked, using the quoted program path and the argument "s" that Start treats as a
// start with Windows.
TEST_F(SaveSettingsTest, TheAutostartEntryIsWrittenAgainOnlyWhenChecked) {
    Start();
    w.form().Check7.SetValue(1);  // writes it at once
    EXPECT_EQ(AutostartEntry(), "\"C:\\Tolvane\\Tolvane.exe\" s");
    // This entry names another folder, and the save must replace it with the present one.
    w.os.registry.PutString(platform::kHKeyLocalMachine, kRunKeyPath, "Tolvane",
                            "\"D:\\Old\\Tolvane.exe\" s");
    Save();
    EXPECT_EQ(AutostartEntry(), "\"C:\\Tolvane\\Tolvane.exe\" s") << "the present place";

    w.form().Check7.SetValue(0);  // deletes it at once
    EXPECT_EQ(AutostartEntry(), "");
    // Check7 is unchecked, so the save writes no value and it stays absent, although the Run key
    // itself is still created.
    Save();
    EXPECT_EQ(AutostartEntry(), "");
}

}  // namespace
}  // namespace tolvane
