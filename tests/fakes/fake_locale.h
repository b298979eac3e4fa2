#pragma once
// The United States locale: short date M/d/yyyy, time h:mm:ss AM/PM, and readers that
// take what the system's own readers take for these forms.
#include <string>

#include "platform/locale.h"

namespace fakes {

class FakeLocale : public platform::Locale {
public:
    std::string FormatShortDate(const platform::DateTime& date) override;
    std::string FormatTime(const platform::DateTime& time) override;
    // Takes "M/d/yyyy" (or "M-d-yyyy", two-digit years as 1930-2029, or "yyyy-M-d"),
    // "h:mm[:ss] AM|PM", 24-hour "H:mm[:ss]", "h AM", and a date followed by a time.
    // Blanks around are allowed. Month names are not taken.
    bool ParseDateTime(const std::string& text, platform::DateTime* value) override;
    // Blanks around, a sign, thousands separators, a fraction (halves go to the even
    // number) and an exponent; the value must fit 32 bits.
    bool ParseInteger(const std::string& text, long* value) override;
    // Letters without regard to case; punctuation before digits before letters; a
    // hyphen or an apostrophe only breaks ties (the word sort).
    int CompareNoCase(const std::string& a, const std::string& b) override;
};

}  // namespace fakes
