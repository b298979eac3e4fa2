#include "backup/engine/file_errors.h"

#include "platform/types.h"

namespace tolvane {

FileError MapFileError(long win32Error) {
    switch (win32Error) {
        case platform::kErrorSuccess:
            return {};
        case platform::kErrorFileNotFound:
            return {kErrFileNotFound, "File not found"};
        case platform::kErrorPathNotFound:
            return {kErrPathNotFound, "Path not found"};
        // A file another program holds open: the failure window's hint explains the
        // words "Permission Denied" to the user.
        case platform::kErrorSharingViolation:
        case 33:  // ERROR_LOCK_VIOLATION: part of the file is locked
            return {kErrPermissionDenied, "Permission Denied"};
        case platform::kErrorAccessDenied:
            return {75, "Path/File access error"};
        case platform::kErrorDiskFull:
        case 39:  // ERROR_HANDLE_DISK_FULL
            return {61, "Disk full"};
        case platform::kErrorNotReady:
            return {71, "Disk not ready"};
        case 15:    // ERROR_INVALID_DRIVE
        case 51:    // ERROR_REM_NOT_LIST
        case 53:    // ERROR_BAD_NETPATH
        case 59:    // ERROR_UNEXP_NET_ERR
        case 64:    // ERROR_NETNAME_DELETED
        case 67:    // ERROR_BAD_NET_NAME
        case 1231:  // ERROR_NETWORK_UNREACHABLE
            return {68, "Device unavailable"};
        case 123:  // ERROR_INVALID_NAME
        case 161:  // ERROR_BAD_PATHNAME
        case 206:  // ERROR_FILENAME_EXCED_RANGE
            return {52, "Bad file name or number"};
        case platform::kErrorFileExists:
        case platform::kErrorAlreadyExists:
            return {58, "File already exists"};
        case 23:    // ERROR_CRC
        case 31:    // ERROR_GEN_FAILURE
        case 1117:  // ERROR_IO_DEVICE
            return {57, "Device I/O error"};
        default:
            // Anything else still tells the user something to look up.
            return {57, "Device I/O error (Windows error " + std::to_string(win32Error) + ")"};
    }
}

}  // namespace tolvane
