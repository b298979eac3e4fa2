/*
 * Hooks the window before the icon exists and takes the icon down before unhooking, so the icon's
 * messages always meet TrayWindowProc.
 */
#include "tray/tray_icon.h"

namespace tray {

bool TrayIcon::Install(ui::Form& window, const std::string& iconResource, const std::string& tip) {
    // A task bar already set in the inputs, for example by BackupTrayProc, is kept.
    if (!Subclass.Inputs.taskBar) Subclass.Inputs.taskBar = &TaskBar;
    if (!Subclass.HookTrayWindow(window)) return false;
    TaskBar.hwnd(window.Handle());
    TaskBar.AddIcon(toolkit_.IconHandle(iconResource), kIconId);
    TaskBar.ChangeTip(tip, kIconId);
    return true;
}

void TrayIcon::Remove(ui::Form& window) {
    TaskBar.DeleteIcon(kIconId);
    Subclass.UnhookTrayWindow(window);
}

}  // namespace tray
