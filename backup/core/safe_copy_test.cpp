/*
 * Tests for CopyIntoPlace, run against a fake file system and a fake clock, checking that every
 * call ends in one of two ways: the target is whole with the new content, or it is exactly as it
 * was (or still absent). No temporary file may remain either way. Each case builds fresh fakes
 * with drives C and E, a source dated kNew and possibly an old target dated kOld. A fault is set
 * up before the single call, and the test then inspects content, attributes, flush counts and the
 * Versions tree.
 */
#include "backup/core/safe_copy.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "backup/core/versions.h"
#include "tests/fakes/fake_filesystem.h"
#include "tests/fakes/fake_clock.h"

namespace tolvane {
namespace {

using platform::kAttrArchive;
using platform::kAttrReadOnly;

// kOld dates the old target and so names its version. kNew is the source's time, which the
// finished copy must carry.
const platform::FileTime kOld = fakes::ToFileTime({2024, 1, 15, 8, 0, 0});
const platform::FileTime kNew = fakes::ToFileTime({2024, 1, 16, 8, 0, 0});
constexpr char kSource[] = "C:\\Docs\\a.txt";
constexpr char kTarget[] = "E:\\Copies\\a.txt";
constexpr char kTemp[] = "E:\\Copies\\a.txt.tolvane-tmp";
// The versions of kTarget, with E: as the program folder.
constexpr char kVersionsOfTarget[] = "E:\\Versions\\Copies";
// The target's base name with kOld's date-time put before the extension, as the versions tree
// names it.
constexpr char kVersionOfOld[] = "E:\\Versions\\Copies\\a (2024-01-15 08.00.00).txt";

// A copy that runs out of memory half-way, as a copy by hand can.
class OutOfMemoryFiles : public fakes::FakeFileSystem {
public:
    // The bad_alloc is caught by CopyIntoPlace's copy lambda and turned into
    // kErrorNotEnoughMemory. No cancel flag is set, so the plain CopyFile is the one called.
    long CopyFile(const std::string&, const std::string&, bool) override { throw std::bad_alloc(); }
};

// The target and its temporary file share this folder, so any leftover temporary name shows up in
// this list.
std::vector<std::string> Names(fakes::FakeFileSystem& files) { return files.List("E:\\Copies"); }

// Every way a copy into place ends: whole under the target's name, or the target exactly
// as it was (or still not there), and never a temporary file left over. Keeping versions,
// the same, with the old target's content kept as a version exactly when it was replaced.
TEST(CopyIntoPlaceTest, TheTargetIsWholeOrAsItWasAndNoTemporaryFileStays) {
    enum class Old { None, Plain, ReadOnly };
    // Partway fails the copy onto the temporary file, and MoveRefused fails the move onto the
    // target. The two Leftover faults put a read-only file under the temporary name first.
    enum class Fault { None, Partway, MoveRefused, LeftoverOfOurs, LeftoverOfSomebody };
    const struct Case {
        const char* what;
        Old old;
        Fault fault;
        long status;
    } cases[] = {
        {"a new copy", Old::None, Fault::None, 0},
        {"a copy over an old one", Old::Plain, Fault::None, 0},
        {"a copy over a read-only one", Old::ReadOnly, Fault::None, 0},
        {"a new copy that fails half-way", Old::None, Fault::Partway, platform::kErrorDiskFull},
        {"a replacing copy that fails half-way", Old::ReadOnly, Fault::Partway,
         platform::kErrorDiskFull},
        {"a new copy whose move is refused", Old::None, Fault::MoveRefused,
         platform::kErrorAccessDenied},
        {"a read-only copy whose replacement is refused", Old::ReadOnly, Fault::MoveRefused,
         platform::kErrorAccessDenied},
        {"a leftover of ours in the way", Old::Plain, Fault::LeftoverOfOurs, 0},
        {"somebody's file of that name in the way", Old::Plain, Fault::LeftoverOfSomebody, 0},
    };
    // Every case runs twice, once with a Versions object and once without, since the replace path
    // differs between the two.
    for (const bool keeping : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (keeping ? ", keeping versions" : ""));
        fakes::FakeClock clock;
        fakes::FakeFileSystem files;
        Versions versions(files, clock, "E:");
        files.AddDrive('C');
        files.AddDrive('E');
        files.AddFile(kSource, "new content", kNew);
        files.AddFolder("E:\\Copies");
        if (c.old != Old::None)
            files.AddFile(kTarget, "old", kOld,
                          kAttrArchive | (c.old == Old::ReadOnly ? std::uint32_t{kAttrReadOnly} : 0u));
        const bool leftover =
            c.fault == Fault::LeftoverOfOurs || c.fault == Fault::LeftoverOfSomebody;
        // Being read-only, a leftover can only be deleted after RemoveLeftover clears its
        // attributes. Under Leftover::Keep the copy moves on to the name ending in "2".
        if (leftover) files.AddFile(kTemp, "half", kOld, kAttrArchive | kAttrReadOnly);
        if (c.fault == Fault::Partway) files.FailCopiesPartway("E:\\Copies", platform::kErrorDiskFull);
        // The copy onto the temporary file is the first write; the move the second.
        if (c.fault == Fault::MoveRefused) files.FailWrites(kTarget, platform::kErrorAccessDenied);

        CopyOptions options;
        // Only a leftover the caller calls its own may be deleted; somebody's file forces the
        // numbered name instead.
        options.leftover = c.fault == Fault::LeftoverOfOurs ? Leftover::Remove : Leftover::Keep;
        if (keeping) options.versions = &versions;
        EXPECT_EQ(CopyIntoPlace(files, kSource, kTarget, c.old != Old::None, options), c.status);

        if (c.status == 0) {
            EXPECT_EQ(files.Content(kTarget), "new content");
            EXPECT_EQ(files.LastWrite(kTarget), kNew);
            // The default CopyAttributes::ArchiveOnly leaves the archive attribute alone, even
            // over a read-only target.
            EXPECT_EQ(files.Attributes(kTarget), kAttrArchive);
            // On the disk before it took the copy's name.
            EXPECT_EQ(files.FlushCount(kTemp) + files.FlushCount(std::string(kTemp) + "2"), 1);
        } else if (c.old == Old::None) {
            EXPECT_FALSE(files.Exists(kTarget)) << "no start of a file under the copy's name";
        } else {
            EXPECT_EQ(files.Content(kTarget), "old");
            EXPECT_EQ(files.Attributes(kTarget),
                      kAttrArchive | (c.old == Old::ReadOnly ? std::uint32_t{kAttrReadOnly} : 0u));
        }
        std::vector<std::string> expected = {"a.txt"};
        // A failed copy with no old target leaves the folder empty.
        if (c.status != 0 && c.old == Old::None) expected.clear();
        // Somebody's file stays; a leftover of ours is gone.
        if (c.fault == Fault::LeftoverOfSomebody) expected.push_back("a.txt.tolvane-tmp");
        EXPECT_EQ(Names(files), expected);
        if (c.fault == Fault::LeftoverOfSomebody) {
            EXPECT_EQ(files.Content(kTemp), "half");
        }
        if (keeping && c.status == 0 && c.old != Old::None) {
            // Renamed as it was: its content, time and attributes, marked kept now.
            EXPECT_EQ(files.List(kVersionsOfTarget),
                      std::vector<std::string>{"a (2024-01-15 08.00.00).txt"});
            EXPECT_EQ(files.Content(kVersionOfOld), "old");
            EXPECT_EQ(files.LastWrite(kVersionOfOld), kOld);
            EXPECT_EQ(files.Attributes(kVersionOfOld),
                      kAttrArchive | (c.old == Old::ReadOnly ? std::uint32_t{kAttrReadOnly} : 0u));
            // MarkKept runs right after the target is moved among the versions, so the kept time
            // is the fake clock's current time.
            ASSERT_EQ(versions.Of(kTarget).size(), 1u);
            EXPECT_EQ(versions.Of(kTarget)[0].kept, clock.NowAsFileTime());
        } else {
            EXPECT_TRUE(files.List(kVersionsOfTarget).empty()) << "no version without a loss";
        }
    }
}

// A copy whose version cannot be made is not replaced: the version is the only place its
// content would have stayed.
TEST(CopyIntoPlaceTest, ATargetWhoseVersionCannotBeMadeStaysAsItWas) {
    const struct Case {
        const char* what;
        std::function<void(fakes::FakeFileSystem&)> obstacle;
    } cases[] = {
        {"a file where the Versions folder goes",
         [](fakes::FakeFileSystem& files) { files.AddFile("E:\\Versions", "in the way"); }},
        {"the versions' folder refused",
         [](fakes::FakeFileSystem& files) {
             // Writes under the Versions folder are refused, so no place for the version can be
             // made.
             files.FailWrites("E:\\Versions", platform::kErrorAccessDenied, -1);
         }},
        {"the copy held open",
         [](fakes::FakeFileSystem& files) { files.Lock(kTarget); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes::FakeClock clock;
        fakes::FakeFileSystem files;
        files.AddDrive('C');
        files.AddDrive('E');
        files.AddFile(kSource, "new content", kNew);
        files.AddFile(kTarget, "old", kOld, kAttrArchive | kAttrReadOnly);
        // The obstacle is put in place before Versions is built, in case the constructor looks at
        // the folder.
        c.obstacle(files);
        Versions versions(files, clock, "E:");
        CopyOptions options;
        options.versions = &versions;
        // Each obstacle fails a different step, so the test only requires that the call does not
        // succeed.
        EXPECT_NE(CopyIntoPlace(files, kSource, kTarget, true, options), platform::kErrorSuccess);
        // The target is unlocked so its content and attributes can be read back.
        files.Unlock(kTarget);
        EXPECT_EQ(files.Content(kTarget), "old");
        EXPECT_EQ(files.Attributes(kTarget), kAttrArchive | kAttrReadOnly);
        // The temporary copy was discarded once the version step failed.
        EXPECT_EQ(Names(files), std::vector<std::string>{"a.txt"});
        EXPECT_TRUE(versions.All().empty());
    }
}

TEST(CopyIntoPlaceTest, RunningOutOfMemoryIsTheFilesFailure) {
    OutOfMemoryFiles files;
    files.AddDrive('C');
    files.AddDrive('E');
    files.AddFile(kSource, "new content", kNew);
    files.AddFile(kTarget, "old", kOld);
    // A replacing copy without versions: the failure comes before any move, so the old target is
    // untouched.
    EXPECT_EQ(CopyIntoPlace(files, kSource, kTarget, true), platform::kErrorNotEnoughMemory);
    EXPECT_EQ(files.Content(kTarget), "old");
    EXPECT_EQ(Names(files), std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace tolvane
