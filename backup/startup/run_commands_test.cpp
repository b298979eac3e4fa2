// What the main window lets the user do while a run is under way: nothing that changes
// the list or the copies, from the run's start to its one end, whatever started it; and
// afterwards each command as the program left it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backup/startup/held_commands.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kIdYes;
using testing::EngineWorld;
using testing::kMonday;

using Commands = std::map<std::string, bool>;  // enabled, by what the user sees

// The commands that change the list or the copies.
Commands ListCommandsOf(Form1& f) {
    return {
        {"Select file to backup", f.Command2.Enabled()},
        {"Select folder to backup", f.Command6.Enabled()},
        {"Restore a file", f.Command5.Enabled()},
        {"Delete backup file", f.Command3.Enabled()},
        {"Save Settings", f.Command1[0].Enabled()},
        {"Update now", f.Command1[2].Enabled()},
        {"Continue (delete)", f.Command9[1].Enabled()},
        {"Continue (restore)", f.Command9[2].Enabled()},
        {"the picker's Backup", f.listCommands().picker().Command1[1].Enabled()},
        {"tray Update Now", f.mnuupdate.Enabled},
    };
}

// The commands that keep working during a run.
Commands OtherCommandsOf(Form1& f) {
    return {
        {"Exit", f.Command1[1].Enabled()},    {"Hide", f.Command4[0].Enabled()},
        {"Help", f.Command4[1].Enabled()},    {"Report", f.Command4[2].Enabled()},
        {"tray About", f.mnuAbout.Enabled},   {"tray Report", f.mnureport.Enabled},
        {"tray Settings", f.mnuShow.Enabled}, {"tray Exit", f.mnuClose.Enabled},
    };
}

Commands All(bool enabled, Commands except = {}) {
    Commands all;
    for (const char* name :
         {"Select file to backup", "Select folder to backup", "Restore a file",
          "Delete backup file", "Save Settings", "Update now", "Continue (delete)",
          "Continue (restore)", "the picker's Backup", "tray Update Now"})
        all[name] = enabled;
    for (auto& [name, value] : except) all[name] = value;
    return all;
}

// Three files not yet copied, a folder C:\Work of two more, an empty folder, and a
// scheduled run due (first boot of the day, the last run yesterday) with a countdown.
struct Machine {
    Machine() {
        for (const char* file :
             {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\Work\\w1.txt", "C:\\Work\\w2.txt"})
            w.os.files.AddFile(file, "x", kMonday);
        w.os.files.AddFolder("C:\\Empty");
        w.Put("Settings", "Backup", "1");
        w.Put("Settings", "LastDay", "1/14/2024");
        w.Put("Settings", "Wait", "10");
        w.Put("Settings", "Option", "2");
    }
    Form1& f() { return w.form(); }
    Form6& picker() { return w.form().listCommands().picker(); }
    // Adds the folder through the picker; its run ends with `closing`.
    void AddFolder(const std::string& folder, const std::string& closing) {
        f().Command6.PerformClick();
        picker().Dir1.SetPath(folder);
        w.ui.ExpectMessage("Backup all files in " + folder + "?", kIdYes);
        w.ui.ExpectMessage(closing);
        picker().Command1[1].PerformClick();
    }
    EngineWorld w;
};

TEST(RunCommandsTest, ARunHoldsOffEveryCommandThatChangesTheListUntilItsEnd) {
    const std::vector<std::string> listed = {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"};
    struct Case {
        const char* name;
        std::vector<std::string> list;         // Backup.list at the start
        std::function<void(Machine&)> before;  // what the user did before the run
        std::function<void(Machine&)> run;     // starts the run, answering its messages
        Commands after;
    };
    const Case cases[] = {
        {"Update now", listed, nullptr,
         [](Machine& m) {
             m.w.ui.ExpectMessage("Backup complete");
             m.f().Command1[2].PerformClick();
         },
         All(true)},
        {"the tray's Update Now while the folder picker is open", listed,
         [](Machine& m) { m.f().Command6.PerformClick(); },
         [](Machine& m) {
             m.w.ui.ExpectMessage("Update all files now?", kIdYes);
             m.w.ui.ExpectMessage("Backup complete");
             m.f().mnuupdate.Click();
         },
         All(true, {{"Select folder to backup", false}})},
        {"a scheduled run", listed, nullptr,
         [](Machine& m) { ASSERT_TRUE(m.w.ui.FireTimer(m.f().Timer1)); }, All(true)},
        {"a scheduled run while a delete waits for its rows", listed,
         [](Machine& m) { m.f().Command3.PerformClick(); },
         [](Machine& m) { ASSERT_TRUE(m.w.ui.FireTimer(m.f().Timer1)); },
         All(true, {{"Select file to backup", false},
                    {"Select folder to backup", false},
                    {"Restore a file", false},
                    {"Save Settings", false},
                    {"Update now", false}})},
        {"a folder add", listed, nullptr,
         [](Machine& m) { m.AddFolder("C:\\Work", "Backup complete"); }, All(true)},
        {"a folder add of an empty folder to an empty list",
         {},
         nullptr,
         [](Machine& m) { m.AddFolder("C:\\Empty", " No files to backup."); },
         All(true, {{"Restore a file", false}, {"Update now", false}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.w.Start(c.list);
        if (c.before) c.before(m);
        const Commands others = OtherCommandsOf(m.f());
        int seen = 0, copying = 0;
        std::set<std::string> wrong;  // what was found enabled, or changed, during the run
        m.w.ui.OnDoEvents = [&] {
            if (!m.w.engine().RunUnderWay()) return;
            ++seen;
            copying += m.w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt")) &&
                       !m.w.os.files.Exists(EngineWorld::Mirror("C:\\c.txt"));
            for (const auto& [name, enabled] : ListCommandsOf(m.f()))
                if (enabled) wrong.insert(name);
            if (OtherCommandsOf(m.f()) != others) wrong.insert("(a command that keeps working)");
        };
        c.run(m);
        m.w.ui.OnDoEvents = nullptr;

        EXPECT_GT(seen, 0);
        if (!c.list.empty()) {
            EXPECT_GT(copying, 0) << "never looked while files were copied";
        }
        EXPECT_EQ(wrong, std::set<std::string>{});
        EXPECT_EQ(m.w.ui.ScriptedMessagesLeft(), 0u);
        EXPECT_FALSE(m.w.engine().RunUnderWay());
        EXPECT_EQ(ListCommandsOf(m.f()), c.after);
        EXPECT_EQ(OtherCommandsOf(m.f()), others);
    }
}

}  // namespace
}  // namespace tolvane
