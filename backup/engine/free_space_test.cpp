// The room on the copies' drive: what the drive is asked and when, and what a run does
// with a file that does not fit.
#include "backup/engine/free_space.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"
#include "tests/fakes/scripted_ui.h"
#include "tests/fixtures/engine_test_world.h"

namespace tolvane {
namespace {

using testing::EngineWorld;
using testing::kMonday;

const platform::FileTime kTuesday = fakes::ToFileTime({2024, 1, 16, 14, 5, 9});

// The drive is asked when its answer is older than two seconds or too small for the file,
// and never for an empty file; in between, the bytes handed to copies are counted off
// the last answer, even when the drive has changed meanwhile.
TEST(FreeSpaceTest, TheDriveIsAskedOnlyWhenItsAnswerIsOldOrTooSmall) {
    fakes::FakeOs os;
    fakes::ScriptedUi ui;
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    const bool stop = false;
    CopyQueue copies(os.files, ui, stop, [](CopyOutcome&) {});
    const std::string folder = "C:\\Tolvane";
    FreeSpace space(services, os.clock, folder, copies);
    os.files.SetFreeSpace('C', 100);

    struct Step {
        const char* name;
        std::uint64_t later;  // milliseconds since the step before
        std::uint64_t driveFree;
        std::uint64_t size;
        bool asked, fits;
    } steps[] = {
        {"first file: asked", 0, 100, 30, true, true},                         // 70 left
        {"within two seconds: counted off", 1999, 100, 30, false, true},       // 40 left
        {"the drive filled meanwhile: not yet seen", 0, 10, 30, false, true},  // 10 left
        {"two seconds since the answer: asked", 1, 10, 5, true, true},         // 5 left
        {"more than is left: asked before the answer", 0, 10, 8, true, true},  // 2 left
        {"does not fit the drive", 0, 10, 20, true, false},
        {"an empty file needs no room", 0, 0, 0, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        os.clock.Advance(step.later);
        os.files.SetFreeSpace('C', step.driveFree);
        if (!step.fits) ui.Answer(platform::kIdOk, "Not enough space to back up C:\\Tolvane\\C\\x");
        const int queries = os.files.VolumeQueries();
        EXPECT_EQ(space.Reserve(step.size, "C:\\Tolvane\\C\\x"), step.fits);
        EXPECT_EQ(os.files.VolumeQueries() > queries, step.asked);
    }
    EXPECT_EQ(ui.Shown().size(), 1u);
}

class FreeSpaceRunTest : public ::testing::Test {
protected:
    EngineWorld w;
};

TEST_F(FreeSpaceRunTest, AFileThatDoesNotFitStopsTheRunWithOneMessageAndListsWhatItLeft) {
    w.os.files.AddFile("C:\\a.txt", std::string(100, 'a'), kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\a.txt"), "old", kMonday);
    w.os.files.AddFile("C:\\b.txt", std::string(5000, 'b'), kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\b.txt"), "old b", kMonday);
    w.os.files.AddFile("C:\\c.txt", "c", kTuesday);
    w.os.files.AddFile("C:\\d.txt", "up to date", kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\d.txt"), "up to date", kTuesday);
    w.os.files.AddFile("C:\\e.txt", "excluded", kTuesday);
    w.Put("NoBackup", "C:\\e.txt", "1");
    w.Start({"C:\\a.txt", "C:\\b.txt", "C:\\c.txt", "C:\\d.txt", "C:\\e.txt", "C:\\gone.txt"});
    w.os.files.SetFreeSpace('C', 1000);
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\b.txt");
    w.engine().BackUpAll();

    EXPECT_EQ(w.ui.Messages().size(), 1u);
    EXPECT_EQ(w.ui.LastMessage()->style, platform::kMbOk);
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), std::string(100, 'a'));
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\b.txt")), "old b");
    EXPECT_FALSE(w.os.files.Exists(EngineWorld::Mirror("C:\\c.txt")));
    // Nothing is copied after the stop, yet every file left behind is listed; an
    // up-to-date or excluded one needs nothing.
    const std::string stopped = "Not backed up: the backup stopped for lack of space";
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"Unable to backup :", "C:\\b.txt",
                                                      "Not enough space on the backup drive", "",
                                                      "Unable to backup :", "C:\\c.txt", stopped,
                                                      "", "File Not found :", "C:\\gone.txt", ""}));
    EXPECT_TRUE(w.form().Failed);
    EXPECT_TRUE(w.engine().NoSpace);
    EXPECT_TRUE(w.engine().StopBackup);
}

// The old copy stays until the new one is complete beside it: the whole new file must
// fit, not only its growth.
TEST_F(FreeSpaceRunTest, FreeSpaceCountsTheWholeNewFileAndSizesAre64Bit) {
    struct Case {
        const char* name;
        std::uint64_t source, copy;  // 0: no copy yet
        std::uint64_t free;
        bool fits;
    } cases[] = {
        {"shrunk file on a full drive", 10, 20, 0, false},
        {"shrunk file with room for itself", 10, 20, 10, true},
        {"grown file, room for the growth only", 100, 60, 80, false},
        {"grown file, room for the whole file", 100, 60, 100, true},
        {"new file that does not fit", 50, 0, 10, false},
        {"3 GB file, 1 GB free", 3ull << 30, 0, 1ull << 30, false},
        {"3 GB file, 4 GB free", 3ull << 30, 0, 4ull << 30, true},
        {"3 GB file over a 2 GB copy, 2 GB free", 3ull << 30, 2ull << 30, 2ull << 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.os.files.AddFile("C:\\big.bin", "data", kTuesday);
        world.os.files.SetReportedSize("C:\\big.bin", c.source);
        if (c.copy) {
            world.os.files.AddFile(EngineWorld::Mirror("C:\\big.bin"), "old", kMonday);
            world.os.files.SetReportedSize(EngineWorld::Mirror("C:\\big.bin"), c.copy);
        }
        world.Start({"C:\\big.bin"});
        world.os.files.SetFreeSpace('C', c.free);
        if (!c.fits) world.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\big.bin");
        world.engine().BackUpAll();
        EXPECT_EQ(world.os.files.Content(EngineWorld::Mirror("C:\\big.bin")),
                  !c.fits ? (c.copy ? "old" : "") : "data");
        EXPECT_EQ(world.engine().NoSpace, !c.fits);
    }
}

TEST_F(FreeSpaceRunTest, TooLittleRoomIsToldBeforeTheCopyNotAsDiskFullAfterIt) {
    // The drive really fills as bytes are written: room for the 40 bytes of growth, not
    // for the 100 of the new copy made beside the old one.
    w.os.files.AddFile("C:\\a.txt", std::string(100, 'n'), kTuesday);
    w.os.files.AddFile(EngineWorld::Mirror("C:\\a.txt"), std::string(60, 'o'), kMonday);
    w.Start({"C:\\a.txt"});
    w.os.files.SetTrackFreeSpace('C', true);
    w.os.files.SetFreeSpace('C', 80);
    w.ui.ExpectMessage("Not enough space to back up C:\\Tolvane\\C\\a.txt");
    w.engine().BackUpAll();
    EXPECT_EQ(w.Failures(), (std::vector<std::string>{"Unable to backup :", "C:\\a.txt",
                                                      "Not enough space on the backup drive", ""}));
    EXPECT_EQ(w.os.files.Content(EngineWorld::Mirror("C:\\a.txt")), std::string(60, 'o'));
    EXPECT_EQ(w.os.files.List("C:\\Tolvane\\C"), std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace tolvane
