#pragma once
// The toolkit on real windows: one generic binding that makes a top-level window per
// form and a child window per control, keeps them in step with the objects and turns
// window messages into the objects' events. No <windows.h> here; the Windows side lives
// in win32_internal.h.
#include <functional>
#include <memory>
#include <string>

#include "ui/toolkit.h"

namespace ui {

namespace win32 {
struct ToolkitState;
}

class Win32Toolkit : public Toolkit {
public:
    Win32Toolkit(platform::FileSystem& files, platform::Locale& locale);
    ~Win32Toolkit() override;

    // The window class of every form: an outside driver (and a second instance) finds a
    // form by this class and its caption.
    static const char* const kFormClass;
    // The message a second instance posts to the first one's form ("Tolvane.Activate").
    static const char* const kActivateMessage;

    // --- Hooks for the program ---
    // Explorer came back (the "TaskbarCreated" broadcast): put the tray icon up again.
    std::function<void()> OnTaskbarCreated;
    // A second instance asked this one to come forward (ActivatePreviousInstance): show
    // the main form. Without a hook the form that got the request is shown.
    std::function<void()> OnActivateRequest;

    // --- Hooks for tests ---
    // When set, answers message boxes instead of showing them.
    std::function<int(const std::string& text, unsigned style, const std::string& title)>
        MessageBoxHook;
    // What ends the process, with its exit code, once OnSessionEnd has run at the end of
    // the Windows session; empty: ExitProcess.
    std::function<void(unsigned exitCode)> EndSessionExit;

    // UiHooks
    int MessageBox(const std::string& text, unsigned style, const std::string& title) override;
    void DoEvents() override;

    // Forms
    void CreateWindowFor(Form& form) override;
    void ShowWindowFor(Form& form) override;
    void HideWindowFor(Form& form) override;
    void DestroyWindowFor(Form& form) override;
    void Update(Control& control, Prop prop) override;
    void UpdateForm(Form& form) override;
    platform::Handle WindowHandle(const Form& form) const override;
    void SetFocus(Control& control) override;
    void ShowModal(Form& form) override;
    ScreenPoint WindowPosition(const Form& form) const override;
    void MoveWindowFor(Form& form, int left, int top) override;

    // Services
    void SetHourglass(bool on) override;
    void PopupMenu(Form& owner, Menu& menu, MenuItem* defaultItem) override;
    bool ShowOpen(FileDialog& dialog) override;
    platform::Handle IconHandle(const std::string& resource) override;

    // Window-procedure replacement
    std::uintptr_t GetWindowProc(platform::Handle window) override;
    std::uintptr_t SetWindowProc(platform::Handle window, WindowProc proc) override;
    std::uintptr_t RestoreWindowProc(platform::Handle window, std::uintptr_t proc) override;
    std::intptr_t CallWindowProc(std::uintptr_t proc, const WindowMessage& msg) override;

    // Notification area and placement
    bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) override;
    void SetWindowProperty(platform::Handle window, const std::string& name,
                           std::intptr_t value) override;
    bool TaskBarExists() override;
    void SetWindowTopMost(platform::Handle window, bool topMost) override;

    // Life
    int Run() override;
    void Quit(int exitCode) override;
    bool ActivatePreviousInstance(const std::string& title) override;

private:
    // The binding's Windows side: window classes, GDI objects, pacing (win32_internal.h).
    std::unique_ptr<win32::ToolkitState> state_;
};

}  // namespace ui
