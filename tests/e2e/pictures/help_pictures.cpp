// The pictures of the help page, taken of the real Tolvane.exe under Wine: it sets up a
// small world of files with fixed names and dates in C:\Tolvane, starts the program, opens
// each window the page describes and saves the screen inside that window's client area as
// <folder>/<name>.png (ImageMagick's import, a Unix program Wine starts). The page's
// pictures are made by scripts/help-pictures.sh, which runs this in a Wine prefix of its
// own and shrinks the files.
//   help_pictures.exe TOLVANE_EXE UNIX_FOLDER
// Prints what it took and what it could not; exits 1 when a window did not come.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backup/core/versions.h"
#include "platform/win32/windows_api.h"
#include "tests/e2e/driver/window_driver.h"
#include "ui/control.h"

namespace {

constexpr int kWait = 20000;
constexpr int kIdOk = 1, kIdYes = 6;
const char kFolder[] = "C:\\Tolvane";
const char kDocs[] = "C:\\Documents";

std::string outFolder;
int missing = 0;

driver::Window Control(driver::Window top, const char* name, int index = -1) {
    return driver::FindControl(top, ui::ControlId(name, index));
}

std::string File(const std::string& name) { return std::string(kFolder) + "\\" + name; }
std::string Doc(const std::string& name) { return std::string(kDocs) + "\\" + name; }

// Runs a Unix program (Wine starts those too) and waits for it. Wine does not hand back
// its exit code: scripts/help-pictures.sh looks for what it made.
bool RunUnix(std::string command) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return false;
    // The handle of a Unix program is not always signalled when it ends: two seconds are
    // plenty for one picture of the screen.
    ::WaitForSingleObject(process.hProcess, 2000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}



// The screen inside the window's client area (no window manager draws a title bar under
// a bare X server, so the frame would be empty) goes to <name>.png.
// `square` keeps only the left square of it (one tray icon of the tray's row).
void Capture(driver::Window window, const std::string& name, int settleMs = 700,
             bool square = false) {
    HWND hwnd = reinterpret_cast<HWND>(window);
    if (!window || !::IsWindow(hwnd)) {
        std::printf("MISSING %s: the window is not there\n", name.c_str());
        ++missing;
        return;
    }
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(settleMs);  // let the X server show what was drawn
    RECT client{};
    ::GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    if (square) client.right = std::min(client.right, client.bottom);
    if (client.right <= 0 || client.bottom <= 0) {
        std::printf("MISSING %s: the window has no size\n", name.c_str());
        ++missing;
        return;
    }
    char crop[96];
    std::snprintf(crop, sizeof crop, "%ldx%ld+%ld+%ld", client.right, client.bottom, origin.x,
                  origin.y);
    const std::string path = outFolder + "/" + name + ".png";
    if (RunUnix("/usr/bin/import -window root -crop " + std::string(crop) + " +repage " + path)) {
        std::printf("TOOK %s %s\n", name.c_str(), crop);
    } else {
        std::printf("MISSING %s: import did not run\n", name.c_str());
        ++missing;
    }
}

// The notification area as Wine shows it with no desktop of its own: a small stand-alone
// window of the tray's icons in a corner of the screen, made by Wine's X11 driver.
BOOL CALLBACK FindTray(HWND hwnd, LPARAM found) {
    char name[64] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    RECT r{};
    ::GetClientRect(hwnd, &r);
    if (::IsWindowVisible(hwnd) && (std::string(name) == "__winex11_standalone_tray" || std::string(name) == "Shell_TrayWnd") && r.bottom > 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

driver::Window TrayWindow() {
    HWND found = nullptr;
    ::EnumWindows(FindTray, reinterpret_cast<LPARAM>(&found));
    if (!found) {
        // Say what there is, so that another Wine's tray can be found.
        ::EnumWindows(
            [](HWND hwnd, LPARAM) -> BOOL {
                char name[64] = {};
                ::GetClassNameA(hwnd, name, sizeof name);
                RECT r{};
                ::GetWindowRect(hwnd, &r);
                if (::IsWindowVisible(hwnd))
                    std::printf("  shown: %s (%ld,%ld)-(%ld,%ld)\n", name, r.left, r.top, r.right,
                                r.bottom);
                return TRUE;
            },
            0);
    }
    return reinterpret_cast<driver::Window>(found);
}

std::intptr_t TrayState(driver::Window main) {
    return driver::WindowProperty(main, "TolvaneTrayState");
}

// A file with its content and a last-write time in local time.
bool Put(const std::string& path, const std::string& bytes, const platform::DateTime& when) {
    if (!driver::MakeFolders(path.substr(0, path.rfind('\\'))) ||
        !driver::WriteFileBytes(path, bytes))
        return false;
    return driver::SetLocalLastWrite(path, when.year, when.month, when.day, when.hour,
                                     when.minute, when.second);
}

// The next message box, answered; its window is captured first when `name` is given.
bool AnswerBox(driver::Program& program, int button, const std::string& name = "") {
    auto box = driver::WaitForMessageBox(program, 60000);
    if (!box) {
        std::printf("no message box came%s%s\n", name.empty() ? "" : " for ", name.c_str());
        if (!name.empty()) ++missing;
        return false;
    }
    if (!name.empty()) Capture(box->window, name);
    driver::Answer(*box, button);
    return true;
}

void Settings() {
    driver::ClearSettings();
    driver::ClearAutostart();
    driver::SetSetting("Content", "Show2", "1");
    driver::SetSetting("Content", "Show", "1");
    driver::SetSetting("Settings", "LastDir", kDocs);
}

// The documents of the main scene, with their dates.
const std::vector<std::pair<std::string, platform::DateTime>> kDocuments = {
    {"Budget 2024.xlsx", {2024, 3, 2, 18, 40, 12}},
    {"Letters\\Letter to Anna.docx", {2024, 2, 20, 9, 15, 0}},
    {"Photos\\Holiday 2023.zip", {2023, 8, 30, 21, 5, 44}},
    {"Recipes.txt", {2024, 1, 7, 11, 2, 31}},
    {"Report.docx", {2024, 3, 4, 16, 58, 3}},
    {"Tax return 2023.pdf", {2024, 2, 28, 14, 30, 0}},
};

void MainScene(const std::string& exe) {
    for (const auto& [name, when] : kDocuments)
        Put(Doc(name), "The text of " + name + ".\r\n" + std::string(2000, 'x'), when);
    // Two earlier states of the report, kept by earlier backups.
    const std::string versions = File("Versions\\C\\Documents");
    Put(versions + "\\" + tolvane::VersionName("Report.docx", {2024, 3, 1, 10, 12, 45}),
        std::string(5000, 'y'), {2024, 3, 1, 10, 12, 45});
    Put(versions + "\\" + tolvane::VersionName("Report.docx", {2024, 2, 26, 17, 3, 9}),
        std::string(3000, 'z'), {2024, 2, 26, 17, 3, 9});
    std::string list;
    for (const auto& entry : kDocuments) list += Doc(entry.first) + "\r\n";
    driver::WriteFileBytes(File("Backup.list"), list);
    Settings();

    driver::Program program(exe, "", kFolder);
    const driver::Window main = program.WaitForWindow("Tolvane", kWait, true);
    if (!main) {
        std::printf("MISSING everything: the main window did not come\n");
        ++missing;
        return;
    }
    const driver::Window list1 = Control(main, "List1");
    driver::WaitUntil([&] { return driver::ListRowCount(list1) == int(kDocuments.size()); }, kWait);
    // Never backed up: the tray asks for attention.
    Capture(TrayWindow(), "tray-attention", 700, true);

    driver::Command(main, ui::ControlId("Command1", 2));  // Update now
    AnswerBox(program, kIdOk);                            // "Backup complete"
    driver::WaitUntil([&] { return TrayState(main) == 1; }, kWait);
    Capture(TrayWindow(), "tray-good", 700, true);
    Capture(main, "main-window");

    driver::Command(main, ui::ControlId("Command4", 2));  // Report
    AnswerBox(program, kIdOk, "report");

    driver::Command(main, ui::ControlId("Command6"));  // Select folder to backup
    const driver::Window picker = program.WaitForWindow("Select a folder to backup", kWait, true);
    Capture(picker, "folder-picker");
    if (picker) driver::Command(picker, ui::ControlId("Command1", 0));  // Cancel
    driver::WaitUntil([&] { return !driver::IsVisible(picker); }, kWait);

    // Restore, the report ticked, Continue, Yes: it has versions, so the window asks which.
    driver::Command(main, ui::ControlId("Command5"));
    driver::WaitUntil([&] { return driver::IsVisible(Control(main, "Command9", 2)); }, kWait);
    driver::ToggleListViewRow(list1, 4);
    driver::Command(main, ui::ControlId("Command9", 2));
    AnswerBox(program, kIdYes);
    const driver::Window versions1 = program.WaitForWindow("Restore a previous version", kWait, true);
    Capture(versions1, "version-window");
    if (versions1) driver::Command(versions1, ui::ControlId("Command1", 1));  // Cancel
    driver::WaitUntil([&] { return !driver::IsVisible(versions1) && driver::IsEnabled(main); },
                      kWait);
    // The restore goes on to its end with nothing restored; its messages are answered.
    for (int i = 0; i < 3 && driver::WaitForMessageBox(program, 1500); ++i) AnswerBox(program, kIdOk);

    // The recipes are gone and the budget is held open: the next run leaves both behind.
    driver::RemoveFile(Doc("Recipes.txt"));
    Put(Doc("Budget 2024.xlsx"), "Changed.\r\n", {2024, 3, 5, 8, 0, 0});
    {
        driver::HeldFile held(Doc("Budget 2024.xlsx"));
        driver::WaitUntil([&] { return driver::IsEnabled(Control(main, "Command1", 2)); }, kWait);
        driver::Command(main, ui::ControlId("Command1", 2));
        AnswerBox(program, kIdOk);
        driver::WaitUntil([&] { return !driver::IsVisible(main); }, kWait);
    }
    const driver::Window form2 = program.WaitForWindow("Tolvane", kWait, true);
    if (form2 && form2 != main) {
        // A click on the budget's row shows its path in full below the list.
        const driver::Window rows = Control(form2, "List1");
        const std::vector<std::string> shown = driver::ListBoxRows(rows);
        for (size_t row = 0; row < shown.size(); ++row)
            if (shown[row].find("Budget") != std::string::npos) {
                driver::DoubleClickListRow(rows, static_cast<int>(row));
                break;
            }
        Capture(form2, "failure-window");
        driver::Command(form2, ui::ControlId("Command1"));
    } else {
        std::printf("MISSING failure-window: the failure window did not come\n");
        ++missing;
    }
    driver::Command(main, ui::ControlId("Command1", 1));  // Exit
    program.WaitForExit(kWait);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: help_pictures TOLVANE_EXE UNIX_FOLDER\n");
        return 2;
    }
    outFolder = argv[2];
    // The scene starts from nothing, so that the pictures are the same on every run.
    driver::RemoveTree(kFolder);
    driver::RemoveTree(kDocs);
    driver::MakeFolders(kFolder);
    if (!driver::CopyFileTo(argv[1], File("Tolvane.exe"))) {
        std::printf("no program at %s\n", argv[1]);
        return 1;
    }
    MainScene(File("Tolvane.exe"));
    return missing ? 1 : 0;
}
