/*
 * Runs another program and drives its windows from outside for end-to-end tests, alongside the
 * file, registry, date and environment helpers the tests set up with. Program owns the started
 * process's handle; TopWindows and TopDialogs keep only windows of its process id, and the Wait
 * functions poll them every few milliseconds until a deadline. Reads go through SendMessageTimeout
 * with SMTO_ABORTIFHUNG, so a hung program costs at most the timeout; clicks, keys and commands
 * are mostly posted, returning before the target handles them. Answer and ChooseFileInDialog then
 * wait for the box to go, so the next poll does not find it again. HeldFile keeps a file unshared
 * or locked from an offset until Release or destruction.
 */
#include "tests/e2e/driver/window_driver.h"

#include <chrono>
#include <cstring>
#include <cwchar>
#include <thread>

#include "platform/win32/scoped_handle.h"
#include "ui/win32/win32_api.h"

namespace driver {
namespace {

using platform::win32::ScopedFile;
using platform::win32::ScopedFind;
using RegKey = platform::win32::ScopedHandle<platform::win32::RegKeyTraits>;

// H and W only reinterpret between the driver's opaque Window value and HWND; a 0 Window is a null
// HWND.
HWND H(Window w) { return reinterpret_cast<HWND>(w); }
Window W(HWND h) { return reinterpret_cast<Window>(h); }

// The buffer starts zeroed, so a failed call gives an empty name and a longer name is cut to 63
// characters.
std::string ClassOf(HWND h) {
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    return name;
}

// Carries the wanted process id and the output vector into CollectTop through EnumWindows' LPARAM.
struct EnumState {
    DWORD processId;
    std::vector<Window>* out;
};

// Always returns TRUE so every top-level window is visited; only those owned by the wanted process
// are kept.
BOOL CALLBACK CollectTop(HWND h, LPARAM param) {
    auto* state = reinterpret_cast<EnumState*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == state->processId) state->out->push_back(W(h));
    return TRUE;
}

// The id to look for, and the first child found with it; found stays null when none matches.
struct FindState {
    int id;
    HWND found;
};

// Returning FALSE stops EnumChildWindows at the first match; that enumeration reaches descendants
// at every depth, so a control inside a frame is found too.
BOOL CALLBACK FindById(HWND h, LPARAM param) {
    auto* state = reinterpret_cast<FindState*>(param);
    if (GetDlgCtrlID(h) == state->id) {
        state->found = h;
        return FALSE;
    }
    return TRUE;
}

using Clock = std::chrono::steady_clock;

}  // namespace

// The exe path is quoted so a path with spaces stays one argument; arguments are appended as
// given. When CreateProcessA fails, process_ is left untouched and the members below treat a 0
// process_ as no program. An empty folder passes nullptr, so the child starts in the driver's
// current folder.
Program::Program(const std::string& exe, const std::string& arguments, const std::string& folder) {
    std::string commandLine = "\"" + exe + "\"";
    if (!arguments.empty()) commandLine += " " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        // Only the process handle is needed later, so the thread handle is closed at once.
        CloseHandle(pi.hThread);
        process_ = reinterpret_cast<platform::Handle>(pi.hProcess);
        processId_ = pi.dwProcessId;
    }
}

// A program still running when its Program goes is killed first, so none outlives the test.
Program::~Program() {
    if (process_ == 0) return;
    if (Running()) Kill();
    CloseHandle(reinterpret_cast<HANDLE>(process_));
}

bool Program::Running() const {
    DWORD code = 0;
    return process_ != 0 && GetExitCodeProcess(reinterpret_cast<HANDLE>(process_), &code) &&
           code == STILL_ACTIVE;
}

// Gives nullopt with no process or when the wait times out, otherwise the exit code. A negative
// wait casts to a large DWORD: -1 becomes 0xFFFFFFFF, INFINITE.
std::optional<std::uint32_t> Program::WaitForExit(int milliseconds) {
    if (process_ == 0) return std::nullopt;
    if (WaitForSingleObject(reinterpret_cast<HANDLE>(process_), static_cast<DWORD>(milliseconds)) !=
        WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(reinterpret_cast<HANDLE>(process_), &code);
    return code;
}

// Exit code 99 marks a killed program; the wait of up to 5 s lets the handle report it ended.
void Program::Kill() {
    if (process_ == 0) return;
    TerminateProcess(reinterpret_cast<HANDLE>(process_), 99);
    WaitForSingleObject(reinterpret_cast<HANDLE>(process_), 5000);
}

std::vector<Window> Program::TopWindows() const {
    std::vector<Window> out;
    EnumState state{processId_, &out};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&state));
    return out;
}

// "#32770" is the dialog class that message boxes and common dialogs use; FindWindowEx walks all
// top-level dialogs of every process, so each is filtered by process id.
std::vector<Window> Program::TopDialogs() const {
    std::vector<Window> out;
    for (HWND h = FindWindowExA(nullptr, nullptr, "#32770", nullptr); h;
         h = FindWindowExA(nullptr, h, "#32770", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid == processId_) out.push_back(W(h));
    }
    return out;
}

// The do-while looks at least once even with a 0 wait, polling every 20 ms; the title must match
// exactly, and 0 comes back when nothing matched by the deadline.
Window Program::WaitForWindow(const std::string& title, int milliseconds, bool mustBeVisible) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        for (Window w : TopWindows()) {
            if (ClassOf(H(w)) == "#32770") continue;  // message boxes are not the window
            if (Text(w) == title && (!mustBeVisible || IsWindowVisible(H(w)))) return w;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < end);
    return 0;
}

// Returns the first visible dialog of the program whatever its title, read child by child: each
// button with its id and caption, an icon static as hasIcon, and other static text as text.
std::optional<MessageBoxView> WaitForMessageBox(const Program& program, int milliseconds,
                                                int pollMilliseconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        for (Window w : program.TopDialogs()) {
            HWND h = H(w);
            if (!IsWindowVisible(h)) continue;
            MessageBoxView view;
            view.window = w;
            view.title = Text(w);
            for (HWND child = GetWindow(h, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                const std::string cls = ClassOf(child);
                const int id = GetDlgCtrlID(child);
                if (cls == "Button") {
                    view.buttons.emplace_back(id, Text(W(child)));
                    if (GetWindowLongA(child, GWL_STYLE) & BS_DEFPUSHBUTTON)
                        view.defaultButton = id;
                } else if (cls == "Static") {
                    if (GetWindowLongA(child, GWL_STYLE) & SS_ICON) {
                        view.hasIcon = SendMessageA(child, STM_GETICON, 0, 0) != 0;
                    } else if (!Text(W(child)).empty()) {
                        // A later non-empty static overwrites an earlier one, so the last such
                        // child wins.
                        view.text = Text(W(child));
                    }
                }
            }
            // The button's own style says which is the default. Wine answers DM_GETDEFID
            // with IDOK whatever the box's default is, so ask it only when no button
            // carries the style.
            if (view.defaultButton == 0) {
                // DM_GETDEFID puts DC_HASDEFID in the high word when a default exists, and its id
                // in the low word.
                LRESULT def = SendMessageA(h, DM_GETDEFID, 0, 0);
                if (HIWORD(def) == DC_HASDEFID) view.defaultButton = LOWORD(def);
            }
            return view;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMilliseconds));
    } while (Clock::now() < end);
    return std::nullopt;
}

// Unlike WaitForMessageBox, this one wants an exact title and any window of the dialog class.
Window WaitForDialog(const Program& program, const std::string& title, int milliseconds) {
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        for (Window w : program.TopWindows())
            if (ClassOf(H(w)) == "#32770" && IsWindowVisible(H(w)) && Text(w) == title) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < end);
    return 0;
}

bool ChooseFileInDialog(Window dialog, const std::string& path) {
    // The Explorer-style dialog names the file in a combo box (cmb13; under Wine an
    // extended one, which takes no text itself); the old style in an edit field (edt1).
    // The text goes to the edit field inside the combo box.
    HWND field = GetDlgItem(H(dialog), 0x047c);
    // 0x0480 is tried only when the dialog has no 0x047c, i.e. the old style.
    if (!field) field = GetDlgItem(H(dialog), 0x0480);
    if (!field) return false;
    // The edit may be a direct child of the combo box or one level deeper, inside one of its
    // children; when neither exists the text goes to the combo box itself.
    if (ClassOf(field) != "Edit") {
        HWND edit = FindWindowExA(field, nullptr, "Edit", nullptr);
        for (HWND inner = FindWindowExA(field, nullptr, nullptr, nullptr); !edit && inner;
             inner = FindWindowExA(field, inner, nullptr, nullptr))
            edit = FindWindowExA(inner, nullptr, "Edit", nullptr);
        if (edit) field = edit;
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    // Posting IDOK as a click lets the dialog accept the name just as its OK button would.
    PostMessageA(H(dialog), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Until the dialog has gone, so the next look for a message box does not find it.
    for (int i = 0; i < 250; ++i) {
        if (!IsWindow(H(dialog)) || !IsWindowVisible(H(dialog))) return true;
        Sleep(20);
    }
    return false;
}

// BM_CLICK goes through the button's own handling; with no button of that id, the command goes
// straight to the box. The wait ends after about 5 s even if the box stays.
void Answer(const MessageBoxView& box, int buttonId) {
    HWND button = GetDlgItem(H(box.window), buttonId);
    if (button) {
        PostMessageA(button, BM_CLICK, 0, 0);
    } else {
        PostMessageA(H(box.window), WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
    }
    // Wait until the box has gone, so the next look does not find it again.
    for (int i = 0; i < 250 && IsWindow(H(box.window)); ++i) Sleep(20);
}

Window FindControl(Window top, int controlId) {
    FindState state{controlId, nullptr};
    EnumChildWindows(H(top), FindById, reinterpret_cast<LPARAM>(&state));
    return W(state.found);
}

// On a timeout the zeroed buffer stays empty, so an unreachable window reads as ""; longer texts
// are cut to 1023 characters.
std::string Text(Window window) {
    char buffer[1024] = {};
    // WM_GETTEXT works across processes for windows of any class.
    SendMessageTimeoutA(H(window), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

bool IsVisible(Window window) { return IsWindowVisible(H(window)) != FALSE; }
// GetProp answers NULL for a property never set, so an absent one reads as 0.
std::intptr_t WindowProperty(Window window, const std::string& name) {
    return reinterpret_cast<std::intptr_t>(GetPropA(H(window), name.c_str()));
}
bool IsEnabled(Window window) { return IsWindowEnabled(H(window)) != FALSE; }
bool Exists(Window window) { return IsWindow(H(window)) != FALSE; }

// An indeterminate box and a timed-out call both read as unchecked.
bool IsChecked(Window checkOrRadio) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(H(checkOrRadio), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    return result == BST_CHECKED;
}

void Click(Window button) { PostMessageA(H(button), BM_CLICK, 0, 0); }

void SetText(Window edit, const std::string& text) {
    // WM_SETTEXT is carried across processes; the edit control then sends EN_CHANGE.
    SendMessageTimeoutA(H(edit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
}

bool IsTopMost(Window top) { return (GetWindowLongA(H(top), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void Close(Window top) { PostMessageA(H(top), WM_CLOSE, 0, 0); }

// The result starts at 0, so a call that times out reads as no rows.
int ListRowCount(Window listView) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(H(listView), LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<int>(result);
}

std::vector<std::string> ListBoxRows(Window listBox) {
    // The wide messages: Wine's packing of LB_GETTEXT for another process's list crashes
    // the caller when asked through the ANSI entry point.
    std::vector<std::string> rows;
    // LB_GETCOUNT answers LB_ERR (-1) on failure, which skips the loop.
    const LRESULT count = SendMessageW(H(listBox), LB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        const LRESULT length = SendMessageW(H(listBox), LB_GETTEXTLEN, row, 0);
        // A negative length gives a one-character buffer, so the row reads as empty.
        std::wstring text(static_cast<size_t>(length < 0 ? 0 : length) + 1, L'\0');
        SendMessageW(H(listBox), LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
        // Cuts the string at its terminator, leaving only the row's characters.
        text.resize(wcslen(text.c_str()));
        // Two bytes per character plus one leaves room for a double-byte code page.
        std::string ansi(text.size() * 2 + 1, '\0');
        const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                              &ansi[0], static_cast<int>(ansi.size()), nullptr,
                                              nullptr);
        ansi.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
        rows.push_back(ansi);
    }
    return rows;
}

// A negative lockFrom opens the file unshared, so no other program can open it; otherwise it is
// shared and every byte from lockFrom on is locked. The offset splits into 32-bit halves:
// 4294967296 is low 0, high 1. On any failure handle_ is not set, so Release does nothing.
HeldFile::HeldFile(const std::string& path, long long lockFrom) : lockFrom_(lockFrom) {
    const DWORD share = lockFrom < 0 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    if (lockFrom >= 0 && !LockFile(file, static_cast<DWORD>(lockFrom & 0xFFFFFFFF),
                                   static_cast<DWORD>(lockFrom >> 32), 0xFFFFFFFF, 0x7FFFFFFF)) {
        CloseHandle(file);
        return;
    }
    handle_ = reinterpret_cast<platform::Handle>(file);
}

HeldFile::~HeldFile() { Release(); }

// Safe to call twice: handle_ is reset to 0 after closing, and the unlock uses the same offset and
// length LockFile took.
void HeldFile::Release() {
    if (!handle_) return;
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    if (lockFrom_ >= 0)
        UnlockFile(file, static_cast<DWORD>(lockFrom_ & 0xFFFFFFFF),
                   static_cast<DWORD>(lockFrom_ >> 32), 0xFFFFFFFF, 0x7FFFFFFF);
    CloseHandle(file);
    handle_ = 0;
}

int ProgressPosition(Window progressBar) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(H(progressBar), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    return static_cast<int>(result);
}

namespace {

// Gives -1 on timeout or failure, the same value LB_ERR has.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
        return -1;
    return static_cast<LRESULT>(result);
}

// Posts the WM_COMMAND a control sends its parent: id in the low word, notification code in the
// high word, the control's handle as lParam.
void TellParent(HWND control, WORD code) {
    PostMessageA(GetParent(control), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

}  // namespace

int ListBoxRowCount(Window listBox) {
    return static_cast<int>(Send(H(listBox), LB_GETCOUNT, 0, 0));
}

// LB_GETCURSEL answers -1 when no row is selected.
int ListBoxSelection(Window listBox) {
    return static_cast<int>(Send(H(listBox), LB_GETCURSEL, 0, 0));
}

// A key outside the switch stays VK_RETURN. The key-down lParam is a repeat count of 1; 0xC0000001
// adds the previous-state and transition bits a key-up carries.
void PressKey(Window control, Key key) {
    WPARAM code = VK_RETURN;
    switch (key) {
        case Key::Up: code = VK_UP; break;
        case Key::Down: code = VK_DOWN; break;
        case Key::Enter: code = VK_RETURN; break;
        case Key::Escape: code = VK_ESCAPE; break;
    }
    PostMessageA(H(control), WM_KEYDOWN, code, 1);
    PostMessageA(H(control), WM_KEYUP, code, static_cast<LPARAM>(0xC0000001u));
}

// LB_SETCURSEL does not notify the parent, so the double-click notification is posted by hand
// after the row is selected.
void DoubleClickListRow(Window listBox, int row) {
    Send(H(listBox), LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    TellParent(H(listBox), LBN_DBLCLK);
}

// Home goes to row 0, then one Down per row and Space toggles that row's check: row 2 is Home,
// Down, Down, Space.
void ToggleListViewRow(Window listView, int row) {
    // Sent, not posted: the keys reach the list view itself whatever has the focus, and
    // each is handled before the next.
    Send(H(listView), WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < row; ++i) Send(H(listView), WM_KEYDOWN, VK_DOWN, 0);
    Send(H(listView), WM_KEYDOWN, VK_SPACE, 0);
}

// Screen coordinates of the whole window, frame included.
Rect WindowRect(Window window) {
    RECT r{};
    GetWindowRect(H(window), &r);
    return {r.left, r.top, r.right, r.bottom};
}

// wParam 1 and the mouse message as lParam, the shape the program's tray callback is read in.
void PostTrayMessage(Window window, std::uint32_t callbackMessage, std::uint32_t mouseMessage) {
    PostMessageA(H(window), callbackMessage, 1, static_cast<LPARAM>(mouseMessage));
}

void Sleep(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

// False when the call times out; a non-zero answer means the program agrees to end the session.
bool QueryEndSession(Window top) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(H(top), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG,
                             5000, &result))
        return false;
    return result != 0;
}

// TRUE tells the window the session is really ending.
void EndSession(Window top) { PostMessageA(H(top), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF); }

namespace {
// SetSetting and GetSetting work on sections below this key in HKEY_CURRENT_USER; ClearSettings
// drops the whole tree.
const char kSettingsKey[] = "Software\\VB and VBA Program Settings\\Tolvane";
}

// The driver's own folder, without a trailing backslash.
std::string ThisProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

// Starts at index 3 to pass the drive root, creating each prefix ending at a backslash and then
// the whole path: "C:\a\b" makes "C:\a" at i=4, then "C:\a\b" at i=6. Failures on existing folders
// are ignored; the final check decides.
bool MakeFolders(const std::string& path) {
    for (size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\')
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
    DWORD attrs = GetFileAttributesA(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY);
}

// CREATE_ALWAYS truncates an existing file; true only when every byte was written.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    const ScopedFile f(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return ok && written == bytes.size();
}

// Read and write sharing lets a file the program holds open still be read; a read error stops the
// loop and returns what came so far.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    const ScopedFile f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(f.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != FALSE; }

// Read-only files get normal attributes first so they can be deleted; true once the path no longer
// exists.
bool RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    const ScopedFind search(FindFirstFileA((path + "\\*").c_str(), &found));
    if (search) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string full = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                RemoveDirectoryA(full.c_str());  // a link goes, never what it leads to
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(search.get(), &found));
    }
    RemoveDirectoryA(path.c_str());
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// INVALID_FILE_ATTRIBUTES, 0xFFFFFFFF, when the path is missing.
std::uint32_t Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

bool SetAttributes(const std::string& path, std::uint32_t attributes) {
    return SetFileAttributesA(path.c_str(), attributes) != FALSE;
}

// The local time is turned into UTC before use; only the last write time is set, creation and
// access times stay. An impossible date fails the conversion and returns false.
bool SetLocalLastWrite(const std::string& path, int year, int month, int day, int hour,
                       int minute, int second) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    FILETIME localTime{}, time{};
    if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &time))
        return false;
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool set = SetFileTime(file, nullptr, nullptr, &time) != FALSE;
    CloseHandle(file);
    return set;
}

// FALSE for fail-if-exists, so an existing target is overwritten.
bool CopyFileTo(const std::string& from, const std::string& to) {
    return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

// MoveFileA fails when the target already exists.
bool RenamePath(const std::string& from, const std::string& to) {
    return MoveFileA(from.c_str(), to.c_str()) != FALSE;
}

void ClearSettings() { RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey); }

// RegCreateKey makes the section when missing; the size counts the terminator, and owner closes
// the key on return.
void SetSetting(const std::string& section, const std::string& key, const std::string& value) {
    HKEY k = nullptr;
    const std::string path = std::string(kSettingsKey) + "\\" + section;
    if (RegCreateKeyA(HKEY_CURRENT_USER, path.c_str(), &k) != ERROR_SUCCESS) return;
    const RegKey owner(k);
    RegSetValueExA(k, key.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

// Empty when the value is missing, not a string, or too long; one byte stays back so the buffer
// keeps a terminator.
std::string GetSetting(const std::string& section, const std::string& key) {
    const std::string path = std::string(kSettingsKey) + "\\" + section;
    char buffer[2048] = {};
    DWORD size = sizeof buffer - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, path.c_str(), key.c_str(), RRF_RT_REG_SZ, nullptr, buffer,
                     &size) != ERROR_SUCCESS)
        return "";
    return buffer;
}

// Needs write access to the machine's Run key; when it cannot be opened, nothing happens.
void ClearAutostart() {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
        const RegKey owner(k);
        RegDeleteValueA(k, "Tolvane");
    }
}

// A year of 0 means today; otherwise the given date, in the user's short date format.
std::string ShortDate(int year, int month, int day) {
    SYSTEMTIME when{};
    GetLocalTime(&when);
    if (year != 0) {
        when.wYear = static_cast<WORD>(year);
        when.wMonth = static_cast<WORD>(month);
        when.wDay = static_cast<WORD>(day);
    }
    char buffer[128] = {};
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, buffer, sizeof buffer);
    return buffer;
}

// Posts the command a click on the button would send; when no control has the id, lParam is null.
void Command(Window top, int controlId) {
    HWND control = reinterpret_cast<HWND>(FindControl(top, controlId));
    PostMessageA(H(top), WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// Today's local day of the month, 1 to 31.
int TodayDay() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wDay;
}

// An empty value removes the variable; the change is for this process and the programs Program
// starts after it, as they inherit its environment.
void SetEnvironment(const std::string& name, const std::string& value) {
    SetEnvironmentVariableA(name.c_str(), value.empty() ? nullptr : value.c_str());
}

// Today's local month, 1 to 12.
int TodayMonth() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wMonth;
}

}  // namespace driver
