// End-to-end: growing the list through the real file dialog and folder picker, and
// restoring and deleting checked rows through the real buttons.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/win32/windows_api.h"
#include "tests/e2e/tolvane_e2e.h"

namespace {

using e2e::kWait;

constexpr int kIdOk = 1, kIdYes = 6, kIdNo = 7;
constexpr std::uint32_t kReadOnly = 0x01;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Under Wine a Unix path is the way to a Unix symbolic link, which Wine shows as a
// folder link (CreateSymbolicLinkW makes nothing in Wine 8). Empty on Windows.
std::string UnixName(const std::string& path) {
    using Function = char*(__cdecl*)(const WCHAR*);
    auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    std::wstring wide(path.begin(), path.end());
    char* name = function ? function(wide.c_str()) : nullptr;
    if (!name) return {};
    std::string unixName = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return unixName;
}

// Runs a Unix program under Wine (Wine starts those too) and waits for it.
void RunUnix(std::string command) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return;
    ::WaitForSingleObject(process.hProcess, 5000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

// When TOLVANE_E2E_SHOTS names a (Unix) folder, the screen as it is now goes there as
// <name>.png, for a person to look at the windows.
void CaptureScreenIfAsked(const std::string& name) {
    const char* folder = std::getenv("TOLVANE_E2E_SHOTS");
    if (!folder || !*folder) return;
    ::Sleep(500);  // let the window finish drawing
    RunUnix("/usr/bin/import -window root " + std::string(folder) + "/" + name + ".png");
}

bool IsLink(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class ListMgmtE2E : public e2e::TolvaneTest {
protected:
    void SetUp() override {
        TolvaneTest::SetUp();
        if (HasFatalFailure()) return;
        // The sources live beside the program folder; both trees start empty.
        src_ = folder_ + "-src";
        ASSERT_TRUE(driver::RemoveTree(src_));
        ASSERT_TRUE(driver::RemoveTree(folder_ + "\\" + folder_.substr(0, 1)));
        // A restore keeps what it overwrites: a run before left versions there.
        ASSERT_TRUE(driver::RemoveTree(folder_ + "\\Versions"));
        ASSERT_TRUE(driver::MakeFolders(src_));
    }

    // Where the program keeps the copy of `source`.
    std::string Mirror(const std::string& source) const {
        return folder_ + "\\" + source.substr(0, 1) + source.substr(2);
    }
    // "Select folder to backup", and in the picker (open at "LastDir") a double click on
    // its last sub folder: the picker, once it shows that folder (0 when it did not open).
    driver::Window PickLastSubFolder(driver::Program& program, driver::Window main) {
        driver::Command(main, ui::ControlId("Command6"));
        const driver::Window picker =
            program.WaitForWindow("Select a folder to backup", kWait, true);
        if (!picker) return 0;
        const driver::Window dir1 = Control(picker, "Dir1");
        const int rows = driver::ListBoxRowCount(dir1);
        if (rows > 1) driver::DoubleClickListRow(dir1, rows - 1);
        driver::WaitUntil(
            [&] { return Lower(driver::Text(Control(picker, "Label1"))) == Lower(src_); }, kWait);
        return picker;
    }
    static void Write(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(driver::MakeFolders(path.substr(0, path.rfind('\\'))));
        ASSERT_TRUE(driver::WriteFileBytes(path, bytes)) << path;
    }
    static std::string Read(const std::string& path) {
        return driver::ReadFileBytes(path).value_or("(missing)");
    }
    static bool Exists(const std::string& path) { return driver::ReadFileBytes(path).has_value(); }

    // The next message box must say `text` (compared without regard to case when asked);
    // it is answered with `button`.
    driver::MessageBoxView Answer(driver::Program& program, const std::string& text, int button,
                                  bool anyCase = false, int milliseconds = kWait) {
        auto box = driver::WaitForMessageBox(program, milliseconds);
        EXPECT_TRUE(box.has_value()) << "no message box: " << text;
        if (!box) return {};
        if (anyCase)
            EXPECT_EQ(Lower(box->text), Lower(text));
        else
            EXPECT_EQ(box->text, text);
        EXPECT_EQ(box->title, "Tolvane");
        driver::Answer(*box, button);
        return *box;
    }

    std::string src_;
};

TEST_F(ListMgmtE2E, AFolderWithSubFoldersAddedThroughThePickerIsCopiedWhole) {
    // The picker opens at "LastDir", whose only sub folder is the one to add.
    const std::string parent = src_;
    src_ += "\\Docs";
    Write(src_ + "\\a.txt", "a");
    Write(src_ + "\\Sub\\b.txt", "b");
    Write(src_ + "\\Sub\\Deeper\\c.txt", "c");
    driver::SetSetting("Settings", "LastDir", parent);

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Command(main, ui::ControlId("Command6"));
    driver::Window picker = program.WaitForWindow("Select a folder to backup", kWait, true);
    ASSERT_NE(picker, 0u);

    // The advice takes the list's place; the picker sits level with the main window.
    ASSERT_TRUE(
        driver::WaitUntil([&] { return driver::IsVisible(Control(main, "Label6")); }, kWait));
    EXPECT_FALSE(driver::IsVisible(Control(main, "List1")));
    EXPECT_FALSE(driver::IsEnabled(Control(main, "Command6")));
    EXPECT_EQ(driver::WindowRect(picker).top, driver::WindowRect(main).top);
    EXPECT_EQ(Lower(driver::Text(Control(picker, "Label1"))), Lower(parent));
    EXPECT_EQ(Lower(driver::Text(Control(picker, "Drive1"))).substr(0, 2),
              Lower(parent.substr(0, 2)));

    // The user opens the folder in the tree (its last row, under the folders above it),
    // asks for its sub folders, and presses Backup.
    driver::Window dir1 = Control(picker, "Dir1");
    const int rows = driver::ListBoxRowCount(dir1);
    ASSERT_GT(rows, 1);
    driver::DoubleClickListRow(dir1, rows - 1);
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return Lower(driver::Text(Control(picker, "Label1"))) == Lower(src_); }, kWait))
        << driver::Text(Control(picker, "Label1"));
    driver::Click(Control(picker, "Check1"));
    ASSERT_TRUE(
        driver::WaitUntil([&] { return driver::IsChecked(Control(picker, "Check1")); }, kWait));
    driver::Command(picker, ui::ControlId("Command1", 1));
    Answer(program, "Backup all files and sub folders in " + src_ + "?", kIdYes, true);
    Answer(program, "Backup complete", kIdOk);

    // The files of the folder and of every folder beneath it are listed and copied.
    driver::Window list = Control(main, "List1");
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 3; }, kWait));
    // The buttons come back once the run after the add has set the marks again: the
    // add's last step.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            return driver::IsEnabled(Control(main, "Command6")) &&
                   driver::IsEnabled(Control(main, "Command5"));
        },
        kWait));
    EXPECT_EQ(Read(Mirror(src_ + "\\a.txt")), "a");
    EXPECT_EQ(Read(Mirror(src_ + "\\Sub\\b.txt")), "b");
    EXPECT_EQ(Read(Mirror(src_ + "\\Sub\\Deeper\\c.txt")), "c");
    // One slot watches the whole tree.
    EXPECT_EQ(Lower(driver::GetSetting("Folders", "1")), Lower(src_ + "\\*"));
    EXPECT_EQ(driver::GetSetting("Folders", "2"), "");
    EXPECT_EQ(Lower(driver::GetSetting("Settings", "LastDir")), Lower(src_));
    EXPECT_FALSE(driver::IsVisible(picker));
    EXPECT_TRUE(driver::IsVisible(list));
    EXPECT_FALSE(driver::IsVisible(Control(main, "Label6")));

    ExitThroughButton(program, main);
    EXPECT_EQ(Lower(Read(File("Backup.list"))),
              Lower(src_ + "\\a.txt\r\n" + src_ + "\\Sub\\b.txt\r\n" + src_ +
                    "\\Sub\\Deeper\\c.txt\r\n"));
}

// A link back up and a link out inside a folder added with its sub folders, and a file
// named in Chinese letters (which code page 1252 cannot hold): the run's walk of the tree
// ends, lists each real folder once and nothing through the links, and the run lists the
// Chinese name as not backed up instead of storing "??".
TEST_F(ListMgmtE2E, ALinkBackUpAndANameTheCodePageCannotHold) {
    const std::string parent = src_;
    src_ += "\\Docs";
    Write(src_ + "\\a.txt", "a");
    Write(src_ + "\\Sub\\b.txt", "b");
    const std::string link = src_ + "\\Sub\\Up";
    const std::string unixLink = UnixName(link), unixTarget = UnixName(src_);
    if (unixLink.empty()) GTEST_SKIP() << "not under Wine";
    RunUnix("Z:\\bin\\ln -s " + unixTarget + " " + unixLink);
    ASSERT_TRUE(driver::WaitUntil([&] { return IsLink(link); }, kWait));
    // And a link out of the tree, to a folder that was not chosen.
    const std::string outside = parent + "-out", out = src_ + "\\Out";
    ASSERT_TRUE(driver::RemoveTree(outside));
    Write(outside + "\\o.txt", "o");
    const std::string unixOut = UnixName(out);
    RunUnix("Z:\\bin\\ln -s " + UnixName(outside) + " " + unixOut);
    ASSERT_TRUE(driver::WaitUntil([&] { return IsLink(out); }, kWait));
    const std::wstring chinese =
        std::wstring(src_.begin(), src_.end()) + L"\\\u4E2D\u6587.txt";
    HANDLE file = ::CreateFileW(chinese.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    struct CleanUp {
        std::string unixLink, unixOut, outside;
        std::wstring chinese;
        ~CleanUp() {
            RunUnix("Z:\\bin\\rm -f " + unixLink);
            RunUnix("Z:\\bin\\rm -f " + unixOut);
            driver::RemoveTree(outside);
            ::DeleteFileW(chinese.c_str());
        }
    } cleanUp{unixLink, unixOut, outside, chinese};
    driver::SetSetting("Settings", "LastDir", parent);

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    const driver::Window picker = PickLastSubFolder(program, main);
    ASSERT_TRUE(Lower(driver::Text(Control(picker, "Label1"))) == Lower(src_));
    driver::Click(Control(picker, "Check1"));
    ASSERT_TRUE(
        driver::WaitUntil([&] { return driver::IsChecked(Control(picker, "Check1")); }, kWait));
    driver::Command(picker, ui::ControlId("Command1", 1));
    Answer(program, "Backup all files and sub folders in " + src_ + "?", kIdYes, true);
    Answer(program, "Backup complete", kIdOk);

    // The failure window takes the main window's place and names the file.
    ASSERT_TRUE(driver::WaitUntil([&] { return !driver::IsVisible(main); }, kWait));
    driver::Window form2 = MainWindow(program, true);
    ASSERT_NE(form2, 0u);
    const std::vector<std::string> failures = driver::ListBoxRows(Control(form2, "List1"));
    const std::vector<std::string> expected = {"Unable to backup :", src_ + "\\??.txt",
                                               "Its name has characters that cannot be written "
                                               "in the backup list's code page",
                                               ""};
    EXPECT_NE(std::search(failures.begin(), failures.end(), expected.begin(), expected.end()),
              failures.end());
    EXPECT_EQ(Read(Mirror(src_ + "\\Sub\\b.txt")), "b");
    EXPECT_EQ(Lower(driver::GetSetting("Folders", "1")), Lower(src_ + "\\*"));
    EXPECT_EQ(driver::GetSetting("Folders", "2"), "");
    driver::Command(form2, ui::ControlId("Command1"));
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::IsVisible(main); }, kWait));

    ExitThroughButton(program, main);
    EXPECT_EQ(Lower(Read(File("Backup.list"))),
              Lower(src_ + "\\a.txt\r\n" + src_ + "\\Sub\\b.txt\r\n"));
}

// More folders than there are slots: 20 folders of 20 sub folders under the one added,
// a small file in each of the 421. Every file is listed and copied by the add's run, and
// a file saved later in a new sub folder comes with the next "Update now".
TEST_F(ListMgmtE2E, ATreeOfMoreFoldersThanSlotsIsWatchedWhole) {
    const std::string parent = src_;
    src_ += "\\Tree";
    std::vector<std::string> files = {src_ + "\\root.txt"};
    for (int i = 0; i < 20; ++i) {
        const std::string folder = src_ + "\\F" + std::to_string(i);
        files.push_back(folder + "\\f.txt");
        for (int j = 0; j < 20; ++j)
            files.push_back(folder + "\\S" + std::to_string(j) + "\\s.txt");
    }
    for (const auto& file : files) Write(file, file.substr(src_.size()));
    driver::SetSetting("Settings", "LastDir", parent);

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    const driver::Window picker = PickLastSubFolder(program, main);
    ASSERT_TRUE(Lower(driver::Text(Control(picker, "Label1"))) == Lower(src_))
        << driver::Text(Control(picker, "Label1"));
    driver::Click(Control(picker, "Check1"));
    ASSERT_TRUE(
        driver::WaitUntil([&] { return driver::IsChecked(Control(picker, "Check1")); }, kWait));
    driver::Command(picker, ui::ControlId("Command1", 1));
    Answer(program, "Backup all files and sub folders in " + src_ + "?", kIdYes, true);
    // 421 folders walked and 421 files copied on a shared machine: time enough.
    constexpr int kLongRun = 180000;
    Answer(program, "Backup complete", kIdOk, false, kLongRun);

    driver::Window list = Control(main, "List1");
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 421; }, kWait))
        << driver::ListRowCount(list);
    EXPECT_TRUE(driver::IsVisible(main)) << "no failure window";
    for (const auto& file : files) EXPECT_EQ(Read(Mirror(file)), file.substr(src_.size()));
    EXPECT_EQ(Lower(driver::GetSetting("Folders", "1")), Lower(src_ + "\\*"));
    EXPECT_EQ(driver::GetSetting("Folders", "2"), "");

    // Saved later, in a sub folder made since.
    const std::string later = src_ + "\\F7\\S7\\New\\later.txt";
    Write(later, "later");
    ASSERT_TRUE(
        driver::WaitUntil([&] { return driver::IsEnabled(Control(main, "Command1", 2)); }, kWait));
    driver::Command(main, ui::ControlId("Command1", 2));
    Answer(program, "Backup complete", kIdOk, false, kLongRun);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 422; }, kWait))
        << driver::ListRowCount(list);
    EXPECT_EQ(Read(Mirror(later)), "later");

    ExitThroughButton(program, main);
    const std::string listed = Lower(Read(File("Backup.list")));
    for (const auto& file : files)
        EXPECT_NE(listed.find(Lower(file) + "\r\n"), std::string::npos) << file;
    EXPECT_NE(listed.find(Lower(later) + "\r\n"), std::string::npos);
}

TEST_F(ListMgmtE2E, OneFileAddedThroughTheFileDialogIsCopiedAtOnce) {
    const std::string file = src_ + "\\One.txt";
    Write(file, "one");
    driver::SetSetting("Settings", "LastDir", src_);

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Command(main, ui::ControlId("Command2"));
    driver::Window dialog =
        driver::WaitForDialog(program, "Locate the file you want to backup", kWait);
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(driver::ChooseFileInDialog(dialog, file));
    Answer(program, "Do you want Tolvane to backup the file " + file, kIdYes, true);

    driver::Window status = Control(main, "Label2");
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::Text(status) == "One.txt has been backed up successfully"; }, kWait))
        << driver::Text(status);
    // The add ends by enabling restore and "Update now".
    ASSERT_TRUE(driver::WaitUntil(
        [&] {
            return driver::IsEnabled(Control(main, "Command5")) &&
                   driver::IsEnabled(Control(main, "Command1", 2));
        },
        kWait));
    EXPECT_EQ(Read(Mirror(file)), "one");
    EXPECT_EQ(Lower(Read(File("Backup.list"))), Lower(file + "\r\n"));
    EXPECT_EQ(driver::ListRowCount(Control(main, "List1")), 1);
    EXPECT_EQ(Lower(driver::GetSetting("Settings", "LastDir")), Lower(src_));
}

// A hand-edited line whose copy path climbs back down to the source itself (as
// C:\..\..\Docs\report.txt does with the program in C:\Tolvane): "Delete backup file",
// without "Delete original file", says why and deletes nothing.
TEST_F(ListMgmtE2E, DeleteOfALineWhoseCopyWouldBeTheSourceLeavesTheSource) {
    const std::string source = src_ + "\\report.txt";
    Write(source, "the only report");
    // Up to the drive's root from the mirror folder, then down to the source.
    std::string line = folder_.substr(0, 3);
    const auto depth = std::count(folder_.begin(), folder_.end(), '\\');
    for (long i = 0; i <= depth; ++i) line += "..\\";
    line += source.substr(3);
    Write(File("Backup.list"), line + "\r\n");

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Window list = Control(main, "List1");
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 1; }, kWait));
    driver::Command(main, ui::ControlId("Command3"));
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::IsVisible(Control(main, "Command9", 1)); }, kWait));
    driver::ToggleListViewRow(list, 0);
    driver::Command(main, ui::ControlId("Command9", 1));
    Answer(program, "Delete the Tolvane backup files selected?", kIdYes);
    Answer(program,
           line + " was not deleted, nor any copy of it. The path holds a \".\" or \"..\" folder, "
                  "which would lead its backup copy out of the backup folder. The line stays in "
                  "the list; uncheck it to leave it out of backups.",
           kIdOk);
    ASSERT_TRUE(driver::WaitUntil(
        [&] { return driver::IsVisible(Control(main, "Command3")); }, kWait));
    EXPECT_EQ(Read(source), "the only report");
    EXPECT_EQ(driver::ListRowCount(list), 1);
    EXPECT_EQ(Read(File("Backup.list")), line + "\r\n");
    ExitThroughButton(program, main);
}

TEST_F(ListMgmtE2E, CheckedRowsAreRestoredAndDeletedThroughTheButtons) {
    const std::string a = src_ + "\\a.txt", b = src_ + "\\b.txt";
    Write(a, "original a");
    Write(b, "b");
    ASSERT_TRUE(driver::MakeFolders(Mirror(src_)));
    ASSERT_TRUE(driver::CopyFileTo(a, Mirror(a)));
    ASSERT_TRUE(driver::CopyFileTo(b, Mirror(b)));
    Write(a, "spoiled a");
    ASSERT_TRUE(driver::SetAttributes(a, kReadOnly));
    Write(File("Backup.list"), a + "\r\n" + b + "\r\n");
    driver::SetSetting("Folders", "1", src_);

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Window list = Control(main, "List1");
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 2; }, kWait));
    auto visible = [&](const char* name, int index) {
        return driver::WaitUntil([&] { return driver::IsVisible(Control(main, name, index)); },
                                 kWait);
    };

    // Restore the first row over its read-only, spoiled source.
    driver::Command(main, ui::ControlId("Command5"));
    ASSERT_TRUE(visible("Command9", 2));
    driver::ToggleListViewRow(list, 0);
    driver::Command(main, ui::ControlId("Command9", 2));
    Answer(program, "Do you want to install the backup copy of the selected files?", kIdYes);
    ASSERT_TRUE(driver::WaitUntil([&] { return Read(a) == "original a"; }, kWait)) << Read(a);
    ASSERT_TRUE(visible("Command5", -1));
    EXPECT_EQ(driver::Attributes(a) & kReadOnly, 0u);
    EXPECT_EQ(Read(b), "b");

    // Delete the second row's copy and, asked with No as the default, its source.
    driver::Command(main, ui::ControlId("Command3"));
    ASSERT_TRUE(visible("Command9", 1));
    driver::ToggleListViewRow(list, 1);
    driver::Click(Control(main, "Check4"));
    ASSERT_TRUE(visible("Check5", -1));
    driver::Command(main, ui::ControlId("Command9", 1));
    Answer(program, "Delete the Tolvane backup files selected?", kIdYes);
    const driver::MessageBoxView asked =
        Answer(program, "Do you want to delete " + b + " also?", kIdYes);
    EXPECT_EQ(asked.defaultButton, kIdNo);
    EXPECT_TRUE(asked.hasIcon);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 1; }, kWait));
    // The list file is rewritten and the mode ends after the rows go; its buttons come
    // back at its last step.
    ASSERT_TRUE(visible("Command3", -1));
    EXPECT_FALSE(Exists(b));
    EXPECT_FALSE(Exists(Mirror(b)));
    EXPECT_EQ(Read(Mirror(a)), "original a");
    EXPECT_EQ(Read(File("Backup.list")), a + "\r\n");
    EXPECT_EQ(driver::GetSetting("Folders", "1"), src_) << "a copy is left in its folder";

    // The last copy: its mirror folder goes and the folder is no longer watched.
    driver::Command(main, ui::ControlId("Command3"));
    ASSERT_TRUE(visible("Command9", 1));
    ASSERT_TRUE(
        driver::WaitUntil([&] { return driver::IsEnabled(Control(main, "Check4")); }, kWait));
    ASSERT_TRUE(driver::IsChecked(Control(main, "Check4")));
    driver::Click(Control(main, "Check4"));  // keep the source this time
    ASSERT_TRUE(
        driver::WaitUntil([&] { return !driver::IsVisible(Control(main, "Check5")); }, kWait))
        << "Check4 checked: " << driver::IsChecked(Control(main, "Check4"))
        << ", enabled: " << driver::IsEnabled(Control(main, "Check4"));
    driver::ToggleListViewRow(list, 0);
    driver::Command(main, ui::ControlId("Command9", 1));
    Answer(program, "Delete the Tolvane backup files selected?", kIdYes);
    ASSERT_TRUE(driver::WaitUntil([&] { return !Exists(File("Backup.list")); }, kWait));
    EXPECT_EQ(driver::Attributes(Mirror(src_)), 0xFFFFFFFFu) << "the mirror folder is gone";
    EXPECT_EQ(driver::GetSetting("Folders", "1"), "");
    EXPECT_EQ(Read(a), "original a");
    // The mode ends after the list file goes: wait for its last step.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            return driver::ListRowCount(list) == 1 &&
                   !driver::IsEnabled(Control(main, "Command5")) &&
                   !driver::IsEnabled(Control(main, "Command1", 2));
        },
        kWait))
        << "rows (1 is the placeholder): " << driver::ListRowCount(list)
        << ", Restore enabled: " << driver::IsEnabled(Control(main, "Command5"))
        << ", Update now enabled: " << driver::IsEnabled(Control(main, "Command1", 2));
}

}  // namespace

namespace {

TEST_F(ListMgmtE2E, AVersionChosenInItsWindowIsRestored) {
    const std::string a = src_ + "\\a.txt";
    Write(a, "first copy");
    ASSERT_TRUE(driver::MakeFolders(Mirror(src_)));
    ASSERT_TRUE(driver::CopyFileTo(a, Mirror(a)));
    Write(a, "today's work");
    // Two versions kept before, as a run keeps a copy it replaces: in the Versions tree
    // beside the copies, named by their content's time.
    const std::string versions = folder_ + "\\Versions\\" + src_.substr(0, 1) + src_.substr(2);
    const std::string sunday = versions + "\\a (2024-01-14 08.00.00).txt";
    const std::string saturday = versions + "\\a (2024-01-13 17.05.09).txt";
    Write(sunday, "sunday's");
    Write(saturday, "saturday's");
    ASSERT_TRUE(driver::SetLocalLastWrite(sunday, 2024, 1, 14, 8, 0, 0));
    ASSERT_TRUE(driver::SetLocalLastWrite(saturday, 2024, 1, 13, 17, 5, 9));
    Write(File("Backup.list"), a + "\r\n");

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Window list = Control(main, "List1");
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 1; }, kWait));
    auto visible = [&](const char* name, int index) {
        return driver::WaitUntil([&] { return driver::IsVisible(Control(main, name, index)); },
                                 kWait);
    };
    // Restore mode, the row checked, Continue, Yes: the window comes.
    auto openWindow = [&]() -> driver::Window {
        driver::Command(main, ui::ControlId("Command5"));
        if (!visible("Command9", 2)) return 0;
        driver::ToggleListViewRow(list, 0);
        driver::Command(main, ui::ControlId("Command9", 2));
        Answer(program, "Do you want to install the backup copy of the selected files?", kIdYes);
        return program.WaitForWindow("Restore a previous version", kWait, true);
    };

    driver::Window window = openWindow();
    ASSERT_NE(window, 0u);
    driver::Window rows = Control(window, "List1");
    const std::vector<std::string> shown = driver::ListBoxRows(rows);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].rfind("Current backup copy, ", 0), 0u) << shown[0];
    EXPECT_EQ(shown[1].rfind(driver::ShortDate(2024, 1, 14) + " ", 0), 0u) << shown[1];
    EXPECT_EQ(shown[2].rfind(driver::ShortDate(2024, 1, 13) + " ", 0), 0u) << shown[2];
    EXPECT_EQ(driver::ListBoxSelection(rows), 0);
    EXPECT_FALSE(driver::IsEnabled(main)) << "the main window waits for the answer";
    CaptureScreenIfAsked("version-window");
    // Escape: nothing is restored and the mode ends.
    driver::PressKey(rows, driver::Key::Escape);
    ASSERT_TRUE(driver::WaitUntil([&] { return !driver::IsVisible(window); }, kWait));
    ASSERT_TRUE(visible("Command5", -1));
    EXPECT_TRUE(driver::IsEnabled(main));
    EXPECT_EQ(Read(a), "today's work");

    // Down twice to Saturday's, Enter.
    window = openWindow();
    ASSERT_NE(window, 0u);
    driver::PressKey(rows, driver::Key::Down);
    driver::PressKey(rows, driver::Key::Down);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListBoxSelection(rows) == 2; }, kWait));
    driver::PressKey(rows, driver::Key::Enter);
    ASSERT_TRUE(driver::WaitUntil([&] { return Read(a) == "saturday's"; }, kWait)) << Read(a);
    ASSERT_TRUE(visible("Command5", -1));
    EXPECT_FALSE(driver::IsVisible(window));
    // The file as it was is kept beside the other two.
    std::vector<std::string> kept;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA((versions + "\\a (*).txt").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do kept.push_back(Read(versions + "\\" + found.cFileName));
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"saturday's", "sunday's", "today's work"}));
    EXPECT_EQ(Read(Mirror(a)), "first copy");
    ExitThroughButton(program, main);
}

}  // namespace
