/*
 * Keeps one icon record and hands it to the toolkit's ShellNotifyIcon as an add, modify or delete.
 * Each call sets uID and uFlags for its own change, so uFlags tells which of the record's kept
 * fields the change carries.
 */
#include "tray/taskbar.h"

#include <algorithm>
#include <cstring>

namespace tray {

clsTaskBar::clsTaskBar(ui::Toolkit& toolkit) : toolkit_(toolkit) {
    icon_.cbSize = 88;
    icon_.uFlags = kNifMessage | kNifIcon | kNifTip;
}

void clsTaskBar::AddIcon(platform::Handle hIcon, std::uint32_t id) {
    icon_.uID = id;
    icon_.hIcon = hIcon;
    // Adding declares only the callback message and the icon, replacing the constructor's flags
    // (7); the tip follows through ChangeTip.
    icon_.uFlags = kNifMessage | kNifIcon;
    icon_.uCallbackMessage = TrayCallbackMessage;
    toolkit_.ShellNotifyIcon(ui::Toolkit::kNimAdd, icon_);
}

void clsTaskBar::ChangeIcon(platform::Handle hIcon, std::uint32_t id) {
    icon_.uID = id;
    icon_.hIcon = hIcon;
    icon_.uFlags = kNifIcon;
    toolkit_.ShellNotifyIcon(ui::Toolkit::kNimModify, icon_);
}

void clsTaskBar::ChangeTip(const std::string& sNewTip, std::uint32_t id) {
    // Example: "Tolvane" with its NUL is 8 bytes, and the other 56 of the 64 stay blanks; a
    // 70-character tip copies only its first 64 bytes and keeps no NUL.
    const std::string field = sNewTip + '\0';
    const size_t size = sizeof icon_.szTip;
    std::memset(icon_.szTip, ' ', size);
    std::memcpy(icon_.szTip, field.data(), std::min(field.size(), size));
    icon_.uID = id;
    icon_.uFlags = kNifTip;
    toolkit_.ShellNotifyIcon(ui::Toolkit::kNimModify, icon_);
}

void clsTaskBar::ShowBalloon(const std::string& title, const std::string& text,
                             std::uint32_t id) {
    auto put = [](char* field, size_t size, const std::string& value) {
        // Zero-filling first and copying at most size - 1 bytes leaves the last byte NUL, so an
        // overlong text is cut but stays terminated.
        std::memset(field, 0, size);
        std::memcpy(field, value.data(), std::min(value.size(), size - 1));
    };
    put(icon_.szInfoTitle, sizeof icon_.szInfoTitle, title);
    put(icon_.szInfo, sizeof icon_.szInfo, text);
    icon_.uTimeout = 10000;  // Windows keeps it up longer while nobody is at the machine
    icon_.dwInfoFlags = kNiifWarning;
    icon_.uID = id;
    icon_.uFlags = kNifInfo;
    toolkit_.ShellNotifyIcon(ui::Toolkit::kNimModify, icon_);
}

void clsTaskBar::DeleteIcon(std::uint32_t id) {
    icon_.uID = id;
    toolkit_.ShellNotifyIcon(ui::Toolkit::kNimDelete, icon_);
}

void clsTaskBar::DeleteAllIcons(int nIcons) {
    // Ids 1 through nIcons; a count of zero or less deletes nothing.
    for (int id = 1; id <= nIcons; ++id) DeleteIcon(static_cast<std::uint32_t>(id));
}

bool clsTaskBar::Exists() {
    taskBar_.cbSize = 36;
    return toolkit_.TaskBarExists();
}

}  // namespace tray
