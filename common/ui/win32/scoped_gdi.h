#pragma once
// Owners for the window binding's GDI objects, device contexts and menus: the same
// ScopedHandle as the file handles (copying deleted, moving explicit, take() to let go),
// with traits that say how each kind is given back.
#include "platform/win32/scoped_handle.h"
#include "ui/win32/win32_api.h"

namespace ui::win32 {

using platform::win32::NullHandleTraits;
using platform::win32::ScopedHandle;

// Brushes, fonts and bitmaps go back with DeleteObject: never a stock object or a
// system colour brush (GetSysColorBrush), which Windows owns. Icons are ours only when
// loaded from our resources at a size (LoadImage without LR_SHARED), never a shared
// system icon (LoadIcon(nullptr, IDI_...)). Memory DCs come from CreateCompatibleDC;
// menus from CreateMenu or CreatePopupMenu, not attached to a window.
using ScopedGdiObject = ScopedHandle<NullHandleTraits<HGDIOBJ, &::DeleteObject>>;
using ScopedBrush = ScopedHandle<NullHandleTraits<HBRUSH, &::DeleteObject>>;
using ScopedFont = ScopedHandle<NullHandleTraits<HFONT, &::DeleteObject>>;
using ScopedBitmap = ScopedHandle<NullHandleTraits<HBITMAP, &::DeleteObject>>;
using ScopedIcon = ScopedHandle<NullHandleTraits<HICON, &::DestroyIcon>>;
using ScopedMemoryDc = ScopedHandle<NullHandleTraits<HDC, &::DeleteDC>>;
using ScopedMenu = ScopedHandle<NullHandleTraits<HMENU, &::DestroyMenu>>;
using ScopedImageList = ScopedHandle<NullHandleTraits<HIMAGELIST, &::ImageList_Destroy>>;

// A window's DC from GetDC: given back with ReleaseDC to the same window (null for the
// screen), so the owner keeps both.
struct WindowDc {
    HWND window = nullptr;
    HDC dc = nullptr;
};
struct WindowDcTraits {
    using Type = WindowDc;
    static Type Invalid() { return {}; }
    static bool IsValid(const Type& h) { return h.dc != nullptr; }
    static void Close(const Type& h) { ::ReleaseDC(h.window, h.dc); }
};
using ScopedWindowDc = ScopedHandle<WindowDcTraits>;

// An object chosen into a DC: the one it replaced goes back in when the owner goes, so
// the chosen object can then be deleted. Declare it after the DC and the object it uses.
struct Selection {
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
};
struct SelectionTraits {
    using Type = Selection;
    static Type Invalid() { return {}; }
    static bool IsValid(const Type& h) { return h.dc != nullptr && h.previous != nullptr; }
    static void Close(const Type& h) { ::SelectObject(h.dc, h.previous); }
};
using ScopedSelection = ScopedHandle<SelectionTraits>;

// The DC of `window` (the screen's for null), released to the same window.
inline ScopedWindowDc GetWindowDc(HWND window) {
    return ScopedWindowDc(WindowDc{window, ::GetDC(window)});
}

// Chooses `object` into `dc` until the owner goes.
inline ScopedSelection Select(HDC dc, HGDIOBJ object) {
    return ScopedSelection(Selection{dc, ::SelectObject(dc, object)});
}

}  // namespace ui::win32
