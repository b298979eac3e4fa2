// End-to-end: the real Tolvane.exe under Wine: "Report" tells its sentence, and "Create
// Network Shutdown" writes the two files for the other computers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ui/control.h"
#include "tests/e2e/driver/window_driver.h"

namespace {

// Every wait in these tests uses this limit, in milliseconds.
constexpr int kWait = 20000;

// The TOLVANE_EXE environment variable wins; otherwise the program is taken from dist under this
// test program's folder.
std::string TolvaneExe() {
    if (const char* fromEnv = std::getenv("TOLVANE_EXE")) return fromEnv;
    return driver::ThisProgramFolder() + "\\dist\\Tolvane.exe";
}

// Only ASCII letters are lowered. The expected network-shutdown message carries the work folder in
// lower case, so the test lowers folder_ the same way.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Each test gets its own work folder named after the test, holding a copy of the program and a
// one-line Backup.list, with settings and autostart cleared.
class ReportE2E : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = driver::ThisProgramFolder() + "\\e2e-work\\Report-" + info->name();
        ASSERT_TRUE(driver::MakeFolders(folder_));
        // Files left by an earlier run are removed, so the files read later in a test can only
        // come from this run.
        for (const char* name : {"Backup.list", "syc.ini", "Backupkey.reg", "Uninstall.txt",
                                 "Shutdown.dat", "Shutdown.txt", "Uninstall.reg"})
            driver::RemoveFile(File(name));
        ASSERT_TRUE(driver::CopyFileTo(TolvaneExe(), File("Tolvane.exe")));
        ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), "C:\\Docs\\a.txt\r\n"));
        driver::ClearSettings();
        driver::ClearAutostart();
        driver::SetSetting("Content", "Show2", "1");
        driver::SetSetting("Content", "Show", "1");
        // The program starts before the test body. A test that needs settings in place first has
        // to drop it and start it again.
        program_ = std::make_unique<driver::Program>(File("Tolvane.exe"), "", folder_);
    }
    void TearDown() override {
        // A test stopped by a failed ASSERT never reaches Exit, so the program is killed here.
        if (program_) program_->Kill();
    }
    std::string File(const std::string& name) const { return folder_ + "\\" + name; }
    driver::Window Main() { return program_->WaitForWindow("Tolvane", kWait, true); }
    // Index 1 of Command1 is the Exit button. The process must end within kWait.
    void Exit(driver::Window main) {
        driver::Command(main, ui::ControlId("Command1", 1));
        EXPECT_TRUE(program_->WaitForExit(kWait).has_value());
    }

    std::string folder_;
    std::unique_ptr<driver::Program> program_;
};

TEST_F(ReportE2E, ReportTellsTheLastBackup) {
    // Set before the start: manual backups only, a backup yesterday at 9:15.
    program_.reset();
    // The same string goes into the settings and into the expected text, so the test holds
    // whatever date format it yields.
    const std::string day = driver::ShortDate(2024, 1, 14);
    driver::SetSetting("Settings", "Option", "3");
    driver::SetSetting("Settings", "LastDay", day);
    driver::SetSetting("Settings", "LastTime", "9:15:00 AM");
    program_ = std::make_unique<driver::Program>(File("Tolvane.exe"), "", folder_);
    driver::Window main = Main();
    ASSERT_NE(main, 0u);
    driver::Click(driver::FindControl(main, ui::ControlId("Command4", 2)));
    auto box = driver::WaitForMessageBox(*program_, kWait);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Tolvane");
    // The lines of the expected text are split by bare \r, and one sentence ends with a space.
    EXPECT_EQ(box->text, "Last backup was on " + day +
                             " at 9:15:00 AM\r\rAll files were backed up successfully. \r\r");
    EXPECT_FALSE(box->hasIcon);
    ASSERT_EQ(box->buttons.size(), 1u);
    driver::Answer(*box, 1);
    Exit(main);
}

TEST_F(ReportE2E, CreateNetworkShutdownWritesTheTwoFiles) {
    // The file says 9:00 PM, yet the window must show 5:00 and Shutdown.dat must get 5:00 PM. The
    // file is also expected to be gone after the create step.
    ASSERT_TRUE(driver::WriteFileBytes(File("Shutdown.txt"), "9:00 PM\r\n"));
    driver::Window main = Main();
    ASSERT_NE(main, 0u);
    driver::Click(driver::FindControl(main, ui::ControlId("Command7")));
    driver::Window form8 = program_->WaitForWindow("Network Shutdown", kWait, true);
    ASSERT_NE(form8, 0u) << "the network-shutdown window did not open";
    EXPECT_EQ(driver::Text(driver::FindControl(form8, ui::ControlId("Text1"))), "5:00");
    EXPECT_EQ(driver::Text(driver::FindControl(form8, ui::ControlId("Label1"))),
              "Enter the time you want the newtork Computer to shutdown");
    EXPECT_TRUE(driver::IsEnabled(main));  // the main window stays usable

    // Index 1 creates the files; index 0 is Cancel.
    driver::Click(driver::FindControl(form8, ui::ControlId("Command1", 1)));
    auto box = driver::WaitForMessageBox(*program_, kWait);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Tolvane");
    EXPECT_EQ(box->text,
              "The shutdown files have been created. Copy the files \r" + Lower(folder_) +
                  "\\Shutdown.exe and Shutdown.dat and Uninstall.reg \rto the Windows Folder of "
                  "the network computers you want to shutdown automatically. Then double click "
                  "on Shutdown.exe, this will set those computers to shutdown everyday at 5:00 PM");
    driver::Answer(*box, 1);
    // value_or turns an absent file into a plain mismatch instead of an empty string.
    EXPECT_EQ(driver::ReadFileBytes(File("Shutdown.dat")).value_or("<missing>"), "5:00 PM\r\n");
    EXPECT_EQ(driver::ReadFileBytes(File("Uninstall.reg")).value_or("<missing>"),
              "REGEDIT4\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
              "\"Shutdown\"=\"\"\r\n\r\n");
    EXPECT_FALSE(driver::ReadFileBytes(File("Shutdown.txt")).has_value());

    // Cancel closes the window; the files stay.
    driver::Click(driver::FindControl(form8, ui::ControlId("Command1", 0)));
    // WaitUntil reports whether the window went hidden within kWait.
    EXPECT_TRUE(driver::WaitUntil([&] { return !driver::IsVisible(form8); }, kWait));
    EXPECT_TRUE(driver::ReadFileBytes(File("Shutdown.dat")).has_value());
    Exit(main);
}

}  // namespace
