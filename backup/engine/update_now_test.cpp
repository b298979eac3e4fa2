/*
 * Drives UpdateNow through the fixture's window. Each test builds an EngineWorld, starts it with a
 * backup list, and scripts the message boxes it expects, in order and with their answers. It then
 * presses the run button and checks the copies, settings, the ini day record, the failure window
 * and the tray. OnDoEvents hooks run in the middle of a run, once a file's mirror copy exists, to
 * look at the window, click again or throw. The mass-change tests build their files with
 * ChangedCopies and check when the replace question comes and what Yes and No leave behind.
 */
#include "backup/engine/update_now.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "backup/startup/form1.h"
#include "tests/fixtures/changed_copies.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kIdNo;
using platform::kIdYes;
using testing::ChangedCopies;
using testing::EngineWorld;
using testing::kListFile;
using testing::kMonday;

// The tests expect the run to record the day and month here, so its absence shows that no run got
// as far as recording the day.
const char kIni[] = "C:\\Tolvane\\syc.ini";

// Each test gets a fresh EngineWorld. StartWithFiles lists two existing files dated kMonday, and
// PressUpdateNow clicks the button the tests use to start a run.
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
        // The empty case writes no list file at all; the other two write a list file of four bytes
        // or fewer.
        if (*list) world.os.files.AddFile(kListFile, list);
        // During a run Error reads 1, as the next test checks, so a marker that is still kept
        // shows UpdateNow returned before any run began.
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
    // Looks at the window once, at the first DoEvents after a.txt has its mirror copy, which is
    // the middle of the run.
    w.ui.OnDoEvents = [&] {
        if (seen || !w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt"))) return;
        seen = true;
        disabledDuringRun = !w.form().Command1[2].Enabled();
        hourglassDuringRun = w.ui.Hourglass();
        errorDuringRun = w.Setting("Settings", "Error");
    };
    // A caption set beforehand lets the test see the run empty the status line when it ends.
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
    // The fixture clock stands at January 15, 9:30:00 AM, which the day, month, check day and
    // LastTime expectations all follow from.
    EXPECT_EQ(w.services.ReadIniString(kIni, "Last", "Day"), "15");
    EXPECT_EQ(w.services.ReadIniString(kIni, "Last", "Month"), "1");
    EXPECT_EQ(w.Setting("Content", "Checkday"), "15");
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
    // LastTime was empty before this run, so UpdateNow wrote the run's time itself.
    EXPECT_EQ(w.Setting("Settings", "LastTime"), "9:30:00 AM");
    EXPECT_EQ(w.form().Label2.Caption(), "Last backup was 1/15/2024 9:30:00 AM");
    EXPECT_FALSE(w.os.files.Exists("C:\\Tolvane\\Backup.list.bak"));
    EXPECT_TRUE(w.form().IsVisible());

    // A stored time of the last run is kept by the run itself (after a run without
    // failures the schedule records the time anew; with failures it is left alone).
    w.Put("Settings", "LastTime", "7:00:00 AM");
    // Deleting b.txt makes the second run fail. UpdateNow then stops at the failure window before
    // the schedule step, and a non-empty LastTime is never rewritten by the run.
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
    // A failure takes rows in threes: the heading, the path, and an empty row.
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"File Not found :", "C:\\gone.txt", ""}));
    // A run with failures returns at the failure window, so the status panel never gets the
    // last-backup text.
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
    // Three rows for each of the 300 missing files.
    ASSERT_EQ(rows, 3 * 300);
    // Rows handed to the shown list box by the first run, so that only the second run's share is
    // measured below.
    const long afterFirst = w.ui.RowsHandedOver(shown);

    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();
    ASSERT_EQ(static_cast<long>(w.Failures().size()), rows);
    EXPECT_EQ(w.ui.ShownRows(shown), w.Failures());
    // The second run may hand over at most one list's worth of rows. Handing the whole list for
    // each row would come to about 900 times 900, or 810,000.
    EXPECT_LE(w.ui.RowsHandedOver(shown) - afterFirst, rows);
}

TEST_F(UpdateNowTest, ARunOutOfSpaceListsWhatItLeftAndTheNextRunThatFitsIsComplete) {
    w.os.files.AddFile("C:\\a.txt", std::string(1000, 'a'), kMonday);
    w.os.files.AddFile("C:\\Work\\new.txt", "n", kMonday);
    w.Put("Folders", "1", "C:\\Work");
    w.Start({"C:\\a.txt"});
    // Ten bytes free on C cannot hold the 1000-byte a.txt, so the run meets its out-of-space
    // message and never says Backup complete.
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
    // Three messages in all: the out-of-space one, the question answered No, and this run's Backup
    // complete.
    EXPECT_EQ(w.ui.Messages().size(), 3u);
    EXPECT_TRUE(w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt")));
    EXPECT_NE(w.Row("C:\\Work\\new.txt"), -1);
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
    EXPECT_TRUE(w.Failures().empty());
}

TEST_F(UpdateNowTest, TheTrayEntryAsksFirstAndNeverStartsASecondRun) {
    StartWithFiles();
    // Answering No to the tray entry's question starts nothing, so no mirror copy appears.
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
    // The first Yes starts the run. The second answers the question asked again from inside the
    // run, which must not start another run.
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
        // Throws from inside the run once a.txt is copied. UpdateNow's catch gives the window back
        // and reports the run as broken off.
        if (w.os.files.Exists(EngineWorld::Mirror("C:\\a.txt"))) throw std::runtime_error("boom");
    };
    // Only part of the broken-run text is checked below, so any message is accepted here.
    w.ui.ExpectAnyMessage();
    PressUpdateNow();
    // Cleared so that the next run is not thrown out as well.
    w.ui.OnDoEvents = nullptr;
    ASSERT_EQ(w.ui.Messages().size(), 1u);
    EXPECT_NE(w.ui.Messages()[0].text.find("stopped before it was complete"), std::string::npos);
    EXPECT_FALSE(w.ui.Hourglass());
    EXPECT_TRUE(w.form().Command1[2].Enabled());
    EXPECT_EQ(w.Setting("Settings", "Error"), "1");
    // The day is recorded only after a run that did not throw, so no ini file exists.
    EXPECT_FALSE(w.os.files.Exists(kIni));

    w.ui.ExpectMessage("Backup complete");
    PressUpdateNow();  // and the next run works
    EXPECT_EQ(w.Setting("Settings", "Error"), "");
}


// Spells the question out apart from MassChangeQuestion, so a change to its wording fails these
// tests.
std::string MassQuestion(int replaced, int copies) {
    return std::to_string(replaced) + " of " + std::to_string(copies) +
           " backed-up files have changed since the last backup. This can happen when files "
           "are encrypted or damaged all at once.\n\nReplace their backup copies now? The "
           "current copies will be kept as previous versions.";
}

// Most copies about to be replaced at once: more than half the copies, and at least 50.
// Files without a copy and excluded files count for neither side.
TEST(UpdateNowMassChange, AsksOnlyWhenMostCopiesWouldBeReplacedAndYesReplacesThem) {
    // copies is how many files already have a backup copy, changed is how many of those changed,
    // fresh is how many files have no copy yet, and excludedChanged is how many changed files are
    // also put under NoBackup. asked is the replaced count expected in the question.
    struct Case {
        const char* what;
        int copies, changed, fresh, excludedChanged;
        int asked;  // the replaced count in the question; 0: no question
        bool changedFirst = false;
    } cases[] = {
        {"exactly half", 100, 50, 0, 0, 0},
        {"exactly half, the changed first", 100, 50, 0, 0, 0, true},
        {"just over half", 100, 51, 0, 0, 51},
        {"just over half, the changed first", 100, 51, 0, 0, 51, true},
        {"49 changed, all of them", 49, 49, 0, 0, 0},
        {"49 changed of 59, the changed first", 59, 49, 0, 0, 0, true},
        {"50 changed, all of them", 50, 50, 0, 0, 50},
        {"new files are no copies", 50, 50, 100, 0, 50},
        {"excluded files are passed over", 120, 70, 0, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineWorld w;
        const ChangedCopies files(w, c.copies, c.changed, c.fresh, c.changedFirst);
        // Puts each of the first changed files under NoBackup, so the run passes them over.
        for (int i = 0; i < c.excludedChanged; ++i) w.Put("NoBackup", files.changed[i], "1");
        w.Start(files.lines);
        if (c.asked)
            w.ui.ExpectMessage(MassQuestion(c.asked, c.copies - c.excludedChanged), kIdYes);
        w.ui.ExpectMessage("Backup complete");
        w.form().Command1[2].PerformClick();
        EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
        ASSERT_EQ(w.ui.Messages().size(), c.asked ? 2u : 1u);
        if (c.asked) {
            const auto& box = w.ui.Messages()[0];
            EXPECT_EQ(box.Buttons(), platform::kMbYesNo);
            EXPECT_EQ(box.Icon(), platform::kMbIconQuestion);
            EXPECT_EQ(box.DefaultButton(), 2) << "replacing is not the default";
            EXPECT_EQ(box.title, "Tolvane");
        }
        // With no question, or with Yes, every changed copy that is not excluded is replaced.
        EXPECT_EQ(files.Replaced(w), c.changed - c.excludedChanged);
        EXPECT_EQ(files.FreshCopied(w), c.fresh);
        EXPECT_TRUE(w.Failures().empty());
        EXPECT_EQ(w.Setting("Settings", "RunNotReplaced"), "");
    }
}

TEST(UpdateNowMassChange, NoReplacesNoCopyTellsEachFileAndLeavesTheTrayAtAttention) {
    EngineWorld w;
    // Sixty copies that all changed, plus two files that have no copy yet.
    const ChangedCopies files(w, 60, 60, 2);
    w.Start(files.lines);
    w.ui.ExpectMessage(MassQuestion(60, 60), kIdNo);
    w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();
    EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);

    EXPECT_EQ(files.Replaced(w), 0) << "every copy keeps its old contents";
    EXPECT_EQ(files.FreshCopied(w), 2) << "files without a copy are copied";
    const std::vector<std::string> failures = w.Failures();
    // Four rows for each copy not replaced: the heading, the path, the note, and an empty row.
    ASSERT_EQ(failures.size(), 4u * 60);
    EXPECT_EQ(std::vector<std::string>(failures.begin(), failures.begin() + 4),
              (std::vector<std::string>{"Not replaced, most files changed at once :",
                                        "C:\\Docs\\f1000.txt",
                                        "Backup copy kept. Update now asks before replacing it",
                                        ""}));
    EXPECT_TRUE(w.form2().IsVisible());
    EXPECT_EQ(w.Setting("Settings", "Error"), "1");
    EXPECT_EQ(w.Setting("Settings", "RunError"), "1");
    EXPECT_EQ(w.Setting("Settings", "RunNotReplaced"), "60");
    const std::string log = w.os.files.Content("C:\\Tolvane\\Tolvane.log");
    EXPECT_NE(log.find(", Update now: 62 files checked, 2 copied, 10 bytes copied, 60 not backed "
                       "up\r\n  Most files changed at once (60 of 60 backed-up files): no backup "
                       "copy was replaced, as the user answered No\r\n  C:\\Docs\\f1000.txt: Not "
                       "replaced, most files changed at once\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(w.form().TrayHealth().state, TrayState::Attention);
    EXPECT_EQ(w.form().TrayHealth().cause, AttentionCause::MassChange);

    // Asked again at the next run; Yes replaces them all and the state is good again.
    w.form2().Command1.PerformClick();
    // The two files copied on the run before now have copies too, so the question says 60 of 62.
    w.ui.ExpectMessage(MassQuestion(60, 62), kIdYes);
    w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();
    EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
    EXPECT_EQ(files.Replaced(w), 60);
    EXPECT_TRUE(w.Failures().empty());
    EXPECT_EQ(w.Setting("Settings", "RunNotReplaced"), "");
    EXPECT_NE(w.form().TrayHealth().state, TrayState::Attention);
}

}  // namespace
}  // namespace tolvane
