/*
 * Tests the backup list helpers: splitting and writing the list file's text, rewriting the file
 * through a temporary file, turning source paths into mirror paths, and the lower-case duplicate
 * rule. The file tests run against a fake file system that can fail writes, lock files, limit free
 * space and count flushes. The failure cases check that the old list is left whole and that no
 * temporary file stays behind. The mirror tests call MirrorPath, MirrorFolder and NoMirrorReason
 * on the same inputs, so a path has either a copy and no reason, or a reason and no copy.
 */
#include "backup/list/backup_list.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_os.h"

namespace tolvane {
namespace {

using Lines = std::vector<std::string>;

// SplitListLines only loops while text remains, so "" gives no lines while "\r\n" gives one empty
// line; a trailing CR is cut only when an LF follows it.
TEST(BackupListLines, SplitsTheWayTheFileIsWritten) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"empty file", "", {}},
        {"every line ended", "C:\\a.txt\r\nC:\\b.txt\r\n", {"C:\\a.txt", "C:\\b.txt"}},
        {"last line without ending", "C:\\a.txt\r\nC:\\b.txt", {"C:\\a.txt", "C:\\b.txt"}},
        {"empty lines are rows",
         "C:\\a.txt\r\n\r\n\r\nC:\\b.txt\r\n",
         {"C:\\a.txt", "", "", "C:\\b.txt"}},
        {"only an empty line", "\r\n", {""}},
        {"nothing trimmed", " C:\\a b.txt \r\n", {" C:\\a b.txt "}},
        {"a lone LF ends a line too", "C:\\a.txt\nC:\\b.txt\n", {"C:\\a.txt", "C:\\b.txt"}},
    };
    // The case's name goes into the failure message, so a failing expectation tells which text
    // broke.
    for (const auto& c : cases) EXPECT_EQ(SplitListLines(c.text), c.lines) << c.name;
}

TEST(BackupListLines, TextWritesEveryRowWithCrLfAndDropsEmptyOnesOnlyWhenAsked) {
    // The middle row is empty: with skipEmpty the text has two CR LF endings, without it three,
    // the empty row becoming a bare CR LF.
    const Lines rows = {"C:\\a.txt", "", "c:\\B.txt"};
    EXPECT_EQ(ListFileText(rows, true), "C:\\a.txt\r\nc:\\B.txt\r\n");
    EXPECT_EQ(ListFileText(rows, false), "C:\\a.txt\r\n\r\nc:\\B.txt\r\n");
    // An empty row list writes empty text, not a lone line ending.
    EXPECT_EQ(ListFileText({}, true), "");
}

// Each TEST_F gets a fresh fake OS; old_ is the earlier list text that the failure cases expect to
// find unchanged.
class BackupListFile : public ::testing::Test {
protected:
    const std::string path_ = "C:\\Tolvane\\Backup.list";
    const std::string old_ = "C:\\old.txt\r\n";
    fakes::FakeOs os_;
};

TEST_F(BackupListFile, RewriteReplacesTheListAndLeavesNoTemporaryFile) {
    os_.files.AddFile(path_, old_);
    // The empty row is dropped by skipEmpty, so reading the file back below gives exactly the two
    // paths.
    ASSERT_EQ(WriteListFile(os_.files, path_, {"C:\\a.txt", "", "C:\\b.txt"}, true), 0);
    EXPECT_EQ(os_.files.Content(path_), "C:\\a.txt\r\nC:\\b.txt\r\n");
    EXPECT_FALSE(os_.files.Exists(path_ + ".tmp"));
    // Flushed while it was still the temporary file (after the move that name is gone).
    EXPECT_EQ(os_.files.FlushCount(path_ + ".tmp"), 1);
    // Zero on the final name shows the flush happened before the temporary file took the list's
    // name.
    EXPECT_EQ(os_.files.FlushCount(path_), 0);

    Lines lines;
    ASSERT_EQ(ReadListFile(os_.files, path_, &lines), 0);
    EXPECT_EQ(lines, (Lines{"C:\\a.txt", "C:\\b.txt"}));
}

TEST_F(BackupListFile, FailedRewriteLeavesTheOldListWhole) {
    struct Case {
        const char* name;
        std::string failAt;  // where the write fails
        long error;
    };
    const Case cases[] = {
        {"the temporary file cannot be written", path_ + ".tmp", platform::kErrorAccessDenied},
        {"the disk is full", "C:", platform::kErrorDiskFull},
    };
    // The fixture's OS is shared by both cases, so the list is re-added each time and
    // ClearFailures ends each pass, keeping one case's injected failure out of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os_.files.AddFile(path_, old_);
        // The failure is keyed either on the temporary file's path or on "C:", and WriteListFile
        // must pass its status back unchanged.
        os_.files.FailWrites(c.failAt, c.error);
        EXPECT_EQ(WriteListFile(os_.files, path_, {"C:\\new.txt"}, true), c.error);
        EXPECT_EQ(os_.files.Content(path_), old_);
        EXPECT_FALSE(os_.files.Exists(path_ + ".tmp"));
        os_.files.ClearFailures();
    }
}

TEST_F(BackupListFile, DiskFilledByTheNewTextKeepsTheOldList) {
    os_.files.AddFile(path_, old_);
    os_.files.SetTrackFreeSpace('C', true);
    // Ten bytes cannot hold the new text of more than thirty bytes, so the write fails with disk
    // full instead of leaving a truncated list.
    os_.files.SetFreeSpace('C', 10);
    EXPECT_EQ(WriteListFile(os_.files, path_, {"C:\\a much longer path than fits.txt"}, true),
              platform::kErrorDiskFull);
    EXPECT_EQ(os_.files.Content(path_), old_);
    EXPECT_FALSE(os_.files.Exists(path_ + ".tmp"));
}

TEST_F(BackupListFile, ListHeldOpenByAnotherProgramStaysAndTheTemporaryFileGoes) {
    os_.files.AddFile(path_, old_);
    // The lock makes the final replace fail with a sharing violation after the temporary file was
    // already written, so that file must be removed again.
    os_.files.Lock(path_);
    EXPECT_EQ(WriteListFile(os_.files, path_, {"C:\\new.txt"}, true),
              platform::kErrorSharingViolation);
    os_.files.Unlock(path_);
    EXPECT_EQ(os_.files.Content(path_), old_);
    EXPECT_FALSE(os_.files.Exists(path_ + ".tmp"));
}

// What an earlier rewrite that was cut short left behind must not block the rewrites
// that come after it.
TEST_F(BackupListFile, LeftoverTemporaryFileDoesNotBlockTheRewrite) {
    struct Case {
        const char* name;
        std::uint32_t attributes;
        bool held;             // held open by another program
        const char* usedName;  // the temporary file the rewrite went through
    };
    // Read-only, hidden and system leftovers must still be replaced under ".tmp"; only one held
    // open by another program sends the rewrite to ".tmp2".
    const Case cases[] = {
        {"plain", platform::kAttrArchive, false, ".tmp"},
        {"read-only", platform::kAttrReadOnly, false, ".tmp"},
        {"hidden and system", platform::kAttrHidden | platform::kAttrSystem, false, ".tmp"},
        {"held open", platform::kAttrArchive, true, ".tmp2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeOs os;
        os.files.AddFile(path_, old_);
        // The half-written leftover gets an empty time and the case's attributes.
        os.files.AddFile(path_ + ".tmp", "C:\\half written", {}, c.attributes);
        if (c.held) os.files.Lock(path_ + ".tmp");
        ASSERT_EQ(WriteListFile(os.files, path_, {"C:\\new.txt"}, true), 0);
        EXPECT_EQ(os.files.Content(path_), "C:\\new.txt\r\n");
        EXPECT_EQ(os.files.FlushCount(path_ + c.usedName), 1);
        EXPECT_FALSE(os.files.Exists(path_ + c.usedName));
        // A file another program holds stays with it; the next rewrite goes past it again.
        EXPECT_EQ(os.files.Exists(path_ + ".tmp"), c.held);
        if (c.held) {
            // While ".tmp" is still locked, a second rewrite must again succeed through the other
            // name.
            ASSERT_EQ(WriteListFile(os.files, path_, {"C:\\newer.txt"}, true), 0);
            EXPECT_EQ(os.files.Content(path_), "C:\\newer.txt\r\n");
        }
    }
}

TEST_F(BackupListFile, MissingListReadsAsNoLines) {
    // lines starts non-empty to show that ReadListFile clears it even when the read fails.
    Lines lines{"stale"};
    EXPECT_NE(ReadListFile(os_.files, path_, &lines), 0);
    EXPECT_TRUE(lines.empty());
}

TEST(MirrorPath, RepeatsTheDriveLetterAndFoldersInsideTheProgramFolder) {
    struct Case {
        const char* folder;
        const char* source;
        const char* mirror;
        const char* mirrorFolder;
    };
    // An empty mirror in a case means the source has no backup copy and no mirror folder.
    const Case cases[] = {
        {"C:\\Tolvane", "C:\\Docs\\Report.doc", "C:\\Tolvane\\C\\Docs\\Report.doc",
         "C:\\Tolvane\\C\\Docs"},
        {"C:\\Tolvane", "N:\\Shared\\Budget.xls", "C:\\Tolvane\\N\\Shared\\Budget.xls",
         "C:\\Tolvane\\N\\Shared"},
        {"C:\\Tolvane", "d:\\notes.txt", "C:\\Tolvane\\d\\notes.txt", "C:\\Tolvane\\d"},
        // A share goes under "UNC" instead of giving a doubled backslash.
        {"C:\\Tolvane", "\\\\Server\\Share\\File.txt", "C:\\Tolvane\\UNC\\Server\\Share\\File.txt",
         "C:\\Tolvane\\UNC\\Server\\Share"},
        // A drive-root program folder gets no second backslash.
        {"E:\\", "C:\\Docs\\a.txt", "E:\\C\\Docs\\a.txt", "E:\\C\\Docs"},
        // No drive letter and backslash: no backup copy.
        {"C:\\Tolvane", "", "", ""},
        {"C:\\Tolvane", "Docs\\a.txt", "", ""},
        {"C:\\Tolvane", "C:a.txt", "", ""},
        // Names that only look like "." or ".." or a device stay inside.
        {"C:\\Tolvane", "C:\\v1..2\\.profile", "C:\\Tolvane\\C\\v1..2\\.profile",
         "C:\\Tolvane\\C\\v1..2"},
        {"C:\\Tolvane", "C:\\console\\com10.txt", "C:\\Tolvane\\C\\console\\com10.txt",
         "C:\\Tolvane\\C\\console"},
        // A hand-edited line's other spellings of one file have that file's copy.
        {"C:\\Tolvane", "C:\\Docs\\\\a.txt", "C:\\Tolvane\\C\\Docs\\a.txt", "C:\\Tolvane\\C\\Docs"},
        {"C:\\Tolvane", "C:\\Docs/Sub//a.txt", "C:\\Tolvane\\C\\Docs\\Sub\\a.txt",
         "C:\\Tolvane\\C\\Docs\\Sub"},
        {"C:\\Tolvane", "\\\\Server\\Share\\\\File.txt", "C:\\Tolvane\\UNC\\Server\\Share\\File.txt",
         "C:\\Tolvane\\UNC\\Server\\Share"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MirrorPath(c.folder, c.source), c.mirror) << c.source;
        EXPECT_EQ(MirrorFolder(c.folder, c.source), c.mirrorFolder) << c.source;
        // The mirror path is non-empty exactly when NoMirrorReason gives no reason.
        EXPECT_EQ(NoMirrorReason(c.source).empty(), *c.mirror != '\0') << c.source;
    }
}

// A hand-edited line whose copy would land outside the mirror tree (or on the source, or
// on a device) has no copy at all, and says why.
TEST(MirrorPath, NoLineLeadsOutOfTheMirrorTree) {
    // The reasons are spelled out in full, so a change to NoMirrorReason's wording fails here.
    const std::string notFull = "The path does not begin with a drive letter, a colon and a backslash";
    const std::string dots =
        "The path holds a \".\" or \"..\" folder, which would lead its backup copy out of the "
        "backup folder";
    const std::string colon = "The path holds a colon after its drive letter";
    const std::string wild =
        "The path holds a character that no Windows name can hold (\"?\", \"*\", \"<\", "
        "\">\", \"|\" or a quotation mark); a \"?\" stands for a letter the backup list's "
        "code page cannot hold";
    const std::string device = "The path names a Windows device (such as CON, NUL or COM1), not a file";
    const std::string trailing =
        "A name in the path ends in a dot or a space, which Windows leaves out when it opens "
        "the file: the path would reach another file, or none";
    // reason refers to the strings above, which outlive the array.
    struct Case {
        const char* source;
        const std::string& reason;
    } cases[] = {
        {"C:\\..\\..\\Docs\\report.txt", dots},  // its copy would be the source itself
        {"C:\\d\\..\\..\\Tolvane.htm", dots},        // ... or the program's help page
        {"C:\\Docs\\.\\a.txt", dots},
        {"C:\\Docs\\..", dots},
        {"C:\\Docs\\...\\a.txt", dots},
        {"C:\\Docs\\. .\\a.txt", dots},
        {"C:\\d/../../Tolvane.htm", dots},  // Windows takes "/" for a backslash
        {"\\\\server\\..\\..\\x.txt", dots},
        {"\\\\.\\PhysicalDrive0", dots},
        {"C:name.txt", notFull},
        {"C:", notFull},
        {"C:/Docs/a.txt", notFull},
        {"\\Docs\\a.txt", notFull},
        {"\\\\\\x", notFull},
        {"C:\\Docs\\a.txt:hidden", colon},
        {"C:\\Docs\\D:\\x.txt", colon},
        {"\\\\?\\C:\\Tolvane.htm", colon},
        {"C:\\Docs\\NUL", device},
        {"C:\\Docs\\con.txt", device},
        {"C:\\Aux \\a.txt", device},
        {"C:\\Docs\\com1", device},
        {"C:\\Docs\\LPT9.log", device},
        {"C:\\Docs\\CONOUT$", device},
        {"C:\\Docs\\??.txt", wild},  // stored so by versions that lost the name
        {"C:\\Docs\\*.txt", wild},
        {"C:\\Do|cs\\a.txt", wild},
        {"C:\\Docs\\\"a\".txt", wild},
        {"C:\\Docs\\trail.", trailing},  // opens C:\Docs\trail
        {"C:\\Docs\\trail ", trailing},
        {"C:\\Docs.\\a.txt", trailing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoMirrorReason(c.source), c.reason) << c.source;
        // A rejected source also gets an empty mirror path and folder, so no copy, restore or
        // delete can reach it.
        EXPECT_EQ(MirrorPath("C:\\Tolvane", c.source), "") << c.source;
        EXPECT_EQ(MirrorFolder("C:\\Tolvane", c.source), "") << c.source;
    }
}

TEST(DuplicateRule, PathsDifferingOnlyInLetterCaseAreTheSame) {
    // The empty row must be passed over; byte 0xC4 lies in LowerPath's 0xC0 to 0xDE range and
    // lowers to 0xE4, so the second query matches it.
    const Lines entries = {"C:\\Docs\\Report.doc", "", "d:\\\xC4pfel.txt"};
    EXPECT_TRUE(ContainsPath(entries, "c:\\docs\\REPORT.DOC"));
    EXPECT_TRUE(ContainsPath(entries, "D:\\\xE4PFEL.TXT"));  // Western capitals too
    // A trailing space or a bare prefix folder is a different path, since matching needs the whole
    // lower-cased string to be equal.
    EXPECT_FALSE(ContainsPath(entries, "C:\\Docs\\Report.doc "));
    EXPECT_FALSE(ContainsPath(entries, "C:\\Docs"));
    EXPECT_TRUE(SamePath("C:\\A", "c:\\a"));
    EXPECT_FALSE(SamePath("C:\\A", "C:\\B"));
}

}  // namespace
}  // namespace tolvane
