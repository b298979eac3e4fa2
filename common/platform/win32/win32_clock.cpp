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

}  // namespace platform::win32
