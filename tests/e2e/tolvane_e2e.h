#pragma once
// The fixture of the end-to-end tests of the backup program: a program folder of the
// test's own (e2e-work\<test name>) with a fresh copy of the real Tolvane.exe, clean
// settings, and the program started and worked from the outside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/driver/window_driver.h"
#include "ui/control.h"

namespace e2e {

constexpr int kWait = 20000;
inline const char kTitle[] = "Tolvane";

inline std::string TolvaneExe() {
    if (const char* fromEnv = std::getenv("TOLVANE_EXE")) return fromEnv;
    return driver::ThisProgramFolder() + "\\dist\\Tolvane.exe";
}

class TolvaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = driver::ThisProgramFolder() + "\\e2e-work\\" + info->test_suite_name() + "." +
                  info->name();
        // What an earlier run of the test left (copies, versions, the log) is gone first:
        // a copy left from before would make a first run a second one.
        driver::RemoveTree(folder_);
        ASSERT_TRUE(driver::MakeFolders(folder_));
        ASSERT_TRUE(driver::CopyFileTo(TolvaneExe(), File("Tolvane.exe")))
            << "no program at " << TolvaneExe();
        driver::ClearSettings();
        driver::ClearAutostart();
        // The install-location advice is tested on the host; here it stays quiet.
        driver::SetSetting("Content", "Show2", "1");
        driver::SetSetting("Content", "Show", "1");
    }

    void TearDown() override {
        for (auto& program : programs_) program->Kill();
    }

    std::string File(const std::string& name) const { return folder_ + "\\" + name; }

    driver::Program& Start(const std::string& arguments) {
        programs_.push_back(
            std::make_unique<driver::Program>(File("Tolvane.exe"), arguments, folder_));
        EXPECT_TRUE(programs_.back()->Started());
        return *programs_.back();
    }

    // The main window, shown or hidden.
    driver::Window MainWindow(driver::Program& program, bool visible) {
        return program.WaitForWindow(kTitle, kWait, visible);
    }

    static driver::Window Control(driver::Window top, const char* name, int index = -1) {
        return driver::FindControl(top, ui::ControlId(name, index));
    }

    void ExitThroughButton(driver::Program& program, driver::Window main) {
        driver::Command(main, ui::ControlId("Command1", 1));
        ASSERT_TRUE(program.WaitForExit(kWait).has_value()) << "Exit did not end the program";
    }

    std::string folder_;
    std::vector<std::unique_ptr<driver::Program>> programs_;
};

}  // namespace e2e
