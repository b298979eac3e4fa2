// The tray's state through the main window (backup/schedule/health_tray): worked out at
// start, after a run and at a tick; one balloon when a scheduled run left files behind, and
// what clicking it shows.
#include <gtest/gtest.h>

#include "backup/startup/form1.h"
#include "backup/startup/form2.h"
#include "tests/fixtures/engine_test_world.h"
#include "tray/subclass.h"

namespace tolvane {
namespace {

using testing::EngineWorld;
using testing::kMonday;

// The first-check-of-the-day mode with one good and one missing file; the last run was
// the day before, so the first tick runs.
struct TrayWorld {
    explicit TrayWorld(const char* mode = "2") {
        w.os.files.AddFile("C:\\a.txt", "a", kMonday);
        w.Put("Settings", "Backup", "1");
        w.Put("Settings", "Option", mode);
        w.Put("Settings", "LastDay", "1/14/2024");
        w.Put("Settings", "Wait", "0");
        w.Start({"C:\\a.txt", "C:\\missing.txt"});
    }
    std::vector<std::string> Balloons() const {
        std::vector<std::string> texts;
        for (const auto& call : w.ui.NotifyCalls())
            if (call.data.uFlags & tray::kNifInfo) texts.push_back(call.data.szInfo);
        return texts;
    }
    std::string Tip() const {
        std::string tip;
        for (const auto& call : w.ui.NotifyCalls())
            if (call.data.uFlags & tray::kNifTip) tip = call.data.szTip;
        return tip;
    }
    std::intptr_t StateProperty() {
        return w.ui.WindowProperty(w.form().Handle(), kTrayStateProperty);
    }
    EngineWorld w;
};

TEST(TrayState, AScheduledRunThatLeavesFilesBehindTellsOnceAndTheBalloonShowsThem) {
    TrayWorld t;
    EXPECT_EQ(t.w.form().TrayHealth().cause, AttentionCause::NeverBackedUp);
    EXPECT_EQ(t.StateProperty(), 2);
    EXPECT_TRUE(t.Balloons().empty()) << "no balloon at start";

    ASSERT_TRUE(t.w.ui.FireTimer(t.w.form().Timer1));
    ASSERT_TRUE(t.w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt"))) << "the run ran";
    EXPECT_EQ(t.w.form().TrayHealth().cause, AttentionCause::FilesNotBackedUp);
    EXPECT_EQ(t.Tip(), "Tolvane\n1 file was not backed up");
    EXPECT_EQ(t.StateProperty(), 2);
    ASSERT_EQ(t.Balloons(), std::vector<std::string>{"1 file was not backed up in the last backup."});

    // Clicking it: the main window and the failure window.
    t.w.form().Hide();
    t.w.form2().Hide();
    t.w.ui.SendMessage(t.w.form().Handle(), tray::TrayCallbackMessage, 0,
                       tray::kNinBalloonUserClick);
    EXPECT_TRUE(t.w.form().IsVisible());
    EXPECT_TRUE(t.w.form2().IsVisible());

    // The next day's run fails the same way: no second balloon; a tick changes nothing.
    t.w.ui.FireTimer(t.w.form().Timer1);
    t.w.os.clock.AdvanceSeconds(24 * 3600);
    t.w.ui.FireTimer(t.w.form().Timer1);
    EXPECT_EQ(t.w.Setting("Settings", "RunNotBackedUp"), "1");
    EXPECT_EQ(t.Balloons().size(), 1u) << "not repeated for the same cause";

    // Mended: the next run is good, the state with it; a later failure is told again.
    t.w.os.files.AddFile("C:\\missing.txt", "back", kMonday);
    t.w.os.clock.AdvanceSeconds(24 * 3600);
    t.w.ui.FireTimer(t.w.form().Timer1);
    EXPECT_EQ(t.w.form().TrayHealth().state, TrayState::Good);
    EXPECT_EQ(t.StateProperty(), 1);
    EXPECT_EQ(t.Tip().rfind("Tolvane\nLast backup today at ", 0), 0u) << t.Tip();
    t.w.os.files.DeleteFile("C:\\missing.txt");
    t.w.os.clock.AdvanceSeconds(24 * 3600);
    t.w.ui.FireTimer(t.w.form().Timer1);
    EXPECT_EQ(t.Balloons().size(), 2u);
}

TEST(TrayState, UpdateNowWithFailuresNeedsAttentionButNoBalloon) {
    TrayWorld t("3");  // by hand only: no tick runs
    t.w.ui.ExpectMessage("Backup complete");
    t.w.form().Command1[2].PerformClick();
    EXPECT_EQ(t.w.form().TrayHealth().cause, AttentionCause::FilesNotBackedUp);
    EXPECT_TRUE(t.Balloons().empty()) << "the user was there";
    // The icon is the attention one, sent only when it changed.
    int iconChanges = 0;
    for (const auto& call : t.w.ui.NotifyCalls())
        if (call.message == ui::Toolkit::kNimModify && (call.data.uFlags & tray::kNifIcon))
            ++iconChanges;
    t.w.ui.FireTimer(t.w.form().Timer1);
    int after = 0;
    for (const auto& call : t.w.ui.NotifyCalls())
        if (call.message == ui::Toolkit::kNimModify && (call.data.uFlags & tray::kNifIcon))
            ++after;
    EXPECT_EQ(after, iconChanges) << "a tick with the same state sends nothing";
    EXPECT_TRUE(t.Balloons().empty()) << "the tick after an Update now is no scheduled run";
    EXPECT_EQ(t.w.ui.NotifyCalls().back().data.hIcon, t.w.ui.IconHandle("TRAYATTENTION"));
}

}  // namespace
}  // namespace tolvane
