#pragma once
// The one place the window binding takes in <windows.h>. The version macros, LEAN_AND_MEAN
// and NOMINMAX come from the build. Windows maps many names to their A/W forms with
// macros; a few of those are also names of our own methods, so they are undone here and
// the ANSI calls are written out wherever they are used.
// <windows.h> must come first.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <windowsx.h>
// clang-format on

#undef CallWindowProc
#undef CopyFile
#undef CreateDirectory
#undef DeleteFile
#undef GetShortPathName
#undef MessageBox
#undef MoveFile
#undef RemoveDirectory
