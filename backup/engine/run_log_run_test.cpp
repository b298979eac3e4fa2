// The run log as runs write it: what a run puts in it, and that a log which cannot be
// written changes nothing about the run.
#include <gtest/gtest.h>

#include "backup/core/run_log.h"
#include "backup/core/settings_store.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using platform::kIdYes;
using testing::EngineWorld;
using testing::kMonday;

const char kLog[] = "C:\\Tolvane\\Tolvane.log";

// Four bytes copied, one file missing, one held open by another program.
struct LogWorld {
    LogWorld() {
        w.os.files.AddFile("C:\\a.txt", "aaaa", kMonday);
        w.os.files.AddFile("C:\\locked.txt", "L", kMonday);
        w.os.files.Lock("C:\\locked.txt");
    }
    void Start() { w.Start({"C:\\a.txt", "C:\\gone.txt", "C:\\locked.txt"}); }
    void UpdateNow() {
        w.ui.ExpectMessage("Backup complete");
        w.form().Command1[2].PerformClick();
    }
    EngineWorld w;
};

TEST(RunLogRunTest, ARunWithAMissingAndALockedFileLogsThemInTheFailureWindowsWords) {
    LogWorld t;
    EngineWorld& w = t.w;
    t.Start();
    // The run takes two seconds of the clock.
    bool moved = false;
    w.ui.OnDoEvents = [&] {
        if (!moved) w.os.clock.AdvanceSeconds(2);
        moved = true;
    };
    t.UpdateNow();
    w.ui.OnDoEvents = nullptr;

    EXPECT_EQ(w.Failures(),
              (std::vector<std::string>{"File Not found :", "C:\\gone.txt", "", "Unable to backup :",
                                        "C:\\locked.txt", "Permission Denied", ""}));
    EXPECT_EQ(w.os.files.Content(kLog),
              "2024-01-15 09:30:00 to 2024-01-15 09:30:02, Update now: 3 files checked, 1 copied, "
              "4 bytes copied, 2 not backed up\r\n"
              "  C:\\gone.txt: File Not found\r\n"
              "  C:\\locked.txt: Permission Denied\r\n");

    // The next run appends its own line, counted afresh: the copy of a.txt is up to date.
    const std::string first = w.os.files.Content(kLog);
    w.form2().Hide();
    w.os.files.Unlock("C:\\locked.txt");
    t.UpdateNow();
    EXPECT_EQ(w.os.files.Content(kLog),
              first +
                  "2024-01-15 09:30:02 to 2024-01-15 09:30:02, Update now: 3 files checked, "
                  "1 copied, 1 bytes copied, 1 not backed up\r\n"
                  "  C:\\gone.txt: File Not found\r\n");
}

// Whatever keeps the log from being written, the run goes as it would without a log:
// the same copies, the same messages (none about the log), the same records. Once the way
// is clear, the next run writes the run before it, marked as written late, then its own.
TEST(RunLogRunTest, ALogThatCannotBeWrittenChangesNothingAboutTheRun) {
    enum Obstacle { Locked, ReadOnly, DiskFull, FolderInItsPlace };
    const std::pair<const char*, Obstacle> cases[] = {
        {"locked", Locked},
        {"read-only", ReadOnly},
        {"disk full", DiskFull},
        {"a folder in its place", FolderInItsPlace},
    };
    for (const auto& [what, obstacle] : cases) {
        SCOPED_TRACE(what);
        LogWorld t;
        EngineWorld& w = t.w;
        w.os.files.Unlock("C:\\locked.txt");
        w.os.files.DeleteFile("C:\\locked.txt");
        const std::string before = "an earlier run\r\n";
        switch (obstacle) {
            case Locked:
                w.os.files.AddFile(kLog, before);
                w.os.files.Lock(kLog);
                break;
            case ReadOnly:
                w.os.files.AddFile(kLog, before, {}, platform::kAttrReadOnly);
                break;
            case DiskFull:
                w.os.files.AddFile(kLog, before);
                w.os.files.FailWrites(kLog, platform::kErrorDiskFull, -1);
                break;
            case FolderInItsPlace:
                w.os.files.CreateDirectory("C:\\Tolvane");
                w.os.files.CreateDirectory(kLog);
                break;
        }
        w.Start({"C:\\a.txt"});
        t.UpdateNow();

        EXPECT_EQ(w.ui.Messages().size(), 1u) << "\"Backup complete\" alone";
        EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), "aaaa");
        EXPECT_FALSE(w.form2().IsVisible());
        EXPECT_EQ(w.Setting("Settings", "Error"), "");
        EXPECT_EQ(w.form().Label2.Caption(), "Last backup was 1/15/2024 9:30:00 AM");
        EXPECT_TRUE(w.form().Command1[2].Enabled());
        EXPECT_FALSE(w.ui.Hourglass());
        if (obstacle == FolderInItsPlace)
            EXPECT_TRUE(w.os.files.IsFolder(kLog));
        else
            EXPECT_EQ(w.os.files.Content(kLog), before);

        switch (obstacle) {
            case Locked:
                w.os.files.Unlock(kLog);
                break;
            case ReadOnly:
                w.os.files.SetAttributes(kLog, platform::kAttrArchive);
                break;
            case DiskFull:
                w.os.files.ClearFailures();
                break;
            case FolderInItsPlace:
                w.os.files.RemoveDirectory(kLog);
                break;
        }
        t.UpdateNow();
        const std::string late =
            "2024-01-15 09:30:00 to 2024-01-15 09:30:00, Update now: 1 files checked, 1 copied, "
            "4 bytes copied, 0 not backed up (written late: the log could not be written at the "
            "end of this run)\r\n";
        const std::string line =
            "2024-01-15 09:30:00 to 2024-01-15 09:30:00, Update now: 1 files checked, 0 copied, "
            "0 bytes copied, 0 not backed up\r\n";
        EXPECT_EQ(w.os.files.Content(kLog),
                  (obstacle == FolderInItsPlace ? std::string() : before) + late + line);
    }
}

// A full backup drive: the run stops for lack of space, and the log beside the copies
// cannot take its lines either. They outlast the program's end; the first run the log
// takes again writes them first, marked as written late, with the file left behind, and
// the run after that writes its own alone. The settings' export (Backupkey.reg) never
// carries them.
TEST(RunLogRunTest, ARunAFullDriveKeptOutOfTheLogIsWrittenLateEvenAfterARestart) {
    EngineWorld w;
    w.os.files.AddFile("C:\\a.txt", std::string(1000, 'a'), kMonday);
    w.os.files.AddFile(kLog, "an earlier run\r\n");
    w.Start({"C:\\a.txt"});
    w.os.files.SetTrackFreeSpace('C', true);
    w.os.files.SetFreeSpace('C', 10);
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\a.txt");
    w.form().Command1[2].PerformClick();
    EXPECT_EQ(w.os.files.Content(kLog), "an earlier run\r\n");
    std::string snapshot;
    ASSERT_TRUE(SettingsExportText(SettingsStore(w.os.registry), &snapshot));
    EXPECT_EQ(snapshot.find("a.txt"), std::string::npos) << snapshot;

    w.program.reset();
    w.os.system.EndInstances();
    w.os.files.SetFreeSpace('C', 1 << 20);
    w.Start({});
    w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();
    const std::string late =
        "2024-01-15 09:30:00 to 2024-01-15 09:30:00, Update now: 1 files checked, 0 copied, "
        "0 bytes copied, 1 not backed up (written late: the log could not be written at the "
        "end of this run)\r\n"
        "  C:\\a.txt: Not enough space on the backup drive\r\n";
    const std::string second =
        "2024-01-15 09:30:00 to 2024-01-15 09:30:00, Update now: 1 files checked, 1 copied, "
        "1000 bytes copied, 0 not backed up\r\n";
    EXPECT_EQ(w.os.files.Content(kLog), "an earlier run\r\n" + late + second);

    w.ui.ExpectMessage("Backup complete");
    w.form().Command1[2].PerformClick();
    EXPECT_EQ(w.os.files.Content(kLog),
              "an earlier run\r\n" + late + second +
                  "2024-01-15 09:30:00 to 2024-01-15 09:30:00, Update now: 1 files checked, "
                  "0 copied, 0 bytes copied, 0 not backed up\r\n");
}

// Each kind of run names itself, and a run that Exit stopped is logged as stopped with
// what it did until then. A folder add's run is its files and the Update now after them.
TEST(RunLogRunTest, EveryKindOfRunIsLoggedStoppedOrNot) {
    enum class Run { UpdateNow, Scheduled, FolderAdd };
    const struct Case {
        const char* what;
        Run run;
        bool exitAfterFirstCopy;
        const char* line;
    } cases[] = {
        {"scheduled", Run::Scheduled, false,
         "2024-01-15 09:30:10 to 2024-01-15 09:30:10, scheduled: 2 files checked, 2 copied, "
         "2 bytes copied, 0 not backed up\r\n"},
        {"folder add", Run::FolderAdd, false,
         "2024-01-15 09:30:00 to 2024-01-15 09:30:00, folder add: 4 files checked, 4 copied, "
         "4 bytes copied, 0 not backed up\r\n"},
        {"Update now, Exit", Run::UpdateNow, true,
         "2024-01-15 09:30:00 to 2024-01-15 09:30:00, Update now (stopped before its end): "
         "1 files checked, 1 copied, 1 bytes copied, 0 not backed up\r\n"},
        {"scheduled, Exit", Run::Scheduled, true,
         "2024-01-15 09:30:10 to 2024-01-15 09:30:10, scheduled (stopped before its end): "
         "1 files checked, 1 copied, 1 bytes copied, 0 not backed up\r\n"},
        {"folder add, Exit", Run::FolderAdd, true,
         "2024-01-15 09:30:00 to 2024-01-15 09:30:00, folder add (stopped before its end): "
         "1 files checked, 1 copied, 1 bytes copied, 0 not backed up\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineWorld w;
        w.os.files.AddFile("C:\\a.txt", "a", kMonday);
        w.os.files.AddFile("C:\\b.txt", "b", kMonday);
        w.os.files.AddFile("C:\\Docs\\d1.txt", "1", kMonday);
        w.os.files.AddFile("C:\\Docs\\d2.txt", "2", kMonday);
        // Due daily at 9:00 AM, after a 10-second countdown; the last run was yesterday.
        w.Put("Settings", "Backup", "1");
        w.Put("Settings", "Option", "0");
        w.Put("Settings", "LastDay", "1/14/2024");
        w.Put("Settings", "Wait", "10");
        w.Put("Settings", "Time", "9:00");
        w.Put("Settings", "PM", "AM");
        w.Put("Settings", "LastDir", "C:\\Docs");
        w.Start({"C:\\a.txt", "C:\\b.txt"});

        bool exited = false;
        if (c.exitAfterFirstCopy) {
            w.ui.OnDoEvents = [&] {
                if (exited || !w.os.files.Exists(EngineWorld::Mirror(
                                  c.run == Run::FolderAdd ? "C:\\Docs\\d1.txt" : "C:\\a.txt")))
                    return;
                exited = true;
                w.form().Command1[1].PerformClick();
            };
        }
        switch (c.run) {
            case Run::UpdateNow:
                w.form().Command1[2].PerformClick();
                break;
            case Run::Scheduled:
                ASSERT_TRUE(w.ui.FireTimer(w.form().Timer1));
                break;
            case Run::FolderAdd:
                w.form().Command6.PerformClick();
                w.ui.ExpectMessage("Backup all files in C:\\Docs?", kIdYes);
                if (!c.exitAfterFirstCopy) {
                    w.ui.ExpectMessage("Backup complete");
                    w.ui.ExpectMessage("Do you want this backup to replace next scheluded backup?",
                                       platform::kIdNo);
                }
                w.form().listCommands().picker().Command1[1].PerformClick();
                break;
        }
        w.ui.OnDoEvents = nullptr;
        EXPECT_EQ(exited, c.exitAfterFirstCopy);
        EXPECT_EQ(w.os.files.Content(kLog), c.line);
    }
}

}  // namespace
}  // namespace tolvane
