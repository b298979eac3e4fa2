#pragma once
// The one door to <windows.h> for the platform's Win32 side. The build defines
// WIN32_LEAN_AND_MEAN and NOMINMAX; the version is fixed here because MinGW-w64
// defaults it low. ANSI entry points are called, by their ...A names; the file calls
// take a path too long for them through the ...W call (long_path.h).
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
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
