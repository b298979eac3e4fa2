#pragma once
// The toolkit's services: what the forms and the program need from the windowing
// system. Two bindings implement it: win32/ (real windows) and headless/ (tests).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/locale.h"
#include "platform/types.h"
#include "platform/uihooks.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace ui {

// A window message as the tray code sees it.
struct WindowMessage {
    platform::Handle window = 0;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// A window's outer top-left corner on the screen, in twips.
struct ScreenPoint {
    int left = 0;
    int top = 0;
};

class Toolkit : public platform::UiHooks {
public:
    Toolkit(platform::FileSystem& files, platform::Locale& locale)
        : files_(files), locale_(locale) {}
    ~Toolkit() override = default;

    platform::FileSystem& files() const { return files_; }
    platform::Locale& locale() const { return locale_; }

    // UiHooks: MessageBox(text, style, title) and DoEvents().

    // --- Forms (called by Form) ---
    virtual void CreateWindowFor(Form& form) = 0;  // makes the real window, hidden
    virtual void ShowWindowFor(Form& form) = 0;    // shows it, normal state, to the front
    virtual void HideWindowFor(Form& form) = 0;
    virtual void DestroyWindowFor(Form& form) = 0;
    virtual void Update(Control& control, Prop prop) = 0;  // keep the real control in step
    virtual void UpdateForm(Form& form) = 0;               // caption changed
    virtual platform::Handle WindowHandle(const Form& form) const = 0;
    virtual void SetFocus(Control& control) = 0;
    // Shows the form and waits while the user works it, as a dialog does: the program's
    // other windows take no input meanwhile. Returns once the form is hidden or unloaded.
    virtual void ShowModal(Form& form) = 0;
    virtual ScreenPoint WindowPosition(const Form& form) const = 0;
    virtual void MoveWindowFor(Form& form, int left, int top) = 0;

    // --- Services ---
    virtual void SetHourglass(bool on) = 0;
    // Pops the menu up at the mouse position with `defaultItem` in bold; the chosen
    // entry's Click runs before this returns.
    virtual void PopupMenu(Form& owner, Menu& menu, MenuItem* defaultItem) = 0;
    virtual bool ShowOpen(FileDialog& dialog) = 0;
    // The handle of a program icon resource (for the tray icon); 0 when missing.
    virtual platform::Handle IconHandle(const std::string& resource) = 0;

    // --- Window-procedure replacement, for the tray code ---
    using WindowProc = std::function<std::intptr_t(const WindowMessage&)>;
    // Reads the window's current procedure; 0 when it cannot (GetWindowLongPtrA).
    virtual std::uintptr_t GetWindowProc(platform::Handle window) = 0;
    // Installs `proc` as the window's procedure; the previous one (0 on failure).
    virtual std::uintptr_t SetWindowProc(platform::Handle window, WindowProc proc) = 0;
    // Puts a kept procedure back; the previous one (0 on failure).
    virtual std::uintptr_t RestoreWindowProc(platform::Handle window, std::uintptr_t proc) = 0;
    // Hands a message to a kept procedure (CallWindowProcA).
    virtual std::intptr_t CallWindowProc(std::uintptr_t proc, const WindowMessage& msg) = 0;

    // --- The notification area and window placement (shell32/user32) ---
    struct NotifyIconData {  // NOTIFYICONDATAA, first version (88 bytes)
        std::uint32_t cbSize = 88;
        platform::Handle hWnd = 0;
        std::uint32_t uID = 0;
        std::uint32_t uFlags = 0;
        std::uint32_t uCallbackMessage = 0;
        platform::Handle hIcon = 0;
        char szTip[64] = {};
        // The balloon (NIF_INFO): sent with the second version of the record.
        char szInfo[256] = {};
        std::uint32_t uTimeout = 0;
        char szInfoTitle[64] = {};
        std::uint32_t dwInfoFlags = 0;
    };
    enum : std::uint32_t { kNimAdd = 0, kNimModify = 1, kNimDelete = 2 };
    virtual bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) = 0;
    virtual bool TaskBarExists() = 0;
    // SetPropA: a number kept with the window under `name`, for whoever looks at the
    // window from outside.
    virtual void SetWindowProperty(platform::Handle window, const std::string& name,
                                   std::intptr_t value) = 0;  // SHAppBarMessage(ABM_GETTASKBARPOS) != 0
    // SetWindowPos with HWND_TOPMOST / HWND_NOTOPMOST, SWP_NOMOVE | SWP_NOSIZE.
    virtual void SetWindowTopMost(platform::Handle window, bool topMost) = 0;

    // --- The program's life ---
    // Runs the message loop until Quit; the exit code given to Quit.
    virtual int Run() = 0;
    virtual void Quit(int exitCode) = 0;
    // Brings the main window of an already running instance forward (found by its
    // title); true when one was found.
    virtual bool ActivatePreviousInstance(const std::string& title) = 0;
    // Called when Windows ends the session: the handler saves what must be kept and
    // answers whether it could. No message can wait then, so a false answer is the
    // process's exit code 1 instead of 0.
    std::function<bool()> OnSessionEnd;

private:
    platform::FileSystem& files_;
    platform::Locale& locale_;
};

}  // namespace ui
