// Files and folders: statuses, copies that keep date-time and attributes, searches with
// their "." entries and the hidden/system filter, short paths, make-sure-path, paths
// longer than the ANSI calls take, one-query file facts, flushing, and a file another
// program holds open.
#include <algorithm>
#include <atomic>
#include <set>
#include <string>

#include "tests/contract/contract_env.h"

namespace contract {
namespace {

using namespace platform;

constexpr std::uint32_t kAttrMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory;

// 2001-02-03 04:05:06 UTC, an even number of seconds so FAT would keep it too.
constexpr FileTime kOldTime{126254511060000000ull};

std::set<std::string> Names(const std::vector<FindData>& found) {
    std::set<std::string> names;
    for (const auto& f : found) names.insert(f.name);
    return names;
}

// Nested folders under `base` that take a path past the 260 characters of the ANSI
// calls: a backup copy's path is its source's with the program folder in front. Wine
// takes such paths in the ANSI calls as well, so there the tests on them show that the
// long form works, not that it is needed.
std::string Deep(const std::string& base, char tag) {
    std::string path = base;
    for (int level = 0; level < 5; ++level)
        path += "\\" + std::string(1, tag) + std::to_string(level) + std::string(58, 'x');
    return path;
}

class FilesContract : public ContractTest {};

TEST_F(FilesContract, WriteAppendReadAndTheirErrors) {
    FileSystem& fs = Os().files;
    std::string bytes;
    EXPECT_EQ(kErrorFileNotFound, fs.OpenForRead(Path("missing.txt")));
    EXPECT_EQ(kErrorFileNotFound, fs.ReadFile(Path("missing.txt"), &bytes));
    EXPECT_EQ(kErrorPathNotFound, fs.ReadFile(Path("no\\missing.txt"), &bytes));
    EXPECT_EQ(kErrorPathNotFound, fs.WriteFile(Path("no\\new.txt"), "x", false));

    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("a.txt"), "line 1\r\n", false));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("A.TXT"), "line 2\r\n", true));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("new.txt"), "appended", true));
    EXPECT_EQ(kErrorSuccess, fs.OpenForRead(Path("a.txt")));
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("a.txt"), &bytes));
    EXPECT_EQ("line 1\r\nline 2\r\n", bytes);
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("new.txt"), &bytes));
    EXPECT_EQ("appended", bytes);
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("a.txt"), "short", false));
    std::uint64_t size = 0;
    ASSERT_EQ(kErrorSuccess, fs.GetFileSize(Path("a.txt"), &size));
    EXPECT_EQ(5u, size);
    // A folder is not a file to open.
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("sub")));
    EXPECT_EQ(kErrorAccessDenied, fs.OpenForRead(Path("sub")));
}

// A kept version's age is marked as its last-access time: the mark is read back by a
// search, a rename keeps it, and the last-write time is not touched by it.
TEST_F(FilesContract, ALastAccessMarkSurvivesARenameAndLeavesTheLastWriteTime) {
    FileSystem& fs = Os().files;
    constexpr FileTime kMarked{kOldTime.ticks + 864000000000ull * 400};
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("v.txt"), "content", false));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("v.txt"), kOldTime));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("v.txt"), kAttrReadOnly | kAttrArchive));
    ASSERT_EQ(kErrorSuccess, fs.SetLastAccessTime(Path("v.txt"), kMarked));
    ASSERT_EQ(kErrorSuccess, fs.MoveFile(Path("v.txt"), Path("w.txt")));
    std::vector<FindData> found;
    ASSERT_EQ(kErrorSuccess, fs.FindAll(Path("w.txt"), &found));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(kMarked, found[0].lastAccess);
    EXPECT_EQ(kOldTime, found[0].lastWrite);
    EXPECT_EQ(kErrorFileNotFound, fs.SetLastAccessTime(Path("gone.txt"), kMarked));
    fs.SetAttributes(Path("w.txt"), kAttrArchive);
}

TEST_F(FilesContract, CopyKeepsDateTimeAndAttributes) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("src.txt"), "content", false));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("src.txt"), kOldTime));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("src.txt"), kAttrHidden | kAttrArchive));

    ASSERT_EQ(kErrorSuccess, fs.CopyFile(Path("src.txt"), Path("copy.txt"), false));
    FileTime time;
    std::uint32_t attributes = 0;
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(Path("copy.txt"), &time));
    EXPECT_EQ(kOldTime, time);
    ASSERT_EQ(kErrorSuccess, fs.GetAttributes(Path("copy.txt"), &attributes));
    EXPECT_EQ(kAttrHidden, attributes & kAttrMask);
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("copy.txt"), &bytes));
    EXPECT_EQ("content", bytes);

    EXPECT_EQ(kErrorFileExists, fs.CopyFile(Path("src.txt"), Path("copy.txt"), true));
    EXPECT_EQ(kErrorFileNotFound, fs.CopyFile(Path("none.txt"), Path("x.txt"), false));
    EXPECT_EQ(kErrorPathNotFound, fs.CopyFile(Path("src.txt"), Path("no\\x.txt"), false));
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("sub")));
    EXPECT_EQ(kErrorAccessDenied, fs.CopyFile(Path("src.txt"), Path("sub"), false));
}

// The copy a run's workers make: the same copy as CopyFile while its flag is down; with
// the flag up it is not made, and what was at the target stays.
TEST_F(FilesContract, CancellableCopyIsWholeOrNotMade) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("src.txt"), "content", false));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("src.txt"), kOldTime));
    std::atomic<bool> cancel{false};
    ASSERT_EQ(kErrorSuccess,
              fs.CopyFileCancellable(Path("src.txt"), Path("copy.txt"), false, cancel));
    FileTime time;
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(Path("copy.txt"), &time));
    EXPECT_EQ(kOldTime, time);
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("copy.txt"), &bytes));
    EXPECT_EQ("content", bytes);
    EXPECT_EQ(kErrorFileExists,
              fs.CopyFileCancellable(Path("src.txt"), Path("copy.txt"), true, cancel));

    cancel = true;
    EXPECT_EQ(kErrorRequestAborted,
              fs.CopyFileCancellable(Path("src.txt"), Path("new.txt"), false, cancel));
    std::uint32_t attributes = 0;
    EXPECT_NE(kErrorSuccess, fs.GetAttributes(Path("new.txt"), &attributes));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("old.txt"), "old", false));
    EXPECT_EQ(kErrorRequestAborted,
              fs.CopyFileCancellable(Path("src.txt"), Path("old.txt"), false, cancel));
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("old.txt"), &bytes));
    EXPECT_EQ("old", bytes);
}

// A file's last-write time is kept to the steps of its drive's file system, rounded up:
// 2 seconds on FAT, 10 ms on exFAT, 100 ns on NTFS, whether a write gives it, a copy takes
// it along or it is set. The program's up-to-date test allows for exactly this. Under Wine
// only NTFS can be shown: its drives are folders of the Linux side that keep what they are
// given (a FAT volume mounted on the Linux side would round by Linux's rules, not Windows').
TEST_F(FilesContract, TimesKeepToTheStepsOfTheirFileSystem) {
    struct Case {
        const char* fileSystem;
        std::uint64_t step;
    } cases[] = {{"NTFS", 1}, {"FAT", 20'000'000}, {"FAT32", 20'000'000}, {"exFAT", 100'000}};
    FileSystem& fs = Os().files;
    // An odd second and a fraction, and an even second.
    const FileTime odd{kOldTime.ticks + 10'000'000 + 1234567};
    const FileTime even{kOldTime.ticks + 40'000'000};
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("src.txt"), "content", false));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("src.txt"), odd));
    FileTime source;
    ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(Path("src.txt"), &source));

    int shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSystem);
        const std::string folder = ScratchFolderOn(c.fileSystem);
        if (folder.empty()) continue;
        ++shown;
        auto up = [&](FileTime time) {
            return FileTime{(time.ticks + c.step - 1) / c.step * c.step};
        };
        const std::string file = folder + "\\f.txt", copy = folder + "\\copy.txt";
        FileTime time;
        ASSERT_EQ(kErrorSuccess, fs.WriteFile(file, "x", false));
        ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(file, &time));
        EXPECT_EQ(0u, time.ticks % c.step) << "written";

        for (const FileTime set : {odd, even}) {
            ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(file, set));
            ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(file, &time));
            EXPECT_EQ(up(set), time) << "set to " << set.ticks;
        }

        ASSERT_EQ(kErrorSuccess, fs.CopyFile(Path("src.txt"), copy, false));
        ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(copy, &time));
        EXPECT_EQ(up(source), time) << "copied";
        // The one-query facts and the folder's listing, which a run reads, say the same.
        FileInfo info;
        ASSERT_EQ(kErrorSuccess, fs.GetFileInfo(copy, &info));
        EXPECT_EQ(up(source), info.lastWrite);
        std::vector<FindData> found;
        ASSERT_EQ(kErrorSuccess, fs.FindAll(copy, &found));
        ASSERT_EQ(1u, found.size());
        EXPECT_EQ(up(source), found[0].lastWrite);
    }
    EXPECT_GT(shown, 0) << "no drive of a known file system";
}

TEST_F(FilesContract, ReadOnlyAndHiddenTargets) {
    FileSystem& fs = Os().files;
    std::uint32_t attributes = 0;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("plain.txt"), "plain", false));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("ro.txt"), "old", false));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("ro.txt"), kAttrReadOnly));
    EXPECT_EQ(kErrorAccessDenied, fs.DeleteFile(Path("ro.txt")));
    if (env->ReadOnlyEnforced()) {
        EXPECT_EQ(kErrorAccessDenied, fs.CopyFile(Path("plain.txt"), Path("ro.txt"), false));
        EXPECT_EQ(kErrorAccessDenied, fs.WriteFile(Path("ro.txt"), "new", false));
    }
    // A hidden file is not replaced by a plain one, but can be added to.
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("hidden.txt"), "h", false));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("hidden.txt"), kAttrHidden));
    if (env->HiddenTargetsProtected()) {
        EXPECT_EQ(kErrorAccessDenied, fs.WriteFile(Path("hidden.txt"), "new", false));
        EXPECT_EQ(kErrorAccessDenied, fs.CopyFile(Path("plain.txt"), Path("hidden.txt"), false));
    }
    EXPECT_EQ(kErrorSuccess, fs.WriteFile(Path("hidden.txt"), "+", true));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("hidden.txt"), &bytes));
    EXPECT_EQ("h+", bytes.substr(bytes.size() - 2));
    ASSERT_EQ(kErrorSuccess, fs.GetAttributes(Path("hidden.txt"), &attributes));
    EXPECT_EQ(kAttrHidden, attributes & kAttrMask);

    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("ro.txt"), kAttrNormal));
    ASSERT_EQ(kErrorSuccess, fs.GetAttributes(Path("ro.txt"), &attributes));
    EXPECT_EQ(0u, attributes & kAttrMask);
    EXPECT_EQ(kErrorSuccess, fs.DeleteFile(Path("ro.txt")));
    EXPECT_EQ(kErrorFileNotFound, fs.GetAttributes(Path("ro.txt"), &attributes));
    EXPECT_EQ(kErrorFileNotFound, fs.DeleteFile(Path("ro.txt")));
}

TEST_F(FilesContract, MoveReplacesTheTarget) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("list.tmp"), "new", false));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("list.txt"), "old", false));
    ASSERT_EQ(kErrorSuccess, fs.MoveFile(Path("list.tmp"), Path("list.txt")));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("list.txt"), &bytes));
    EXPECT_EQ("new", bytes);
    EXPECT_EQ(kErrorFileNotFound, fs.OpenForRead(Path("list.tmp")));
    EXPECT_EQ(kErrorFileNotFound, fs.MoveFile(Path("list.tmp"), Path("list.txt")));
    // A folder is not replaced by a file, and a file is not its own copy.
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("sub")));
    EXPECT_EQ(kErrorAccessDenied, fs.MoveFile(Path("list.txt"), Path("sub")));
    EXPECT_EQ(kErrorSharingViolation, fs.CopyFile(Path("list.txt"), Path("LIST.TXT"), false));
    EXPECT_EQ(platform::kErrorDirectory, fs.RemoveDirectory(Path("list.txt")));
}

TEST_F(FilesContract, SearchesSeeDotsHiddenAndSystemEntries) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("Sub")));
    for (const char* name : {"a.txt", "B.TXT", "hidden.txt", "system.sys", "noext"})
        ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path(name), name, false));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("hidden.txt"), kAttrHidden));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("system.sys"), kAttrSystem));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("a.txt"), kOldTime));

    std::vector<FindData> found;
    ASSERT_EQ(kErrorSuccess, fs.FindAll(Path("*.*"), &found));
    EXPECT_EQ((std::set<std::string>{".", "..", "Sub", "a.txt", "B.TXT", "hidden.txt", "system.sys",
                                     "noext"}),
              Names(found));
    for (const auto& f : found) {
        if (f.name == "." || f.name == ".." || f.name == "Sub") {
            EXPECT_TRUE(f.attributes & kAttrDirectory) << f.name;
        }
        if (f.name == "a.txt") {
            EXPECT_EQ(5u, f.size);
            EXPECT_EQ(kOldTime, f.lastWrite);
        }
    }

    struct Case {
        const char* pattern;
        FindFilter filter;
        std::set<std::string> names;
    } cases[] = {
        {"*.*", FindFilter::Files, {"a.txt", "B.TXT", "noext"}},
        {"*.*", FindFilter::FilesAndFolders, {".", "..", "Sub", "a.txt", "B.TXT", "noext"}},
        {"*.txt", FindFilter::Everything, {"a.txt", "B.TXT", "hidden.txt"}},
        {"b.txt", FindFilter::Files, {"B.TXT"}},
        {"hidden.txt", FindFilter::Everything, {"hidden.txt"}},
        {"a?txt", FindFilter::Everything, {"a.txt"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kErrorSuccess, Find(fs, Path(c.pattern), c.filter, &found)) << c.pattern;
        EXPECT_EQ(c.names, Names(found)) << c.pattern;
    }
    // Nothing to find, a hidden file through the plain filter, a missing folder.
    EXPECT_EQ(kErrorFileNotFound, fs.FindAll(Path("*.doc"), &found));
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(kErrorFileNotFound, Find(fs, Path("hidden.txt"), FindFilter::Files, &found));
    EXPECT_EQ(kErrorPathNotFound, fs.FindAll(Path("none\\*.*"), &found));
    // A folder by its own name is found as one entry; with a trailing backslash, nothing.
    ASSERT_EQ(kErrorSuccess, fs.FindAll(dir, &found));
    ASSERT_EQ(1u, found.size());
    EXPECT_TRUE(found[0].attributes & kAttrDirectory);
    EXPECT_NE(kErrorSuccess, fs.FindAll(dir + "\\", &found));
    // An empty folder still holds its "." entry; a drive's root has none.
    ASSERT_EQ(kErrorSuccess, fs.FindAll(Path("Sub\\*.*"), &found));
    EXPECT_EQ((std::set<std::string>{".", ".."}), Names(found));
    ASSERT_EQ(kErrorSuccess, fs.FindAll(dir.substr(0, 3) + "*.*", &found));
    EXPECT_EQ(0u, Names(found).count("."));
    EXPECT_EQ(0u, Names(found).count(".."));
}

// A link back up: listed as a folder that is a reparse point, followed by paths through
// it, and told from a folder by its identity, which is its target's.
TEST_F(FilesContract, LinksAreReparsePointsWithTheirTargetsIdentity) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("Tree")));
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("Tree\\Sub")));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("Tree\\Sub\\file.txt"), "f", false));
    if (!env->MakeFolderLink(Path("Tree\\Sub\\Up"), Path("Tree")))
        GTEST_SKIP() << "this system makes no folder links for us";

    std::vector<FindData> found;
    ASSERT_EQ(kErrorSuccess, fs.FindAll(Path("Tree\\Sub\\*.*"), &found));
    for (const auto& f : found) {
        const bool link = f.name == "Up";
        EXPECT_EQ(link, (f.attributes & kAttrReparsePoint) != 0) << f.name;
        EXPECT_EQ(f.name != "file.txt", (f.attributes & kAttrDirectory) != 0) << f.name;
    }
    EXPECT_EQ((std::set<std::string>{".", "..", "Up", "file.txt"}), Names(found));
    FileInfo info;
    ASSERT_EQ(kErrorSuccess, fs.GetFileInfo(Path("Tree\\Sub\\Up"), &info));
    EXPECT_TRUE(info.attributes & kAttrReparsePoint);
    ASSERT_EQ(kErrorSuccess, fs.GetFileInfo(Path("Tree\\Sub"), &info));
    EXPECT_FALSE(info.attributes & kAttrReparsePoint);
    // Paths through the link lead into its target.
    ASSERT_EQ(kErrorSuccess, fs.FindAll(Path("Tree\\Sub\\Up\\*.*"), &found));
    EXPECT_EQ((std::set<std::string>{".", "..", "Sub"}), Names(found));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("Tree\\Sub\\Up\\via.txt"), "v", false));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("Tree\\via.txt"), &bytes));
    EXPECT_EQ("v", bytes);

    auto identity = [&](const std::string& name) {
        FileIdentity id;
        EXPECT_EQ(kErrorSuccess, fs.GetFileIdentity(Path(name), &id)) << name;
        return id;
    };
    const FileIdentity tree = identity("Tree");
    EXPECT_TRUE(tree == identity("Tree"));
    EXPECT_TRUE(tree == identity("Tree\\Sub\\Up"));
    EXPECT_TRUE(tree == identity("Tree\\Sub\\Up\\Sub\\Up"));
    EXPECT_TRUE(identity("Tree\\Sub") == identity("TREE\\sub\\up\\Sub"));
    EXPECT_FALSE(tree == identity("Tree\\Sub"));
    EXPECT_FALSE(identity("Tree\\Sub\\file.txt") == identity("Tree\\via.txt"));
    // A file another program holds open still tells what it is.
    env->HoldOpen(Path("Tree\\via.txt"));
    FileIdentity held;
    EXPECT_EQ(kErrorSuccess, fs.GetFileIdentity(Path("Tree\\via.txt"), &held));
    env->Release(Path("Tree\\via.txt"));
    EXPECT_EQ(kErrorFileNotFound, fs.GetFileIdentity(Path("Tree\\none"), &held));
    EXPECT_EQ(kErrorPathNotFound, fs.GetFileIdentity(Path("none\\x"), &held));
}

// Different folders (and a file) have different identities, and one folder reached by
// other paths has the same one: the order of identities tells them apart too, as the
// walk keeps them in a set.
TEST_F(FilesContract, FoldersAreToldApartByTheirIdentityWhateverPathLeadsThere) {
    FileSystem& fs = Os().files;
    for (const char* folder : {"One", "Two", "One\\Inner", "A folder with a long name"})
        ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path(folder))) << folder;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("One\\f.txt"), "f", false));
    auto identity = [&](const std::string& path) {
        FileIdentity id;
        EXPECT_EQ(kErrorSuccess, fs.GetFileIdentity(path, &id)) << path;
        return id;
    };
    auto same = [](const FileIdentity& a, const FileIdentity& b) {
        return a == b && !(a < b) && !(b < a);
    };

    const std::vector<std::string> apart = {"One", "Two", "One\\Inner",
                                            "A folder with a long name", "One\\f.txt"};
    std::set<FileIdentity> ids;
    for (const auto& name : apart) ids.insert(identity(Path(name)));
    EXPECT_EQ(apart.size(), ids.size());
    for (std::size_t i = 0; i < apart.size(); ++i)
        for (std::size_t j = i + 1; j < apart.size(); ++j) {
            const FileIdentity a = identity(Path(apart[i])), b = identity(Path(apart[j]));
            EXPECT_FALSE(a == b) << apart[i] << " and " << apart[j];
            EXPECT_NE(a < b, b < a) << apart[i] << " and " << apart[j];
        }

    const FileIdentity one = identity(Path("One"));
    for (const char* other : {"ONE", "One\\", "Two\\..\\One", "One\\Inner\\..", "One\\.\\"})
        EXPECT_TRUE(same(one, identity(Path(other)))) << other;
    std::string shortPath;
    ASSERT_EQ(kErrorSuccess, fs.GetShortPathName(Path("A folder with a long name"), &shortPath));
    EXPECT_TRUE(same(identity(Path("A folder with a long name")), identity(shortPath)))
        << shortPath;
}

// A name the ANSI code page cannot hold is listed with "?" in place of each such letter,
// never with a best-fit letter that names another file, and is marked as lost; that name
// reaches nothing. Letters the code page holds come through as they are.
TEST_F(FilesContract, NamesOutsideTheCodePageAreMarkedLost) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("caf\xE9.txt"), "c", false));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("a.txt"), "a", false));
    if (env->MakeFileNamedOutsideCodePage(dir).empty())
        GTEST_SKIP() << "the ANSI code page holds every letter";

    std::vector<FindData> found;
    ASSERT_EQ(kErrorSuccess, fs.FindAll(Path("*.txt"), &found));
    std::set<std::string> lost, kept;
    for (const auto& f : found) (f.nameLost ? lost : kept).insert(f.name);
    EXPECT_EQ((std::set<std::string>{"??.txt"}), lost);
    EXPECT_EQ((std::set<std::string>{"a.txt", "caf\xE9.txt"}), kept);
    FileInfo info;
    EXPECT_NE(kErrorSuccess, fs.GetFileInfo(Path("??.txt"), &info));
    EXPECT_NE(kErrorSuccess, fs.OpenForRead(Path("??.txt")));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("a.txt"), &bytes));
    EXPECT_EQ("a", bytes);
}

TEST_F(FilesContract, FoldersAndMakeSurePath) {
    FileSystem& fs = Os().files;
    EXPECT_EQ(kErrorPathNotFound, fs.CreateDirectory(Path("x\\y")));
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("x")));
    EXPECT_EQ(kErrorAlreadyExists, fs.CreateDirectory(Path("X")));

    // Every folder named before a backslash is made; the last name, without one, is not.
    ASSERT_EQ(kErrorSuccess, fs.MakeSureDirectoryPathExists(Path("A\\B\\C\\")));
    ASSERT_EQ(kErrorSuccess, fs.MakeSureDirectoryPathExists(Path("A\\D\\file.txt")));
    ASSERT_EQ(kErrorSuccess, fs.MakeSureDirectoryPathExists(Path("A\\B\\")));
    std::uint32_t attributes = 0;
    for (const char* folder : {"A", "A\\B", "A\\B\\C", "A\\D"}) {
        ASSERT_EQ(kErrorSuccess, fs.GetAttributes(Path(folder), &attributes)) << folder;
        EXPECT_TRUE(attributes & kAttrDirectory) << folder;
    }
    EXPECT_EQ(kErrorFileNotFound, fs.GetAttributes(Path("A\\D\\file.txt"), &attributes));

    EXPECT_EQ(kErrorDirNotEmpty, fs.RemoveDirectory(Path("A\\B")));
    EXPECT_EQ(kErrorSuccess, fs.RemoveDirectory(Path("A\\B\\C")));
    EXPECT_EQ(kErrorFileNotFound, fs.RemoveDirectory(Path("A\\B\\C")));
}

TEST_F(FilesContract, PathsLongerThanTheAnsiCallsTake) {
    FileSystem& fs = Os().files;
    const std::string made = Deep(dir, 'a'), ensured = Deep(dir, 'b');
    ASSERT_GT(made.size(), 300u);
    // Made folder by folder, and in one call; the way down passes the ANSI limits.
    for (std::size_t end = dir.size(); end < made.size();) {
        end = std::min(made.find('\\', end + 1), made.size());
        ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(made.substr(0, end))) << end;
    }
    EXPECT_EQ(kErrorAlreadyExists, fs.CreateDirectory(made));
    EXPECT_EQ(kErrorPathNotFound, fs.CreateDirectory(made + "\\none\\x"));
    ASSERT_EQ(kErrorSuccess, fs.MakeSureDirectoryPathExists(ensured + "\\file.txt"));
    ASSERT_EQ(kErrorSuccess, fs.MakeSureDirectoryPathExists(made + "\\c\\d\\"));
    std::uint32_t attributes = 0;
    for (const std::string& folder : {ensured, made + "\\c\\d"}) {
        ASSERT_EQ(kErrorSuccess, fs.GetAttributes(folder, &attributes)) << folder;
        EXPECT_TRUE(attributes & kAttrDirectory) << folder;
    }
    EXPECT_EQ(kErrorFileNotFound, fs.GetAttributes(ensured + "\\file.txt", &attributes));

    // Written, read, and copied to and from a short path with the date-time kept. A
    // name in the ANSI code page comes back from a search as it was given.
    const std::string file = made + "\\file.txt", copy = ensured + "\\r\xE9sum\xE9.txt";
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(file, "long ", false));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(file, "path", true));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(file, kOldTime));
    ASSERT_EQ(kErrorSuccess, fs.CopyFile(file, Path("short.txt"), false));
    ASSERT_EQ(kErrorSuccess, fs.CopyFile(Path("short.txt"), copy, false));
    EXPECT_EQ(kErrorFileExists, fs.CopyFile(file, copy, true));
    for (const std::string& path : {file, Path("short.txt"), copy}) {
        std::string bytes;
        FileTime time;
        EXPECT_EQ(kErrorSuccess, fs.OpenForRead(path)) << path;
        ASSERT_EQ(kErrorSuccess, fs.ReadFile(path, &bytes)) << path;
        EXPECT_EQ("long path", bytes) << path;
        ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(path, &time)) << path;
        EXPECT_EQ(kOldTime, time) << path;
    }
    EXPECT_EQ(kErrorSuccess, fs.FlushFile(copy));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(copy, kAttrHidden));
    ASSERT_EQ(kErrorSuccess, fs.GetAttributes(copy, &attributes));
    EXPECT_EQ(kAttrHidden, attributes & kAttrMask);

    // Moved over an existing file.
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(ensured + "\\moved.txt", "old", false));
    ASSERT_EQ(kErrorSuccess, fs.MoveFile(file, ensured + "\\moved.txt"));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(ensured + "\\moved.txt", &bytes));
    EXPECT_EQ("long path", bytes);
    EXPECT_EQ(kErrorFileNotFound, fs.OpenForRead(file));

    std::vector<FindData> found;
    ASSERT_EQ(kErrorSuccess, fs.FindAll(ensured + "\\*.*", &found));
    EXPECT_EQ((std::set<std::string>{".", "..", "r\xE9sum\xE9.txt", "moved.txt"}), Names(found));
    ASSERT_EQ(kErrorSuccess, Find(fs, ensured + "\\*.txt", FindFilter::Files, &found));
    EXPECT_EQ((std::set<std::string>{"moved.txt"}), Names(found));
    ASSERT_EQ(kErrorSuccess, fs.FindAll(made, &found));
    EXPECT_EQ((std::set<std::string>{made.substr(made.rfind('\\') + 1)}), Names(found));

    // Taken down again, file by file and folder by folder.
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(copy, kAttrNormal));
    EXPECT_EQ(kErrorSuccess, fs.DeleteFile(copy));
    EXPECT_EQ(kErrorSuccess, fs.DeleteFile(ensured + "\\moved.txt"));
    EXPECT_EQ(kErrorFileNotFound, fs.DeleteFile(copy));
    for (std::string folder = ensured; folder != dir; folder.erase(folder.rfind('\\')))
        ASSERT_EQ(kErrorSuccess, fs.RemoveDirectory(folder)) << folder.size();
    EXPECT_EQ(kErrorFileNotFound,
              fs.GetAttributes(dir + "\\b0" + std::string(58, 'x'), &attributes));
}

TEST_F(FilesContract, FileInfoAnswersAsTheSingleQueriesDo) {
    FileSystem& fs = Os().files;
    const std::string deep = Deep(dir, 'd');
    ASSERT_EQ(kErrorSuccess, fs.MakeSureDirectoryPathExists(deep + "\\"));
    for (const std::string& file : {Path("f.txt"), deep + "\\f.txt"}) {
        ASSERT_EQ(kErrorSuccess, fs.WriteFile(file, "12345", false));
        ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(file, kOldTime));
        ASSERT_EQ(kErrorSuccess, fs.SetAttributes(file, kAttrHidden | kAttrArchive));
    }
    const struct {
        std::string path;
        long status;
        bool folder;
    } cases[] = {
        {Path("f.txt"), kErrorSuccess, false},
        {deep + "\\f.txt", kErrorSuccess, false},
        // The same file as Windows reads the path: "/" for "\", "." and ".." taken away,
        // and the trailing dot dropped.
        {deep + "/./none/../f.txt.", kErrorSuccess, false},
        {dir, kErrorSuccess, true},
        {deep, kErrorSuccess, true},
        {Path("none.txt"), kErrorFileNotFound, false},
        {Path("none\\f.txt"), kErrorPathNotFound, false},
        {deep + "\\none.txt", kErrorFileNotFound, false},
        {deep + "\\none\\f.txt", kErrorPathNotFound, false},
    };
    for (const auto& c : cases) {
        FileInfo info;
        std::uint32_t attributes = 0;
        std::uint64_t size = 0;
        FileTime time;
        const long status = fs.GetFileInfo(c.path, &info);
        EXPECT_EQ(c.status, status) << c.path;
        EXPECT_EQ(status, fs.GetAttributes(c.path, &attributes)) << c.path;
        EXPECT_EQ(status, fs.GetFileSize(c.path, &size)) << c.path;
        EXPECT_EQ(status, fs.GetLastWriteTime(c.path, &time)) << c.path;
        if (status != kErrorSuccess) continue;
        EXPECT_EQ(c.folder, info.IsFolder()) << c.path;
        EXPECT_EQ(attributes, info.attributes) << c.path;
        EXPECT_EQ(size, info.size) << c.path;
        EXPECT_EQ(time, info.lastWrite) << c.path;
        if (!c.folder) {
            EXPECT_EQ(kAttrHidden, info.attributes & kAttrMask) << c.path;
            EXPECT_EQ(5u, info.size) << c.path;
            EXPECT_EQ(kOldTime, info.lastWrite) << c.path;
        }
    }
}

// A whole file takes its place in one open: flushed, then renamed over what was there.
TEST_F(FilesContract, FlushAndMoveReplacesTheTargetWithTheWholeFile) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("new.tmp"), "new data", false));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("new.tmp"), kOldTime));
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("copy.txt"), "old", false));
    EXPECT_EQ(kErrorSuccess, fs.FlushAndMoveFile(Path("new.tmp"), Path("copy.txt")));
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("copy.txt"), &bytes));
    EXPECT_EQ("new data", bytes);
    FileTime time;
    ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(Path("copy.txt"), &time));
    EXPECT_EQ(kOldTime, time);
    EXPECT_EQ(kErrorFileNotFound, fs.GetLastWriteTime(Path("new.tmp"), &time));
    // Onto a name not yet there.
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("first.tmp"), "first", false));
    EXPECT_EQ(kErrorSuccess, fs.FlushAndMoveFile(Path("first.tmp"), Path("first.txt")));
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("first.txt"), &bytes));
    EXPECT_EQ("first", bytes);

    EXPECT_EQ(kErrorFileNotFound, fs.FlushAndMoveFile(Path("none.tmp"), Path("copy.txt")));
    // A folder in the way, and a read-only copy, are not replaced; the file stays.
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("again.tmp"), "again", false));
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("sub")));
    EXPECT_EQ(kErrorAccessDenied, fs.FlushAndMoveFile(Path("again.tmp"), Path("sub")));
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("copy.txt"), kAttrReadOnly));
    if (env->ReadOnlyEnforced()) {
        EXPECT_EQ(kErrorAccessDenied, fs.FlushAndMoveFile(Path("again.tmp"), Path("copy.txt")));
        ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("copy.txt"), &bytes));
        EXPECT_EQ("new data", bytes);
    }
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("again.tmp"), &bytes));
    EXPECT_EQ("again", bytes);
    fs.SetAttributes(Path("copy.txt"), kAttrArchive);
}

TEST_F(FilesContract, FlushKeepsTheFileAsItWas) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("f.txt"), "data", false));
    ASSERT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("f.txt"), kOldTime));
    EXPECT_EQ(kErrorSuccess, fs.FlushFile(Path("f.txt")));
    // A flushed backup copy must still be up to date with its source.
    FileTime time;
    std::string bytes;
    ASSERT_EQ(kErrorSuccess, fs.GetLastWriteTime(Path("f.txt"), &time));
    EXPECT_EQ(kOldTime, time);
    ASSERT_EQ(kErrorSuccess, fs.ReadFile(Path("f.txt"), &bytes));
    EXPECT_EQ("data", bytes);

    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("sub")));
    EXPECT_EQ(kErrorAccessDenied, fs.FlushFile(Path("sub")));
    EXPECT_EQ(kErrorFileNotFound, fs.FlushFile(Path("none.txt")));
    EXPECT_EQ(kErrorPathNotFound, fs.FlushFile(Path("none\\f.txt")));
    // It opens the file for writing, which a read-only one refuses.
    ASSERT_EQ(kErrorSuccess, fs.SetAttributes(Path("f.txt"), kAttrReadOnly));
    if (env->ReadOnlyEnforced()) {
        EXPECT_EQ(kErrorAccessDenied, fs.FlushFile(Path("f.txt")));
    }
}

TEST_F(FilesContract, ShortPathOfAnExistingAndOfAMissingPath) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.CreateDirectory(Path("Long Folder Name")));
    ASSERT_EQ(kErrorSuccess,
              fs.WriteFile(Path("Long Folder Name\\long file name.html"), "x", false));
    std::string shortPath;
    ASSERT_EQ(kErrorSuccess,
              fs.GetShortPathName(Path("Long Folder Name\\long file name.html"), &shortPath));
    // Every part fits 8.3, and the short path names the same file.
    std::string rest = shortPath.substr(3);
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find('\\', start), rest.size());
        const std::string part = rest.substr(start, end - start);
        const std::size_t dot = part.find('.');
        EXPECT_EQ(std::string::npos, part.find(' ')) << shortPath;
        EXPECT_LE(dot == std::string::npos ? part.size() : dot, 8u) << shortPath;
        if (dot != std::string::npos) {
            EXPECT_LE(part.size() - dot - 1, 3u) << shortPath;
        }
        start = end + 1;
    }
    std::string bytes;
    EXPECT_EQ(kErrorSuccess, fs.ReadFile(shortPath, &bytes)) << shortPath;
    EXPECT_EQ("x", bytes);

    EXPECT_EQ(kErrorFileNotFound, fs.GetShortPathName(Path("missing.txt"), &shortPath));
    EXPECT_TRUE(shortPath.empty());
    EXPECT_NE(kErrorSuccess, fs.GetShortPathName(Path("none\\missing.txt"), &shortPath));
}

TEST_F(FilesContract, FileHeldOpenByAnotherProgram) {
    FileSystem& fs = Os().files;
    ASSERT_EQ(kErrorSuccess, fs.WriteFile(Path("open.doc"), "doc", false));
    env->HoldOpen(Path("open.doc"));
    std::string bytes;
    EXPECT_EQ(kErrorSharingViolation, fs.OpenForRead(Path("open.doc")));
    EXPECT_EQ(kErrorSharingViolation, fs.ReadFile(Path("open.doc"), &bytes));
    EXPECT_EQ(kErrorSharingViolation, fs.CopyFile(Path("open.doc"), Path("copy.doc"), false));
    EXPECT_EQ(kErrorSharingViolation, fs.DeleteFile(Path("open.doc")));
    EXPECT_EQ(kErrorSharingViolation, fs.FlushFile(Path("open.doc")));
    // Its facts can still be read, and a search still finds it.
    std::vector<FindData> found;
    std::uint64_t size = 0;
    FileTime time;
    EXPECT_EQ(kErrorSuccess, Find(fs, Path("open.doc"), FindFilter::Files, &found));
    EXPECT_EQ(kErrorSuccess, fs.GetFileSize(Path("open.doc"), &size));
    EXPECT_EQ(3u, size);
    EXPECT_EQ(kErrorSuccess, fs.GetLastWriteTime(Path("open.doc"), &time));
    EXPECT_EQ(kErrorSuccess, fs.SetLastWriteTime(Path("open.doc"), kOldTime));
    env->Release(Path("open.doc"));
    EXPECT_EQ(kErrorSuccess, fs.OpenForRead(Path("open.doc")));
}

}  // namespace
}  // namespace contract
