#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_os.h"

namespace platform::win32 {

DateTime Win32Clock::Now() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    DateTime now;
    now.year = st.wYear;
    now.month = st.wMonth;
    now.day = st.wDay;
    now.hour = st.wHour;
    now.minute = st.wMinute;
    now.second = st.wSecond;
    return now;
}

double Win32Clock::SecondsSinceMidnight() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond + st.wMilliseconds / 1000.0;
}

std::uint64_t Win32Clock::TickCount() { return ::GetTickCount64(); }

DateTime Win32Clock::LocalFileTime(FileTime time) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(time.ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(time.ticks >> 32);
    SYSTEMTIME utc, local;
    DateTime value;
    if (!::FileTimeToSystemTime(&ft, &utc)) return value;
    // The zone's rule for that date, not today's bias (FileTimeToLocalFileTime would be an
    // hour off for a file saved on the other side of a daylight-saving change).
    if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
    value.year = local.wYear;
    value.month = local.wMonth;
    value.day = local.wDay;
    value.hour = local.wHour;
    value.minute = local.wMinute;
    value.second = local.wSecond;
    return value;
}

FileTime Win32Clock::FileTimeNow() {
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    return FileTime{(std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime};
}

}  // namespace platform::win32
