// Files and folders: statuses, copies that keep date-time and attributes, searches with
// their "." entries and the hidden/system filter, short paths, make-sure-path, and a
// file another program holds open.
#include <algorithm>
#include <set>
#include <string>

#include "tests/contract/contract_env.h"

namespace contract {
namespace {

using namespace platform;

constexpr long kErrorDirectory = 267;  // ERROR_DIRECTORY: not a folder
constexpr std::uint32_t kAttrMask = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory;

// 2001-02-03 04:05:06 UTC, an even number of seconds so FAT would keep it too.
constexpr FileTime kOldTime{126254511060000000ull};

std::set<std::string> Names(const std::vector<FindData>& found) {
    std::set<std::string> names;
    for (const auto& f : found) names.insert(f.name);
    return names;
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
    EXPECT_EQ(kErrorDirectory, fs.RemoveDirectory(Path("list.txt")));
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
