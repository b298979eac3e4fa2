#include "backup/engine/folder_listings.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_filesystem.h"

namespace tolvane {
namespace {

using platform::FileTime;

// A folder's listing answers for its plain files, in any case of their names; anything
// it does not show as a plain file is asked about itself, so every "not there" and every
// error is the file's own answer.
TEST(FolderListings, OneListingAnswersForItsPlainFilesAndTheRestAreAskedThemselves) {
    fakes::FakeFileSystem fs;
    fs.AddDrive('C');
    const FileTime monday{133500000000000000ull};
    fs.AddFile("C:\\D\\a.txt", "aaa", monday);
    fs.AddFile("C:\\D\\B.TXT", "bb", monday, platform::kAttrReadOnly | platform::kAttrArchive);
    fs.AddFolder("C:\\D\\sub");
    fs.AddFile("C:\\E\\e.txt", "e", monday);
    FolderListings listings(fs);

    const struct Case {
        const char* path;
        bool listFolder;
        long status;
        std::uint64_t size;
        int ownQueries;  // how many times the file itself was asked
    } cases[] = {
        {"C:\\D\\a.txt", true, platform::kErrorSuccess, 3, 0},
        {"C:\\d\\b.txt", true, platform::kErrorSuccess, 2, 0},
        {"C:\\D\\missing.txt", true, platform::kErrorFileNotFound, 0, 1},
        {"C:\\D\\sub", true, platform::kErrorSuccess, 0, 1},
        {"C:\\E\\e.txt", false, platform::kErrorSuccess, 1, 1},  // not worth a listing
        {"C:\\Gone\\x.txt", true, platform::kErrorPathNotFound, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int before = fs.InfoQueries();
        platform::FileInfo info;
        EXPECT_EQ(c.status, listings.GetFileInfo(c.path, &info, c.listFolder));
        EXPECT_EQ(c.ownQueries, fs.InfoQueries() - before);
        if (c.status == platform::kErrorSuccess && !info.IsFolder()) {
            EXPECT_EQ(c.size, info.size);
            EXPECT_EQ(monday, info.lastWrite);
        }
    }
    platform::FileInfo b;
    ASSERT_EQ(platform::kErrorSuccess, listings.GetFileInfo("C:\\D\\B.TXT", &b, true));
    EXPECT_EQ(platform::kAttrReadOnly | platform::kAttrArchive, b.attributes);

    // What a listing showed stands until it is cleared, then the folder is asked again.
    fs.AddFile("C:\\D\\a.txt", "changed", FileTime{monday.ticks + 1});
    platform::FileInfo a;
    ASSERT_EQ(platform::kErrorSuccess, listings.GetFileInfo("C:\\D\\a.txt", &a, false));
    EXPECT_EQ(3u, a.size);
    listings.Clear();
    ASSERT_EQ(platform::kErrorSuccess, listings.GetFileInfo("C:\\D\\a.txt", &a, true));
    EXPECT_EQ(7u, a.size);
}

}  // namespace
}  // namespace tolvane
