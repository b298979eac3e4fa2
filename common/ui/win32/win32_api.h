#pragma once
// The one place the window binding takes in <windows.h>: through the platform's door
// (platform/win32/windows_api.h), which holds both to the build's target version,
// LEAN_AND_MEAN and NOMINMAX and undoes the A/W macros that clash with our own method
// names; then the common controls and dialogs. The ANSI calls are written out wherever
// they are used.
// clang-format off
#include "platform/win32/windows_api.h"
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>
// clang-format on

// Toolkit::CallWindowProc is ours too.
#undef CallWindowProc
