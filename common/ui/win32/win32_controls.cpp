// Control windows: made from the objects, kept in step with them, and their
// notifications turned back into the objects' events.
#include <algorithm>
#include <cstring>

#include "ui/win32/win32_internal.h"

namespace ui::win32 {

namespace {

struct WindowKind {
    const char* className = nullptr;  // nullptr: no window
    DWORD style = 0;
    DWORD exStyle = 0;
};

DWORD AlignStyle(Align align) {
    switch (align) {
        case Align::Right:
            return SS_RIGHT;
        case Align::Center:
            return SS_CENTER;
        case Align::Left:
            break;
    }
    return SS_LEFT;
}

WindowKind KindOf(const Control& control) {
    const DWORD border = control.Bordered() ? WS_BORDER : 0;
    switch (control.kind()) {
        case Kind::Label:
            return {"STATIC", SS_NOPREFIX | AlignStyle(control.Alignment()) | border, 0};
        case Kind::Frame:
            return {"BUTTON", BS_GROUPBOX, 0};
        case Kind::CommandButton: {
            const bool isDefault = static_cast<const CommandButton&>(control).Default;
            const DWORD push = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
            return {"BUTTON", WS_TABSTOP | push, 0};
        }
        // Check boxes and option buttons hold their value in the object: the window does not
        // change its own mark, the binding sets it from the object after every click.
        case Kind::CheckBox:
            return {"BUTTON", WS_TABSTOP | BS_CHECKBOX | BS_MULTILINE, 0};
        case Kind::OptionButton:
            return {"BUTTON", WS_TABSTOP | BS_RADIOBUTTON | BS_MULTILINE, 0};
        case Kind::TextBox:
            return {"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case Kind::ComboBox:
            return {"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
        case Kind::DriveList:
            return {"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
        case Kind::ListBox:
        case Kind::FileList:
        case Kind::DirList:
            return {"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                    WS_EX_CLIENTEDGE};
        case Kind::CheckList:
            // A virtual view of the object's rows: the list view asks for each row it draws.
            return {WC_LISTVIEWA,
                    WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
                        LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                    WS_EX_CLIENTEDGE};
        case Kind::ProgressBar:
            return {PROGRESS_CLASSA, 0, 0};
        case Kind::Picture:
            return {"STATIC", SS_OWNERDRAW | border, 0};
        case Kind::Timer:
        case Kind::FileDialog:
            break;
    }
    return {};
}

bool IsComboKind(Kind kind) { return kind == Kind::ComboBox || kind == Kind::DriveList; }

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(hwnd, &text[0], length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

void SetTextIfDifferent(HWND hwnd, const std::string& text) {
    // Rewriting an unchanged edit field would put its caret back at the start.
    if (WindowText(hwnd) != text) SetWindowTextA(hwnd, text.c_str());
}

void Place(FormView& view, const Control& control, HWND hwnd) {
    // The edges are what is rounded to pixels, not the sizes: controls that meet in twips
    // meet in pixels at any DPI (at 144 DPI, 255 twips are 25.5 pixels, and rounding each
    // height would lay one check box a pixel over the next).
    const int left = view.PixelsX(control.Left());
    const int top = view.PixelsY(control.Top());
    const int width = view.PixelsX(control.Left() + control.Width()) - left;
    int height = view.PixelsY(control.Top() + control.Height()) - top;
    // A combo box's window also holds its drop-down list; Windows sizes the edit part.
    if (IsComboKind(control.kind())) height += view.PixelsY(2400);
    MoveWindow(hwnd, left, top, width, height, TRUE);
}

// --- Tool tips: one tool-tip window per form, made when the first control needs it ---

void SetToolTip(FormView& view, ControlView& cv) {
    const std::string& tip = cv.control->ToolTipText();
    if (!view.tooltip) {
        if (tip.empty()) return;
        // Owned by the toolkit's hidden window, not by the form: under Wine a topmost
        // window owned by the form keeps the form itself out of the topmost layer.
        view.tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                       WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                       view.state->hidden, nullptr, view.state->instance, nullptr);
        if (!view.tooltip) return;
        SendMessageA(view.tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TTTOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = view.hwnd;
    info.uId = reinterpret_cast<UINT_PTR>(cv.hwnd);
    SendMessageA(view.tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    if (tip.empty()) return;
    info.lpszText = const_cast<char*>(tip.c_str());
    SendMessageA(view.tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

// --- Rows of list and combo boxes ---

template <typename Get>
void FillListBox(HWND hwnd, int count, Get text, int selected) {
    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    SendMessageA(hwnd, LB_RESETCONTENT, 0, 0);
    SendMessageA(hwnd, LB_INITSTORAGE, static_cast<WPARAM>(count), static_cast<LPARAM>(count) * 64);
    for (int i = 0; i < count; ++i)
        SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(i).c_str()));
    SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
}

template <typename Get>
void FillComboBox(HWND hwnd, int count, Get text) {
    SendMessageA(hwnd, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        SendMessageA(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(i).c_str()));
}

// The folder list shows the folders from the root down to Path, then Path's sub folders
// one step further in.
std::vector<std::string> FolderChain(const std::string& path) {
    std::vector<std::string> chain;
    if (path.size() < 3 || path[1] != ':') {
        if (!path.empty()) chain.push_back(path);
        return chain;
    }
    chain.push_back(path.substr(0, 3));
    for (size_t at = path.find('\\', 3);; at = path.find('\\', at + 1)) {
        if (at == std::string::npos) {
            if (path.size() > 3) chain.push_back(path);
            break;
        }
        chain.push_back(path.substr(0, at));
    }
    return chain;
}

std::string LastPart(const std::string& path) {
    if (path.size() <= 3) return path;
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void FillDirList(ControlView& cv) {
    auto& dirs = static_cast<DirList&>(*cv.control);
    const std::vector<std::string> chain = FolderChain(dirs.Path());
    cv.ancestorRows = static_cast<int>(chain.size());
    std::vector<std::string> rows;
    for (size_t i = 0; i < chain.size(); ++i)
        rows.push_back(std::string(i * 2, ' ') + LastPart(chain[i]));
    const std::string indent(chain.size() * 2, ' ');
    for (int i = 0; i < dirs.ListCount(); ++i) rows.push_back(indent + LastPart(dirs.List(i)));
    const int selected =
        dirs.ListIndex() >= 0 ? cv.ancestorRows + dirs.ListIndex() : cv.ancestorRows - 1;
    FillListBox(
        cv.hwnd, static_cast<int>(rows.size()),
        [&](int i) -> const std::string& { return rows[static_cast<size_t>(i)]; }, selected);
}

// --- The check list ---

void FitColumn(ControlView& cv) {
    RECT client;
    GetClientRect(cv.hwnd, &client);
    if (client.right == cv.columnWidth) return;
    cv.columnWidth = client.right;
    SendMessageA(cv.hwnd, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(client.right, 0));
}

void ApplyListColors(FormView& view, ControlView& cv) {
    const Control& c = *cv.control;
    const COLORREF back =
        ToolkitState::Resolve(c.BackColor() == kSysButtonFace ? kSysWindow : c.BackColor());
    const COLORREF fore =
        ToolkitState::Resolve(c.ForeColor() == kSysButtonText ? kSysWindowText : c.ForeColor());
    SendMessageA(cv.hwnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageA(cv.hwnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
    SendMessageA(cv.hwnd, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(fore));
    (void)view;
}

// Asking an owner-data view which row is selected walks every row (under Wine), so the
// binding remembers what it showed.
void SelectListRow(ControlView& cv, int row, bool scrollTo) {
    if (cv.shownRow == row) return;
    cv.shownRow = row;
    LVITEMA item{};
    if (row >= 0) {
        item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(cv.hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        if (scrollTo) SendMessageA(cv.hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    } else {
        item.stateMask = LVIS_SELECTED;
        SendMessageA(cv.hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&item));
    }
}

LRESULT CALLBACK CheckListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data);

void SetUpCheckList(FormView& view, ControlView& cv) {
    HWND list = cv.hwnd;
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_STATE,
                 reinterpret_cast<LPARAM>(view.state->CheckImages(view.dpi)));
    // The marks live in the object: the view asks for them with the row text.
    SendMessageA(list, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    ApplyListColors(view, cv);
    SetWindowSubclass(list, CheckListProc, 0, reinterpret_cast<DWORD_PTR>(&view));
}

double NowMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void TellRowCount(ControlView& cv) {
    auto& list = static_cast<CheckList&>(*cv.control);
    const double start = NowMs();
    SendMessageA(cv.hwnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(list.ListCount()), LVSICF_NOSCROLL);
    cv.countStale = false;
    SelectListRow(cv, list.ListIndex(), false);
    FitColumn(cv);
    InvalidateRect(cv.hwnd, nullptr, FALSE);
    cv.countToldAt = NowMs();
    cv.countCost = cv.countToldAt - start;
}

// Starts the form's timer for what its lists are owed, unless it runs already.
void OweRows(FormView& view, double milliseconds) {
    if (view.rowCountTimer) return;
    view.rowCountTimer = true;
    SetTimer(view.hwnd, kRowCountTimer, static_cast<UINT>(milliseconds) + 1, nullptr);
}

// Telling a list view its row count costs time in proportion to the rows under Wine, so
// a list that grows row by row (the list file is read with window events let run after
// every line) is told at most every few tens of milliseconds, and once more after the
// last row. A single change after a pause is told at once.
void RowCountChanged(FormView& view, ControlView& cv) {
    const double gap = std::max(20.0, 4 * cv.countCost);
    const double since = NowMs() - cv.countToldAt;
    if (since >= gap) {
        TellRowCount(cv);
        return;
    }
    cv.countStale = true;
    OweRows(view, gap - since);
}

// Anyone who asks the view about its rows (the program's own code, an outside driver)
// first gets the count that is still owed.
LRESULT CALLBACK CheckListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    switch (message) {
        case LVM_GETITEMCOUNT:
        case LVM_GETITEMA:
        case LVM_GETITEMW:
        case LVM_GETITEMTEXTA:
        case LVM_GETITEMTEXTW:
        case LVM_GETITEMSTATE:
        case LVM_GETNEXTITEM:
        case LVM_GETITEMRECT:
        case LVM_HITTEST:
        case LVM_ENSUREVISIBLE: {
            auto* view = reinterpret_cast<FormView*>(data);
            ControlView* cv = view->dying ? nullptr : view->Find(GetDlgCtrlID(hwnd));
            if (cv && cv->hwnd == hwnd && cv->countStale) {
                Syncing quiet(*view);
                TellRowCount(*cv);
            }
            break;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, CheckListProc, 0);
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void FillRows(FormView& view, ControlView& cv) {
    Control& c = *cv.control;
    HWND hwnd = cv.hwnd;
    if (!hwnd) return;
    // A hidden list is refilled when it is shown (the program keeps big hidden lists); so
    // is a list box of a hidden window (the failure list between the runs that fill it).
    if ((!c.Visible() && c.kind() != Kind::CheckList) ||
        (c.kind() == Kind::ListBox && !view.form->IsVisible())) {
        cv.itemsStale = true;
        return;
    }
    cv.itemsStale = false;
    switch (c.kind()) {
        case Kind::ListBox: {
            auto& list = static_cast<ListBox&>(c);
            FillListBox(
                hwnd, list.ListCount(), [&](int i) -> const std::string& { return list.List(i); },
                list.ListIndex());
            cv.redrawHeld = false;  // drawn again by the fill
            break;
        }
        case Kind::FileList: {
            auto& files = static_cast<FileList&>(c);
            FillListBox(
                hwnd, files.ListCount(), [&](int i) -> const std::string& { return files.List(i); },
                -1);
            break;
        }
        case Kind::DirList:
            FillDirList(cv);
            break;
        case Kind::ComboBox: {
            auto& combo = static_cast<ComboBox&>(c);
            FillComboBox(
                hwnd, static_cast<int>(combo.Items().size()),
                [&](int i) -> const std::string& { return combo.Items()[static_cast<size_t>(i)]; });
            SetWindowTextA(hwnd, combo.Text().c_str());
            break;
        }
        case Kind::DriveList: {
            auto& drives = static_cast<DriveList&>(c);
            FillComboBox(hwnd, drives.ListCount(),
                         [&](int i) -> const std::string& { return drives.List(i); });
            SendMessageA(hwnd, CB_SETCURSEL, static_cast<WPARAM>(drives.ListIndex()), 0);
            break;
        }
        case Kind::CheckList:
            // The view asks for the rows it shows; it only needs their number.
            RowCountChanged(view, cv);
            break;
        default:
            break;
    }
    (void)view;
}

void ShowListIndex(ControlView& cv) {
    Control& c = *cv.control;
    HWND hwnd = cv.hwnd;
    switch (c.kind()) {
        case Kind::ListBox:
            SendMessageA(hwnd, LB_SETCURSEL,
                         static_cast<WPARAM>(static_cast<ListBox&>(c).ListIndex()), 0);
            break;
        case Kind::DirList: {
            const int row = static_cast<DirList&>(c).ListIndex();
            SendMessageA(
                hwnd, LB_SETCURSEL,
                static_cast<WPARAM>(row >= 0 ? cv.ancestorRows + row : cv.ancestorRows - 1), 0);
            break;
        }
        case Kind::DriveList:
            SendMessageA(hwnd, CB_SETCURSEL,
                         static_cast<WPARAM>(static_cast<DriveList&>(c).ListIndex()), 0);
            break;
        case Kind::CheckList:
            if (cv.countStale) TellRowCount(cv);
            SelectListRow(cv, static_cast<CheckList&>(c).ListIndex(), true);
            break;
        default:
            break;
    }
}

// How long a shown list box may take rows without drawing them (ms): short enough to look
// live, long enough that drawing costs a run little.
constexpr double kListRedrawGap = 100;

// One row added to a plain list box goes in at its place, so a list shown while it grows
// row by row (the failure list during a run) costs one row each, not a refill each. A box
// that does not hold the list's other rows (hidden meanwhile) is filled afresh instead.
// A shown box redraws itself and its scroll bar at every row it takes (milliseconds
// each under Wine): the rows go in with its drawing off, and it is drawn once when the
// form's timer comes, however many rows came meanwhile.
void AddRow(FormView& view, ControlView& cv) {
    auto& list = static_cast<ListBox&>(*cv.control);
    HWND hwnd = cv.hwnd;
    if (!hwnd) return;
    const int row = list.AddedRow();
    if (!list.Visible() || !view.form->IsVisible() || cv.itemsStale || row < 0 ||
        SendMessageA(hwnd, LB_GETCOUNT, 0, 0) != list.ListCount() - 1) {
        FillRows(view, cv);
        return;
    }
    if (!cv.redrawHeld) {
        SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
        cv.redrawHeld = true;
        OweRows(view, kListRedrawGap);
    }
    SendMessageA(hwnd, LB_INSERTSTRING, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(list.List(row).c_str()));
    if (SendMessageA(hwnd, LB_GETCURSEL, 0, 0) != list.ListIndex()) ShowListIndex(cv);
}

void RedrawHeldRows(ControlView& cv) {
    if (!cv.redrawHeld) return;
    cv.redrawHeld = false;
    SendMessageA(cv.hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(cv.hwnd, nullptr, TRUE);
}

void ShowValue(FormView& view, ControlView& cv) {
    Control& c = *cv.control;
    switch (c.kind()) {
        case Kind::CheckBox:
            SendMessageA(cv.hwnd, BM_SETCHECK,
                         static_cast<CheckBox&>(c).Value() ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case Kind::OptionButton:
            SendMessageA(cv.hwnd, BM_SETCHECK,
                         static_cast<OptionButton&>(c).Value() ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case Kind::ProgressBar: {
            auto& bar = static_cast<ProgressBar&>(c);
            SendMessageA(cv.hwnd, PBM_SETRANGE32, static_cast<WPARAM>(bar.Min),
                         static_cast<LPARAM>(bar.Max));
            SendMessageA(cv.hwnd, PBM_SETPOS, static_cast<WPARAM>(bar.Value()), 0);
            break;
        }
        default:
            break;
    }
    (void)view;
}

void ShowAllOptions(FormView& view) {
    for (Control* control : view.form->Controls()) {
        if (control->kind() != Kind::OptionButton) continue;
        if (ControlView* cv = view.Find(control->Id()); cv && cv->hwnd) ShowValue(view, *cv);
    }
}

// The form's direct child that holds `child` (a combo box's colour requests come from
// its edit field and its drop-down list).
ControlView* ControlOfChild(FormView& view, HWND child) {
    while (child && GetParent(child) != view.hwnd) child = GetParent(child);
    if (!child) return nullptr;
    ControlView* cv = view.Find(GetDlgCtrlID(child));
    return cv && cv->hwnd == child ? cv : nullptr;
}

// --- Check-list notifications ---

// Fills what the view asks of a row; `Item` is LVITEMA or LVITEMW.
template <typename Item>
void FillDisplayInfo(const CheckList& list, Item& item) {
    const int row = item.iItem;
    if (row < 0 || row >= list.ListCount()) return;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const std::string& text = list.List(row);
        if constexpr (sizeof(*item.pszText) == sizeof(wchar_t)) {
            if (!MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, item.pszText, item.cchTextMax))
                item.pszText[item.cchTextMax - 1] = L'\0';
        } else {
            lstrcpynA(item.pszText, text.c_str(), item.cchTextMax);
        }
    }
    if (item.mask & LVIF_STATE) {
        item.state =
            (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(list.Checked(row) ? 2 : 1);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text.c_str(),
                          static_cast<int>(prefix.size()), prefix.c_str(),
                          static_cast<int>(prefix.size())) == CSTR_EQUAL;
}

// Typing a row's first letters: the next row from `start` that begins with them.
int FindRowStarting(const CheckList& list, const std::string& prefix, int start) {
    const int count = list.ListCount();
    if (count == 0 || prefix.empty()) return -1;
    if (start < 0 || start >= count) start = 0;
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        if (StartsWithNoCase(list.List(row), prefix)) return row;
    }
    return -1;
}

bool ReflectCheckList(FormView& view, ControlView& cv, NMHDR* header, LRESULT* result) {
    auto& list = static_cast<CheckList&>(*cv.control);
    *result = 0;
    switch (header->code) {
        case LVN_GETDISPINFOA:
            FillDisplayInfo(list, reinterpret_cast<NMLVDISPINFOA*>(header)->item);
            return true;
        case LVN_GETDISPINFOW:
            FillDisplayInfo(list, reinterpret_cast<NMLVDISPINFOW*>(header)->item);
            return true;
        case LVN_ODFINDITEMA: {
            auto* find = reinterpret_cast<NMLVFINDITEMA*>(header);
            if ((find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && find->lvfi.psz)
                *result = FindRowStarting(list, find->lvfi.psz, find->iStart);
            else
                *result = -1;
            return true;
        }
        case LVN_ODFINDITEMW: {
            auto* find = reinterpret_cast<NMLVFINDITEMW*>(header);
            *result = -1;
            if ((find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) && find->lvfi.psz) {
                char prefix[260] = {};
                WideCharToMultiByte(CP_ACP, 0, find->lvfi.psz, -1, prefix, sizeof prefix - 1,
                                    nullptr, nullptr);
                *result = FindRowStarting(list, prefix, find->iStart);
            }
            return true;
        }
        case NM_CLICK:
        case NM_DBLCLK: {
            // A click on a row's box changes its mark, then the row becomes current; a
            // double click's second press is a second click on the box.
            auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
            LVHITTESTINFO hit{};
            hit.pt = activate->ptAction;
            SendMessageA(cv.hwnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.iItem < 0 || hit.iItem >= list.ListCount()) return true;
            if (hit.flags & LVHT_ONITEMSTATEICON) list.UserToggle(hit.iItem);
            if (header->code == NM_CLICK && !view.dying && hit.iItem < list.ListCount())
                list.UserSelect(hit.iItem);
            return true;
        }
        case LVN_KEYDOWN: {
            if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey != VK_SPACE) return true;
            int row = static_cast<int>(
                SendMessageA(cv.hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            if (row < 0) row = list.ListIndex();
            if (row >= 0 && row < list.ListCount()) list.UserToggle(row);
            return true;
        }
        case LVN_ITEMCHANGED: {
            auto* change = reinterpret_cast<NMLISTVIEW*>(header);
            if (!(change->uChanged & LVIF_STATE)) return true;
            const bool nowSelected =
                (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED);
            if (nowSelected)
                cv.shownRow = change->iItem;
            else if ((change->uOldState & LVIS_SELECTED) && !(change->uNewState & LVIS_SELECTED) &&
                     (change->iItem == cv.shownRow || change->iItem < 0))
                cv.shownRow = -1;
            if (view.syncing) return true;
            if (!nowSelected || change->iItem < 0 || change->iItem >= list.ListCount()) return true;
            // A mouse press selects the row before the click arrives; the click makes it
            // current (after a change of the mark). Keys make it current here.
            if (GetKeyState(VK_LBUTTON) < 0) return true;
            if (change->iItem != list.ListIndex()) list.UserSelect(change->iItem);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void CreateControlWindow(FormView& view, Control& control) {
    ToolkitState& s = *view.state;
    ControlView& cv = view.controls[control.Id()];
    cv.control = &control;
    const WindowKind kind = KindOf(control);
    // The hidden file list needs no window until it is shown.
    if (!kind.className || (control.kind() == Kind::FileList && !control.Visible())) {
        if (control.kind() == Kind::Timer) SyncTimer(view, control);
        return;
    }
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | kind.style;
    if (control.Visible()) style |= WS_VISIBLE;
    if (!control.Enabled()) style |= WS_DISABLED;
    const std::string caption =
        control.kind() == Kind::CheckList ? std::string() : control.Caption();
    cv.hwnd = CreateWindowExA(
        kind.exStyle, kind.className, caption.c_str(), style, 0, 0, 0, 0, view.hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.Id())), s.instance, nullptr);
    if (!cv.hwnd) return;
    SendMessageA(cv.hwnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(s.FontFor(control.GetFont(), view.dpi)), FALSE);
    Place(view, control, cv.hwnd);
    switch (control.kind()) {
        case Kind::TextBox:
            SendMessageA(cv.hwnd, EM_LIMITTEXT,
                         static_cast<WPARAM>(static_cast<TextBox&>(control).MaxLength), 0);
            break;
        case Kind::CheckList:
            SetUpCheckList(view, cv);
            break;
        default:
            break;
    }
    FillRows(view, cv);
    ShowValue(view, cv);
    SetToolTip(view, cv);
}

void ScaleControls(FormView& view) {
    Syncing quiet(view);
    for (auto& entry : view.controls) {
        ControlView& cv = entry.second;
        if (!cv.hwnd) continue;
        const Control& c = *cv.control;
        SendMessageA(cv.hwnd, WM_SETFONT,
                     reinterpret_cast<WPARAM>(view.state->FontFor(c.GetFont(), view.dpi)), FALSE);
        if (c.kind() == Kind::CheckList)
            SendMessageA(cv.hwnd, LVM_SETIMAGELIST, LVSIL_STATE,
                         reinterpret_cast<LPARAM>(view.state->CheckImages(view.dpi)));
        Place(view, c, cv.hwnd);
        if (c.kind() == Kind::CheckList) FitColumn(cv);
    }
}

void FlushRowCounts(FormView& view) {
    KillTimer(view.hwnd, kRowCountTimer);
    view.rowCountTimer = false;
    Syncing quiet(view);
    for (auto& entry : view.controls) {
        if (!entry.second.hwnd) continue;
        if (entry.second.countStale) TellRowCount(entry.second);
        RedrawHeldRows(entry.second);
    }
}

void FillStaleRows(FormView& view) {
    Syncing quiet(view);
    for (auto& entry : view.controls)
        if (entry.second.itemsStale && entry.second.control->Visible()) FillRows(view, entry.second);
}

void SyncTimer(FormView& view, Control& control) {
    if (!view.hwnd) return;
    auto& timer = static_cast<Timer&>(control);
    const auto id = static_cast<UINT_PTR>(timer.Id());
    // SetTimer again with the same id starts the interval afresh.
    if (timer.Enabled() && timer.Interval() > 0)
        SetTimer(view.hwnd, id, static_cast<UINT>(timer.Interval()), nullptr);
    else
        KillTimer(view.hwnd, id);
}

void UpdateControl(FormView& view, ControlView& cv, Prop prop) {
    Control& c = *cv.control;
    Syncing quiet(view);
    if (!cv.hwnd) {
        if (c.kind() == Kind::Timer && (prop == Prop::Interval || prop == Prop::Enabled))
            SyncTimer(view, c);
        else if (c.kind() == Kind::FileList && prop == Prop::Visible && c.Visible())
            CreateControlWindow(view, c);
        return;
    }
    HWND hwnd = cv.hwnd;
    switch (prop) {
        case Prop::Caption:
            switch (c.kind()) {
                case Kind::Label: {
                    const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
                    SetWindowLongPtrA(
                        hwnd, GWL_STYLE,
                        (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | AlignStyle(c.Alignment()));
                    SetTextIfDifferent(hwnd, c.Caption());
                    InvalidateRect(hwnd, nullptr, TRUE);
                    break;
                }
                case Kind::TextBox:
                    SendMessageA(hwnd, EM_LIMITTEXT,
                                 static_cast<WPARAM>(static_cast<TextBox&>(c).MaxLength), 0);
                    SetTextIfDifferent(hwnd, c.Caption());
                    break;
                case Kind::ListBox:
                case Kind::CheckList:
                case Kind::FileList:
                case Kind::DirList:
                case Kind::DriveList:
                    break;
                default:
                    SetTextIfDifferent(hwnd, c.Caption());
                    break;
            }
            break;
        case Prop::Geometry:
            Place(view, c, hwnd);
            if (c.kind() == Kind::CheckList) FitColumn(cv);
            break;
        case Prop::Visible:
            if (c.Visible() && cv.countStale) TellRowCount(cv);
            ShowWindow(hwnd, c.Visible() ? SW_SHOWNA : SW_HIDE);
            if (c.Visible() && cv.itemsStale) FillRows(view, cv);
            break;
        case Prop::Enabled:
            EnableWindow(hwnd, c.Enabled() ? TRUE : FALSE);
            InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case Prop::Colors:
            if (c.kind() == Kind::CheckList) ApplyListColors(view, cv);
            InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case Prop::Font:
            SendMessageA(hwnd, WM_SETFONT,
                         reinterpret_cast<WPARAM>(view.state->FontFor(c.GetFont(), view.dpi)), TRUE);
            break;
        case Prop::Border:
            if (c.kind() == Kind::Label || c.kind() == Kind::Picture) {
                LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
                style = c.Bordered() ? (style | WS_BORDER)
                                     : (style & ~static_cast<LONG_PTR>(WS_BORDER));
                SetWindowLongPtrA(hwnd, GWL_STYLE, style);
                SetWindowPos(
                    hwnd, nullptr, 0, 0, 0, 0,
                    SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case Prop::ToolTip:
            SetToolTip(view, cv);
            break;
        case Prop::Value:
            ShowValue(view, cv);
            break;
        case Prop::Items:
            FillRows(view, cv);
            break;
        case Prop::RowAdded:
            if (c.kind() == Kind::ListBox)
                AddRow(view, cv);
            else
                FillRows(view, cv);
            break;
        case Prop::ItemCheck:
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case Prop::ListIndex:
            ShowListIndex(cv);
            break;
        case Prop::Interval:
            break;
        case Prop::Focus:
            ::SetFocus(hwnd);
            break;
    }
}

bool ReflectCommand(FormView& view, WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) return false;  // menus and accelerators: none of ours
    ControlView* cv = view.Find(LOWORD(wParam));
    if (!cv) return false;
    const UINT code = HIWORD(wParam);
    Control& c = *cv->control;
    HWND hwnd = cv->hwnd;
    switch (c.kind()) {
        case Kind::CommandButton:
            if (code == BN_CLICKED) static_cast<CommandButton&>(c).PerformClick();
            return true;
        case Kind::CheckBox:
            if (code != BN_CLICKED) return true;
            static_cast<CheckBox&>(c).PerformClick();
            if (!view.dying && hwnd) {
                Syncing quiet(view);
                ShowValue(view, *cv);
            }
            return true;
        case Kind::OptionButton:
            if (code != BN_CLICKED) return true;
            static_cast<OptionButton&>(c).PerformClick();
            if (!view.dying) {
                Syncing quiet(view);
                ShowAllOptions(view);
            }
            return true;
        case Kind::TextBox:
            if (code == EN_CHANGE && !view.syncing && hwnd)
                static_cast<TextBox&>(c).SetText(WindowText(hwnd));
            return true;
        case Kind::ComboBox: {
            auto& combo = static_cast<ComboBox&>(c);
            if (view.syncing || !hwnd) return true;
            if (code == CBN_EDITCHANGE) {
                combo.Type(WindowText(hwnd));
            } else if (code == CBN_SELCHANGE) {
                const int row = static_cast<int>(SendMessageA(hwnd, CB_GETCURSEL, 0, 0));
                if (row >= 0 && row < static_cast<int>(combo.Items().size())) combo.UserChoose(row);
            }
            return true;
        }
        case Kind::ListBox:
            if (code == LBN_SELCHANGE && !view.syncing && hwnd)
                static_cast<ListBox&>(c).SetListIndex(
                    static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0)));
            return true;
        case Kind::DriveList:
            if (code == CBN_SELCHANGE && !view.syncing && hwnd)
                static_cast<DriveList&>(c).UserChoose(
                    static_cast<int>(SendMessageA(hwnd, CB_GETCURSEL, 0, 0)));
            return true;
        case Kind::DirList: {
            auto& dirs = static_cast<DirList&>(c);
            if (view.syncing || !hwnd) return true;
            const int row = static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0));
            if (row < 0) return true;
            const int sub = row - cv->ancestorRows;
            if (code == LBN_SELCHANGE) {
                dirs.SetListIndex(sub >= 0 ? sub : -1);
            } else if (code == LBN_DBLCLK) {
                if (sub >= 0)
                    dirs.UserOpen(sub);
                else
                    dirs.SetPath(FolderChain(dirs.Path())[static_cast<size_t>(row)]);
            }
            return true;
        }
        default:
            return true;
    }
}

bool ReflectNotify(FormView& view, NMHDR* header, LRESULT* result) {
    ControlView* cv = view.Find(static_cast<int>(header->idFrom));
    if (!cv || cv->hwnd != header->hwndFrom) return false;
    if (cv->control->kind() == Kind::CheckList) return ReflectCheckList(view, *cv, header, result);
    return false;
}

bool ControlColors(FormView& view, HDC dc, HWND child, LRESULT* result) {
    ControlView* cv = ControlOfChild(view, child);
    if (!cv) return false;
    const Control& c = *cv->control;
    Color back = c.BackColor();
    Color fore = c.ForeColor();
    switch (c.kind()) {
        case Kind::TextBox:
        case Kind::ComboBox:
        case Kind::DriveList:
            // A disabled field takes the form's colour, so that it looks greyed out.
            back = c.Enabled() ? kSysWindow : view.form->BackColor;
            if (fore == kSysButtonText) fore = kSysWindowText;
            break;
        case Kind::ListBox:
        case Kind::FileList:
        case Kind::DirList:
            if (back == kSysButtonFace) back = kSysWindow;
            if (fore == kSysButtonText) fore = kSysWindowText;
            break;
        case Kind::Label:
        case Kind::CheckBox:
        case Kind::OptionButton:
        case Kind::Frame:
        case Kind::Picture:
            break;
        default:
            return false;
    }
    SetTextColor(dc, ToolkitState::Resolve(fore));
    SetBkColor(dc, ToolkitState::Resolve(back));
    *result = reinterpret_cast<LRESULT>(view.state->Brush(back));
    return true;
}

void DrawPicture(FormView& view, const DRAWITEMSTRUCT& item) {
    ControlView* cv = view.Find(static_cast<int>(item.CtlID));
    if (!cv || cv->control->kind() != Kind::Picture) return;
    const std::string& resource = static_cast<Picture*>(cv->control)->Resource;
    if (!StretchPicture(*view.state, resource, item.hDC, item.rcItem))
        FillRect(item.hDC, &item.rcItem, view.state->Brush(cv->control->BackColor()));
}

}  // namespace ui::win32
