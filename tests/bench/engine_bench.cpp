// Engine benchmark: the real backup engine on the real Win32 file calls, over a generated
// tree of 10,000 listed files (0.5-4 KB, 100 folders), side by side with bare loops of
// the least work the same job needs. Not a test: it prints figures and ratios.
//   - first copy: "Update now" of the real program through its window, and BackUpAll
//     alone, into an empty mirror tree, against one CopyFileA per file on one thread
//     (and, for reference, the same loop split over four threads);
//   - no-change pass: the same again, against two attribute queries per file;
//   - one 1 GB file: BackUpAll against one CopyFileA;
//   - re-scan: 5,000 new files in 50 watched folders, with a list of 30,000 entries.
// Usage: engine_bench [work folder, default: a folder beside the program]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "backup/engine/backup_engine.h"
#include "backup/list/backup_list.h"
#include "backup/core/settings_store.h"
#include "platform/win32/win32_os.h"
#include "tests/e2e/driver/window_driver.h"
#include "tests/fixtures/sorted_rows.h"
#include "ui/control.h"
#include "ui/win32/win32_toolkit.h"
#include "winservices/services.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The rows as the main window keeps them (sorted without regard to case), without a
// window: the benchmark measures the engine and the file calls, not the drawing.
class BenchView : public tolvane::testing::SortedRows<tolvane::ListView> {
public:
    void ShowStatus(const std::string&) override {}
    void ShowRowStatus(const std::string&, ui::Color) override {}
    void EnableDeleteOriginal(bool) override {}
    bool AskBeforeReplacingNewer() const override { return true; }
    void ClearFailures() override { failures_.clear(); }
    void AddFailure(const std::string& row) override { failures_.push_back(row); }
    int FailureCount() const override { return static_cast<int>(failures_.size()); }
    void EnableUpdateNow(bool) override {}
    void ShowFailureWindow() override {}

    std::vector<std::string> failures_;
};

std::string FolderName(const std::string& base, int folder) {
    char name[32];
    std::snprintf(name, sizeof name, "\\d%03d", folder);
    return base + name;
}

std::string FileName(const std::string& folder, int file) {
    char name[32];
    std::snprintf(name, sizeof name, "\\file%05d.txt", file);
    return folder + name;
}

// Makes `folders` folders of `perFolder` files (0.5-4 KB) under `base`; the paths.
std::vector<std::string> MakeTree(platform::FileSystem& fs, const std::string& base, int folders,
                                  int perFolder, int firstFile) {
    std::vector<std::string> paths;
    driver::MakeFolders(base);
    for (int f = 0; f < folders; ++f) {
        const std::string folder = FolderName(base, f);
        driver::MakeFolders(folder);
        for (int i = 0; i < perFolder; ++i) {
            const int n = firstFile + f * perFolder + i;
            const std::string path = FileName(folder, n);
            fs.WriteFile(path, std::string(512 + (n * 37) % 3585, static_cast<char>('a' + n % 26)),
                         false);
            paths.push_back(path);
        }
    }
    return paths;
}

void Report(const char* what, double engine, double bare, double goal) {
    std::printf("%-34s %7.2f s   bare loop %7.2f s   ratio %5.2f (goal <= %.2f)%s\n", what,
                engine, bare, engine / bare, goal, engine / bare <= goal ? "" : "   MISSED");
}

// "Update now" of the real program through its window, twice (a first run, then one
// with nothing to copy): the seconds from the click to the run's closing message.
struct WindowRuns {
    double first = -1, noChange = -1;
    std::string firstText, noChangeText;
};

WindowRuns RunThroughTheWindow(const std::string& folder, const std::vector<std::string>& sources) {
    WindowRuns runs;
    driver::MakeFolders(folder);
    const std::string exe = folder + "\\Tolvane.exe";
    if (!driver::CopyFileTo(driver::ThisProgramFolder() + "\\dist\\Tolvane.exe", exe)) {
        std::printf("warning: no dist\\Tolvane.exe beside the benchmark\n");
        return runs;
    }
    std::string list;
    for (const auto& path : sources) list += path + "\r\n";
    driver::WriteFileBytes(folder + "\\Backup.list", list);
    driver::ClearSettings();
    driver::ClearAutostart();
    driver::SetSetting("Content", "Show2", "1");
    driver::SetSetting("Content", "Show", "1");
    driver::Program program(exe, "", folder);
    const driver::Window main = program.WaitForWindow("Tolvane", 60000, true);
    if (!main) {
        std::printf("warning: the program's window did not come up\n");
        return runs;
    }
    auto updateNow = [&](std::string* text) {
        const auto start = Clock::now();
        driver::Command(main, ui::ControlId("Command1", 2));
        const auto box = driver::WaitForMessageBox(program, 600000);
        const double seconds = Since(start);
        if (!box) {
            *text = "<no message>";
            return -1.0;
        }
        *text = box->text;
        driver::Answer(*box, 1);
        return seconds;
    };
    runs.first = updateNow(&runs.firstText);
    driver::Sleep(500);
    runs.noChange = updateNow(&runs.noChangeText);
    driver::Command(main, ui::ControlId("Command1", 1));  // Exit
    program.WaitForExit(30000);
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    platform::win32::Win32Os os;
    const platform::Platform p = os.platform();
    ui::Win32Toolkit toolkit(os.files, os.locale);
    winservices::Services services(p, toolkit, winservices::Program::Backup);
    services.ReadWindowsDir();
    services.ReadSystemDir();
    services.ReadWindowsVersion();
    tolvane::SettingsStore settings(os.registry, "Tolvane engine benchmark");

    const std::string work = argc > 1 ? argv[1] : driver::ThisProgramFolder() + "\\engine-bench";
    const std::string src = work + "\\src", program = work + "\\Tolvane", bare = work + "\\bare";
    std::printf("Generating 10,000 files in 100 folders under %s ...\n", src.c_str());
    std::fflush(stdout);
    const std::vector<std::string> sources = MakeTree(os.files, src, 100, 100, 0);
    driver::MakeFolders(program);
    for (int f = 0; f < 100; ++f) driver::MakeFolders(FolderName(bare, f));

    tolvane::AppContext app{p, toolkit, services, settings, program};
    BenchView view;
    for (const auto& path : sources) view.AddRow(path);
    tolvane::Exclusions exclusions(settings);
    bool failed = false;
    tolvane::BackupEngine engine(app, view, exclusions, failed);

    // --- First copy ---
    auto start = Clock::now();
    for (int f = 0; f < 100; ++f)
        for (int i = 0; i < 100; ++i) {
            const std::string from = FileName(FolderName(src, f), f * 100 + i);
            os.files.CopyFile(from, FileName(FolderName(bare, f), f * 100 + i), false);
        }
    const double bareCopy = Since(start);
    // The same loop over four threads, each taking every fourth file.
    const std::string bare4 = work + "\\bare4";
    for (int f = 0; f < 100; ++f) driver::MakeFolders(FolderName(bare4, f));
    start = Clock::now();
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                platform::win32::Win32FileSystem files;
                for (int n = t; n < 10000; n += 4)
                    files.CopyFile(FileName(FolderName(src, n / 100), n),
                                   FileName(FolderName(bare4, n / 100), n), false);
            });
        for (auto& thread : threads) thread.join();
    }
    const double bareCopy4 = Since(start);

    const WindowRuns window = RunThroughTheWindow(work + "\\window", sources);

    // The engine copying one file at a time, into a program folder of its own.
    double firstCopyAlone = 0;
    {
        tolvane::AppContext alone{p, toolkit, services, settings, work + "\\Tolvane1"};
        driver::MakeFolders(alone.programFolder);
        BenchView aloneView;
        for (const auto& path : sources) aloneView.AddRow(path);
        bool aloneFailed = false;
        tolvane::BackupEngine oneAtATime(alone, aloneView, exclusions, aloneFailed);
        oneAtATime.SetCopyWorkers(0);
        start = Clock::now();
        oneAtATime.BackUpAll();
        firstCopyAlone = Since(start);
    }

    start = Clock::now();
    engine.BackUpAll();
    const double firstCopy = Since(start);
    if (failed) std::printf("warning: %d failure rows\n", view.FailureCount());

    // --- No-change pass ---
    start = Clock::now();
    for (const auto& path : sources) {
        platform::FileInfo a, b;
        os.files.GetFileInfo(path, &a);
        os.files.GetFileInfo(tolvane::MirrorPath(program, path), &b);
    }
    const double bareQueries = Since(start);
    start = Clock::now();
    engine.BackUpAll();
    const double noChange = Since(start);

    // --- Re-scan: 5,000 new files in 50 watched folders, 30,000 entries in the list ---
    const std::string watched = work + "\\watched";
    const std::vector<std::string> fresh = MakeTree(os.files, watched, 50, 100, 20000);
    std::vector<std::string> lines = sources;
    for (int i = 0; i < 20000; ++i) lines.push_back(FileName(FolderName(watched, i % 50), i));
    tolvane::WriteListFile(os.files, app.File(tolvane::kBackupListName), lines, false);
    view.rows_.clear();
    for (const auto& line : lines) view.AddRow(line);
    for (int f = 0; f < 50; ++f)
        settings.Write("Folders", std::to_string(f + 1), FolderName(watched, f));
    start = Clock::now();
    engine.RescanFolders();
    const double rescan = Since(start);

    // The same once more with the new files' copies already up to date: the re-scan's own
    // work (listing, duplicate test, appending, rows) without the copying.
    tolvane::WriteListFile(os.files, app.File(tolvane::kBackupListName), lines, false);
    view.rows_.clear();
    for (const auto& line : lines) view.AddRow(line);
    start = Clock::now();
    engine.RescanFolders();
    const double rescanNoCopy = Since(start);
    const int rows = view.RowCount();

    // --- One 1 GB file ---
    const std::string bigFolder = work + "\\big", bigBare = work + "\\bigbare";
    driver::MakeFolders(bigFolder);
    driver::MakeFolders(bigBare);
    const std::string big = bigFolder + "\\one-gigabyte.bin";
    {
        const std::string chunk(64 << 20, 'g');
        os.files.WriteFile(big, chunk, false);
        for (int i = 1; i < 16; ++i) os.files.WriteFile(big, chunk, true);
    }
    start = Clock::now();
    os.files.CopyFile(big, bigBare + "\\one-gigabyte.bin", false);
    const double bareBig = Since(start);
    BenchView bigView;
    bigView.AddRow(big);
    bool bigFailed = false;
    tolvane::BackupEngine bigEngine(app, bigView, exclusions, bigFailed);
    start = Clock::now();
    bigEngine.BackUpAll();
    const double engineBig = Since(start);
    if (bigFailed) std::printf("warning: the 1 GB file was not backed up\n");

    std::printf("\n10,000 files (0.5-4 KB) in 100 folders, under Wine (%d copy workers):\n",
                engine.CopyWorkers());
    std::printf("%-34s %7.2f s   (%.2f of the one-thread loop)\n", "bare copy loop, 4 threads",
                bareCopy4, bareCopy4 / bareCopy);
    if (window.first >= 0) {
        Report("first run, the real window", window.first, bareCopy, 0.75);
        Report("nothing to copy, the real window", window.noChange, bareQueries, 1.5);
        std::printf("  (the window's messages: \"%s\", \"%s\")\n", window.firstText.c_str(),
                    window.noChangeText.c_str());
    } else {
        std::printf("the real window: NOT MEASURED\n");
    }
    Report("first copy, the engine alone", firstCopy, bareCopy, 0.75);
    std::printf("%-34s %7.2f s   (ratio %.2f)\n", "  the same copying one at a time",
                firstCopyAlone, firstCopyAlone / bareCopy);
    Report("nothing to copy, the engine alone", noChange, bareQueries, 1.5);
    Report("1 GB file (time)", engineBig, bareBig, 1 / 0.9);
    std::printf(
        "%-34s %7.2f s with its 5,000 first copies; %.2f s when they are up to date "
        "(goal < 2 s)%s\n",
        "re-scan, 5,000 new in 30,000", rescan, rescanNoCopy,
        rescanNoCopy < 2.0 ? "" : "   MISSED");
    std::printf("rows after the re-scan: %d (expected 35000)\n", rows);

    for (int f = 1; f <= 50; ++f) settings.Delete("Folders", std::to_string(f));
    return 0;
}
