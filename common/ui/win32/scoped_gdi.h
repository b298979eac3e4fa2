#pragma once
// Owners for the window binding's GDI objects, device contexts and menus: the same
// ScopedHandle as the file handles (copying deleted, moving explicit, take() to let go),
// with traits that say how each kind is given back.
#include "platform/win32/scoped_handle.h"
#include "ui/win32/win32_api.h"

namespace ui::win32 {

using platform::win32::ScopedHandle;

// Pens, brushes, fonts, bitmaps: DeleteObject. Never for a stock object or a system colour
// brush (GetSysColorBrush), which Windows owns.
template <typename Handle>
struct GdiObjectTraits {
    using Type = Handle;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::DeleteObject(h); }
};

// Icons loaded from our resources at a given size (LoadImage without LR_SHARED). Never
// for a shared system icon (LoadIcon(nullptr, IDI_...)).
struct IconTraits {
    using Type = HICON;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::DestroyIcon(h); }
};

// A memory DC from CreateCompatibleDC.
struct MemoryDcTraits {
    using Type = HDC;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::DeleteDC(h); }
};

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

// A menu made with CreateMenu or CreatePopupMenu and not attached to a window.
struct MenuTraits {
    using Type = HMENU;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::DestroyMenu(h); }
};

struct ImageListTraits {
    using Type = HIMAGELIST;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { ::ImageList_Destroy(h); }
};

using ScopedGdiObject = ScopedHandle<GdiObjectTraits<HGDIOBJ>>;
using ScopedBrush = ScopedHandle<GdiObjectTraits<HBRUSH>>;
using ScopedFont = ScopedHandle<GdiObjectTraits<HFONT>>;
using ScopedBitmap = ScopedHandle<GdiObjectTraits<HBITMAP>>;
using ScopedIcon = ScopedHandle<IconTraits>;
using ScopedMemoryDc = ScopedHandle<MemoryDcTraits>;
using ScopedWindowDc = ScopedHandle<WindowDcTraits>;
using ScopedSelection = ScopedHandle<SelectionTraits>;
using ScopedMenu = ScopedHandle<MenuTraits>;
using ScopedImageList = ScopedHandle<ImageListTraits>;

// The DC of `window` (the screen's for null), released to the same window.
inline ScopedWindowDc GetWindowDc(HWND window) {
    return ScopedWindowDc(WindowDc{window, ::GetDC(window)});
}

// Chooses `object` into `dc` until the owner goes.
inline ScopedSelection Select(HDC dc, HGDIOBJ object) {
    return ScopedSelection(Selection{dc, ::SelectObject(dc, object)});
}

}  // namespace ui::win32
