#pragma once
// The one place where a Windows error becomes what the program shows: its own error
// number and description text (the failure list), and the reason in plain words that
// follows a colon in a message ("another program is using the file").
#include <string>

namespace tolvane {

struct FileError {
    int number = 0;  // 0: no error
    std::string description;
    std::string reason;
};

// The program's own error numbers, shown in the failure list beside their description.
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrBadFileName = 52;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrFileExists = 58;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrDeviceUnavailable = 68;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrDiskNotReady = 71;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;

// The program's error for a Win32 error number (0 gives no error).
FileError MapFileError(long win32Error);

// The reason for a Win32 error in plain words; an error without words of its own gives
// its number.
inline std::string ReasonText(long win32Error) { return MapFileError(win32Error).reason; }

}  // namespace tolvane
