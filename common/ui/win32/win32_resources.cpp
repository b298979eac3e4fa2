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
    const ScopedWindowDc screen = GetWindowDc(nullptr);
    EnumFontFamiliesExA(screen.get().dc, &query, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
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
    if (it == brushes.end()) it = brushes.emplace(rgb, ScopedBrush(CreateSolidBrush(rgb))).first;
    return it->second.get();
}

HFONT ToolkitState::FontFor(const Font& font, int dpi) {
    const auto key = std::make_tuple(font.name, font.points, font.bold, font.italic, dpi);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
    // The design names old faces; a machine without the face gets the system's own
    // message font in the same size rather than whatever the font mapper picks.
    const std::string face = FaceExists(font.name) ? font.name : MessageFontFace();
    LOGFONTA lf{};
    lf.lfHeight = -static_cast<LONG>(std::lround(font.points * dpi / 72.0));
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    return fonts.emplace(key, ScopedFont(CreateFontIndirectA(&lf))).first->second.get();
}

HICON ToolkitState::Icon(const std::string& resource, int size) {
    if (resource.empty()) return nullptr;
    const std::string key = resource + "@" + std::to_string(size);
    auto it = icons.find(key);
    if (it == icons.end()) {
        ScopedIcon icon(
            static_cast<HICON>(LoadImageA(instance, resource.c_str(), IMAGE_ICON, size, size, 0)));
        it = icons.emplace(key, std::move(icon)).first;
    }
    return it->second.get();
}

HBITMAP ToolkitState::Bitmap(const std::string& resource) {
    if (resource.empty()) return nullptr;
    auto it = bitmaps.find(resource);
    if (it == bitmaps.end()) {
        ScopedBitmap bitmap(static_cast<HBITMAP>(
            LoadImageA(instance, resource.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        it = bitmaps.emplace(resource, std::move(bitmap)).first;
    }
    return it->second.get();
}

HIMAGELIST ToolkitState::CheckImages(int dpi) {
    ScopedImageList& images = checkImages[dpi];
    if (images) return images.get();
    // The check list is an owner-data list view, which keeps no check marks of its own:
    // its rows show one of these two state images, unchecked (1) or checked (2), as big
    // as a small icon at the list's DPI.
    const int size = MetricForDpi(SM_CXSMICON, dpi, systemDpi);
    images.reset(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 2, 0));
    const ScopedWindowDc screen = GetWindowDc(nullptr);
    const ScopedMemoryDc dc(CreateCompatibleDC(screen.get().dc));
    const ScopedBitmap strip(CreateCompatibleBitmap(screen.get().dc, size * 2, size));
    const COLORREF key = RGB(255, 0, 255);
    {
        // The strip is drawn while chosen into the DC and must be out of it again before
        // the image list copies it.
        const ScopedSelection drawing = Select(dc.get(), strip.get());
        RECT all{0, 0, size * 2, size};
        const ScopedBrush keyBrush(CreateSolidBrush(key));
        FillRect(dc.get(), &all, keyBrush.get());
        const int box = size - 3;
        for (int i = 0; i < 2; ++i) {
            RECT r{i * size + 1, 1, i * size + 1 + box, 1 + box};
            DrawFrameControl(dc.get(), &r, DFC_BUTTON,
                             DFCS_BUTTONCHECK | (i == 1 ? DFCS_CHECKED : 0));
        }
    }
    ImageList_AddMasked(images.get(), strip.get(), key);
    return images.get();
}

bool StretchPicture(ToolkitState& state, const std::string& resource, HDC dc, const RECT& area) {
    HBITMAP picture = state.Bitmap(resource);
    BITMAP info{};
    if (!picture || !GetObjectA(picture, sizeof info, &info)) return false;
    const ScopedMemoryDc source(CreateCompatibleDC(dc));
    const ScopedSelection chosen = Select(source.get(), picture);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
               source.get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    return true;
}

void ToolkitState::Release() {
    brushes.clear();
    fonts.clear();
    icons.clear();
    bitmaps.clear();
    checkImages.clear();
}

}  // namespace ui::win32
