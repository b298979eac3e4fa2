// End-to-end: scheduled runs and "Save Settings" of the real Tolvane.exe under Wine. The
// program's one-minute tick is shortened through TOLVANE_TEST_TICK_MS; everything a
// tick does is the program's own.
#include <gtest/gtest.h>

#include <string>

#include "backup/list/backup_list.h"
#include "tests/e2e/tolvane_e2e.h"

namespace {

using driver::Window;

// Tick length in milliseconds handed to the program through the environment. Every wait below that
// depends on ticks is written as a multiple of it, so changing it scales those waits too.
constexpr int kTickMs = 1000;
// Caption of the countdown notice's Command1 button. WaitForNotice matches on it to tell the
// countdown notice apart from the run notice, which is found by its Label1 text instead.
const char kPostpone[] = "Postpone for 5 minutes";

class ScheduleE2E : public e2e::TolvaneTest {
protected:
    void SetUp() override {
        e2e::TolvaneTest::SetUp();
        // Set here, before any test calls Start, so the program started afterwards sees the
        // shortened tick. TearDown clears it again.
        driver::SetEnvironment("TOLVANE_TEST_TICK_MS", std::to_string(kTickMs));
        source_ = folder_ + "\\src";
        ASSERT_TRUE(driver::MakeFolders(source_));
        ASSERT_TRUE(driver::WriteFileBytes(Source("a.txt"), "alpha"));
        ASSERT_TRUE(driver::WriteFileBytes(Source("b.txt"), "beta"));
        // One source path per line, each ending in CRLF. The exact text is kept in list_ so the
        // first test can compare Backup.list.bak with it byte for byte.
        list_ = Source("a.txt") + "\r\n" + Source("b.txt") + "\r\n";
        ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), list_));
        // Backup copies left by an earlier run of these tests would make the Exists checks pass
        // too early. The results are ignored because a missing file is the usual case.
        for (const char* name : {"a.txt", "b.txt"}) driver::RemoveFile(Mirror(name));
        // Saved settings of the first-boot mode whose last run was long ago.
        driver::SetSetting("Settings", "Option", "2");
        driver::SetSetting("Settings", "Backup", "1");
        // A LastDay far in the past makes today a new day for the schedule, so the first tick
        // finds a run due.
        driver::SetSetting("Settings", "LastDay", driver::ShortDate(2020, 1, 1));
    }
    void TearDown() override {
        e2e::TolvaneTest::TearDown();
        // Cleared after the base teardown so later tests in this process do not start the program
        // with the shortened tick.
        driver::SetEnvironment("TOLVANE_TEST_TICK_MS", "");
    }

    std::string Source(const std::string& name) const { return source_ + "\\" + name; }
    // Path of the backup copy of a source file, as tolvane::MirrorPath derives it from the program
    // folder and the source path.
    std::string Mirror(const std::string& name) const {
        return tolvane::MirrorPath(folder_, Source(name));
    }
    // Only whether the read succeeds counts, so an empty file still exists.
    bool Exists(const std::string& path) { return driver::ReadFileBytes(path).has_value(); }

    // A shown top-level window of the program with the named control showing `text`.
    static Window WaitForNotice(driver::Program& program, const char* control,
                                const std::string& text, int milliseconds) {
        // Stays 0 when the wait times out; callers check it with ASSERT_NE.
        Window found = 0;
        driver::WaitUntil(
            [&] {
                // The top windows are listed afresh on each poll because a notice can be created
                // or shown after the wait begins. Hidden windows are skipped so a notice that was
                // put away earlier is not matched.
                for (Window top : program.TopWindows()) {
                    if (!driver::IsVisible(top)) continue;
                    Window c = Control(top, control);
                    // c is 0 when the window has no such control, and the check keeps Text from
                    // being asked for it.
                    if (c && driver::Text(c) == text) {
                        found = top;
                        return true;
                    }
                }
                return false;
            },
            milliseconds);
        return found;
    }

    std::string source_, list_;
};

TEST_F(ScheduleE2E, AFirstBootRunOnANewDayPromptsCountsDownAndLeavesEverythingUpToDate) {
    // Prompt makes the run ask first. Wait of 2 is the countdown length, which reappears as "2
    // seconds" in the Label1 text checked below.
    driver::SetSetting("Settings", "Prompt", "1");
    driver::SetSetting("Settings", "Wait", "2");
    // b's backup copy is newer than b itself: the run stops to ask, with its notice up.
    ASSERT_TRUE(driver::MakeFolders(Mirror("b.txt").substr(0, Mirror("b.txt").rfind('\\'))));
    // Waiting more than a second before writing the copy gives it a later modification time than
    // the b.txt written in SetUp, even where times are kept only to the second.
    driver::Sleep(1100);
    ASSERT_TRUE(driver::WriteFileBytes(Mirror("b.txt"), "older beta"));

    auto& program = Start("");
    Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);

    // Ten ticks of slack for the first tick to come round.
    auto prompt = driver::WaitForMessageBox(program, 10 * kTickMs);
    ASSERT_TRUE(prompt.has_value()) << "no prompt at the first tick";
    EXPECT_EQ(prompt->text, "Tolvane is now going to backup your selected files. Continue?");
    EXPECT_EQ(prompt->title, "Tolvane");
    EXPECT_FALSE(prompt->hasIcon);
    // 6 is the Win32 IDYES, so Yes is the default button.
    EXPECT_EQ(prompt->defaultButton, 6);
    EXPECT_EQ(prompt->buttons.size(), 2u);
    // Nothing may be copied before the prompt is answered.
    EXPECT_FALSE(Exists(Mirror("a.txt")));
    driver::Answer(*prompt, 6);

    Window countdown = WaitForNotice(program, "Command1", kPostpone, 5000);
    ASSERT_NE(countdown, 0u) << "no countdown notice";
    EXPECT_TRUE(driver::IsTopMost(countdown));
    EXPECT_EQ(driver::Text(Control(countdown, "Label1")),
              "Please close all programs associated with files that Tolvane is backing up. "
              "Backup will start in 2 seconds.");

    // The two-second countdown and the run reach b, whose newer copy makes the run ask. Only the
    // start of the text is compared because the rest of it names the file.
    auto newer = driver::WaitForMessageBox(program, 20000);
    ASSERT_TRUE(newer.has_value()) << "the run did not reach b";
    EXPECT_EQ(newer->text.rfind("Do you want to overwrite the backup file ", 0), 0u) << newer->text;
    // While that question is open, the test expects the run notice to be up and topmost, the
    // countdown notice gone, and both main-window buttons disabled.
    Window running = WaitForNotice(program, "Label1", "Backup in progress", 2000);
    ASSERT_NE(running, 0u) << "no run notice while the run asks";
    EXPECT_TRUE(driver::IsTopMost(running));
    EXPECT_FALSE(driver::IsVisible(countdown));
    EXPECT_FALSE(driver::IsEnabled(Control(main, "Command1", 2)));
    EXPECT_FALSE(driver::IsEnabled(Control(main, "Command1", 0)));
    // Yes lets the source overwrite the newer copy, which the "beta" check below confirms.
    driver::Answer(*newer, 6);

    ASSERT_TRUE(driver::WaitUntil([&] { return !driver::IsVisible(running); }, 20000))
        << "the run notice stayed up";
    // Label2 switching to "Last backup was ..." marks the end of the run as the main window shows
    // it.
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::Text(Control(main, "Label2")).rfind("Last backup was ", 0) == 0; },
        5000));
    EXPECT_EQ(driver::ReadFileBytes(Mirror("a.txt")).value_or(""), "alpha");
    EXPECT_EQ(driver::ReadFileBytes(Mirror("b.txt")).value_or(""), "beta");
    // The run leaves Backup.list.bak holding exactly the list that was read.
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list.bak")).value_or("none"), list_);
    const std::string exported = driver::ReadFileBytes(File("Backupkey.reg")).value_or("");
    EXPECT_EQ(exported.rfind("REGEDIT4\r\n", 0), 0u) << "no fresh settings export";
    const std::string ini = driver::ReadFileBytes(File("syc.ini")).value_or("");
    // syc.ini records today's day of the month. The RegistryRestore tests compare that day with
    // the registry's Checkday.
    EXPECT_NE(ini.find("Day=" + std::to_string(driver::TodayDay())), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Month="), std::string::npos) << "a scheduled run writes no month";
    EXPECT_EQ(driver::GetSetting("Settings", "LastDay"), driver::ShortDate());
    EXPECT_EQ(driver::GetSetting("Content", "Checkday"), std::to_string(driver::TodayDay()));
    EXPECT_EQ(driver::GetSetting("Settings", "Error"), "");
    EXPECT_TRUE(driver::IsEnabled(Control(main, "Command1", 2)));
    // The program is expected to stay running because no after-run action was chosen.
    EXPECT_TRUE(program.Running()) << "no after-run action was chosen";
    ExitThroughButton(program, main);
}

TEST_F(ScheduleE2E, ADeclinedPromptIsNotReportedAsABackup) {
    // The last real run, as a store of an earlier version keeps it.
    driver::SetSetting("Settings", "LastTime", "8:00:00 PM");
    // A stored error makes the report add "Not all files could be backed up."
    driver::SetSetting("Settings", "Error", "1");
    driver::SetSetting("Settings", "Prompt", "1");
    auto& program = Start("");
    Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);

    auto prompt = driver::WaitForMessageBox(program, 10 * kTickMs);
    ASSERT_TRUE(prompt.has_value()) << "no prompt at the first tick";
    driver::Answer(*prompt, 7);  // No
    auto declined = driver::WaitForMessageBox(program, 5000);
    ASSERT_TRUE(declined.has_value());
    EXPECT_EQ(declined->text, "Tolvane will prompt you for the next scheduled backup.");
    // 1 is IDOK, the only button of this box.
    driver::Answer(*declined, 1);
    // The schedule's day moves: the slot is served.
    ASSERT_TRUE(driver::WaitUntil(
        [] { return driver::GetSetting("Settings", "LastDay") == driver::ShortDate(); }, 5000));

    // Command4 with index 2 opens the report of the last backup.
    driver::Command(main, ui::ControlId("Command4", 2));
    auto report = driver::WaitForMessageBox(program, 5000);
    ASSERT_TRUE(report.has_value()) << "no report";
    // The report still names the earlier run's date and time and the stored error. This shows the
    // declined run changed neither LastTime nor Error, even though LastDay moved. Only this prefix
    // is compared.
    const std::string expected = "Last backup was on " + driver::ShortDate(2020, 1, 1) +
                                 " at 8:00:00 PM\r\rNot all files could be backed up. ";
    EXPECT_EQ(report->text.substr(0, expected.size()), expected) << report->text;
    driver::Answer(*report, 1);
    EXPECT_FALSE(Exists(Mirror("a.txt")));
    ExitThroughButton(program, main);
}

TEST_F(ScheduleE2E, PostponePutsTheNoticeAwayAndNothingIsCopied) {
    // A three-second countdown; its 3000 ms reappears in the sleep below.
    driver::SetSetting("Settings", "Wait", "3");
    auto& program = Start("");
    Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);

    Window countdown = WaitForNotice(program, "Command1", kPostpone, 10 * kTickMs);
    ASSERT_NE(countdown, 0u) << "no countdown at the first tick";
    // Postpone is the countdown notice's Command1, whose caption WaitForNotice matched.
    driver::Click(Control(countdown, "Command1"));
    EXPECT_TRUE(driver::WaitUntil([&] { return !driver::IsVisible(countdown); }, 1000))
        << "the notice did not go at once";
    // Once the notice is hidden it is also no longer topmost.
    EXPECT_FALSE(driver::IsTopMost(countdown));

    // The countdown's time, and two quiet ticks after it.
    driver::Sleep(3000 + 2 * kTickMs + 500);
    // After 3000 + 2 × 1000 + 500 = 5500 ms no copy, no .bak and no syc.ini exist, and LastDay is
    // unchanged. A postponed countdown therefore runs nothing when its time would have run out.
    EXPECT_FALSE(Exists(Mirror("a.txt")));
    EXPECT_FALSE(Exists(Mirror("b.txt")));
    EXPECT_FALSE(Exists(File("Backup.list.bak")));
    EXPECT_FALSE(Exists(File("syc.ini")));
    EXPECT_EQ(driver::GetSetting("Settings", "LastDay"), driver::ShortDate(2020, 1, 1));
    EXPECT_FALSE(driver::IsVisible(countdown));

    // The slot is still open: the notice comes back a few ticks later.
    ASSERT_NE(WaitForNotice(program, "Command1", kPostpone, 10 * kTickMs), 0u);
    // Clicks through the first handle, so this relies on the notice coming back as the same
    // window.
    driver::Click(Control(countdown, "Command1"));
    EXPECT_TRUE(driver::WaitUntil([&] { return !driver::IsVisible(countdown); }, 1000));
    EXPECT_FALSE(Exists(Mirror("a.txt")));
    ExitThroughButton(program, main);
    // Exiting the program does not start the postponed run either.
    EXPECT_FALSE(Exists(Mirror("a.txt")));
}

TEST_F(ScheduleE2E, SaveSettingsWithATimeTheTimerCannotReadStoresNothing) {
    // Starting from empty settings lets the checks for "" below show that nothing at all was
    // stored.
    driver::ClearSettings();
    driver::SetSetting("Content", "Show2", "1");
    driver::SetSetting("Content", "Show", "1");
    auto& program = Start("");
    Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);

    // 75 is out of range for minutes, so the time cannot be read.
    driver::SetText(Control(main, "Text3"), "12:75");
    // Command1 with index 0 is the button this test presses as Save Settings.
    driver::Command(main, ui::ControlId("Command1", 0));
    auto box = driver::WaitForMessageBox(program, 5000);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "The time to backup is not valid, select a valid time such as 8:30 PM ");
    EXPECT_EQ(box->title, "Tolvane");
    EXPECT_FALSE(box->hasIcon);
    ASSERT_EQ(box->buttons.size(), 1u);
    // The single button is OK, id 1.
    EXPECT_EQ(box->buttons[0].first, 1);
    driver::Answer(*box, 1);
    // None of the keys is written, so the time is checked before any value is stored.
    for (const char* key : {"Time", "Backup", "Option", "Wait", "Hours"})
        EXPECT_EQ(driver::GetSetting("Settings", key), "") << key;

    // A good time with a trailing blank is stored without it.
    driver::SetText(Control(main, "Text3"), "8:30 ");
    driver::Command(main, ui::ControlId("Command1", 0));
    // "Time" is among the last values stored.
    ASSERT_TRUE(
        driver::WaitUntil([] { return driver::GetSetting("Settings", "Time") == "8:30"; }, 5000))
        << driver::GetSetting("Settings", "Time");
    // A readable time raises no message box within 300 ms.
    EXPECT_FALSE(driver::WaitForMessageBox(program, 300).has_value());
    EXPECT_EQ(driver::GetSetting("Settings", "Backup"), "1");
    // The text box is rewritten with the trimmed time.
    EXPECT_EQ(driver::Text(Control(main, "Text3")), "8:30");
    // Saving also stores Option and Backup, which were empty after ClearSettings.
    EXPECT_EQ(driver::GetSetting("Settings", "Option"), "2");
    ExitThroughButton(program, main);
}

}  // namespace
