// End-to-end: the real Shutdown.exe under Wine, in the tests' own prefix. The session it
// ends is that prefix's: Wine hands ExitWindowsEx to its wineboot, which asks every
// windowed program of the prefix to end. A bystander program with a window
// (session_witness.exe) notes when that happens; this test program has no window and
// goes on. Nothing here reaches the session of the machine the tests run on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win32_os.h"
#include "ui/control.h"
#include "tests/e2e/driver/window_driver.h"
#include "winservices/calendar.h"

namespace {

// Timeout in milliseconds for every wait in this file.
constexpr int kWait = 20000;
// Caption of the countdown window. Tests also find that window by it while it is still hidden.
const char kCaption[] = "Shutting down your computer in 15 seconds";
// HKLM Run and RunOnce keys; a value named Shutdown in either of them is what the tests inspect.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// Drop file at the root of drive C. It lies outside the per-test folder, so SetUp and TearDown
// both remove it.
const char kDropFile[] = "C:\\Shutdown.dat";

std::string ShutdownExe() {
    // SHUTDOWN_EXE overrides the default build location under dist.
    if (const char* fromEnv = std::getenv("SHUTDOWN_EXE")) return fromEnv;
    return driver::ThisProgramFolder() + "\\dist\\Shutdown.exe";
}

class ShutdownE2E : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets its own folder named after it, so tests do not see each other's files.
        folder_ = driver::ThisProgramFolder() + "\\e2e-work\\Shutdown-" + info->name();
        ASSERT_TRUE(driver::MakeFolders(folder_));
        // Input files and witness output from an earlier run of the same test are removed before
        // the program starts.
        for (const char* name : {"Shutdown.dat", "Shutdown.txt", "Close.dat", "witness.txt"})
            driver::RemoveFile(File(name));
        driver::RemoveFile(kDropFile);
        // The program runs from a copy in the test's folder, so the Shutdown.dat, Shutdown.txt and
        // Close.dat the tests write beside it are the ones it sees.
        ASSERT_TRUE(driver::CopyFileTo(ShutdownExe(), File("Shutdown.exe")))
            << "no program at " << ShutdownExe();
        // Clears the values before the start so that a value left from earlier cannot satisfy a
        // check.
        ClearValues();
    }

    void TearDown() override {
        // Programs are killed before the values are cleared, so none of them can write a value
        // again afterwards.
        for (auto& program : programs_) program->Kill();
        // Left in Run or RunOnce, the value would start Shutdown.exe the next time Wine
        // starts this prefix.
        ClearValues();
        driver::RemoveFile(kDropFile);
    }

    std::string File(const std::string& name) const { return folder_ + "\\" + name; }
    // The quoted path, in the form the Run and RunOnce values are compared against.
    std::string Program() const { return "\"" + File("Shutdown.exe") + "\""; }

    driver::Program& Start(const std::string& exe, const std::string& arguments) {
        // Each Program lives behind a unique_ptr, so the returned reference stays valid when
        // programs_ grows.
        programs_.push_back(std::make_unique<driver::Program>(exe, arguments, folder_));
        EXPECT_TRUE(programs_.back()->Started());
        return *programs_.back();
    }
    driver::Program& StartShutdown(const std::string& arguments = "") {
        return Start(File("Shutdown.exe"), arguments);
    }
    // The bystander that learns of the end of the session.
    void StartWitness() {
        Start(driver::ThisProgramFolder() + "\\session_witness.exe",
              "\"" + File("witness.txt") + "\"");
        // The witness writes "waiting" once it is up. Waiting for it ensures the witness is there
        // before the session can end.
        ASSERT_TRUE(driver::WaitUntil([&] { return Witnessed() == "waiting"; }, kWait));
    }
    std::string Witnessed() const {
        return driver::ReadFileBytes(File("witness.txt")).value_or("");
    }

    std::string Value(const char* key) {
        platform::ScopedKey k(os_.registry);
        if (os_.registry.OpenKey(platform::kHKeyLocalMachine, key, platform::kKeyRead, k.out()) !=
            0)
            return "<no key>";
        char data[1024] = {};
        // size is one byte short of the buffer, so the zeroed buffer still ends in a terminating
        // zero if the value fills it.
        std::uint32_t type = 0, size = sizeof data - 1;
        if (os_.registry.QueryValue(k.get(), "Shutdown", &type, data, &size) != 0) return "<none>";
        return data;
    }
    void ClearValues() {
        for (const char* key : {kRunKey, kRunOnceKey}) {
            platform::ScopedKey k(os_.registry);
            // CreateKey opens the key or makes it. The DeleteValue result is ignored because a
            // missing value is already the wanted state.
            if (os_.registry.CreateKey(platform::kHKeyLocalMachine, key, k.out()) == 0)
                os_.registry.DeleteValue(k.get(), "Shutdown");
        }
    }

    // A time of day as this machine's locale writes it, `seconds` from now, on the same day.
    std::string TimeFromNow(int seconds) {
        const platform::DateTime now = os_.clock.Now();
        // Clamped to the current day: at 23:59:30, TimeFromNow(60) gives 86430, which is held at
        // 86399, i.e. 23:59:59.
        long long at = winservices::SecondsOfDay(now) + seconds;
        if (at < 0) at = 0;
        if (at >= winservices::kSecondsPerDay) at = winservices::kSecondsPerDay - 1;
        return os_.locale.FormatTime(winservices::TimeOfDay(at));
    }
    std::string DayFromToday(int days) {
        return os_.locale.FormatShortDate(winservices::AddDays(os_.clock.Now(), days));
    }

    platform::win32::Win32Os os_;
    std::string folder_;
    std::vector<std::unique_ptr<driver::Program>> programs_;
};

TEST_F(ShutdownE2E, ShutdownDatInThePastCountsDownAndEndsTheSession) {
    // A time two minutes ago is already due when the program starts.
    ASSERT_TRUE(driver::WriteFileBytes(File("Shutdown.dat"), TimeFromNow(-120) + "\r\n"));
    StartWitness();
    auto& program = StartShutdown();
    // While the program waits, Run holds its quoted path.
    EXPECT_TRUE(driver::WaitUntil([&] { return Value(kRunKey) == Program(); }, kWait))
        << "Run holds " << Value(kRunKey);

    // The first check, three seconds after the start, shows the countdown.
    driver::Window window = program.WaitForWindow(kCaption, kWait, true);
    ASSERT_NE(window, 0u) << "no countdown window";
    driver::Window bar = driver::FindControl(window, ui::ControlId("ProgressBar1"));
    ASSERT_NE(bar, 0u);
    // The test only requires the bar to reach position 3 within eight seconds.
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::ProgressPosition(bar) >= 3; }, 8000))
        << "the bar stands at " << driver::ProgressPosition(bar);
    EXPECT_EQ(driver::Text(driver::FindControl(window, ui::ControlId("Command1"))), "Cancel");

    // Once the countdown ends, the program exits by itself.
    ASSERT_TRUE(program.WaitForExit(kWait).has_value()) << "the countdown did not end";
    EXPECT_TRUE(driver::WaitUntil([&] { return Witnessed() == "session ended"; }, kWait))
        << "the session was not ended; the witness says " << Witnessed();
    EXPECT_EQ(Value(kRunOnceKey), "<none>");  // the program ended without its closing steps
}

TEST_F(ShutdownE2E, CancelStopsTheCountdown) {
    ASSERT_TRUE(driver::WriteFileBytes(File("Shutdown.txt"), TimeFromNow(-120) + "\r\n"));
    StartWitness();
    auto& program = StartShutdown();
    driver::Window window = program.WaitForWindow(kCaption, kWait, true);
    ASSERT_NE(window, 0u) << "no countdown window";
    // Cancel is clicked after 1.5 s, well inside the 15-second countdown.
    driver::Sleep(1500);
    driver::Click(driver::FindControl(window, ui::ControlId("Command1")));
    ASSERT_TRUE(program.WaitForExit(5000).has_value()) << "Cancel did not end the program";
    // The extra second gives the session time to end, if it were going to, before the witness is
    // read.
    driver::Sleep(1000);
    EXPECT_EQ(Witnessed(), "waiting");
    // Only what the start wrote for Shutdown.txt: nothing at closing.
    EXPECT_EQ(Value(kRunOnceKey), Program());
    EXPECT_EQ(Value(kRunKey), "<none>");
}

TEST_F(ShutdownE2E, CloseDatClosesTheWaitingProgramAndRunOnceResumesItsSchedule) {
    if (winservices::SecondsOfDay(os_.clock.Now()) > winservices::kSecondsPerDay - 120)
        GTEST_SKIP() << "too close to midnight for a time later today";
    const std::string tomorrow = DayFromToday(1);
    // The command line is a date and a time joined by a comma.
    auto& program = StartShutdown(tomorrow + ",11:59 PM");
    driver::Window window = program.WaitForWindow(kCaption, kWait, false);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(driver::IsVisible(window));
    EXPECT_EQ(Value(kRunOnceKey), "<none>");

    // An empty Close.dat is enough to make the waiting program close.
    ASSERT_TRUE(driver::WriteFileBytes(File("Close.dat"), ""));
    ASSERT_TRUE(program.WaitForExit(kWait).has_value()) << "Close.dat did not close the program";
    // The program deletes Close.dat as it closes.
    EXPECT_FALSE(driver::ReadFileBytes(File("Close.dat")).has_value());
    // RunOnce gets the quoted path, a space, and the same date and time, with seconds added:
    // "11:59 PM" comes back as "11:59:00 PM".
    EXPECT_EQ(Value(kRunOnceKey), Program() + " " + tomorrow + ",11:59:00 PM");
}

TEST_F(ShutdownE2E, ANewTimeFromTheRootOfDriveC) {
    // Both files are looked at only before the day's time of 11 PM.
    if (winservices::SecondsOfDay(os_.clock.Now()) > 22 * 3600 + 50 * 60)
        GTEST_SKIP() << "too close to 11 PM";
    const std::string tomorrow = DayFromToday(1);
    // The program starts with a time two days ahead. The drop file then moves that time to
    // tomorrow at 11:30 PM.
    auto& program = StartShutdown(DayFromToday(2) + ",11:00 PM");
    ASSERT_NE(program.WaitForWindow(kCaption, kWait, false), 0u);
    // The drop file holds the time and then the date, each quoted and separated by a comma.
    ASSERT_TRUE(driver::WriteFileBytes(kDropFile, "\"11:30 PM\",\"" + tomorrow + "\"\r\n"));
    EXPECT_TRUE(
        driver::WaitUntil([] { return !driver::ReadFileBytes(kDropFile).has_value(); }, kWait))
        << "C:\\Shutdown.dat was not taken in";
    ASSERT_TRUE(driver::WriteFileBytes(File("Close.dat"), ""));
    ASSERT_TRUE(program.WaitForExit(kWait).has_value());
    EXPECT_EQ(Value(kRunOnceKey), Program() + " " + tomorrow + ",11:30:00 PM");
}

TEST_F(ShutdownE2E, AnInvalidCommandLineIsToldAndEnds) {
    // A third comma-separated field makes the command line invalid.
    auto& program = StartShutdown(DayFromToday(1) + ",10:30 PM,x");
    auto box = driver::WaitForMessageBox(program, kWait);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Shutdown");
    EXPECT_EQ(box->text, "The Time or Date is not valid.");
    EXPECT_FALSE(box->hasIcon);
    driver::Answer(*box, 1);
    EXPECT_TRUE(program.WaitForExit(kWait).has_value());
    EXPECT_EQ(Value(kRunKey), "<none>");
    // An invalid start leaves nothing in either key.
    EXPECT_EQ(Value(kRunOnceKey), "<none>");
}

TEST_F(ShutdownE2E, ASecondStartEndsSilentlyAndTheFirstGoesOn) {
    auto& first = StartShutdown(DayFromToday(1) + ",11:00 PM");
    ASSERT_NE(first.WaitForWindow(kCaption, kWait, false), 0u);
    auto& second = StartShutdown(DayFromToday(2) + ",11:00 PM");
    ASSERT_TRUE(second.WaitForExit(kWait).has_value()) << "the second instance kept running";
    // The second instance shows no message box in the 200 ms after its exit.
    EXPECT_FALSE(driver::WaitForMessageBox(second, 200).has_value());
    EXPECT_TRUE(first.Running());
}

}  // namespace
