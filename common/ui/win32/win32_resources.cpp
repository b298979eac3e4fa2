// GDI objects the binding hands to its windows: brushes, fonts, icons, pictures and the
// check-box images of the check list. Each is made once and kept until the toolkit goes.
#include <cmath>

#include "ui/win32/win32_internal.h"

namespace ui::win32 {

namespace {

bool IsSystemColor(Color color) { return (color & 0x80000000u) != 0; }

int CALLBACK FoundFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceExists(const std::string& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTA query{};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(query.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExA(dc, &query, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

std::string MessageFontFace() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont.lfFaceName;
    return "Tahoma";
}

}  // namespace

COLORREF ToolkitState::Resolve(Color color) {
    if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

HBRUSH ToolkitState::Brush(Color color) {
    if (IsSystemColor(color)) return GetSysColorBrush(static_cast<int>(color & 0xFF));
    const COLORREF rgb = Resolve(color);
    auto it = brushes.find(rgb);
    if (it != brushes.end()) return it->second;
    HBRUSH brush = CreateSolidBrush(rgb);
    brushes[rgb] = brush;
    return brush;
}

HFONT ToolkitState::FontFor(const Font& font) {
    const auto key = std::make_tuple(font.name, font.points, font.bold, font.italic);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    // The design names old faces; a machine without the face gets the system's own
    // message font in the same size rather than whatever the font mapper picks.
    const std::string face = FaceExists(font.name) ? font.name : MessageFontFace();
    LOGFONTA lf{};
    lf.lfHeight = -static_cast<LONG>(std::lround(font.points * dpiY / 72.0));
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    HFONT handle = CreateFontIndirectA(&lf);
    fonts[key] = handle;
    return handle;
}

HICON ToolkitState::Icon(const std::string& resource, int size) {
    if (resource.empty()) return nullptr;
    const std::string key = resource + "@" + std::to_string(size);
    auto it = icons.find(key);
    if (it != icons.end()) return it->second;
    HICON icon =
        static_cast<HICON>(LoadImageA(instance, resource.c_str(), IMAGE_ICON, size, size, 0));
    icons[key] = icon;
    return icon;
}

HBITMAP ToolkitState::Bitmap(const std::string& resource) {
    if (resource.empty()) return nullptr;
    auto it = bitmaps.find(resource);
    if (it != bitmaps.end()) return it->second;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(instance, resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    bitmaps[resource] = bitmap;
    return bitmap;
}

HIMAGELIST ToolkitState::CheckImages() {
    if (checkImages) return checkImages;
    // The check list is an owner-data list view, which keeps no check marks of its own:
    // its rows show one of these two state images, unchecked (1) or checked (2).
    const int size = GetSystemMetrics(SM_CXSMICON);
    checkImages = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 2, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, size * 2, size);
    HGDIOBJ old = SelectObject(dc, strip);
    const COLORREF key = RGB(255, 0, 255);
    RECT all{0, 0, size * 2, size};
    HBRUSH keyBrush = CreateSolidBrush(key);
    FillRect(dc, &all, keyBrush);
    DeleteObject(keyBrush);
    const int box = size - 3;
    for (int i = 0; i < 2; ++i) {
        RECT r{i * size + 1, 1, i * size + 1 + box, 1 + box};
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | (i == 1 ? DFCS_CHECKED : 0));
    }
    SelectObject(dc, old);
    ImageList_AddMasked(checkImages, strip, key);
    DeleteObject(strip);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return checkImages;
}

void ToolkitState::Release() {
    for (auto& entry : brushes) DeleteObject(entry.second);
    brushes.clear();
    for (auto& entry : fonts) DeleteObject(entry.second);
    fonts.clear();
    for (auto& entry : icons)
        if (entry.second) DestroyIcon(entry.second);
    icons.clear();
    for (auto& entry : bitmaps)
        if (entry.second) DeleteObject(entry.second);
    bitmaps.clear();
    if (checkImages) ImageList_Destroy(checkImages);
    checkImages = nullptr;
}

}  // namespace ui::win32
