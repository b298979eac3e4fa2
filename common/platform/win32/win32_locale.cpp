/*
 * Converts between the program's DateTime and text, integers and string order, using the current
 * user's locale settings. Formatting copies a DateTime into a SYSTEMTIME and reads Windows' output
 * from a fixed stack buffer. Parsing first widens the ANSI text, because the OLE Automation
 * readers take wide strings. A failure gives empty text, false or a fallback value rather than an
 * error.
 */
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_os.h"

namespace platform::win32 {
namespace {

// MinGW-w64 declares the Var...FromStr readers with a non-const string.
SYSTEMTIME ToSystemTime(const DateTime& t) {
    // Zero-initialised, so wDayOfWeek and wMilliseconds stay 0; each field is narrowed to WORD
    // without a range check.
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    return st;
}

std::wstring Wide(const std::string& text) {
    if (text.empty()) return {};
    // The first call has no buffer and returns the wide-character count needed, which sizes the
    // string that the second call fills.
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

}  // namespace

std::string Win32Locale::FormatShortDate(const DateTime& date) {
    const SYSTEMTIME st = ToSystemTime(date);
    char buffer[128];
    const int length =
        ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, sizeof buffer);
    // The returned count includes the terminating NUL, so one is taken off; 0 means failure, such
    // as text longer than the buffer, and gives an empty string.
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : std::string();
}

std::string Win32Locale::FormatTime(const DateTime& time) {
    const SYSTEMTIME st = ToSystemTime(time);
    char buffer[128];
    const int length =
        ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : std::string();
}

std::string Win32Locale::ThousandSeparator() {
    char buffer[8];
    const int length =
        ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buffer, sizeof buffer);
    // A count of 1 would be only the NUL, so anything below 2 falls back to a comma.
    return length > 1 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : ",";
}

bool Win32Locale::ParseDateTime(const std::string& text, DateTime* value) {
    DATE date = 0;
    std::wstring wide = Wide(text);
    // std::wstring keeps a NUL after its characters, which this reader relies on since it takes no
    // length; on failure *value is untouched.
    if (FAILED(::VarDateFromStr(&wide[0], LOCALE_USER_DEFAULT, 0, &date))) return false;
    SYSTEMTIME st;
    if (!::VariantTimeToSystemTime(date, &st)) return false;
    value->year = st.wYear;
    value->month = st.wMonth;
    value->day = st.wDay;
    value->hour = st.wHour;
    value->minute = st.wMinute;
    value->second = st.wSecond;
    return true;
}

bool Win32Locale::ParseInteger(const std::string& text, long* value) {
    LONG result = 0;
    std::wstring wide = Wide(text);
    // VarI4FromStr reads a 32-bit integer and fails when the number lies outside that range.
    if (FAILED(::VarI4FromStr(&wide[0], LOCALE_USER_DEFAULT, 0, &result))) return false;
    *value = result;
    return true;
}

int Win32Locale::CompareNoCase(const std::string& a, const std::string& b) {
    const int order =
        ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                         b.data(), static_cast<int>(b.size()));
    // CompareStringA returns 1, 2 or 3 for less, equal and greater, so subtracting CSTR_EQUAL
    // gives -1, 0 or 1; a failed call returns 0 and counts as equal.
    return order == 0 ? 0 : order - CSTR_EQUAL;
}

}  // namespace platform::win32
