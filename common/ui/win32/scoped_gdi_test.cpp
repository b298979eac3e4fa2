// The owners of GDI objects, DCs and menus, and the binding's cache that keeps them,
// on real GDI (run under Wine): each is given back once, when its owner goes, and a move
// hands it over without giving it back.
#include "ui/win32/scoped_gdi.h"

#include <gtest/gtest.h>

#include <utility>

#include "ui/win32/win32_internal.h"

namespace {

using namespace ui::win32;

bool Alive(HGDIOBJ object) { return GetObjectType(object) != 0; }

HBITMAP SmallBitmap() {
    const ScopedWindowDc screen = GetWindowDc(nullptr);
    return CreateCompatibleBitmap(screen.get().dc, 4, 4);
}

HICON SmallIcon() {
    static const BYTE andMask[32 * 4] = {};
    static const BYTE xorMask[32 * 4] = {};
    return CreateIcon(GetModuleHandleA(nullptr), 32, 32, 1, 1, andMask, xorMask);
}

bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
}

TEST(ScopedGdi, EachKindIsGivenBackWhenItsOwnerGoes) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    LOGFONTA lf{};
    lf.lfHeight = -12;
    HFONT font = CreateFontIndirectA(&lf);
    HBITMAP bitmap = SmallBitmap();
    HDC memory = CreateCompatibleDC(nullptr);
    HMENU menu = CreatePopupMenu();
    HICON icon = SmallIcon();
    ASSERT_TRUE(brush && font && bitmap && memory && menu && icon);
    {
        const ScopedBrush b(brush);
        const ScopedFont f(font);
        const ScopedBitmap m(bitmap);
        const ScopedMemoryDc d(memory);
        const ScopedMenu u(menu);
        const ScopedIcon i(icon);
        EXPECT_TRUE(Alive(brush) && Alive(font) && Alive(bitmap) && Alive(memory));
        EXPECT_TRUE(IsMenu(menu));
        EXPECT_TRUE(IconAlive(icon));
    }
    EXPECT_FALSE(Alive(brush));
    EXPECT_FALSE(Alive(font));
    EXPECT_FALSE(Alive(bitmap));
    EXPECT_FALSE(Alive(memory));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IconAlive(icon));
}

TEST(ScopedGdi, AMoveHandsOverAndTakeLetsGo) {
    HBRUSH first = CreateSolidBrush(RGB(10, 0, 0));
    HBRUSH second = CreateSolidBrush(RGB(20, 0, 0));
    ScopedBrush kept;
    {
        ScopedBrush a(first);
        kept = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(a.get(), nullptr);
    }
    EXPECT_TRUE(Alive(first)) << "the moved-from owner gave back what it no longer owns";
    EXPECT_EQ(kept.get(), first);

    ScopedBrush other(second);
    kept = std::move(other);  // the one it held goes; the new one stays
    EXPECT_FALSE(Alive(first));
    EXPECT_TRUE(Alive(second));

    ScopedBrush constructed(std::move(kept));
    EXPECT_FALSE(kept);
    HBRUSH released = constructed.take();
    EXPECT_EQ(released, second);
    EXPECT_FALSE(constructed);
    constructed.reset();
    EXPECT_TRUE(Alive(second)) << "take() lets go without giving back";
    DeleteObject(released);

    // An owner of nothing gives back nothing.
    const ScopedMenu none;
    EXPECT_FALSE(none);
}

TEST(ScopedGdi, ASelectionPutsBackWhatItReplaced) {
    const ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
    const ScopedBitmap bitmap(SmallBitmap());
    {
        const ScopedSelection chosen = Select(dc.get(), bitmap.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), original);
    EXPECT_TRUE(Alive(bitmap.get()));

    // A selection that failed puts nothing back.
    {
        const ScopedSelection failed = Select(dc.get(), nullptr);
        EXPECT_FALSE(failed);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), original);
}

TEST(ScopedGdi, AWindowDcGoesBackToItsWindowOnce) {
    HWND window = CreateWindowExA(0, "STATIC", "dc test", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    HDC dc = nullptr;
    {
        const ScopedWindowDc owner = GetWindowDc(window);
        ASSERT_TRUE(owner);
        dc = owner.get().dc;
        EXPECT_EQ(owner.get().window, window);
        EXPECT_NE(GetObjectType(dc), 0u);
    }
    // Already given back: a second release finds nothing to release.
    EXPECT_EQ(ReleaseDC(window, dc), 0);
    DestroyWindow(window);
}

// The binding's cache: one object per colour or font, the system's colour brushes left
// to Windows, everything it made given back by Release().
TEST(ScopedGdi, TheBindingsCacheKeepsOneOfEachUntilReleased) {
    ToolkitState state;
    state.instance = GetModuleHandleA(nullptr);
    HBRUSH red = state.Brush(0x0000FF);
    EXPECT_EQ(state.Brush(0x0000FF), red);
    EXPECT_NE(state.Brush(0x00FF00), red);
    HBRUSH system = state.Brush(0x80000000u | COLOR_BTNFACE);
    EXPECT_EQ(system, GetSysColorBrush(COLOR_BTNFACE));
    ui::Font font;
    font.name = "Arial";
    font.points = 8;
    HFONT made = state.FontFor(font, 96);
    EXPECT_EQ(state.FontFor(font, 96), made);
    // Another DPI is another font, kept beside the first.
    HFONT larger = state.FontFor(font, 192);
    EXPECT_NE(larger, made);
    EXPECT_EQ(state.FontFor(font, 192), larger);
    EXPECT_EQ(state.Icon("NoSuchIcon", 16), nullptr);
    EXPECT_EQ(state.Bitmap("NoSuchPicture"), nullptr);
    HIMAGELIST checks = state.CheckImages(96);
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(checks), 2);
    EXPECT_EQ(state.CheckImages(96), checks);

    state.Release();
    EXPECT_FALSE(Alive(red));
    EXPECT_FALSE(Alive(made));
    EXPECT_FALSE(Alive(larger));
    EXPECT_TRUE(Alive(system)) << "a system colour brush belongs to Windows";
    EXPECT_TRUE(state.brushes.empty() && state.fonts.empty() && state.icons.empty());
    EXPECT_TRUE(state.checkImages.empty());
    state.Release();  // twice is harmless: nothing is given back again
}

}  // namespace
