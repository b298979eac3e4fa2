// End-to-end: the real Tolvane.exe under Wine, started in a program folder the test
// prepares, its windows and message boxes worked from the outside.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "backup/core/settings_store.h"
#include "platform/win32/win32_os.h"
#include "tests/e2e/tolvane_e2e.h"
#include "ui/control.h"
#include "tests/e2e/driver/window_driver.h"

namespace {

using driver::HeldFile;
using e2e::kTitle;
using e2e::kWait;

// Elapsed wall time in milliseconds, printed on the MEASURE lines and never asserted.
double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Gives the startup tests their own fixture name on top of the shared base.
class TolvaneE2E : public e2e::TolvaneTest {};

TEST_F(TolvaneE2E, EmptyCommandLineShowsTheWindowWithItsTexts) {
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(driver::Text(driver::FindControl(main, ui::ControlId("Label7"))), "Version: 2.2.01");
    // No list file: the placeholder row only, restore and "Update now" disabled.
    driver::Window list = driver::FindControl(main, ui::ControlId("List1"));
    ASSERT_NE(list, 0u);
    // The placeholder counts as one row.
    EXPECT_EQ(driver::ListRowCount(list), 1);
    EXPECT_FALSE(driver::IsEnabled(driver::FindControl(main, ui::ControlId("Command5"))));
    EXPECT_FALSE(driver::IsEnabled(driver::FindControl(main, ui::ControlId("Command1", 2))));
    // Command1 with index 0 stays enabled with no list.
    EXPECT_TRUE(driver::IsEnabled(driver::FindControl(main, ui::ControlId("Command1", 0))));
    // First start: the uninstall note is written.
    auto note = driver::ReadFileBytes(File("Uninstall.txt"));
    ASSERT_TRUE(note.has_value());
    // Only the note's first line is compared.
    EXPECT_EQ(
        note->rfind(
            "To uninstall this software you will need to delete the entry Tolvane at the \r\n", 0),
        0u);
    ExitThroughButton(program, main);
    // The placeholder list leaves no list file behind.
    EXPECT_FALSE(driver::ReadFileBytes(File("Backup.list")).has_value());
}

TEST_F(TolvaneE2E, AnyCommandLineStartsHiddenInTheTray) {
    for (const char* arguments : {"s", "later"}) {
        SCOPED_TRACE(arguments);
        // With LastDay long past, today's backup is not done. So even with Close set the program
        // stays running, unlike the quick exit of the next test.
        driver::SetSetting("Settings", "LastDay", driver::ShortDate(2020, 1, 1));
        driver::SetSetting("Settings", "Close", "1");
        auto& program = Start(arguments);
        // The false argument lets the main window be found while hidden.
        driver::Window main = MainWindow(program, false);
        ASSERT_NE(main, 0u);
        // Half a second in which the program must neither end nor show itself.
        driver::Sleep(500);
        EXPECT_TRUE(program.Running());
        EXPECT_FALSE(driver::IsVisible(main));
        ExitThroughButton(program, main);
    }
}

TEST_F(TolvaneE2E, QuickExitWhenTodaysBackupIsDoneAndCloseIsChosen) {
    // The list is deliberately out of order; the check at the end shows the quick exit does not
    // rewrite it.
    const std::string list = "C:\\b.txt\r\nC:\\a.txt\r\n";
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), list));
    driver::SetSetting("Settings", "LastDay", driver::ShortDate());
    driver::SetSetting("Settings", "Close", "1");
    auto& program = Start("s");
    auto code = program.WaitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << "the program did not end by itself";
    // No window is visible at the point of the exit.
    for (driver::Window w : program.TopWindows()) EXPECT_FALSE(driver::IsVisible(w));
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list")).value_or(""), list);
}

TEST_F(TolvaneE2E, CloseBoxHidesAndExitRewritesTheListSorted) {
    ASSERT_TRUE(
        driver::WriteFileBytes(File("Backup.list"), "c:\\b.txt\r\n\r\nC:\\a.txt\r\nc:\\C.txt\r\n"));
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Window list = driver::FindControl(main, ui::ControlId("List1"));
    EXPECT_EQ(driver::ListRowCount(list), 4);  // the empty line is an empty row
    EXPECT_TRUE(driver::IsEnabled(driver::FindControl(main, ui::ControlId("Command1", 2))));
    EXPECT_TRUE(driver::IsEnabled(driver::FindControl(main, ui::ControlId("Command5"))));
    EXPECT_EQ(driver::Text(driver::FindControl(main, ui::ControlId("Label2"))),
              "This is the current list of files you have selected to automatically backup.\r"
              "Files that are unchecked will not be updated");

    // The close box only hides the window: the process keeps running and the window still exists.
    driver::Close(main);
    EXPECT_TRUE(driver::WaitUntil([&] { return !driver::IsVisible(main); }, kWait));
    driver::Sleep(300);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(driver::Exists(main));

    ExitThroughButton(program, main);
    // The rewritten list is sorted without regard to case (a, b, C), each line keeps its own case,
    // and the empty line is dropped.
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list")).value_or("<missing>"),
              "C:\\a.txt\r\nc:\\b.txt\r\nc:\\C.txt\r\n");
}

TEST_F(TolvaneE2E, EndingTheSessionIsNeverRefusedAndSavesTheList) {
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), "c:\\b.txt\r\n\r\nC:\\a.txt\r\n"));
    auto& program = Start("later");  // hidden in the tray, where a close only hides
    driver::Window main = MainWindow(program, false);
    ASSERT_NE(main, 0u);
    driver::Sleep(300);
    // The end-session query is answered with consent.
    EXPECT_TRUE(driver::QueryEndSession(main));
    const auto start = std::chrono::steady_clock::now();
    driver::EndSession(main);
    // Windows does not wait long for a program at a session end: the list comes first.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            return driver::ReadFileBytes(File("Backup.list")).value_or("") ==
                   "C:\\a.txt\r\nc:\\b.txt\r\n";
        },
        1000))
        << "the list was not saved within a second";
    // After saving, the program exits with code 0.
    const auto code = program.WaitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << "the program kept the session from ending";
    EXPECT_EQ(*code, 0u);
    std::printf("[ MEASURE  ] session end to the end of the program: %.0f ms\n",
                MillisecondsSince(start));
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list")).value_or("<missing>"),
              "C:\\a.txt\r\nc:\\b.txt\r\n");
}

TEST_F(TolvaneE2E, ListThatCannotBeSavedAtTheSessionEndIsKeptAndTheEndIsNoSuccess) {
    const std::string list = "c:\\b.txt\r\nC:\\a.txt\r\n";
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), list));
    auto& program = Start("later");
    driver::Window main = MainWindow(program, false);
    ASSERT_NE(main, 0u);
    driver::Sleep(300);
    // Held open from outside after the start, so the save at the session end fails while the
    // program ends anyway.
    HeldFile held(File("Backup.list"));
    ASSERT_TRUE(held.Held());
    driver::EndSession(main);
    const auto code = program.WaitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << "the program kept the session from ending";
    // Exit code 1 reports the failed save, and the original list is kept.
    EXPECT_EQ(*code, 1u);
    held.Release();
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list")).value_or("<missing>"), list);
}

TEST_F(TolvaneE2E, ExitSavesTheListAtOncePastALeftoverTemporaryFile) {
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), "c:\\b.txt\r\nC:\\a.txt\r\n"));
    // Left by a rewrite that was cut short, and held open by another program.
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list.tmp"), "C:\\half"));
    // The leftover temporary file is held open while the program saves, and the save still
    // completes within a second.
    HeldFile leftover(File("Backup.list.tmp"));
    ASSERT_TRUE(leftover.Held());
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    const auto start = std::chrono::steady_clock::now();
    driver::Command(main, ui::ControlId("Command1", 1));  // "Exit"
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            return driver::ReadFileBytes(File("Backup.list")).value_or("") ==
                   "C:\\a.txt\r\nc:\\b.txt\r\n";
        },
        1000))
        << "the list was not saved within a second of Exit";
    std::printf("[ MEASURE  ] Exit to the saved list: %.0f ms\n", MillisecondsSince(start));
    ASSERT_TRUE(program.WaitForExit(kWait).has_value()) << "Exit did not end the program";
    std::printf("[ MEASURE  ] Exit to the end of the program: %.0f ms\n", MillisecondsSince(start));
    // No Backup.list.tmp2 is left behind after the exit.
    EXPECT_FALSE(driver::ReadFileBytes(File("Backup.list.tmp2")).has_value());
}

TEST_F(TolvaneE2E, ListThatCannotBeReadIsReportedAndLeftAsItIs) {
    const std::string list = "c:\\b.txt\r\nC:\\a.txt\r\n";
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), list));
    // Held before the start, so reading the list fails at startup.
    HeldFile held(File("Backup.list"));
    ASSERT_TRUE(held.Held());
    auto& program = Start("");
    auto box = driver::WaitForMessageBox(program, kWait);
    ASSERT_TRUE(box.has_value()) << "nothing was said of the list that could not be read";
    EXPECT_EQ(box->title, "Tolvane");
    EXPECT_EQ(box->text, "The list of files to back up could not be read from " +
                             File("Backup.list") +
                             ": another program is using the file.\rTolvane leaves the file as it "
                             "is until it is started again.");
    driver::Answer(*box, 1);
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    // With the list unread, only the placeholder row shows.
    EXPECT_EQ(driver::ListRowCount(driver::FindControl(main, ui::ControlId("List1"))), 1);
    // The file is released before Exit, yet it stays unchanged, as the box says: the program
    // leaves it until its next start.
    held.Release();
    ExitThroughButton(program, main);
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list")).value_or("<missing>"), list);
}

TEST_F(TolvaneE2E, ListThatCannotBeSavedAtExitIsReported) {
    const std::string list = "c:\\b.txt\r\nC:\\a.txt\r\n";
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), list));
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    // Held only after the start, so the list was read but the save at Exit fails.
    HeldFile held(File("Backup.list"));
    ASSERT_TRUE(held.Held());
    driver::Command(main, ui::ControlId("Command1", 1));  // "Exit"
    auto box = driver::WaitForMessageBox(program, kWait);
    ASSERT_TRUE(box.has_value()) << "nothing was said of the list that could not be saved";
    EXPECT_EQ(box->title, "Tolvane");
    // Wine refuses to move a file over one another program holds open as access denied,
    // not as a sharing violation (the fake file system says the latter).
    EXPECT_EQ(box->text, "The list of files to back up could not be saved to " +
                             File("Backup.list") +
                             ": access is denied.\rThe file keeps the list as it was last saved.");
    driver::Answer(*box, 1);
    // The program still ends once the box is answered.
    ASSERT_TRUE(program.WaitForExit(kWait).has_value()) << "the program did not end";
    held.Release();
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list")).value_or("<missing>"), list);
}

TEST_F(TolvaneE2E, EmptyListFileIsLeftUntouchedAtExit) {
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), ""));
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(driver::ListRowCount(driver::FindControl(main, ui::ControlId("List1"))), 1);
    ExitThroughButton(program, main);
    // An empty list file stays present and empty, whereas a missing one is not created.
    EXPECT_EQ(driver::ReadFileBytes(File("Backup.list")).value_or("<missing>"), "");
}

TEST_F(TolvaneE2E, SecondStartBringsTheFirstForwardAndEnds) {
    auto& first = Start("later");
    driver::Window main = MainWindow(first, false);
    ASSERT_NE(main, 0u);
    driver::Sleep(300);
    ASSERT_FALSE(driver::IsVisible(main));
    auto& second = Start("");
    // The second start ends at once and brings the hidden first instance's window into view.
    ASSERT_TRUE(second.WaitForExit(kWait).has_value()) << "the second instance kept running";
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::IsVisible(main); }, kWait))
        << "the first instance's window was not brought forward";
    EXPECT_TRUE(first.Running());
    ExitThroughButton(first, main);
}

class RegistryRestoreE2E : public TolvaneE2E {
protected:
    // syc.ini names a run on `sycDay` of this month; the registry's Checkday says 6.
    void LastRunThisMonth(int sycDay) {
        // syc.ini is written with a [Last] section holding the given day and the current month.
        const std::string ini = "[Last]\r\nDay=" + std::to_string(sycDay) +
                                "\r\nMonth=" + std::to_string(driver::TodayMonth()) + "\r\n";
        ASSERT_TRUE(driver::WriteFileBytes(File("syc.ini"), ini));
        driver::SetSetting("Content", "Checkday", "6");
    }
    // Day 7 against Checkday 6 within the same month triggers the restore offer.
    void DisagreeWithinTheMonth() { LastRunThisMonth(7); }
    driver::MessageBoxView ExpectOffer(driver::Program& program) {
        auto box = driver::WaitForMessageBox(program, kWait);
        EXPECT_TRUE(box.has_value());
        // With no box, an empty view is returned, so callers check box.window before answering.
        if (!box) return {};
        EXPECT_EQ(box->title, "Tolvane");
        EXPECT_EQ(box->text,
                  "It appears that the Registry has changed, do you want Tolvane to restore its "
                  "last settings?");
        EXPECT_EQ(box->defaultButton, 6);  // Yes
        EXPECT_TRUE(box->hasIcon);
        return *box;
    }
};

TEST_F(RegistryRestoreE2E, NoOfferWhenTheDaysAgree) {
    LastRunThisMonth(6);
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    // Agreeing days raise no message box within 300 ms.
    EXPECT_FALSE(driver::WaitForMessageBox(program, 300).has_value());
    ExitThroughButton(program, main);
}

TEST_F(RegistryRestoreE2E, DecliningTheOfferGoesOn) {
    DisagreeWithinTheMonth();
    auto& program = Start("");
    auto box = ExpectOffer(program);
    ASSERT_NE(box.window, 0u);
    driver::Answer(box, 7);  // No
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    // Declining leaves Checkday as it was.
    EXPECT_EQ(driver::GetSetting("Content", "Checkday"), "6");
    ExitThroughButton(program, main);
}

TEST_F(RegistryRestoreE2E, MissingExportIsReported) {
    DisagreeWithinTheMonth();
    auto& program = Start("");
    auto box = ExpectOffer(program);
    ASSERT_NE(box.window, 0u);
    driver::Answer(box, 6);  // Yes
    auto missing = driver::WaitForMessageBox(program, kWait);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->title, "Tolvane");
    // Accepting with no Backupkey.reg in the program folder names the missing file.
    EXPECT_EQ(missing->text,
              "The file containing the registry information is missing, " + File("Backupkey.reg"));
    driver::Answer(*missing, 1);
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    ExitThroughButton(program, main);
}

TEST_F(RegistryRestoreE2E, AcceptingImportsTheProgramsOwnExportThroughTheRegistryEditor) {
    // The settings as they were after the last run, exported by the program's own writer.
    driver::SetSetting("Content", "Checkday", "7");
    driver::SetSetting("Settings", "Hours", "6");
    driver::SetSetting("Settings", "Time", "8:30");
    // LastDir holds quotes and backslashes, so the export must escape them for the import to
    // reproduce the value.
    driver::SetSetting("Settings", "LastDir", "C:\\My \"Documents\"\\2024");
    driver::SetSetting("Folders", "1", "D:\\Projects");
    platform::win32::Win32Os os;
    tolvane::SettingsStore settings(os.platform().registry);
    // The snapshot is written to folder_, the program folder where the offer looks for its export.
    ASSERT_TRUE(tolvane::SettingsSnapshot(os.platform().files, settings, folder_));
    // Then the registry is rolled back.
    DisagreeWithinTheMonth();
    driver::SetSetting("Settings", "Hours", "2");
    driver::SetSetting("Settings", "LastDir", "");
    driver::SetSetting("Folders", "1", "");

    auto& program = Start("");
    auto box = ExpectOffer(program);
    ASSERT_NE(box.window, 0u);
    driver::Answer(box, 6);  // Yes
    // The registry editor runs beside the program: wait until it has written every
    // section (it writes them one after another).
    const auto imported = [] {
        // One value from each of the three sections, since the editor writes the sections one
        // after another.
        return driver::GetSetting("Content", "Checkday") == "7" &&
               driver::GetSetting("Settings", "Hours") == "6" &&
               driver::GetSetting("Folders", "1") == "D:\\Projects";
    };
    EXPECT_TRUE(driver::WaitUntil(imported, kWait))
        << "the registry editor did not import the export";
    EXPECT_EQ(driver::GetSetting("Content", "Checkday"), "7");
    EXPECT_EQ(driver::GetSetting("Settings", "Hours"), "6");
    // Time was never rolled back, so it must simply survive the import.
    EXPECT_EQ(driver::GetSetting("Settings", "Time"), "8:30");
    EXPECT_EQ(driver::GetSetting("Settings", "LastDir"), "C:\\My \"Documents\"\\2024");
    EXPECT_EQ(driver::GetSetting("Folders", "1"), "D:\\Projects");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    ExitThroughButton(program, main);
}

}  // namespace
