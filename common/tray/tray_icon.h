#pragma once
// The tray icon of a program's main window: the icon record and the hooked window
// procedure together, in the order they must go up and come down.
//
// The backup program's Form1 keeps one TrayIcon and wires its menu in the constructor:
//
//     trayIcon_.Subclass.Inputs =
//         tray::BackupTrayProc(Exiting, trayIcon_.TaskBar, *this, MnuPopUp, mnuShow, mnuClose);
//
// and SetSystemIcon(OnorOFF) is then:
//
//     if (OnorOFF) {
//         if (!trayIcon_.Install(*this, Icon, "Tolvane")) {
//             Exiting = true;
//             toolkit().MessageBox("Error initializing program", platform::kMbOk, "");
//             Unload();
//         }
//     } else {
//         trayIcon_.Remove(*this);
//     }
//
// The shutdown program does the same with ShutdownTrayProc in its load and unload.
#include <string>

#include "tray/subclass.h"
#include "tray/taskbar.h"
#include "ui/form.h"
#include "ui/toolkit.h"

namespace tray {

class TrayIcon {
public:
    // The icon's number; both programs have one icon.
    static constexpr std::uint32_t kIconId = 1;

    explicit TrayIcon(ui::Toolkit& toolkit)
        : TaskBar(toolkit), Subclass(toolkit), toolkit_(toolkit) {}

    clsTaskBar TaskBar;
    basSubclass Subclass;

    // Hooks the window; when that works, puts up the icon `iconResource` with the tip.
    // False (and no icon) when the window procedure cannot be read or replaced.
    bool Install(ui::Form& window, const std::string& iconResource, const std::string& tip);
    // Takes the icon down, then gives the window its own procedure back.
    void Remove(ui::Form& window);

private:
    ui::Toolkit& toolkit_;
};

}  // namespace tray
