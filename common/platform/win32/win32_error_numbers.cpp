// The error numbers the portable code names must be the ones Windows hands back.
#include "platform/types.h"
#include "platform/win32/windows_api.h"

namespace platform {

// Each check is a static_assert, so a mismatch stops the build with a message naming both
// constants, and nothing is checked at run time.
#define SAME_AS_WINDOWS(ours, theirs) static_assert(ours == theirs, #ours " is not " #theirs)

// A constant missing from either header also stops the build, as an undeclared name.
SAME_AS_WINDOWS(kErrorSuccess, ERROR_SUCCESS);
SAME_AS_WINDOWS(kErrorFileNotFound, ERROR_FILE_NOT_FOUND);
SAME_AS_WINDOWS(kErrorPathNotFound, ERROR_PATH_NOT_FOUND);
SAME_AS_WINDOWS(kErrorAccessDenied, ERROR_ACCESS_DENIED);
SAME_AS_WINDOWS(kErrorInvalidHandle, ERROR_INVALID_HANDLE);
SAME_AS_WINDOWS(kErrorNotEnoughMemory, ERROR_NOT_ENOUGH_MEMORY);
// ERROR_NOT_ENOUGH_MEMORY and ERROR_OUTOFMEMORY are separate Windows codes, so each has its own
// constant and its own check.
SAME_AS_WINDOWS(kErrorOutOfMemory, ERROR_OUTOFMEMORY);
SAME_AS_WINDOWS(kErrorInvalidDrive, ERROR_INVALID_DRIVE);
SAME_AS_WINDOWS(kErrorNotSameDevice, ERROR_NOT_SAME_DEVICE);
SAME_AS_WINDOWS(kErrorWriteProtect, ERROR_WRITE_PROTECT);
SAME_AS_WINDOWS(kErrorNotReady, ERROR_NOT_READY);
SAME_AS_WINDOWS(kErrorCrc, ERROR_CRC);
SAME_AS_WINDOWS(kErrorGenFailure, ERROR_GEN_FAILURE);
SAME_AS_WINDOWS(kErrorSharingViolation, ERROR_SHARING_VIOLATION);
SAME_AS_WINDOWS(kErrorLockViolation, ERROR_LOCK_VIOLATION);
// This disk-full code and the one checked for kErrorDiskFull are two different numbers, so both
// are checked.
SAME_AS_WINDOWS(kErrorHandleDiskFull, ERROR_HANDLE_DISK_FULL);
SAME_AS_WINDOWS(kErrorRemNotList, ERROR_REM_NOT_LIST);
SAME_AS_WINDOWS(kErrorBadNetPath, ERROR_BAD_NETPATH);
SAME_AS_WINDOWS(kErrorUnexpNetErr, ERROR_UNEXP_NET_ERR);
SAME_AS_WINDOWS(kErrorNetNameDeleted, ERROR_NETNAME_DELETED);
SAME_AS_WINDOWS(kErrorBadNetName, ERROR_BAD_NET_NAME);
SAME_AS_WINDOWS(kErrorFileExists, ERROR_FILE_EXISTS);
SAME_AS_WINDOWS(kErrorInvalidParameter, ERROR_INVALID_PARAMETER);
SAME_AS_WINDOWS(kErrorDiskFull, ERROR_DISK_FULL);
SAME_AS_WINDOWS(kErrorInvalidName, ERROR_INVALID_NAME);
SAME_AS_WINDOWS(kErrorProcNotFound, ERROR_PROC_NOT_FOUND);
SAME_AS_WINDOWS(kErrorDirNotEmpty, ERROR_DIR_NOT_EMPTY);
SAME_AS_WINDOWS(kErrorBadPathname, ERROR_BAD_PATHNAME);
SAME_AS_WINDOWS(kErrorAlreadyExists, ERROR_ALREADY_EXISTS);
SAME_AS_WINDOWS(kErrorFilenameExcedRange, ERROR_FILENAME_EXCED_RANGE);
SAME_AS_WINDOWS(kErrorMoreData, ERROR_MORE_DATA);
// ERROR_MORE_DATA and ERROR_NO_MORE_ITEMS are status answers of calls that fill buffers or list
// entries rather than file failures. They are held to the same rule.
SAME_AS_WINDOWS(kErrorNoMoreItems, ERROR_NO_MORE_ITEMS);
SAME_AS_WINDOWS(kErrorDirectory, ERROR_DIRECTORY);
SAME_AS_WINDOWS(kErrorKeyDeleted, ERROR_KEY_DELETED);
SAME_AS_WINDOWS(kErrorIoDevice, ERROR_IO_DEVICE);
SAME_AS_WINDOWS(kErrorCancelled, ERROR_CANCELLED);
SAME_AS_WINDOWS(kErrorNetworkUnreachable, ERROR_NETWORK_UNREACHABLE);
SAME_AS_WINDOWS(kErrorNotAllAssigned, ERROR_NOT_ALL_ASSIGNED);
SAME_AS_WINDOWS(kErrorNoSuchPrivilege, ERROR_NO_SUCH_PRIVILEGE);
// The privilege codes checked here come from token calls rather than file calls.
SAME_AS_WINDOWS(kErrorPrivilegeNotHeld, ERROR_PRIVILEGE_NOT_HELD);

// MinGW-w64's winerror.h does not name ERROR_ELEVATION_REQUIRED; Windows documents it as 740.
static_assert(kErrorElevationRequired == 740, "kErrorElevationRequired is not 740");

#undef SAME_AS_WINDOWS

}  // namespace platform
