#pragma once
// Drives another program's real windows from the outside, the way a user would: for
// the end-to-end tests and the benchmarks only, never built into the programs (it knows
// the backup program's registry key and its Run value). No <windows.h> here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace driver {

using Window = platform::Handle;

// A program started for a test; ended (by its own id) when the object goes.
class Program {
public:
    // Starts `exe` with `arguments` in `folder`; check Started().
    Program(const std::string& exe, const std::string& arguments, const std::string& folder);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_ != 0; }
    std::uint32_t Id() const { return processId_; }
    bool Running() const;
    // Waits for the program to end; its exit code, or nothing on time-out.
    std::optional<std::uint32_t> WaitForExit(int milliseconds);
    void Kill();

    // A top-level window of this program with that title (visible or not); 0 when none
    // appears in time.
    Window WaitForWindow(const std::string& title, int milliseconds, bool mustBeVisible);
    std::vector<Window> TopWindows() const;
    // Its top-level dialogs (message boxes among them): found by their class, a look
    // that costs the Wine server one request rather than one for every window of the
    // desktop, so that a wait polling for a message box weighs little on a run it times.
    std::vector<Window> TopDialogs() const;

private:
    platform::Handle process_ = 0;
    std::uint32_t processId_ = 0;
};

// A message box of the program as the user sees it.
struct MessageBoxView {
    Window window = 0;
    std::string title;
    std::string text;
    std::vector<std::pair<int, std::string>> buttons;  // control id (IDOK ...) and caption
    bool hasIcon = false;
    int defaultButton = 0;  // the id of the default push button
};

// Waits for a message box (a dialog of class #32770) of the program.
// Looks every `pollMilliseconds` (a benchmark that times the box looks more often).
std::optional<MessageBoxView> WaitForMessageBox(const Program& program, int milliseconds,
                                                int pollMilliseconds = 20);
// Presses a button of a message box by its id (1 OK, 2 Cancel, 6 Yes, 7 No).
void Answer(const MessageBoxView& box, int buttonId);

// A dialog of the program (class #32770, shown) with that title, such as the file-open
// dialog; 0 when none appears in time.
Window WaitForDialog(const Program& program, const std::string& title, int milliseconds);
// Types `path` into a file-open dialog's file name field and presses Open, as a user
// would. False when the dialog has no such field or did not close (a name it refused).
bool ChooseFileInDialog(Window dialog, const std::string& path);

// Controls: found by the control id anywhere under the window.
Window FindControl(Window top, int controlId);
std::string Text(Window window);
bool IsVisible(Window window);
// GetPropA: the number a window keeps under `name`; 0 when it keeps none.
std::intptr_t WindowProperty(Window window, const std::string& name);
bool IsEnabled(Window window);
bool IsChecked(Window checkOrRadio);
void Click(Window button);             // posts BM_CLICK, returns at once
void Close(Window top);                // posts WM_CLOSE, as the close box does
int ListRowCount(Window listView);     // LVM_GETITEMCOUNT
int ProgressPosition(Window progressBar);  // PBM_GETPOS
// LB_GETCOUNT.
int ListBoxRowCount(Window listBox);
// Selects a row and tells the parent, as a user's double click on a list box row does.
void DoubleClickListRow(Window listBox, int row);
// Changes the check mark of row `row` of a list view with check boxes from the keyboard:
// Home, Down to the row, Space.
void ToggleListViewRow(Window listView, int row);
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Rect WindowRect(Window window);  // on the screen, in pixels
bool Exists(Window window);
// Sends a notification-area callback message (the tray icon's mouse message) to a window.
void PostTrayMessage(Window window, std::uint32_t callbackMessage, std::uint32_t mouseMessage);
void Sleep(int milliseconds);
// Replaces a text box's text, as typing would (the box tells its window of the change).
void SetText(Window edit, const std::string& text);
// The window is in the topmost layer (WS_EX_TOPMOST).
bool IsTopMost(Window top);
// Asks the window, as Windows does before a logoff or shut-down, whether the session may
// end (WM_QUERYENDSESSION); true when it agrees.
bool QueryEndSession(Window top);
// Tells the window the session is ending (WM_ENDSESSION with TRUE), without waiting.
void EndSession(Window top);

// The rows of a plain list box (LB_GETTEXT), as the user reads them.
std::vector<std::string> ListBoxRows(Window listBox);
// The chosen row of a plain list box (LB_GETCURSEL); -1 for none.
int ListBoxSelection(Window listBox);

// A key pressed and let go on a control, posted through the program's own message loop
// as typing is, so that the dialog keys (Enter, Escape) reach its window too.
enum class Key { Up, Down, Enter, Escape };
void PressKey(Window control, Key key);

// A file held by the test the way another program would hold it: open with no sharing
// at all, or, with `lockFrom` given, open and shared but its bytes from `lockFrom` on
// locked (LockFile), so that a reader fails part-way through. Released when it goes.
class HeldFile {
public:
    explicit HeldFile(const std::string& path, long long lockFrom = -1);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool Held() const { return handle_ != 0; }
    void Release();

private:
    platform::Handle handle_ = 0;
    long long lockFrom_ = -1;
};

// --- The test's own set-up of a program folder and the registry ---
std::string ThisProgramFolder();            // folder of the running test program
bool MakeFolders(const std::string& path);  // every missing folder of the path
bool WriteFileBytes(const std::string& path, const std::string& bytes);
std::optional<std::string> ReadFileBytes(const std::string& path);  // nothing when missing
bool RemoveFile(const std::string& path);
// Deletes a folder with everything in it (read-only files too); true when it is gone.
bool RemoveTree(const std::string& path);
std::uint32_t Attributes(const std::string& path);  // 0xFFFFFFFF when missing
bool SetAttributes(const std::string& path, std::uint32_t attributes);
// Sets a file's last-write time to a date and time of the local time zone.
bool SetLocalLastWrite(const std::string& path, int year, int month, int day, int hour,
                       int minute, int second);
bool CopyFileTo(const std::string& from, const std::string& to);
// Renames a file or a folder (MoveFileA).
bool RenamePath(const std::string& from, const std::string& to);
// The backup program's settings key, HKCU\Software\VB and VBA Program Settings\Tolvane.
void ClearSettings();
void SetSetting(const std::string& section, const std::string& key, const std::string& value);
std::string GetSetting(const std::string& section, const std::string& key);
// HKLM\...\Run value named "Tolvane": deleted.
void ClearAutostart();
// A date as the user's locale writes it (short date); today's when year is 0.
std::string ShortDate(int year = 0, int month = 0, int day = 0);
// Posts a control's click to its window, as Windows tells a button's parent; works
// while the window is hidden.
void Command(Window top, int controlId);
int TodayDay();
// Sets (or, with an empty value, removes) a variable of this process's environment,
// which the programs it starts then inherit.
void SetEnvironment(const std::string& name, const std::string& value);
int TodayMonth();
// Waits until a condition holds (polling); false on time-out.
template <typename F>
bool WaitUntil(F condition, int milliseconds) {
    for (int waited = 0;; waited += 20) {
        if (condition()) return true;
        if (waited >= milliseconds) return false;
        Sleep(20);
    }
}

}  // namespace driver
