// The walk down a folder tree: its order, what it goes into and what it does not, and
// what ends it.
#include "winservices/folder_walk.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fakes/fake_os.h"
#include "tests/fakes/scripted_ui.h"

namespace winservices {
namespace {

class FolderWalkTest : public ::testing::Test {
protected:
    // Walks `root`, and answers each folder met as "folder" (with ": status" when its
    // listing failed, and its files after a space).
    std::vector<std::string> Walk(const std::string& root,
                                  std::function<WalkOn(const WalkedFolder&)> then = nullptr,
                                  bool* ended = nullptr) {
        std::vector<std::string> met;
        // A walk that goes round a link never ends: it is cut off, and fails.
        int events = 0;
        ui.onDoEvents = [&] {
            if (++events > 1000) throw std::runtime_error("the walk does not end");
            if (onEvents) onEvents();
        };
        const bool whole = WalkFolderTree(
            os.files, os.locale, ui, root, [&] { return stop; },
            [&](const WalkedFolder& at) {
                std::string text = at.folder;
                if (at.status != platform::kErrorSuccess) text += ": " + std::to_string(at.status);
                for (const auto& entry : at.entries)
                    if (!(entry.attributes & platform::kAttrDirectory)) text += " " + entry.name;
                for (const auto& lost : at.unreachable) text += " unreachable " + lost + ",";
                if (at.root) text += " (root)";
                met.push_back(text);
                return then ? then(at) : WalkOn::Below;
            });
        if (ended) *ended = !whole;
        return met;
    }

    fakes::FakeOs os;
    fakes::ScriptedUi ui;
    bool stop = false;
    std::function<void()> onEvents;
};

// Depth first, a folder before its sub folders, siblings by name; hidden and system
// folders, and links of either kind, are not gone into; a name no path reaches is
// named; an empty folder and one whose listing is refused are met all the same.
TEST_F(FolderWalkTest, EachFolderIsMetOnceParentFirstAndLinksAreNotFollowed) {
    for (const char* file : {"C:\\Top\\t.txt", "C:\\Top\\b\\b.txt", "C:\\Top\\B\\Deep\\d.txt",
                             "C:\\Top\\a\\a.txt", "C:\\Top\\a\\.hidden.txt", "C:\\Top\\Hid\\h.txt",
                             "C:\\Top\\Sys\\s.txt", "C:\\Top\\Shut\\x.txt", "C:\\Else\\e.txt"})
        os.files.AddFile(file, "x");
    os.files.SetAttributes("C:\\Top\\a\\.hidden.txt", platform::kAttrHidden);
    os.files.SetAttributes("C:\\Top\\Hid", platform::kAttrDirectory | platform::kAttrHidden);
    os.files.SetAttributes("C:\\Top\\Sys", platform::kAttrDirectory | platform::kAttrSystem);
    os.files.AddFolder("C:\\Top\\Empty");
    os.files.DenyListing("C:\\Top\\Shut");
    os.files.AddFolderNamedOutsideCodePage("C:\\Top", "??");
    // A link marked as one, to a folder outside the tree; an unmarked one (a bind mount)
    // back up to the root; and a marked one back up.
    os.files.AddFolderLink("C:\\Top\\a\\Out", "C:\\Else");
    os.files.AddFolderLink("C:\\Top\\B\\Deep\\Up", "C:\\Top", false);
    os.files.AddFolderLink("C:\\Top\\Alias", "C:\\Top\\a");

    EXPECT_EQ(
        Walk("C:\\Top\\"),
        (std::vector<std::string>{"C:\\Top t.txt unreachable C:\\Top\\??, (root)",
                                  "C:\\Top\\a .hidden.txt a.txt", "C:\\Top\\b b.txt",
                                  "C:\\Top\\b\\Deep d.txt", "C:\\Top\\Empty", "C:\\Top\\Shut: 5"}));
}

TEST_F(FolderWalkTest, AGoneRootIsMetWithWhy) {
    EXPECT_EQ(Walk("C:\\Gone"), (std::vector<std::string>{"C:\\Gone: 3 (root)"}));
    EXPECT_EQ(Walk("C:\\Gone\\Deeper"), (std::vector<std::string>{"C:\\Gone\\Deeper: 3 (root)"}));
}

// Exit asked while events run between folders, or the visit's own answer: the walk ends
// there and says so; a folder passed over keeps the walk out of what is beneath it.
TEST_F(FolderWalkTest, StopAndTheVisitsAnswerEndOrNarrowIt) {
    for (const char* sub : {"A\\A1", "B\\B1", "C\\C1"})
        os.files.AddFile(std::string("C:\\Top\\") + sub + "\\f.txt", "f");
    bool ended = false;

    // Exit is clicked while B1 is handled; the walk sees it before the next folder.
    bool exitClicked = false;
    onEvents = [&] { stop = exitClicked; };
    auto markSeen = [&](const WalkedFolder& at) {
        if (at.folder == "C:\\Top\\B\\B1") exitClicked = true;
        return WalkOn::Below;
    };
    EXPECT_EQ(Walk("C:\\Top", markSeen, &ended),
              (std::vector<std::string>{"C:\\Top (root)", "C:\\Top\\A", "C:\\Top\\A\\A1 f.txt",
                                        "C:\\Top\\B", "C:\\Top\\B\\B1 f.txt"}));
    EXPECT_TRUE(ended);
    onEvents = nullptr;
    stop = false;

    auto endAtB = [](const WalkedFolder& at) {
        return at.folder == "C:\\Top\\B" ? WalkOn::End : WalkOn::Below;
    };
    EXPECT_EQ(Walk("C:\\Top", endAtB, &ended),
              (std::vector<std::string>{"C:\\Top (root)", "C:\\Top\\A", "C:\\Top\\A\\A1 f.txt",
                                        "C:\\Top\\B"}));
    EXPECT_TRUE(ended);

    auto notBelowB = [](const WalkedFolder& at) {
        return at.folder == "C:\\Top\\B" ? WalkOn::NotBelow : WalkOn::Below;
    };
    EXPECT_EQ(Walk("C:\\Top", notBelowB, &ended),
              (std::vector<std::string>{"C:\\Top (root)", "C:\\Top\\A", "C:\\Top\\A\\A1 f.txt",
                                        "C:\\Top\\B", "C:\\Top\\C", "C:\\Top\\C\\C1 f.txt"}));
    EXPECT_FALSE(ended);
}

}  // namespace
}  // namespace winservices
