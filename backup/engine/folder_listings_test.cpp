#include "backup/engine/folder_listings.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_filesystem.h"

namespace tolvane {
namespace {

using platform::FileTime;

// A folder's listing answers for its plain files, in any case of their names, and for a
// plain name it does not show; a folder that is not there answers for its files. Anything
// else (a folder, a short name, a name of other letters, a name ending in a dot) is asked
// about itself, and so is every file of a folder not worth a listing.
TEST(FolderListings, OneListingAnswersForItsFolderAndTheRestAreAskedThemselves) {
    fakes::FakeFileSystem fs;
    fs.AddDrive('C');
    const FileTime monday{133500000000000000ull};
    fs.AddFile("C:\\D\\a.txt", "aaa", monday);
    fs.AddFile("C:\\D\\B.TXT", "bb", monday, platform::kAttrReadOnly | platform::kAttrArchive);
    fs.AddFile("C:\\D\\Long name.text", "long", monday);  // short name LONGNA~1.TEX
    fs.AddFolder("C:\\D\\sub");
    fs.AddFile("C:\\E\\e.txt", "e", monday);
    fs.AddFile("C:\\F~1\\f.txt", "f", monday);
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
        {"C:\\D\\missing.txt", true, platform::kErrorFileNotFound, 0, 0},
        {"C:\\D\\LONGNA~1.TEX", true, platform::kErrorSuccess, 4, 1},
        {"C:\\D\\a.txt.", true, platform::kErrorSuccess, 3, 1},  // the query drops the dot
        {"C:\\D\\\xe9t\xe9.txt", true, platform::kErrorFileNotFound, 0, 1},
        {"C:\\D\\sub", true, platform::kErrorSuccess, 0, 1},
        {"C:\\E\\e.txt", false, platform::kErrorSuccess, 1, 1},  // not worth a listing
        {"C:\\E\\gone.txt", false, platform::kErrorFileNotFound, 0, 1},
        {"C:\\F~1\\g.txt", true, platform::kErrorFileNotFound, 0, 1},  // a short folder
        {"C:\\Gone\\x.txt", true, platform::kErrorPathNotFound, 0, 0},
        {"C:\\Gone\\y.txt", true, platform::kErrorPathNotFound, 0, 0},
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
}

// What a listing showed stands while the pass goes on, but for what the pass itself
// makes: a folder it made is known empty, and a file it writes is asked about from then
// on. Once cleared, everything is asked afresh.
TEST(FolderListings, WhatThePassMakesIsAskedAboutAndTheRestStandsUntilCleared) {
    fakes::FakeFileSystem fs;
    fs.AddDrive('C');
    const FileTime monday{133500000000000000ull};
    fs.AddFile("C:\\D\\a.txt", "aaa", monday);
    FolderListings listings(fs);
    platform::FileInfo info;
    auto ask = [&](const char* path, bool listFolder) {
        return listings.GetFileInfo(path, &info, listFolder);
    };
    ASSERT_EQ(platform::kErrorSuccess, ask("C:\\D\\a.txt", true));
    ASSERT_EQ(platform::kErrorPathNotFound, ask("C:\\New\\x.txt", true));

    // Changed behind the listing's back: the listing's answers stand.
    fs.AddFile("C:\\D\\a.txt", "changed", FileTime{monday.ticks + 1});
    fs.AddFile("C:\\D\\b.txt", "b", monday);
    EXPECT_EQ(platform::kErrorSuccess, ask("C:\\D\\a.txt", false));
    EXPECT_EQ(3u, info.size);
    EXPECT_EQ(platform::kErrorFileNotFound, ask("C:\\D\\b.txt", false));

    // Written by the pass: asked about itself.
    listings.Writing("C:\\D\\a.txt");
    listings.Writing("C:\\D\\b.txt");
    EXPECT_EQ(platform::kErrorSuccess, ask("C:\\D\\a.txt", false));
    EXPECT_EQ(7u, info.size);
    EXPECT_EQ(platform::kErrorSuccess, ask("C:\\D\\b.txt", false));

    // Made by the pass: empty but for what the pass writes into it.
    fs.AddFolder("C:\\New");
    listings.FolderMade("C:\\NEW");
    int before = fs.InfoQueries();
    EXPECT_EQ(platform::kErrorFileNotFound, ask("C:\\New\\x.txt", true));
    EXPECT_EQ(0, fs.InfoQueries() - before);
    fs.AddFile("C:\\New\\x.txt", "x", monday);
    listings.Writing("C:\\New\\x.txt");
    EXPECT_EQ(platform::kErrorSuccess, ask("C:\\New\\x.txt", true));

    listings.Clear();
    fs.AddFile("C:\\New\\y.txt", "y", monday);
    before = fs.InfoQueries();
    EXPECT_EQ(platform::kErrorSuccess, ask("C:\\New\\y.txt", true));
    EXPECT_EQ(0, fs.InfoQueries() - before);  // listed afresh
    EXPECT_EQ(platform::kErrorSuccess, ask("C:\\D\\b.txt", false));
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// A folder the pass made holds nothing but what the pass writes: every name in it is not
// there without a query, short-looking and accented ones too, until the pass writes it.
TEST(FolderListings, AFolderThePassMadeAnswersForEveryNameUntilItIsWritten) {
    fakes::FakeFileSystem fs;
    fs.AddDrive('C');
    fs.AddFolder("C:\\Copies\\New");
    FolderListings listings(fs);
    listings.FolderMade("C:\\Copies\\New", true);
    const int before = fs.InfoQueries();
    platform::FileInfo info;
    for (const char* name : {"a.txt", "R\xe9sum\xe9.docx", "LONGNA~1.TEX", "Kids' (2).jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::kErrorFileNotFound,
                  listings.GetFileInfo(std::string("C:\\Copies\\New\\") + name, &info, false));
    }
    EXPECT_EQ(fs.InfoQueries(), before);

    fs.AddFile("C:\\Copies\\New\\a.txt", "a");
    listings.Writing("C:\\Copies\\New\\a.txt");
    EXPECT_EQ(platform::kErrorSuccess, listings.GetFileInfo("C:\\Copies\\New\\a.txt", &info, false));
    EXPECT_EQ(fs.InfoQueries(), before + 1);
    // Found there rather than made: only what a listing shows is known.
    FolderListings found(fs);
    found.FolderMade("C:\\Copies\\New", false);
    EXPECT_EQ(platform::kErrorSuccess, found.GetFileInfo("C:\\Copies\\New\\a.txt", &info, false));
}

}  // namespace
}  // namespace tolvane
