#pragma once
// The one door to <windows.h>: the platform's Win32 side includes it, and so does the
// window binding's own header (ui/win32/win32_api.h), so both see Windows the same way.
// ANSI entry points are called, by their ...A names; the file calls take a path too long
// for them through the ...W call (long_path.h).
//
// The target version, WIN32_LEAN_AND_MEAN and NOMINMAX are set once, by the build for the
// whole Windows tree (cmake/windows.cmake): they must be there before the first C++
// library header, which already fixes MinGW-w64's own default version. Here they are only
// checked, so a file built any other way stops instead of seeing a different Windows.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT != 0x0A00 || !defined(WINVER) || WINVER != 0x0A00
#error "build for Windows 10: _WIN32_WINNT and WINVER 0x0A00 (cmake/windows.cmake)"
#endif
#if !defined(WIN32_LEAN_AND_MEAN) || !defined(NOMINMAX)
#error "WIN32_LEAN_AND_MEAN and NOMINMAX come from the build (cmake/windows.cmake)"
#endif
// The texts the programs hand to Windows are in the ANSI code page; the generic names
// (MessageBox, CreateWindowEx ...) must not turn into their wide forms.
#if defined(UNICODE) || defined(_UNICODE)
#error "the programs are built without UNICODE; call the ...A or ...W entry point by name"
#endif
// clang-format off
#include <windows.h>
#include <oleauto.h>  // after windows.h, which it needs
#include <shellapi.h>
// clang-format on

// The boundary's methods carry the Win32 names; the A/W macros would rename them.
#undef CopyFile
#undef MoveFile
#undef DeleteFile
#undef CreateDirectory
#undef RemoveDirectory
#undef GetShortPathName
#undef GetDriveType
#undef GetDiskFreeSpaceEx
#undef GetDiskFreeSpace
#undef GetVolumeInformation
#undef GetWindowsDirectory
#undef GetSystemDirectory
#undef GetVersionEx
#undef GetModuleFileName
#undef GetPrivateProfileString
#undef WritePrivateProfileString
#undef LookupPrivilegeValue
#undef MessageBox
#undef ShellExecuteEx
