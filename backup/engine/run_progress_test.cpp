#include "backup/engine/run_progress.h"

#include <gtest/gtest.h>

#include "backup/startup/form1.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using testing::EngineWorld;
using testing::kMonday;

TEST(RunProgressText, NumbersAreGroupedAndTheFileNamedWithoutItsFolder) {
    struct Case {
        long long value;
        const char* separator;
        const char* grouped;
    } cases[] = {{0, ",", "0"},           {999, ",", "999"},         {1000, ",", "1,000"},
                 {12345, ",", "12,345"},  {100000, ",", "100,000"},  {1234567, ".", "1.234.567"},
                 {-1234, ",", "-1,234"},  {1234, "\xA0", "1\xA0" "234"}};
    for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.value, c.separator), c.grouped);

    EXPECT_EQ(ProgressStatusText(1234, 10000, "C:\\Docs\\report.docx"),
              "Backing up 1,234 of 10,000: report.docx");
    EXPECT_EQ(ProgressStatusText(1, 1, "report.docx"), "Backing up 1 of 1: report.docx");
    EXPECT_EQ(ProgressTipText(1234, 10000), "Tolvane - backing up 1,234 of 10,000");
    EXPECT_EQ(ProgressTipText(1234, 10000, "."), "Tolvane - backing up 1.234 of 10.000");
    // The tip field holds 63 characters: the longest count still fits.
    EXPECT_LT(ProgressTipText(2147483647, 2147483647).size(), 64u);
}

TEST(RunProgressThrottle, FirstUpdateAlwaysThenAtMostOneEachInterval) {
    ProgressThrottle throttle;
    EXPECT_TRUE(throttle.Due(5000));
    EXPECT_FALSE(throttle.Due(5000));
    EXPECT_FALSE(throttle.Due(5099));
    EXPECT_TRUE(throttle.Due(5100));
    EXPECT_FALSE(throttle.Due(5150));
    // The tick count wrapped: shown at once rather than never again.
    EXPECT_TRUE(throttle.Due(3));
    throttle.Reset();
    EXPECT_FALSE(throttle.Shown());
    EXPECT_TRUE(throttle.Due(4)) << "a new run's first file is shown at once";

    // One file a millisecond for ten seconds: about ten updates a second.
    ProgressThrottle steady;
    int drawn = 0;
    for (std::uint64_t now = 0; now < 10000; ++now) drawn += steady.Due(now);
    EXPECT_EQ(drawn, 100);
}

// A run through the window: the status line and the tray tip follow it, throttled, and
// go back to their idle texts when it ends.
TEST(RunProgressInTheWindow, UpdateNowShowsWhereItIsThenClearsIt) {
    EngineWorld w;
    std::vector<std::string> list;
    for (int i = 1; i <= 40; ++i) {
        const std::string path = "C:\\Data\\file" + std::to_string(1000 + i) + ".txt";
        w.os.files.AddFile(path, "x", kMonday);
        list.push_back(path);
    }
    w.Start(list);
    std::vector<std::string> captions;
    std::vector<std::uint64_t> drawnAt;
    std::uint64_t lastSeen = 0;  // the last tick the status line showed progress
    w.ui.OnDoEvents = [&] {
        w.os.clock.Advance(15);
        const std::string caption = w.form().Label4.Caption();
        if (caption.rfind("Backing up ", 0) == 0) lastSeen = w.os.clock.TickCount();
        if (!caption.empty() && (captions.empty() || captions.back() != caption)) {
            captions.push_back(caption);
            drawnAt.push_back(w.os.clock.TickCount());
        }
    };
    w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();

    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "Backing up 1 of 40: file1001.txt");
    ASSERT_GE(lastSeen - drawnAt.front(), 1000u) << "the fixture's run is long enough to throttle";
    EXPECT_GE(captions.size(), 8u);
    // Each update a tenth of a second after the one before: never sooner (throttled),
    // and no later than the file after (kept up to date). A file takes a few DoEvents.
    for (size_t i = 1; i < drawnAt.size(); ++i) {
        EXPECT_GE(drawnAt[i] - drawnAt[i - 1], ProgressThrottle::kInterval - 15) << captions[i];
        EXPECT_LE(drawnAt[i] - drawnAt[i - 1], ProgressThrottle::kInterval + 60) << captions[i];
    }
    for (const auto& caption : captions) EXPECT_EQ(caption.rfind("Backing up ", 0), 0u) << caption;
    EXPECT_NE(captions.back(), captions.front());
    EXPECT_EQ(w.form().Label4.Caption(), "") << "emptied at the end of the run";

    std::vector<std::string> tips;
    for (const auto& call : w.ui.NotifyCalls()) {
        if (!(call.data.uFlags & 4)) continue;  // NIF_TIP
        tips.push_back(call.data.szTip);
    }
    size_t first = 0;
    while (first < tips.size() && tips[first].rfind("Tolvane - ", 0) != 0) ++first;
    ASSERT_GT(first, 0u);
    ASSERT_LT(first, tips.size());
    EXPECT_EQ(tips[first - 1], "Tolvane\nNo backup has been made yet") << "before the run";
    EXPECT_EQ(tips[first], "Tolvane - backing up 1 of 40");
    EXPECT_EQ(tips.back().rfind("Tolvane\nLast backup today at ", 0), 0u)
        << "the idle tip once the run is over: " << tips.back();
    EXPECT_EQ(w.form().TrayHealth().state, TrayState::Good);
}

}  // namespace
}  // namespace tolvane
