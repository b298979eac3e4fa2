/*
 * Turns a Win32 error code into a phrase meant to follow a colon in a message to the user, falling
 * back to the code's number.
 */
#include "backup/startup/reason_text.h"

#include "platform/types.h"

namespace tolvane {

std::string ReasonText(long win32Error) {
    // Several codes share one phrase by falling through: the two out-of-memory codes, the two
    // disk-full codes, the network group and the bad-name group.
    switch (win32Error) {
        case platform::kErrorFileNotFound:
            return "the file was not found";
        case platform::kErrorPathNotFound:
            return "its folder was not found";
        case platform::kErrorAccessDenied:
            return "access is denied";
        case 8:   // ERROR_NOT_ENOUGH_MEMORY
        case 14:  // ERROR_OUTOFMEMORY
            return "there is not enough memory";
        case 15:  // ERROR_INVALID_DRIVE
            return "the drive does not exist";
        case 19:  // ERROR_WRITE_PROTECT
            return "the disk is write-protected";
        case platform::kErrorNotReady:
            return "the drive is not ready";
        case platform::kErrorSharingViolation:
            return "another program is using the file";
        case 33:  // ERROR_LOCK_VIOLATION
            return "another program has locked a part of the file";
        case 39:  // ERROR_HANDLE_DISK_FULL
        case platform::kErrorDiskFull:
            return "the disk is full";
        case 51:    // ERROR_REM_NOT_LIST
        case 53:    // ERROR_BAD_NETPATH
        case 59:    // ERROR_UNEXP_NET_ERR
        case 64:    // ERROR_NETNAME_DELETED
        case 67:    // ERROR_BAD_NET_NAME
        case 1231:  // ERROR_NETWORK_UNREACHABLE
            // Each of these codes is a failure to reach a remote share or network path, so one
            // phrase covers them all.
            return "the network drive cannot be reached";
        case 123:  // ERROR_INVALID_NAME
        case 161:  // ERROR_BAD_PATHNAME
        case 206:  // ERROR_FILENAME_EXCED_RANGE
            return "the name is not valid";
        case 740:  // ERROR_ELEVATION_REQUIRED
            return "it needs to be run as an administrator";
        case 1223:  // ERROR_CANCELLED
            return "it was cancelled";
        // Any code without a case, negative ones included, gives its number: ReasonText(-1)
        // returns "Windows error -1".
        default:
            return "Windows error " + std::to_string(win32Error);
    }
}

}  // namespace tolvane
