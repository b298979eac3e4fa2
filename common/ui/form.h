#pragma once
// A form is a window with its controls as members. Its events are std::function
// members wired by the derived form's constructor. Loading, showing, hiding and
// unloading go through the toolkit, which makes or takes down the real window.
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "ui/control.h"
#include "ui/menu.h"

namespace ui {

class Toolkit;

enum class BorderStyle {
    FixedSingle,  // fixed size, caption, close box; min/max boxes as set
    FixedDialog,  // fixed dialog frame
    None,
};

// Why a form is being unloaded.
enum class UnloadMode {
    ControlMenu,  // the user's close box
    Code,         // the program's own Unload
    SessionEnd,   // Windows is ending the session
    TaskManager,
};

enum class WindowState { Normal, Minimized, Maximized };

class Form {
public:
    Form(Toolkit& toolkit, std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Toolkit& toolkit() const { return toolkit_; }
    const std::string& Name() const { return name_; }

    // --- Design properties, set in the derived constructor ---
    std::string Caption;
    int Width = 0;  // outer size in twips
    int Height = 0;
    BorderStyle Border = BorderStyle::FixedSingle;
    bool ControlBox = true;  // the close box and system menu
    bool MinButton = false;
    bool MaxButton = false;
    bool ShowInTaskbar = true;
    std::string Icon;     // resource name of the window's icon; empty: none
    std::string Picture;  // resource name of a picture stretched over the client area
    Color BackColor = kSysButtonFace;
    bool CenterOnScreen = true;

    // --- Events ---
    std::function<void()> OnLoad;      // once, when the window is first made
    std::function<void()> OnActivate;  // every time it becomes the active window
    // Asked before the form goes; set cancel to keep it. Runs for every mode.
    std::function<void(UnloadMode mode, bool& cancel)> OnUnload;

    // --- Life ---
    bool Loaded() const { return loaded_; }
    bool IsVisible() const { return visible_; }
    WindowState State() const { return state_; }
    void Load();  // makes the window (hidden) and raises OnLoad, once
    void Show();  // loads when needed, shows in the normal state
    void Hide();
    // Raises OnUnload (mode Code); unless cancelled, takes the window down. True when
    // the form is gone.
    bool Unload(UnloadMode mode = UnloadMode::Code);
    void SetCaption(const std::string& caption);
    // The window's outer top-left corner on the screen, in twips (0 while not loaded).
    int Left() const;
    int Top() const;
    // Moves the loaded window there, keeping its size.
    void MoveTo(int left, int top);

    // Every control of the form, in the order they were made.
    const std::vector<Control*>& Controls() const { return controls_; }
    Control* FindControl(const std::string& name, int index = -1) const;

    // The window handle (0 while not loaded), for the tray and stay-on-top code.
    platform::Handle Handle() const;

    // --- For the toolkit and bindings ---
    void Register(Control* control);
    // A control is going (its destructor; controls live as long as their form). The
    // window, when still up, goes first, while the other controls are still whole.
    void Unregister(Control* control);
    void ControlChanged(Control& control, Prop prop);
    void MarkLoaded(bool loaded) { loaded_ = loaded; }
    void MarkVisible(bool visible, WindowState state = WindowState::Normal) {
        visible_ = visible;
        state_ = state;
    }
    // The binding's own data for this form (window handle, etc.).
    void* bindingData = nullptr;
    // Option buttons of one container are a group.
    void SelectOption(OptionButton& chosen);

private:
    Toolkit& toolkit_;
    std::string name_;
    std::vector<Control*> controls_;
    bool loaded_ = false;
    bool visible_ = false;
    WindowState state_ = WindowState::Normal;
};

}  // namespace ui
