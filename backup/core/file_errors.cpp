#include "backup/core/file_errors.h"

#include "platform/types.h"

namespace tolvane {

FileError MapFileError(long win32Error) {
    switch (win32Error) {
        case platform::kErrorSuccess:
            return {};
        case platform::kErrorFileNotFound:
            return {kErrFileNotFound, "File not found", "the file was not found"};
        case platform::kErrorPathNotFound:
            return {kErrPathNotFound, "Path not found", "its folder was not found"};
        // A file another program holds open: the failure window's hint explains the
        // words "Permission Denied" to the user.
        case platform::kErrorSharingViolation:
            return {kErrPermissionDenied, "Permission Denied", "another program is using the file"};
        case 33:  // ERROR_LOCK_VIOLATION
            return {kErrPermissionDenied, "Permission Denied",
                    "another program has locked a part of the file"};
        case platform::kErrorAccessDenied:
            return {75, "Path/File access error", "access is denied"};
        case 8:   // ERROR_NOT_ENOUGH_MEMORY
        case 14:  // ERROR_OUTOFMEMORY
            return {7, "Out of memory", "there is not enough memory"};
        case 19:  // ERROR_WRITE_PROTECT
            return {75, "Path/File access error", "the disk is write-protected"};
        case platform::kErrorDiskFull:
        case 39:  // ERROR_HANDLE_DISK_FULL
            return {61, "Disk full", "the disk is full"};
        case platform::kErrorNotReady:
            return {71, "Disk not ready", "the drive is not ready"};
        case 15:  // ERROR_INVALID_DRIVE
            return {68, "Device unavailable", "the drive does not exist"};
        case 51:    // ERROR_REM_NOT_LIST
        case 53:    // ERROR_BAD_NETPATH
        case 59:    // ERROR_UNEXP_NET_ERR
        case 64:    // ERROR_NETNAME_DELETED
        case 67:    // ERROR_BAD_NET_NAME
        case 1231:  // ERROR_NETWORK_UNREACHABLE
            return {68, "Device unavailable", "the network drive cannot be reached"};
        case 123:  // ERROR_INVALID_NAME
        case 161:  // ERROR_BAD_PATHNAME
        case 206:  // ERROR_FILENAME_EXCED_RANGE
            return {52, "Bad file name or number", "the name is not valid"};
        case platform::kErrorFileExists:
        case platform::kErrorAlreadyExists:
            return {58, "File already exists", "a file of that name is already there"};
        case 23:    // ERROR_CRC
        case 31:    // ERROR_GEN_FAILURE
        case 1117:  // ERROR_IO_DEVICE
            return {57, "Device I/O error", "the disk could not be read or written"};
        case 740:  // ERROR_ELEVATION_REQUIRED
            return {75, "Path/File access error", "it needs to be run as an administrator"};
        case 1223:  // ERROR_CANCELLED
            return {57, "Operation cancelled", "it was cancelled"};
        default: {
            // Anything else still tells the user something to look up.
            const std::string number = "Windows error " + std::to_string(win32Error);
            return {57, "Device I/O error (" + number + ")", number};
        }
    }
}

}  // namespace tolvane
