// The toolkit's services on Windows: message boxes, the message loops, the hourglass,
// pop-up menus, the file dialog, icons, window-procedure replacement, the notification
// area and the single-instance hand-over.
#include "ui/win32/win32_toolkit.h"

#include <cstring>

#include "ui/win32/win32_internal.h"

namespace ui {

using namespace win32;

const char* const Win32Toolkit::kFormClass = "Tolvane.Form";
const char* const Win32Toolkit::kActivateMessage = "Tolvane.Activate";

namespace {

HWND H(platform::Handle handle) { return reinterpret_cast<HWND>(handle); }

// DoEvents is called once per line while a list of thousands of lines is read; looking at
// the queue costs tens of microseconds each time under Wine, so a call that comes within
// this long after the last look is let go.
constexpr LONGLONG kDoEventsGapMicroseconds = 5000;

// --- Window-procedure replacement ---

// The function installed over a window's procedure, kept in a window property.
struct Hook {
    Toolkit::WindowProc proc;
    int depth = 0;          // calls running now
    bool released = false;  // taken off the window; freed when the last call returns
};

constexpr char kHookProperty[] = "Tolvane.WindowProc";

void ReleaseHook(Hook* hook) {
    if (!hook) return;
    hook->released = true;
    if (hook->depth == 0) delete hook;
}

LRESULT CALLBACK HookTrampoline(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* hook = static_cast<Hook*>(GetPropA(hwnd, kHookProperty));
    if (!hook) return DefWindowProcA(hwnd, message, wParam, lParam);
    ++hook->depth;
    WindowMessage msg;
    msg.window = reinterpret_cast<platform::Handle>(hwnd);
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    const LRESULT result = hook->proc(msg);
    --hook->depth;
    if (message == WM_NCDESTROY && GetPropA(hwnd, kHookProperty) == hook) {
        RemovePropA(hwnd, kHookProperty);
        hook->released = true;
    }
    if (hook->released && hook->depth == 0) delete hook;
    return result;
}

std::string Filter(const std::string& vbFilter) {
    // "Text (*.txt)|*.txt|All (*.*)|*.*" -> pairs separated by NULs, ended by two NULs.
    std::string out = vbFilter;
    for (char& c : out)
        if (c == '|') c = '\0';
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

}  // namespace

namespace win32 {

void ToolkitState::EndSession() {
    // Every top-level window hears WM_ENDSESSION; the program is told once. It saves what
    // must be kept; then the process ends without its exit path, which could ask
    // questions or try to shut Windows down itself.
    if (sessionEnded) return;
    sessionEnded = true;
    const unsigned exitCode = toolkit->OnSessionEnd && !toolkit->OnSessionEnd() ? 1 : 0;
    if (toolkit->EndSessionExit)
        toolkit->EndSessionExit(exitCode);
    else
        ExitProcess(exitCode);
}

bool ToolkitState::DialogMessage(MSG& msg) {
    // Tab, the arrow keys and Enter move between a form's controls as in a dialog.
    if (!msg.hwnd || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (!root || GetClassLongPtrA(root, GCW_ATOM) != formAtom) return false;
    return IsDialogMessageA(root, &msg) != FALSE;
}

HWND ToolkitState::ActiveFormWindow() const {
    HWND active = GetActiveWindow();
    if (!active || !IsWindowVisible(active)) return nullptr;
    return GetClassLongPtrA(active, GCW_ATOM) == formAtom ? active : nullptr;
}

}  // namespace win32

Win32Toolkit::Win32Toolkit(platform::FileSystem& files, platform::Locale& locale)
    : Toolkit(files, locale), state_(std::make_unique<ToolkitState>()) {
    ToolkitState& s = *state_;
    s.toolkit = this;
    s.instance = GetModuleHandleA(nullptr);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC =
        ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
    {
        const ScopedWindowDc screen = GetWindowDc(nullptr);
        s.systemDpi = GetDeviceCaps(screen.get().dc, LOGPIXELSY);
    }
    QueryPerformanceFrequency(&s.frequency);
    s.taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    s.activateRequest = RegisterWindowMessageA(kActivateMessage);
    RegisterWindowClasses(s);
    // Not a message-only window: those hear no broadcasts, and TaskbarCreated and the
    // session's end are broadcasts.
    s.hidden = CreateWindowExA(0, kHiddenClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               s.instance, &s);
}

Win32Toolkit::~Win32Toolkit() {
    if (state_->hidden) DestroyWindow(state_->hidden);
    state_->Release();
}

// --- UiHooks ---

int Win32Toolkit::MessageBox(const std::string& text, unsigned style, const std::string& title) {
    if (MessageBoxHook) return MessageBoxHook(text, style, title);
    return MessageBoxA(state_->ActiveFormWindow(), text.c_str(), title.c_str(), style);
}

void Win32Toolkit::DoEvents() {
    ToolkitState& s = *state_;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const LONGLONG sinceLast =
        (now.QuadPart - s.lastDoEvents.QuadPart) * 1000000 / s.frequency.QuadPart;
    if (s.lastDoEvents.QuadPart != 0 && sinceLast < kDoEventsGapMicroseconds) return;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave it for the main loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (s.DialogMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    QueryPerformanceCounter(&s.lastDoEvents);
}

// --- Services ---

void Win32Toolkit::SetHourglass(bool on) {
    ToolkitState& s = *state_;
    if (on == s.hourglass) return;
    s.hourglass = on;
    if (on)
        s.cursorBeforeHourglass = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    else
        SetCursor(s.cursorBeforeHourglass ? s.cursorBeforeHourglass
                                          : LoadCursor(nullptr, IDC_ARROW));
}

void Win32Toolkit::PopupMenu(Form& owner, Menu& menu, MenuItem* defaultItem) {
    ToolkitState& s = *state_;
    HWND window = owner.Loaded() ? H(WindowHandle(owner)) : nullptr;
    if (!window) window = s.hidden;
    ScopedMenu popupOwner(CreatePopupMenu());
    if (!popupOwner) return;
    HMENU popup = popupOwner.get();
    for (size_t i = 0; i < menu.Items.size(); ++i) {
        MenuItem* item = menu.Items[i];
        if (!item->Visible) continue;
        const UINT id = static_cast<UINT>(i + 1);
        if (item->Caption() == "-") {
            AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        AppendMenuA(popup, MF_STRING | (item->Enabled ? 0 : MF_GRAYED), id,
                    item->Caption().c_str());
        if (item == defaultItem) SetMenuDefaultItem(popup, id, FALSE);
    }
    POINT at{};
    GetCursorPos(&at);
    // Without the owner in front, the menu would stay open when the user clicks elsewhere.
    SetForegroundWindow(window);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN, at.x,
                       at.y, 0, window, nullptr));
    // ...and the next click on the tray icon would find it dead.
    PostMessageA(window, WM_NULL, 0, 0);
    popupOwner.reset();  // gone before the item's work, which may take long
    if (chosen == 0 || chosen > menu.Items.size()) return;
    MenuItem* item = menu.Items[chosen - 1];
    if (item->Enabled && item->Click) item->Click();
}

bool Win32Toolkit::ShowOpen(FileDialog& dialog) {
    char file[4096] = {};
    if (dialog.FileName.size() < sizeof file)
        std::memcpy(file, dialog.FileName.c_str(), dialog.FileName.size());
    const std::string filter = Filter(dialog.Filter);
    std::string folder = dialog.InitDir;
    if (folder.empty()) {
        // Where the process is: newer dialogs would otherwise go to the last folder used.
        char current[MAX_PATH] = {};
        if (GetCurrentDirectoryA(MAX_PATH, current)) folder = current;
    }
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner =
        dialog.form().Loaded() ? H(WindowHandle(dialog.form())) : state_->ActiveFormWindow();
    ofn.lpstrFilter = dialog.Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = dialog.DialogTitle.empty() ? nullptr : dialog.DialogTitle.c_str();
    // The program works with absolute paths; the dialog must not move the process's folder.
    ofn.Flags =
        OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&ofn)) return false;
    dialog.FileName = file;
    return true;
}

platform::Handle Win32Toolkit::IconHandle(const std::string& resource) {
    // The notification area asks for small icons at the system's DPI (what LoadIconMetric
    // gives for LIM_SMALL): 16 pixels at 100 %, 24 at 150 %, 32 at 200 %. The icon is
    // loaded at that size from the resource's images, never stretched from 16. The system
    // DPI stays the process's for its life; Explorer scales the icon itself should the
    // primary monitor's scaling change meanwhile.
    const int size = MetricForDpi(SM_CXSMICON, state_->systemDpi, state_->systemDpi);
    return reinterpret_cast<platform::Handle>(state_->Icon(resource, size));
}

// --- Window-procedure replacement ---

std::uintptr_t Win32Toolkit::GetWindowProc(platform::Handle window) {
    return static_cast<std::uintptr_t>(GetWindowLongPtrA(H(window), GWLP_WNDPROC));
}

std::uintptr_t Win32Toolkit::SetWindowProc(platform::Handle window, WindowProc proc) {
    HWND hwnd = H(window);
    if (!IsWindow(hwnd) || !proc) return 0;
    auto* previousHook = static_cast<Hook*>(GetPropA(hwnd, kHookProperty));
    auto* hook = new Hook{std::move(proc)};
    if (!SetPropA(hwnd, kHookProperty, hook)) {
        delete hook;
        return 0;
    }
    SetLastError(0);
    const LONG_PTR previous =
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookTrampoline));
    if (previous == 0 && GetLastError() != 0) {
        if (previousHook)
            SetPropA(hwnd, kHookProperty, previousHook);
        else
            RemovePropA(hwnd, kHookProperty);
        delete hook;
        return 0;
    }
    ReleaseHook(previousHook);
    return static_cast<std::uintptr_t>(previous);
}

std::uintptr_t Win32Toolkit::RestoreWindowProc(platform::Handle window, std::uintptr_t proc) {
    HWND hwnd = H(window);
    if (!IsWindow(hwnd) || proc == 0) return 0;
    const LONG_PTR previous = SetWindowLongPtrA(hwnd, GWLP_WNDPROC, static_cast<LONG_PTR>(proc));
    if (previous == reinterpret_cast<LONG_PTR>(&HookTrampoline))
        ReleaseHook(static_cast<Hook*>(RemovePropA(hwnd, kHookProperty)));
    return static_cast<std::uintptr_t>(previous);
}

std::intptr_t Win32Toolkit::CallWindowProc(std::uintptr_t proc, const WindowMessage& msg) {
    if (proc == 0) return 0;
    return CallWindowProcA(reinterpret_cast<WNDPROC>(proc), H(msg.window), msg.message,
                           static_cast<WPARAM>(msg.wParam), static_cast<LPARAM>(msg.lParam));
}

// --- Notification area and placement ---

bool Win32Toolkit::ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) {
    NOTIFYICONDATAA icon{};
    // The first version of the record: Windows reads the 64-character tip and no more.
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = H(data.hWnd);
    icon.uID = data.uID;
    icon.uFlags = data.uFlags;
    icon.uCallbackMessage = data.uCallbackMessage;
    icon.hIcon = reinterpret_cast<HICON>(data.hIcon);
    std::memcpy(icon.szTip, data.szTip, sizeof data.szTip);
    if (data.uFlags & NIF_INFO) {
        // A balloon needs the second version of the record (Windows 2000 and later).
        icon.cbSize = NOTIFYICONDATAA_V2_SIZE;
        std::memcpy(icon.szInfo, data.szInfo, sizeof data.szInfo);
        std::memcpy(icon.szInfoTitle, data.szInfoTitle, sizeof data.szInfoTitle);
        icon.uTimeout = data.uTimeout;
        icon.dwInfoFlags = data.dwInfoFlags;
    }
    return Shell_NotifyIconA(message, &icon) != FALSE;
}

void Win32Toolkit::SetWindowProperty(platform::Handle window, const std::string& name,
                                     std::intptr_t value) {
    SetPropA(H(window), name.c_str(), reinterpret_cast<HANDLE>(value));
}

bool Win32Toolkit::TaskBarExists() {
    APPBARDATA bar{};
    bar.cbSize = sizeof bar;
    return SHAppBarMessage(ABM_GETTASKBARPOS, &bar) != 0;
}

void Win32Toolkit::SetWindowTopMost(platform::Handle window, bool topMost) {
    // Activating too: the notices that stay on top must also come to the front.
    SetWindowPos(H(window), topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

// --- Life ---

namespace {

struct ModalHold {
    ATOM formAtom = 0;
    HWND modal = nullptr;
    std::vector<HWND>* held = nullptr;
};

// Disables each enabled form window of the thread but the modal one.
BOOL CALLBACK HoldFormWindow(HWND hwnd, LPARAM param) {
    auto* hold = reinterpret_cast<ModalHold*>(param);
    if (hwnd != hold->modal && GetClassLongPtrA(hwnd, GCW_ATOM) == hold->formAtom &&
        IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        hold->held->push_back(hwnd);
    }
    return TRUE;
}

}  // namespace

void Win32Toolkit::ShowModal(Form& form) {
    ToolkitState& s = *state_;
    form.Show();
    FormView* view = ViewOf(form);
    if (!view || !view->hwnd) return;
    ModalHold hold{s.formAtom, view->hwnd, &view->heldByModal};
    EnumThreadWindows(GetCurrentThreadId(), HoldFormWindow, reinterpret_cast<LPARAM>(&hold));
    MSG msg{};
    while (form.Loaded() && form.IsVisible()) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The program is ending: the main loop gets the quit too, and the window goes.
            PostQuitMessage(static_cast<int>(msg.wParam));
            form.Hide();
            break;
        }
        if (s.DialogMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (FormView* still = ViewOf(form)) ReleaseModalHold(*still);
}

int Win32Toolkit::Run() {
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        if (state_->DialogMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void Win32Toolkit::Quit(int exitCode) { PostQuitMessage(exitCode); }

bool Win32Toolkit::ActivatePreviousInstance(const std::string& title) {
    HWND found = FindWindowA(kFormClass, title.c_str());
    if (!found) return false;
    // The running instance shows its window itself; it may take the foreground for it.
    DWORD process = 0;
    GetWindowThreadProcessId(found, &process);
    AllowSetForegroundWindow(process);
    PostMessageA(found, state_->activateRequest, 0, 0);
    if (IsWindowVisible(found)) SetForegroundWindow(found);
    return true;
}

}  // namespace ui
