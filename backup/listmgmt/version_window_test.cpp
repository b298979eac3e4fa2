// Restoring one file that has previous versions: the window that asks which copy comes
// back, its keys, and what each answer restores.
#include "backup/listmgmt/version_window.h"

#include <gtest/gtest.h>

#include <functional>

#include "backup/core/versions.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using Key = ui::headless::HeadlessToolkit::Key;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kMonday;
using testing::kTuesday;

const char kRestoreQuestion[] = "Do you want to install the backup copy of the selected files?";
const char kSource[] = "C:\\Docs\\report.txt";
const char kVersions[] = "C:\\Tolvane\\Versions\\C\\Docs\\";
const platform::FileTime kSunday = fakes::ToFileTime({2024, 1, 14, 8, 0, 0});
const platform::FileTime kSaturday = fakes::ToFileTime({2024, 1, 13, 17, 5, 9});
const std::string kSaturdays(1500000, 's');  // 1,465 KB

// report.txt: today's work of Tuesday, its copy of Monday, and versions of Sunday and
// Saturday; other.txt: a file with a copy and no versions.
class VersionWindowTest : public ::testing::Test {
protected:
    VersionWindowTest() {
        w.os.files.AddFile(kSource, "today's work", kTuesday);
        w.os.files.AddFile(EngineWorld::Mirror(kSource), "copy", kMonday);
        w.os.files.AddFile(std::string(kVersions) + "report (2024-01-14 08.00.00).txt", "sunday's",
                           kSunday);
        w.os.files.AddFile(std::string(kVersions) + "report (2024-01-13 17.05.09).txt", kSaturdays,
                           kSaturday);
        w.os.files.AddFile("C:\\Docs\\other.txt", "other's work", kTuesday);
        w.os.files.AddFile(EngineWorld::Mirror("C:\\Docs\\other.txt"), "other's copy", kMonday);
        w.Start({kSource, "C:\\Docs\\other.txt"});
    }

    // Restore mode, these rows checked, "Continue" answered Yes; `user` works the window
    // when one comes.
    void Restore(const std::vector<std::string>& rows,
                 std::function<void(VersionWindow&)> user = nullptr) {
        w.form().Command5.PerformClick();
        for (const std::string& row : rows) w.form().List1.UserToggle(w.Row(row));
        w.ui.ExpectMessage(kRestoreQuestion, kIdYes);
        if (user)
            w.ui.ExpectModal([&](ui::Form& form) { user(static_cast<VersionWindow&>(form)); });
        w.form().Command9[2].PerformClick();
        EXPECT_TRUE(w.form().Command5.Visible()) << "the restore mode ended";
        EXPECT_FALSE(w.form().Command9[2].Visible());
    }
    std::vector<std::string> Rows(const VersionWindow& window) {
        std::vector<std::string> rows;
        for (int i = 0; i < window.List1.ListCount(); ++i) rows.push_back(window.List1.List(i));
        return rows;
    }
    std::vector<KeptVersion> KeptOf(const std::string& source) {
        Versions versions(w.os.files, w.os.clock, testing::kFolder);
        return versions.Of(EngineWorld::Mirror(source));
    }

    EngineWorld w;
};

TEST_F(VersionWindowTest, OneFileWithVersionsAsksWhichCopyOthersAreRestoredAsBefore) {
    // One row with versions: the window, after the question, with the current copy first
    // and chosen, then the versions newest first.
    bool shown = false;
    Restore({kSource}, [&](VersionWindow& window) {
        shown = true;
        EXPECT_EQ(w.ui.Messages().size(), 1u) << "the question came first";
        EXPECT_EQ(window.Caption, "Restore a previous version");
        EXPECT_EQ(window.Label1.Caption(), "Choose the copy of report.txt to restore:");
        EXPECT_EQ(Rows(window), (std::vector<std::string>{
                                    "Current backup copy, 1/15/2024 8:00:00 AM, 1 KB",
                                    "1/14/2024 8:00:00 AM, 1 KB",
                                    "1/13/2024 5:05:09 PM, 1,465 KB",
                                }));
        EXPECT_EQ(window.List1.ListIndex(), 0);
        EXPECT_EQ(window.Command1[0].Caption(), "Restore");
        EXPECT_EQ(window.Command1[1].Caption(), "Cancel");
        window.Command1[0].PerformClick();
    });
    EXPECT_TRUE(shown);
    // The current copy: exactly as without versions.
    EXPECT_EQ(w.os.files.Content(kSource), "copy");
    EXPECT_EQ(w.os.files.LastWrite(kSource), kMonday);
    ASSERT_EQ(KeptOf(kSource).size(), 3u);
    EXPECT_EQ(w.os.files.Content(KeptOf(kSource).front().path), "today's work");

    // One row without versions, and several rows one of which has versions: no window
    // (an unscripted one fails the test), each current copy comes back.
    w.os.files.AddFile(kSource, "edited again", kTuesday);
    w.os.files.AddFile("C:\\Docs\\other.txt", "other's work", kTuesday);
    Restore({"C:\\Docs\\other.txt"});
    EXPECT_EQ(w.os.files.Content("C:\\Docs\\other.txt"), "other's copy");
    w.os.files.AddFile("C:\\Docs\\other.txt", "other's work", kTuesday);
    Restore({kSource, "C:\\Docs\\other.txt"});
    EXPECT_EQ(w.os.files.Content(kSource), "copy");
    EXPECT_EQ(w.os.files.Content("C:\\Docs\\other.txt"), "other's copy");
    EXPECT_EQ(w.ui.ScriptedModalsLeft(), 0u);
}

TEST_F(VersionWindowTest, AChosenVersionComesBackWithItsTimeAndTheFileAsItWasIsKept) {
    // The keys of a dialog: the arrows stop at the ends, Enter restores.
    Restore({kSource}, [&](VersionWindow& window) {
        w.ui.PressKey(window, Key::Up);
        EXPECT_EQ(window.List1.ListIndex(), 0);
        for (int i = 0; i < 3; ++i) w.ui.PressKey(window, Key::Down);
        EXPECT_EQ(window.List1.ListIndex(), 2);
        w.ui.PressKey(window, Key::Up);
        w.ui.PressKey(window, Key::Down);
        w.ui.PressKey(window, Key::Enter);
    });
    EXPECT_EQ(w.os.files.Content(kSource), kSaturdays);
    EXPECT_EQ(w.os.files.LastWrite(kSource), kSaturday);
    EXPECT_EQ(w.os.files.Attributes(kSource), platform::kAttrArchive);
    const std::vector<KeptVersion> kept = KeptOf(kSource);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(w.os.files.Content(kept[0].path), "today's work");
    EXPECT_EQ(kept[0].lastWrite, kTuesday);
    // The version restored stays, as does the current copy.
    EXPECT_EQ(w.os.files.Content(kept[2].path), kSaturdays);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror(kSource)), "copy");

    // Back to Sunday's: what the file holds now is Saturday's version already, and is
    // not kept twice.
    Restore({kSource}, [&](VersionWindow& window) {
        EXPECT_EQ(Rows(window)[1], "1/16/2024 8:00:00 AM, 1 KB") << "today's work";
        window.List1.SetListIndex(2);
        window.Command1[0].PerformClick();
    });
    EXPECT_EQ(w.os.files.Content(kSource), "sunday's");
    EXPECT_EQ(w.os.files.LastWrite(kSource), kSunday);
    EXPECT_EQ(KeptOf(kSource).size(), 3u);
}

TEST_F(VersionWindowTest, CancelEscapeAndTheCloseBoxRestoreNothingAndEndTheMode) {
    const struct {
        const char* name;
        std::function<void(EngineWorld&, VersionWindow&)> leave;
    } cases[] = {
        {"Cancel", [](EngineWorld&, VersionWindow& window) { window.Command1[1].PerformClick(); }},
        {"Escape",
         [](EngineWorld& world, VersionWindow& window) {
             world.ui.PressKey(window, Key::Down);
             world.ui.PressKey(window, Key::Escape);
         }},
        {"the close box",
         [](EngineWorld&, VersionWindow& window) {
             EXPECT_FALSE(window.Unload(ui::UnloadMode::ControlMenu));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore({kSource}, [&](VersionWindow& window) { c.leave(w, window); });
        EXPECT_EQ(w.os.files.Content(kSource), "today's work");
        EXPECT_EQ(w.os.files.LastWrite(kSource), kTuesday);
        EXPECT_EQ(KeptOf(kSource).size(), 2u) << "nothing kept either";
        EXPECT_TRUE(w.form().List1.Checked(w.Row(kSource)));
    }
}

TEST_F(VersionWindowTest, AFileWhoseCopyHasGoneOffersItsVersions) {
    w.os.files.DeleteFile(EngineWorld::Mirror(kSource));
    Restore({kSource}, [&](VersionWindow& window) {
        EXPECT_EQ(Rows(window), (std::vector<std::string>{"1/14/2024 8:00:00 AM, 1 KB",
                                                          "1/13/2024 5:05:09 PM, 1,465 KB"}));
        EXPECT_EQ(window.List1.ListIndex(), 0);
        w.ui.PressKey(window, Key::Enter);
    });
    EXPECT_EQ(w.os.files.Content(kSource), "sunday's");
    EXPECT_EQ(w.os.files.LastWrite(kSource), kSunday);
}

}  // namespace
}  // namespace tolvane
