/*
 * Maps a Win32 error number to the program's own error number, a description for the failure list
 * and a plain-words reason for messages. Several Win32 codes fold into one program error, and one
 * program number can carry differing descriptions or reasons depending on the code. Any code not
 * listed falls to a catch-all that keeps the raw number visible.
 */
#include "backup/core/file_errors.h"

#include "platform/types.h"

namespace tolvane {

FileError MapFileError(long win32Error) {
    switch (win32Error) {
        case platform::kErrorSuccess:
            // Success gives the default FileError: number 0 and empty texts, which callers take as
            // no error.
            return {};
        case platform::kErrorFileNotFound:
            return {kErrFileNotFound, "File not found", "the file was not found"};
        case platform::kErrorPathNotFound:
            return {kErrPathNotFound, "Path not found", "its folder was not found"};
        // A file another program holds open: the failure window's hint explains the
        // words "Permission Denied" to the user.
        case platform::kErrorSharingViolation:
            return {kErrPermissionDenied, "Permission Denied", "another program is using the file"};
        case platform::kErrorLockViolation:
            // Shares number and description with the sharing violation above; only the reason
            // differs.
            return {kErrPermissionDenied, "Permission Denied",
                    "another program has locked a part of the file"};
        case platform::kErrorAccessDenied:
            // Access denied, write protection and elevation all give kErrPathFileAccess; the
            // reason alone tells them apart.
            return {kErrPathFileAccess, "Path/File access error", "access is denied"};
        case platform::kErrorNotEnoughMemory:
        case platform::kErrorOutOfMemory:
            return {kErrOutOfMemory, "Out of memory", "there is not enough memory"};
        case platform::kErrorWriteProtect:
            return {kErrPathFileAccess, "Path/File access error", "the disk is write-protected"};
        case platform::kErrorDiskFull:
        case platform::kErrorHandleDiskFull:
            return {kErrDiskFull, "Disk full", "the disk is full"};
        case platform::kErrorNotReady:
            return {kErrDiskNotReady, "Disk not ready", "the drive is not ready"};
        case platform::kErrorInvalidDrive:
            return {kErrDeviceUnavailable, "Device unavailable", "the drive does not exist"};
        case platform::kErrorRemNotList:
        case platform::kErrorBadNetPath:
        case platform::kErrorUnexpNetErr:
        case platform::kErrorNetNameDeleted:
        case platform::kErrorBadNetName:
        case platform::kErrorNetworkUnreachable:
            // Each of these network failures reads the same to the user, as an unreachable network
            // drive.
            return {kErrDeviceUnavailable, "Device unavailable",
                    "the network drive cannot be reached"};
        case platform::kErrorInvalidName:
        case platform::kErrorBadPathname:
        case platform::kErrorFilenameExcedRange:
            return {kErrBadFileName, "Bad file name or number", "the name is not valid"};
        case platform::kErrorFileExists:
        case platform::kErrorAlreadyExists:
            return {kErrFileExists, "File already exists", "a file of that name is already there"};
        case platform::kErrorCrc:
        case platform::kErrorGenFailure:
        case platform::kErrorIoDevice:
            return {kErrDeviceIo, "Device I/O error", "the disk could not be read or written"};
        case platform::kErrorElevationRequired:
            return {kErrPathFileAccess, "Path/File access error",
                    "it needs to be run as an administrator"};
        case platform::kErrorCancelled:
            // Cancellation borrows the device I/O number but keeps a description of its own, so
            // the failure list shows it apart.
            return {kErrDeviceIo, "Operation cancelled", "it was cancelled"};
        default: {
            // Anything else still tells the user something to look up.
            const std::string number = "Windows error " + std::to_string(win32Error);
            // An unlisted code n gives number kErrDeviceIo, reason "Windows error n" and
            // description "Device I/O error (Windows error n)".
            return {kErrDeviceIo, "Device I/O error (" + number + ")", number};
        }
    }
}

}  // namespace tolvane
