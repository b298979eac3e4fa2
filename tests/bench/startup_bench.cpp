// Start-up benchmark: the real Tolvane.exe with a 32,767-line Backup.list, from process
// start until the main window is shown with every row. Not a test: it prints figures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/control.h"
#include "ui/win32/window_driver.h"

int main(int argc, char** argv) {
    const int rows = 32767;
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string exe = std::getenv("TOLVANE_EXE") ? std::getenv("TOLVANE_EXE")
                                                       : driver::ThisProgramFolder() + "\\dist\\Tolvane.exe";
    const std::string folder = driver::ThisProgramFolder() + "\\bench-work";
    driver::MakeFolders(folder);
    if (!driver::CopyFileTo(exe, folder + "\\Tolvane.exe")) {
        std::printf("no program at %s\n", exe.c_str());
        return 2;
    }
    std::string list;
    char line[64];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(line, sizeof line, "C:\\Data\\Folder%03d\\File%05d.txt\r\n", i / 100, i);
        list += line;
    }
    driver::ClearSettings();
    driver::SetSetting("Content", "Show2", "1");
    driver::SetSetting("Content", "Show", "1");
    double best = 1e9, total = 0;
    for (int run = 0; run < runs; ++run) {
        driver::WriteFileBytes(folder + "\\Backup.list", list);
        const auto start = std::chrono::steady_clock::now();
        driver::Program program(folder + "\\Tolvane.exe", "", folder);
        driver::Window main = program.WaitForWindow("Tolvane", 60000, true);
        if (main == 0) {
            std::printf("the main window did not appear\n");
            return 1;
        }
        driver::Window listView = driver::FindControl(main, ui::ControlId("List1"));
        driver::WaitUntil([&] { return driver::ListRowCount(listView) == rows; }, 60000);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int shown = driver::ListRowCount(listView);
        std::printf("run %d: %.3f s to the shown window with %d rows\n", run + 1, seconds, shown);
        best = seconds < best ? seconds : best;
        total += seconds;
        driver::Command(main, ui::ControlId("Command1", 1));
        program.WaitForExit(60000);
    }
    std::printf("best %.3f s, mean %.3f s over %d runs (%d rows)\n", best, total / runs, runs, rows);
    return 0;
}
