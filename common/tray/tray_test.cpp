/*
 * Drives the icon record, the hooked window procedure and the stay-on-top call through a headless
 * toolkit over a fake OS. The toolkit records every icon call, pop-up and log entry. The TrayTest
 * fixture builds the backup program's form and wires BackupTrayProc before any Install. Each test
 * then sends messages through the toolkit and checks what reached the pop-up or the original
 * procedure, and in which order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/fakes/fake_os.h"
#include "tray/stay_on_top.h"
#include "tray/subclass.h"
#include "tray/taskbar.h"
#include "tray/tray_icon.h"
#include "ui/headless/headless_toolkit.h"

namespace {

using ui::Toolkit;
using ui::headless::HeadlessToolkit;

constexpr std::uint32_t kWmClose = 0x10;
constexpr std::uint32_t kWmMouseMove = 512;
constexpr std::uint32_t kWmLButtonDown = 513;

// A main window with the tray menu, the way both programs build theirs.
struct TrayForm : ui::Form {
    explicit TrayForm(Toolkit& toolkit) : ui::Form(toolkit, "Form1") {
        MnuPopUp.Items = {&mnuAbout, &mnureport, &mnuupdate, &mnuShow, &mnuClose};
        // Counting the clicks lets a test see that the entry's handler ran.
        mnuClose.Click = [this] { ++closeClicks; };
    }
    ui::Label Label1{*this, "Label1"};
    ui::Menu MnuPopUp{"MnuPopUp", "Popup"};
    ui::MenuItem mnuAbout{"mnuAbout", "About"};
    ui::MenuItem mnureport{"mnureport", "Report"};
    ui::MenuItem mnuupdate{"mnuupdate", "Update Now"};
    ui::MenuItem mnuShow{"mnuShow", "Settings"};
    ui::MenuItem mnuClose{"mnuClose", "Exit"};
    bool Exiting = false;
    int closeClicks = 0;
};

class TrayTest : public ::testing::Test {
protected:
    TrayTest() {
        form.Load();
        // The inputs are set before any Install, as HookTrayWindow needs them in place before
        // hooking.
        tray.Subclass.Inputs = tray::BackupTrayProc(form.Exiting, tray.TaskBar, form, form.MnuPopUp,
                                                    form.mnuShow, form.mnuClose);
    }
    std::intptr_t Send(std::uint32_t message, std::intptr_t lParam = 0) {
        // Goes through the toolkit, so the message meets whatever procedure the window has now,
        // whether hooked or its own.
        return toolkit.SendMessage(form.Handle(), message, 0, lParam);
    }
    std::intptr_t Click(std::uint32_t mouseMessage) {
        // Mouse events over the icon arrive as TrayCallbackMessage with the mouse message in
        // lParam, and this mimics that.
        return Send(tray::TrayCallbackMessage, static_cast<std::intptr_t>(mouseMessage));
    }

    fakes::FakeOs os;
    HeadlessToolkit toolkit{os.platform()};
    TrayForm form{toolkit};
    tray::TrayIcon tray{toolkit};
};

std::string TipField(const std::string& text) {
    return std::string(text.data(), text.size());
}

TEST(TrayTaskBar, TipFillsTheFieldWithNulAndBlanksOrIsCut) {
    fakes::FakeOs os;
    HeadlessToolkit toolkit{os.platform()};
    tray::clsTaskBar bar{toolkit};
    // s63 leaves room for the NUL, s64 fills the field exactly, and s70 is cut to its first 64
    // characters.
    const std::string s63(63, 'x'), s64(64, 'y'), s70 = std::string(64, 'z') + "tail!!";
    struct Case {
        std::string tip, field;
    };
    // Each expected field is 64 bytes: 7 letters + NUL + 56 blanks, or NUL + 63 blanks for an
    // empty tip.
    const std::vector<Case> cases = {
        {"Tolvane", TipField(std::string("Tolvane") + '\0' + std::string(56, ' '))},
        {"", TipField(std::string(1, '\0') + std::string(63, ' '))},
        {s63, TipField(s63 + '\0')},
        {s64, s64},  // no room left for the NUL
        {s70, std::string(64, 'z')},
    };
    for (const auto& c : cases) {
        bar.ChangeTip(c.tip, 1);
        // Checked before back(), which must not be called on an empty vector.
        ASSERT_FALSE(toolkit.NotifyCalls().empty());
        const auto& call = toolkit.NotifyCalls().back();
        EXPECT_EQ(call.TipBytes(), c.field) << "tip of " << c.tip.size() << " characters";
        EXPECT_EQ(call.message, Toolkit::kNimModify);
        EXPECT_EQ(call.data.uFlags, tray::kNifTip);
    }
}

TEST(TrayTaskBar, EachCallSetsItsFieldsAndKeepsTheRest) {
    fakes::FakeOs os;
    HeadlessToolkit toolkit{os.platform()};
    tray::clsTaskBar bar{toolkit};
    EXPECT_EQ(bar.IconRecord().cbSize, 88u);
    // Flags 7 are message, icon and tip from the constructor; the callback message stays 0 until
    // AddIcon.
    EXPECT_EQ(bar.IconRecord().uFlags, 7u);
    EXPECT_EQ(bar.CallbackMessage(), 0);

    bar.hwnd(0x4242);
    bar.AddIcon(0x777, 1);
    bar.ChangeTip("Tolvane", 1);
    bar.ChangeIcon(0x888, 2);
    bar.DeleteIcon(1);
    bar.DeleteAllIcons(3);

    const auto& calls = toolkit.NotifyCalls();
    struct Expect {
        std::uint32_t message, uID, uFlags;
        platform::Handle hIcon;
    };
    // AddIcon sends flags 3, ChangeTip 4 and ChangeIcon 2. Deletes keep flags 2 and icon 0x888
    // from ChangeIcon, and DeleteAllIcons(3) adds ids 1, 2 and 3.
    const std::vector<Expect> expected = {
        {Toolkit::kNimAdd, 1, 3, 0x777},    {Toolkit::kNimModify, 1, 4, 0x777},
        {Toolkit::kNimModify, 2, 2, 0x888}, {Toolkit::kNimDelete, 1, 2, 0x888},
        {Toolkit::kNimDelete, 1, 2, 0x888}, {Toolkit::kNimDelete, 2, 2, 0x888},
        {Toolkit::kNimDelete, 3, 2, 0x888},
    };
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(calls[i].message, expected[i].message);
        EXPECT_EQ(calls[i].data.uID, expected[i].uID);
        EXPECT_EQ(calls[i].data.uFlags, expected[i].uFlags);
        EXPECT_EQ(calls[i].data.hIcon, expected[i].hIcon);
        // Size, window and callback message are set once and ride along on every later call.
        EXPECT_EQ(calls[i].data.cbSize, 88u);
        EXPECT_EQ(calls[i].data.hWnd, 0x4242u);
        EXPECT_EQ(calls[i].data.uCallbackMessage, 1793u);
    }
    // The last call is a delete, yet its record still holds the tip.
    EXPECT_EQ(std::string(calls.back().data.szTip, 7), "Tolvane");  // kept from ChangeTip
    EXPECT_EQ(bar.CallbackMessage(), 1793);
}

TEST(TrayTaskBar, ExistsAsksForTheTaskBar) {
    fakes::FakeOs os;
    HeadlessToolkit toolkit{os.platform()};
    tray::clsTaskBar bar{toolkit};
    // The size stays 0 until Exists sets it.
    EXPECT_EQ(bar.TaskBarRecord().cbSize, 0u);
    EXPECT_TRUE(bar.Exists());
    toolkit.taskBarExists = false;
    EXPECT_FALSE(bar.Exists());
    EXPECT_EQ(bar.TaskBarRecord().cbSize, 36u);
    // Each Exists asks the toolkit again; no answer is kept.
    EXPECT_EQ(toolkit.TaskBarQueries(), 2);
}

TEST_F(TrayTest, InstallHooksThenPutsUpTheIconWithItsTip) {
    form.Icon = "Tolvane";
    ASSERT_TRUE(tray.Install(form, form.Icon, "Tolvane"));
    const auto& calls = toolkit.NotifyCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, Toolkit::kNimAdd);
    EXPECT_EQ(calls[0].data.hWnd, form.Handle());
    EXPECT_EQ(calls[0].data.hIcon, toolkit.IconHandle("Tolvane"));
    EXPECT_NE(calls[0].data.hIcon, 0u);
    EXPECT_EQ(calls[1].TipBytes().substr(0, 8), std::string("Tolvane") + '\0');
    const auto& log = toolkit.Log();
    // Hooking is logged before the first icon call.
    EXPECT_LT(std::find(log.begin(), log.end(), "SetWindowProc"),
              std::find(log.begin(), log.end(), "ShellNotifyIcon 0"));
}

TEST_F(TrayTest, HookedWindowPassesOtherMessagesOn) {
    ASSERT_TRUE(tray.Install(form, "Tolvane", "Tolvane"));
    toolkit.originalProcAnswer = 42;
    // A message that is not the icon's reaches the replaced procedure, and its answer comes back
    // unchanged.
    EXPECT_EQ(Send(kWmClose), 42);
    const auto seen = toolkit.OriginalProcMessages(form.Handle());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, kWmClose);
    // The icon's own messages stop at the tray procedure.
    EXPECT_EQ(Click(tray::kWmRButtonUp), 0);
    EXPECT_EQ(toolkit.OriginalProcMessages(form.Handle()).size(), 1u);
}

TEST_F(TrayTest, BackupClicksPopTheMenuWithTheirDefault) {
    ASSERT_TRUE(tray.Install(form, "Tolvane", "Tolvane"));
    struct Case {
        std::uint32_t mouse;
        const char* defaultItem;  // null: no menu
    };
    // Only a left and a right button release pop the menu. A double click, a button press and a
    // mouse move pop nothing, and the tray procedure still answers 0.
    const std::vector<Case> cases = {
        {tray::kWmLButtonUp, "mnuShow"},   {tray::kWmRButtonUp, "mnuClose"},
        {tray::kWmLButtonDblClk, nullptr}, {kWmLButtonDown, nullptr},
        {kWmMouseMove, nullptr},
    };
    for (const auto& c : cases) {
        const size_t before = toolkit.Popups().size();
        EXPECT_EQ(Click(c.mouse), 0);
        if (!c.defaultItem) {
            EXPECT_EQ(toolkit.Popups().size(), before) << c.mouse;
            continue;
        }
        ASSERT_EQ(toolkit.Popups().size(), before + 1) << c.mouse;
        const auto& popup = toolkit.Popups().back();
        EXPECT_EQ(popup.menu, "MnuPopUp");
        EXPECT_EQ(popup.defaultItem, c.defaultItem);
        EXPECT_EQ(popup.owner, &form);
    }
}

TEST_F(TrayTest, ShutdownVariantIgnoresASingleLeftClick) {
    tray.Subclass.Inputs = tray::ShutdownTrayProc(tray.TaskBar, form, form.MnuPopUp, form.mnuClose);
    ASSERT_TRUE(tray.Install(form, "Shutdown", "Shutdown"));
    // ShutdownTrayProc leaves exiting null, so this flag changes nothing: clicks still pop the
    // menu and WM_CLOSE still reaches the original procedure.
    form.Exiting = true;  // the shutdown program has no such test
    EXPECT_EQ(Click(tray::kWmLButtonUp), 0);
    EXPECT_TRUE(toolkit.Popups().empty());
    Click(tray::kWmLButtonDblClk);
    Click(tray::kWmRButtonUp);
    ASSERT_EQ(toolkit.Popups().size(), 2u);
    EXPECT_EQ(toolkit.Popups()[0].defaultItem, "mnuClose");
    EXPECT_EQ(toolkit.Popups()[1].defaultItem, "mnuClose");
    toolkit.originalProcAnswer = 7;
    EXPECT_EQ(Send(kWmClose), 7);
}

TEST_F(TrayTest, ExitingSwallowsEveryMessage) {
    ASSERT_TRUE(tray.Install(form, "Tolvane", "Tolvane"));
    form.Exiting = true;
    toolkit.originalProcAnswer = 42;
    // Even WM_CLOSE is answered 0 and never reaches the original procedure.
    EXPECT_EQ(Send(kWmClose), 0);
    EXPECT_EQ(Click(tray::kWmRButtonUp), 0);
    EXPECT_TRUE(toolkit.OriginalProcMessages(form.Handle()).empty());
    EXPECT_TRUE(toolkit.Popups().empty());
}

TEST_F(TrayTest, ExitFromTheMenuRemovesTheIconBeforeUnhooking) {
    // Mirrors the program's exit path: the handler sets Exiting and then removes the icon, all
    // from inside the menu click.
    form.mnuClose.Click = [this] {
        form.Exiting = true;
        tray.Remove(form);
    };
    ASSERT_TRUE(tray.Install(form, "Tolvane", "Tolvane"));
    toolkit.ChoosePopupEntry("mnuClose");
    // The right click's pop-up picks mnuClose, so Remove runs while TrayWindowProc is still
    // handling the click.
    Click(tray::kWmRButtonUp);

    ASSERT_EQ(toolkit.NotifyCalls().back().message, Toolkit::kNimDelete);
    EXPECT_EQ(toolkit.NotifyCalls().back().data.uID, 1u);
    const auto& log = toolkit.Log();
    const auto deleted = std::find(log.begin(), log.end(), "ShellNotifyIcon 2");
    const auto unhooked = std::find(log.begin(), log.end(), "RestoreWindowProc");
    ASSERT_NE(unhooked, log.end());
    // The delete entry must come before the restore entry.
    EXPECT_LT(deleted, unhooked);
    // The window has its own procedure again.
    Send(kWmClose);
    // After unhooking, WM_CLOSE again reaches the window's own procedure, once.
    EXPECT_EQ(toolkit.OriginalProcMessages(form.Handle()).size(), 1u);
}

TEST_F(TrayTest, AWindowThatCannotBeHookedGetsNoIcon) {
    struct Case {
        bool failGet, failSet;
    };
    // One case fails reading the window procedure, the other fails replacing it.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        // Each case gets a new OS, toolkit and form, so nothing carries over from the case before.
        fakes::FakeOs os2;
        HeadlessToolkit kit{os2.platform()};
        TrayForm window{kit};
        window.Load();
        tray::TrayIcon icon{kit};
        icon.Subclass.Inputs = tray::BackupTrayProc(
            window.Exiting, icon.TaskBar, window, window.MnuPopUp, window.mnuShow, window.mnuClose);
        kit.failGetWindowProc = c.failGet;
        kit.failSetWindowProc = c.failSet;
        // Kept to check that Remove leaves the window with this same procedure.
        const std::uintptr_t original = kit.CurrentWindowProc(window.Handle());

        EXPECT_FALSE(icon.Install(window, "Tolvane", "Tolvane"));
        // No icon call at all: Install stops before AddIcon.
        EXPECT_TRUE(kit.NotifyCalls().empty());
        // The program's exit path still takes the icon down and unhooks: the window
        // keeps a working procedure.
        kit.failSetWindowProc = false;
        icon.Remove(window);
        EXPECT_EQ(kit.CurrentWindowProc(window.Handle()), original);
        kit.originalProcAnswer = 5;
        EXPECT_EQ(kit.SendMessage(window.Handle(), kWmClose), 5);
    }
}

TEST(TrayStayOnTop, OnlyMinusOneAndZeroAct) {
    fakes::FakeOs os;
    HeadlessToolkit toolkit{os.platform()};
    // Only -1 (on top) and 0 (not on top) reach the toolkit; 1, 2 and -2 produce no call.
    for (int flag : {-1, 0, 1, 2, -2}) tray::SetTopMost(toolkit, 0x99, flag);
    const std::vector<std::pair<platform::Handle, bool>> expected = {{0x99, true}, {0x99, false}};
    EXPECT_EQ(toolkit.TopMostCalls(), expected);
}

}  // namespace
