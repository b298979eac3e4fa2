// The window binding on real windows (run under Wine): a form with one control of every
// kind is loaded and worked the way a user and an outside driver would.
#include "ui/win32/win32_toolkit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fakes/fake_filesystem.h"
#include "ui/form.h"
#include "ui/win32/win32_api.h"

namespace {

using ui::Win32Toolkit;

// The locale's case-insensitive order, as the real program has it.
class WindowsOrder : public platform::Locale {
public:
    // Only CompareNoCase does any work here; the date, time and number hooks return empty text or
    // false, because no test on this page formats or parses them.
    std::string FormatShortDate(const platform::DateTime&) override { return {}; }
    std::string FormatTime(const platform::DateTime&) override { return {}; }
    bool ParseDateTime(const std::string&, platform::DateTime*) override { return false; }
    bool ParseInteger(const std::string&, long*) override { return false; }
    int CompareNoCase(const std::string& a, const std::string& b) override {
        // CompareStringA returns 1, 2 or 3 for less, equal or greater, so subtracting 2 gives the
        // usual -1, 0 or 1; a failed call returns 0 and so comes out as -2. NORM_IGNORECASE with
        // the user's locale gives the same order as a sorted Windows list box, which
        // CheckListOrderIsWindowsOwnSortedListOrder relies on.
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) -
               2;
    }
};

// One form that holds a control of each kind the binding supports, each given a place, a state or
// colours that a test later reads back from its window.
class AllControlsForm : public ui::Form {
public:
    explicit AllControlsForm(ui::Toolkit& toolkit) : Form(toolkit, "AllControls") {
        // The process id in the caption keeps each test process's form title distinct, so
        // ActivatePreviousInstance in one process cannot find another process's form.
        Caption = "Binding test " + std::to_string(GetCurrentProcessId());
        // Sizes and places are in twips, 1440 to the inch: at 96 DPI this form is MulDiv(9825, 96,
        // 1440) = 655 by MulDiv(6420, 96, 1440) = 428 pixels.
        Width = 9825;
        Height = 6420;
        Label1.SetCaption("A label");
        Label1.Move(120, 60, 3000, 285);
        Label1.SetAlignment(ui::Align::Center);
        Status.Move(120, 400, 3000, 285);
        // Green text on a black background; ColoursFollowTheControlsAndTheEnabledState reads both
        // back from WM_CTLCOLORSTATIC.
        Status.SetColors(ui::kGreen, ui::kBlack);
        Status.SetBordered(true);
        Frame1.SetCaption("Settings");
        Frame1.Move(120, 800, 4500, 2000);
        Option0.SetCaption("Once a day");
        // These coordinates are measured from the form, not from Frame1: the load test expects
        // Option0's left edge at 240 twips from the form's left, not 240 + 120.
        Option0.Move(240, 1000, 2000, 255);
        Option1.SetCaption("Every hour");
        Option1.Move(240, 1300, 2000, 255);
        Check1.SetCaption("Prompt me");
        Check1.Move(240, 1600, 2000, 255);
        Check1.SetToolTipText("A tip");
        Check2.SetCaption("Disabled box");
        Check2.Move(240, 1900, 2000, 255);
        // Check2 starts disabled so a click sent to it can be shown to change nothing.
        Check2.SetEnabled(false);
        Loose.SetCaption("Outside the frame");
        // Loose has no container, so it forms its own option group apart from the two buttons in
        // Frame1.
        Loose.Move(4800, 60, 2000, 255);
        Command1.SetCaption("Save Settings");
        Command1.Move(4800, 400, 1500, 375);
        // Default makes this the button that Enter presses; the form reports it through
        // DM_GETDEFID.
        Command1.Default = true;
        Hidden.SetCaption("Cancel");
        Hidden.Move(4800, 800, 1500, 375);
        // Hidden still gets a window at Show, but that window stays invisible until
        // SetVisible(true).
        Hidden.SetVisible(false);
        Text1.SetCaption("5:00");
        // MaxLength reaches the edit window as its text limit, which EM_GETLIMITTEXT reads back as
        // 5.
        Text1.MaxLength = 5;
        Text1.Move(4800, 1200, 1000, 285);
        Combo1.Move(6000, 1200, 1000, 315);
        List2.Move(4800, 1600, 2000, 800);
        List1.Move(120, 3000, 6000, 1500);
        List1.SetColors(ui::kSysWindowText, ui::kPaleYellow);
        File1.Move(6300, 3000, 1500, 600);
        // A file list that is not visible gets no window at all; one is made only when it is first
        // shown.
        File1.SetVisible(false);
        Drive1.Move(7000, 60, 2000, 315);
        Dir1.Move(7000, 400, 2000, 800);
        Progress1.Move(120, 4700, 6000, 255);
        Picture1.Move(6300, 3700, 600, 600);
        // No resource by this name exists in the test program, yet the picture still gets its
        // Static window.
        Picture1.Resource = "NoSuchPicture";
        // This is a long interval and the timer is not enabled; TimerTicksWhileEnabled sets 20 ms
        // and enables it before it loads the form.
        Timer1.SetInterval(60000);
    }

    ui::Label Label1{*this, "Label1"};
    ui::Label Status{*this, "Label2"};
    ui::Frame Frame1{*this, "Frame1"};
    // Option0 and Option1 share the name "Option1" with indexes 0 and 1, and both take Frame1 as
    // their container, so the click on one clears the other.
    ui::OptionButton Option0{*this, "Option1", 0, &Frame1};
    ui::OptionButton Option1{*this, "Option1", 1, &Frame1};
    ui::CheckBox Check1{*this, "Check1", -1, &Frame1};
    ui::CheckBox Check2{*this, "Check2", -1, &Frame1};
    ui::OptionButton Loose{*this, "Option2"};
    ui::CommandButton Command1{*this, "Command1", 0};
    ui::CommandButton Hidden{*this, "Command9", 0};
    ui::TextBox Text1{*this, "Text1"};
    ui::ComboBox Combo1{*this, "Combo1"};
    ui::ListBox List2{*this, "List2"};
    ui::CheckList List1{*this, "List1"};
    ui::FileList File1{*this, "File1"};
    ui::DriveList Drive1{*this, "Drive1"};
    ui::DirList Dir1{*this, "Dir1"};
    ui::ProgressBar Progress1{*this, "ProgressBar1"};
    ui::Picture Picture1{*this, "Picture1"};
    ui::Timer Timer1{*this, "Timer1"};
    // The timer and the file dialog have no window; GetDlgItem returns null for their ids.
    ui::FileDialog Dialog1{*this, "CommonDialog1"};
};

// Reads the window class name, such as "Button" or "SysListView32", which tells which kind of
// window the binding made for a control.
std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

// Reads the window's text into a fixed buffer, so longer text comes back cut at 511 characters.
std::string TextOf(HWND hwnd) {
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Asks the list view for a row's text. With an owner-data view this text comes from the binding's
// own rows, so it shows what the binding serves for that row.
std::string RowText(HWND list, int row) {
    char text[512] = {};
    LVITEMA item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// The check mark the view draws for a row: 1 unchecked, 2 checked.
int RowMark(HWND list, int row) {
    // The state image index sits in bits 12 to 15 of the item state, so masking with
    // LVIS_STATEIMAGEMASK and shifting right by 12 leaves the index: a state of 0x2000 gives 2.
    const auto state = static_cast<UINT>(
        SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return static_cast<int>(state >> 12);
}

BOOL CALLBACK FindToolTip(HWND hwnd, LPARAM found) {
    // Only a tooltip window that has at least one tool counts, so an empty tooltip window owned by
    // the thread is skipped.
    if (ClassOf(hwnd) == TOOLTIPS_CLASSA && SendMessageA(hwnd, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        // Returning FALSE stops EnumThreadWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

// The tool tip shown over a control's window; empty when it has none.
std::string ToolTipOf(HWND control) {
    HWND tips = nullptr;
    // Tooltip windows are top-level windows of the thread that made them, so the search walks this
    // thread's windows rather than the control's children.
    EnumThreadWindows(GetCurrentThreadId(), FindToolTip, reinterpret_cast<LPARAM>(&tips));
    if (!tips) return {};
    char text[256] = {};
    TTTOOLINFOA info{};
    // The V2 size is passed in cbSize because that is the layout the buffer is filled in.
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    // The lookup only matches a tool registered with the control's parent as owner and the
    // control's handle as its id.
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = text;
    SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    return text;
}

// Lets the test thread's messages run for a while (without the toolkit's own pacing).
void Pump(int milliseconds) {
    // The loop body runs at least once, so Pump(0) still drains the queue a single time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Sleep(1) stops the loop from spinning at full speed while it waits for timers and posted
        // messages to arrive.
        Sleep(1);
    } while (std::chrono::steady_clock::now() < end);
}

class Win32ToolkitTest : public ::testing::Test {
protected:
    // Each test gets a toolkit whose message boxes answer OK at once and record their text in
    // boxes, and whose end-of-session exit records its code in exitCodes instead of ending the
    // process.
    void SetUp() override {
        toolkit.MessageBoxHook = [this](const std::string& text, unsigned, const std::string&) {
            boxes.push_back(text);
            return platform::kIdOk;
        };
        toolkit.EndSessionExit = [this](unsigned code) { exitCodes.push_back(code); };
    }

    // The form's platform handle is its HWND; it is null until the form is loaded.
    HWND Form() const { return reinterpret_cast<HWND>(form.Handle()); }
    // The binding gives each control window the control's Id as its dialog id, so GetDlgItem finds
    // it; for controls that have no window the result is null.
    HWND Window(const ui::Control& control) const { return GetDlgItem(Form(), control.Id()); }

    // Sends the form the same NM_CLICK a mouse click on the check list would send, with the click
    // point either on the row's check box or near the row's right end.
    void ClickOnRow(int row, bool onBox) {
        HWND list = Window(form.List1);
        RECT bounds{};
        // For LVM_GETITEMRECT the left field carries the kind of rectangle wanted on input, and
        // the call overwrites it with the result.
        bounds.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&bounds));
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = static_cast<UINT_PTR>(form.List1.Id());
        click.hdr.code = static_cast<UINT>(NM_CLICK);
        click.iItem = row;
        click.ptAction.x =
            onBox ? bounds.left + GetSystemMetrics(SM_CXSMICON) / 2 : bounds.right - 10;
        click.ptAction.y = (bounds.top + bounds.bottom) / 2;
        // The notice goes straight to the form's window procedure, without mouse input, so the
        // list view's own click handling never runs and only the binding reacts.
        SendMessageA(Form(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }

    fakes::FakeFileSystem files;
    WindowsOrder order;
    // Members are built in declaration order, so files and order exist before the toolkit that
    // takes them, and the toolkit exists before the form that uses it; they are destroyed in
    // reverse, so the form goes before its toolkit.
    Win32Toolkit toolkit{files, order};
    AllControlsForm form{toolkit};
    std::vector<std::string> boxes;
    std::vector<unsigned> exitCodes;  // of the session ends
};

// Moved to a monitor of another scaling, the window takes the rectangle Windows suggests
// and lays its controls out again at the new DPI: places, fonts and the check list's
// boxes. Wine never sends WM_DPICHANGED (one DPI for every monitor), so the test sends
// it as Windows would, to a window of this per-monitor aware test program.
TEST_F(Win32ToolkitTest, ANewDpiLaysTheFormOutAgainAtThatDpi) {
    // AddItem comes after Load so the check list has a window and rows, and its state image list
    // holds the check boxes that get measured.
    form.Load();
    form.List1.AddItem("A row");
    HWND hwnd = Form();
    RECT before{};
    GetWindowRect(hwnd, &before);
    auto inForm = [&](const ui::Control& control) {
        RECT r{};
        GetWindowRect(Window(control), &r);
        // Mapping from screen to form coordinates gives each control's place within the form's
        // client area, which is where its twips are measured from.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    auto fontHeight = [&](const ui::Control& control) {
        LOGFONTA font{};
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Window(control), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return font.lfHeight;
    };
    HDC screen = GetDC(nullptr);
    // The last DPI in the loop is the system one, so the form ends at the DPI it started with and
    // its twips can be checked at the end.
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    // At most 168 DPI: a bigger window would not fit on the test's 1280 x 1024 screen,
    // and Windows (and Wine) keep a window's size within the screen's.
    for (const int dpi : {144, 168, 120, systemDpi}) {
        // SCOPED_TRACE labels any failure inside the loop with the DPI it happened at.
        SCOPED_TRACE(dpi);
        // Each suggestion moves the window 10 pixels right and 20 down from where it loaded, and
        // sizes it from the form's twips at the new DPI: at 168 DPI the width is MulDiv(9825, 168,
        // 1440) = 1146 pixels.
        RECT suggested{before.left + 10, before.top + 20, 0, 0};
        suggested.right = suggested.left + MulDiv(9825, dpi, 1440);
        suggested.bottom = suggested.top + MulDiv(6420, dpi, 1440);
        // Both halves of wParam carry the new DPI, X in the low word and Y in the high word, and
        // lParam points at the rectangle Windows suggests.
        SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

        RECT now{};
        GetWindowRect(hwnd, &now);
        EXPECT_TRUE(EqualRect(&now, &suggested)) << "the window takes the suggested rectangle";
        const RECT label = inForm(form.Label1);
        // At 144 DPI the label's 120 and 60 twips become 12 and 6 pixels from the form's corner.
        EXPECT_EQ(label.left, MulDiv(120, dpi, 1440));
        EXPECT_EQ(label.top, MulDiv(60, dpi, 1440));
        const RECT button = inForm(form.Command1);
        // Its edges at 4800,400 and 6300,775 twips.
        EXPECT_EQ(button.left, MulDiv(4800, dpi, 1440));
        EXPECT_EQ(button.top, MulDiv(400, dpi, 1440));
        EXPECT_EQ(button.right, MulDiv(4800 + 1500, dpi, 1440));
        EXPECT_EQ(button.bottom, MulDiv(400 + 375, dpi, 1440));
        // A LOGFONT height below zero gives the character height in pixels, so a 9-point font at
        // 144 DPI must come out as -lround(9 * 144 / 72.0) = -18.
        EXPECT_EQ(fontHeight(form.Command1), -std::lround(form.Command1.GetFont().points * dpi / 72.0));
        EXPECT_EQ(fontHeight(form.Label1), -std::lround(form.Label1.GetFont().points * dpi / 72.0));
        // The check boxes of the rows grow with the small icons of that DPI.
        int boxWidth = 0, boxHeight = 0;
        ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageA(
                                  Window(form.List1), LVM_GETIMAGELIST, LVSIL_STATE, 0)),
                              &boxWidth, &boxHeight);
        // The state image list's width must equal the small icon width for that DPI, so the check
        // boxes grow and shrink with the other controls.
        EXPECT_EQ(boxWidth, GetSystemMetricsForDpi(SM_CXSMICON, static_cast<UINT>(dpi)));
        // The button's caption, in the button's font, still fits inside it.
        HWND command = Window(form.Command1);
        HDC dc = GetDC(command);
        // The caption is measured in the font the button actually has, with the old font put back
        // before the DC is released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(command, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32A(dc, "Save Settings", 13, &text);
        SelectObject(dc, old);
        ReleaseDC(command, dc);
        // Both checks are strict: the text must be smaller than the button in each direction at
        // every DPI tried.
        EXPECT_LT(text.cx, button.right - button.left);
        EXPECT_LT(text.cy, button.bottom - button.top);
    }
    // Where the form says it is, in twips, reads the same at the DPI it is back at.
    EXPECT_EQ(form.Left(), MulDiv(before.left + 10, 1440, systemDpi));
}

TEST_F(Win32ToolkitTest, LoadMakesTheFormWindowWithItsDesignedLook) {
    form.Load();
    HWND hwnd = Form();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(ClassOf(hwnd), Win32Toolkit::kFormClass);
    EXPECT_EQ(TextOf(hwnd), form.Caption);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "a loaded form stays hidden until shown";

    HDC screen = GetDC(nullptr);
    // Width converts with the horizontal DPI and height with the vertical one, so a screen whose
    // two DPIs differ still gets the expected size in each direction.
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, MulDiv(9825, dpiX, 1440));
    EXPECT_EQ(r.bottom - r.top, MulDiv(6420, dpiY, 1440));
    // A loaded form sits centred on the screen, within one pixel for the rounding of an odd size.
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    // A system menu but no minimize, maximize or sizing frame: the form's border is fixed.
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    // No icon resource in the test program: the default icon stands in.
    EXPECT_NE(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), 0);

    // Label at 120,60 twips: form-relative, frames do not move their contents.
    RECT label{};
    GetWindowRect(Window(form.Label1), &label);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&label), 2);
    EXPECT_EQ(label.left, MulDiv(120, dpiX, 1440));
    EXPECT_EQ(label.top, MulDiv(60, dpiY, 1440));
    RECT option{};
    GetWindowRect(Window(form.Option0), &option);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&option), 2);
    EXPECT_EQ(option.left, MulDiv(240, dpiX, 1440));
}

// Show, not Load, because visibility is checked and a hidden form would make every control read as
// not visible.
TEST_F(Win32ToolkitTest, EveryControlHasItsWindowIdCaptionAndState) {
    form.Show();
    struct Case {
        const ui::Control* control;
        const char* windowClass;
        bool visible;
        bool enabled;
    };
    const Case cases[] = {
        {&form.Label1, "Static", true, true},
        {&form.Frame1, "Button", true, true},
        {&form.Option0, "Button", true, true},
        {&form.Check1, "Button", true, true},
        {&form.Check2, "Button", true, false},
        {&form.Command1, "Button", true, true},
        {&form.Hidden, "Button", false, true},
        {&form.Text1, "Edit", true, true},
        {&form.Combo1, "ComboBox", true, true},
        {&form.List2, "ListBox", true, true},
        {&form.List1, "SysListView32", true, true},
        {&form.Drive1, "ComboBox", true, true},
        {&form.Dir1, "ListBox", true, true},
        {&form.Progress1, "msctls_progress32", true, true},
        {&form.Picture1, "Static", true, true},
    };
    for (const Case& c : cases) {
        // Name() labels any failure with the control it came from.
        SCOPED_TRACE(c.control->Name());
        HWND hwnd = Window(*c.control);
        ASSERT_NE(hwnd, nullptr);
        // GetDlgCtrlID read from the window must equal the control's Id, which proves the lookup
        // is two-way.
        EXPECT_EQ(GetDlgCtrlID(hwnd), c.control->Id());
        EXPECT_EQ(ClassOf(hwnd), c.windowClass);
        EXPECT_EQ(IsWindowVisible(hwnd) != FALSE, c.visible);
        EXPECT_EQ(IsWindowEnabled(hwnd) != FALSE, c.enabled);
        // A check list's window is a list view whose text is not the control's caption, so only
        // the other kinds compare text.
        if (c.control->kind() != ui::Kind::CheckList) {
            EXPECT_EQ(TextOf(hwnd), c.control->Caption());
        }
    }
    // Timers, the file dialog and the hidden file list need no window.
    EXPECT_EQ(Window(form.Timer1), nullptr);
    EXPECT_EQ(Window(form.Dialog1), nullptr);
    EXPECT_EQ(Window(form.File1), nullptr);
    // MaxLength = 5 from the form's constructor reaches the edit window as its text limit.
    EXPECT_EQ(SendMessageA(Window(form.Text1), EM_GETLIMITTEXT, 0, 0), 5);
    // The default button answers Enter.
    EXPECT_EQ(LOWORD(SendMessageA(Form(), DM_GETDEFID, 0, 0)), form.Command1.Id());
}

// Each setter is followed straight away by a read from its window, with no message pump in
// between, so each change must reach the window during the setter's own call.
TEST_F(Win32ToolkitTest, PropertyChangesReachTheWindows) {
    form.Show();
    form.Label1.SetCaption("Version: 2.2.01");
    EXPECT_EQ(TextOf(Window(form.Label1)), "Version: 2.2.01");
    form.Command1.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(Window(form.Command1)));
    form.Hidden.SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(Window(form.Hidden)));
    form.Check1.SetValue(1);
    EXPECT_EQ(SendMessageA(Window(form.Check1), BM_GETCHECK, 0, 0), BST_CHECKED);
    form.Option1.SetValue(true);
    EXPECT_EQ(SendMessageA(Window(form.Option1), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Selecting Option0 must clear Option1's window too, because the two are one group in Frame1.
    form.Option0.SetValue(true);
    EXPECT_EQ(SendMessageA(Window(form.Option1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    form.Text1.SetText("8:30");
    EXPECT_EQ(TextOf(Window(form.Text1)), "8:30");
    form.Combo1.AddItem("PM");
    form.Combo1.AddItem("AM");
    form.Combo1.SetText("AM");
    EXPECT_EQ(SendMessageA(Window(form.Combo1), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(TextOf(Window(form.Combo1)), "AM");
    form.List2.AddItem("first");
    form.List2.AddItem("second");
    // ListIndex 1 is the second row added, "second", because List2 is not sorted in this test.
    form.List2.SetListIndex(1);
    EXPECT_EQ(SendMessageA(Window(form.List2), LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(Window(form.List2), LB_GETCURSEL, 0, 0), 1);
    form.Progress1.SetValue(40);
    EXPECT_EQ(SendMessageA(Window(form.Progress1), PBM_GETPOS, 0, 0), 40);
    // SetDrive takes only the letter and selects the entry that starts with it, here the second,
    // at index 1.
    form.Drive1.SetDrives({"c: [system]", "d: [data]"});
    form.Drive1.SetDrive("d");
    EXPECT_EQ(SendMessageA(Window(form.Drive1), CB_GETCURSEL, 0, 0), 1);

    ui::Font big;
    big.points = 12;
    big.bold = true;
    form.Status.SetFont(big);
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(Window(form.Status), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    // A bold font must still have a face name; an empty name would leave the choice of face to
    // GDI.
    EXPECT_NE(font.lfFaceName[0], '\0');

    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // 2880 twips is two inches, so at any DPI the label's width in pixels is twice the horizontal
    // DPI.
    form.Label1.Move(1440, 60, 2880, 285);
    RECT r{};
    GetWindowRect(Window(form.Label1), &r);
    EXPECT_EQ(r.right - r.left, 2 * dpiX);

    // The tip set in the constructor is read back from the thread's tooltip window, then replaced
    // by a longer one and read again.
    EXPECT_EQ(ToolTipOf(Window(form.Check1)), "A tip");
    form.Check1.SetToolTipText(
        "Do not place a check if you only want to stop backing up the file.");
    EXPECT_EQ(ToolTipOf(Window(form.Check1)), form.Check1.ToolTipText());

    // The file list gets a window once it is shown.
    form.File1.SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(Window(form.File1)));
}

// A row added to a shown list box goes in at its place; the rows already there stay (the
// mark kept with one shows it was not filled afresh). A box hidden meanwhile, or in a
// hidden window, is filled when shown.
TEST_F(Win32ToolkitTest, ARowAddedToAShownListBoxGoesInAtItsPlace) {
    // Sorted is set before Show, so the window is made as a sorted list box.
    form.List2.Sorted = true;
    form.Show();
    HWND list = Window(form.List2);
    auto rows = [&] {
        std::vector<std::string> texts;
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
        }
        return texts;
    };
    auto model = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < form.List2.ListCount(); ++i) texts.push_back(form.List2.List(i));
        return texts;
    };
    form.List2.AddItem("b");
    form.List2.AddItem("d");
    form.List2.SetListIndex(1);
    // Item data 42 is put on row 0, which holds "b". If the rows already in the box stay put, "b"
    // moves to row 1 once "a" goes in above it and keeps the 42.
    SendMessageA(list, LB_SETITEMDATA, 0, 42);  // on "b"
    for (const char* text : {"a", "c", "E"}) form.List2.AddItem(text);
    // "E" sorts after "d" because the order ignores case.
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c", "d", "E"}));
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 42) << "filled afresh";
    // The choice made before the inserts was "d" at row 1; it is now at row 3, and the window's
    // selection must have moved with it.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), form.List2.ListIndex());
    EXPECT_EQ(form.List2.List(form.List2.ListIndex()), "d");

    form.List2.SetVisible(false);
    form.List2.AddItem("0");
    // Rows added while the box was hidden must appear when it is shown again, matching the
    // object's rows one for one.
    form.List2.SetVisible(true);
    EXPECT_EQ(rows(), model());
    form.Hide();
    form.List2.Clear();
    form.List2.AddItem("while hidden");
    // The form was hidden, then cleared and refilled; showing it must bring the window in line
    // with the object.
    form.Show();
    EXPECT_EQ(rows(), model());
    form.List2.Clear();
    form.List2.AddItem("only");
    // Clear followed by one AddItem on a shown box must leave exactly that one row, with nothing
    // left over from before.
    EXPECT_EQ(rows(), (std::vector<std::string>{"only"}));

    // Rows that went in without drawing are drawn once messages have run: the scroll
    // bar reaches the last of many more rows than the box shows.
    for (int i = 0; i < 40; ++i) form.List2.AddItem("row " + std::to_string(100 + i));
    // Drawing and the scroll bar catch up only once messages are pumped, so the range is read
    // after 400 ms of pumping.
    Pump(400);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &bar));
    // The scroll range runs from 0 to the last row index, so nMax is the row count minus one.
    EXPECT_EQ(bar.nMax, form.List2.ListCount() - 1);
}

TEST_F(Win32ToolkitTest, ColoursFollowTheControlsAndTheEnabledState) {
    form.Show();
    HDC dc = GetDC(Form());
    // Reads a brush's colour through its LOGBRUSH, so the brush the form hands back can be checked
    // without drawing with it.
    auto brushColor = [](LRESULT brush) {
        LOGBRUSH lb{};
        GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof lb, &lb);
        return lb.lbColor;
    };
    // The form answers WM_CTLCOLORSTATIC for a control by returning a brush for the background and
    // setting the DC's text colour, so both are read after one call.
    LRESULT brush = SendMessageA(Form(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(Window(form.Status)));
    EXPECT_EQ(brushColor(brush), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 255, 0));

    struct Case {
        bool enabled;
        UINT message;  // what a text box sends in that state
        int sysColor;
    };
    // An enabled edit asks for its colours with WM_CTLCOLOREDIT and a disabled one with
    // WM_CTLCOLORSTATIC, so each state is tested with the message it would really send.
    for (const Case& c : {Case{true, WM_CTLCOLOREDIT, COLOR_WINDOW},
                          Case{false, WM_CTLCOLORSTATIC, COLOR_BTNFACE}}) {
        form.Text1.SetEnabled(c.enabled);
        brush = SendMessageA(Form(), c.message, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(Window(form.Text1)));
        EXPECT_EQ(brushColor(brush), GetSysColor(c.sysColor)) << "enabled " << c.enabled;
    }
    ReleaseDC(Form(), dc);
    // List1 is the check list, and it takes its background directly as the list view's background
    // colour; the test takes kPaleYellow to be RGB(FF, FF, C0).
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(Window(form.List1), LVM_GETBKCOLOR, 0, 0)),
              RGB(0xFF, 0xFF, 0xC0));
}

TEST_F(Win32ToolkitTest, UserActionsRaiseEachEventOnce) {
    int clicks = 0, checkClicks = 0, disabledClicks = 0, option1Clicks = 0, looseClicks = 0,
        changes = 0, comboClicks = 0, listClicks = 0;
    form.Command1.Click = [&] { ++clicks; };
    form.Check1.Click = [&] { ++checkClicks; };
    form.Check2.Click = [&] { ++disabledClicks; };
    form.Option1.Click = [&] { ++option1Clicks; };
    form.Loose.Click = [&] { ++looseClicks; };
    form.Text1.Change = [&] { ++changes; };
    form.Combo1.Click = [&] { ++comboClicks; };
    form.List2.Click = [&] { ++listClicks; };
    form.Combo1.AddItem("PM");
    form.Combo1.AddItem("AM");
    form.List2.AddItem("a");
    form.List2.AddItem("b");
    // Setting Loose's value may itself raise Click, so the counter is reset before the user
    // actions begin.
    form.Loose.SetValue(true);
    looseClicks = 0;
    form.Show();

    // BM_CLICK makes the button act as if pressed, so the form gets BN_CLICKED just as it would
    // from a real click.
    SendMessageA(Window(form.Command1), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);

    SendMessageA(Window(form.Check1), BM_CLICK, 0, 0);
    EXPECT_EQ(form.Check1.Value(), 1);
    EXPECT_EQ(checkClicks, 1);
    EXPECT_EQ(SendMessageA(Window(form.Check1), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(Window(form.Check1), BM_CLICK, 0, 0);
    EXPECT_EQ(form.Check1.Value(), 0);
    EXPECT_EQ(checkClicks, 2);
    EXPECT_EQ(SendMessageA(Window(form.Check1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // A click posted to a disabled box (as a driver may) changes nothing.
    SendMessageA(Form(), WM_COMMAND, MAKEWPARAM(form.Check2.Id(), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Window(form.Check2)));
    EXPECT_EQ(form.Check2.Value(), 0);
    EXPECT_EQ(disabledClicks, 0);

    form.Option0.SetValue(true);
    SendMessageA(Window(form.Option1), BM_CLICK, 0, 0);
    EXPECT_TRUE(form.Option1.Value());
    EXPECT_FALSE(form.Option0.Value());
    EXPECT_EQ(option1Clicks, 1);
    EXPECT_EQ(SendMessageA(Window(form.Option1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(Window(form.Option0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Another container is another group.
    EXPECT_TRUE(form.Loose.Value());
    EXPECT_EQ(SendMessageA(Window(form.Loose), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(looseClicks, 0);

    // Typing (as WM_SETTEXT from outside): one Change, the object holds the text.
    SendMessageA(Window(form.Text1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("12:00"));
    EXPECT_EQ(form.Text1.Text(), "12:00");
    EXPECT_EQ(changes, 1);
    // The program's own change: one Change too, not a second one from the window's echo.
    form.Text1.SetText("8:30");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(TextOf(Window(form.Text1)), "8:30");

    // CB_SETCURSEL sends no CBN_SELCHANGE notice, so the notice a user's pick would send is sent
    // to the form by hand.
    SendMessageA(Window(form.Combo1), CB_SETCURSEL, 1, 0);
    SendMessageA(Form(), WM_COMMAND, MAKEWPARAM(form.Combo1.Id(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Window(form.Combo1)));
    EXPECT_EQ(form.Combo1.Text(), "AM");
    EXPECT_EQ(comboClicks, 1);

    // LB_SETCURSEL likewise sends no LBN_SELCHANGE, so that notice is sent by hand as well.
    SendMessageA(Window(form.List2), LB_SETCURSEL, 1, 0);
    SendMessageA(Form(), WM_COMMAND, MAKEWPARAM(form.List2.Id(), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Window(form.List2)));
    EXPECT_EQ(form.List2.ListIndex(), 1);
    EXPECT_EQ(listClicks, 1);
}

TEST_F(Win32ToolkitTest, EnterInATextBoxPressesTheDefaultButton) {
    int clicks = 0;
    form.Command1.Click = [&] { ++clicks; };
    form.Show();
    SetFocus(Window(form.Text1));
    // The key is posted to the queue rather than sent, so it reaches the edit only through the
    // message loop that DoEvents runs.
    PostMessageA(Window(form.Text1), WM_KEYDOWN, VK_RETURN, 1);
    Sleep(10);
    toolkit.DoEvents();
    EXPECT_EQ(clicks, 1);
}

// A small dialog: a list, a cancel button, and a timer that ends a wait gone wrong.
class SmallDialog : public ui::Form {
public:
    // A fixed dialog border with no taskbar button, as a dialog that sits above the main form.
    explicit SmallDialog(ui::Toolkit& toolkit) : ui::Form(toolkit, "SmallDialog") {
        Caption = "Small dialog";
        Width = 3000;
        Height = 2000;
        Border = ui::BorderStyle::FixedDialog;
        ShowInTaskbar = false;
        List1.Move(120, 120, 2600, 800);
        Command1.SetCaption("Cancel");
        // Cancel makes this the button that Escape presses.
        Command1.Cancel = true;
        Command1.Move(120, 1000, 1200, 375);
        // The 5-second timer ends the modal wait if Escape never arrives, so a failing test still
        // returns; timedOut shows whether it fired.
        Timer1.SetInterval(5000);
    }
    ui::ListBox List1{*this, "List1"};
    ui::CommandButton Command1{*this, "Command1", 0};
    ui::Timer Timer1{*this, "Timer1"};
};

TEST_F(Win32ToolkitTest, AModalFormHoldsTheOthersUntilItHidesAndEscapePressesItsCancelButton) {
    SmallDialog dialog{toolkit};
    form.Show();
    int cancels = 0;
    bool mainHeld = false, timedOut = false;
    dialog.Command1.Click = [&] {
        ++cancels;
        // Read inside the Click, while the modal loop still runs, because the main form must be
        // disabled at that moment and enabled again afterwards.
        mainHeld = !IsWindowEnabled(Form());
        dialog.Hide();
    };
    dialog.Timer1.Tick = [&] {
        timedOut = true;
        dialog.Hide();
    };
    bool posted = false;
    // OnActivate can fire more than once, so the guard makes sure the timer is started and Escape
    // is posted only the first time.
    dialog.OnActivate = [&] {
        if (posted) return;
        posted = true;
        dialog.Timer1.SetTimerEnabled(true);
        HWND list = GetDlgItem(reinterpret_cast<HWND>(dialog.Handle()), dialog.List1.Id());
        // Escape is posted to the list, not to the button, so the press must find the Cancel
        // button through the dialog's key handling.
        PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 1);
    };
    // ShowModal returns only once the dialog has been hidden, by the Cancel button or by the
    // timer.
    toolkit.ShowModal(dialog);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(mainHeld) << "the main form takes no input while the dialog is up";
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(IsWindowEnabled(Form()));
}

TEST_F(Win32ToolkitTest, CheckListIsAVirtualViewOfThousandsOfSortedRows) {
    form.Show();
    HWND list = Window(form.List1);
    // Row by row with events after each, as a list grows in sorted order; and a long
    // list in the worst order, all at once, as the list file is loaded.
    for (bool atOnce : {false, true}) {
        // Row i is named after folder i / 100 and file i, with zero padding, so sorting the texts
        // gives them back in order of i.
        const int rows = atOnce ? 100000 : 40000;
        form.List1.Clear();
        std::vector<std::string> lines;
        char line[64];
        for (int k = 0; k < rows; ++k) {
            // In the at-once pass the lines are made in reverse, from the last file to the first,
            // so every row has to be sorted into place.
            const int i = atOnce ? rows - 1 - k : k;
            std::snprintf(line, sizeof line, "C:\\Data\\Folder%03d\\File%05d.txt", i / 100, i);
            lines.push_back(line);
        }
        const auto start = std::chrono::steady_clock::now();
        if (atOnce) {
            form.List1.AddItems(lines);
        } else {
            for (const auto& text : lines) {
                form.List1.AddItem(text);
                // DoEvents after each row lets the view draw between inserts, as a list filled
                // while the program runs would.
                toolkit.DoEvents();
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("[ MEASURE  ] %d rows (%s) into a shown check list: %.2f s\n", rows,
                    atOnce ? "reversed, at once" : "sorted, DoEvents after each", seconds);
        // The time is printed and recorded as a test property for reading; no assertion is made on
        // it.
        RecordProperty(atOnce ? "FillSecondsAtOnce" : "FillSecondsOneByOne",
                       std::to_string(seconds));

        SCOPED_TRACE(atOnce ? "at once" : "one by one");
        EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), rows);
        EXPECT_EQ(RowText(list, 0), "C:\\Data\\Folder000\\File00000.txt");
        // Row 32767 must hold File32767: after sorting, row i holds file i in both passes.
        EXPECT_EQ(RowText(list, 32767), "C:\\Data\\Folder327\\File32767.txt");
        // The last row is the highest file: lines[0] in the reversed pass and the last line in the
        // sorted one.
        EXPECT_EQ(RowText(list, rows - 1), lines[atOnce ? 0 : lines.size() - 1]);
    }
    const int rows = 100000;
    // LVS_OWNERDATA means the view holds no row text of its own and asks the binding for it.
    EXPECT_TRUE(GetWindowLongPtrA(list, GWL_STYLE) & LVS_OWNERDATA);
    // "zzz" sorts after "Folder..." whatever the case, so AddItem returns the new row's index,
    // 100000, at the end.
    EXPECT_EQ(form.List1.AddItem("C:\\Data\\zzz.txt"), rows);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), rows + 1);

    // One column as wide as the list, so no row is cut short by a narrow column.
    RECT client{};
    GetClientRect(list, &client);
    // The only column's width must equal the width of the client area.
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), client.right);

    // Marking the very last row must reach the view's state image, while row 0 stays unchecked.
    form.List1.SetChecked(rows - 1, true);
    EXPECT_EQ(RowMark(list, rows - 1), 2);
    EXPECT_EQ(RowMark(list, 0), 1);

    // Emptied, the view follows at once.
    form.List1.Clear();
    form.List1.AddItem("No files to list");
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(Win32ToolkitTest, CheckListOrderIsWindowsOwnSortedListOrder) {
    const std::vector<std::string> rows = {
        "c:\\b.txt", "C:\\a.txt", "c:\\C.txt", "a-b", "ab", "a_b",        "A b",
        "Zeta",      "zeta2",     "_under",    "10",  "9",  "co-op",      "coop",
        "Ärger",     "apple",     "[x]",       "x~",  "",   "c:\\a b.txt"};
    form.Show();
    // A hidden sorted list box serves as the reference, because Windows itself sorts its rows.
    HWND sorted = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_SORT | LBS_HASSTRINGS, 0, 0, 10,
                                  10, Form(), nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(sorted, nullptr);
    for (const std::string& row : rows) {
        form.List1.AddItem(row);
        SendMessageA(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
    HWND list = Window(form.List1);
    ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        char text[256] = {};
        SendMessageA(sorted, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        // Row by row the check list must give the same texts as the reference list box, so its own
        // sort agrees with Windows'.
        EXPECT_EQ(RowText(list, i), text) << "row " << i;
    }
    DestroyWindow(sorted);
}

TEST_F(Win32ToolkitTest, ClicksAndSpaceOnTheCheckListToggleMarksAndChooseRows) {
    std::vector<std::string> events;
    form.List1.ItemCheck = [&](int row) { events.push_back("check " + std::to_string(row)); };
    form.List1.Click = [&] { events.push_back("click " + std::to_string(form.List1.ListIndex())); };
    for (const char* row : {"c:\\a.txt", "c:\\b.txt", "c:\\c.txt"}) form.List1.AddItem(row);
    form.Show();
    HWND list = Window(form.List1);

    // A click on the box toggles the mark and also selects the row, so ItemCheck comes before
    // Click.
    ClickOnRow(1, true);
    EXPECT_TRUE(form.List1.Checked(1));
    EXPECT_EQ(RowMark(list, 1), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"check 1", "click 1"}));
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);

    events.clear();
    // A click away from the box only selects the row and leaves its mark alone.
    ClickOnRow(2, false);
    EXPECT_FALSE(form.List1.Checked(2));
    EXPECT_EQ(events, (std::vector<std::string>{"click 2"}));

    events.clear();
    SetFocus(list);
    // Space toggles the mark on the focused row, which is row 2 after the click before it.
    SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(form.List1.Checked(2));
    EXPECT_EQ(RowMark(list, 2), 2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "check 2");

    // Choosing a row by program moves the view's selection without a second event.
    events.clear();
    // SetListIndex by program moves the view's selection and raises Click once; the view's echo of
    // that change raises nothing more.
    form.List1.SetListIndex(0);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"click 0"}));
}

TEST_F(Win32ToolkitTest, TimerTicksWhileEnabled) {
    int ticks = 0;
    form.Timer1.Tick = [&] { ++ticks; };
    form.Timer1.SetInterval(20);
    form.Timer1.SetEnabled(true);
    // The timer is enabled before Load and must start once the form gets its window.
    form.Load();
    // The wait allows up to about 3 seconds for two ticks, to leave room on a slow machine.
    for (int waited = 0; ticks < 2 && waited < 3000; waited += 20) Pump(20);
    EXPECT_GE(ticks, 2);
    form.Timer1.SetEnabled(false);
    const int before = ticks;
    // After disabling, 200 ms with no ticks shows the timer was really stopped.
    Pump(200);
    EXPECT_EQ(ticks, before);
}

TEST_F(Win32ToolkitTest, WindowProcedureReplacementRoundTrip) {
    form.Load();
    const auto window = form.Handle();
    const std::uintptr_t original = toolkit.GetWindowProc(window);
    ASSERT_NE(original, 0u);
    int seen = 0;
    std::uintptr_t kept = 0;
    // kept is filled in only when SetWindowProc returns, which is before any message below reaches
    // the hook.
    kept = toolkit.SetWindowProc(window, [&](const ui::WindowMessage& msg) -> std::intptr_t {
        // The comma returns 42 after counting the message.
        if (msg.message == WM_APP + 1) return ++seen, 42;
        if (msg.message == WM_APP + 2) {
            // Taking the hook off from inside it, as the tray code does on exit.
            toolkit.RestoreWindowProc(msg.window, kept);
            return 7;
        }
        // Messages the hook does not want go on to the form's own procedure through the previous
        // one.
        return toolkit.CallWindowProc(kept, msg);
    });
    EXPECT_EQ(kept, original);
    EXPECT_NE(toolkit.GetWindowProc(window), original);
    const HWND hwnd = reinterpret_cast<HWND>(window);
    EXPECT_EQ(SendMessageA(hwnd, WM_APP + 1, 0, 0), 42);
    EXPECT_EQ(seen, 1);
    // Everything else still reaches the form: its close box raises its unload event.
    int unloads = 0;
    form.OnUnload = [&](ui::UnloadMode mode, bool& cancel) {
        ++unloads;
        EXPECT_EQ(mode, ui::UnloadMode::ControlMenu);
        cancel = true;
    };
    // WM_CLOSE passes through the hook to the form, which reports an unload from the control menu,
    // and cancelling it keeps the window.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(IsWindow(hwnd));

    EXPECT_EQ(SendMessageA(hwnd, WM_APP + 2, 0, 0), 7);
    EXPECT_EQ(toolkit.GetWindowProc(window), original);
    // With the hook gone, WM_APP + 1 reaches the form's own procedure, which returns 0, and seen
    // stays at 1.
    EXPECT_EQ(SendMessageA(hwnd, WM_APP + 1, 0, 0), 0);
    EXPECT_EQ(seen, 1);
}

TEST_F(Win32ToolkitTest, CloseBoxUnloadsUnlessTheFormKeepsItself) {
    form.Show();
    HWND hwnd = Form();
    bool keep = true;
    form.OnUnload = [&](ui::UnloadMode, bool& cancel) {
        // When the form keeps itself it hides instead, so the window survives unseen and the form
        // stays loaded.
        cancel = keep;
        if (keep) form.Hide();
    };
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_TRUE(form.Loaded());
    keep = false;
    // Without a cancel, the same WM_CLOSE destroys the window and unloads the form.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(form.Loaded());
}

TEST_F(Win32ToolkitTest, AButtonMayUnloadItsOwnForm) {
    // Unloading while the button's own click is still running must not break the click handling
    // that called it.
    form.Command1.Click = [&] { form.Unload(); };
    form.Show();
    HWND hwnd = Form();
    SendMessageA(Window(form.Command1), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(form.Loaded());
    // Loaded again, it gets fresh windows.
    form.Show();
    EXPECT_TRUE(IsWindow(Window(form.Command1)));
}

TEST_F(Win32ToolkitTest, TheEndOfTheSessionIsNeverRefusedAndSavesOnce) {
    int saves = 0;
    toolkit.OnSessionEnd = [&] {
        ++saves;
        return false;  // what had to be kept could not be
    };
    // Even a form that refuses to unload must not hold up the end of the session.
    form.OnUnload = [](ui::UnloadMode, bool& cancel) { cancel = true; };
    form.Show();
    HWND hwnd = Form();
    // WM_QUERYENDSESSION always answers TRUE, so the session is never held back.
    EXPECT_EQ(SendMessageA(hwnd, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    // wParam FALSE means the session goes on, so nothing is saved and the process is not ended.
    SendMessageA(hwnd, WM_ENDSESSION, FALSE, 0);  // someone else refused: nothing ends
    EXPECT_EQ(saves, 0);
    SendMessageA(hwnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(saves, 1);
    // Because OnSessionEnd returned false, the process ends with code 1 through EndSessionExit.
    EXPECT_EQ(exitCodes, std::vector<unsigned>{1});
    // Every top-level window hears it; the program is told once.
    SendMessageA(hwnd, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(saves, 1);
}

TEST_F(Win32ToolkitTest, ASecondInstanceFindsTheFormByTitleAndAsksItForward) {
    int requests = 0;
    toolkit.OnActivateRequest = [&] { ++requests; };
    form.Load();
    // The search needs the exact caption; a longer title finds nothing and returns false.
    EXPECT_FALSE(toolkit.ActivatePreviousInstance(form.Caption + " (not there)"));
    EXPECT_TRUE(toolkit.ActivatePreviousInstance(form.Caption));
    // The request is posted, so OnActivateRequest runs only once messages have been pumped.
    Pump(50);
    EXPECT_EQ(requests, 1);
}

TEST_F(Win32ToolkitTest, TheChosenPopupEntryRunsItsClick) {
    ui::MenuItem about("mnuAbout", "About"), show("mnuShow", "Settings"), close("mnuClose", "Exit");
    std::vector<std::string> ran;
    about.Click = [&] { ran.push_back("about"); };
    show.Click = [&] { ran.push_back("show"); };
    close.Click = [&] { ran.push_back("close"); };
    ui::Menu popup("MnuPopUp", "Popup");
    popup.Items = {&about, &show, &close};
    form.Load();
    // The menu's own loop reads these keys: down twice to the second entry, then Enter.
    HWND hwnd = Form();
    // Posted keys wait in the queue until the menu's own loop, run inside PopupMenu, takes them.
    PostMessageA(hwnd, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(hwnd, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    // PopupMenu returns once a choice is made, with the chosen entry's Click already run.
    toolkit.PopupMenu(form, popup, &show);
    EXPECT_EQ(ran, (std::vector<std::string>{"show"}));
}

TEST_F(Win32ToolkitTest, MessageBoxesAndNotificationRecords) {
    form.Show();
    // With MessageBoxHook set no box is shown; the hook's answer is returned and the text is
    // recorded.
    EXPECT_EQ(toolkit.MessageBox("Error initializing program", platform::kMbOk, "Tolvane"),
              platform::kIdOk);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error initializing program"}));

    // The notification area needs a task bar, so the tray calls are skipped on a desktop without
    // one.
    if (!toolkit.TaskBarExists()) GTEST_SKIP() << "no task bar on this desktop";
    ui::Toolkit::NotifyIconData icon;
    icon.hWnd = form.Handle();
    icon.uID = 1;
    icon.uFlags = 3;
    icon.uCallbackMessage = 1793;
    icon.hIcon = reinterpret_cast<platform::Handle>(LoadIcon(nullptr, IDI_APPLICATION));
    EXPECT_TRUE(toolkit.ShellNotifyIcon(ui::Toolkit::kNimAdd, icon));
    icon.uFlags = 4;
    // The tip is copied with bounds into the fixed szTip buffer.
    std::snprintf(icon.szTip, sizeof icon.szTip, "Tolvane");
    EXPECT_TRUE(toolkit.ShellNotifyIcon(ui::Toolkit::kNimModify, icon));
    EXPECT_TRUE(toolkit.ShellNotifyIcon(ui::Toolkit::kNimDelete, icon));
}

TEST_F(Win32ToolkitTest, WindowServices) {
    form.Show();
    HWND hwnd = Form();

    // Explorer's restart reaches every top-level window; the program hears it once.
    int taskbars = 0;
    toolkit.OnTaskbarCreated = [&] { ++taskbars; };
    // A broadcast goes to every top-level window of the thread, and the form and the toolkit's
    // other windows all hear it; the count shows the program is told once.
    SendMessageA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_EQ(taskbars, 1);

    // The notices put in the topmost layer must come to the front, also from behind a
    // window that has the foreground.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    // DoEvents lets the foreground change settle before the check that other holds it.
    SetForegroundWindow(other);
    toolkit.DoEvents();
    ASSERT_EQ(GetForegroundWindow(), other);
    // Going topmost must also bring the form to the front over the window that had the foreground.
    toolkit.SetWindowTopMost(form.Handle(), true);
    EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetForegroundWindow(), hwnd);
    DestroyWindow(other);
    toolkit.SetWindowTopMost(form.Handle(), false);
    EXPECT_FALSE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    toolkit.SetHourglass(true);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    // Over the form the pointer stays the hourglass while it is on.
    EXPECT_EQ(SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    toolkit.SetHourglass(false);
    // Turning it off gives back a cursor other than the wait cursor.
    EXPECT_NE(GetCursor(), LoadCursor(nullptr, IDC_WAIT));

    // An icon resource that does not exist gives a handle of 0.
    EXPECT_EQ(toolkit.IconHandle("NoSuchIcon"), 0u);
}

}  // namespace
