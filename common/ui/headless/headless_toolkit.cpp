/*
 * A windowless toolkit for tests. Each form gets a made-up window in a map keyed by the form.
 * Message boxes, modal windows, file-open dialogs and pop-up menus are answered from queues the
 * test fills beforehand, and most calls add a line to a log the test can read back in order.
 * Timers tick only when the test calls FireTimer, FireDueTimers or AdvanceTimers, and these look
 * at the running timers again after each tick. Window procedures are functions stored under
 * made-up ids; SetWindowProc and RestoreWindowProc change which id a window calls, so subclassing
 * code can be tested.
 */
#include "ui/headless/headless_toolkit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui::headless {

namespace {

// What a box answers when the user presses its first button.
int FirstButton(unsigned style) {
    // The low four bits of the style choose the button set. For example, a yes/no/cancel box
    // answers kIdYes, and any set not listed answers kIdOk.
    switch (style & 0xF) {
        case platform::kMbAbortRetryIgnore:
            return platform::kIdAbort;
        case platform::kMbYesNoCancel:
        case platform::kMbYesNo:
            return platform::kIdYes;
        case platform::kMbRetryCancel:
            return platform::kIdRetry;
        default:
            return platform::kIdOk;
    }
}

}  // namespace

HeadlessToolkit::HeadlessToolkit(platform::FileSystem& files, platform::Locale& locale)
    : Toolkit(files, locale) {}

HeadlessToolkit::~HeadlessToolkit() {
    // ADD_FAILURE marks the running test failed without stopping it. Entries still queued here
    // mean the code showed fewer boxes, modal windows or open dialogs than the test expected.
    for (const auto& box : messageScript_)
        ADD_FAILURE() << "a scripted message box never came: "
                      << (box.text ? "\"" + *box.text + "\"" : std::string("(any text)"));
    if (!modalScript_.empty())
        ADD_FAILURE() << modalScript_.size() << " scripted modal window(s) never came";
    for (const auto& answer : openScript_)
        ADD_FAILURE() << "a scripted file-open dialog never came"
                      << (answer ? " (answer \"" + *answer + "\")" : std::string(" (cancel)"));
}

// --- Message boxes ---

void HeadlessToolkit::ExpectMessage(const std::string& text, int answer) {
    messageScript_.push_back({text, answer});
}

void HeadlessToolkit::ExpectAnyMessage(int answer) {
    messageScript_.push_back({std::nullopt, answer});
}

int HeadlessToolkit::MessageBox(const std::string& text, unsigned style, const std::string& title) {
    log_.push_back("MessageBox " + text);
    int answer;
    // Only the front of the script is checked. A box whose text differs does not use up that
    // entry, so the rest of the script stays in order and only the stray box fails. An entry with
    // no text matches any box.
    if (!messageScript_.empty() &&
        (!messageScript_.front().text || *messageScript_.front().text == text)) {
        answer = messageScript_.front().answer;
        messageScript_.pop_front();
    } else {
        ADD_FAILURE() << "unexpected message box: \"" << text << "\" (title \"" << title << "\")"
                      << (messageScript_.empty()
                              ? std::string()
                              : "; expected \"" + messageScript_.front().text.value_or("") + "\"");
        // An unscripted box still returns a plausible answer: that of its first button.
        answer = FirstButton(style);
    }
    // Every box is kept with its answer, scripted or not.
    messages_.push_back({text, style, title, answer});
    return answer;
}

void HeadlessToolkit::DoEvents() {
    ++doEventsCalls_;
    // The flag stops a DoEvents call from inside the hook from running the hook again; such nested
    // calls are still counted.
    if (!OnDoEvents || inDoEventsHook_) return;
    inDoEventsHook_ = true;
    OnDoEvents();
    inDoEventsHook_ = false;
}

// --- Modal windows and keys ---

void HeadlessToolkit::ShowModal(Form& form) {
    log_.push_back("ShowModal " + form.Name());
    // Show loads the form when needed, so OnLoad and OnActivate have run before the scripted user
    // acts on the form.
    form.Show();
    if (modalScript_.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << form.Name() << " \"" << form.Caption
                      << "\"";
    } else {
        // The entry is taken off the queue before the user callback runs. A modal window opened
        // from inside the callback therefore takes the next entry.
        const std::function<void(Form&)> user = std::move(modalScript_.front());
        modalScript_.pop_front();
        user(form);
    }
    // A real modal loop would wait for ever; here the test ends it.
    if (form.Loaded() && form.IsVisible()) {
        ADD_FAILURE() << "the modal window " << form.Name() << " was left open";
        form.Hide();
    }
}

void HeadlessToolkit::PressKey(Form& form, Key key) {
    log_.push_back("PressKey " + form.Name());
    if (key == Key::Up || key == Key::Down) {
        // Arrow keys only act on a focused list box that belongs to this form; otherwise they do
        // nothing.
        if (!focused_ || &focused_->form() != &form || focused_->kind() != Kind::ListBox) return;
        auto& list = static_cast<ListBox&>(*focused_);
        if (list.ListCount() == 0) return;
        const int row = list.ListIndex() + (key == Key::Down ? 1 : -1);
        // The arrows stop at the ends, and a list with no row chosen starts at its first.
        const int moved = list.ListIndex() < 0 ? 0 : std::clamp(row, 0, list.ListCount() - 1);
        if (moved != list.ListIndex()) list.SetListIndex(moved);
        return;
    }
    // Only the first enabled, visible command button in control order whose Default flag (Enter)
    // or Cancel flag (Escape) is set gets clicked.
    for (Control* control : form.Controls()) {
        if (control->kind() != Kind::CommandButton || !control->Visible() || !control->Enabled())
            continue;
        auto* button = static_cast<CommandButton*>(control);
        if (key == Key::Enter ? button->Default : button->Cancel) {
            button->PerformClick();
            return;
        }
    }
}

// --- Forms ---

void HeadlessToolkit::CreateWindowFor(Form& form) {
    Window window;
    // Handles go up by 0x10 per window, so no two windows get the same handle.
    window.handle = nextHandle_;
    nextHandle_ += 0x10;
    // The window's own procedure: keeps what reaches it.
    const platform::Handle handle = window.handle;
    const std::uintptr_t original = nextProc_++;
    // The lambda captures the handle, not the local Window, which is copied into the map below.
    // Once the window is destroyed, the lookup fails and nothing more is recorded.
    procs_[original] = [this, handle](const WindowMessage& msg) -> std::intptr_t {
        if (Window* w = FindWindow(handle)) w->originalProcMessages.push_back(msg);
        return originalProcAnswer;
    };
    window.currentProc = original;
    // Where Windows would put it: centred when the form asks for it, else near the corner.
    if (form.CenterOnScreen)
        window.position = {(kScreenWidth - form.Width) / 2, (kScreenHeight - form.Height) / 2};
    else
        window.position = {600, 600};
    windows_[&form] = window;
    forms_.push_back(&form);
    log_.push_back("CreateWindow " + form.Name());
    // A new window is filled with what its controls hold.
    for (Control* control : form.Controls())
        if (control->kind() == Kind::ListBox)
            ShowListRows(static_cast<const ListBox&>(*control), Prop::Items);
}

void HeadlessToolkit::Activate(Form& form) {
    // A form that is already active gets no second OnActivate, so repeated shows raise it once.
    if (active_ == &form) return;
    active_ = &form;
    if (form.OnActivate) form.OnActivate();
}

void HeadlessToolkit::ShowWindowFor(Form& form) {
    log_.push_back("ShowWindow " + form.Name());
    Activate(form);
}

void HeadlessToolkit::HideWindowFor(Form& form) {
    log_.push_back("HideWindow " + form.Name());
    // Hiding makes no other form active.
    if (active_ == &form) active_ = nullptr;
}

void HeadlessToolkit::DestroyWindowFor(Form& form) {
    // Every bit of state kept for the form's controls is dropped: timer elapsed times, update
    // counts and shown list rows. A reloaded form therefore starts fresh.
    log_.push_back("DestroyWindow " + form.Name());
    windows_.erase(&form);
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
    if (active_ == &form) active_ = nullptr;
    if (focused_ && &focused_->form() == &form) focused_ = nullptr;
    for (Control* control : form.Controls()) {
        if (control->kind() == Kind::Timer) timerElapsed_.erase(static_cast<const Timer*>(control));
        for (auto it = updates_.begin(); it != updates_.end();)
            it = it->first.first == control ? updates_.erase(it) : std::next(it);
        shownLists_.erase(control);
    }
}

void HeadlessToolkit::Update(Control& control, Prop prop) {
    // Counted per control and property pair. Form only calls this while loaded.
    ++updates_[{&control, prop}];
    if (control.kind() == Kind::ListBox) ShowListRows(static_cast<const ListBox&>(control), prop);
    // Changing a timer's interval throws away the time it had built up.
    if (control.kind() == Kind::Timer && prop == Prop::Interval)
        timerElapsed_[static_cast<const Timer*>(&control)] = 0;  // starts afresh
}

void HeadlessToolkit::UpdateForm(Form& form) { log_.push_back("UpdateForm " + form.Name()); }

int HeadlessToolkit::UpdateCount(const Control& control, Prop prop) const {
    auto it = updates_.find({&control, prop});
    return it == updates_.end() ? 0 : it->second;
}

void HeadlessToolkit::ShowListRows(const ListBox& list, Prop prop) {
    // operator[] creates an empty record the first time a list is shown.
    ShownList& shown = shownLists_[&list];
    const int row = list.AddedRow();
    // As the real binding: one row goes in where the box holds all the others.
    if (prop == Prop::RowAdded && row >= 0 &&
        static_cast<int>(shown.rows.size()) == list.ListCount() - 1) {
        shown.rows.insert(shown.rows.begin() + row, list.List(row));
        ++shown.handedOver;
    } else if (prop == Prop::Items || prop == Prop::RowAdded) {
        shown.rows.clear();
        for (int i = 0; i < list.ListCount(); ++i) shown.rows.push_back(list.List(i));
        shown.handedOver += list.ListCount();
    }
}

const std::vector<std::string>& HeadlessToolkit::ShownRows(const ListBox& list) const {
    // The static empty vector lets the returned reference stay valid for lists that were never
    // shown.
    static const std::vector<std::string> none;
    auto it = shownLists_.find(&list);
    return it == shownLists_.end() ? none : it->second.rows;
}

long HeadlessToolkit::RowsHandedOver(const ListBox& list) const {
    auto it = shownLists_.find(&list);
    return it == shownLists_.end() ? 0 : it->second.handedOver;
}

platform::Handle HeadlessToolkit::WindowHandle(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? 0 : it->second.handle;
}

ScreenPoint HeadlessToolkit::WindowPosition(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? ScreenPoint{} : it->second.position;
}

void HeadlessToolkit::MoveWindowFor(Form& form, int left, int top) {
    auto it = windows_.find(&form);
    if (it != windows_.end()) it->second.position = {left, top};
}

// --- Timers ---

std::vector<Timer*> HeadlessToolkit::RunningTimers() const {
    // A timer is running when it is enabled, has a positive interval and its form is in forms_,
    // that is, the form still has a window.
    std::vector<Timer*> timers;
    for (Form* form : forms_)
        for (Control* control : form->Controls())
            if (control->kind() == Kind::Timer && control->Enabled() &&
                static_cast<Timer*>(control)->Interval() > 0)
                timers.push_back(static_cast<Timer*>(control));
    return timers;
}

bool HeadlessToolkit::FireTimer(Timer& timer) {
    if (!timer.Enabled() || timer.Interval() <= 0 || !timer.form().Loaded()) return false;
    if (timer.Tick) timer.Tick();
    return true;
}

void HeadlessToolkit::FireDueTimers() {
    // A tick may stop other timers or unload forms: look again before each one.
    for (Timer* timer : RunningTimers()) {
        // Checked against a fresh list, so a timer stopped by an earlier tick, or whose form was
        // unloaded, does not fire.
        const auto still = RunningTimers();
        if (std::find(still.begin(), still.end(), timer) != still.end()) FireTimer(*timer);
    }
}

void HeadlessToolkit::AdvanceTimers(int milliseconds) {
    // Only running timers build up time; a disabled timer keeps what it had.
    for (Timer* timer : RunningTimers()) timerElapsed_[timer] += milliseconds;
    // One tick per pass, and each pass starts again from the first running timer. A timer earlier
    // in the order therefore fires all of its due ticks before a later one fires. Example:
    // interval 100, advance 250: it ticks twice and keeps 50.
    for (bool fired = true; fired;) {
        fired = false;
        for (Timer* timer : RunningTimers()) {
            int& elapsed = timerElapsed_[timer];
            if (elapsed < timer->Interval()) continue;
            elapsed -= timer->Interval();
            FireTimer(*timer);
            fired = true;
            break;  // the tick may have changed the timers
        }
    }
}

// --- Services ---

void HeadlessToolkit::SetHourglass(bool on) {
    hourglass_ = on;
    // Every call is recorded, even one that sets the state it already has.
    hourglassChanges_.push_back(on);
}

void HeadlessToolkit::PopupMenu(Form& owner, Menu& menu, MenuItem* defaultItem) {
    log_.push_back("PopupMenu " + menu.Name());
    ShownPopup shown;
    shown.owner = &owner;
    shown.menu = menu.Name();
    shown.defaultItem = defaultItem ? defaultItem->Name() : std::string();
    MenuItem* chosen = nullptr;
    // A queued name is used up even when it is empty. If several entries share the name, the last
    // one wins. A missing, hidden or disabled entry fails the test and the menu is dismissed.
    if (!popupScript_.empty()) {
        const std::string name = popupScript_.front();
        popupScript_.pop_front();
        if (!name.empty()) {
            for (MenuItem* item : menu.Items)
                if (item->Name() == name) chosen = item;
            if (!chosen || !chosen->Visible || !chosen->Enabled) {
                ADD_FAILURE() << "menu " << menu.Name() << " has no usable entry " << name;
                chosen = nullptr;
            }
        }
    }
    shown.chosen = chosen ? chosen->Name() : std::string();
    popups_.push_back(shown);
    // Click runs after the pop-up has been recorded, so the handler can already see it in
    // Popups().
    if (chosen && chosen->Click) chosen->Click();
}

bool HeadlessToolkit::ShowOpen(FileDialog& dialog) {
    log_.push_back("ShowOpen " + dialog.DialogTitle);
    // accepted stays false unless a file name was queued. An unscripted or cancelled dialog leaves
    // FileName as it was.
    ShownOpenDialog shown{dialog.DialogTitle, dialog.Filter, dialog.InitDir, false};
    if (openScript_.empty()) {
        ADD_FAILURE() << "unexpected file-open dialog \"" << dialog.DialogTitle << "\"";
    } else {
        auto answer = openScript_.front();
        openScript_.pop_front();
        if (answer) {
            dialog.FileName = *answer;
            shown.accepted = true;
        }
    }
    openDialogs_.push_back(shown);
    return shown.accepted;
}

platform::Handle HeadlessToolkit::IconHandle(const std::string& resource) {
    // An empty or missing resource gives 0. Any other resource keeps one handle: the first one
    // gets 0x50010, the second 0x50020.
    if (resource.empty() || missingIcons.count(resource)) return 0;
    auto it = icons_.find(resource);
    if (it != icons_.end()) return it->second;
    const platform::Handle handle = 0x50000 + 0x10 * (icons_.size() + 1);
    icons_[resource] = handle;
    return handle;
}

// --- Window procedures ---

HeadlessToolkit::Window* HeadlessToolkit::FindWindow(platform::Handle handle) {
    for (auto& [form, window] : windows_)
        if (window.handle == handle) return &window;
    return nullptr;
}

const HeadlessToolkit::Window* HeadlessToolkit::FindWindow(platform::Handle handle) const {
    for (const auto& [form, window] : windows_)
        if (window.handle == handle) return &window;
    return nullptr;
}

std::uintptr_t HeadlessToolkit::GetWindowProc(platform::Handle window) {
    log_.push_back("GetWindowProc");
    const Window* w = FindWindow(window);
    // failGetWindowProc lets a test make the lookup fail.
    if (!w || failGetWindowProc) return 0;
    return w->currentProc;
}

std::uintptr_t HeadlessToolkit::SetWindowProc(platform::Handle window, WindowProc proc) {
    log_.push_back("SetWindowProc");
    Window* w = FindWindow(window);
    if (!w || failSetWindowProc) return 0;
    // Every call makes a new id, even for the same function. The previous id is returned so the
    // caller can pass messages on to it or put it back later.
    const std::uintptr_t id = nextProc_++;
    procs_[id] = std::move(proc);
    const std::uintptr_t previous = w->currentProc;
    w->currentProc = id;
    return previous;
}

std::uintptr_t HeadlessToolkit::RestoreWindowProc(platform::Handle window, std::uintptr_t proc) {
    log_.push_back("RestoreWindowProc");
    Window* w = FindWindow(window);
    // A procedure stays in procs_ after it is replaced, so the window's original id can always be
    // restored; an id never handed out gives 0.
    if (!w || failSetWindowProc || procs_.count(proc) == 0) return 0;
    const std::uintptr_t previous = w->currentProc;
    w->currentProc = proc;
    return previous;
}

std::intptr_t HeadlessToolkit::CallWindowProc(std::uintptr_t proc, const WindowMessage& msg) {
    auto it = procs_.find(proc);
    // An unknown id fails the test and answers 0.
    if (it == procs_.end()) {
        ADD_FAILURE() << "CallWindowProc with a procedure that was never installed: " << proc;
        return 0;
    }
    // A copy: the procedure may replace itself while it runs.
    WindowProc target = it->second;
    return target(msg);
}

std::intptr_t HeadlessToolkit::SendMessage(platform::Handle window, std::uint32_t message,
                                           std::uintptr_t wParam, std::intptr_t lParam) {
    const Window* w = FindWindow(window);
    if (!w) return 0;
    // The current procedure gets the message. A subclassing procedure must call the one before it
    // for the message to reach the original recorder.
    return CallWindowProc(w->currentProc, WindowMessage{window, message, wParam, lParam});
}

std::vector<WindowMessage> HeadlessToolkit::OriginalProcMessages(platform::Handle window) const {
    const Window* w = FindWindow(window);
    return w ? w->originalProcMessages : std::vector<WindowMessage>{};
}

std::uintptr_t HeadlessToolkit::CurrentWindowProc(platform::Handle window) const {
    const Window* w = FindWindow(window);
    return w ? w->currentProc : 0;
}

// --- Shell and placement ---

bool HeadlessToolkit::ShellNotifyIcon(std::uint32_t message, const NotifyIconData& data) {
    log_.push_back("ShellNotifyIcon " + std::to_string(message));
    // The whole data is copied, tip bytes included, so TipBytes() reads exactly what was passed.
    notifyCalls_.push_back({message, data});
    return shellNotifyAnswer;
}

bool HeadlessToolkit::TaskBarExists() {
    ++taskBarQueries_;
    return taskBarExists;
}

void HeadlessToolkit::SetWindowTopMost(platform::Handle window, bool topMost) {
    log_.push_back(topMost ? "SetWindowTopMost on" : "SetWindowTopMost off");
    topMostCalls_.emplace_back(window, topMost);
}

// --- Program life ---

int HeadlessToolkit::Run() {
    ++runCalls_;
    log_.push_back("Run");
    // A Quit that came before Run skips WhileRunning. There is no loop: Run returns after the
    // hook, with the first Quit code, or 0 if Quit was never called.
    if (!quitCode_ && WhileRunning) WhileRunning();
    return quitCode_.value_or(0);
}

void HeadlessToolkit::Quit(int exitCode) {
    log_.push_back("Quit " + std::to_string(exitCode));
    // Only the first exit code is kept; later Quit calls are just logged.
    if (!quitCode_) quitCode_ = exitCode;
}

bool HeadlessToolkit::ActivatePreviousInstance(const std::string& title) {
    activatedInstances_.push_back(title);
    return previousInstanceAnswer;
}

bool HeadlessToolkit::SimulateSessionEnd() {
    log_.push_back("SessionEnd");
    // With no handler, the session is allowed to end.
    return OnSessionEnd ? OnSessionEnd() : true;
}

}  // namespace ui::headless
