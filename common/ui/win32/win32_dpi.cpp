// The DPI calls of Windows 10 (1607 and later), found at run time: a program that named
// them outright would not start on older Windows at all.
#include "ui/win32/win32_internal.h"

namespace ui::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

template <typename Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                  : nullptr;
}

}  // namespace

int DpiOfWindow(HWND hwnd, int fallback) {
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow && hwnd ? getDpiForWindow(hwnd) : 0;
    return dpi ? static_cast<int>(dpi) : fallback;
}

int MetricForDpi(int index, int dpi, int systemDpi) {
    static const auto forDpi = User32Function<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
    // Older Windows gives the system DPI's metric only.
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi);
}

}  // namespace ui::win32
