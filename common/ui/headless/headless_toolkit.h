#pragma once
// The toolkit without windows, for the host tests: the test is the user. Forms "exist"
// once created (with made-up window handles), message boxes are answered from a script
// the test writes and every box shown is kept for reading back, timers fire when the
// test says so, and the shell and window-procedure calls of the tray code are recorded.
//
// A message box nobody scripted, a file dialog nobody scripted, or a scripted box that
// never came fails the running test.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "ui/toolkit.h"

namespace ui::headless {

// A message box as it was shown, and the answer it got.
struct ShownMessage {
    std::string text;
    unsigned style = 0;
    std::string title;
    int answer = 0;

    unsigned Buttons() const { return style & 0xF; }  // kMbOk, kMbYesNo ...
    unsigned Icon() const { return style & 0xF0; }    // 0 or kMbIconCritical ...
    int DefaultButton() const { return static_cast<int>((style >> 8) & 0xF) + 1; }  // 1..3
};

// A pop-up menu as it was shown.
struct ShownPopup {
    const Form* owner = nullptr;
    std::string menu;         // the menu's name
    std::string defaultItem;  // the bold entry's name; empty for none
    std::string chosen;       // the entry the test picked; empty when dismissed
};

// A file-open dialog as it was shown.
struct ShownOpenDialog {
    std::string title, filter, initDir;
    bool accepted = false;
};

struct NotifyCall {
    std::uint32_t message = 0;  // Toolkit::kNimAdd ...
    Toolkit::NotifyIconData data;
    std::string TipBytes() const { return std::string(data.szTip, sizeof data.szTip); }
};

class HeadlessToolkit : public Toolkit {
public:
    HeadlessToolkit(platform::FileSystem& files, platform::Locale& locale);
    explicit HeadlessToolkit(const platform::Platform& os) : HeadlessToolkit(os.files, os.locale) {}
    ~HeadlessToolkit() override;

    // --- Message boxes ---
    // The next box must show exactly `text`; it is answered `answer` (kIdYes ...).
    // Boxes are matched in the order they were scripted.
    void ExpectMessage(const std::string& text, int answer = platform::kIdOk);
    // The next box, whatever its text, is answered `answer`.
    void ExpectAnyMessage(int answer = platform::kIdOk);
    const std::vector<ShownMessage>& Messages() const { return messages_; }
    const ShownMessage* LastMessage() const {
        return messages_.empty() ? nullptr : &messages_.back();
    }
    size_t ScriptedMessagesLeft() const { return messageScript_.size(); }
    void ClearMessages() { messages_.clear(); }

    // --- Modal windows ---
    // The next window shown modally is worked by `user` (clicks, keys) while it is up; it
    // must be hidden or unloaded by the end. Windows are matched in the order scripted.
    void ExpectModal(std::function<void(Form& form)> user) { modalScript_.push_back(std::move(user)); }
    size_t ScriptedModalsLeft() const { return modalScript_.size(); }

    // --- Keys ---
    // What a dialog's keyboard does: the arrows move the row of the focused plain list box
    // of the form, Enter presses its default button and Escape its cancel button (enabled
    // and visible ones only).
    enum class Key { Up, Down, Enter, Escape };
    void PressKey(Form& form, Key key);

    // --- Letting events run ---
    int DoEventsCalls() const { return doEventsCalls_; }
    // Runs on every DoEvents (not re-entered): a tick or click arriving "meanwhile".
    std::function<void()> OnDoEvents;

    // --- Forms ---
    bool IsCreated(const Form& form) const { return windows_.count(&form) != 0; }
    Form* ActiveForm() const { return active_; }
    // Makes the form the active window, raising its OnActivate when it was not.
    void Activate(Form& form);
    Control* Focused() const { return focused_; }
    // How many times the binding was told of a change of `prop` of `control`.
    int UpdateCount(const Control& control, Prop prop) const;
    void ResetUpdateCounts() { updates_.clear(); }
    // A plain list box as a real one would hold it, kept only by what the binding is told:
    // its rows, and how many rows it has been handed so far (a refill hands all of them,
    // an added row one).
    const std::vector<std::string>& ShownRows(const ListBox& list) const;
    long RowsHandedOver(const ListBox& list) const;

    // The screen the windows are placed on, in twips (1280 by 1024 pixels at 96 dpi).
    static constexpr int kScreenWidth = 19200;
    static constexpr int kScreenHeight = 15360;

    // --- Timers ---
    // Raises the timer's Tick when it is enabled, has an interval and its form is loaded.
    bool FireTimer(Timer& timer);
    // Fires every such timer of every loaded form once.
    void FireDueTimers();
    // Lets `milliseconds` pass: each running timer ticks once per whole interval.
    void AdvanceTimers(int milliseconds);

    // --- Services ---
    bool Hourglass() const { return hourglass_; }
    const std::vector<bool>& HourglassChanges() const { return hourglassChanges_; }
    // The next pop-up menu picks the entry of that name; an empty name dismisses it. An
    // unscripted pop-up is dismissed.
    void ChoosePopupEntry(const std::string& itemName) { popupScript_.push_back(itemName); }
    const std::vector<ShownPopup>& Popups() const { return popups_; }
    // The next file-open dialog answers `fileName`, or is cancelled.
    void ExpectOpenDialog(const std::string& fileName) { openScript_.push_back(fileName); }
    void ExpectOpenDialogCancelled() { openScript_.push_back(std::nullopt); }
    const std::vector<ShownOpenDialog>& OpenDialogs() const { return openDialogs_; }
    // Icon resources that do not exist (IconHandle answers 0).
    std::set<std::string> missingIcons;

    // --- Window procedures ---
    bool failGetWindowProc = false;  // GetWindowProc answers 0
    bool failSetWindowProc = false;  // SetWindowProc answers 0 and changes nothing
    // Delivers a message to the window's installed procedure; 0 for no such window.
    std::intptr_t SendMessage(platform::Handle window, std::uint32_t message,
                              std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Messages that reached the window's own (original) procedure.
    std::vector<WindowMessage> OriginalProcMessages(platform::Handle window) const;
    std::intptr_t originalProcAnswer = 0;  // what the original procedures answer
    std::uintptr_t CurrentWindowProc(platform::Handle window) const;

    // --- Shell and placement ---
    const std::vector<NotifyCall>& NotifyCalls() const { return notifyCalls_; }
    bool shellNotifyAnswer = true;
    bool taskBarExists = true;
    int TaskBarQueries() const { return taskBarQueries_; }
    const std::vector<std::pair<platform::Handle, bool>>& TopMostCalls() const {
        return topMostCalls_;
    }

    // --- Program life ---
    bool previousInstanceAnswer = false;
    const std::vector<std::string>& ActivatedInstances() const { return activatedInstances_; }
    // Runs inside Run, as the user working the program while its loop runs.
    std::function<void()> WhileRunning;
    int RunCalls() const { return runCalls_; }
    bool QuitCalled() const { return quitCode_.has_value(); }
    int QuitCode() const { return quitCode_.value_or(0); }
    // Windows ends the session: OnSessionEnd runs; its answer (true without a handler).
    bool SimulateSessionEnd();

    // Every service call, in order, e.g. "ShellNotifyIcon 0", "SetWindowProc",
    // "RestoreWindowProc", "PopupMenu MnuPopUp", "MessageBox <text>": for tests of order.
    const std::vector<std::string>& Log() const { return log_; }

    // --- Toolkit ---
    int MessageBox(const std::string& text, unsigned style, const std::string& title) override;
    void DoEvents() override;
    void CreateWindowFor(Form& form) override;
    void ShowWindowFor(Form& form) override;
    void HideWindowFor(Form& form) override;
    void DestroyWindowFor(Form& form) override;
    void Update(Control& control, Prop prop) override;
    void UpdateForm(Form& form) override;
    platform::Handle WindowHandle(const Form& form) const override;
    void SetFocus(Control& control) override { focused_ = &control; }
    void ShowModal(Form& form) override;
    ScreenPoint WindowPosition(const Form& form) const override;
    void MoveWindowFor(Form& form, int left, int top) override;
    void SetHourglass(bool on) override;
    void PopupMenu(Form& owner, Menu& menu, MenuItem* defaultItem) override;
    bool ShowOpen(FileDialog& dialog) override;
    platform::Handle IconHandle(const std::string& resource) override;
    std::uintptr_t GetWindowProc(platform::Handle window) override;
    std::uintptr_t SetWindowProc(platform::Handle window, WindowProc proc) override;
    std::uintptr_t RestoreWindowProc(platform::Handle window, std::uintptr_t proc) override;
    std::intptr_t CallWindowProc(std::uintptr_t proc, const WindowMessage& msg) override;
    bool ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) override;
    void SetWindowProperty(platform::Handle window, const std::string& name,
                           std::intptr_t value) override {
        windowProperties_[{window, name}] = value;
    }
    // What SetWindowProperty left with the window; 0 when nothing.
    std::intptr_t WindowProperty(platform::Handle window, const std::string& name) const {
        auto it = windowProperties_.find({window, name});
        return it == windowProperties_.end() ? 0 : it->second;
    }
    bool TaskBarExists() override;
    void SetWindowTopMost(platform::Handle window, bool topMost) override;
    int Run() override;
    void Quit(int exitCode) override;
    bool ActivatePreviousInstance(const std::string& title) override;

private:
    struct Window {
        platform::Handle handle = 0;
        ScreenPoint position;
        std::uintptr_t currentProc = 0;
        std::vector<WindowMessage> originalProcMessages;
    };
    struct ScriptedBox {
        std::optional<std::string> text;  // none: any text
        int answer = 0;
    };
    Window* FindWindow(platform::Handle handle);
    const Window* FindWindow(platform::Handle handle) const;
    std::vector<Timer*> RunningTimers() const;

    std::map<const Form*, Window> windows_;
    std::vector<Form*> forms_;  // loaded, in the order they were made
    std::map<std::uintptr_t, WindowProc> procs_;
    std::uintptr_t nextProc_ = 0x7F000000;
    platform::Handle nextHandle_ = 0x10010;
    Form* active_ = nullptr;
    Control* focused_ = nullptr;
    std::map<std::pair<const Control*, Prop>, int> updates_;
    struct ShownList {
        std::vector<std::string> rows;
        long handedOver = 0;
    };
    void ShowListRows(const ListBox& list, Prop prop);
    std::map<const Control*, ShownList> shownLists_;
    std::map<const Timer*, int> timerElapsed_;

    std::deque<std::function<void(Form&)>> modalScript_;
    std::deque<ScriptedBox> messageScript_;
    std::vector<ShownMessage> messages_;
    int doEventsCalls_ = 0;
    bool inDoEventsHook_ = false;
    bool hourglass_ = false;
    std::vector<bool> hourglassChanges_;
    std::deque<std::string> popupScript_;
    std::vector<ShownPopup> popups_;
    std::deque<std::optional<std::string>> openScript_;
    std::vector<ShownOpenDialog> openDialogs_;
    std::map<std::string, platform::Handle> icons_;
    std::vector<NotifyCall> notifyCalls_;
    std::map<std::pair<platform::Handle, std::string>, std::intptr_t> windowProperties_;
    int taskBarQueries_ = 0;
    std::vector<std::pair<platform::Handle, bool>> topMostCalls_;
    std::vector<std::string> activatedInstances_;
    int runCalls_ = 0;
    std::optional<int> quitCode_;
    std::vector<std::string> log_;
};

}  // namespace ui::headless
