/*
 * Drives the network-shutdown window (Form8) through a fake OS and a headless toolkit and checks
 * the files it leaves and the messages it shows. The fixture loads the window on an existing
 * folder; Create types the time and AM/PM and clicks the Create button, index 1 of Command1, while
 * index 0 is Cancel. The failure cases make the fake file system refuse writes on a path and check
 * that each file is replaced whole or not at all and that no ".tmp" file stays behind. The last
 * test opens the window from the main program and checks it is filled from the stored daily time.
 */
#include "backup/report/network_shutdown.h"

#include <gtest/gtest.h>

#include <memory>

#include "backup/report/form8.h"
#include "backup/startup/startup.h"
#include "tests/fakes/fake_os.h"
#include "ui/headless/headless_toolkit.h"

namespace tolvane {
namespace {

// Kept as a separate literal so that any change to UninstallRegText shows up here as a mismatch.
const char kUninstallReg[] =
    "REGEDIT4\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
    "\"Shutdown\"=\"\"\r\n"
    "\r\n";

// Same layout as PackageCreatedMessage; callers pass the folder already lowercased and the time
// with its AM/PM.
std::string Created(const std::string& folder, const std::string& when) {
    return "The shutdown files have been created. Copy the files \r" + folder +
           "\\Shutdown.exe and Shutdown.dat and Uninstall.reg \rto the Windows Folder of the "
           "network computers you want to shutdown automatically. Then double click on "
           "Shutdown.exe, this will set those computers to shutdown everyday at " +
           when;
}

class NetworkShutdownTest : public ::testing::Test {
protected:
    NetworkShutdownTest() {
        // The folder must exist, or the first temporary write fails.
        os.files.AddFolder("C:\\Program Files\\Backup");
        form8.Load();
    }
    std::string File(const std::string& name) const { return folder + "\\" + name; }
    // The typed values, not those given to Open, are what reach the files.
    void Create(const std::string& time, const std::string& amPm) {
        form8.Text1.Type(time);
        form8.Combo1.Type(amPm);
        form8.Command1[1].PerformClick();
    }

    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    const std::string folder = "C:\\Program Files\\Backup";
    Form8 form8{ui, services, folder};
};

TEST_F(NetworkShutdownTest, CreateWritesBothFilesByteForByteAndSaysWhereTheyAre) {
    os.files.AddFile(File("Shutdown.txt"), "9:00 PM\r\n");
    // Opened with 1:00 AM, but the typed 5:00 PM is what gets written and reported.
    form8.Open("1:00", "AM");
    ui.ExpectMessage(Created("c:\\program files\\backup", "5:00 PM"));
    Create("5:00", "PM");
    EXPECT_EQ(os.files.Content(File("Shutdown.dat")), "5:00 PM\r\n");
    EXPECT_EQ(os.files.Content(File("Uninstall.reg")), kUninstallReg);
    EXPECT_FALSE(os.files.Exists(File("Shutdown.txt")));
    const auto& box = ui.Messages().at(0);
    EXPECT_EQ(box.style, platform::kMbOk);
    EXPECT_EQ(box.title, "Tolvane");
    // Creating does not close the window; only Cancel hides it.
    EXPECT_TRUE(form8.IsVisible());  // the window stays until Cancel
    // Nothing is left beside them.
    EXPECT_EQ(os.files.List(folder), (std::vector<std::string>{"Shutdown.dat", "Uninstall.reg"}));
}

// The window does no checking: an empty AM/PM leaves a trailing blank ("17:00 \r\n") and "noon" is
// written as typed. The same fixture runs each case in turn, so each pass replaces the files left
// by the one before.
TEST_F(NetworkShutdownTest, TextsAreWrittenAsTypedAndReplacedEachTime) {
    struct Case {
        const char *time, *amPm, *line;
    };
    for (const Case& c : {Case{"5:00", "PM", "5:00 PM\r\n"}, Case{"8:30", "pm", "8:30 pm\r\n"},
                          Case{"17:00", "", "17:00 \r\n"}, Case{"noon", "AM", "noon AM\r\n"}}) {
        ui.ExpectMessage(Created("c:\\program files\\backup", std::string(c.time) + " " + c.amPm));
        Create(c.time, c.amPm);
        EXPECT_EQ(os.files.Content(File("Shutdown.dat")), c.line);
        EXPECT_EQ(os.files.Content(File("Uninstall.reg")), kUninstallReg);
    }
}

// Three points of failure. A read-only folder fails the first temporary write, so Shutdown.dat is
// reported. A failing Uninstall.reg.tmp stops before any move, so Shutdown.dat keeps 9:00 PM. A
// failing Uninstall.reg comes after Shutdown.dat was moved into place, so it holds 5:00 PM.
TEST_F(NetworkShutdownTest, AFileThatCannotBeWrittenLeavesThePackageWhole) {
    struct Case {
        const char* name;
        std::string failing;  // where writes fail
        std::string reported;
        const char* datAfter;  // Shutdown.dat afterwards
    };
    const std::vector<Case> cases = {
        {"a read-only folder", folder, File("Shutdown.dat"), "9:00 PM\r\n"},
        {"the second file cannot be written", File("Uninstall.reg.tmp"), File("Uninstall.reg"),
         "9:00 PM\r\n"},
        {"the second file cannot be replaced", File("Uninstall.reg"), File("Uninstall.reg"),
         "5:00 PM\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Old files are put back for every case, so each case starts from the same package.
        os.files.AddFile(File("Shutdown.dat"), "9:00 PM\r\n");
        os.files.AddFile(File("Uninstall.reg"), "old");
        os.files.AddFile(File("Shutdown.txt"), "9:00 PM\r\n");
        os.files.FailWrites(c.failing, platform::kErrorAccessDenied, -1);
        // The window, not WriteShutdownPackage, turns the returned path into this message.
        ui.ExpectMessage("Unable to create " + c.reported +
                         "\rCheck that the folder can be written to and has free space, then try "
                         "again.");
        Create("5:00", "PM");
        // Failures are cleared before the checks so that reading the files is not itself refused.
        os.files.ClearFailures();
        EXPECT_EQ(os.files.Content(File("Shutdown.dat")), c.datAfter);
        EXPECT_EQ(os.files.Content(File("Uninstall.reg")), "old");
        EXPECT_FALSE(os.files.Exists(File("Shutdown.dat.tmp")));
        EXPECT_FALSE(os.files.Exists(File("Uninstall.reg.tmp")));
        // Not created: the older Shutdown.txt stays with the files it belongs to.
        EXPECT_TRUE(os.files.Exists(File("Shutdown.txt")));
    }
}

// Cancel writes neither file and shows no message.
TEST_F(NetworkShutdownTest, CancelHidesAndWritesNothing) {
    form8.Open("5:00", "PM");
    ASSERT_TRUE(form8.IsVisible());
    form8.Command1[0].PerformClick();
    EXPECT_FALSE(form8.IsVisible());
    EXPECT_TRUE(os.files.List(folder).empty());
    EXPECT_TRUE(ui.Messages().empty());
}

// Builds the whole program from stored settings; the daily time 7:45 with "AM" is what the window
// must show once Command7 opens it.
TEST(NetworkShutdownWindow, OpensFromTheMainWindowWithItsDailyTime) {
    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    const char* key = "Software\\VB and VBA Program Settings\\Tolvane\\";
    os.registry.PutString(platform::kHKeyCurrentUser, std::string(key) + "Content", "Show", "1");
    os.registry.PutString(platform::kHKeyCurrentUser, std::string(key) + "Content", "Show2", "1");
    os.registry.PutString(platform::kHKeyCurrentUser, std::string(key) + "Settings", "Time",
                          "7:45");
    os.registry.PutString(platform::kHKeyCurrentUser, std::string(key) + "Settings", "PM", "AM");
    os.registry.PutString(platform::kHKeyCurrentUser, std::string(key) + "Settings", "Option", "1");
    TolvaneProgram program(os.platform(), ui, services, "C:\\Tolvane");
    ASSERT_TRUE(program.Start(""));
    program.form1.Command7.PerformClick();

    Form8& f = program.form1.form8();
    EXPECT_TRUE(f.IsVisible());
    // The shutdown window is not modal: the main window stays visible beside it.
    EXPECT_TRUE(program.form1.IsVisible());  // not blocked: both are up
    EXPECT_FALSE(f.ControlBox);
    EXPECT_TRUE(f.CenterOnScreen);
    EXPECT_EQ(f.Label1.Caption(), "Enter the time you want the newtork Computer to shutdown");
    EXPECT_EQ(f.Label2.Caption(),
              "If you are backing up from the network computers to this machine set the shutdown "
              "time to about 15 minutes later than the time you want Tolvane to start the "
              "backup.This will compensate for the System clocks being a little off.");
    EXPECT_EQ(f.Text1.Text(), "7:45");
    EXPECT_EQ(f.Combo1.Text(), "AM");
    EXPECT_EQ(f.Combo1.Items(), (std::vector<std::string>{"PM", "AM"}));
    EXPECT_EQ(f.Command1[0].Caption(), "Cancel");
    EXPECT_EQ(f.Command1[1].Caption(), "Create");
    EXPECT_LT(f.Command1[0].Left(), f.Command1[1].Left());

    // Opened again it starts over from the main window, with one PM and one AM.
    f.Text1.Type("9:99");
    program.form1.Command7.PerformClick();
    EXPECT_EQ(f.Text1.Text(), "7:45");
    // Reopening refills the combo box instead of adding to it, so it still has exactly two items.
    EXPECT_EQ(f.Combo1.Items().size(), 2u);

    // The program folder "C:\Tolvane" appears lowercased in the message.
    ui.ExpectMessage(Created("c:\\tolvane", "7:45 AM"));
    f.Command1[1].PerformClick();
    EXPECT_EQ(os.files.Content("C:\\Tolvane\\Shutdown.dat"), "7:45 AM\r\n");
    EXPECT_TRUE(f.IsVisible());
}

}  // namespace
}  // namespace tolvane
