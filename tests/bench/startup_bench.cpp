// Start-up benchmark: the real Tolvane.exe with a long Backup.list (32,767 and 100,000
// lines, each as the program writes it, sorted, and in reverse order), from process start
// until the main window is shown with every row. Not a test: it prints figures.
// Usage: startup_bench [runs per case, default 3]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/driver/window_driver.h"
#include "ui/control.h"

namespace {

struct Case {
    int rows;
    bool reversed;
    double goalSeconds;
};

std::string ListText(int rows, bool reversed) {
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(rows));
    char line[64];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(line, sizeof line, "C:\\Data\\Folder%03d\\File%06d.txt\r\n", i / 100, i);
        lines.push_back(line);
    }
    if (reversed) std::reverse(lines.begin(), lines.end());
    std::string text;
    for (const auto& l : lines) text += l;
    return text;
}

// Seconds from process start to the shown window with every row; negative on failure.
double OneRun(const std::string& folder, int rows) {
    const auto start = std::chrono::steady_clock::now();
    driver::Program program(folder + "\\Tolvane.exe", "", folder);
    driver::Window main = program.WaitForWindow("Tolvane", 60000, true);
    if (main == 0) return -1;
    driver::Window listView = driver::FindControl(main, ui::ControlId("List1"));
    const bool all =
        driver::WaitUntil([&] { return driver::ListRowCount(listView) == rows; }, 60000);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    driver::Command(main, ui::ControlId("Command1", 1));  // "Exit"
    program.WaitForExit(60000);
    return all ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string exe = std::getenv("TOLVANE_EXE")
                                ? std::getenv("TOLVANE_EXE")
                                : driver::ThisProgramFolder() + "\\dist\\Tolvane.exe";
    const std::string folder = driver::ThisProgramFolder() + "\\bench-work";
    driver::MakeFolders(folder);
    if (!driver::CopyFileTo(exe, folder + "\\Tolvane.exe")) {
        std::printf("no program at %s\n", exe.c_str());
        return 2;
    }
    driver::ClearSettings();
    driver::SetSetting("Content", "Show2", "1");
    driver::SetSetting("Content", "Show", "1");

    const Case cases[] = {
        {32767, false, 1.0},
        {32767, true, 1.0},
        {100000, false, 2.0},
        {100000, true, 2.0},
    };
    int over = 0;
    for (const auto& c : cases) {
        const std::string list = ListText(c.rows, c.reversed);
        const char* order = c.reversed ? "reversed" : "sorted";
        double best = 1e9, total = 0;
        for (int run = 0; run < runs; ++run) {
            // Written before every run: the exit rewrites it sorted.
            driver::WriteFileBytes(folder + "\\Backup.list", list);
            const double seconds = OneRun(folder, c.rows);
            if (seconds < 0) {
                std::printf("%d rows (%s): the window did not show every row\n", c.rows, order);
                return 1;
            }
            std::printf("%d rows (%s), run %d: %.3f s\n", c.rows, order, run + 1, seconds);
            best = std::min(best, seconds);
            total += seconds;
        }
        const bool met = best <= c.goalSeconds;
        over += met ? 0 : 1;
        std::printf("%d rows (%s): best %.3f s, mean %.3f s over %d runs; goal %.1f s %s\n", c.rows,
                    order, best, total / runs, runs, c.goalSeconds, met ? "met" : "NOT MET");
    }
    return over == 0 ? 0 : 3;
}
