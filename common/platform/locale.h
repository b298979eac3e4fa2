#pragma once
// The user's locale. On Windows these are Windows' own formatting and reading
// routines; nothing here parses dates by itself.
#include <string>

#include "platform/types.h"

namespace platform {

class Locale {
public:
    virtual ~Locale() = default;
    // GetDateFormatA with the short date format of the user's locale.
    virtual std::string FormatShortDate(const DateTime& date) = 0;
    // GetTimeFormatA with the user's time format (with seconds).
    virtual std::string FormatTime(const DateTime& time) = 0;
    // Reads a date, a time or both the locale's way (VarDateFromStr). A text holding a
    // time only gives the date 1899-12-30; one holding a date only, the time 0:00:00.
    virtual bool ParseDateTime(const std::string& text, DateTime* value) = 0;
    // Reads a whole number the locale's way (VarI4FromStr: halves rounded to even).
    virtual bool ParseInteger(const std::string& text, long* value) = 0;
    // Case-insensitive ordering of the locale (CompareStringA with NORM_IGNORECASE):
    // negative, 0 or positive.
    virtual int CompareNoCase(const std::string& a, const std::string& b) = 0;
    // The thousands separator of the user's locale (GetLocaleInfoA, LOCALE_STHOUSAND);
    // a locale that does not say groups with a comma.
    virtual std::string ThousandSeparator() { return ","; }
};

}  // namespace platform
