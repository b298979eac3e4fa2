#pragma once
// The one place where a Windows error of a file operation becomes the error the program
// shows: its own error number and description text.
#include <string>

namespace tolvane {

struct FileError {
    int number = 0;  // 0: no error
    std::string description;
};

// The program's error numbers that other code looks at.
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathNotFound = 76;

// The program's error for a Win32 error number (0 gives no error).
FileError MapFileError(long win32Error);

}  // namespace tolvane
