#pragma once
// The notification-area icon of a program. One record, kept for the object's life and
// reused by every call: a call sets only the fields it needs, the rest keep their last
// values. Windows' answers are not looked at.
//
// Releasing the object does not end the program here: the backup program's exit path
// ends the program itself (toolkit Quit) right after it has taken the icon down.
#include <cstdint>
#include <string>

#include "platform/types.h"
#include "ui/toolkit.h"

namespace tray {

// The message Windows sends the icon's window for mouse events over the icon.
constexpr std::uint32_t TrayCallbackMessage = 1793;  // WM_USER + 769

// Mouse messages that arrive in the lParam of TrayCallbackMessage.
constexpr std::uint32_t kWmLButtonUp = 514;
constexpr std::uint32_t kWmLButtonDblClk = 515;
constexpr std::uint32_t kWmRButtonUp = 517;

// uFlags of the icon record.
enum : std::uint32_t { kNifMessage = 1, kNifIcon = 2, kNifTip = 4, kNifInfo = 16 };
// dwInfoFlags: the balloon's warning icon.
constexpr std::uint32_t kNiifWarning = 2;
// Arrives in the lParam of TrayCallbackMessage when the user clicks the balloon.
constexpr std::uint32_t kNinBalloonUserClick = 1029;  // WM_USER + 5

class clsTaskBar {
public:
    using NotifyIconData = ui::Toolkit::NotifyIconData;
    struct AppBarData {  // APPBARDATA: only its size is ever set
        std::uint32_t cbSize = 0;
    };

    explicit clsTaskBar(ui::Toolkit& toolkit);

    // Write-only property: the window that receives the icon's messages.
    void hwnd(platform::Handle window) { icon_.hWnd = window; }
    int CallbackMessage() const { return static_cast<std::int16_t>(icon_.uCallbackMessage); }

    void AddIcon(platform::Handle hIcon, std::uint32_t id);
    void ChangeIcon(platform::Handle hIcon, std::uint32_t id);
    // The tip fills the 64-character field: text, a NUL, blanks; 64 characters or more
    // are cut to 64 and keep no NUL.
    void ChangeTip(const std::string& sNewTip, std::uint32_t id);
    // A balloon over the icon with a title and one sentence, and the warning icon; the
    // texts are cut to their fields (63 and 255 characters).
    void ShowBalloon(const std::string& title, const std::string& text, std::uint32_t id);
    void DeleteIcon(std::uint32_t id);
    void DeleteAllIcons(int nIcons);
    // True when Windows has a task bar.
    bool Exists();

    const NotifyIconData& IconRecord() const { return icon_; }
    const AppBarData& TaskBarRecord() const { return taskBar_; }

private:
    ui::Toolkit& toolkit_;
    NotifyIconData icon_;
    AppBarData taskBar_;
};

}  // namespace tray
