#pragma once
// A machine with the backup program started on it, for the engine's and the list's
// tests: the fakes, the headless toolkit (the test is the user) and the program in
// C:\Tolvane.
#include <memory>
#include <string>
#include <vector>

#include "backup/engine/backup_list.h"
#include "backup/startup/startup.h"
#include "tests/fakes/fake_os.h"
#include "ui/headless/headless_toolkit.h"

namespace tolvane::testing {

inline constexpr char kFolder[] = "C:\\Tolvane";
inline constexpr char kListFile[] = "C:\\Tolvane\\Backup.list";
// Two days' times for sources and copies: the copy of an older file is newer, and so on.
inline const platform::FileTime kMonday = fakes::ToFileTime({2024, 1, 15, 8, 0, 0});
inline const platform::FileTime kTuesday = fakes::ToFileTime({2024, 1, 16, 8, 0, 0});

struct EngineWorld {
    EngineWorld() {
        // The install advice has its own tests; here it stays quiet.
        Put("Content", "Show2", "1");
        Put("Content", "Show", "1");
    }

    static std::string Key(const std::string& section) {
        return std::string("Software\\VB and VBA Program Settings\\Tolvane\\") + section;
    }
    void Put(const std::string& section, const std::string& key, const std::string& value) {
        os.registry.PutString(platform::kHKeyCurrentUser, Key(section), key, value);
    }
    std::string Setting(const std::string& section, const std::string& key) const {
        return os.registry.GetString(platform::kHKeyCurrentUser, Key(section), key);
    }

    // Writes Backup.list with these lines and starts the program with its window shown.
    void Start(const std::vector<std::string>& lines) {
        if (!lines.empty()) os.files.AddFile(kListFile, ListFileText(lines, false));
        program = std::make_unique<TolvaneProgram>(os.platform(), ui, services, kFolder);
        ASSERT_TRUE(program->Start(""));
    }
    Form1& form() { return program->form1; }
    Form2& form2() { return program->form2; }
    BackupEngine& engine() { return program->form1.engine(); }

    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < form().List1.ListCount(); ++i) rows.push_back(form().List1.List(i));
        return rows;
    }
    std::vector<std::string> Failures() {
        std::vector<std::string> rows;
        for (int i = 0; i < form2().List1.ListCount(); ++i) rows.push_back(form2().List1.List(i));
        return rows;
    }
    int Row(const std::string& text) {
        for (int i = 0; i < form().List1.ListCount(); ++i)
            if (form().List1.List(i) == text) return i;
        return -1;
    }
    static std::string Mirror(const std::string& source) { return MirrorPath(kFolder, source); }

    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    std::unique_ptr<TolvaneProgram> program;
};

}  // namespace tolvane::testing
