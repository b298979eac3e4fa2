#include "backup/engine/update_now.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kIdNo;
using platform::kIdYes;
using testing::EngineWorld;
using testing::kListFile;
using testing::kMonday;

const char kIni[] = "C:\\Tolvane\\syc.ini";

class UpdateNowTest : public ::testing::Test {
protected:
    void StartWithFiles() {
        w.os.files.AddFile("C:\\a.txt", "a", kMonday);
        w.os.files.AddFile("C:\\b.txt", "b", kMonday);
        w.Start({"C:\\a.txt", "C:\\b.txt"});
    }
    void PressUpdateNow() { w.form().Command1[2].PerformClick(); }
    EngineWorld w;
};

TEST_F(UpdateNowTest, AListOfFourBytesOrLessHasNothingToBackUp) {
    for (const char* list : {"", "C:\\x", "a\r\n"}) {
        SCOPED_TRACE(list);
        EngineWorld world;
        world.Start({});
        if (*list) world.os.files.AddFile(kListFile, list);
        world.Put("Settings", "Error", "kept");
        world.ui.ExpectMessage(" No files to backup.");
        world.form().UpdateNow();
        EXPECT_EQ(world.ui.LastMessage()->style, platform::kMbOk);
        EXPECT_EQ(world.Setting("Settings", "Error"), "kept");
        EXPECT_FALSE(world.os.files.Exists(kIni));
        EXPECT_TRUE(world.form().Command1[2].Enabled() == false) << "no list loaded";
    }
}

TEST_F(UpdateNowTest, ARunBacksUpRecordsTheDayAndSaysSo) {
    StartWithFiles();
    bool seen = false, disabledDuringRun = false, hourglassDuringRun = false;
    std::string errorDuringRun;
    w.ui.OnDoEvents = [&] {
        if (seen || !w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt"))) return;
        seen = true;
        disabledDuringRun = !w.form().Command1[2].Enabled();
        hourglassDuringRun = w.ui.Hourglass();
        errorDuringRun = w.Setting("Settings", "Error");
    };
    w.form().Label4.SetCaption("a status");
    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();
    w.ui.OnDoEvents = nullptr;

    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(hourglassDuringRun);
    EXPECT_EQ(errorDuringRun, "1");
    EXPECT_FALSE(w.ui.Hourglass());
    EXPECT_TRUE(w.form().Command1[2].Enabled());
    EXPECT_EQ(w.form().Label4.Caption(), "");
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\b.txt")), "b");
    EXPECT_EQ(w.services.ReadIniString(kIni, "Last", "Day"), "15");
    EXPECT_EQ(w.services.ReadIniString(kIni, "Last", "Month"), "1");
    EXPECT_EQ(w.Setting("Content", "Checkday"), "15");
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:00 AM");
    EXPECT_EQ(w.form().Label2.Caption(), "Last backup was 1/15/2024 9:30:00 AM");
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak"));
    EXPECT_TRUE(w.form().IsVisible());

    // A stored time of the last run is kept by the run itself (after a run without
    // failures the schedule records the time anew; with failures it is left alone).
    w.Put("Settings", "LastTime", "7:00:00 AM");
    w.os.files.DeleteFile("C:\\b.txt");
    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();
    EXPECT_TRUE(w.form2().IsVisible());
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "7:00:00 AM");
}

TEST_F(UpdateNowTest, FailuresBringUpTheFailureWindow) {
    w.os.files.AddFile("C:\\a.txt", "a", kMonday);
    w.Start({"C:\\a.txt", "C:\\gone.txt"});
    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();
    EXPECT_TRUE(w.form2().IsVisible());
    EXPECT_FALSE(w.form().IsVisible());
    EXPECT_EQ(w.Setting("Settings", "Error"), "1");
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"File Not found :", "C:\\gone.txt", ""}));
    EXPECT_NE(w.form().Label2.Caption().rfind("Last backup was", 0), 0u);
}

// The failure window stays up from the first run, so the second fills its shown list: each
// failure row must reach the window as one row, not as the whole list again (which made
// every later run in a session with many failures far slower than the first).
TEST_F(UpdateNowTest, ALaterRunHandsTheShownFailureListEachRowOnce) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) lines.push_back("C:\\gone\\f" + std::to_string(1000 + i) + ".txt");
    w.Start(lines);
    const ui::ListBox& shown = w.form2().List1;
    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();
    ASSERT_TRUE(w.form2().IsVisible());
    const long rows = static_cast<long>(w.Failures().size());
    ASSERT_EQ(rows, 3 * 300);
    const long afterFirst = w.ui.RowsHandedOver(shown);

    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();
    ASSERT_EQ(static_cast<long>(w.Failures().size()), rows);
    EXPECT_EQ(w.ui.ShownRows(shown), w.Failures());
    EXPECT_LE(w.ui.RowsHandedOver(shown) - afterFirst, rows);
}

TEST_F(UpdateNowTest, ARunOutOfSpaceListsWhatItLeftAndTheNextRunThatFitsIsComplete) {
    w.os.files.AddFile("C:\\a.txt", std::string(1000, 'a'), kMonday);
    w.os.files.AddFile("C:\\Work\\new.txt", "n", kMonday);
    w.Put("Folders", "1", "C:\\Work");
    w.Start({"C:\\a.txt"});
    w.os.files.SetFreeSpace('C', 10);
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\a.txt");
    PressUpdateNow();
    EXPECT_EQ(w.ui.Messages().size(), 1u) << "no \"Backup complete\"";
    EXPECT_EQ(w.Row("C:\\Work\\new.txt"), -1) << "a stopped run skips the re-scan";
    EXPECT_FALSE(w.engine().StopBackup);
    // Nothing was copied: the report must not say every file was backed up, and the
    // failure window says which file was left.
    EXPECT_EQ(w.Setting("Settings", "Error"), "1");
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"Unable to backup :", "C:\\a.txt",
                                                      "Not enough space on the backup drive", ""}));
    EXPECT_TRUE(w.form2().IsVisible());
    w.form2().Command1.PerformClick();
    w.ui.ExpectMessage("Last backup was on 1/15/2024 at 9:30:00 AM\r\rNot all files could be "
                       "backed up. \r\rThe next scheduled backup is at 1:30:00 PM\r\rWould you "
                       "like to see a list of the files not backed up?",
                       kIdNo);
    w.form().Command4[2].PerformClick();

    // The run that fits is not told it ran out of space the time before.
    w.os.files.SetFreeSpace('C', 1 << 20);
    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();
    EXPECT_EQ(w.ui.Messages().size(), 3u);
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt")));
    EXPECT_NE(w.Row("C:\\Work\\new.txt"), -1);
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
    EXPECT_TRUE(w.Failures().empty());
}

TEST_F(UpdateNowTest, TheTrayEntryAsksFirstAndNeverStartsASecondRun) {
    StartWithFiles();
    w.ui.ExpectMessage("Update all files now?", kIdNo);
    w.form().mnuupdate.Click();
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt")));
    const auto* box = w.ui.LastMessage();
    EXPECT_EQ(box->Buttons(), platform::kMbYesNo);
    EXPECT_EQ(box->DefaultButton(), 1);
    EXPECT_EQ(box->title, "Tolvane");

    bool asked = false;
    w.ui.OnDoEvents = [&] {
        if (asked || !w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt"))) return;
        asked = true;
        w.form().mnuupdate.Click();  // chosen again while the run goes on
    };
    w.ui.ExpectMessage("Update all files now?", kIdYes);
    w.ui.ExpectMessage("Update all files now?", kIdYes);
    w.ui.ExpectMessage("Backup complete");
    w.form().mnuupdate.Click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
    EXPECT_EQ(w.ui.Messages().back().text, "Backup complete") << "one run, one message";
}

TEST_F(UpdateNowTest, AnUnexpectedErrorGivesTheWindowBackAndIsNotCalledComplete) {
    StartWithFiles();
    w.ui.OnDoEvents = [&] {
        if (w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt"))) throw std::runtime_error("boom");
    };
    w.ui.ExpectAnyMessage();
    PressUpdateNow();
    w.ui.OnDoEvents = nullptr;
    ASSERT_EQ(w.ui.Messages().size(), 1u);
    EXPECT_NE(w.ui.Messages()[0].text.find("stopped before it was complete"), std::string::npos);
    EXPECT_FALSE(w.ui.Hourglass());
    EXPECT_TRUE(w.form().Command1[2].Enabled());
    EXPECT_EQ(w.Setting("Settings", "Error"), "1");
    EXPECT_FALSE(w.os.files.Exists(kIni));

    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();  // and the next run works
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
}

}  // namespace
}  // namespace tolvane
