/*
 * Routes a tray icon's mouse messages to popup menus by replacing a window's procedure. The two
 * factory functions build TrayProcInputs that pair a mouse message with the menu item shown as
 * default. basSubclass hooks the window and saves its old procedure, handles the tray callback
 * message in TrayWindowProc, and passes every other message to the saved procedure. The inputs
 * hold pointers, so the referenced objects must outlive the hook.
 */
#include "tray/subclass.h"

namespace tray {

TrayProcInputs BackupTrayProc(const bool& exiting, const clsTaskBar& taskBar, ui::Form& owner,
                              ui::Menu& mnuPopUp, ui::MenuItem& mnuShow, ui::MenuItem& mnuClose) {
    TrayProcInputs inputs;
    inputs.exiting = &exiting;
    inputs.taskBar = &taskBar;
    inputs.owner = &owner;
    inputs.menu = &mnuPopUp;
    // Left click opens the menu with mnuShow as default; right click opens it with mnuClose.
    inputs.popups = {{kWmLButtonUp, &mnuShow}, {kWmRButtonUp, &mnuClose}};
    return inputs;
}

TrayProcInputs ShutdownTrayProc(const clsTaskBar& taskBar, ui::Form& owner, ui::Menu& mnuPopup,
                                ui::MenuItem& mnuClose) {
    TrayProcInputs inputs;
    inputs.taskBar = &taskBar;
    inputs.owner = &owner;
    inputs.menu = &mnuPopup;
    inputs.popups = {{kWmLButtonDblClk, &mnuClose}, {kWmRButtonUp, &mnuClose}};
    return inputs;
}

bool basSubclass::HookTrayWindow(ui::Form& window) {
    const platform::Handle handle = window.Handle();
    keptProc_ = toolkit_.GetWindowProc(handle);
    // With no procedure to chain to, the window is left unhooked.
    if (keptProc_ == 0) return false;
    return toolkit_.SetWindowProc(
               handle, [this](const ui::WindowMessage& msg) { return TrayWindowProc(msg); }) != 0;
}

bool basSubclass::UnhookTrayWindow(ui::Form& window) {
    // Nothing kept (the hook failed at its first step): installing 0 as the window's
    // procedure would bring the window down at its next message.
    if (keptProc_ == 0) return false;
    return toolkit_.RestoreWindowProc(window.Handle(), keptProc_) != 0;
}

std::intptr_t basSubclass::TrayWindowProc(const ui::WindowMessage& msg) {
    // While exiting, every message, not only tray messages, gets 0 and never reaches the kept
    // procedure.
    if (Inputs.exiting && *Inputs.exiting) return 0;
    const int callback =
        Inputs.taskBar ? Inputs.taskBar->CallbackMessage() : static_cast<int>(TrayCallbackMessage);
    if (msg.message != static_cast<std::uint32_t>(callback))
        return toolkit_.CallWindowProc(keptProc_, msg);
    // For the tray callback, lParam carries the mouse message that occurred over the icon.
    const auto mouse = static_cast<std::uint32_t>(msg.lParam);
    if (mouse == kNinBalloonUserClick) {
        if (Inputs.balloonClicked) Inputs.balloonClicked();
        return 0;
    }
    for (const auto& popup : Inputs.popups) {
        if (popup.mouseMessage != mouse) continue;
        if (Inputs.owner && Inputs.menu)
            toolkit_.PopupMenu(*Inputs.owner, *Inputs.menu, popup.defaultItem);
        // Only the first pair with a matching mouse message is used.
        break;
    }
    return 0;
}

}  // namespace tray
