// End-to-end: what the real Tolvane.exe shows of a run while it copies, and the state it
// gives the tray after a run. The tray's own record cannot be read from outside, so the
// state is read where the main window keeps it for that (the window property
// "TolvaneTrayState": 1 good, 2 attention, 3 running).
#include <algorithm>
#include <cstdio>
#include <optional>
#include <regex>
#include <set>

#include "platform/win32/win32_os.h"
#include "tests/e2e/tolvane_e2e.h"

namespace {

using e2e::kWait;

// Expected values of State(), compared against what the main window's property holds at the moment
// of each read.
constexpr std::intptr_t kGood = 1, kAttention = 2, kRunning = 3;

class HealthE2E : public e2e::TolvaneTest {
protected:
    std::intptr_t State(driver::Window main) {
        return driver::WindowProperty(main, "TolvaneTrayState");
    }
    // Writes the source files directly, without going through the program; each write must return
    // platform::kErrorSuccess.
    platform::win32::Win32FileSystem fs_;
};

TEST_F(HealthE2E, TheStatusLineFollowsARunOfThousandsOfFilesAndIsEmptiedAtItsEnd) {
    const int kFiles = 3000;
    const std::string src = folder_ + "\\src";
    ASSERT_TRUE(driver::MakeFolders(src));
    std::string list;
    for (int i = 1; i <= kFiles; ++i) {
        char name[32];
        // The five-digit field makes each name carry its 1-based position, e.g. i = 42 gives
        // "\file00042.txt", which the progress check below relies on.
        std::snprintf(name, sizeof name, "\\file%05d.txt", i);
        ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(src + name, "some bytes", false));
        // The list is written before Start so the program finds all 3,000 entries when it opens.
        list += src + name + "\r\n";
    }
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), list));

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(State(main), kAttention) << "files listed and never backed up";
    driver::Window label4 = Control(main, "Label4");

    driver::Command(main, ui::ControlId("Command1", 2));
    const std::regex progress("Backing up ([0-9,]+) of 3,000: file([0-9]{5})\\.txt");
    std::vector<std::string> seen;
    std::set<std::intptr_t> states;
    std::optional<driver::MessageBoxView> box;
    // The budget counts only the 20 ms waits for the message box, so real time can run past two
    // minutes; the loop ends as soon as the box appears.
    for (int waited = 0; waited < 120000 && !box; waited += 20) {
        const std::string text = driver::Text(label4);
        // Empty texts and repeats of the last text are skipped, so seen holds only distinct
        // progress lines to check against the pattern.
        if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
        states.insert(State(main));
        box = driver::WaitForMessageBox(program, 20);
    }
    ASSERT_TRUE(box.has_value()) << "the run did not end";
    EXPECT_EQ(box->text, "Backup complete");
    ASSERT_GE(seen.size(), 2u) << "the status line did not follow the run";
    long last = 0;
    for (const auto& text : seen) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, progress)) << text;
        std::string digits = m[1];
        // Thousands separators are dropped, so "1,234" becomes 1234, which must equal the 01234 in
        // "file01234.txt".
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        const long done = std::stol(digits);
        EXPECT_EQ(done, std::stol(m[2])) << "the count and the file go together: " << text;
        // Since repeats were dropped, each recorded count must be strictly greater than the one
        // before it.
        EXPECT_GT(done, last) << text;
        last = done;
    }
    // The running state only counts if one of the polls above caught it.
    EXPECT_TRUE(states.count(kRunning)) << "the tray never showed the run";
    EXPECT_EQ(driver::Text(label4), "") << "the status line is emptied at the end of the run";
    driver::Answer(*box, 1);
    // The state turns good only after the box is answered, so it is waited for here rather than
    // read at once.
    EXPECT_TRUE(driver::WaitUntil([&] { return State(main) == kGood; }, kWait));
    EXPECT_EQ(driver::GetSetting("Settings", "RunChecked"), std::to_string(kFiles));
    EXPECT_EQ(driver::GetSetting("Settings", "RunCopied"), std::to_string(kFiles));
    EXPECT_EQ(driver::GetSetting("Settings", "RunNotBackedUp"), "0");
    ExitThroughButton(program, main);
}

TEST_F(HealthE2E, ARunWithFilesNotBackedUpTurnsTheStateToAttention) {
    const std::string src = folder_ + "\\src";
    ASSERT_TRUE(driver::MakeFolders(src));
    ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(src + "\\good.txt", "good", false));
    // One source exists and one does not, so the run copies one file and fails the other.
    ASSERT_TRUE(driver::WriteFileBytes(
        File("Backup.list"), src + "\\good.txt\r\n" + src + "\\missing.txt\r\n"));
    // By hand only: nothing but the run's outcome turns the state.
    driver::SetSetting("Settings", "Option", "3");

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Command(main, ui::ControlId("Command1", 2));
    auto box = driver::WaitForMessageBox(program, 60000);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Backup complete");
    driver::Answer(*box, 1);
    EXPECT_TRUE(driver::WaitUntil([&] { return State(main) == kAttention; }, kWait))
        << "state " << State(main);
    // Two lines were checked; good.txt was copied, while missing.txt is the file not backed up and
    // the one error.
    EXPECT_EQ(driver::GetSetting("Settings", "RunChecked"), "2");
    EXPECT_EQ(driver::GetSetting("Settings", "RunCopied"), "1");
    EXPECT_EQ(driver::GetSetting("Settings", "RunNotBackedUp"), "1");
    EXPECT_EQ(driver::GetSetting("Settings", "RunError"), "1");
}

}  // namespace
