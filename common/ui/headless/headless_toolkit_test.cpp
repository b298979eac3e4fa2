/*
 * Tests for the headless toolkit: each test scripts the answers before the code under test asks
 * (message boxes, pop-up entries, a quit during the run), then checks what the toolkit recorded
 * and which gtest failures it raised. Scripted boxes are answered in the order they were given,
 * and a box that was not scripted leaves the script waiting for its own box. Most tests share a
 * fixture that builds the toolkit over a fake OS.
 */
#include "ui/headless/headless_toolkit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/fakes/fake_os.h"

namespace {

using ui::headless::HeadlessToolkit;

// A form with one pop-up entry whose Click counts into `closes`, so a test can see whether the
// entry ran.
struct MenuForm : ui::Form {
    explicit MenuForm(ui::Toolkit& toolkit) : ui::Form(toolkit, "Form1") {
        mnuPopup.Items = {&mnuClose};
        mnuClose.Click = [this] { ++closes; };
    }
    ui::Menu mnuPopup{"mnuPopup", "PopUp"};
    ui::MenuItem mnuClose{"mnuClose", "Close"};
    int closes = 0;
};

class HeadlessToolkitTest : public ::testing::Test {
protected:
    fakes::FakeOs os;
    // Declared after `os` so the fake OS is built first and outlives the toolkit made from its
    // platform.
    HeadlessToolkit toolkit{os.platform()};
};

TEST_F(HeadlessToolkitTest, MessageBoxesAreAnsweredInScriptOrderAndRecorded) {
    toolkit.ExpectMessage("Update all files now?", platform::kIdNo);
    toolkit.ExpectAnyMessage(platform::kIdCancel);
    const unsigned style =
        platform::kMbYesNo | platform::kMbIconQuestion | platform::kMbDefaultButton2;
    EXPECT_EQ(toolkit.MessageBox("Update all files now?", style, "Tolvane"), platform::kIdNo);
    EXPECT_EQ(toolkit.MessageBox("anything", platform::kMbOkCancel, ""), platform::kIdCancel);
    ASSERT_EQ(toolkit.Messages().size(), 2u);
    const auto& first = toolkit.Messages()[0];
    EXPECT_EQ(first.Buttons(), platform::kMbYesNo);
    EXPECT_EQ(first.Icon(), platform::kMbIconQuestion);
    // kMbDefaultButton2 reads back as 2; the second box sets no default flag and reports 1.
    EXPECT_EQ(first.DefaultButton(), 2);
    EXPECT_EQ(first.title, "Tolvane");
    EXPECT_EQ(toolkit.Messages()[1].DefaultButton(), 1);
}

TEST_F(HeadlessToolkitTest, AnUnexpectedBoxFailsAndPressesTheFirstButton) {
    toolkit.ExpectMessage("Second", platform::kIdOk);
    int answer = 0;
    // Unscripted box: a nonfatal failure, and the answer is the first button of Yes/No, kIdYes.
    EXPECT_NONFATAL_FAILURE(answer = toolkit.MessageBox("First", platform::kMbYesNo, "Tolvane"),
                            "unexpected message box: \"First\"");
    EXPECT_EQ(answer, platform::kIdYes);
    EXPECT_EQ(toolkit.ScriptedMessagesLeft(), 1u);  // the script waits for its own box
    toolkit.MessageBox("Second", platform::kMbOk, "Tolvane");
}

TEST(HeadlessToolkitScript, AScriptedBoxThatNeverCameFails) {
    fakes::FakeOs os;
    auto toolkit = std::make_unique<HeadlessToolkit>(os.platform());
    toolkit->ExpectMessage("Error initializing program");
    // The failure comes from destruction, so the toolkit is held in a unique_ptr and reset() is
    // called inside the check.
    EXPECT_NONFATAL_FAILURE(toolkit.reset(), "never came: \"Error initializing program\"");
}

TEST_F(HeadlessToolkitTest, DoEventsRunsTheHookWithoutReentering) {
    int runs = 0;
    toolkit.OnDoEvents = [&] {
        ++runs;
        toolkit.DoEvents();  // a handler that lets events run itself
    };
    toolkit.DoEvents();
    EXPECT_EQ(runs, 1);
    // Both calls are counted, but the hook runs only once: the nested DoEvents does not run it
    // again.
    EXPECT_EQ(toolkit.DoEventsCalls(), 2);
}

TEST_F(HeadlessToolkitTest, PopupRunsTheScriptedEntryOrIsDismissed) {
    MenuForm form{toolkit};
    toolkit.ChoosePopupEntry("mnuClose");
    toolkit.PopupMenu(form, form.mnuPopup, &form.mnuClose);
    toolkit.PopupMenu(form, form.mnuPopup, nullptr);  // nothing scripted: dismissed
    EXPECT_EQ(form.closes, 1);
    ASSERT_EQ(toolkit.Popups().size(), 2u);
    EXPECT_EQ(toolkit.Popups()[0].chosen, "mnuClose");
    EXPECT_EQ(toolkit.Popups()[1].chosen, "");

    form.mnuClose.Enabled = false;
    toolkit.ChoosePopupEntry("mnuClose");
    // A disabled entry cannot be chosen, so this fails and Click does not run; `closes` stays 1.
    EXPECT_NONFATAL_FAILURE(toolkit.PopupMenu(form, form.mnuPopup, nullptr),
                            "no usable entry mnuClose");
    EXPECT_EQ(form.closes, 1);
}

TEST_F(HeadlessToolkitTest, RunReturnsTheCodeOfTheFirstQuit) {
    toolkit.WhileRunning = [&] {
        toolkit.Quit(3);
        toolkit.Quit(9);
    };
    // Only the first Quit sets the exit code: 3, not 9.
    EXPECT_EQ(toolkit.Run(), 3);
    EXPECT_EQ(toolkit.RunCalls(), 1);
    bool ended = false;
    toolkit.OnSessionEnd = [&] {
        ended = true;
        return false;
    };
    // SimulateSessionEnd returns the handler's answer.
    EXPECT_FALSE(toolkit.SimulateSessionEnd());
    EXPECT_TRUE(ended);
}

}  // namespace
