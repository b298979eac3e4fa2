// End-to-end: the previous versions the real Tolvane.exe keeps under Wine, when "Update now"
// replaces a changed file's copy and when "Delete backup file" takes a copy away.
#include <algorithm>
#include <string>
#include <vector>

#include "backup/core/versions.h"
#include "platform/win32/win32_os.h"
#include "tests/e2e/tolvane_e2e.h"

namespace {

using e2e::kWait;

constexpr int kIdYes = 6;
// Three days' times, as Windows counts file times: 2020-01-02, -03 and -04, 03:04:05 UTC.
constexpr std::uint64_t kADay = 864000000000ull;
const platform::FileTime kFirst{132224426450000000ull};
const platform::FileTime kSecond{kFirst.ticks + kADay};
const platform::FileTime kThird{kFirst.ticks + 2 * kADay};

class VersionsE2E : public e2e::TolvaneTest {
protected:
    void SetUp() override {
        TolvaneTest::SetUp();
        if (HasFatalFailure()) return;
        src_ = folder_ + "-src";
        ASSERT_TRUE(driver::RemoveTree(src_));
        ASSERT_TRUE(driver::RemoveTree(folder_ + "\\" + folder_.substr(0, 1)));
        ASSERT_TRUE(driver::RemoveTree(folder_ + "\\Versions"));
        ASSERT_TRUE(driver::MakeFolders(src_));
    }
    std::string Mirror(const std::string& source) const {
        return folder_ + "\\" + source.substr(0, 1) + source.substr(2);
    }
    // Where the version of `source`'s copy whose content was written at `time` lies.
    std::string VersionOf(const std::string& source, platform::FileTime time) {
        const std::string mirror = Mirror(source);
        const std::string relative = mirror.substr(folder_.size() + 1);
        return folder_ + "\\Versions\\" + relative.substr(0, relative.rfind('\\')) + "\\" +
               tolvane::VersionName(mirror.substr(mirror.rfind('\\') + 1),
                                    os_.clock.LocalFileTime(time));
    }
    void Write(const std::string& path, const std::string& bytes, platform::FileTime time) {
        ASSERT_EQ(platform::kErrorSuccess, os_.files.WriteFile(path, bytes, false)) << path;
        ASSERT_EQ(platform::kErrorSuccess, os_.files.SetLastWriteTime(path, time)) << path;
    }
    static std::string Read(const std::string& path) {
        return driver::ReadFileBytes(path).value_or("(missing)");
    }
    // The names in a folder, sorted.
    std::vector<std::string> Names(const std::string& folder) {
        std::vector<platform::FindData> found;
        os_.files.FindAll(folder + "\\*", &found);
        std::vector<std::string> names;
        for (const auto& entry : found)
            if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Presses "Update now" once it can be pressed; the text of the message that ends the
    // run, answered.
    std::string UpdateNow(driver::Program& program, driver::Window main) {
        driver::Window updateNow = Control(main, "Command1", 2);
        if (!driver::WaitUntil([&] { return driver::IsEnabled(updateNow); }, 60000))
            return "<Update now stayed disabled>";
        driver::Command(main, ui::ControlId("Command1", 2));
        auto box = driver::WaitForMessageBox(program, 60000);
        if (!box) return "<no message>";
        driver::Answer(*box, 1);  // OK
        return box->text;
    }

    platform::win32::Win32Os os_;
    std::string src_;
};

// Each run that replaces the copy keeps what it held: after three runs over a file changed
// twice, the copy holds the last content and two versions the two before, each under its
// own time.
TEST_F(VersionsE2E, AFileChangedOverThreeRunsLeavesTwoVersionsBesideItsCopy) {
    const std::string a = src_ + "\\a.txt", b = src_ + "\\b.txt";
    Write(a, "first", kFirst);
    Write(b, "unchanged", kFirst);
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), a + "\r\n" + b + "\r\n"));

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    EXPECT_EQ(UpdateNow(program, main), "Backup complete");
    EXPECT_EQ(Read(Mirror(a)), "first");
    Write(a, "second", kSecond);
    EXPECT_EQ(UpdateNow(program, main), "Backup complete");
    Write(a, "third", kThird);
    EXPECT_EQ(UpdateNow(program, main), "Backup complete");

    EXPECT_EQ(Read(Mirror(a)), "third");
    EXPECT_EQ(Read(Mirror(b)), "unchanged");
    const std::string versions = VersionOf(a, kFirst).substr(0, VersionOf(a, kFirst).rfind('\\'));
    const std::string first = VersionOf(a, kFirst), second = VersionOf(a, kSecond);
    EXPECT_EQ(Names(versions), (std::vector<std::string>{first.substr(versions.size() + 1),
                                                         second.substr(versions.size() + 1)}));
    EXPECT_EQ(Read(first), "first");
    EXPECT_EQ(Read(second), "second");
    platform::FileTime time;
    ASSERT_EQ(platform::kErrorSuccess, os_.files.GetLastWriteTime(second, &time));
    EXPECT_EQ(time.ticks, kSecond.ticks);
    // The run log tells them.
    const std::string log = Read(File("Tolvane.log"));
    EXPECT_NE(log.find("  Previous versions: 2 kept, 11 bytes; removed 0 by age (0 bytes), 0 for "
                       "space (0 bytes)\r\n"),
              std::string::npos)
        << log;
    ExitThroughButton(program, main);
}

// "Delete backup file" takes the copy out of the list's tree into the versions.
TEST_F(VersionsE2E, ADeleteThroughTheWindowKeepsTheCopyAsAVersion) {
    const std::string a = src_ + "\\a.txt", b = src_ + "\\b.txt";
    Write(a, "a's content", kFirst);
    Write(b, "b", kFirst);
    ASSERT_TRUE(driver::MakeFolders(Mirror(src_)));
    ASSERT_TRUE(driver::CopyFileTo(a, Mirror(a)));
    ASSERT_TRUE(driver::CopyFileTo(b, Mirror(b)));
    ASSERT_TRUE(driver::WriteFileBytes(File("Backup.list"), a + "\r\n" + b + "\r\n"));

    auto& program = Start("");
    driver::Window main = MainWindow(program, true);
    ASSERT_NE(main, 0u);
    driver::Window list = Control(main, "List1");
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 2; }, kWait));
    driver::Command(main, ui::ControlId("Command3"));
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::IsVisible(Control(main, "Command9", 1)); },
                                  kWait));
    driver::ToggleListViewRow(list, 0);
    driver::Command(main, ui::ControlId("Command9", 1));
    auto box = driver::WaitForMessageBox(program, kWait);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->text, "Delete the Tolvane backup files selected?");
    driver::Answer(*box, kIdYes);
    ASSERT_TRUE(driver::WaitUntil([&] { return driver::ListRowCount(list) == 1; }, kWait));

    EXPECT_FALSE(driver::ReadFileBytes(Mirror(a)).has_value()) << "the copy left its place";
    EXPECT_EQ(Read(VersionOf(a, kFirst)), "a's content");
    EXPECT_EQ(Read(a), "a's content") << "the original stays";
    EXPECT_EQ(Read(Mirror(b)), "b");
    ExitThroughButton(program, main);
}

}  // namespace
