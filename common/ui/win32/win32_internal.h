#pragma once
// The binding's own structures, shared by its .cpp files only.
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ui/win32/scoped_gdi.h"
#include "ui/win32/win32_api.h"
#include "ui/win32/win32_toolkit.h"

namespace ui::win32 {

// One control's window. Timers and the file dialog have none.
struct ControlView {
    Control* control = nullptr;
    HWND hwnd = nullptr;
    bool itemsStale = false;  // rows changed while the window was hidden
    int ancestorRows = 0;     // folder list: rows above the sub folders
    int shownRow = -1;        // check list: the row the view shows selected
    int columnWidth = -1;     // check list: the width its one column was given
    bool countStale = false;  // check list: the view has not been told the row count yet
    bool redrawHeld = false;  // list box: rows went in with its drawing off, owed a redraw
    double countToldAt = -1e9, countCost = 0;  // check list: when, and how long it took (ms)
};

// A form's window and its controls, kept in Form::bindingData and in the window's
// GWLP_USERDATA.
struct FormView {
    ToolkitState* state = nullptr;
    Form* form = nullptr;
    HWND hwnd = nullptr;
    HWND tooltip = nullptr;
    HWND lastFocus = nullptr;
    std::unordered_map<int, ControlView> controls;  // by control id
    // The DPI the window is laid out at: its monitor's under per-monitor awareness, which
    // changes when the window moves to a monitor of another scaling (WM_DPICHANGED).
    int dpi = 96;
    int busy = 0;        // our window procedure is running for this form (nesting depth)
    int syncing = 0;     // the binding is writing to the windows: their echoes are not the user's
    bool dying = false;  // the window is going; the form's controls may already be gone
    bool orphaned = false;       // the form let go of the view while a message was being handled
    bool rowCountTimer = false;  // kRowCountTimer is running: rows are owed to a list
    // Shown modally: the program's windows it disabled, enabled again before it goes.
    std::vector<HWND> heldByModal;

    // Twips to pixels at the window's DPI.
    int PixelsX(int twips) const { return MulDiv(twips, dpi, 1440); }
    int PixelsY(int twips) const { return MulDiv(twips, dpi, 1440); }
    int TwipsX(int pixels) const { return MulDiv(pixels, 1440, dpi); }
    int TwipsY(int pixels) const { return MulDiv(pixels, 1440, dpi); }

    ControlView* Find(int id) {
        auto it = controls.find(id);
        return it == controls.end() ? nullptr : &it->second;
    }
};

// While alive, changes the binding makes to a form's windows are not taken for the user's.
class Syncing {
public:
    explicit Syncing(FormView& view) : view_(view) { ++view_.syncing; }
    ~Syncing() { --view_.syncing; }
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;

private:
    FormView& view_;
};

struct ToolkitState {
    Win32Toolkit* toolkit = nullptr;
    HINSTANCE instance = nullptr;
    ATOM formAtom = 0;
    HWND hidden = nullptr;  // owner of forms kept off the task bar; hears broadcasts
    UINT taskbarCreated = 0;
    UINT activateRequest = 0;
    // The DPI of the primary monitor when the process started: the one new windows start
    // at, and the notification area's.
    int systemDpi = 96;
    bool hourglass = false;
    HCURSOR cursorBeforeHourglass = nullptr;
    bool sessionEnded = false;
    LARGE_INTEGER frequency{}, lastDoEvents{};

    // Made once and kept until Release(); the windows that use them go first.
    std::map<COLORREF, ScopedBrush> brushes;
    std::map<std::tuple<std::string, double, bool, bool, int>, ScopedFont> fonts;  // ... at a DPI
    std::map<std::string, ScopedIcon> icons;      // by resource, at the given size
    std::map<std::string, ScopedBitmap> bitmaps;  // by resource; empty when missing
    std::map<int, ScopedImageList> checkImages;   // by DPI

    // resources.cpp
    void Release();
    static COLORREF Resolve(Color color);
    HBRUSH Brush(Color color);
    HFONT FontFor(const Font& font, int dpi);
    HICON Icon(const std::string& resource, int size);  // nullptr when missing
    HBITMAP Bitmap(const std::string& resource);        // nullptr when missing
    HIMAGELIST CheckImages(int dpi);

    // toolkit.cpp
    void EndSession();
    bool DialogMessage(MSG& msg);
    HWND ActiveFormWindow() const;
};

// dpi.cpp: what Windows 10 (1607 and later) says about DPI, looked up at run time so that
// the programs still start on older Windows, which answers with the system's values.
int DpiOfWindow(HWND hwnd, int fallback);                 // GetDpiForWindow
int MetricForDpi(int index, int dpi, int systemDpi);      // GetSystemMetricsForDpi

// forms.cpp
bool RegisterWindowClasses(ToolkitState& state);
// Enables the windows a modal form held, before that form hides: Windows then gives the
// activation back to one of them rather than to another program.
void ReleaseModalHold(FormView& view);
FormView* ViewOf(const Form& form);
LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HiddenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
constexpr char kHiddenClass[] = "Tolvane.Toolkit";

// controls.cpp
void CreateControlWindow(FormView& view, Control& control);
// Places every control again from its twips at the form's DPI, with its font and the
// check list's boxes made for that DPI (a new DPI: WM_DPICHANGED).
void ScaleControls(FormView& view);
void UpdateControl(FormView& view, ControlView& cv, Prop prop);
void SyncTimer(FormView& view, Control& timer);
// Tells the check lists of the form their row counts that are still owed, and redraws
// the list boxes that took rows without drawing.
void FlushRowCounts(FormView& view);
// Fills the lists whose rows changed while they or their window were hidden.
void FillStaleRows(FormView& view);
// The form's own timer for what is owed to its lists (control ids start at 1000).
constexpr UINT_PTR kRowCountTimer = 1;
// Messages a form's window turns into its controls' events; true when handled.
bool ReflectCommand(FormView& view, WPARAM wParam, LPARAM lParam);
bool ReflectNotify(FormView& view, NMHDR* header, LRESULT* result);
bool ControlColors(FormView& view, HDC dc, HWND child, LRESULT* result);
void DrawPicture(FormView& view, const DRAWITEMSTRUCT& item);

// resources.cpp
// Draws the picture resource stretched over `area` of `dc`; false (nothing drawn) when
// the resource is missing or not a bitmap.
bool StretchPicture(ToolkitState& state, const std::string& resource, HDC dc, const RECT& area);

}  // namespace ui::win32
