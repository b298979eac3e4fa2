// Engine benchmark: the real backup engine and the real program, on the real Win32 file
// calls, over two generated trees: a tidy one of 10,000 listed files (0.5-4 KB, 100
// folders) and one shaped like a person's documents (about 6,000 files in about 1,100
// folders, 1 to 6 levels deep, sizes from empty to 12 MB), each side by side with bare
// loops of the least work the same job needs. Not a test: it prints figures and ratios.
//   - first copy, for each tree: "Update now" of the real program through its window, and
//     BackUpAll alone, into an empty mirror tree, against one CopyFileA per file on one
//     thread and the same loop split over four threads;
//   - nothing to copy: the same again, against two attribute queries per file;
//   - one 1 GB file: BackUpAll against one CopyFileA;
//   - re-scan: 5,000 new files in 50 watched folders, with a list of 30,000 entries; and
//     the re-scan of the person-shaped tree watched as a whole, with nothing new in it.
// With --progress-cost PAIRS it measures only what the progress shown during a run costs:
// first runs through the window of the program as shipped and of the same program built
// without progress, in pairs (ABBA), and prints each pair's ratio and their median.
// The real window's figures are the medians of a few rounds (--rounds, 3 by default), each
// beside its own bare loops; --window-rounds N measures only those.
// --alone measures only the engine alone on each tree.
// --versions N measures only what keeping previous versions costs: a run replacing 1,000
// changed small copies (its end counting the versions), against the same run with keeping
// switched off (each copy's old content replaced as it was before versions were kept), in
// N pairs taken in turn (ABBA); the whole benchmark ends with it too.
// Usage: engine_bench [work folder] [--rounds N | --window-rounds N | --progress-cost PAIRS |
//                                    --alone | --versions N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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
// window: the engine alone is measured on the file calls, not the drawing.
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
    void ShowRunUnderWay(bool) override {}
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

// Names as people give them, for the tree below.
const char* const kFolderNames[] = {
    "Invoices", "Tax 2024", "Holiday (Spain)", "Kids' school", "R\xE9sum\xE9s", "Projects",
    "Old stuff", "Letters to the bank about the mortgage", "Photos 2023", "Recipes",
    "Car", "Garden plans", "Work - Q3 report", "Caf\xE9 menus", "Drafts", "Archive",
    "Misc", "Notes", "Band rehearsal recordings", "Insurance & pensions"};
const char* const kFileNames[] = {
    "report", "Invoice #1042", "letter to Anne", "budget (final)", "scan 0001",
    "Meeting notes 2024-03-14", "todo", "CV J\xE9r\xF4me", "photo", "Copy of plan",
    "Mum's birthday list", "a rather long name for a spreadsheet kept since 2019",
    "summary v2", "IMG_4471", "readme"};
// (Accented letters in the Western code page, as the program's ANSI paths hold them.)
const char* const kExtensions[] = {".docx", ".xlsx", ".pdf", ".txt", ".jpg",
                                   ".odt", ".csv", ".png", ".pptx", ".md"};

// A tree shaped like a person's documents, the same on every run (a fixed seed): about
// 6,000 files in about 1,200 folders, 1 to 6 levels deep, 1 to 12 files a folder, names as
// people write them (spaces, parentheses, apostrophes, accented letters, long names), sizes
// from empty to a few MB (most a few KB, a few over 8 MB). The paths, as a list holds them.
std::vector<std::string> MakePeopleTree(platform::FileSystem& fs, const std::string& base) {
    std::uint32_t seed = 20261213;
    auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    std::vector<std::string> paths;
    std::string content;
    int bigFiles = 0;
    auto fill = [&](const std::string& folder, int depth, auto& self) -> void {
        driver::MakeFolders(folder);
        // Most folders hold a few files, some a dozen.
        const int files = 1 + static_cast<int>(next(5) + next(5) + (next(3) == 0 ? next(4) : 0));
        for (int i = 0; i < files && paths.size() < 6000; ++i) {
            const std::string path = folder + "\\" + kFileNames[next(15)] + " " +
                                     std::to_string(paths.size()) + kExtensions[next(10)];
            const std::uint32_t roll = next(1000);
            std::size_t size;
            if (roll < 80)
                size = next(2) ? 0 : next(100);
            else if (roll < 780)
                size = 512 + next(15 * 1024);
            else if (roll < 975)
                size = 16 * 1024 + next(48 * 1024);
            else if (roll < 998 || bigFiles >= 6)
                size = 128 * 1024 + next(896 * 1024);
            else
                size = (8u << 20) + next(4u << 20), ++bigFiles;
            content.assign(size, static_cast<char>('a' + next(26)));
            fs.WriteFile(path, content, false);
            paths.push_back(path);
        }
        if (depth >= 6) return;
        // Deeper folders hold fewer sub folders, so the tree ends up some 1,200 folders.
        const int subFolders = static_cast<int>(next(depth <= 1 ? 12 : depth == 2 ? 6 : 3));
        for (int i = 0; i < subFolders && paths.size() < 6000; ++i)
            self(folder + "\\" + kFolderNames[next(20)] + " " + std::to_string(next(100)),
                 depth + 1, self);
    };
    for (int top = 0; paths.size() < 6000; ++top)
        fill(base + "\\Documents " + std::to_string(top), 1, fill);
    return paths;
}

int FolderCount(const std::vector<std::string>& paths) {
    std::vector<std::string> folders;
    for (const auto& path : paths) folders.push_back(path.substr(0, path.rfind('\\')));
    std::sort(folders.begin(), folders.end());
    return static_cast<int>(std::unique(folders.begin(), folders.end()) - folders.begin());
}

void Report(const char* what, double measured, double bare, double goal) {
    std::printf("%-36s %7.2f s   bare loop %7.2f s   ratio %5.2f (goal <= %.2f)%s\n", what,
                measured, bare, measured / bare, goal, measured / bare <= goal ? "" : "   MISSED");
}

// The program as shipped, and the same program built without progress, beside this one.
std::string ShippedProgram() { return driver::ThisProgramFolder() + "\\dist\\Tolvane.exe"; }
std::string ProgramWithoutProgress() {
    return driver::ThisProgramFolder() + "\\Tolvane-without-progress.exe";
}

// "Update now" of a real program through its window, from a program folder of its own
// with `sources` listed: a first run, then (when asked) one with nothing to copy. The
// seconds from the click to the run's closing message; -1 when there was none.
struct WindowRuns {
    double first = -1, noChange = -1;
    std::string firstText, noChangeText;
};

WindowRuns RunThroughTheWindow(const std::string& programExe, const std::string& folder,
                               const std::vector<std::string>& sources, bool alsoNoChange) {
    WindowRuns runs;
    driver::RemoveTree(folder);
    driver::MakeFolders(folder);
    const std::string exe = folder + "\\Tolvane.exe";
    if (!driver::CopyFileTo(programExe, exe)) {
        std::printf("warning: no %s\n", programExe.c_str());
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
    // A user clicks "Update now" some while after the window came up, not at once: for the
    // first seconds Wine's desktop is still showing the new window and taking in the tray
    // icon (measured: a click at once took about 0.2 s longer over this tree).
    driver::Sleep(2000);
    auto updateNow = [&](std::string* text) {
        const auto start = Clock::now();
        driver::Command(main, ui::ControlId("Command1", 2));
        // Looked for every 5 ms in the first second (a short run is timed to within a
        // little of its end), then every 50 ms: each look is a round of calls to the Wine
        // server, which the program's own copies queue at too.
        auto box = driver::WaitForMessageBox(program, 1000, 5);
        if (!box) box = driver::WaitForMessageBox(program, 600000, 50);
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
    if (alsoNoChange) {
        driver::Sleep(500);
        runs.noChange = updateNow(&runs.noChangeText);
    }
    driver::Command(main, ui::ControlId("Command1", 1));  // Exit
    program.WaitForExit(30000);
    return runs;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// First runs of the shipped program (A) and of the one without progress (B), in pairs
// whose order alternates (A B, B A, ...) so a drift of the machine falls on both alike.
int ProgressCost(const std::string& work, const std::vector<std::string>& sources, int pairs) {
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double a = -1, b = -1;
        for (int turn = 0; turn < 2; ++turn) {
            const bool shippedNow = (turn == 0) == (pair % 2 == 0);
            const WindowRuns runs =
                RunThroughTheWindow(shippedNow ? ShippedProgram() : ProgramWithoutProgress(),
                                    work + (shippedNow ? "\\with" : "\\without"), sources, false);
            if (runs.firstText != "Backup complete") {
                std::printf("the run ended with \"%s\", not \"Backup complete\"\n",
                            runs.firstText.c_str());
                return 1;
            }
            (shippedNow ? a : b) = runs.first;
        }
        ratios.push_back(a / b);
        std::printf("pair %2d: with progress %6.2f s, without %6.2f s, ratio %.3f\n", pair + 1, a,
                    b, a / b);
        std::fflush(stdout);
    }
    const double median = Median(ratios);
    const auto [least, most] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf(
        "\nfirst run of 10,000 small files through the window, with progress against without:\n"
        "median ratio %.3f (min %.3f, max %.3f) over %d pairs (goal <= 1.03)%s\n",
        median, *least, *most, pairs, median <= 1.03 ? "" : "   MISSED");
    return 0;
}


// The bare loops do the least work of the same job: each file copied to, or queried at,
// the path its copy has under a program folder (as deep as the program's own copies).
// The bare copy of every source by `threads` threads, each taking every n-th file, into
// fresh mirror folders under `to`: the seconds it took.
double BareCopy(platform::FileSystem& fs, const std::vector<std::string>& sources,
                const std::string& to, int threads) {
    driver::RemoveTree(to);
    std::string made;
    for (const auto& path : sources) {
        const std::string folder = tolvane::MirrorFolder(to, path);
        if (folder != made) driver::MakeFolders(folder);
        made = folder;
    }
    const auto start = Clock::now();
    if (threads <= 1) {
        for (const auto& path : sources) fs.CopyFile(path, tolvane::MirrorPath(to, path), false);
        return Since(start);
    }
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            platform::win32::Win32FileSystem files;
            for (std::size_t n = t; n < sources.size(); n += threads)
                files.CopyFile(sources[n], tolvane::MirrorPath(to, sources[n]), false);
        });
    for (auto& thread : running) thread.join();
    return Since(start);
}

// Two attribute queries per file: the source and its copy under `copies`.
double BareQueries(platform::FileSystem& fs, const std::vector<std::string>& sources,
                   const std::string& copies) {
    const auto start = Clock::now();
    for (const auto& path : sources) {
        platform::FileInfo a, b;
        fs.GetFileInfo(path, &a);
        fs.GetFileInfo(tolvane::MirrorPath(copies, path), &b);
    }
    return Since(start);
}

// Rounds of the bare loops and the real window, each round's figures side by side, so a
// drift of a shared machine falls on both alike: the median of the rounds' ratios (or
// nothing when a run did not end with "Backup complete").
struct WindowRatios {
    double first = 0, first4 = 0, noChange = 0;
};

std::optional<WindowRatios> WindowRounds(platform::FileSystem& fs, const std::string& work,
                                         const std::vector<std::string>& sources, int rounds) {
    std::vector<double> first, first4, noChange;
    for (int round = 0; round < rounds; ++round) {
        const double bare4 = BareCopy(fs, sources, work + "\\bare", 4);
        const double bare = BareCopy(fs, sources, work + "\\bare", 1);
        const double queries = BareQueries(fs, sources, work + "\\bare");
        const WindowRuns runs =
            RunThroughTheWindow(ShippedProgram(), work + "\\window", sources, true);
        if (runs.firstText != "Backup complete" || runs.noChangeText != "Backup complete") {
            std::printf("the runs ended with \"%s\", \"%s\"\n", runs.firstText.c_str(),
                        runs.noChangeText.c_str());
            return std::nullopt;
        }
        first.push_back(runs.first / bare);
        first4.push_back(runs.first / bare4);
        noChange.push_back(runs.noChange / queries);
        std::printf(
            "round %d: first run %.2f s, bare copy loop %.2f s (%.2f), on 4 threads %.2f s "
            "(%.2f); nothing to copy %.2f s, bare query loop %.2f s (%.2f)\n",
            round + 1, runs.first, bare, first.back(), bare4, first4.back(), runs.noChange,
            queries, noChange.back());
        std::fflush(stdout);
    }
    driver::RemoveTree(work + "\\bare");
    driver::RemoveTree(work + "\\window");
    return WindowRatios{Median(first), Median(first4), Median(noChange)};
}

void ReportWindow(const WindowRatios& ratios, int rounds) {
    std::printf("the real window, median of %d rounds:\n", rounds);
    std::printf("  first run / bare one-thread copy loop     %5.2f (goal <= 0.60)%s\n",
                ratios.first, ratios.first <= 0.6 ? "" : "   MISSED");
    std::printf("  first run / bare four-thread copy loop    %5.2f (goal <= 1.30)%s\n",
                ratios.first4, ratios.first4 <= 1.3 ? "" : "   MISSED");
    std::printf("  nothing to copy / bare query loop         %5.2f (goal <= 1.50)%s\n",
                ratios.noChange, ratios.noChange <= 1.5 ? "" : "   MISSED");
}

}  // namespace

// A run replacing 1,000 changed small copies, keeping each old copy as a version (and the
// run's end letting go of the old ones and counting the rest), against the same run with
// keeping switched off. Each run starts from the same state: the copies made, the sources'
// times moved on, no versions. Prints each pair and the median ratio.
void VersionsCost(platform::FileSystem& fs, const tolvane::AppContext& base,
                  const std::string& work, int pairs) {
    const std::vector<std::string> sources = MakeTree(fs, work + "\\vsrc", 10, 100, 0);
    std::vector<platform::FileTime> times(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) fs.GetLastWriteTime(sources[i], &times[i]);
    struct Side {
        tolvane::AppContext app;
        BenchView view;
        bool failed = false;
        tolvane::Exclusions exclusions;
        tolvane::BackupEngine engine;
        Side(const tolvane::AppContext& context, const std::vector<std::string>& rows, bool keep)
            : app(context), exclusions(context.settings), engine(app, view, exclusions, failed) {
            driver::RemoveTree(app.programFolder);
            driver::MakeFolders(app.programFolder);
            for (const auto& path : rows) view.AddRow(path);
            engine.SetKeepVersions(keep);
            engine.BackUpAll();  // the copies to replace
        }
    };
    tolvane::AppContext with = base, without = base;
    with.programFolder = work + "\\TolvaneV1";
    without.programFolder = work + "\\TolvaneV0";
    Side keeping(with, sources, true), replacing(without, sources, false);
    int shift = 0;
    double endSeconds = 0;  // of the last run keeping versions: its end's share
    // One timed run: the sources changed since their copies, then the run and its end.
    auto run = [&](Side& side) {
        ++shift;
        for (std::size_t i = 0; i < sources.size(); ++i)
            fs.SetLastWriteTime(sources[i],
                                platform::FileTime{times[i].ticks + shift * 36000000000ull});
        driver::RemoveTree(side.app.programFolder + "\\Versions");
        side.engine.Stats = tolvane::RunStats();
        const auto start = Clock::now();
        side.engine.BackUpAll();
        if (&side == &keeping) {
            const auto end = Clock::now();
            side.engine.EndVersions();
            endSeconds = Since(end);
        }
        const double seconds = Since(start);
        if (side.failed || side.engine.Stats.copied != static_cast<long>(sources.size()))
            std::printf("warning: %ld of %zu copied, %d failure rows\n", side.engine.Stats.copied,
                        sources.size(), side.view.FailureCount());
        return seconds;
    };
    std::printf("\nA run replacing 1,000 changed small copies (%d copy workers):\n",
                keeping.engine.CopyWorkers());
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double kept, replaced;
        if (pair % 2 == 0) {
            kept = run(keeping);
            replaced = run(replacing);
        } else {
            replaced = run(replacing);
            kept = run(keeping);
        }
        const tolvane::VersionTally tally = keeping.engine.Stats.versionsKept;
        std::printf("pair %2d: keeping versions %6.2f s (%ld kept; the end %.2f s), replacing "
                    "%6.2f s, ratio %.3f\n",
                    pair + 1, kept, tally.count, endSeconds, replaced, kept / replaced);
        std::fflush(stdout);
        ratios.push_back(kept / replaced);
    }
    const double median = Median(ratios);
    std::printf("%-36s median ratio %.3f (goal <= 1.10)%s\n", "keeping versions / replacing",
                median, median <= 1.1 ? "" : "   MISSED");
    for (const char* folder : {"\\vsrc", "\\TolvaneV1", "\\TolvaneV0"})
        driver::RemoveTree(work + folder);
}

int main(int argc, char** argv) {
    std::string work = driver::ThisProgramFolder() + "\\engine-bench";
    int progressPairs = 0, rounds = 3, versionPairs = 0;
    bool windowOnly = false, aloneOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--progress-cost") == 0 && i + 1 < argc) {
            progressPairs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--window-rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
            windowOnly = true;
        } else if (std::strcmp(argv[i], "--versions") == 0 && i + 1 < argc) {
            versionPairs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--alone") == 0) {
            aloneOnly = true;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            work = argv[i];
        }
    }

    platform::win32::Win32Os os;
    const platform::Platform p = os.platform();
    ui::Win32Toolkit toolkit(os.files, os.locale);
    winservices::Services services(p, toolkit, winservices::Program::Backup);
    services.ReadWindowsDir();
    services.ReadSystemDir();
    services.ReadWindowsVersion();
    tolvane::SettingsStore settings(os.registry, "Tolvane engine benchmark");

    const std::string src = work + "\\src", program = work + "\\Tolvane", bare = work + "\\bare";
    if (versionPairs > 0) {
        driver::MakeFolders(work);
        VersionsCost(os.files, {p, toolkit, services, settings, program}, work, versionPairs);
        return 0;
    }
    std::printf("Generating 10,000 files in 100 folders under %s ...\n", src.c_str());
    std::fflush(stdout);
    const std::vector<std::string> sources = MakeTree(os.files, src, 100, 100, 0);
    if (progressPairs > 0) return ProgressCost(work, sources, progressPairs);
    const std::vector<std::string> people = MakePeopleTree(os.files, work + "\\people");
    const std::string peopleShape = std::to_string(people.size()) + " files in " +
                                    std::to_string(FolderCount(people)) +
                                    " folders shaped like a person's documents";
    std::printf("and %s under %s\\people\n", peopleShape.c_str(), work.c_str());
    std::fflush(stdout);
    struct Tree {
        std::string what;
        const std::vector<std::string>* sources;
        std::optional<WindowRatios> window;
    } trees[] = {{"10,000 files (0.5-4 KB) in 100 folders", &sources, std::nullopt},
                 {peopleShape, &people, std::nullopt}};
    for (Tree& tree : trees) {
        if (aloneOnly) break;
        std::printf("\n%s, through the window:\n", tree.what.c_str());
        tree.window = WindowRounds(os.files, work, *tree.sources, rounds);
    }
    if (windowOnly) {
        bool all = true;
        for (const Tree& tree : trees) {
            std::printf("\n%s:\n", tree.what.c_str());
            if (tree.window) ReportWindow(*tree.window, rounds);
            all = all && tree.window.has_value();
        }
        return all ? 0 : 1;
    }

    driver::MakeFolders(program);
    tolvane::AppContext app{p, toolkit, services, settings, program};
    tolvane::Exclusions exclusions(settings);

    // The engine alone on each tree: a first copy with its workers and one at a time, and
    // a pass with nothing to copy, each beside its bare loop.
    for (const Tree& tree : trees) {
        const std::vector<std::string>& files = *tree.sources;
        const double bareCopy = BareCopy(os.files, files, bare, 1);
        const double bareCopy4 = BareCopy(os.files, files, work + "\\bare4", 4);
        // An engine of its own over the tree, into an empty program folder.
        struct Run {
            tolvane::AppContext app;
            BenchView view;
            bool failed = false;
            tolvane::BackupEngine engine;
            Run(const tolvane::AppContext& context, const std::vector<std::string>& rows,
                tolvane::Exclusions& exclusions)
                : app(context), engine(app, view, exclusions, failed) {
                driver::RemoveTree(app.programFolder);
                driver::MakeFolders(app.programFolder);
                for (const auto& path : rows) view.AddRow(path);
            }
            double FirstCopy() {
                const auto start = Clock::now();
                engine.BackUpAll();
                return Since(start);
            }
        };
        Run alone({p, toolkit, services, settings, work + "\\Tolvane1"}, files, exclusions);
        alone.engine.SetCopyWorkers(0);
        const double firstCopyAlone = alone.FirstCopy();
        Run mine({p, toolkit, services, settings, work + "\\Tolvane2"}, files, exclusions);
        tolvane::BackupEngine& engine = mine.engine;
        BenchView& view = mine.view;
        const bool& failed = mine.failed;
        const double firstCopy = mine.FirstCopy();
        if (failed) std::printf("warning: %d failure rows\n", view.FailureCount());
        const double bareQueries = BareQueries(os.files, files, bare);
        const auto start = Clock::now();
        // As a scheduled run does it: counted first for copies replaced at once.
        engine.BackUpAll([](const tolvane::MassChange&) { return false; });
        const double noChange = Since(start);

        std::printf("\n%s, under Wine (%d copy workers):\n", tree.what.c_str(),
                    engine.CopyWorkers());
        std::printf("%-36s %7.2f s   (%.2f of the one-thread loop)\n", "bare copy loop, 4 threads",
                    bareCopy4, bareCopy4 / bareCopy);
        if (tree.window)
            ReportWindow(*tree.window, rounds);
        else
            std::printf("the real window: NOT MEASURED\n");
        Report("first copy, the engine alone", firstCopy, bareCopy, 0.6);
        std::printf("%-36s %7.2f s   (ratio %.2f)\n", "  the same, one copy at a time",
                    firstCopyAlone, firstCopyAlone / bareCopy);
        Report("nothing to copy, the engine alone", noChange, bareQueries, 1.5);
        std::fflush(stdout);
        for (const char* folder : {"\\Tolvane1", "\\Tolvane2", "\\bare4"})
            driver::RemoveTree(work + folder);
    }
    // --- Re-scan of a watched tree shaped like a person's documents, nothing new in it ---
    auto treeRescan = [&] {
        tolvane::AppContext treeApp{p, toolkit, services, settings, work + "\\Tolvane3"};
        driver::RemoveTree(treeApp.programFolder);
        driver::MakeFolders(treeApp.programFolder);
        BenchView treeView;
        for (const auto& path : people) treeView.AddRow(path);
        bool treeFailed = false;
        tolvane::BackupEngine treeEngine(treeApp, treeView, exclusions, treeFailed);
        treeEngine.BackUpAll();
        tolvane::WriteListFile(os.files, treeApp.File(tolvane::kBackupListName), people, false);
        settings.Write("Folders", "1", work + "\\people\\*");
        const auto start = Clock::now();
        treeEngine.RescanFolders();
        const double seconds = Since(start);
        settings.Delete("Folders", "1");
        std::printf("%-36s %7.2f s for %d folders, %d rows after it (expected %zu)%s\n",
                    "re-scan of a watched tree, nothing new", seconds, FolderCount(people),
                    treeView.RowCount(), people.size(), treeFailed ? "   (failures)" : "");
        driver::RemoveTree(treeApp.programFolder);
    };
    if (aloneOnly) {
        treeRescan();
        return 0;
    }
    BenchView view;
    bool failed = false;
    tolvane::BackupEngine engine(app, view, exclusions, failed);
    auto start = Clock::now();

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
    // Three turns each, taken in turn, and the median of each turn's ratio: one copy of
    // a gigabyte is at the mercy of whatever else the machine does in those seconds.
    std::vector<double> bigRatios;
    double bareBig = 0, engineBig = 0;
    for (int turn = 0; turn < 3; ++turn) {
        driver::RemoveFile(bigBare + "\\one-gigabyte.bin");
        start = Clock::now();
        os.files.CopyFile(big, bigBare + "\\one-gigabyte.bin", false);
        bareBig = Since(start);
        driver::RemoveFile(tolvane::MirrorPath(program, big));
        BenchView bigView;
        bigView.AddRow(big);
        bool bigFailed = false;
        tolvane::BackupEngine bigEngine(app, bigView, exclusions, bigFailed);
        start = Clock::now();
        bigEngine.BackUpAll();
        engineBig = Since(start);
        if (bigFailed) std::printf("warning: the 1 GB file was not backed up\n");
        bigRatios.push_back(engineBig / bareBig);
    }
    driver::RemoveTree(bigFolder);
    driver::RemoveTree(bigBare);
    driver::RemoveFile(tolvane::MirrorPath(program, big));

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

    std::printf("\n");
    std::printf("%-36s %7.2f s   bare loop %7.2f s   (the last turn); median ratio %.2f "
                "(goal <= %.2f)%s\n",
                "1 GB file (time)", engineBig, bareBig, Median(bigRatios), 1.1,
                Median(bigRatios) <= 1.1 ? "" : "   MISSED");
    std::printf(
        "%-36s %7.2f s with its 5,000 first copies; %.2f s when they are up to date "
        "(goal < 2 s)%s\n",
        "re-scan, 5,000 new in 30,000", rescan, rescanNoCopy,
        rescanNoCopy < 2.0 ? "" : "   MISSED");
    std::printf("rows after the re-scan: %d (expected 35000)\n", rows);

    for (int f = 1; f <= 50; ++f) settings.Delete("Folders", std::to_string(f));

    treeRescan();
    VersionsCost(os.files, app, work, rounds * 2);
    return 0;
}
