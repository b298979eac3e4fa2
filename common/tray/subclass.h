#pragma once
// Catching the tray icon's mouse messages: the window procedure of the program's main
// window is replaced by TrayWindowProc, which turns the icon's clicks into the window's
// pop-up menu and passes every other message on to the procedure it replaced.
//
// One basSubclass per program, so one hooked window at a time: it keeps the replaced
// procedure. The two programs answer different clicks; TrayProcInputs says which, and
// BackupTrayProc / ShutdownTrayProc fill it from each program's Form1.
#include <cstdint>
#include <functional>
#include <vector>

#include "tray/taskbar.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/toolkit.h"

namespace tray {

struct TrayProcInputs {
    // While *exiting is true every message is swallowed (answered 0, passed nowhere).
    // Null: no such test.
    const bool* exiting = nullptr;
    // Its CallbackMessage tells the icon's messages from the others.
    const clsTaskBar* taskBar = nullptr;
    ui::Form* owner = nullptr;  // the window the menu belongs to
    ui::Menu* menu = nullptr;
    // Which mouse message over the icon pops the menu up, and with which default entry.
    struct Popup {
        std::uint32_t mouseMessage;
        ui::MenuItem* defaultItem;
    };
    std::vector<Popup> popups;
    // The user clicked the icon's balloon. Empty: nothing happens.
    std::function<void()> balloonClicked;
};

// The backup program: swallows everything while exiting; a left click pops the menu
// up with "Settings" (mnuShow) in bold, a right click with "Exit" (mnuClose).
TrayProcInputs BackupTrayProc(const bool& exiting, const clsTaskBar& taskBar, ui::Form& owner,
                              ui::Menu& mnuPopUp, ui::MenuItem& mnuShow, ui::MenuItem& mnuClose);
// The shutdown program: a double click or a right click pops the menu up with "Close"
// (mnuClose) in bold; a single left click does nothing.
TrayProcInputs ShutdownTrayProc(const clsTaskBar& taskBar, ui::Form& owner, ui::Menu& mnuPopup,
                                ui::MenuItem& mnuClose);

class basSubclass {
public:
    explicit basSubclass(ui::Toolkit& toolkit) : toolkit_(toolkit) {}
    basSubclass(const basSubclass&) = delete;
    basSubclass& operator=(const basSubclass&) = delete;

    // What TrayWindowProc acts on; set before hooking.
    TrayProcInputs Inputs;

    // Keeps the window's procedure and installs TrayWindowProc. False when the procedure
    // cannot be read (nothing changed) or Windows reports no previous procedure.
    bool HookTrayWindow(ui::Form& window);
    // Puts the kept procedure back; true when Windows reports a previous one. Does
    // nothing (false) when no procedure was kept.
    bool UnhookTrayWindow(ui::Form& window);

    std::intptr_t TrayWindowProc(const ui::WindowMessage& msg);

    std::uintptr_t KeptProc() const { return keptProc_; }

private:
    ui::Toolkit& toolkit_;
    std::uintptr_t keptProc_ = 0;
};

}  // namespace tray
