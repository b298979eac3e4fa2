// Backup.list through one session: the load, the save at the end, the rewrite after a
// delete, and the guard that keeps an unreadable file as it is.
#include "backup/list/list_file.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"
#include "tests/fixtures/sorted_rows.h"
#include "ui/headless/headless_toolkit.h"

namespace tolvane {
namespace {

const char kList[] = "C:\\Tolvane\\Backup.list";
const char kUnreadable[] =
    "The list of files to back up could not be read from C:\\Tolvane\\Backup.list: another "
    "program is using the file.\rTolvane leaves the file as it is until it is started again.";
const char kUnsaved[] =
    "The list of files to back up could not be saved to C:\\Tolvane\\Backup.list: another "
    "program is using the file.\rThe file keeps the list as it was last saved.";

// Builds a fake OS, a headless toolkit, services, settings and an app rooted at C:\Tolvane around
// one BackupListFile, so the list path is kList. Each test builds a fresh world, so no file or
// message carries over.
struct ListFileWorld {
    fakes::FakeOs os;
    ui::headless::HeadlessToolkit ui{os.platform()};
    winservices::Services services{os.platform(), ui, winservices::Program::Backup};
    SettingsStore settings{os.registry};
    AppContext app{os.platform(), ui, services, settings, "C:\\Tolvane"};
    testing::SortedRows<> rows;
    BackupListFile file{app, rows};
    // Load's stop check reads this flag, so a test can stop a load by setting it, even from inside
    // the events.
    bool ended = false;

    BackupListFile::Loaded Load() {
        return file.Load([this] { return ended; });
    }
};

TEST(ListFileLife, LoadFillsTheRowsOrThePlaceholderAndSaveWritesThemBackOnce) {
    using Loaded = BackupListFile::Loaded;
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        bool locked;
        Loaded loaded;
        std::vector<std::string> rows;
        const char* afterSave;
    };
    const Case cases[] = {
        {"no file", nullptr, false, Loaded::Placeholder, {kNoFilesToList}, "C:\\new.txt\r\n"},
        {"empty file", "", false, Loaded::Placeholder, {kNoFilesToList}, "C:\\new.txt\r\n"},
        {"lines", "c:\\b.txt\r\n\r\nC:\\a.txt\r\n", false, Loaded::Rows,
         {"", "C:\\a.txt", "c:\\b.txt"}, "C:\\a.txt\r\nc:\\b.txt\r\nC:\\new.txt\r\n"},
        // Never rewritten: the rows do not hold the list that is in the file.
        {"held open", "C:\\a.txt\r\n", true, Loaded::Placeholder, {kNoFilesToList},
         "C:\\a.txt\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListFileWorld w;
        if (c.text) w.os.files.AddFile(kList, c.text);
        if (c.locked) {
            // The file exists but cannot be read, so Load must show exactly the scripted
            // unreadable message and fall back to the placeholder.
            w.os.files.Lock(kList);
            w.ui.ExpectMessage(kUnreadable);
        }
        EXPECT_EQ(w.Load(), c.loaded);
        EXPECT_EQ(w.rows.rows_, c.rows);
        EXPECT_EQ(w.file.Writable(), !c.locked);
        EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
        // Unlocked before the save, so an unchanged file afterwards comes from the unreadable flag
        // and not from a failed write.
        if (c.locked) w.os.files.Unlock(kList);

        // A file added meanwhile takes the placeholder's place; the end writes the rows
        // back without empty ones, and only once.
        if (c.loaded == Loaded::Placeholder) w.rows.rows_.clear();
        w.rows.AddRow("C:\\new.txt");
        EXPECT_EQ(w.file.SaveAtEnd(), platform::kErrorSuccess);
        EXPECT_EQ(w.os.files.Content(kList), c.afterSave);
        // New content between the two saves shows the second SaveAtEnd writes nothing: the file
        // must still read "changed since".
        w.os.files.AddFile(kList, "changed since");
        EXPECT_EQ(w.file.SaveAtEnd(), platform::kErrorSuccess);
        EXPECT_EQ(w.os.files.Content(kList), "changed since") << "saved once";
    }
}

TEST(ListFileLife, NothingIsSavedBeforeTheLoadOrForThePlaceholderOrAfterAnEndMidLoad) {
    {
        ListFileWorld w;
        // A row without a Load leaves loaded_ false, so SaveAtEnd answers success and creates no
        // file.
        w.rows.AddRow("C:\\a.txt");
        EXPECT_EQ(w.file.SaveAtEnd(), platform::kErrorSuccess);
        EXPECT_FALSE(w.os.files.Exists(kList)) << "before the load";
    }
    {
        ListFileWorld w;
        ASSERT_EQ(w.Load(), BackupListFile::Loaded::Placeholder);
        EXPECT_EQ(w.file.SaveAtEnd(), platform::kErrorSuccess);
        EXPECT_FALSE(w.os.files.Exists(kList)) << "the placeholder alone";
    }
    {
        // The program ends while the lines load: no row, and nothing to save from a part.
        ListFileWorld w;
        w.os.files.AddFile(kList, "C:\\a.txt\r\nC:\\b.txt\r\n");
        // Sets ended in the first events, so Load stops after the first line with no row added.
        w.ui.OnDoEvents = [&] { w.ended = true; };
        EXPECT_EQ(w.Load(), BackupListFile::Loaded::Stopped);
        EXPECT_TRUE(w.rows.rows_.empty());
        w.rows.AddRow("C:\\c.txt");
        EXPECT_EQ(w.file.SaveAtEnd(), platform::kErrorSuccess);
        // The file keeps both lines even after a row was added, since the stopped load never set
        // loaded_.
        EXPECT_EQ(w.os.files.Content(kList), "C:\\a.txt\r\nC:\\b.txt\r\n");
    }
}

TEST(ListFileLife, SaveAtEndAnswersTheStatusAndLeavesTheTellingToTheCaller) {
    ListFileWorld w;
    w.os.files.AddFile(kList, "C:\\a.txt\r\n");
    ASSERT_EQ(w.Load(), BackupListFile::Loaded::Rows);
    w.os.files.Lock(kList);
    // The locked write returns the sharing-violation status and shows no message box: telling the
    // user is left to the caller.
    EXPECT_EQ(w.file.SaveAtEnd(), platform::kErrorSharingViolation);
    EXPECT_TRUE(w.ui.Messages().empty());
    w.os.files.Unlock(kList);
    // Not saved yet: the next end tries again.
    w.rows.AddRow("C:\\b.txt");
    EXPECT_EQ(w.file.SaveAtEnd(), platform::kErrorSuccess);
    EXPECT_EQ(w.os.files.Content(kList), "C:\\a.txt\r\nC:\\b.txt\r\n");
}

TEST(ListFileLife, TheRewriteAfterADeleteKeepsTheRowsOrDeletesTheFileAndTellsAFailure) {
    struct Case {
        const char* name;
        std::vector<std::string> left;
        bool locked;
        const char* after;  // nullptr: no file
    };
    const Case cases[] = {
        {"rows left, empty ones too", {"", "C:\\b.txt"}, false, "\r\nC:\\b.txt\r\n"},
        {"no row left", {}, false, nullptr},
        {"rows left, held open", {"C:\\b.txt"}, true, "C:\\a.txt\r\nC:\\b.txt\r\n"},
        {"no row left, held open", {}, true, "C:\\a.txt\r\nC:\\b.txt\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListFileWorld w;
        w.os.files.AddFile(kList, "C:\\a.txt\r\nC:\\b.txt\r\n");
        ASSERT_EQ(w.Load(), BackupListFile::Loaded::Rows);
        // Stands in for a delete by replacing the rows with those left.
        w.rows.rows_ = c.left;
        if (c.locked) {
            w.os.files.Lock(kList);
            // A locked rewrite must show the unsaved message once, with OK and exclamation style.
            // The file keeps its two loaded lines whether rows are left or not.
            w.ui.ExpectMessage(kUnsaved);
        }
        w.file.RewriteAfterDelete();
        EXPECT_EQ(w.ui.ScriptedMessagesLeft(), 0u);
        EXPECT_EQ(w.ui.Messages().size(), c.locked ? 1u : 0u);
        if (c.locked) {
            EXPECT_EQ(w.ui.Messages()[0].style, platform::kMbOk | platform::kMbIconExclamation);
            w.os.files.Unlock(kList);
        }
        EXPECT_EQ(w.os.files.Exists(kList), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(w.os.files.Content(kList), c.after);
        }
    }
}

TEST(ListFileLife, AnUnreadableListIsNeitherRewrittenNorDeletedAfterADelete) {
    ListFileWorld w;
    w.os.files.AddFile(kList, "C:\\a.txt\r\n");
    w.os.files.Lock(kList);
    w.ui.ExpectMessage(kUnreadable);
    ASSERT_EQ(w.Load(), BackupListFile::Loaded::Placeholder);
    w.os.files.Unlock(kList);
    // A row left and no row at all both leave the file untouched: the unreadable flag returns
    // before any write or delete.
    for (auto left : {std::vector<std::string>{"C:\\b.txt"}, std::vector<std::string>{}}) {
        w.rows.rows_ = left;
        w.file.RewriteAfterDelete();
        EXPECT_EQ(w.os.files.Content(kList), "C:\\a.txt\r\n");
    }
    // The one message is the unreadable one from Load; the rewrites add none.
    EXPECT_EQ(w.ui.Messages().size(), 1u);
}

}  // namespace
}  // namespace tolvane
