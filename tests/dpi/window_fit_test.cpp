// Every window of both programs, made by the real window binding at the DPI this Wine
// session was started with (tests/dpi/dpi-tests.sh runs it at 96, 144 and 192 DPI): each
// caption fits its control, measured in the control's own font against its client area;
// every control lies inside the window; and no two controls cover each other, except a
// frame around the controls it holds, a field set into a label's run of blanks, and a
// label laid behind a control that covers it whole.
// The forms run on the fakes; only the windows are real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backup/report/form8.h"
#include "backup/schedule/notices.h"
#include "backup/listmgmt/form6.h"
#include "backup/listmgmt/version_window.h"
#include "backup/startup/startup.h"
#include "shutdown/form1.h"
#include "tests/fakes/fake_os.h"
#include "ui/win32/win32_api.h"
#include "ui/win32/win32_toolkit.h"
#include "winservices/services.h"

namespace {

const char kFolder[] = "C:\\Tolvane";

struct Box {
    RECT r{};
    std::string name;
    const ui::Control* control = nullptr;
};

std::string NameOf(const ui::Control& c) {
    return c.Index() >= 0 ? c.Name() + "(" + std::to_string(c.Index()) + ")" : c.Name();
}

std::string WindowText(HWND hwnd) {
    char text[1024] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string Describe(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

// Text measured in the control's own font: DrawText's rectangle, wrapped at `width` when
// `wrap`, on one line otherwise.
SIZE Measure(HWND control, const std::string& text, int width, bool wrap) {
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    const UINT flags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    // A line is as high as the font says, even one without descenders.
    return {r.right - r.left, std::max<LONG>(r.bottom - r.top, metrics.tmHeight)};
}

// What does not fit in one control; empty when it all does.
std::string CaptionProblem(HWND hwnd, const ui::Control& c, int dpi) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int width = client.right, height = client.bottom;
    auto px = [dpi](int at96) { return MulDiv(at96, dpi, 96); };
    std::string text = WindowText(hwnd);
    int room = width, roomHeight = height;
    bool wrap = false;
    switch (c.kind()) {
        case ui::Kind::Label:
            wrap = true;
            break;
        case ui::Kind::CommandButton:
            room = width - px(6);  // the raised edge and the focus frame on each side
            roomHeight = height - px(4);
            break;
        case ui::Kind::CheckBox:
        case ui::Kind::OptionButton:
            room = width - px(17);  // the box or circle and the gap after it
            wrap = true;            // both are made multi-line
            break;
        case ui::Kind::Frame:
            room = width - px(16);  // the caption sits in the top line, indented
            break;
        case ui::Kind::TextBox: {
            const auto margins = static_cast<DWORD>(SendMessageA(hwnd, EM_GETMARGINS, 0, 0));
            room = width - LOWORD(margins) - HIWORD(margins);
            break;
        }
        case ui::Kind::ComboBox:
        case ui::Kind::DriveList: {
            // The closed box shows one row beside its button: every row must fit there.
            room = width - MulDiv(GetSystemMetrics(SM_CXVSCROLL), dpi, 96) - px(6);
            const int rows = static_cast<int>(SendMessageA(hwnd, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < rows; ++i) {
                char row[512] = {};
                SendMessageA(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
                if (std::string(row).size() > text.size()) text = row;
            }
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            if (GetComboBoxInfo(hwnd, &info)) roomHeight = info.rcItem.bottom - info.rcItem.top;
            break;
        }
        default:
            return {};  // lists, pictures and bars show rows or pictures, not a caption
    }
    if (text.empty()) return {};
    const SIZE need = Measure(hwnd, text, room, wrap);
    if (need.cx <= room && need.cy <= roomHeight) return {};
    std::ostringstream out;
    out << "\"" << text << "\" needs " << need.cx << "x" << need.cy << " px, has " << room << "x"
        << roomHeight;
    return out.str();
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A field the design sets into a gap of blanks in a left-aligned label ("Start backup
// after [10] seconds"): it covers only the blanks, never the words either side.
bool SitsInLabelGap(HWND form, const Box& label, const Box& field) {
    if (label.control->kind() != ui::Kind::Label || label.control->Alignment() != ui::Align::Left)
        return false;
    const std::string& caption = label.control->Caption();
    const size_t gap = caption.find("   ");
    if (gap == std::string::npos) return false;
    const size_t words = caption.find_first_not_of(' ', gap);
    HWND hwnd = GetDlgItem(form, label.control->Id());
    const int from = label.r.left + Measure(hwnd, caption.substr(0, gap), 10000, false).cx;
    const int to = label.r.left + Measure(hwnd, caption.substr(0, words), 10000, false).cx;
    return field.r.left >= from && field.r.right <= to;
}

// A label laid behind another control that covers it whole, shown while that one is hidden
// (the main window's "Loading" behind its list).
bool LabelUnder(HWND form, const Box& label, const Box& above) {
    if (label.control->kind() != ui::Kind::Label || !Contains(above.r, label.r)) return false;
    HWND labelWindow = GetDlgItem(form, label.control->Id());
    HWND aboveWindow = GetDlgItem(form, above.control->Id());
    // Siblings go from the top of the order down.
    for (HWND w = GetWindow(form, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == aboveWindow) return true;
        if (w == labelWindow) return false;
    }
    return false;
}

// Everything wrong with the shown form's layout, one line each.
std::vector<std::string> LayoutProblems(const ui::Form& form) {
    std::vector<std::string> problems;
    HWND window = reinterpret_cast<HWND>(form.Handle());
    if (!window) return {"the window was not made"};
    const int dpi = static_cast<int>(GetDpiForWindow(window));
    RECT client{};
    GetClientRect(window, &client);
    std::vector<Box> shown;
    for (const ui::Control* c : form.Controls()) {
        HWND hwnd = GetDlgItem(window, c->Id());
        if (!hwnd || !IsWindowVisible(hwnd)) continue;
        Box box{{}, NameOf(*c), c};
        GetWindowRect(hwnd, &box.r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box.r), 2);
        if (!Contains(client, box.r))
            problems.push_back(box.name + " " + Describe(box.r) + " reaches out of the window " +
                               Describe(client));
        const std::string caption = CaptionProblem(hwnd, *c, dpi);
        if (!caption.empty()) problems.push_back(box.name + ": " + caption);
        shown.push_back(box);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Box& a = shown[i];
            const Box& b = shown[j];
            RECT both{};
            if (!IntersectRect(&both, &a.r, &b.r)) continue;
            auto holds = [](const Box& frame, const Box& inner) {
                return frame.control->kind() == ui::Kind::Frame && Contains(frame.r, inner.r);
            };
            if (holds(a, b) || holds(b, a)) continue;
            if (SitsInLabelGap(window, a, b) || SitsInLabelGap(window, b, a)) continue;
            if (LabelUnder(window, a, b) || LabelUnder(window, b, a)) continue;
            problems.push_back(a.name + " " + Describe(a.r) + " and " + b.name + " " +
                               Describe(b.r) + " overlap");
        }
    }
    return problems;
}

// Lets the windows' messages run, so what a test reads is what the user would see.
void Pump() {
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    }
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// One machine of fakes with the real binding, and both programs' forms on it.
class EveryWindow : public ::testing::Test {
protected:
    EveryWindow() {
        toolkit.MessageBoxHook = [](const std::string&, unsigned, const std::string&) {
            return platform::kIdOk;
        };
        toolkit.EndSessionExit = [](unsigned) {};
    }

    void Check(ui::Form& form, const std::string& title) {
        SCOPED_TRACE(title + " at " + std::to_string(ScreenDpi()) + " DPI");
        form.Show();
        Pump();
        for (const std::string& problem : LayoutProblems(form)) ADD_FAILURE() << problem;
        form.Hide();
    }

    fakes::FakeOs os;
    ui::Win32Toolkit toolkit{os.files, os.locale};
};

TEST_F(EveryWindow, TheBackupProgramsWindowsFitAtThisDpi) {
    winservices::Services services(os.platform(), toolkit, winservices::Program::Backup);
    tolvane::TolvaneProgram program(os.platform(), toolkit, services, kFolder);
    tolvane::Form1& main = program.form1;
    Check(main, "the main window");
    // The status line as a loaded list words it, the longest it says.
    main.Label2.SetCaption(
        "This is the current list of files you have selected to automatically backup.\r"
        "Files that are unchecked will not be updated");
    Check(main, "the main window with a list");
    Check(program.form2, "Form2");
    Check(program.form4, "About");
    Check(main.form8(), "the report");
    tolvane::Form3& countdown = main.runs().form3();
    countdown.Label1.SetCaption(
        "Please close all programs associated with files that Tolvane is backing up. Backup "
        "will start in 99 seconds.");
    Check(countdown, "the countdown notice");
    Check(main.runs().form5(), "the backup-in-progress notice");
    Check(main.listCommands().picker(), "the folder picker");
    // The version window as a restore fills it, with a long name and the widest rows.
    tolvane::VersionWindow& versions = main.listCommands().modes().versionWindow();
    versions.Label1.SetCaption(
        "Choose the copy of Quarterly budget and forecast (final version).xlsx to restore:");
    versions.List1.Clear();
    versions.List1.AddItem("Current backup copy, 12/28/2024 11:59:59 PM, 1,234,567 KB");
    versions.List1.AddItem("12/27/2024 10:00:00 AM, 1,234,000 KB");
    versions.List1.SetListIndex(0);
    Check(versions, "the version window");
}

TEST_F(EveryWindow, TheShutdownProgramsWindowFitsAtThisDpi) {
    winservices::Services services(os.platform(), toolkit, winservices::Program::Shutdown);
    shutdown::Form1 form(toolkit, services, kFolder);
    Check(form, "Shutdown");
}

// The window is laid out at the DPI Wine was started with, which the script asked for.
TEST_F(EveryWindow, TheWindowsStandAtTheSessionsDpi) {
    const char* asked = std::getenv("TOLVANE_TEST_DPI");
    if (!asked) GTEST_SKIP() << "TOLVANE_TEST_DPI names the DPI the prefix was set to";
    EXPECT_EQ(ScreenDpi(), std::atoi(asked));
    winservices::Services services(os.platform(), toolkit, winservices::Program::Shutdown);
    shutdown::Form1 form(toolkit, services, kFolder);
    form.Load();
    EXPECT_EQ(static_cast<int>(GetDpiForWindow(reinterpret_cast<HWND>(form.Handle()))),
              std::atoi(asked));
}

}  // namespace
