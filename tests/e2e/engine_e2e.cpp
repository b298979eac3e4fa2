// End-to-end: "Update now" of the real Tolvane.exe over real files under Wine, and what
// the user sees when files cannot be backed up.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/win32/win32_os.h"
#include "tests/e2e/tolvane_e2e.h"

namespace {

using e2e::kWait;

// 2020-01-02 03:04:05 UTC, as Windows counts file times.
const platform::FileTime kOldTime{132224426450000000ull};

const char kHint[] =
    "Permission Denied means the file is in use. Close the program using the file and click on "
    "the Update Now button";

class EngineE2E : public e2e::TolvaneTest {
protected:
    std::string MirrorOf(const std::string& source) const {
        return folder_ + "\\" + source[0] + source.substr(2);
    }
    // Writes a source file with a known time.
    void Source(const std::string& path, const std::string& bytes,
                platform::FileTime time = kOldTime) {
        const std::string folder = path.substr(0, path.rfind('\\'));
        ASSERT_TRUE(driver::MakeFolders(folder)) << folder;
        ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(path, bytes, false)) << path;
        ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(path, time)) << path;
    }
    void WriteList(const std::vector<std::string>& paths) {
        std::string text;
        for (const auto& path : paths) text += path + "\r\n";
        ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), text));
    }
    // Presses "Update now" and answers the message that ends the run; its text.
    std::string UpdateNow(driver::Program& program, driver::Window main) {
        driver::Command(main, ui::ControlId("Command1", 2));
        auto box = driver::WaitForMessageBox(program, 60000);
        if (!box) return "<no message>";
        driver::Answer(*box, 1);  // OK
        return box->text;
    }
    // Waits until "Update now" can be pressed, and presses it.
    void PressUpdateNowOnceEnabled(driver::Window main) {
        driver::Window updateNow = Control(main, "Command1", 2);
        ASSERT_TRUE(driver::WaitUntil([&] { return driver::IsEnabled(updateNow); }, 60000));
        driver::Command(main, ui::ControlId("Command1", 2));
    }
    // Presses "Exit"; the seconds until the program had ended, or -1 when it did not.
    double SecondsFromExitToTheEnd(driver::Program& program, driver::Window main) {
        driver::Command(main, ui::ControlId("Command1", 1));
        const auto started = std::chrono::steady_clock::now();
        if (!program.WaitForExit(kWait).has_value()) return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    // The failure window: the shown top window that carries the hint.
    driver::Window FailureWindow(driver::Program& program) {
        driver::Window found = 0;
        driver::WaitUntil(
            [&] {
                for (driver::Window w : program.TopWindows())
                    if (driver::IsVisible(w) && driver::Text(Control(w, "Label1")) == kHint)
                        found = w;
                return found != 0;
            },
            kWait);
        return found;
    }

    // A source of that many megabytes, written a megabyte at a time, with the known time.
    void LargeSource(const std::string& path, int megabytes) {
        const std::string chunk(1u << 20, 'l');
        ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(path, chunk, false)) << path;
        for (int i = 1; i < megabytes; ++i)
            ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(path, chunk, true)) << path;
        ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(path, kOldTime)) << path;
    }
    // The temporary copies left in a copies' folder.
    std::vector<platform::FindData> TemporaryCopies(const std::string& mirrorFolder) {
        std::vector<platform::FindData> found;
        platform::Find(fs_, mirrorFolder + "\\*.tolvane-tmp*", platform::FindFilter::Everything,
                       &found);
        return found;
    }

    platform::win32::Win32FileSystem fs_;
};

TEST_F(EngineE2E, UpdateNowCopiesWithTheSourcesTimeAndTheArchiveAttributeAlone) {
    const std::string src = folder_ + "\\src";
    // A folder deep enough that the copy's path passes 260 characters.
    std::string deep = src;
    while (MirrorOf(deep).size() < 280) deep += "\\a-rather-long-folder-name";
    Source(src + "\\a.txt", "alpha");
    Source(src + "\\Sub\\b.txt", std::string(100000, 'b'));
    Source(deep + "\\deep.txt", "deep");
    ASSERT_EQ(platform::kErrorSuccess,
              fs_.SetAttributes(src + "\\a.txt", platform::kAttrReadOnly | platform::kAttrHidden));
    WriteList({src + "\\a.txt", src + "\\Sub\\b.txt", deep + "\\deep.txt"});

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(UpdateNow(program, main), "Backup complete");
    // The run ends after its message: the status panel and the buttons follow the answer.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            return driver::Text(Control(main, "Label2")).rfind("Last backup was ", 0) == 0 &&
                   driver::IsEnabled(Control(main, "Command1", 2));
        },
        kWait))
        << "status: " << driver::Text(Control(main, "Label2"));

    for (const std::string& source : {src + "\\a.txt", src + "\\Sub\\b.txt", deep + "\\deep.txt"}) {
        SCOPED_TRACE(source);
        platform::FileInfo copy;
        ASSERT_EQ(platform::kErrorSuccess, fs_.GetFileInfo(MirrorOf(source), &copy));
        EXPECT_EQ(copy.lastWrite, kOldTime);
        EXPECT_EQ(copy.attributes, static_cast<std::uint32_t>(platform::kAttrArchive));
    }
    std::string bytes;
    fs_.ReadFile(MirrorOf(src + "\\Sub\\b.txt"), &bytes);
    EXPECT_EQ(bytes, std::string(100000, 'b'));
    auto ini = driver::ReadFileBytes(File("syc.ini"));
    ASSERT_TRUE(ini.has_value());
    EXPECT_NE(ini->find("Day=" + std::to_string(driver::TodayDay())), std::string::npos);
    ExitThroughButton(program, main);
}

// A folder of many listed files is looked at through one listing of it and one of its
// copies' folder: what a second run finds missing, changed or new there is copied, and
// the rest is left as it is.
TEST_F(EngineE2E, ASecondRunOverAFolderOfManyFilesMakesExactlyTheCopiesThatAreMissingOrOld) {
    const std::string many = folder_ + "\\src\\many";
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) {
        lines.push_back(many + "\\file" + std::to_string(i) + ".txt");
        Source(lines.back(), "first " + std::to_string(i));
    }
    WriteList(lines);
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    // The first run: the copies' folder is not there yet.
    ASSERT_EQ(UpdateNow(program, main), "Backup complete");
    for (int i = 0; i < 12; ++i) {
        std::string copy;
        ASSERT_EQ(platform::kErrorSuccess, fs_.ReadFile(MirrorOf(lines[i]), &copy)) << lines[i];
        EXPECT_EQ(copy, "first " + std::to_string(i)) << lines[i];
    }

    // Two copies deleted and a source changed; the rest stay as they are.
    ASSERT_EQ(platform::kErrorSuccess, fs_.DeleteFile(MirrorOf(lines[2])));
    ASSERT_EQ(platform::kErrorSuccess, fs_.DeleteFile(MirrorOf(lines[7])));
    const platform::FileTime later{kOldTime.ticks + 10000000ull * 3600};
    Source(lines[4], "second 4", later);
    ASSERT_EQ(UpdateNow(program, main), "Backup complete");

    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(lines[i]);
        std::string copy;
        platform::FileInfo info;
        ASSERT_EQ(platform::kErrorSuccess, fs_.ReadFile(MirrorOf(lines[i]), &copy));
        ASSERT_EQ(platform::kErrorSuccess, fs_.GetFileInfo(MirrorOf(lines[i]), &info));
        EXPECT_EQ(copy, i == 4 ? "second 4" : "first " + std::to_string(i));
        EXPECT_EQ(info.lastWrite, i == 4 ? later : kOldTime);
    }
    // No temporary copy is left beside them.
    std::vector<platform::FindData> found;
    ASSERT_EQ(platform::kErrorSuccess,
              platform::Find(fs_, MirrorOf(many) + "\\*.*", platform::FindFilter::Files, &found));
    EXPECT_EQ(found.size(), lines.size());
    ExitThroughButton(program, main);
}

// The share behind N: goes away while the program runs, as a pulled network cable would
// take it; it comes back when the test ends.
class PulledShare {
public:
    PulledShare() {
        // Wine hands the Unix environment to the program: the prefix is a Unix path,
        // reached through the Z: drive.
        const char* prefix = std::getenv("WINEPREFIX");
        if (!prefix) return;
        share_ = "Z:" + std::string(prefix) + "/network-share";
        for (char& c : share_)
            if (c == '/') c = '\\';
        away_ = share_ + ".pulled-" + std::to_string(std::time(nullptr));
        pulled_ = driver::RenamePath(share_, away_);
    }
    ~PulledShare() {
        if (pulled_) driver::RenamePath(away_, share_);
    }
    bool Pulled() const { return pulled_; }

private:
    std::string share_, away_;
    bool pulled_ = false;
};

TEST_F(EngineE2E, FilesNotBackedUpAreListedInTheFailureWindowAndOldCopiesSurvive) {
    const std::string src = folder_ + "\\src";
    Source(src + "\\good.txt", "good");
    // A file another program holds open, with the copy of its last version: the copy
    // fails, and the last good copy stays as it was. (A failure part-way through a copy
    // is made on the fakes: Wine lets a copy read past another program's byte-range lock.)
    Source(src + "\\locked.doc", "the new version", platform::FileTime{kOldTime.ticks + 10000000});
    ASSERT_TRUE(driver::MakeFolders(MirrorOf(src)));
    ASSERT_EQ(platform::kErrorSuccess,
              fs_.WriteFile(MirrorOf(src + "\\locked.doc"), "last good copy", false));
    ASSERT_EQ(platform::kErrorSuccess,
              fs_.SetLastWriteTime(MirrorOf(src + "\\locked.doc"), kOldTime));
    ASSERT_EQ(platform::kErrorSuccess,
              fs_.WriteFile("N:\\e2e-share-file.txt", "on the share", false));
    WriteList({src + "\\good.txt", src + "\\locked.doc", src + "\\missing.txt",
               "N:\\e2e-share-file.txt"});

    PulledShare pulled;
    ASSERT_TRUE(pulled.Pulled()) << "could not take the share of N: away";
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::HeldFile locked(src + "\\locked.doc");
    ASSERT_TRUE(locked.Held());

    EXPECT_EQ(UpdateNow(program, main), "Backup complete");
    driver::Window failures = FailureWindow(program);
    ASSERT_NE(failures, 0u) << "no failure window";
    EXPECT_FALSE(driver::IsVisible(main));
    const auto rows = driver::ListBoxRows(Control(failures, "List1"));
    // In the list's order: N: comes before the test's own drive Z:.
    const std::vector<std::string> expected = {
        "Network Drive unavailable:",
        "N:\\",
        "",
        "Unable to backup :",
        src + "\\locked.doc",
        "Permission Denied",
        "",
        "File Not found :",
        src + "\\missing.txt",
        "",
    };
    EXPECT_EQ(rows, expected);

    std::string bytes;
    fs_.ReadFile(MirrorOf(src + "\\locked.doc"), &bytes);
    EXPECT_TRUE(bytes == "last good copy") << bytes.size() << " bytes";
    std::vector<platform::FindData> left;
    fs_.FindAll(MirrorOf(src) + "\\*.tolvane-tmp*", &left);
    EXPECT_TRUE(left.empty()) << "a temporary file was left behind";
    fs_.ReadFile(MirrorOf(src + "\\good.txt"), &bytes);
    EXPECT_EQ(bytes, "good");

    // "OK" brings the main window back.
    driver::Command(failures, ui::ControlId("Command1"));
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::IsVisible(main); }, kWait));
    EXPECT_FALSE(driver::IsVisible(failures));
    ExitThroughButton(program, main);
}

// A hand-edited line whose copy path climbs out of the mirror tree: "C:\d\..\..\Tolvane.htm"
// would copy C:\Tolvane.htm over the program's own help page. It is listed, not copied,
// as is a file whose mirror folder cannot be made, and a missing watched folder is listed
// while the folder after it is still re-scanned.
TEST_F(EngineE2E, ALineLeadingOutOfTheMirrorTreeAndAMissingWatchedFolderAreListed) {
    const std::string line = "C:\\d\\..\\..\\Tolvane.htm";
    ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(File("Tolvane.htm"), "the help page", false));
    ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile("C:\\Tolvane.htm", "another page", false));
    const std::string src = folder_ + "\\src";
    Source(src + "\\good.txt", "good");
    Source(folder_ + "\\work\\new.txt", "new");
    // A file where a mirror folder belongs: that file cannot be backed up, and says why.
    Source(folder_ + "\\blocked\\b.txt", "b");
    ASSERT_TRUE(driver::MakeFolders(MirrorOf(folder_)));
    ASSERT_EQ(platform::kErrorSuccess,
              fs_.WriteFile(MirrorOf(folder_ + "\\blocked"), "in the way", false));
    WriteList({line, src + "\\good.txt", folder_ + "\\blocked\\b.txt"});
    driver::SetSetting("Folders", "1", folder_ + "\\gone");
    driver::SetSetting("Folders", "2", folder_ + "\\work");

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(UpdateNow(program, main), "Backup complete");
    driver::Window failures = FailureWindow(program);
    ASSERT_NE(failures, 0u) << "no failure window";
    const std::vector<std::string> expected = {
        "Unable to backup :",
        line,
        "The path holds a \".\" or \"..\" folder, which would lead its backup copy out of the "
        "backup folder",
        "",
        "Unable to backup :",
        folder_ + "\\blocked\\b.txt",
        "Its backup folder cannot be made: the file " + MirrorOf(folder_ + "\\blocked") +
            " is in its place",
        "",
        "File Not found :",
        folder_ + "\\gone",
        "",
    };
    EXPECT_EQ(driver::ListBoxRows(Control(failures, "List1")), expected);

    std::string bytes;
    fs_.ReadFile(File("Tolvane.htm"), &bytes);
    EXPECT_EQ(bytes, "the help page");
    fs_.ReadFile(MirrorOf(src + "\\good.txt"), &bytes);
    EXPECT_EQ(bytes, "good");
    fs_.ReadFile(MirrorOf(folder_ + "\\work\\new.txt"), &bytes);
    EXPECT_EQ(bytes, "new") << "the folder after the missing one is re-scanned";
    EXPECT_EQ(driver::GetSetting("Folders", "1"), folder_ + "\\gone") << "its slot is kept";
    fs_.DeleteFile("C:\\Tolvane.htm");

    driver::Command(failures, ui::ControlId("Command1"));
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::IsVisible(main); }, kWait));
    ExitThroughButton(program, main);
    // The line is kept as written.
    fs_.ReadFile(File("Backup.list"), &bytes);
    EXPECT_NE(bytes.find(line + "\r\n"), std::string::npos) << bytes;
}

}  // namespace

namespace {

// 3,000 small files, "Update now", and "Exit" once some 200 are done: the run stops at
// its next file, the program ends promptly, the list file keeps every line and no
// temporary copy is left. A third of the files have an older copy to replace, which
// goes through a temporary file.
TEST_F(EngineE2E, ExitDuringUpdateNowStopsTheRunAndEndsTheProgramPromptly) {
    const std::string src = folder_ + "\\src";
    const std::string mirror = MirrorOf(src);
    ASSERT_TRUE(driver::MakeFolders(src));
    ASSERT_TRUE(driver::MakeFolders(mirror));
    const platform::FileTime oldCopy{kOldTime.ticks - 864000000000ull};  // a day earlier
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "\\f%04d.txt", i);
        paths.push_back(src + name);
        ASSERT_EQ(platform::kErrorSuccess,
                  fs_.WriteFile(paths.back(), "data " + std::to_string(i), false));
        ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(paths.back(), kOldTime));
        if (i % 3 == 0) {
            ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(mirror + name, "o", false));
            ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(mirror + name, oldCopy));
        }
    }
    WriteList(paths);
    // Copies made: every file of the mirror folder but the one-byte older copies.
    auto done = [&] {
        std::vector<platform::FindData> found;
        platform::Find(fs_, mirror + "\\*.*", platform::FindFilter::Everything, &found);
        int n = 0;
        for (const auto& entry : found) n += entry.size > 1;
        return n;
    };

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    ASSERT_NO_FATAL_FAILURE(PressUpdateNowOnceEnabled(main));
    // Every copy there is older than its file: most copies at once, so the run asks before
    // it replaces them, and Yes lets it.
    auto question = driver::WaitForMessageBox(program, 60000);
    ASSERT_TRUE(question.has_value());
    ASSERT_NE(question->text.find("backed-up files have changed"), std::string::npos)
        << question->text;
    driver::Answer(*question, 6);  // Yes
    ASSERT_TRUE(driver::WaitUntil([&] { return done() >= 200; }, 60000));

    const int before = done();
    const double seconds = SecondsFromExitToTheEnd(program, main);
    ASSERT_GE(seconds, 0.0) << "Exit did not end the program";
    // Wine without a window manager takes some 4 seconds to take a tray icon down.
    EXPECT_LT(seconds, 6.0);
    const int copies = done();
    std::printf("copies: %d when Exit was pressed, %d at the end; ended after %.2f s\n", before,
                copies, seconds);
    EXPECT_LT(copies, before + 100) << "the run went on after Exit";

    // The list as it was, one line per file (written back in its sorted order).
    const auto list = driver::ReadFileBytes(File("Backup.list"));
    ASSERT_TRUE(list.has_value());
    std::string expected;
    for (const auto& path : paths) expected += path + "\r\n";
    EXPECT_EQ(*list, expected);
    EXPECT_TRUE(TemporaryCopies(mirror).empty()) << "temporary copies left";
}

// 2,000 small files and "Update now": while they are copied, and until the run's message
// is answered, every button that changes the list or the copies is disabled (a click on
// one does nothing) while Exit, Hide, Help and Report are not; then they are back.
TEST_F(EngineE2E, DuringUpdateNowTheCommandsThatChangeTheListAreDisabled) {
    const std::string src = folder_ + "\\src";
    ASSERT_TRUE(driver::MakeFolders(src));
    std::vector<std::string> paths;
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "\\f%04d.txt", i);
        paths.push_back(src + name);
        ASSERT_EQ(platform::kErrorSuccess,
                  fs_.WriteFile(paths.back(), "data " + std::to_string(i), false));
    }
    WriteList(paths);
    auto copies = [&] {
        std::vector<platform::FindData> found;
        platform::Find(fs_, MirrorOf(src) + "\\*.txt", platform::FindFilter::Everything, &found);
        return static_cast<int>(found.size());
    };
    struct Button {
        const char* name;
        int index;
        bool changesTheList;
    };
    const Button buttons[] = {
        {"Command2", -1, true},  // Select file to backup
        {"Command6", -1, true},  // Select folder to backup
        {"Command5", -1, true},  // Restore a file from the list below
        {"Command3", -1, true},  // Delete backup file
        {"Command1", 0, true},   // Save Settings
        {"Command1", 2, true},   // Update now
        {"Command1", 1, false},  // Exit
        {"Command4", 0, false},  // Hide
        {"Command4", 1, false},  // Help
        {"Command4", 2, false},  // Report
    };

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    ASSERT_NO_FATAL_FAILURE(PressUpdateNowOnceEnabled(main));
    ASSERT_TRUE(driver::WaitUntil([&] { return copies() > 0; }, 60000));
    for (const Button& b : buttons) {
        SCOPED_TRACE(std::string(b.name) + "(" + std::to_string(b.index) + ") during the run");
        EXPECT_EQ(driver::IsEnabled(Control(main, b.name, b.index)), !b.changesTheList);
    }
    const int copiedWhenRead = copies();
    driver::Command(main, ui::ControlId("Command2"));
    EXPECT_EQ(driver::WaitForDialog(program, "Locate the file you want to backup", 1000), 0u);

    auto box = driver::WaitForMessageBox(program, 120000);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Backup complete");
    std::printf("buttons read with %d of %zu files copied\n", copiedWhenRead, paths.size());
    // The run is over once its message is answered.
    EXPECT_FALSE(driver::IsEnabled(Control(main, "Command2")));
    driver::Answer(*box, 1);
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            for (const Button& b : buttons)
                if (!driver::IsEnabled(Control(main, b.name, b.index))) return false;
            return true;
        },
        kWait));
    EXPECT_EQ(copies(), static_cast<int>(paths.size()));
    ExitThroughButton(program, main);
}

// A 512 MB file with an older copy, "Update now", and "Exit" while it is being copied:
// the copy is given up rather than waited for, the old copy stays as it was and no
// temporary copy is left.
TEST_F(EngineE2E, ExitDuringTheCopyOfAHugeFileGivesItUpAndKeepsTheOldCopy) {
    const std::string src = folder_ + "\\huge";
    const std::string big = src + "\\huge.bin";
    ASSERT_TRUE(driver::MakeFolders(src));
    ASSERT_TRUE(driver::MakeFolders(MirrorOf(src)));
    ASSERT_NO_FATAL_FAILURE(LargeSource(big, 512));
    const platform::FileTime oldCopy{kOldTime.ticks - 864000000000ull};  // a day earlier
    ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(MirrorOf(big), "old", false));
    ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(MirrorOf(big), oldCopy));
    WriteList({big});
    auto temps = [&] { return TemporaryCopies(MirrorOf(src)); };

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    ASSERT_NO_FATAL_FAILURE(PressUpdateNowOnceEnabled(main));
    // Under way: its temporary copy is there and still short of the whole.
    ASSERT_TRUE(driver::WaitUntil([&] { return !temps().empty(); }, 60000));
    const double seconds = SecondsFromExitToTheEnd(program, main);
    ASSERT_GE(seconds, 0.0) << "Exit did not end the program";
    std::printf("ended %.2f s after Exit\n", seconds);
    // Wine without a window manager takes some 4 seconds to take a tray icon down.
    EXPECT_LT(seconds, 6.0);

    // Told by its size: a whole new copy is 512 MB, too much to print.
    const auto copy = driver::ReadFileBytes(MirrorOf(big));
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(*copy == "old") << "the copy holds " << copy->size() << " bytes, not the old 3";
    EXPECT_TRUE(temps().empty()) << "a temporary copy was left";
    // Half a gigabyte is not left behind in the test folder.
    driver::RemoveFile(big);
    driver::RemoveFile(MirrorOf(big));
}

// Windows ends the session while two large files wait to be copied one after the other
// (a first copy, and one over a read-only older copy) and small ones with them: the
// program answers, the process ends, and every copy is its old self or whole, no
// temporary file is left and the read-only copy keeps its mark.
TEST_F(EngineE2E, TheSessionsEndDuringLargeCopiesLeavesEveryCopyOldOrWhole) {
    const std::string src = folder_ + "\\large";
    const std::string fresh = src + "\\a-fresh.bin", readOnly = src + "\\b-read-only.bin";
    ASSERT_TRUE(driver::MakeFolders(src));
    ASSERT_TRUE(driver::MakeFolders(MirrorOf(src)));
    constexpr int kMegabytes = 160;
    for (const auto& big : {fresh, readOnly}) ASSERT_NO_FATAL_FAILURE(LargeSource(big, kMegabytes));
    const platform::FileTime oldCopy{kOldTime.ticks - 864000000000ull};  // a day earlier
    ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(MirrorOf(readOnly), "old", false));
    ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(MirrorOf(readOnly), oldCopy));
    ASSERT_TRUE(driver::SetAttributes(MirrorOf(readOnly), platform::kAttrReadOnly | platform::kAttrArchive));
    std::vector<std::string> paths = {fresh, readOnly};
    for (int i = 0; i < 20; ++i) {
        paths.push_back(src + "\\s" + std::to_string(10 + i) + ".txt");
        Source(paths.back(), "small " + std::to_string(i));
    }
    WriteList(paths);
    auto temps = [&] { return TemporaryCopies(MirrorOf(src)); };

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    ASSERT_NO_FATAL_FAILURE(PressUpdateNowOnceEnabled(main));
    // The first large copy is under way: its temporary file is there.
    ASSERT_TRUE(driver::WaitUntil([&] { return !temps().empty(); }, 60000));
    EXPECT_TRUE(driver::QueryEndSession(main));
    driver::EndSession(main);
    const auto code = program.WaitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << "the program kept the session from ending";

    // Told by their sizes: a whole copy is 160 MB, too much to print.
    const std::uint64_t whole = std::uint64_t{kMegabytes} << 20;
    std::uint64_t size = 0;
    if (fs_.GetFileSize(MirrorOf(fresh), &size) == platform::kErrorSuccess) {
        EXPECT_EQ(size, whole) << "a first copy cut off under its own name";
    }
    ASSERT_EQ(fs_.GetFileSize(MirrorOf(readOnly), &size), platform::kErrorSuccess);
    if (size == 3) {
        EXPECT_EQ(driver::Attributes(MirrorOf(readOnly)) & platform::kAttrReadOnly,
                  std::uint32_t{platform::kAttrReadOnly})
            << "the old copy lost its read-only mark";
    } else {
        EXPECT_EQ(size, whole);
    }
    for (const auto& small : paths) {
        if (small == fresh || small == readOnly) continue;
        const auto copy = driver::ReadFileBytes(MirrorOf(small));
        if (copy) {
            EXPECT_EQ(*copy, *driver::ReadFileBytes(small)) << small;
        }
    }
    EXPECT_TRUE(temps().empty()) << temps().size() << " temporary copies left";
    driver::SetAttributes(MirrorOf(readOnly), platform::kAttrArchive);
    for (const auto& big : {fresh, readOnly}) {
        driver::RemoveFile(big);
        driver::RemoveFile(MirrorOf(big));
    }
}

// A file saved while the run is in its folder's sub folder is judged as it is at its own
// turn, not as the folder looked at its first row.
TEST_F(EngineE2E, AFileSavedDuringTheRunOfItsSubFolderIsCopiedAtItsTurn) {
    const std::string src = folder_ + "\\docs";
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        for (const char* prefix : {"\\a", "\\z"}) {
            const std::string path = src + prefix + std::to_string(10 + i) + ".txt";
            Source(path, "same");
            Source(MirrorOf(path), "same");
            paths.push_back(path);
        }
    }
    for (int i = 0; i < 3000; ++i) {
        paths.push_back(src + "\\sub\\f" + std::to_string(1000 + i) + ".txt");
        Source(paths.back(), "new " + std::to_string(i));
    }
    WriteList(paths);
    const std::string saved = src + "\\z15.txt";
    auto subCopies = [&] {
        std::vector<platform::FindData> found;
        platform::Find(fs_, MirrorOf(src + "\\sub") + "\\*.txt", platform::FindFilter::Files,
                       &found);
        return found.size();
    };

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    ASSERT_NO_FATAL_FAILURE(PressUpdateNowOnceEnabled(main));
    ASSERT_TRUE(driver::WaitUntil([&] { return subCopies() >= 50; }, 60000));
    const std::size_t atSave = subCopies();
    const platform::FileTime now{kOldTime.ticks + 864000000000ull};
    ASSERT_EQ(platform::kErrorSuccess, fs_.WriteFile(saved, "saved during the run", false));
    ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(saved, now));
    auto box = driver::WaitForMessageBox(program, 120000);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Backup complete");
    driver::Answer(*box, 1);
    ASSERT_LT(atSave, 3000u) << "the run had passed the sub folder before the save";
    EXPECT_EQ(driver::ReadFileBytes(MirrorOf(saved)).value_or("<missing>"), "saved during the run");
    ExitThroughButton(program, main);
}

}  // namespace

namespace {

// The run log after a run with a missing file and one another program holds open: the
// run's line, then each file not backed up with the failure window's words.
TEST_F(EngineE2E, TheRunLogTellsTheRunAndEachFileNotBackedUp) {
    const std::string src = folder_ + "\\src";
    Source(src + "\\good.txt", "good");
    Source(src + "\\locked.doc", "in use");
    WriteList({src + "\\good.txt", src + "\\locked.doc", src + "\\missing.txt"});
    // The program folder outlives a test run: the log of an earlier one goes first.
    fs_.DeleteFile(File("Tolvane.log"));
    fs_.DeleteFile(MirrorOf(src + "\\good.txt"));

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::HeldFile locked(src + "\\locked.doc");
    ASSERT_TRUE(locked.Held());
    EXPECT_EQ(UpdateNow(program, main), "Backup complete");
    driver::Window failures = FailureWindow(program);
    ASSERT_NE(failures, 0u) << "no failure window";

    const auto log = driver::ReadFileBytes(File("Tolvane.log"));
    ASSERT_TRUE(log.has_value()) << "no Tolvane.log";
    // Two ISO times ("2026-12-13 10:32:12 to ..."), then what the run did.
    const std::string stamp = "0000-00-00 00:00:00";
    const std::string times = stamp + " to " + stamp;
    ASSERT_GT(log->size(), times.size()) << *log;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const bool digit = times[i] == '0';
        EXPECT_EQ(digit, std::isdigit(static_cast<unsigned char>((*log)[i])) != 0)
            << "at " << i << ": " << *log;
        if (!digit) {
            EXPECT_EQ(times[i], (*log)[i]) << "at " << i << ": " << *log;
        }
    }
    EXPECT_EQ(log->substr(times.size()),
              ", Update now: 3 files checked, 1 copied, 4 bytes copied, 2 not backed up\r\n"
              "  " + src + "\\locked.doc: Permission Denied\r\n"
              "  " + src + "\\missing.txt: File Not found\r\n");

    driver::Command(failures, ui::ControlId("Command1"));
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::IsVisible(main); }, kWait));
    ExitThroughButton(program, main);
}

}  // namespace

// A run that would replace most copies at once (files encrypted all together, say) asks
// first; on No every copy keeps its old contents and each file is listed as not replaced.
TEST_F(EngineE2E, UpdateNowOverMostCopiesChangedAsksAndNoReplacesNone) {
    const std::string src = folder_ + "\\src\\encrypted";
    const int kFiles = 60;
    const platform::FileTime later{kOldTime.ticks + 10000000ull * 3600};
    std::vector<std::string> lines;
    ASSERT_TRUE(driver::MakeFolders(MirrorOf(src)));
    for (int i = 0; i < kFiles; ++i) {
        lines.push_back(src + "\\file" + std::to_string(100 + i) + ".txt");
        Source(lines.back(), "scrambled " + std::to_string(i), later);
        ASSERT_EQ(platform::kErrorSuccess,
                  fs_.WriteFile(MirrorOf(lines.back()), "good " + std::to_string(i), false));
        ASSERT_EQ(platform::kErrorSuccess, fs_.SetLastWriteTime(MirrorOf(lines.back()), kOldTime));
    }
    WriteList(lines);
    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);

    driver::Command(main, ui::ControlId("Command1", 2));
    auto question = driver::WaitForMessageBox(program, 60000);
    ASSERT_TRUE(question.has_value()) << "no question";
    EXPECT_EQ(question->text.rfind("60 of 60 backed-up files have changed since the last backup.", 0),
              0u)
        << question->text;
    std::vector<int> buttons;
    for (const auto& button : question->buttons) buttons.push_back(button.first);
    EXPECT_EQ(buttons, (std::vector<int>{6, 7})) << "Yes and No";
    driver::Answer(*question, 7);  // No
    auto done = driver::WaitForMessageBox(program, 60000);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->text, "Backup complete");
    driver::Answer(*done, 1);

    for (int i = 0; i < kFiles; ++i) {
        std::string copy;
        ASSERT_EQ(platform::kErrorSuccess, fs_.ReadFile(MirrorOf(lines[i]), &copy)) << lines[i];
        EXPECT_EQ(copy, "good " + std::to_string(i)) << lines[i];
    }
    driver::Window failures = FailureWindow(program);
    ASSERT_NE(failures, 0u) << "no failure window";
    const auto rows = driver::ListBoxRows(Control(failures, "List1"));
    ASSERT_EQ(rows.size(), 4u * kFiles);
    EXPECT_EQ(rows[0], "Not replaced, most files changed at once :");
    EXPECT_EQ(rows[1], lines[0]);
    driver::Command(failures, ui::ControlId("Command1"));
    EXPECT_TRUE(driver::WaitUntil([&] { return driver::IsVisible(main); }, kWait));
    ExitThroughButton(program, main);
}
