// The folders of the copies: made down from the program folder, or why not in plain
// words; a folder found there is asked about once a run.
#include "backup/engine/mirror_folders.h"

#include <gtest/gtest.h>

#include <functional>

#include "backup/core/file_errors.h"
#include "tests/fakes/fake_filesystem.h"

namespace tolvane {
namespace {

const std::string kProgram = "C:\\Tolvane";

TEST(MirrorFoldersTest, AFolderIsMadeOrWhatIsInTheWayIsToldInPlainWords) {
    struct Case {
        const char* name;
        std::function<void(fakes::FakeFileSystem&)> before;
        std::string folder;
        std::string problem;
    } cases[] = {
        {"there already", [](auto& fs) { fs.AddFolder("C:\\Tolvane\\C\\Docs"); },
         "C:\\Tolvane\\C\\Docs", ""},
        {"every folder above it missing", [](auto&) {}, "C:\\Tolvane\\C\\A\\B\\C", ""},
        {"a file in the place of a folder above it",
         [](auto& fs) { fs.AddFile("C:\\Tolvane\\C\\A", "x"); }, "C:\\Tolvane\\C\\A\\B",
         "Its backup folder cannot be made: the file C:\\Tolvane\\C\\A is in its place"},
        {"a file in its own place", [](auto& fs) { fs.AddFile("C:\\Tolvane\\C\\A", "x"); },
         "C:\\Tolvane\\C\\A",
         "Its backup folder cannot be made: the file C:\\Tolvane\\C\\A is in its place"},
        {"the drive refuses",
         [](auto& fs) { fs.FailWrites("C:\\Tolvane\\C", platform::kErrorAccessDenied, -1); },
         "C:\\Tolvane\\C\\A",
         "Its backup folder C:\\Tolvane\\C cannot be made: " +
             ReasonText(platform::kErrorAccessDenied)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeFileSystem fs;
        fs.AddDrive('C');
        fs.AddFolder(kProgram);
        c.before(fs);
        MirrorFolders folders(fs, kProgram);
        EXPECT_EQ(folders.Ensure(c.folder, nullptr), c.problem);
        EXPECT_EQ(fs.IsFolder(c.folder), c.problem.empty());
    }
}

TEST(MirrorFoldersTest, AFolderFoundThereIsAskedAboutOnceUntilForgotten) {
    fakes::FakeFileSystem fs;
    fs.AddDrive('C');
    fs.AddFolder(kProgram);
    MirrorFolders folders(fs, kProgram);
    const std::string docs = "C:\\Tolvane\\C\\Docs";
    ASSERT_EQ(folders.Ensure(docs, nullptr), "");
    ASSERT_EQ(fs.RemoveDirectory(docs), platform::kErrorSuccess);
    // Known in any case: not asked, so not made again.
    EXPECT_EQ(folders.Ensure("c:\\tolvane\\c\\DOCS", nullptr), "");
    EXPECT_FALSE(fs.IsFolder(docs));
    folders.Forget(docs);
    EXPECT_EQ(folders.Ensure(docs, nullptr), "");
    EXPECT_TRUE(fs.IsFolder(docs));

    // A copy found in a folder tells it is there; Clear forgets every folder.
    const std::string other = "C:\\Tolvane\\D\\Other";
    folders.Known(other);
    EXPECT_EQ(folders.Ensure(other, nullptr), "");
    EXPECT_FALSE(fs.IsFolder(other));
    folders.Clear();
    EXPECT_EQ(folders.Ensure(other, nullptr), "");
    EXPECT_TRUE(fs.IsFolder(other));
}

}  // namespace
}  // namespace tolvane
