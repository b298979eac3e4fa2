#pragma once
// Plain value types that cross the OS boundary.
#include <cstdint>

namespace platform {

// An opaque handle as Windows hands it out (key, process, token, window...).
using Handle = std::uintptr_t;

// Win32 error numbers the program and its fakes look at, by their Windows names
// (ERROR_ACCESS_DENIED is kErrorAccessDenied). The boundary reports failures as these.
enum : long {
    kErrorSuccess = 0,
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorAccessDenied = 5,
    kErrorInvalidHandle = 6,
    kErrorNotEnoughMemory = 8,
    kErrorOutOfMemory = 14,
    kErrorInvalidDrive = 15,
    kErrorNotSameDevice = 17,
    kErrorWriteProtect = 19,
    kErrorNotReady = 21,
    kErrorCrc = 23,
    kErrorGenFailure = 31,
    kErrorSharingViolation = 32,
    kErrorLockViolation = 33,
    kErrorHandleDiskFull = 39,
    kErrorRemNotList = 51,
    kErrorBadNetPath = 53,
    kErrorUnexpNetErr = 59,
    kErrorNetNameDeleted = 64,
    kErrorBadNetName = 67,
    kErrorFileExists = 80,
    kErrorInvalidParameter = 87,
    kErrorDiskFull = 112,
    kErrorInvalidName = 123,
    kErrorProcNotFound = 127,
    kErrorDirNotEmpty = 145,
    kErrorBadPathname = 161,
    kErrorAlreadyExists = 183,
    kErrorFilenameExcedRange = 206,
    kErrorMoreData = 234,
    kErrorNoMoreItems = 259,
    kErrorDirectory = 267,  // a file where a folder was expected
    kErrorElevationRequired = 740,
    kErrorKeyDeleted = 1018,
    kErrorIoDevice = 1117,
    kErrorCancelled = 1223,  // also: the user declined an elevation
    kErrorNetworkUnreachable = 1231,
    kErrorRequestAborted = 1235,  // a copy given up when its cancel flag was set
    kErrorNotAllAssigned = 1300,
    kErrorNoSuchPrivilege = 1313,
    kErrorPrivilegeNotHeld = 1314,
};

// A last-modified stamp as Windows keeps it: 100-ns ticks since 1601-01-01 (UTC).
struct FileTime {
    std::uint64_t ticks = 0;
    friend bool operator==(FileTime a, FileTime b) { return a.ticks == b.ticks; }
    friend bool operator!=(FileTime a, FileTime b) { return a.ticks != b.ticks; }
};

// A local calendar date and time of day. A time alone has the date 1899-12-30,
// a date alone the time 0:00:00, the way the locale's readers hand them back.
struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime& a, const DateTime& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
               a.minute == b.minute && a.second == b.second;
    }
    friend bool operator!=(const DateTime& a, const DateTime& b) { return !(a == b); }
};

}  // namespace platform
