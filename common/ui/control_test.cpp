/*
 * Tests the control objects against the headless toolkit, which runs over a fake operating system
 * whose file system each test fills in. TestForm carries one form's controls as members. The
 * ToolkitCore fixture builds the fake system, a toolkit over its platform and one form. Each test
 * sets properties or imitates user actions, then checks the events raised, the rows kept and the
 * per-property update counts the toolkit records. Updates are only counted once a form is loaded,
 * so tests that count call Load first and, where earlier updates would interfere,
 * ResetUpdateCounts.
 */
#include "ui/control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fakes/fake_os.h"
#include "ui/form.h"
#include "ui/headless/headless_toolkit.h"

namespace {

using ui::headless::HeadlessToolkit;

// Members are built in declaration order, so both frames exist before the option buttons that name
// them as container. The three Option1 buttons share one name and differ only by index. Option2
// sits alone in Frame2, so it forms a group of its own.
struct TestForm : ui::Form {
    explicit TestForm(ui::Toolkit& toolkit) : ui::Form(toolkit, "TestForm") {}
    ui::Frame Frame1{*this, "Frame1"};
    ui::Frame Frame2{*this, "Frame2"};
    ui::OptionButton Option1_0{*this, "Option1", 0, &Frame1};
    ui::OptionButton Option1_1{*this, "Option1", 1, &Frame1};
    ui::OptionButton Option1_2{*this, "Option1", 2, &Frame1};
    ui::OptionButton Option2{*this, "Option2", -1, &Frame2};
    ui::CheckBox Check1{*this, "Check1"};
    ui::TextBox Text1{*this, "Text1"};
    ui::CheckList List1{*this, "List1"};
    ui::FileList File1{*this, "File1"};
    ui::DirList Dir1{*this, "Dir1"};
    ui::DriveList Drive1{*this, "Drive1"};
    ui::Timer Timer1{*this, "Timer1"};
};

// The order of these members is required: the toolkit is built from os.platform() and the form
// from the toolkit, and members are built in the order they are declared.
class ToolkitCore : public ::testing::Test {
protected:
    fakes::FakeOs os;
    HeadlessToolkit toolkit{os.platform()};
    TestForm form{toolkit};
};

// Copies the row texts in row order, so a whole list can be compared in one expectation.
std::vector<std::string> Rows(const ui::CheckList& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
    return rows;
}

// The same name and index always give the same id. Index -1 and index 0 of one name give different
// ids. Every id lies in 1000..59999.
TEST(ToolkitCoreIds, StableInRangeAndDistinctPerIndex) {
    EXPECT_EQ(ui::ControlId("Command1", 2), ui::ControlId("Command1", 2));
    const std::set<int> ids = {ui::ControlId("Command1"), ui::ControlId("Command1", 0),
                               ui::ControlId("Command1", 1), ui::ControlId("Command2")};
    EXPECT_EQ(ids.size(), 4u);
    for (int id : ids) {
        EXPECT_GE(id, 1000);
        EXPECT_LE(id, 59999);
    }
}

// The list holds 28 names plus 4 + 4 + 3 + 3 + 7 indexed or numbered ones, 49 in all. The set's
// size equals the list's size only if no two of them share an id.
TEST(ToolkitCoreIds, MainWindowNamesDoNotClash) {
    // Every control and menu entry of the backup program's main window.
    std::vector<std::pair<std::string, int>> names = {
        {"Label7", -1},        {"Frame1", -1},    {"Text1", -1},    {"Label1", -1},
        {"Text3", -1},         {"Combo1", -1},    {"Text2", -1},    {"Label3", -1},
        {"Command2", -1},      {"Command6", -1},  {"Command5", -1}, {"Command3", -1},
        {"Label4", -1},        {"List1", -1},     {"Label2", -1},   {"Command7", -1},
        {"Label5", -1},        {"Label6", -1},    {"List2", -1},    {"File1", -1},
        {"CommonDialog1", -1}, {"Timer1", -1},    {"MnuPopUp", -1}, {"mnuAbout", -1},
        {"mnureport", -1},     {"mnuupdate", -1}, {"mnuShow", -1},  {"mnuClose", -1}};
    for (int i = 0; i < 4; ++i) names.push_back({"Option1", i});
    for (int i = 0; i < 4; ++i) names.push_back({"Command9", i});
    for (int i = 0; i < 3; ++i) names.push_back({"Command1", i});
    for (int i = 0; i < 3; ++i) names.push_back({"Command4", i});
    for (int i = 1; i <= 7; ++i) names.push_back({"Check" + std::to_string(i), -1});
    std::set<int> ids;
    for (const auto& [name, index] : names) ids.insert(ui::ControlId(name, index));
    EXPECT_EQ(ids.size(), names.size());
}

// "Check1" is already a member with index -1, so a second control with that name and index throws.
// Index 0 gives a different id and is accepted.
TEST_F(ToolkitCore, TwoControlsWithOneIdRefuseTheForm) {
    EXPECT_THROW(ui::Label(form, "Check1"), std::logic_error);
    EXPECT_NO_THROW(ui::Label(form, "Check1", 0));
}

// Each add returns its row. For example, "c:\a.txt" equals "C:\A.txt" when case is ignored, so it
// goes after it, at row 1. "C:\A.TXT" then lands after both earlier a's, at 2. "c:\0.txt" sorts
// before all of them, at 0.
TEST_F(ToolkitCore, CheckListSortsByLocaleWithEqualTextsAfterExisting) {
    struct Add {
        std::string text;
        int row;
    };
    const std::vector<Add> adds = {
        {"c:\\b.txt", 0}, {"C:\\A.txt", 0},
        {"c:\\c.TXT", 2}, {"c:\\a.txt", 1},  // equal ignoring case: after "C:\A.txt"
        {"C:\\B.TXT", 3},                    // after "c:\b.txt"
        {"C:\\A.TXT", 2},                    // after both earlier "a"s
        {"c:\\0.txt", 0},
    };
    for (const auto& add : adds) EXPECT_EQ(form.List1.AddItem(add.text), add.row) << add.text;
    EXPECT_EQ(Rows(form.List1),
              (std::vector<std::string>{"c:\\0.txt", "C:\\A.txt", "c:\\a.txt", "C:\\A.TXT",
                                        "c:\\b.txt", "C:\\B.TXT", "c:\\c.TXT"}));
}

// Marks and the current row follow their text. "d" is checked and current at row 1, and adding "a"
// in front moves both to row 2. Removing row 0 moves the current row back to 1. Removing the
// current row itself leaves no current row (-1).
TEST_F(ToolkitCore, CheckListKeepsCurrentRowAndMarksWhenRowsMove) {
    form.List1.AddItem("b");
    form.List1.AddItem("d");
    form.List1.SetChecked(1, true);
    form.List1.SetListIndex(1);
    form.List1.AddItem("a");  // in front of the current row
    EXPECT_EQ(form.List1.ListIndex(), 2);
    EXPECT_EQ(form.List1.List(2), "d");
    EXPECT_TRUE(form.List1.Checked(2));
    form.List1.RemoveItem(0);
    EXPECT_EQ(form.List1.ListIndex(), 1);
    form.List1.RemoveItem(1);
    EXPECT_EQ(form.List1.ListIndex(), -1);
}

// The zero-padded %06d makes text order match number order, so row i holds file i. "c:\zzz.txt"
// sorts after every "c:\data..." row, at 100000, and "c:\aaa.txt" sorts before them, at 0. The
// whole batch must be added within one second on a loaded form.
TEST_F(ToolkitCore, CheckListHasNoRowLimit) {
    form.Load();
    char name[32];
    std::vector<std::string> texts;
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(name, sizeof name, "c:\\data\\file%06d.txt", i);
        texts.push_back(name);
    }
    const auto start = std::chrono::steady_clock::now();
    form.List1.AddItems(texts);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(form.List1.ListCount(), 100000);
    EXPECT_EQ(form.List1.List(32767), "c:\\data\\file032767.txt");
    EXPECT_EQ(form.List1.AddItem("c:\\zzz.txt"), 100000);
    EXPECT_EQ(form.List1.AddItem("c:\\aaa.txt"), 0);
    EXPECT_EQ(form.List1.ListCount(), 100002);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000);
}

// Adding rows at once must give exactly what adding them one by one gives: the same
// order (equal texts in the order they came, after equal rows already there) and the
// same current row, whatever order the texts come in.
TEST_F(ToolkitCore, CheckListAddsManyRowsAsOneByOneWould) {
    // Duplicates, empty texts, case variants and hyphenated variants are mixed on purpose. The
    // test assumes no fixed order for them and compares against the one-by-one result instead.
    const std::vector<std::string> mixed = {
        "c:\\b.txt", "C:\\A.txt", "co-op",     "c:\\c.TXT", "c:\\a.txt", "coop",     "C:\\B.TXT",
        "",          "C:\\A.TXT", "c:\\0.txt", "Co-op",     "",          "c:\\b.txt"};
    // A sorted run followed by texts that belong earlier, so a batch that only appends would fail
    // here.
    std::vector<std::string> sortedThenAppended = {"a", "b", "b", "c", "d", "B", "a", "e"};
    std::vector<std::string> reversed(mixed.rbegin(), mixed.rend());
    struct Case {
        const char* name;
        std::vector<std::string> before;  // rows already in the list
        int current;                      // the current row among them, or -1
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {"into an empty list", {}, -1, mixed},
        {"reversed", {}, -1, reversed},
        {"sorted, then appended", {}, -1, sortedThenAppended},
        {"among rows already there", {"C:\\b.TXT", "coop", "x"}, 1, mixed},
        {"current row at the end", {"a", "c"}, 1, {"b", "A", "c", "C", "d"}},
        {"nothing added", {"a", "b"}, 0, {}},
    };
    // Each case builds two fresh forms on the shared toolkit and gives both the same starting rows
    // and current row. One form gets the texts one by one while unloaded. The other is loaded and
    // gets them in one AddItems call.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestForm oneByOne{toolkit}, atOnce{toolkit};
        for (TestForm* f : {&oneByOne, &atOnce}) {
            for (const auto& text : c.before) f->List1.AddItem(text);
            // Checking row 0 lets the mark comparison below show whether marks moved with their
            // rows.
            if (!c.before.empty()) f->List1.SetChecked(0, true);
            if (c.current >= 0) f->List1.SetListIndex(c.current);
        }
        for (const auto& text : c.added) oneByOne.List1.AddItem(text);
        // Loading only atOnce, then resetting the counts, means only the batch's own view updates
        // are counted.
        atOnce.Load();
        toolkit.ResetUpdateCounts();
        atOnce.List1.AddItems(c.added);
        EXPECT_EQ(Rows(atOnce.List1), Rows(oneByOne.List1));
        EXPECT_EQ(atOnce.List1.ListIndex(), oneByOne.List1.ListIndex());
        if (c.current >= 0) {
            EXPECT_EQ(atOnce.List1.List(atOnce.List1.ListIndex()),
                      c.before[static_cast<size_t>(c.current)]);
        }
        for (int row = 0; row < atOnce.List1.ListCount(); ++row)
            EXPECT_EQ(atOnce.List1.Checked(row), oneByOne.List1.Checked(row)) << row;
        // A batch tells the view of Items exactly once; an empty batch tells it nothing.
        EXPECT_EQ(toolkit.UpdateCount(atOnce.List1, ui::Prop::Items), c.added.empty() ? 0 : 1);
    }
}

// The Items count stays at 0 after the inner EndUpdate and becomes 1 after the outer one. A mark
// set inside the batch records no ItemCheck update.
TEST_F(ToolkitCore, CheckListBatchTellsTheViewOnceAtTheEnd) {
    form.Load();
    form.List1.BeginUpdate();
    form.List1.BeginUpdate();  // nested: only the outer end counts
    for (const char* text : {"b", "a", "c"}) form.List1.AddItem(text);
    form.List1.SetChecked(0, true);
    form.List1.EndUpdate();
    EXPECT_EQ(toolkit.UpdateCount(form.List1, ui::Prop::Items), 0);
    form.List1.EndUpdate();
    EXPECT_EQ(toolkit.UpdateCount(form.List1, ui::Prop::Items), 1);
    EXPECT_EQ(toolkit.UpdateCount(form.List1, ui::Prop::ItemCheck), 0);

    // A single CheckList add outside a batch is recorded as an Items update, which raises the
    // count from 1 to 2.
    form.List1.AddItem("d");  // outside a batch: at once
    EXPECT_EQ(toolkit.UpdateCount(form.List1, ui::Prop::Items), 2);
}

// ItemCheck rows are traced as follows. Clearing the already clear row 1 raises nothing. Checking
// it gives 1, and checking it again raises nothing. Toggling row 0 gives 0, and toggling row 1
// clears it and gives 1. The result is {1, 0, 1}.
TEST_F(ToolkitCore, CheckListEventsOnlyOnChange) {
    std::vector<int> itemChecks;
    int clicks = 0;
    form.List1.ItemCheck = [&](int row) { itemChecks.push_back(row); };
    form.List1.Click = [&] { ++clicks; };
    form.List1.AddItem("a");
    form.List1.AddItem("b");
    form.List1.SetChecked(1, false);  // already clear
    form.List1.SetChecked(1, true);
    form.List1.SetChecked(1, true);
    form.List1.UserToggle(0);
    form.List1.UserToggle(1);
    EXPECT_EQ(itemChecks, (std::vector<int>{1, 0, 1}));
    EXPECT_TRUE(form.List1.Checked(0));
    EXPECT_FALSE(form.List1.Checked(1));

    form.List1.UserSelect(1);
    form.List1.SetListIndex(-1);  // no current row: no click
    EXPECT_EQ(clicks, 1);
}

// Setting the value it already has raises no Click. PerformClick toggles 1 to 0 and clicks,
// bringing the count to 2. Once disabled, PerformClick neither toggles nor clicks.
TEST_F(ToolkitCore, CheckBoxClicksOnlyWhenItsValueChanges) {
    int clicks = 0;
    form.Check1.Click = [&] { ++clicks; };
    form.Check1.SetValue(0);
    EXPECT_EQ(clicks, 0);
    form.Check1.SetValue(1);
    form.Check1.SetValue(1);
    EXPECT_EQ(clicks, 1);
    form.Check1.PerformClick();
    EXPECT_EQ(form.Check1.Value(), 0);
    EXPECT_EQ(clicks, 2);
    form.Check1.SetEnabled(false);
    form.Check1.PerformClick();
    EXPECT_EQ(form.Check1.Value(), 0);
    EXPECT_EQ(clicks, 2);
}

// Each handler records name plus index, so Option2, with index -1, appears as "Option2-1".
TEST_F(ToolkitCore, OptionButtonsAreExclusiveWithinTheirFrame) {
    std::vector<std::string> clicks;
    for (auto* option : {&form.Option1_0, &form.Option1_1, &form.Option1_2, &form.Option2})
        option->Click = [&clicks, option] {
            clicks.push_back(option->Name() + std::to_string(option->Index()));
        };
    form.Option2.SetValue(true);
    form.Option1_0.SetValue(true);
    form.Option1_2.PerformClick();
    EXPECT_FALSE(form.Option1_0.Value());
    EXPECT_FALSE(form.Option1_1.Value());
    EXPECT_TRUE(form.Option1_2.Value());
    EXPECT_TRUE(form.Option2.Value());  // another frame: untouched
    // Selecting the selected one runs its handler again; clearing raises nothing.
    form.Option1_2.SetValue(true);
    form.Option1_2.SetValue(false);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Option2-1", "Option10", "Option12", "Option12"}));
    EXPECT_FALSE(form.Option1_2.Value());
}

// Setting the same text twice counts one change. Typing "123" under MaxLength 2 keeps "12" and
// counts a second change.
TEST_F(ToolkitCore, TextBoxChangeAndTypingLimit) {
    int changes = 0;
    form.Text1.Change = [&] { ++changes; };
    form.Text1.MaxLength = 2;
    form.Text1.SetText("10");
    form.Text1.SetText("10");
    EXPECT_EQ(changes, 1);
    form.Text1.Type("123");
    EXPECT_EQ(form.Text1.Text(), "12");
    EXPECT_EQ(changes, 2);
    form.Text1.SetText("12345");  // the program is not held to the limit
    EXPECT_EQ(form.Text1.Text(), "12345");
}

// Sub\deep.txt stays out because only files of the one folder are read. Hidden files show only
// with ShowHidden and system files only with ShowSystem. both.bin carries both attributes, so it
// shows only when both flags are set. Names sort without regard to case, so "A.doc" comes before
// "b.txt".
TEST_F(ToolkitCore, FileListReadsOneFolderSorted) {
    os.files.AddFolder("C:\\Data\\Sub");
    os.files.AddFile("C:\\Data\\b.txt");
    os.files.AddFile("C:\\Data\\A.doc");
    os.files.AddFile("C:\\Data\\hidden.ini", "", {}, platform::kAttrHidden);
    os.files.AddFile("C:\\Data\\sys.dat", "", {}, platform::kAttrSystem | platform::kAttrArchive);
    os.files.AddFile("C:\\Data\\both.bin", "", {}, platform::kAttrHidden | platform::kAttrSystem);
    os.files.AddFile("C:\\Data\\Sub\\deep.txt");
    struct Case {
        bool hidden, system;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {false, false, {"A.doc", "b.txt"}},
        {true, false, {"A.doc", "b.txt", "hidden.ini"}},
        {false, true, {"A.doc", "b.txt", "sys.dat"}},
        {true, true, {"A.doc", "b.txt", "both.bin", "hidden.ini", "sys.dat"}},
    };
    form.File1.Path = "C:\\Data";
    for (const auto& c : cases) {
        form.File1.ShowHidden = c.hidden;
        form.File1.ShowSystem = c.system;
        form.File1.Refresh();
        std::vector<std::string> got;
        for (int i = 0; i < form.File1.ListCount(); ++i) got.push_back(form.File1.List(i));
        EXPECT_EQ(got, c.files) << "hidden " << c.hidden << " system " << c.system;
    }
    // A folder that does not exist leaves the list empty rather than failing.
    form.File1.Path = "C:\\Missing";
    form.File1.Refresh();
    EXPECT_EQ(form.File1.ListCount(), 0);
}

// The trailing backslash is dropped from the path. The hidden folder "secret" and the file are not
// listed. "Alpha" comes before "beta" because case is ignored.
TEST_F(ToolkitCore, DirListShowsSubFoldersAndRaisesChangeOnMove) {
    os.files.AddFolder("C:\\Work\\beta");
    os.files.AddFolder("C:\\Work\\Alpha\\inner");
    os.files.AddFolder("C:\\Work\\secret", platform::kAttrHidden);
    os.files.AddFile("C:\\Work\\file.txt");
    int changes = 0;
    form.Dir1.Change = [&] { ++changes; };

    form.Dir1.SetPath("C:\\Work\\");
    EXPECT_EQ(form.Dir1.Path(), "C:\\Work");
    ASSERT_EQ(form.Dir1.ListCount(), 2);
    EXPECT_EQ(form.Dir1.List(0), "C:\\Work\\Alpha");
    EXPECT_EQ(form.Dir1.List(1), "C:\\Work\\beta");
    EXPECT_EQ(form.Dir1.List(-1), "C:\\Work");
    // Path is already "C:\Work", so Change stays at its first count.
    form.Dir1.SetPath("C:\\Work");  // the same folder: no change
    EXPECT_EQ(changes, 1);

    form.Dir1.UserOpen(0);
    EXPECT_EQ(form.Dir1.Path(), "C:\\Work\\Alpha");
    EXPECT_EQ(form.Dir1.List(0), "C:\\Work\\Alpha\\inner");
    // A bare drive becomes its root, "c:\", and the sub folders under it take the given "c:"
    // spelling. Opening Alpha and moving to the root are Change number 2 and 3.
    form.Dir1.SetPath("c:");
    EXPECT_EQ(form.Dir1.Path(), "c:\\");
    std::vector<std::string> underRoot;
    for (int i = 0; i < form.Dir1.ListCount(); ++i) underRoot.push_back(form.Dir1.List(i));
    EXPECT_NE(std::find(underRoot.begin(), underRoot.end(), "c:\\Work"), underRoot.end());
    EXPECT_EQ(changes, 3);
}

// SetDrives makes the first entry current without raising Change. Matching uses only the letter,
// in either case. The move from a to c is the one Change; "c:" is then already current. An unknown
// letter returns false and leaves the current entry as it was.
TEST_F(ToolkitCore, DriveListPicksByLetter) {
    int changes = 0;
    form.Drive1.Change = [&] { ++changes; };
    form.Drive1.SetDrives({"a:", "c: [System]", "e: [\\\\server\\share]"});
    EXPECT_EQ(form.Drive1.Drive(), "a:");
    EXPECT_TRUE(form.Drive1.SetDrive("C:\\Tolvane"));
    EXPECT_EQ(form.Drive1.Drive(), "c: [System]");
    EXPECT_TRUE(form.Drive1.SetDrive("c:"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(form.Drive1.SetDrive("q:"));
    EXPECT_EQ(form.Drive1.Drive(), "c: [System]");
}

// A value set before the window exists is read when the window is made, so it records no update.
// Only the later SetValue(0) counts. Showing twice loads once. An unload the handler cancels
// returns false and keeps the window. Unload() with no mode passes Code.
TEST_F(ToolkitCore, FormLifeGoesThroughTheToolkit) {
    int loads = 0;
    form.OnLoad = [&] { ++loads; };
    bool refuse = true;
    std::vector<ui::UnloadMode> asked;
    form.OnUnload = [&](ui::UnloadMode mode, bool& cancel) {
        asked.push_back(mode);
        cancel = refuse;
    };
    form.Check1.SetValue(1);  // before the window: the binding reads it when it makes it
    EXPECT_EQ(form.Handle(), 0u);

    form.Show();
    form.Show();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(form.Loaded());
    EXPECT_TRUE(form.IsVisible());
    EXPECT_NE(form.Handle(), 0u);
    EXPECT_EQ(toolkit.UpdateCount(form.Check1, ui::Prop::Value), 0);
    form.Check1.SetValue(0);
    EXPECT_EQ(toolkit.UpdateCount(form.Check1, ui::Prop::Value), 1);

    EXPECT_FALSE(form.Unload(ui::UnloadMode::ControlMenu));
    EXPECT_TRUE(form.Loaded());
    EXPECT_TRUE(toolkit.IsCreated(form));
    refuse = false;
    EXPECT_TRUE(form.Unload());
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(form.IsVisible());
    EXPECT_FALSE(toolkit.IsCreated(form));
    EXPECT_EQ(form.Handle(), 0u);
    EXPECT_EQ(asked,
              (std::vector<ui::UnloadMode>{ui::UnloadMode::ControlMenu, ui::UnloadMode::Code}));

    form.Load();  // a new window raises OnLoad again
    EXPECT_EQ(loads, 2);
}

// A timer on a form that is not loaded does not fire. Enabling again while running restarts the
// 60000 ms interval, so the tick comes only after 59999 + 1 ms more. Once disabled, no time passed
// and no due check fires it.
TEST_F(ToolkitCore, TimerRestartsWhenSetAndTicksOnlyWhileRunning) {
    int ticks = 0;
    form.Timer1.Tick = [&] { ++ticks; };
    form.Timer1.SetInterval(60000);
    form.Timer1.SetTimerEnabled(true);
    EXPECT_FALSE(toolkit.FireTimer(form.Timer1));  // form not loaded
    form.Load();
    toolkit.AdvanceTimers(59999);
    EXPECT_EQ(ticks, 0);
    form.Timer1.SetTimerEnabled(true);  // enabling again starts the interval afresh
    toolkit.AdvanceTimers(59999);
    EXPECT_EQ(ticks, 0);
    toolkit.AdvanceTimers(1);
    EXPECT_EQ(ticks, 1);
    form.Timer1.SetTimerEnabled(false);
    toolkit.AdvanceTimers(120000);
    toolkit.FireDueTimers();
    EXPECT_EQ(ticks, 1);
}

}  // namespace
